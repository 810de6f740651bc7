#pragma once
// The values given to a statement's parameters: each typed text becomes the value its
// parameter's declared type asks for, read with the dialect's conversion rules, and is
// bound to the statement; no value is ever written into the statement's text.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/values/Value.h"

namespace store {

struct StatementParameter {
    std::string name;          // as first written
    std::string declaredType;  // the PARAMETERS type, upper-cased; empty when none was given
};

// Typed values by parameter name, letter case ignored; a later pair for a name wins.
using ParameterTexts = std::vector<std::pair<std::string, std::string>>;

// The value `text` gives `parameter`. A number type reads the text as CDbl does (rounded for
// the whole-number types, to the nearest Single for Single), Yes/No as CBool, a date type as CDate, a text type keeps it as it
// stands; an empty text is Null for every type but text. Without a type, a number text
// gives the number, a date text the date and anything else the text.
// Throws StatementError with the dialect's words: "Type mismatch: 'abc' is not a number".
Value parameterValue(const StatementParameter& parameter, std::string_view text);

// The values of `parameters`, in order. Throws StatementError("Too few parameters. Expected
// N.") when N of them have no value, and as parameterValue for a value that does not convert.
std::vector<Value> parameterBindings(const std::vector<StatementParameter>& parameters, const ParameterTexts& texts);

}  // namespace store
