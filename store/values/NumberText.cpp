#include "store/values/NumberText.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "store/values/Errors.h"

namespace store {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void notANumber(std::string_view text)
{
    throw ConvertError("'" + std::string(text) + "' is not a valid floating point value");
}

// The pieces of a number text that passed the syntax check.
struct NumberParts {
    bool negative = false;
    std::string digits;         // mantissa digits, separator removed
    std::int64_t exponent = 0;  // power of ten applying to `digits` as an integer
};

// Reads "[+-]digits[sep digits][E[+-]digits]" between runs of spaces.
bool parseNumberText(std::string_view s, char sep, NumberParts& out)
{
    std::size_t i = 0, n = s.size();
    while (i < n && s[i] == ' ')
        ++i;
    if (i < n && (s[i] == '+' || s[i] == '-'))
        out.negative = s[i++] == '-';
    std::size_t mantissaStart = i;
    while (i < n && isDigit(s[i]))
        out.digits += s[i++];
    std::int64_t fractionDigits = 0;
    if (i < n && s[i] == sep) {
        ++i;
        while (i < n && isDigit(s[i])) {
            out.digits += s[i++];
            ++fractionDigits;
        }
    }
    if (i == mantissaStart)
        return false;
    std::int64_t exponent = 0;
    if (i < n && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (s[i] == '+' || s[i] == '-'))
            negativeExponent = s[i++] == '-';
        // Saturate: anything past this is far outside every range anyway.
        constexpr std::int64_t kCap = 1'000'000'000'000;
        while (i < n && isDigit(s[i])) {
            if (exponent < kCap)
                exponent = exponent * 10 + (s[i] - '0');
            ++i;
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    while (i < n && s[i] == ' ')
        ++i;
    if (i != n)
        return false;
    out.exponent = exponent - fractionDigits;
    return true;
}

// Significant decimal digits of |value| rounded to nearest, with E such that
// |value| = 0.d1d2... * 10^E. `value` must be finite and not zero.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

Decimal eighteenDigits(long double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17Le", std::fabs(value));
    Decimal d;
    const char* p = buf;
    // Collect digits up to the exponent; skip the point whatever the C locale makes it.
    for (; *p && *p != 'e'; ++p)
        if (isDigit(*p))
            d.digits += *p;
    d.exponent = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
    return d;
}

// The digits of a finite, non-zero double as printed in scientific notation with `precision`
// digits after the point (or the shortest that reads back as the same double when precision
// is negative), with E as above.
Decimal printedDigits(double magnitude, int precision)
{
    char buf[64];
    auto printed = precision < 0
                       ? std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific)
                       : std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, precision);
    Decimal d;
    const char* p = buf;
    for (; p != printed.ptr && *p != 'e'; ++p)
        if (isDigit(*p))
            d.digits += *p;
    int exponent = 0;
    if (p != printed.ptr)
        std::from_chars(p + (p[1] == '+' ? 2 : 1), printed.ptr, exponent);
    d.exponent = exponent + 1;
    return d;
}

// Keeps the first `keep` digits, adding one to them when the next is 5 or more.
// keep may be 0: the result is then "" or "1" (with the exponent raised).
void roundHalfUp(Decimal& d, int keep)
{
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    bool up = keep >= 0 && d.digits[keep] >= '5';
    d.digits.resize(keep > 0 ? keep : 0);
    if (!up)
        return;
    int i = static_cast<int>(d.digits.size()) - 1;
    while (i >= 0 && d.digits[i] == '9')
        d.digits[i--] = '0';
    if (i >= 0) {
        ++d.digits[i];
    } else {
        d.digits.insert(d.digits.begin(), '1');
        d.digits.pop_back();
        if (d.digits.empty())
            d.digits = "1";
        ++d.exponent;
    }
}

void dropTrailingZeros(std::string& digits)
{
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
}

std::string nonFinite(long double value)
{
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

std::string groupThousands(const std::string& integer, char thousandSeparator)
{
    std::string out;
    for (std::size_t i = 0; i < integer.size(); ++i) {
        if (i > 0 && (integer.size() - i) % 3 == 0)
            out += thousandSeparator;
        out += integer[i];
    }
    return out;
}

// Writes the digits (at most 15, no trailing zeros) of a value whose magnitude is
// 0.d1d2... * 10^E in fixed or scientific notation.
std::string generalLayout(bool negative, const Decimal& d, char decimalSeparator)
{
    const int e = d.exponent;
    const int count = static_cast<int>(d.digits.size());
    std::string out;
    out.reserve(24);
    if (negative)
        out += '-';
    if (e >= -3 && e <= 15) {
        if (e >= 1) {
            out.append(d.digits, 0, e);
            if (count < e)
                out.append(e - count, '0');
            if (count > e) {
                out += decimalSeparator;
                out.append(d.digits, e);
            }
        } else {
            out += '0';
            out += decimalSeparator;
            out.append(-e, '0');
            out += d.digits;
        }
        return out;
    }
    out += d.digits[0];
    if (count > 1) {
        out += decimalSeparator;
        out.append(d.digits, 1);
    }
    out += 'E';
    if (e - 1 < 0)
        out += '-';
    char exponent[8];
    auto end = std::to_chars(exponent, exponent + sizeof exponent, std::abs(e - 1)).ptr;
    out.append(exponent, end);
    return out;
}

}  // namespace

long double readNumberTextExtended(std::string_view text, char decimalSeparator)
{
    NumberParts parts;
    if (!parseNumberText(text, decimalSeparator, parts))
        notANumber(text);
    std::size_t firstSignificant = parts.digits.find_first_not_of('0');
    if (firstSignificant == std::string::npos)
        return 0.0L;
    // Only digits and an integer exponent: independent of the C locale's decimal point.
    std::string ascii = parts.digits.substr(firstSignificant) + "e" + std::to_string(parts.exponent);
    long double value = std::strtold(ascii.c_str(), nullptr);
    if (std::isinf(value))
        notANumber(text);
    return parts.negative ? -value : value;
}

double readNumberTextDouble(std::string_view text, char decimalSeparator)
{
    double value = static_cast<double>(readNumberTextExtended(text, decimalSeparator));
    if (std::isinf(value))
        throw OverflowError(kFloatOverflow);
    return value;
}

float readNumberTextSingle(std::string_view text, char decimalSeparator)
{
    float value = static_cast<float>(readNumberTextExtended(text, decimalSeparator));
    if (std::isinf(value))
        throw OverflowError(kFloatOverflow);
    return value;
}

float multiplySingle(float a, float b)
{
    // Two 24-bit significands give at most 48 bits: the double product is exact.
    double exact = static_cast<double>(a) * static_cast<double>(b);
    float product = static_cast<float>(exact);
    if (std::isinf(product) && std::isfinite(a) && std::isfinite(b))
        throw OverflowError(kFloatOverflow);
    return product;
}

std::string formatGeneral(long double value, char decimalSeparator)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    if (value == 0)
        return "0";
    Decimal d = eighteenDigits(value);
    roundHalfUp(d, 15);
    dropTrailingZeros(d.digits);
    return generalLayout(value < 0, d, decimalSeparator);
}

// The rule rounds the exact value to 18 digits and these, half up, to 15. A normal double's
// shortest round-trip text lies within half a unit in the double's last binary place, which
// is less than 1.12 units in its 16th decimal place; the 18-digit value therefore lies within
// 1.125 such units of the text. So a shortest text of at most 15 digits is already the
// answer, and a longer one decides the rounding itself unless its 16th and 17th digits lie
// within that distance of the halfway point (between 3.8 and 6.2 units). Those, and
// subnormals (whose last binary place is coarser), take the exact 18 digits.
std::string formatGeneral(double value, char decimalSeparator)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    if (value == 0)
        return "0";
    const double magnitude = std::fabs(value);
    Decimal d;
    if (magnitude >= DBL_MIN) {
        d = printedDigits(magnitude, -1);
        if (d.digits.size() > 15) {
            int tenths = (d.digits[15] - '0') * 10 + (d.digits.size() > 16 ? d.digits[16] - '0' : 0);
            if (tenths <= 38 || tenths >= 62)
                roundHalfUp(d, 15);
            else
                d.digits.clear();
        }
    }
    if (d.digits.empty()) {
        d = printedDigits(magnitude, 17);
        roundHalfUp(d, 15);
    }
    dropTrailingZeros(d.digits);
    return generalLayout(value < 0, d, decimalSeparator);
}

std::string formatFixedMagnitude(long double value, int decimals, char decimalSeparator, char thousandSeparator)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? "NAN" : "INF";
    if (decimals < 0)
        decimals = 0;
    Decimal d;
    if (value != 0) {
        d = eighteenDigits(value);
        roundHalfUp(d, d.exponent + decimals);
    }
    // Lay the digits out on a grid: `integer` before the point, `fraction` after it.
    std::string integer, fraction;
    for (int pos = 0; pos < d.exponent; ++pos)
        integer += pos < static_cast<int>(d.digits.size()) ? d.digits[pos] : '0';
    for (int k = 1; k <= decimals; ++k) {
        int pos = d.exponent + k - 1;
        fraction += pos >= 0 && pos < static_cast<int>(d.digits.size()) ? d.digits[pos] : '0';
    }
    if (integer.empty())
        integer = "0";
    std::string out = groupThousands(integer, thousandSeparator);
    if (decimals > 0)
        out += decimalSeparator + fraction;
    return out;
}

}  // namespace store
