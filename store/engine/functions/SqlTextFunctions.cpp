// Text functions of the dialect as the engine calls them. Texts are counted in characters.
#include <memory>

#include "store/engine/functions/SqlFunctionCall.h"
#include "store/values/AccessFormat.h"
#include "store/values/AccessText.h"
#include "store/values/SqlFunctionNames.h"

namespace store::sqlfn {
namespace {

using access::ValueError;

// Upper bound on the size of texts that Space and String build. A larger request raises an
// overflow error before anything is allocated.
constexpr long long kLongestText = 10000000;

// Reads argument i as a whole number for use as a length. A negative value raises an error naming
// the function, rather than being cast to a huge size_t.
std::size_t count(Call& c, int i, std::string_view function)
{
    const long long n = c.whole(i, function);
    if (n < 0)
        throw access::invalidArgument(std::string(function) + ": the length is negative");
    return static_cast<std::size_t>(n);
}

// The text of a value; the optional hint says how the statement's reader saw it:
// 'b' a Yes/No (True or False), 'd' a date (written as CStr writes dates), 's' a Single
// (7 significant digits).
std::string textWithHint(Call& c)
{
    // The hint is used only when a second argument exists and is stored as text. Otherwise none of
    // the three cases below applies and the value's plain text is returned.
    const std::string_view hint = c.count() > 1 && c.isText(1) ? c.rawText(1) : "";
    if (hint == "b")
        return c.number(0) != 0 ? "True" : "False";
    // The 's' hint applies only to numbers. A text read under that hint is returned unchanged.
    if (hint == "s" && !c.isText(0))
        return access::singleText(c.number(0));
    // The 'd' hint applies only to texts that readStoredMoment parses. A text that does not parse
    // falls through to its plain text.
    if (hint == "d" && c.isText(0))
        if (auto moment = access::readStoredMoment(c.rawText(0)))
            return access::momentText(*moment);
    return c.text(0);
}

void text(Call& c)
{
    // Text passes Null through, whereas CStr raises "Invalid use of Null".
    if (c.isNull(0))
        return c.resultNull();
    c.result(std::string_view(textWithHint(c)));
}

void cStr(Call& c)
{
    if (c.isNull(0))
        throw ValueError("Invalid use of Null");
    c.result(std::string_view(textWithHint(c)));
}

void left(Call& c)
{
    // If any argument is Null the result is Null, before the length is checked.
    if (c.anyNull())
        return c.resultNull();
    const std::string s = c.text(0);
    c.result(access::characters(s, 1, count(c, 1, "Left")));
}

void right(Call& c)
{
    if (c.anyNull())
        return c.resultNull();
    const std::string s = c.text(0);
    c.result(access::lastCharacters(s, count(c, 1, "Right")));
}

void mid(Call& c)
{
    if (c.anyNull())
        return c.resultNull();
    const std::string s = c.text(0);
    // Mid checks the start itself because count() would accept 0. A start below 1 is refused.
    const long long start = c.whole(1, "Mid");
    if (start < 1)
        throw access::invalidArgument("Mid: the start is before the first character");
    // Without a third argument, npos is passed as the length, so no length limit is given.
    const std::size_t length = c.count() > 2 ? count(c, 2, "Mid") : std::string::npos;
    c.result(access::characters(s, static_cast<std::size_t>(start), length));
}

void len(Call& c)
{
    if (c.isNull(0))
        return c.resultNull();
    c.result(static_cast<long long>(access::characterCount(c.text(0))));
}

// InStr(start, text, sought, compare): compare 0 matches letter case, 1 ignores it.
void inStr(Call& c)
{
    // The order of these checks matters. A Null text or sought text gives Null even when start or
    // compare is also Null. Only otherwise does a Null start or compare raise an error.
    if (c.isNull(1) || c.isNull(2))
        return c.resultNull();
    if (c.isNull(0) || c.isNull(3))
        throw ValueError("Invalid use of Null");
    const long long start = c.whole(0, "InStr");
    if (start < 1)
        throw access::invalidArgument("InStr: the start is before the first character");
    const long long compare = c.whole(3, "InStr");
    // Compare 2 is accepted, but only 0 matches letter case. Both 1 and 2 pass false to findText.
    if (compare < 0 || compare > 2)
        throw access::invalidArgument("InStr: compare must be 0, 1 or 2");
    c.result(access::findText(c.text(1), c.text(2), start, compare == 0));
}

void lowerCase(Call& c)
{
    if (c.isNull(0))
        return c.resultNull();
    c.result(std::string_view(access::lowerCase(c.text(0))));
}

void upperCase(Call& c)
{
    if (c.isNull(0))
        return c.resultNull();
    c.result(std::string_view(access::upperCase(c.text(0))));
}

void space(Call& c)
{
    if (c.isNull(0))
        return c.resultNull();
    const std::size_t n = count(c, 0, "Space");
    // n counts blanks, which are one byte each, so this bounds the bytes built.
    if (n > kLongestText)
        throw access::overflow("Space");
    c.result(std::string_view(std::string(n, ' ')));
}

// String(n, character): a character code or the first character of a text, n times.
void repeat(Call& c)
{
    if (c.anyNull())
        return c.resultNull();
    const std::size_t n = count(c, 0, "String");
    std::string one;
    if (c.isText(1)) {
        const std::string_view t = c.rawText(1);
        // An empty text has no first character to repeat, so it is refused rather than producing
        // an empty result.
        if (t.empty())
            throw access::invalidArgument("String: the text is empty");
        one = std::string(access::characters(t, 1, 1));
    } else {
        // A numeric code is reduced modulo 256, so 321 becomes 65. C++ % keeps the sign of the
        // dividend, so -1 stays -1.
        one = access::codePage936Character(c.whole(1, "String") % 256);
    }
    // one may be several bytes long, so the limit applies to bytes. For example, 4 repeats of a
    // 3-byte character give 12.
    if (n * one.size() > kLongestText)
        throw access::overflow("String");
    std::string out;
    out.reserve(n * one.size());
    for (std::size_t i = 0; i < n; ++i)
        out += one;
    c.result(std::string_view(out));
}

void asc(Call& c)
{
    if (c.isNull(0))
        throw ValueError("Invalid use of Null");
    c.result(access::codePage936Code(c.text(0)));
}

void chr(Call& c)
{
    if (c.isNull(0))
        throw ValueError("Invalid use of Null");
    c.result(std::string_view(access::codePage936Character(c.whole(0, "Chr"))));
}

void ascW(Call& c)
{
    if (c.isNull(0))
        throw ValueError("Invalid use of Null");
    c.result(access::unicodeCode(c.text(0)));
}

void chrW(Call& c)
{
    if (c.isNull(0))
        throw ValueError("Invalid use of Null");
    c.result(std::string_view(access::unicodeCharacter(c.whole(0, "ChrW"))));
}

// value Like pattern: 1 or 0, as the engine's own comparisons answer. A pattern is read
// once per statement while it stays the same.
void like(Call& c)
{
    if (c.anyNull())
        return c.resultNull();
    // SQLite keeps auxiliary data for argument 1 across rows while that argument stays the same,
    // so the pattern is parsed once.
    auto* pattern = static_cast<access::LikePattern*>(sqlite3_get_auxdata(c.context(), 1));
    if (!pattern) {
        auto made = std::make_unique<access::LikePattern>(c.text(1));
        pattern = made.get();
        // Ownership passes to SQLite here. The lambda deletes the pattern when SQLite discards it,
        // so made must release it rather than free it.
        sqlite3_set_auxdata(c.context(), 1, made.release(),
                            [](void* p) { delete static_cast<access::LikePattern*>(p); });
        // The engine may drop the pattern at once; read it again for this row then.
        if (sqlite3_get_auxdata(c.context(), 1) != pattern) {
            // SQLite has already deleted the pattern, so a local copy is parsed for this row only.
            const access::LikePattern again(c.text(1));
            return sqlite3_result_int(c.context(), again.matches(c.text(0)));
        }
    }
    sqlite3_result_int(c.context(), pattern->matches(c.text(0)));
}

// Format(value, pattern, first day of week, first week of year, hint).
void format(Call& c)
{
    // The input kind follows how argument 0 is stored: Null, text, or anything else read as a
    // number.
    access::FormatInput input;
    if (c.isNull(0)) {
        input.kind = access::FormatInput::Kind::Null;
    } else if (c.isText(0)) {
        input.kind = access::FormatInput::Kind::Text;
        input.text = std::string(c.rawText(0));
    } else {
        input.kind = access::FormatInput::Kind::Number;
        input.number = c.number(0);
    }
    // A Null pattern becomes an empty one, and a Null first day or first week defaults to 1.
    const std::string pattern = c.isNull(1) ? "" : c.text(1);
    const int firstDay = c.isNull(2) ? 1 : static_cast<int>(c.whole(2, "Format"));
    const int firstWeek = c.isNull(3) ? 1 : static_cast<int>(c.whole(3, "Format"));
    // With no pattern, a non-Null value and the "b" hint, the result is written True or False
    // directly and formatValue is skipped.
    if (pattern.empty() && !c.isNull(0) && c.isText(4) && c.rawText(4) == "b")
        return c.result(std::string_view(input.number != 0 ? "True" : "False"));
    const auto text = access::formatValue(input, pattern, firstDay, firstWeek);
    // formatValue may produce no text, and that becomes Null.
    if (!text)
        return c.resultNull();
    c.result(std::string_view(*text));
}

}  // namespace

// Each entry pairs a dialect name with an argument count and a handler. Text and Mid appear twice,
// once for each arity they accept. Format always takes five arguments.
std::vector<ScalarFunction> textFunctions()
{
    return {
        {fn::kText, 1, text},     {fn::kText, 2, text},       {fn::kCStr, 2, cStr},       {fn::kLeft, 2, left},
        {fn::kRight, 2, right},   {fn::kMid, 2, mid},         {fn::kMid, 3, mid},         {fn::kLen, 1, len},
        {fn::kInStr, 4, inStr},   {fn::kLCase, 1, lowerCase}, {fn::kUCase, 1, upperCase}, {fn::kSpace, 1, space},
        {fn::kString, 2, repeat}, {fn::kAsc, 1, asc},         {fn::kChr, 1, chr},         {fn::kAscW, 1, ascW},
        {fn::kChrW, 1, chrW},     {fn::kLike, 2, like},       {fn::kFormat, 5, format},
    };
}

}  // namespace store::sqlfn
