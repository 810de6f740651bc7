#pragma once
// The function calls of the Access dialect: one row per function, saying how many
// arguments it takes and what it becomes for the engine. Internal to the store.
#include <span>
#include <string_view>
#include <vector>

#include "store/sql/DialectParser.h"

namespace store::dialect {

struct CallRow {
    const char* name;  // compared without regard to letter case
    int minArgs;
    int maxArgs;
    Expr (*build)(const std::vector<Expr>& args);
    bool aggregate = false;    // a total: Sum, Count, ...
    bool acceptsStar = false;  // Count(*)
};

// The row for `name` called with `argCount` arguments; nullptr when there is none.
const CallRow* findCall(std::string_view name, int argCount);
// True when some row has this name, whatever its number of arguments.
bool isKnownFunction(std::string_view name);
// Every row, in the table's order.
std::span<const CallRow> callRows();
// The rows of Replace, InStrRev, StrComp, StrConv, MonthName, WeekdayName, Partition and the
// Format... functions (DialectWordCalls.cpp), which findCall and isKnownFunction also search.
const std::vector<CallRow>& wordCalls();

}  // namespace store::dialect
