#pragma once
// Splits an Access-style statement into tokens. Blanks separate tokens and are
// otherwise dropped. The dialect has no comments: "--" is two minus signs and
// "/*" a division followed by a star, so nothing of the text can hide from the
// translator, which writes every token out again itself.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace store {

enum class SqlTokenKind {
    Name,        // bare name: ASCII letters, digits, "_" and any non-ASCII character
    QuotedName,  // [name]; text holds the name without the brackets
    Text,        // 'text' or "text"; text holds the value, doubled quotes undone
    Number,      // digits with an optional fraction and exponent, as written
    Date,        // #...#; text holds what stands between the two signs
    Symbol,      // operator or punctuation: ( ) , ; . ! * + - / \ = <> < > <= >= & ^
                 // and any other single ASCII character, which the parser refuses
    End,         // after the last token
};

struct SqlToken {
    SqlTokenKind kind = SqlTokenKind::End;
    std::string text;
    std::size_t offset = 0;  // byte offset of the token in the statement
};

// The tokens of `sql`, ending with one End token.
// Throws StatementError for a text, name or date whose closing character is missing,
// and for an empty name in brackets.
std::vector<SqlToken> tokenizeSql(std::string_view sql);

}  // namespace store
