// Number functions and operators of the dialect as the engine calls them.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "store/engine/functions/SqlFunctionCall.h"
#include "store/values/AccessText.h"
#include "store/values/SqlFunctionNames.h"

namespace store::sqlfn {
namespace {

using access::ValueError;

// One shared error object; each throw of it copies it.
const ValueError kNullUse("Invalid use of Null");

void requireValue(const Call& c, int i)
{
    if (c.isNull(i))
        throw kNullUse;
}

// Int and Fix: whole numbers stay as they are; a date keeps its day.
template <double (*Round)(double)>
void wholePart(Call& c)
{
    if (c.isNull(0))
        return c.resultNull();
    // An integer is already whole, so it is handed back unchanged.
    if (c.isInteger(0))
        return c.resultArgument(0);
    if (c.isText(0))
        if (auto moment = access::readStoredMoment(c.rawText(0))) {
            const auto day = access::momentOf(Round(access::serialOf(*moment)));
            if (day)
                return c.resultMoment(*day);
        }
    // Int floors and Fix truncates, so -2.5 gives -3 under Int and -2 under Fix.
    c.result(Round(c.number(0)));
}

double floorOf(double x) { return std::floor(x); }
double truncOf(double x) { return std::trunc(x); }

void number(Call& c)
{
    // Null, integers and reals pass through unchanged. Text is converted by Call::number, which
    // throws for text that is not a number.
    if (c.isNull(0) || c.isInteger(0) || sqlite3_value_type(c.raw(0)) == SQLITE_FLOAT)
        return c.resultArgument(0);
    c.result(c.number(0));
}

// Round(x, places): ties to the even digit, as the dialect rounds.
void round(Call& c)
{
    if (c.anyNull())
        return c.resultNull();
    // Without a second argument places is 0, and the one-argument registration of Round reaches
    // this with count 1.
    const long long places = c.count() > 1 ? c.whole(1, "Round") : 0;
    if (places < 0 || places > 22)
        throw access::invalidArgument("Round");
    // An integer has no fraction, so it is returned unchanged whatever places is.
    if (c.isInteger(0))
        return c.resultArgument(0);
    const double x = c.number(0);
    const double scale = std::pow(10.0, static_cast<double>(places));
    const double scaled = x * scale;
    // From about 4.5e15 on, every double is a whole number, so rounding would change nothing and x
    // is returned as it is.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 4.5e15)
        return c.result(x);
    // Ties go to the even digit. Round(2.5) gives 2, Round(3.5) gives 4, and Round(0.125, 2)
    // scales to 12.5, rounds to 12 and gives 0.12.
    c.result(access::roundHalfEven(scaled) / scale);
}

template <long long Low, long long High>
void convertWhole(Call& c, std::string_view function)
{
    requireValue(c, 0);
    // Rounding comes before the range test. CInt(2.5) gives 2, while CInt(32767.5) rounds to 32768
    // and overflows.
    const double value =
        c.isInteger(0) ? static_cast<double>(sqlite3_value_int64(c.raw(0))) : access::roundHalfEven(c.number(0));
    if (value < static_cast<double>(Low) || value > static_cast<double>(High))
        throw access::overflow(function);
    c.result(static_cast<long long>(value));
}

void cInt(Call& c) { convertWhole<-32768, 32767>(c, "CInt"); }
void cLng(Call& c) { convertWhole<-2147483648LL, 2147483647LL>(c, "CLng"); }
void cByte(Call& c) { convertWhole<0, 255>(c, "CByte"); }

void cSng(Call& c)
{
    requireValue(c, 0);
    const double x = c.number(0);
    if (std::fabs(x) > std::numeric_limits<float>::max())
        throw access::overflow("CSng");
    // After the range test the value is narrowed to float precision and then widened back for the
    // result.
    c.result(static_cast<double>(static_cast<float>(x)));
}

void cDbl(Call& c)
{
    requireValue(c, 0);
    c.result(c.number(0));
}

void cCur(Call& c)
{
    requireValue(c, 0);
    // Rounds half to even at four decimal places, then tests the result against the currency
    // range.
    const double x = access::roundHalfEven(c.number(0) * 10000) / 10000;
    if (std::fabs(x) > 922337203685477.5807)
        throw access::overflow("CCur");
    c.result(x);
}

void cBool(Call& c)
{
    requireValue(c, 0);
    if (c.isText(0)) {
        // "True" and "False" match in any letter case. Other text must read as a number, so "0"
        // gives False and "abc" is a type mismatch.
        const std::string word = access::lowerCase(c.rawText(0));
        if (word == "true")
            return c.resultTruth(true);
        if (word == "false")
            return c.resultTruth(false);
        if (!access::readNumberText(word))
            throw access::typeMismatch(c.rawText(0), "True or False");
    }
    c.resultTruth(c.number(0) != 0);
}

void sign(Call& c)
{
    if (c.isNull(0))
        return c.resultNull();
    const double x = c.number(0);
    // The sign is returned as an integer -1, 0 or 1, never as a real.
    c.result(static_cast<long long>(x > 0 ? 1 : x < 0 ? -1 : 0));
}

void absolute(Call& c)
{
    if (c.isNull(0))
        return c.resultNull();
    // The smallest int64 is excluded because its absolute value does not fit in int64; it falls
    // through to the double path.
    if (c.isInteger(0) && sqlite3_value_int64(c.raw(0)) != std::numeric_limits<long long>::min())
        return c.result(static_cast<long long>(std::llabs(sqlite3_value_int64(c.raw(0)))));
    c.result(std::fabs(c.number(0)));
}

void squareRoot(Call& c)
{
    if (c.isNull(0))
        return c.resultNull();
    const double x = c.number(0);
    if (x < 0)
        throw access::invalidArgument("Sqr: the number is negative");
    c.result(std::sqrt(x));
}

void exponential(Call& c)
{
    if (c.isNull(0))
        return c.resultNull();
    const double x = std::exp(c.number(0));
    if (!std::isfinite(x))
        throw access::overflow("Exp");
    c.result(x);
}

void logarithm(Call& c)
{
    if (c.isNull(0))
        return c.resultNull();
    const double x = c.number(0);
    // Zero and negatives are refused before std::log, which would give -infinity or NaN.
    if (x <= 0)
        throw access::invalidArgument("Log: the number is not above 0");
    c.result(std::log(x));
}

// Val: the number at the start of a text, blanks anywhere skipped; 0 when there is none.
double leadingNumber(std::string_view text)
{
    std::string s;
    for (char ch : text)
        if (ch != ' ' && ch != '\t' && ch != '\n' && ch != '\r')
            s += ch;
    // A size of more than 2 requires at least one digit after the prefix. "&HFF" gives 255 and
    // "&O17" gives 15.
    if (s.size() > 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
        const int base = s[1] == 'H' || s[1] == 'h' ? 16 : 8;
        return static_cast<double>(std::strtoll(s.c_str() + 2, nullptr, base));
    }
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        ++i;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i;
    }
    // D is accepted as an exponent letter and rewritten as e for strtod, so "1D3" gives 1000. An
    // exponent letter with no digits after it ends the number, so "12e" gives 12.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
            s[i] = 'e';
            i = j;
            while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
                ++i;
        }
    }
    // Only the scanned prefix is converted, so "1 2 3abc" gives 123. A text with no prefix gives
    // 0, and an infinite result such as "1e999" also gives 0.
    const double value = std::strtod(s.substr(0, i).c_str(), nullptr);
    return std::isfinite(value) ? value : 0;
}

void val(Call& c)
{
    requireValue(c, 0);
    // A non-text argument is read as a number with no prefix scanning.
    c.result(c.isText(0) ? leadingNumber(c.rawText(0)) : c.number(0));
}

// Str: a blank before a number that is not negative.
void str(Call& c)
{
    if (c.isNull(0))
        return c.resultNull();
    if (c.isText(0))
        if (auto moment = access::readStoredMoment(c.rawText(0)))
            return c.result(std::string_view(access::momentText(*moment)));
    const double x = c.number(0);
    // An integer is written with std::to_string so large values stay exact. Str(5) gives " 5" and
    // Str(-5) gives "-5".
    const std::string digits = c.isInteger(0) ? std::to_string(sqlite3_value_int64(c.raw(0))) : access::numberText(x);
    c.result(std::string_view(x >= 0 ? " " + digits : digits));
}

void divide(Call& c)
{
    if (c.anyNull())
        return c.resultNull();
    const double divisor = c.number(1);
    if (divisor == 0)
        throw ValueError("Division by zero");
    // A result too large for a double is refused by result as Overflow.
    c.result(c.number(0) / divisor);
}

// \ and Mod: both operands rounded to whole numbers first.
void integerDivide(Call& c)
{
    if (c.anyNull())
        return c.resultNull();
    const long long a = c.whole(0, "\\"), b = c.whole(1, "\\");
    if (b == 0)
        throw ValueError("Division by zero");
    // Division by -1 is done as negation.
    if (b == -1)
        return c.result(-a);
    c.result(a / b);
}

void modulo(Call& c)
{
    if (c.anyNull())
        return c.resultNull();
    const long long a = c.whole(0, "Mod"), b = c.whole(1, "Mod");
    if (b == 0)
        throw ValueError("Division by zero");
    // Any whole number Mod -1 is 0. Returning 0 directly keeps a % b from running with b = -1.
    if (b == -1)
        return c.result(0LL);
    // The sign follows the dividend: -7 Mod 2 gives -1.
    c.result(a % b);
}

void power(Call& c)
{
    if (c.anyNull())
        return c.resultNull();
    const double base = c.number(0), exponent = c.number(1);
    // A negative base is allowed only with a whole exponent, so (-8) ^ 2 passes and (-8) ^ 0.5 is
    // refused.
    if (base < 0 && exponent != std::floor(exponent))
        throw access::invalidArgument("^: a negative number to a fractional power");
    if (base == 0 && exponent < 0)
        throw ValueError("Division by zero");
    const double x = std::pow(base, exponent);
    if (!std::isfinite(x))
        throw access::overflow("^");
    c.result(x);
}

// + where an operand may be a text: two texts are joined, else both are added as numbers.
void add(Call& c)
{
    if (c.anyNull())
        return c.resultNull();
    // Only two texts are joined. A text and a number are added as numbers, so "1" + 2 gives 3 as a
    // real.
    if (c.isText(0) && c.isText(1))
        return c.result(std::string_view(std::string(c.rawText(0)) + std::string(c.rawText(1))));
    if (c.isInteger(0) && c.isInteger(1)) {
        long long sum = 0;
        // Two integers are added exactly when the sum fits in 64 bits. An overflowing sum falls to
        // double addition below.
        if (!__builtin_add_overflow(sqlite3_value_int64(c.raw(0)), sqlite3_value_int64(c.raw(1)), &sum))
            return c.result(sum);
    }
    c.result(c.number(0) + c.number(1));
}

// Not on a number: every bit of the whole number turned.
void bitwiseNot(Call& c)
{
    if (c.isNull(0))
        return c.resultNull();
    // The complement of the 64-bit whole number: Not 0 gives -1 and Not -1 gives 0, which swaps
    // the dialect's truth values.
    c.result(~c.whole(0, "Not"));
}

void isNumeric(Call& c)
{
    if (c.isNull(0))
        return c.resultTruth(false);
    // Any number counts as numeric; a blob does not.
    if (!c.isText(0))
        return c.resultTruth(sqlite3_value_type(c.raw(0)) != SQLITE_BLOB);
    const std::string_view t = c.rawText(0);
    // Text in the stored form of a moment is not numeric, even though number would read it as a
    // serial.
    c.resultTruth(!access::readStoredMoment(t) && access::readNumberText(t).has_value());
}

void isDate(Call& c) { c.resultTruth(c.isText(0) && access::readDateText(c.rawText(0)).has_value()); }

// Choose's index: rounded to a whole number; Null stays Null.
void chooseIndex(Call& c)
{
    if (c.isNull(0))
        return c.resultNull();
    // The index is rounded half to even, so 1.5 selects 2.
    c.result(c.whole(0, "Choose"));
}

// Orders two values as the engine does, texts by the dialect's text order.
int compareValues(Call& c, int a, int b)
{
    if (c.isText(a) && c.isText(b))
        return access::compareText(c.rawText(a), c.rawText(b));
    // A number always orders before a text.
    if (c.isText(a) != c.isText(b))
        return c.isText(a) ? 1 : -1;  // numbers before texts
    const double x = c.number(a), y = c.number(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

// x Between a And b with bounds in either order.
void between(Call& c)
{
    if (c.anyNull())
        return c.resultNull();
    // The bounds are swapped when the second is larger. In 5 Between 10 And 1, low is 1 and high
    // is 10, so the result is true.
    const bool reversed = compareValues(c, 1, 2) > 0;
    const int low = reversed ? 2 : 1, high = reversed ? 1 : 2;
    // The result is 1 or 0 through sqlite3_result_int, not resultTruth's -1 and 0.
    sqlite3_result_int(c.context(), compareValues(c, 0, low) >= 0 && compareValues(c, 0, high) <= 0);
}

}  // namespace

std::vector<ScalarFunction> numberFunctions()
{
    // Round appears twice, for one and for two arguments. The engine picks the registration by
    // argument count.
    return {
        {fn::kNumber, 1, number},
        {fn::kInt, 1, wholePart<floorOf>},
        {fn::kFix, 1, wholePart<truncOf>},
        {fn::kRound, 1, round},
        {fn::kRound, 2, round},
        {fn::kCInt, 1, cInt},
        {fn::kCLng, 1, cLng},
        {fn::kCByte, 1, cByte},
        {fn::kCSng, 1, cSng},
        {fn::kCDbl, 1, cDbl},
        {fn::kCCur, 1, cCur},
        {fn::kCBool, 1, cBool},
        {fn::kSgn, 1, sign},
        {fn::kAbs, 1, absolute},
        {fn::kSqr, 1, squareRoot},
        {fn::kExp, 1, exponential},
        {fn::kLog, 1, logarithm},
        {fn::kVal, 1, val},
        {fn::kStr, 1, str},
        {fn::kDivide, 2, divide},
        {fn::kIntegerDivide, 2, integerDivide},
        {fn::kMod, 2, modulo},
        {fn::kPower, 2, power},
        {fn::kAdd, 2, add},
        {fn::kNot, 1, bitwiseNot},
        {fn::kIsNumeric, 1, isNumeric},
        {fn::kIsDate, 1, isDate},
        {fn::kChooseIndex, 1, chooseIndex},
        {fn::kBetween, 3, between},
    };
}

}  // namespace store::sqlfn
