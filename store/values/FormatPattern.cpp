/*
 * Splits Format-function patterns into ';' sections and undoes their quotes and backslash escapes,
 * copying UTF-8 characters whole. sections keeps quoted texts and escapes untouched inside each
 * section, so takeLiteral and copyCharacter, driven by literalSection, can later read them one at
 * a time with an index they advance.
 */
#include "store/values/FormatPattern.h"

#include <algorithm>

namespace store::access {

// Length comes from the lead byte alone; a stray continuation byte counts as one, so the index
// still advances.
std::size_t utf8Length(unsigned char lead) { return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1; }

// Splits a pattern into its sections at each ';' outside quotes and escapes.
std::vector<std::string> sections(std::string_view pattern)
{
    // Starts with one empty section, so an empty pattern gives one section and 'a;b;' gives 'a',
    // 'b' and ''.
    std::vector<std::string> out(1);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '"') {
            const std::size_t close = pattern.find('"', i + 1);
            // An unclosed quote takes the rest of the pattern into the current section.
            const std::size_t end = close == std::string_view::npos ? pattern.size() : close + 1;
            out.back().append(pattern.substr(i, end - i));
            i = end - 1;
        } else if (c == '\\' && i + 1 < pattern.size()) {
            out.back().append(pattern.substr(i, 2));
            ++i;
        } else if (c == ';') {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

// Reads a quoted text or an escaped character at pattern[i], appending it to `out`;
// returns false when there is none there.
bool takeLiteral(std::string_view pattern, std::size_t& i, std::string& out)
{
    if (pattern[i] == '"') {
        const std::size_t close = pattern.find('"', i + 1);
        const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
        out.append(pattern.substr(i + 1, end - i - 1));
        // An unclosed quote yields the rest of the section as text and leaves i at the end.
        i = end == pattern.size() ? end : end + 1;
        return true;
    }
    if (pattern[i] == '\\' && i + 1 < pattern.size()) {
        // The escaped character is copied whole, clamped to the bytes left.
        const std::size_t length =
            std::min(utf8Length(static_cast<unsigned char>(pattern[i + 1])), pattern.size() - i - 1);
        out.append(pattern.substr(i + 1, length));
        i += 1 + length;
        return true;
    }
    return false;
}

void copyCharacter(std::string_view pattern, std::size_t& i, std::string& out)
{
    // The clamp keeps a sequence cut short at the end within the pattern.
    const std::size_t length = std::min(utf8Length(static_cast<unsigned char>(pattern[i])), pattern.size() - i);
    out.append(pattern.substr(i, length));
    i += length;
}

std::string literalSection(std::string_view section)
{
    std::string out;
    for (std::size_t i = 0; i < section.size();)
        if (!takeLiteral(section, i, out))
            copyCharacter(section, i, out);
    return out;
}

}  // namespace store::access
