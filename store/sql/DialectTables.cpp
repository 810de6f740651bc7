/*
 * Maps the dialect's words to the engine's text. A reserved-word test and a literal-word lookup
 * each upper-case their input with upperAscii and scan a fixed table linearly, so a match never
 * depends on the case the user wrote. The date-literal conversion hands the body to the date
 * reader and throws StatementError when nothing comes back.
 */
#include "store/sql/DialectTables.h"

#include "store/values/AccessValues.h"
#include "store/values/DateText.h"
#include "store/values/Errors.h"

namespace store::dialect {
namespace {

// Entries must stay upper case, as each one is compared against an upper-cased copy. Their order
// does not matter.
constexpr std::string_view kReservedWords[] = {
    "ALL",    "ALTER",    "AND",    "AS",    "ASC",    "ATTACH",     "BEGIN",     "BETWEEN",  "BY",
    "CASE",   "COMMIT",   "CREATE", "CROSS", "DELETE", "DESC",       "DETACH",    "DISTINCT", "DISTINCTROW",
    "DROP",   "ELSE",     "END",    "EQV",   "ESCAPE", "EXISTS",     "EXPLAIN",   "FALSE",    "FROM",
    "FULL",   "GROUP",    "HAVING", "IMP",   "IN",     "INNER",      "INSERT",    "INTO",     "IS",
    "JOIN",   "LEFT",     "LIKE",   "LIMIT", "MOD",    "NO",         "NOT",       "NULL",     "OFF",
    "OFFSET", "ON",       "OR",     "ORDER", "OUTER",  "PARAMETERS", "PERCENT",   "PIVOT",    "PRAGMA",
    "RIGHT",  "ROLLBACK", "SELECT", "SET",   "THEN",   "TOP",        "TRANSFORM", "TRUE",     "UNION",
    "UPDATE", "VACUUM",   "VALUES", "WHEN",  "WHERE",  "WITH",       "XOR",       "YES",
};

struct LiteralRow {
    std::string_view word;
    const char* sql;
};

// A lookup of "yes" is upper-cased to "YES" and yields "-1".
constexpr LiteralRow kLiteralWords[] = {
    {"TRUE", "-1"}, {"FALSE", "0"}, {"YES", "-1"}, {"NO", "0"}, {"ON", "-1"}, {"OFF", "0"}, {"NULL", "NULL"},
};

}  // namespace

std::string upperAscii(std::string_view word)
{
    std::string out(word);
    // Only a to z change. Other bytes, including those of UTF-8 letters, pass through unchanged,
    // so "é" never equals "É".
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool sameName(std::string_view a, std::string_view b) { return upperAscii(a) == upperAscii(b); }

bool isReservedWord(std::string_view word)
{
    const std::string upper = upperAscii(word);
    for (std::string_view reserved : kReservedWords)
        if (upper == reserved)
            return true;
    return false;
}

const char* literalWord(std::string_view word)
{
    const std::string upper = upperAscii(word);
    for (const LiteralRow& row : kLiteralWords)
        if (upper == row.word)
            return row.sql;
    // A null pointer, not an empty string, marks a word that is no literal.
    return nullptr;
}

std::string dateLiteralText(std::string_view body)
{
    const auto moment = access::readDateText(body);
    if (!moment)
        throw StatementError("Syntax error: #" + std::string(body) + "# is not a valid date");
    return storageText(*moment);
}

}  // namespace store::dialect
