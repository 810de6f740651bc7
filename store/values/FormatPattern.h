#pragma once
// Reading the patterns of the Format function: sections, quoted texts and escapes.
// Internal to the store (AccessFormat.cpp, AccessNumberFormat.cpp).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace store::access {

std::size_t utf8Length(unsigned char lead);

// The sections of a pattern, split at each ';' outside quotes and escapes.
std::vector<std::string> sections(std::string_view pattern);

// Calls visit(c) for each character of the pattern outside quotes and escapes.
template <class Visit>
void eachPatternCharacter(std::string_view pattern, Visit visit)
{
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '"') {
            const std::size_t close = pattern.find('"', i + 1);
            if (close == std::string_view::npos)
                return;
            i = close;
        } else if (pattern[i] == '\\') {
            ++i;
        } else {
            visit(pattern[i]);
        }
    }
}

// Reads a quoted text or an escaped character at pattern[i], appending it to `out`;
// returns false when there is none there.
bool takeLiteral(std::string_view pattern, std::size_t& i, std::string& out);
// Copies the character at pattern[i] to `out`.
void copyCharacter(std::string_view pattern, std::size_t& i, std::string& out);
// A section's texts and characters as they stand, quotes and escapes undone.
std::string literalSection(std::string_view section);

// A number (Null for nullopt) formatted by a number pattern of up to four sections:
// positive; negative; zero; Null. nullopt for Null without a fourth section.
std::optional<std::string> formatNumber(std::optional<double> value, std::string_view pattern);

}  // namespace store::access
