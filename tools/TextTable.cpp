#include "tools/TextTable.h"

#include <algorithm>
#include <vector>

#include "store/data/ResultReader.h"
#include "store/ledger/Csv.h"
#include "store/values/FieldKinds.h"
#include "store/values/NumberText.h"

namespace cli {
namespace {

constexpr std::size_t kChunkBytes = 1 << 16;  // output is written in pieces of about this size

// Columns a text takes in a terminal: East Asian characters take two.
std::size_t displayWidth(const std::string& s)
{
    std::size_t width = 0;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        unsigned cp = len == 1 ? c : 0;
        if (len > 1) {
            cp = c & (0xFF >> (len + 1));
            for (int k = 1; k < len && i + k < s.size(); ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        width += (cp >= 0x1100 && (cp <= 0x115F || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
                                   (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
                                   (cp >= 0xFF00 && cp <= 0xFF60) || (cp >= 0xFFE0 && cp <= 0xFFE6)))
                     ? 2
                     : 1;
        i += len;
    }
    return width;
}

// Output gathered in pieces, so that each row does not cost a write of its own.
class Chunks {
public:
    explicit Chunks(std::ostream& out) : out_(out) { text_.reserve(kChunkBytes + 4096); }
    ~Chunks() { flush(); }
    std::string& text() { return text_; }
    void endLine(const char* ending)
    {
        text_ += ending;
        if (text_.size() >= kChunkBytes)
            flush();
    }
    void flush()
    {
        out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
        text_.clear();
    }

private:
    std::ostream& out_;
    std::string text_;
};

// ---------------------------------------------------------------- aligned

// Texts of the rows held back until the column widths are known.
using Lines = std::vector<std::vector<std::string>>;

void appendAligned(std::string& out, const std::vector<std::string>& line, std::vector<std::size_t>& widths)
{
    std::size_t start = out.size();
    for (std::size_t f = 0; f < line.size(); ++f) {
        std::size_t width = displayWidth(line[f]);
        widths[f] = std::max(widths[f], width);
        out += line[f];
        if (f + 1 < line.size())
            out.append(widths[f] - width + 2, ' ');
    }
    while (out.size() > start && out.back() == ' ')
        out.pop_back();
}

std::vector<std::string> displayLine(store::ResultReader& rows, const store::Locale& locale)
{
    const auto& fields = rows.fields();
    std::vector<std::string> line;
    line.reserve(fields.size());
    for (std::size_t f = 0; f < fields.size(); ++f)
        line.push_back(store::displayText(fields[f], rows.value(static_cast<int>(f)), locale));
    return line;
}

}  // namespace

void printAligned(store::ResultReader& rows, std::ostream& out)
{
    const store::Locale locale;
    Lines held;
    std::vector<std::string> head;
    for (const auto& f : rows.fields())
        head.push_back(f.name);
    held.push_back(head);
    bool more = true;
    while (static_cast<long>(held.size()) <= kAlignedRows && (more = rows.next()))
        held.push_back(displayLine(rows, locale));
    std::vector<std::size_t> widths(head.size(), 0);
    for (const auto& line : held)
        for (std::size_t f = 0; f < line.size(); ++f)
            widths[f] = std::max(widths[f], displayWidth(line[f]));
    Chunks chunks(out);
    for (const auto& line : held) {
        appendAligned(chunks.text(), line, widths);
        chunks.endLine("\n");
    }
    held.clear();
    while (more && rows.next()) {
        appendAligned(chunks.text(), displayLine(rows, locale), widths);
        chunks.endLine("\n");
    }
}

void printColumns(const std::vector<std::vector<std::string>>& lines, std::ostream& out, std::size_t firstRightAligned)
{
    std::vector<std::size_t> widths;
    for (const auto& line : lines) {
        widths.resize(std::max(widths.size(), line.size()), 0);
        for (std::size_t f = 0; f < line.size(); ++f)
            widths[f] = std::max(widths[f], displayWidth(line[f]));
    }
    for (const auto& line : lines) {
        std::string text;
        for (std::size_t f = 0; f < line.size(); ++f) {
            std::string pad(widths[f] - displayWidth(line[f]), ' ');
            bool right = f >= firstRightAligned;
            text += (f ? "  " : "") + (right ? pad + line[f] : line[f] + (f + 1 < line.size() ? pad : ""));
        }
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        out << text << '\n';
    }
}

void printCsv(store::ResultReader& rows, std::ostream& out)
{
    const auto& fields = rows.fields();
    Chunks chunks(out);
    std::string& text = chunks.text();
    for (std::size_t f = 0; f < fields.size(); ++f) {
        if (f)
            text += ',';
        store::appendCsvField(text, fields[f].name);
    }
    chunks.endLine("\r\n");
    while (rows.next()) {
        for (std::size_t f = 0; f < fields.size(); ++f) {
            if (f)
                text += ',';
            store::appendCsvField(text, store::csvValueText(rows.value(static_cast<int>(f))));
        }
        chunks.endLine("\r\n");
    }
}

}  // namespace cli
