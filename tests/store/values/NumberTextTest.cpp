/*
 * Tests reading numbers from text and writing numbers as text. readNumberTextExtended parses a
 * strict syntax into long double. The Double and Single readers narrow that result and raise
 * OverflowError past their range. multiplySingle forms products in single precision. formatGeneral
 * prints 15 significant digits and switches to scientific form outside [0.0001, 1E15). A text that
 * is no number raises ConvertError quoting the whole text, and formatFixedMagnitude writes
 * grouped, rounded digits without a sign.
 */
#include "store/values/NumberText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "store/values/Errors.h"

using namespace store;

namespace {

// The text goes into the message unchanged, blanks included, so the expected message can be built
// from the case text.
std::string convertMessage(const std::string& text) { return "'" + text + "' is not a valid floating point value"; }

// Runs `f` and returns the message of the StoreError of type E it throws.
template <typename E, typename F>
std::string messageOf(F f)
{
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    // Reached only when f returns normally, so the comparison fails and shows this text. An
    // exception of another type leaves the function and gtest reports it.
    return "<nothing thrown>";
}

TEST(NumberText, ReadsNumberTexts)
{
    // Only blanks around the number are trimmed. The exponent's digits, and even its sign's
    // digits, may be missing. A lone separator reads as 0. The separator argument decides which
    // character marks the fraction.
    struct Case {
        const char* name;
        const char* text;
        char separator;
        // The "just above halfway" row shows that digits far past the 19th still break a tie, so
        // the whole digit string must take part in rounding.
        long double expected;
    } cases[] = {
        {"blanks around", " 12 ", '.', 12},
        {"exponent", "1e2", '.', 100},
        {"upper-case exponent with sign", "25E-1", '.', 2.5L},
        {"exponent without digits", "7e", '.', 7},
        {"exponent sign without digits", "7E+", '.', 7},
        {"lone separator", ".", '.', 0},
        {"lone separator with exponent", ".e5", '.', 0},
        {"minus zero", "-0", '.', 0},
        {"plus sign", "+5", '.', 5},
        {"fraction only", ".5", '.', 0.5L},
        {"separator last", "5.", '.', 5},
        {"comma separator", "1,5", ',', 1.5L},
        {"leading zeros", "000000000000000000000000123", '.', 123},
        {"fraction digits move the exponent", "123.456e1", '.', 1234.56L},
        {"one tenth, nearest extended", "0.1", '.', 0.1L},
        {"below the extended range reads as zero", "1e-5000", '.', 0},
        {"zero with a huge exponent", "0e99999999999999999999", '.', 0},
        // 2^64 + 1 lies halfway between two extended values: ties go to even.
        {"halfway rounds to even", "18446744073709551617", '.', 18446744073709551616.0L},
        {"just above halfway rounds up", "18446744073709551617.000000000000000001", '.', 18446744073709551618.0L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        long double value = readNumberTextExtended(c.text, c.separator);
        EXPECT_EQ(value, c.expected) << c.text;
        // "-0" must come back as positive zero, which EXPECT_EQ alone would not notice since -0
        // equals 0.
        EXPECT_FALSE(std::signbit(value)) << "no negative zero from " << c.text;
    }
}

// Texts below the extended range read as zero, but texts past it, such as 1e4933, raise
// ConvertError here and not OverflowError. A tab counts as no blank, and thousands separators are
// refused.
TEST(NumberText, RejectsTextsThatAreNotNumbers)
{
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"comma with a full stop separator", "1,5"},
        {"letters", "abc"},
        {"empty", ""},
        {"blanks only", "   "},
        {"sign alone", "-"},
        {"blank after the sign", "+ 1"},
        {"two signs", "--1"},
        {"tab is no blank", "\t1"},
        {"trailing tab", "1\t"},
        {"inner blank", "1 2"},
        {"two separators", "1.2.3"},
        {"thousands separator", "1,000.5"},
        {"exponent without mantissa", "E5"},
        {"fraction in exponent", "1e2.5"},
        {"hexadecimal", "0x10"},
        {"full-width digit", "\xEF\xBC\x91"},
        {"currency sign", "\xEF\xBF\xA5"
                          "5"},
        {"infinity word", "inf"},
        {"nan word", "nan"},
        {"beyond the extended range", "1e4933"},
        {"huge exponent", "1e99999999999999999999"},
        {"negative beyond the extended range", "-2E4932"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(messageOf<ConvertError>([&] { readNumberTextExtended(c.text, '.'); }), convertMessage(c.text));
    }
}

TEST(NumberText, EmbeddedNulIsNoNumber)
{
    // The string is three bytes long. Reading must take its length, not stop at the NUL and accept
    // "1".
    EXPECT_THROW(readNumberTextExtended(std::string("1\0"
                                                    "2",
                                                    3),
                                        '.'),
                 ConvertError);
}

TEST(NumberText, MessageKeepsTheWholeTextUnchanged)
{
    EXPECT_EQ(messageOf<ConvertError>([] { readNumberTextDouble(" 1,5 ", '.'); }),
              "' 1,5 ' is not a valid floating point value");
    EXPECT_EQ(messageOf<ConvertError>([] { readNumberTextSingle("", '.'); }), "'' is not a valid floating point value");
}

// Narrowing rounds to the nearest value, so "3.3" as a single is 3.2999999523162841796875.
TEST(NumberText, NarrowsToDoubleAndSingle)
{
    EXPECT_EQ(readNumberTextDouble("0.1", '.'), 0.1);
    EXPECT_EQ(readNumberTextDouble("1e308", '.'), 1e308);
    EXPECT_EQ(readNumberTextSingle("3.3", '.'), 3.2999999523162841796875f);
    EXPECT_EQ(readNumberTextSingle("3.4E38", '.'), 3.4e38f);
}

// 1e309 fits a long double but not a double, and -3.5e38 lies past the largest single, about
// 3.4028e38. Overflow at the narrowing step raises OverflowError with kFloatOverflow.
TEST(NumberText, BeyondTheTargetRangeIsAnOverflow)
{
    struct Case {
        const char* name;
        bool single;
        const char* text;
    } cases[] = {
        {"double", false, "1e309"},
        {"negative double", false, "-1.8e308"},
        {"single", true, "1E39"},
        {"negative single", true, "-3.5e38"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string message = messageOf<OverflowError>([&] {
            if (c.single)
                readNumberTextSingle(c.text, '.');
            else
                readNumberTextDouble(c.text, '.');
        });
        EXPECT_EQ(message, kFloatOverflow);
    }
}

TEST(NumberText, SingleProductOverflows)
{
    float big = readNumberTextSingle("1E20", '.');
    // 1e20 squared is 1e40, past the single range for either sign, so multiplySingle raises
    // instead of giving infinity.
    EXPECT_EQ(messageOf<OverflowError>([&] { multiplySingle(big, big); }), kFloatOverflow);
    EXPECT_EQ(messageOf<OverflowError>([&] { multiplySingle(-big, big); }), kFloatOverflow);
}

// The subtotal: price and quantity read as singles, multiplied in single
// precision and written in the general form.
TEST(NumberText, SubtotalWorkedExamples)
{
    // Example: "3.3" reads as the single 3.2999999523162842. Times 2 that is 6.5999999046325684,
    // exactly a single, and 15 digits give 6.59999990463257. The value 0.00001 falls below 0.0001,
    // so it prints in scientific form. "-0" times 2 prints "0".
    struct Case {
        const char* price;
        const char* quantity;
        const char* shown;
    } cases[] = {
        {"3.3", "2", "6.59999990463257"},
        {"1.1", "3", "3.30000019073486"},  // tie, to the even single
        {"2.5", "4", "10"},
        {"0.5", "0.5", "0.25"},
        {"19.99", "3", "59.9700012207031"},  // tie again
        {"0.1", "0.1", "0.0100000007078052"},
        {"0.00001", "1", "9.99999974737875E-6"},
        {"-3", "2", "-6"},
        {"1.000030517578125", "1", "1.00003051757813"},  // 16th digit 5 rounds up
        {" 12 ", "3", "36"},
        {"1e2", "3", "300"},
        {".", "5", "0"},
        {"-0", "2", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.price) + " x " + c.quantity);
        float product = multiplySingle(readNumberTextSingle(c.price, '.'), readNumberTextSingle(c.quantity, '.'));
        EXPECT_EQ(formatGeneral(product, '.'), c.shown);
    }
}

TEST(NumberText, SingleProductTiesGoToEven)
{
    // 1.1f is 9227469 x 2^-23, and times 3 that is 27682407 x 2^-23. Between 2 and 4 a single's
    // step is 2^-22, so the product sits halfway between 13841203 and 13841204 steps and rounds to
    // the even one, 3.30000019073486328125.
    EXPECT_EQ(multiplySingle(1.10000002384185791015625f, 3.0f), 3.30000019073486328125f);
    EXPECT_EQ(multiplySingle(19.9899997711181640625f, 3.0f), 59.970001220703125f);
}

TEST(NumberText, GeneralForm)
{
    // The exponent is written after E with no plus and no leading zeros. Rounding to 15 digits can
    // carry into the next power, so 999999999999999.5 becomes 1E15 and 9.9999999999999999 becomes
    // 10. Negative zero prints "0".
    struct Case {
        const char* name;
        long double value;
        char separator;
        const char* text;
    } cases[] = {
        {"zero", 0.0L, '.', "0"},
        {"negative zero", -0.0L, '.', "0"},
        {"smallest fixed", 0.0001L, '.', "0.0001"},
        {"first scientific below", 0.00001L, '.', "1E-5"},
        {"scientific with fraction", 0.000015L, '.', "1.5E-5"},
        {"ten to the fifteenth", 1e15L, '.', "1E15"},
        {"largest fixed", 999999999999999.0L, '.', "999999999999999"},
        {"rounds up into scientific", 999999999999999.5L, '.', "1E15"},
        {"negative half", -0.5L, '.', "-0.5"},
        {"integer with zeros", 1200.0L, '.', "1200"},
        {"fixed with fraction", 123.456L, '.', "123.456"},
        {"carry through nines", 9.9999999999999999L, '.', "10"},
        {"double just below one", 0.99999999999999989, '.', "1"},
        {"double one tenth", 0.1, '.', "0.1"},
        {"sixteen digits cut to fifteen", 1234567890123456.0L, '.', "1.23456789012346E15"},
        {"large exponent", 1e100L, '.', "1E100"},
        {"small negative scientific", -1.5e-10L, '.', "-1.5E-10"},
        {"extended range", 1e4000L, '.', "1E4000"},
        {"comma separator", 1.5L, ',', "1,5"},
        {"comma separator, small", 0.00015L, ',', "0,00015"},
        {"comma separator, scientific", 2.5e-7L, ',', "2,5E-7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatGeneral(c.value, c.separator), c.text);
    }
}

// Doubles take a path without an extended-precision print; these are the places where a
// shortcut through the shortest round-trip digits could part from the rule.
TEST(NumberText, GeneralFormOfDoubles)
{
    struct Case {
        const char* name;
        double value;
        const char* text;
    } cases[] = {
        {"sum that is not three tenths", 0.1 + 0.2, "0.3"},
        {"product that is not three and three tenths", 1.1 * 3, "3.3"},
        {"single product widened to a double", static_cast<double>(1.1f * 3.0f), "3.30000019073486"},
        {"sixteenth digit exactly 5 rounds up", 1.000030517578125, "1.00003051757813"},
        {"just below that halfway stays", std::nextafter(1.000030517578125, 0.0), "1.00003051757812"},
        {"nineteen exact digits", std::ldexp(1.0, -27), "7.45058059692383E-9"},
        {"ten to the fifteenth", 1e15, "1E15"},
        {"largest fixed", 999999999999999.0, "999999999999999"},
        {"below 1e15, sixteenth digit 8, carries into scientific", std::nextafter(1e15, 0.0), "1E15"},
        {"below 1e15, sixteenth digit 3", 999999999999999.4, "999999999999999"},
        {"fifteen digits rounded", 123456789012345.6, "123456789012346"},
        {"sixteen digits into scientific", 1234567890123456.7, "1.23456789012346E15"},
        {"just below 0.0001 rounds up into fixed", std::nextafter(0.0001, 0.0), "0.0001"},
        {"first scientific below", 0.00001, "1E-5"},
        {"a third of a hundred", 100.0 / 3, "33.3333333333333"},
        {"negative zero", -0.0, "0"},
        {"negative", -2.5e-7, "-2.5E-7"},
        {"not exactly ten to the 23rd", 1e23, "1E23"},
        {"largest double", DBL_MAX, "1.79769313486232E308"},
        {"smallest normal", DBL_MIN, "2.2250738585072E-308"},
        {"smallest subnormal", std::nextafter(0.0, 1.0), "4.94065645841247E-324"},
        // Its shortest text is 2.5E-310, but its value is 2.50000000000000171...E-310.
        {"subnormal whose shortest text is too short", 2.5e-310, "2.50000000000002E-310"},
        {"infinity", HUGE_VAL, "INF"},
        {"negative infinity", -HUGE_VAL, "-INF"},
        {"not a number", std::nan(""), "NAN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each text is what the exact binary value gives at 15 digits, as in the 2.5e-310 row,
        // where the shortest text is too short. Infinities and NaN print in capitals.
        EXPECT_EQ(formatGeneral(c.value, '.'), c.text);
    }
    EXPECT_EQ(formatGeneral(1.5, ','), "1,5");
    EXPECT_EQ(formatGeneral(2.5e-7, ','), "2,5E-7");
}

// The fast path for doubles against the extended-precision print, on values from every binade
// and on the kinds of values a ledger holds.
TEST(NumberText, DoublesGiveTheSameTextAsTheExtendedPrint)
{
    // The fixed seed makes every run check the same values.
    std::mt19937_64 random(20240507);
    int checked = 0, differing = 0;
    auto check = [&](double x) {
        ++checked;
        std::string fast = formatGeneral(x, '.');
        std::string extended = formatGeneral(static_cast<long double>(x), '.');
        // Only the first ten differences are reported, to keep the output short, while all of them
        // are counted.
        if (fast != extended && ++differing <= 10)
            ADD_FAILURE() << "for " << x << ": " << fast << " instead of " << extended;
    };
    for (int i = 0; i < 40000; ++i) {
        std::uint64_t bits = random();
        double any;
        std::memcpy(&any, &bits, sizeof any);
        // Random bit patterns cover every binade, and infinities and NaNs are skipped.
        if (std::isfinite(any))
            check(any);
        check(static_cast<double>(random() % 1000000000) / 100);  // amounts in cents
        float price = static_cast<float>(random() % 100000) / 100, quantity = static_cast<float>(random() % 1000) / 10;
        // This is a single-precision product widened afterwards. The next line widens the price
        // first and multiplies in double precision.
        check(static_cast<double>(price * quantity));
        check(static_cast<double>(price) * quantity);
        // Random 53-bit integers are scaled by 2^-80 to 2^79.
        check(std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 160) - 80));
        // The factor moves 1e15 by up to about 1e-13 of itself either way, straddling the switch
        // to scientific form.
        check(1e15 * (1 + (static_cast<long>(random() % 2001) - 1000) * 1e-16));
        // Fifteen digits and a 5: a halfway text at the 16th digit, read as the nearest double.
        std::string halfway = std::to_string(random() % 1000000000000000ull) + "5e" +
                              std::to_string(static_cast<int>(random() % 60) - 30);
        // Fifteen random digits followed by a 5 put the 16th digit exactly at halfway before the
        // text is read.
        check(std::strtod(halfway.c_str(), nullptr));
    }
    // differing counts all mismatches, including those not reported.
    EXPECT_EQ(differing, 0) << "of " << checked;
}

TEST(NumberText, GeneralFormOfInfinityAndNan)
{
    // The long double overload writes the same capital words as the double one.
    EXPECT_EQ(formatGeneral(HUGE_VALL, '.'), "INF");
    EXPECT_EQ(formatGeneral(-HUGE_VALL, '.'), "-INF");
    EXPECT_EQ(formatGeneral(std::nanl(""), '.'), "NAN");
}

TEST(NumberText, FixedMagnitude)
{
    // The sign is dropped and left to the caller. Ties round up, so 1234567.125 gives .13. Digits
    // are grouped in threes, and a carry from rounding can add a digit and a new group, so 999.995
    // becomes 1,000.00.
    struct Case {
        const char* name;
        long double value;
        int decimals;
        const char* text;
    } cases[] = {
        {"grouped and rounded half up", 1234567.125L, 2, "1,234,567.13"},
        {"sign dropped", -1234.5L, 2, "1,234.50"},
        {"half a cent rounds up", 0.005L, 2, "0.01"},
        {"below half a cent", 0.004L, 2, "0.00"},
        {"carry into a new group", 999.995L, 2, "1,000.00"},
        {"no decimals", 1234.5L, 0, "1,235"},
        {"zero", 0.0L, 2, "0.00"},
        {"three digits no group", 999.0L, 1, "999.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatFixedMagnitude(c.value, c.decimals, '.', ','), c.text);
    }
}

}  // namespace
