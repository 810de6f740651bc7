#pragma once
// The Format function of the Access dialect: named formats (General Number, Currency,
// Fixed, Standard, Percent, Scientific, Yes/No, True/False, On/Off, General Date, Long
// Date, Medium Date, Short Date, Long Time, Medium Time, Short Time) and patterns for
// dates (yyyy m mm mmm mmmm d dd ddd dddd w ww q y h hh n nn s ss AM/PM A/P AMPM c ...),
// numbers (0 # . , % E+ E-, up to four sections separated by ';') and texts (@ & < > !),
// as on a Simplified-Chinese desktop. Pure.
#include <optional>
#include <string>
#include <string_view>

#include "store/values/Value.h"

namespace store::access {

// A value handed to Format: Null, a number, a moment or a text. A text in the stored
// form of a moment is a moment; other texts are read as numbers or dates when the
// pattern asks for one and they read as one, and are returned unchanged otherwise.
struct FormatInput {
    enum class Kind { Null, Number, Text } kind = Kind::Null;
    double number = 0;
    std::string text;
};

// The formatted text, or nullopt for Null (a Null value without a fourth section).
std::optional<std::string> formatValue(const FormatInput& value, std::string_view pattern, int firstDayOfWeek = 1,
                                       int firstWeekOfYear = 1);

}  // namespace store::access
