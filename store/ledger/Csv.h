#pragma once
// Writing results as CSV (RFC 4180): fields separated by commas, lines ended by CR LF, a field
// holding a comma, a quote or a line break put in double quotes with its quotes doubled.
// Values are written as plain texts a spreadsheet reads: numbers without grouping, dates as
// "yyyy-MM-dd[ HH:mm:ss]", yes/no as "True"/"False", Null as an empty field.
#include <ostream>
#include <string>
#include <vector>

#include "store/values/Value.h"

namespace store {

class Dataset;
struct Report;

// The three bytes that tell spreadsheet programs a file is UTF-8.
inline constexpr const char* kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// `text` as one CSV field, quoted when it must be.
std::string csvField(const std::string& text);

// Appends csvField(text) to `out` without making a string of its own.
void appendCsvField(std::string& out, const std::string& text);

// One value as CSV text, before quoting.
std::string csvValueText(const Value& value);

// Writes one line of fields, then CR LF.
void writeCsvLine(std::ostream& out, const std::vector<std::string>& fields);

// Writes the field names, then every row of the open dataset `ds` as it reads them (rows are
// written as they come, not gathered first). The dataset's current row does not move.
// Throws what reading the rows throws.
void writeDatasetCsv(Dataset& ds, std::ostream& out);

// Writes the report's titles, rows and totals line (see reportLines).
void writeReportCsv(const Report& report, std::ostream& out);

}  // namespace store
