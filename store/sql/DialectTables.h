#pragma once
// The word lists of the Access-style dialect and how each maps to the engine's
// SQL. Supporting another word or literal form is a new row here.
#include <string>
#include <string_view>

namespace store::dialect {

// True for a word with a meaning of its own in a statement (select, from, and,
// like, ...). Such a word written bare is never taken for a column or table name.
bool isReservedWord(std::string_view word);

// The engine's text for a literal word (True, False, Yes, No, On, Off, Null), or
// nullptr when `word` is none. Booleans are -1 and 0, as the ledger stores them.
const char* literalWord(std::string_view word);

// A date literal's body (what stands between the two "#") as the stored date text
// "YYYY-MM-DD HH:MM:SS". Read as the Access engine reads it: year-month-day, or
// month/day/year in the US order (day/month when that is the only valid reading),
// an optional time h:mm[:ss] [AM|PM]; a time alone falls on 1899-12-30.
// Throws StatementError when the body is no valid date.
std::string dateLiteralText(std::string_view body);

// Upper-case copy of the ASCII letters of `word`.
std::string upperAscii(std::string_view word);

// Whether two names are the same, ASCII letters compared without regard to case.
bool sameName(std::string_view a, std::string_view b);

}  // namespace store::dialect
