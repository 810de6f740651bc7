/*
 * Text operations over UTF-8 are gathered here: case mapping, ordering, Like matching, substrings
 * and search by character position, code page 936 and UTF-16 code conversions, and sort keys.
 * Characters are read with nextCharacter, so ill-formed bytes read as U+FFFD, and case-insensitive
 * work compares characters after simple case folding. Ordering rests on one process-wide collator,
 * and a rank table built from it once lets texts of printable ASCII alone be compared without
 * calling it. Where the collator finds two texts equal, folded code points decide. Code page 936
 * conversions use a converter held by each thread.
 */
#include "store/values/AccessText.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucol.h>
#include <unicode/uset.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>

#include "store/values/AccessValues.h"

namespace store::access {
namespace {

// The code point at `i`, moving `i` past it; an ill-formed byte reads as U+FFFD.
char32_t nextCharacter(std::string_view text, std::size_t& i)
{
    UChar32 c = 0;
    int32_t at = static_cast<int32_t>(i);
    U8_NEXT_OR_FFFD(reinterpret_cast<const uint8_t*>(text.data()), at, static_cast<int32_t>(text.size()), c);
    i = static_cast<std::size_t>(at);
    return static_cast<char32_t>(c);
}

char32_t folded(char32_t c)
{
    // ASCII folds by hand; other characters use ICU's default simple folding, which maps one code
    // point to one.
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
    return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
}

bool isAscii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

std::u16string utf16(std::string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // The first call only measures the UTF-16 length and leaves an overflow status, which is reset
    // before the real conversion; ill-formed input becomes U+FFFD in both calls.
    u_strFromUTF8WithSub(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    std::u16string out(static_cast<std::size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), length, nullptr, text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr,
                         &status);
    return out;
}

std::string utf8(const std::u16string& text)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strToUTF8WithSub(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    std::string out(static_cast<std::size_t>(length), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), length, nullptr, text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr,
                       &status);
    return out;
}

template <class Map>
std::string mapCase(std::string_view text, Map map)
{
    const std::u16string source = utf16(text);
    UErrorCode status = U_ZERO_ERROR;
    // The empty locale selects root case mapping, which does not depend on any language setting;
    // the first call measures the result, which can differ in length from the source.
    const int32_t length = map(nullptr, 0, source.data(), static_cast<int32_t>(source.size()), "", &status);
    std::u16string out(static_cast<std::size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    map(out.data(), length, source.data(), static_cast<int32_t>(source.size()), "", &status);
    return utf8(out);
}

// The collator shared by every comparison: Chinese by pinyin, letter case ignored.
const UCollator* collator()
{
    static const UCollator* shared = [] {
        UErrorCode status = U_ZERO_ERROR;
        // Root collation is the fallback when the Chinese rules cannot be opened.
        UCollator* c = ucol_open("zh", &status);
        if (U_FAILURE(status))
            c = ucol_open("", &status);
        // Secondary strength ignores letter case but still tells accented letters apart.
        ucol_setStrength(c, UCOL_SECONDARY);
        // Latin before Chinese, as the desktop sorts them (the Chinese rules alone put Han first).
        const int32_t scriptOrder[] = {UCOL_REORDER_CODE_NONE};
        ucol_setReorderCodes(c, scriptOrder, 1, &status);
        return c;
    }();
    return shared;
}

// The places of the printable ASCII characters in the collator's order (letters of either
// case share one): texts of these characters alone compare place by place, as the
// collator would compare them, without asking it.
struct AsciiOrder {
    // Each printable character's rank, counting from 1; characters the collator ties, such as a
    // and A, share a rank. Other entries stay 0 and are never read, because compareAscii is only
    // reached for printable texts.
    unsigned char place[128] = {};
    AsciiOrder()
    {
        std::vector<char> chars;
        for (char c = 0x20; c < 0x7F; ++c)
            chars.push_back(c);
        const auto order = [](char x, char y) {
            UErrorCode status = U_ZERO_ERROR;
            return ucol_strcollUTF8(collator(), &x, 1, &y, 1, &status);
        };
        // Sorting the 95 printable characters with the collator and then numbering runs of ties
        // gives ranks that can be looked up one byte at a time.
        std::sort(chars.begin(), chars.end(), [&](char x, char y) { return order(x, y) == UCOL_LESS; });
        unsigned char rank = 1;
        for (std::size_t i = 0; i < chars.size(); ++i) {
            if (i && order(chars[i - 1], chars[i]) != UCOL_EQUAL)
                ++rank;
            place[static_cast<unsigned char>(chars[i])] = rank;
        }
    }
};

bool printableAscii(std::string_view text)
{
    for (char c : text)
        if (c < 0x20 || c > 0x7E)
            return false;
    return true;
}

// Negative, zero or positive; zero for texts that differ only in letter case.
int compareAscii(std::string_view a, std::string_view b)
{
    // The table is built on first use, through collator(). Texts compare rank by rank, and when
    // one is a prefix of the other the shorter comes first.
    static const AsciiOrder order;
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int x = order.place[static_cast<unsigned char>(a[i])], y = order.place[static_cast<unsigned char>(b[i])];
        if (x != y)
            return x < y ? -1 : 1;
    }
    return (a.size() > n) - (b.size() > n);
}

// Compares folded code points one character at a time, the shorter text first on a shared prefix:
// aB against Ab gives 0, and a against B gives -1.
int compareFolded(std::string_view a, std::string_view b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t x = folded(nextCharacter(a, i)), y = folded(nextCharacter(b, j));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return (i < a.size()) - (j < b.size());
}

// Byte offset of the 1-based character `start` (the end when it lies past it).
std::size_t offsetOf(std::string_view text, std::size_t start)
{
    // Start 0 and start 1 both give offset 0.
    std::size_t i = 0;
    for (std::size_t n = 1; n < start && i < text.size(); ++n)
        nextCharacter(text, i);
    return i;
}

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// This thread's converter for code page 936, opened on first use. Bytes that are no
// character stop a conversion instead of becoming a substitute. ucnv_fromUChars and
// ucnv_toUChars reset it before each conversion, so no state carries from one to the next.
UConverter* codePage936()
{
    // A converter carries conversion state, so each thread has its own. If opening throws, the
    // next call on that thread tries again, as C++ does for a thread_local whose initialization
    // exits by an exception.
    thread_local const Converter converter = [] {
        UErrorCode status = U_ZERO_ERROR;
        Converter opened(ucnv_open("windows-936", &status));
        if (U_FAILURE(status))
            throw ValueError("Code page 936 is not available");
        ucnv_setToUCallBack(opened.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        if (U_FAILURE(status))
            throw ValueError("Code page 936 is not available");
        return opened;
    }();
    return converter.get();
}

}  // namespace

std::string lowerCase(std::string_view text)
{
    // ASCII maps byte by byte; anything else goes through full Unicode mapping, which can change
    // the length, as when upperCase turns ß into SS.
    if (isAscii(text)) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    return mapCase(text, u_strToLower);
}

std::string upperCase(std::string_view text)
{
    if (isAscii(text)) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        return out;
    }
    return mapCase(text, u_strToUpper);
}

int compareText(std::string_view a, std::string_view b)
{
    if (a == b)
        return 0;
    // When both texts are printable ASCII, the rank table decides. Equal ranks go on to
    // compareFolded, so characters the collator ties but folding tells apart still get an order.
    if (printableAscii(a) && printableAscii(b)) {
        if (const int order = compareAscii(a, b))
            return order;
        return compareFolded(a, b);
    }
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult order = ucol_strcollUTF8(collator(), a.data(), static_cast<int32_t>(a.size()), b.data(),
                                                    static_cast<int32_t>(b.size()), &status);
    // A collator error or tie falls back to folded code points, so on either path only texts equal
    // after folding compare as 0.
    if (U_SUCCESS(status) && order != UCOL_EQUAL)
        return order == UCOL_LESS ? -1 : 1;
    return compareFolded(a, b);
}

bool isCaseless(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<UChar32>(nextCharacter(text, i));
        // An empty text is caseless; a character counts against it if Unicode calls it cased or if
        // folding changes it.
        if (u_hasBinaryProperty(c, UCHAR_CASED) || u_hasBinaryProperty(c, UCHAR_CHANGES_WHEN_CASEFOLDED))
            return false;
    }
    return true;
}

namespace {

// The characters that a case-insensitive comparison takes for `c`, `c` first.
std::vector<char32_t> caseClosure(char32_t c)
{
    std::vector<char32_t> out{c};
    UErrorCode status = U_ZERO_ERROR;
    USet* set = uset_open(static_cast<UChar32>(c), static_cast<UChar32>(c));
    // Only the ranges of the closed set are read, so any multi-character strings it gains are
    // skipped, and members are kept only when their simple fold equals c's: k gives k, K and the
    // Kelvin sign.
    uset_closeOver(set, USET_CASE_INSENSITIVE);
    for (int32_t r = 0; r < uset_getRangeCount(set); ++r) {
        UChar32 start = 0, end = 0;
        uset_getItem(set, r, &start, &end, nullptr, 0, &status);
        for (UChar32 other = start; other <= end; ++other)
            if (static_cast<char32_t>(other) != c && folded(static_cast<char32_t>(other)) == folded(c))
                out.push_back(static_cast<char32_t>(other));
    }
    uset_close(set);
    return out;
}

void appendUtf8(std::string& out, char32_t c)
{
    char bytes[4];
    int32_t length = 0;
    UBool error = false;
    // A code point that U8_APPEND cannot encode appends nothing.
    U8_APPEND(reinterpret_cast<uint8_t*>(bytes), length, 4, static_cast<UChar32>(c), error);
    if (!error)
        out.append(bytes, static_cast<std::size_t>(length));
}

}  // namespace

std::optional<std::vector<std::string>> caseVariants(std::string_view text, std::size_t limit)
{
    std::vector<std::string> variants{""};
    for (std::size_t i = 0; i < text.size();) {
        const std::vector<char32_t> forms = caseClosure(nextCharacter(text, i));
        // Each character multiplies the variants by its number of forms, and the check runs before
        // they are built, so the result never exceeds limit. ab gives ab, aB, Ab and AB, while
        // limit 3 stops at the second character, because 2 × 2 > 3, and returns nullopt. An empty
        // text gives one empty variant.
        if (variants.size() * forms.size() > limit)
            return std::nullopt;
        std::vector<std::string> next;
        next.reserve(variants.size() * forms.size());
        for (const std::string& head : variants)
            for (char32_t form : forms) {
                std::string v = head;
                appendUtf8(v, form);
                next.push_back(std::move(v));
            }
        variants = std::move(next);
    }
    return variants;
}

LikePattern::LikePattern(std::string_view pattern)
{
    const auto invalid = [&](const std::string& why) {
        return ValueError("The pattern '" + std::string(pattern) + "' is not valid: " + why);
    };
    for (std::size_t i = 0; i < pattern.size();) {
        const char32_t c = nextCharacter(pattern, i);
        Token token;
        token.kind = Token::Kind::Literal;
        if (c == '*') {
            // A run of * becomes a single Any token.
            if (!tokens_.empty() && tokens_.back().kind == Token::Kind::Any)
                continue;
            token.kind = Token::Kind::Any;
        } else if (c == '?') {
            token.kind = Token::Kind::One;
        } else if (c == '#') {
            token.kind = Token::Kind::Digit;
        } else if (c == '[') {
            // The set runs to the next ], so ] cannot be one of its members. Members are folded
            // before ranges are read, so [A-Z] holds a to z.
            const std::size_t close = pattern.find(']', i);
            if (close == std::string_view::npos)
                throw invalid("a '[' has no ']'");
            std::string_view set = pattern.substr(i, close - i);
            i = close + 1;
            if (set.empty())
                continue;  // "[]" stands for no character at all
            token.kind = Token::Kind::Set;
            std::size_t j = 0;
            // A leading ! negates the set; [!] is a negated set without members and so matches any
            // one character.
            if (set[0] == '!')
                token.negated = true, j = 1;
            std::vector<char32_t> members;
            while (j < set.size())
                members.push_back(folded(nextCharacter(set, j)));
            for (std::size_t k = 0; k < members.size(); ++k) {
                // A - between two members makes a range, while one at either end is a plain
                // member: [a-] holds a and -.
                if (k + 2 < members.size() && members[k + 1] == '-') {
                    if (members[k] > members[k + 2])
                        throw invalid("a range of a set is written backwards");
                    token.ranges.emplace_back(members[k], members[k + 2]);
                    k += 2;
                } else {
                    token.ranges.emplace_back(members[k], members[k]);
                }
            }
        } else {
            // Literals are stored folded, and matches folds the text too, so matching ignores
            // letter case.
            token.character = folded(c);
        }
        tokens_.push_back(std::move(token));
    }
}

bool LikePattern::matchesOne(const Token& token, char32_t c) const
{
    switch (token.kind) {
    case Token::Kind::Literal: return token.character == c;
    case Token::Kind::One: return true;
    case Token::Kind::Digit: return c >= '0' && c <= '9';
    case Token::Kind::Set: {
        bool inside = false;
        for (const auto& [low, high] : token.ranges)
            inside = inside || (c >= low && c <= high);
        return inside != token.negated;
    }
    // Any tokens are handled in matches and never arrive here.
    case Token::Kind::Any: return false;
    }
    return false;
}

// Left to right, remembering the last * to fall back to: linear for most patterns.
bool LikePattern::matches(std::string_view text) const
{
    std::vector<char32_t> chars;
    for (std::size_t i = 0; i < text.size();)
        chars.push_back(folded(nextCharacter(text, i)));
    // starToken and starChar remember the last * and where the text was last resumed after it; on
    // a mismatch, the tokens after it are tried again with the * taking one more character. With
    // *ab against aab, a matches at 0, then a fails against b, so matching resumes at 1 and
    // succeeds.
    std::size_t t = 0, c = 0, starToken = std::string::npos, starChar = 0;
    while (c < chars.size()) {
        if (t < tokens_.size() && tokens_[t].kind == Token::Kind::Any) {
            starToken = t++, starChar = c;
        } else if (t < tokens_.size() && matchesOne(tokens_[t], chars[c])) {
            ++t, ++c;
        } else if (starToken != std::string::npos) {
            t = starToken + 1, c = ++starChar;
        } else {
            return false;
        }
    }
    // Once the text is used up, only trailing * tokens may remain, and each matches the empty
    // rest.
    while (t < tokens_.size() && tokens_[t].kind == Token::Kind::Any)
        ++t;
    return t == tokens_.size();
}

std::size_t characterCount(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count)
        nextCharacter(text, i);
    return count;
}

std::string_view characters(std::string_view text, std::size_t start, std::size_t count)
{
    // Start is 1-based; a start past the end or a zero count gives an empty view, and count is cut
    // short at the end.
    const std::size_t from = offsetOf(text, start);
    std::size_t to = from;
    for (std::size_t n = 0; n < count && to < text.size(); ++n)
        nextCharacter(text, to);
    return text.substr(from, to - from);
}

std::string_view lastCharacters(std::string_view text, std::size_t count)
{
    const std::size_t length = characterCount(text);
    // Otherwise the result starts at length − count + 1: the last 2 of 5 characters start at 4.
    return count >= length ? text : characters(text, length - count + 1, count);
}

long long findText(std::string_view text, std::string_view needle, long long start, bool exact)
{
    std::vector<char32_t> hay, sought;
    for (std::size_t i = 0; i < text.size();)
        hay.push_back(exact ? nextCharacter(text, i) : folded(nextCharacter(text, i)));
    for (std::size_t i = 0; i < needle.size();)
        sought.push_back(exact ? nextCharacter(needle, i) : folded(nextCharacter(needle, i)));
    // Positions are 1-based characters, compared after folding unless exact. A start below 1 finds
    // nothing, and an empty needle is found at start if start lies within the text; past the end,
    // start is returned only when both texts are empty. findText("aBc", "b", 1, false) gives 2,
    // and findText("abc", "", 4, false) gives 0.
    if (start < 1)
        return 0;
    if (static_cast<std::size_t>(start) > hay.size())
        return sought.empty() && hay.empty() ? start : 0;
    if (sought.empty())
        return start;
    for (std::size_t at = static_cast<std::size_t>(start) - 1; at + sought.size() <= hay.size(); ++at)
        if (std::equal(sought.begin(), sought.end(), hay.begin() + static_cast<long>(at)))
            return static_cast<long long>(at) + 1;
    return 0;
}

long long codePage936Code(std::string_view text)
{
    if (text.empty())
        throw invalidArgument("Asc: the text is empty");
    std::size_t end = 0;
    nextCharacter(text, end);
    const std::u16string first = utf16(text.substr(0, end));
    char bytes[8];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        ucnv_fromUChars(codePage936(), bytes, sizeof bytes, first.data(), static_cast<int32_t>(first.size()), &status);
    // Only the first character is converted; one that the code page cannot map stops the converter
    // with an error, and the code of ? is returned.
    if (U_FAILURE(status) || length < 1)
        return '?';
    // A two-byte code puts the lead byte high, and codes above 32767 come back negative: bytes B0
    // A1 make 45217, returned as -20319.
    long long code = static_cast<unsigned char>(bytes[0]);
    if (length >= 2)
        code = code << 8 | static_cast<unsigned char>(bytes[1]);
    return code > 32767 ? code - 65536 : code;
}

std::string codePage936Character(long long code)
{
    if (code < -32768 || code > 65535)
        throw invalidArgument("Chr");
    // Negative codes stand for their 16-bit two's-complement values: -20319 becomes 45217 and is
    // sent as bytes B0 A1, while codes up to 255 are sent as one byte.
    if (code < 0)
        code += 65536;
    std::string bytes;
    if (code > 255)
        bytes += static_cast<char>(code >> 8);
    bytes += static_cast<char>(code & 0xFF);
    UErrorCode status = U_ZERO_ERROR;
    char16_t out[8];
    const int32_t length =
        ucnv_toUChars(codePage936(), out, 8, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status) || length < 1)
        throw invalidArgument("Chr: " + std::to_string(code) + " is no character");
    return utf8(std::u16string(out, static_cast<std::size_t>(length)));
}

long long unicodeCode(std::string_view text)
{
    if (text.empty())
        throw invalidArgument("AscW: the text is empty");
    const std::u16string units = utf16(text);
    // Only the first UTF-16 unit is taken, so a character beyond the Basic Multilingual Plane
    // gives its high surrogate; 65533 is returned as -3.
    const long long code = units[0];
    return code > 32767 ? code - 65536 : code;
}

std::string unicodeCharacter(long long code)
{
    if (code < -32768 || code > 65535)
        throw invalidArgument("ChrW");
    if (code < 0)
        code += 65536;
    // A surrogate unit on its own is no character and is refused.
    if (code >= 0xD800 && code <= 0xDFFF)
        throw invalidArgument("ChrW: " + std::to_string(code) + " is no character");
    return utf8(std::u16string(1, static_cast<char16_t>(code)));
}

}  // namespace store::access

namespace store::access {

std::string textOrderKey(std::string_view text)
{
    // UTF-16 never needs more units than UTF-8 has bytes, so text.size() units suffice; ill-formed
    // input fails this strict conversion, and the key then holds only the folded characters.
    std::u16string wide(text.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(reinterpret_cast<UChar*>(wide.data()), static_cast<int32_t>(wide.size()), &length, text.data(),
                  static_cast<int32_t>(text.size()), &status);
    std::string key;
    if (U_SUCCESS(status)) {
        // The first try uses 64 bytes; ucol_getSortKey returns the full size when the buffer is
        // too short, and the second call fills a buffer of that size.
        key.resize(64);
        int32_t size = ucol_getSortKey(collator(), reinterpret_cast<const UChar*>(wide.data()), length,
                                       reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
        if (size > static_cast<int32_t>(key.size())) {
            key.resize(static_cast<std::size_t>(size));
            size = ucol_getSortKey(collator(), reinterpret_cast<const UChar*>(wide.data()), length,
                                   reinterpret_cast<uint8_t*>(key.data()), size);
        }
        key.resize(static_cast<std::size_t>(size));  // ends with its one zero byte
    }
    // Folded code points after the collation key give distinct keys to texts that the collator
    // ties but that differ after folding; texts that differ only in letter case still get equal
    // keys.
    for (std::size_t i = 0; i < text.size();)
        appendUtf8(key, folded(nextCharacter(text, i)));
    return key;
}

}  // namespace store::access
