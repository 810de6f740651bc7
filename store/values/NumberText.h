#pragma once
// Reading typed amounts and writing numbers out.
//
// A number text is: spaces (character 32 only), an optional sign directly
// followed by the mantissa (digits, optionally the decimal separator and more
// digits; at least one character, so a lone separator reads as 0), an optional
// exponent ("E"/"e", optional sign, digits; no digits means 0), spaces, end.
// The value is formed, correctly rounded, in x87 extended precision and only
// then brought to the precision in which it is used.
#include <string>
#include <string_view>

namespace store {

// Returns the value of a number text in extended precision.
// Throws ConvertError("'<text>' is not a valid floating point value") when the
// text is not a number or its value lies beyond the extended range.
long double readNumberTextExtended(std::string_view text, char decimalSeparator);

// As above, then rounded to the nearest double.
// Throws ConvertError as above; OverflowError when beyond the double range.
double readNumberTextDouble(std::string_view text, char decimalSeparator);

// As above, then rounded to the nearest single.
// Throws ConvertError as above; OverflowError when beyond the single range.
float readNumberTextSingle(std::string_view text, char decimalSeparator);

// The exact product rounded to the nearest single (ties to even).
// Throws OverflowError when it lies beyond the single range.
float multiplySingle(float a, float b);

// The 15-significant-digit general form: "0", "-0.5", "0.0001", "1E-5", "1E15",
// "6.59999990463257". Infinities and NaN give "INF", "-INF" and "NAN".
std::string formatGeneral(long double value, char decimalSeparator);
// The same text for a double (or a single), made without an extended-precision print.
std::string formatGeneral(double value, char decimalSeparator);

// The magnitude of a value rounded half-up to `decimals` places, in fixed
// notation with the integer digits grouped by threes ("1,234.50"); no sign.
// Used for currency texts. Infinities and NaN give "INF" and "NAN".
std::string formatFixedMagnitude(long double value, int decimals, char decimalSeparator, char thousandSeparator);

}  // namespace store
