#pragma once
// Texts as the Access dialect treats them: letter case, the order of texts, Like
// patterns, characters counted as characters, and character codes of code page 936.
// Pure; texts are UTF-8.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace store::access {

std::string lowerCase(std::string_view text);
std::string upperCase(std::string_view text);

// The order of texts in comparisons, sorting, grouping and DISTINCT: without regard to
// letter case, Chinese by its pinyin. Two texts are equal only when they differ in
// letter case alone. Negative, zero or positive, as memcmp.
int compareText(std::string_view a, std::string_view b);
// A key whose bytes compare as compareText compares the texts: equal keys for texts equal in
// that order. Made once per row, it lets grouping compare bytes instead of texts.
std::string textOrderKey(std::string_view text);

// True when every character of `text` has no other letter case and is no other
// character's case: digits, punctuation, Chinese. Such a text equals, in the order
// above, exactly the texts that are byte for byte the same.
bool isCaseless(std::string_view text);

// The texts equal to `text` in the order above, each letter in each of its cases
// ("kg": kg, kG, Kg, KG and the Kelvin sign's forms), or nullopt when there are more than
// `limit` of them. A comparison of a column with them can use a plain index.
std::optional<std::vector<std::string>> caseVariants(std::string_view text, std::size_t limit);

// An Access Like pattern: * any text, ? one character, # one digit, [abc] [a-z] one
// character of a set, [!abc] one character outside it; letter case is ignored.
class LikePattern {
public:
    // Throws ValueError for a '[' without ']' or a range written backwards.
    explicit LikePattern(std::string_view pattern);
    bool matches(std::string_view text) const;

private:
    struct Token {
        enum class Kind { Literal, One, Digit, Any, Set } kind = Kind::Literal;
        char32_t character = 0;
        std::vector<std::pair<char32_t, char32_t>> ranges;
        bool negated = false;
    };
    bool matchesOne(const Token& token, char32_t c) const;
    std::vector<Token> tokens_;
};

// Characters (code points), not bytes.
std::size_t characterCount(std::string_view text);
// The first `count` characters from the 1-based character `start` (all to the end for
// npos); empty when `start` lies past the end.
std::string_view characters(std::string_view text, std::size_t start, std::size_t count);
// The last `count` characters.
std::string_view lastCharacters(std::string_view text, std::size_t count);
// The 1-based character position of `needle` in `text` at or after character `start`,
// 0 when it is not there; letter case ignored unless `exact`.
long long findText(std::string_view text, std::string_view needle, long long start, bool exact);

// Asc and Chr: character codes of code page 936 as signed 16-bit numbers ("中" is -10544).
// Throws ValueError for an empty text or a code that is no character.
long long codePage936Code(std::string_view text);
std::string codePage936Character(long long code);
// AscW and ChrW: UTF-16 code units.
long long unicodeCode(std::string_view text);
std::string unicodeCharacter(long long code);

}  // namespace store::access
