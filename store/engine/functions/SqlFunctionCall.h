#pragma once
// One call of a dialect function registered on the connection: its arguments read as the
// dialect reads values, and its result. Internal to the store.
#include <sqlite3.h>

#include <string>
#include <string_view>
#include <vector>

#include "store/values/AccessValues.h"

namespace store::sqlfn {

class Call {
public:
    Call(sqlite3_context* context, int count, sqlite3_value** values)
        : context_(context), count_(count), values_(values)
    {
    }

    int count() const { return count_; }
    sqlite3_value* raw(int i) const { return values_[i]; }
    bool isNull(int i) const { return sqlite3_value_type(values_[i]) == SQLITE_NULL; }
    bool anyNull() const;
    bool isInteger(int i) const { return sqlite3_value_type(values_[i]) == SQLITE_INTEGER; }
    bool isText(int i) const { return sqlite3_value_type(values_[i]) == SQLITE_TEXT; }

    // The argument as a number: a text in the stored form of a moment is its serial number,
    // another text is read as CDbl reads it. Throws ValueError for anything else.
    double number(int i) const;
    // The argument rounded half to even, as a Long argument is. Throws ValueError beyond the
    // range of 64-bit integers.
    long long whole(int i, std::string_view function) const;
    // The argument as a moment: a date text, or a serial number. Throws ValueError.
    DateTime moment(int i) const;
    // The argument as a text, numbers written as CStr writes them.
    std::string text(int i) const;
    std::string_view rawText(int i) const;

    void resultNull() { sqlite3_result_null(context_); }
    void result(double value);
    void result(long long value) { sqlite3_result_int64(context_, value); }
    void result(std::string_view text)
    {
        sqlite3_result_text(context_, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void resultMoment(const DateTime& moment);
    void resultTruth(bool truth) { sqlite3_result_int(context_, truth ? -1 : 0); }
    // Keeps the argument as it is.
    void resultArgument(int i) { sqlite3_result_value(context_, values_[i]); }
    sqlite3_context* context() const { return context_; }

private:
    sqlite3_context* context_;
    int count_;
    sqlite3_value** values_;
};

using Body = void (*)(Call&);

// A scalar function of the dialect: its engine name, its number of arguments (-1 for any)
// and its body. The body throws access::ValueError for an argument it cannot take.
struct ScalarFunction {
    const char* name;
    int arguments;
    Body body;
};

// Registers scalar functions, each deterministic. Returns the engine's result code.
int registerScalars(sqlite3* db, const std::vector<ScalarFunction>& functions);

// The dialect's functions, by subject (SqlDateFunctions.cpp, SqlNumberFunctions.cpp,
// SqlTextFunctions.cpp).
std::vector<ScalarFunction> dateFunctions();
std::vector<ScalarFunction> numberFunctions();
std::vector<ScalarFunction> textFunctions();
// Replace, InStrRev, StrComp, StrConv, MonthName, WeekdayName, Partition (SqlWordFunctions.cpp).
std::vector<ScalarFunction> wordFunctions();

}  // namespace store::sqlfn
