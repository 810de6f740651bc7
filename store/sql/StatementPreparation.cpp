/*
 * Rewrites the joined statement lines in a single left-to-right pass. Quoted spans are copied
 * untouched, each ":name" becomes "[name]" and is recorded in order, and each macro marker with
 * its name becomes 0. When any parameter was recorded, a PARAMETERS clause declaring the recorded
 * names is put in front of the body.
 */
#include "store/sql/StatementPreparation.h"

#include <string_view>

namespace store {
namespace {

bool isQuote(char c) { return c == '\'' || c == '"' || c == '#'; }

bool endsName(char c) { return c == ' ' || c == ',' || c == ';' || c == ')' || c == '\r' || c == '\n'; }

// The position after the quoted text that starts at `start`: after its closing
// quote, or the end of the text when there is none.
std::size_t afterQuote(std::string_view text, std::size_t start)
{
    // The closing quote must be the same character as the opening one. An unclosed quote runs to
    // the end of the text, so no marker after it is seen.
    const std::size_t close = text.find(text[start], start + 1);
    return close == std::string_view::npos ? text.size() : close + 1;
}

std::string joinedLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}

}  // namespace

PreparedStatement prepareStatement(const std::vector<std::string>& lines, char macroChar)
{
    const std::string text = joinedLines(lines);
    PreparedStatement prepared;
    std::string body;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (isQuote(c)) {
            const std::size_t end = afterQuote(text, i);
            body.append(text, i, end - i);
            i = end;
            continue;
        }
        if (c != ':' && c != macroChar) {
            body += c;
            ++i;
            continue;
        }
        // Checked after the quote test, so "::" inside quotes is already copied; outside quotes
        // both characters are copied and neither starts a name.
        if (i + 1 < text.size() && text[i + 1] == c) {  // doubled: no marker
            body.append(text, i, 2);
            i += 2;
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() && !endsName(text[end]))
            end = isQuote(text[end]) ? afterQuote(text, end) : end + 1;
        const std::string name = text.substr(i + 1, end - i - 1);
        if (c == ':') {
            prepared.parameters.push_back(name);
            body += "[" + name + "]";
        } else {
            // The macro name is dropped along with its marker.
            body += "0";
        }
        i = end;
    }
    if (!prepared.parameters.empty()) {
        std::string prefix = "PARAMETERS ";
        for (std::size_t p = 0; p < prepared.parameters.size(); ++p) {
            if (p)
                prefix += ",";
            // A name that appears twice is recorded twice and so declared twice.
            prefix += "[" + prepared.parameters[p] + "] ";  // no type name: parameters have none
        }
        body = prefix + "; " + body;
    }
    prepared.text = std::move(body);
    return prepared;
}

}  // namespace store
