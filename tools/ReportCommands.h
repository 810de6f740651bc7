#pragma once
// plumeth-cli report and plumeth-cli chart: the report window's table and chart without it.
#include <ostream>
#include <string>
#include <vector>

namespace cli {

// report [--password T] FILE [--by month|item|month-item|category|month-category] [--from yyyy-m-d]
//        [--to yyyy-m-d] [--csv]
// Prints the report's table (totals line last), aligned or as CSV.
int report(const std::vector<std::string>& argv, std::ostream& out);

// chart [--password T] FILE --by month|item|category [--from] [--to] --out FILE.png|FILE.svg [--size WxH]
// Draws the report's chart without a display and prints "FILE: WxH, N series, M categories".
int chart(const std::vector<std::string>& argv, std::ostream& out);

}  // namespace cli
