#pragma once
// The statement of a report by category (CategoryMap.h): each item's rows summed first, then
// the items of each category, so that the engine joins the category tables once per item and
// not once per row. Its columns are those of every report statement (Report.h).
#include <string>

namespace store {

// `byMonth`: by category within month. `where` is the report's " WHERE ..." (or ""). Without
// `mapped` (a file without the category tables) every item is in no category.
std::string categoryReportStatement(bool byMonth, const std::string& where, bool mapped);

}  // namespace store
