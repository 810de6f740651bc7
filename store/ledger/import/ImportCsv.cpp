/*
 * Splits CSV text into records and guesses its separator. detectSeparator scores comma, tab and
 * semicolon over up to 60 complete lines of the first piece read, splitting each with
 * splitCsvLine, which follows CsvRecords' quoting rules. CsvRecords reads the text byte by byte
 * across the pieces a StatementText gives, lets quoted fields run over line breaks and counts
 * lines. setSeparator has to be called before the first next.
 */
#include "store/ledger/import/ImportCsv.h"

#include <map>

#include "store/ledger/import/ImportText.h"

namespace store {
namespace {

constexpr int kSampleLines = 60;

std::vector<std::string_view> sampleLines(std::string_view sample)
{
    std::vector<std::string_view> lines;
    while (!sample.empty() && static_cast<int>(lines.size()) < kSampleLines) {
        std::size_t end = sample.find('\n');
        if (end == std::string_view::npos)  // the piece may end inside the last line
            break;
        std::string_view line = sample.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        sample.remove_prefix(end + 1);
    }
    // A sample with no line break at all is taken whole as one line.
    if (lines.empty() && !sample.empty())
        lines.push_back(sample);
    return lines;
}

// Lines split into the same number of fields, weighted by position: a line further down counts
// more, as a statement's own rows follow its preamble.
double agreement(const std::vector<std::string_view>& lines, char separator)
{
    std::map<std::size_t, double> weightOfCount;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::size_t count = splitCsvLine(lines[i], separator).size();
        // Lines of one field say nothing of the separator. With 4 lines, the line at index 3 adds
        // 1 + 3/4 = 1.75 to the weight of its field count; the score is the heaviest count's
        // weight.
        if (count > 1)
            weightOfCount[count] += 1.0 + static_cast<double>(i) / static_cast<double>(lines.size());
    }
    double best = 0;
    for (const auto& [count, weight] : weightOfCount)
        best = std::max(best, weight);
    return best;
}

}  // namespace

char detectSeparator(std::string_view sample)
{
    std::vector<std::string_view> lines = sampleLines(sample);
    char chosen = ',';
    double best = 0;
    for (char separator : {',', '\t', ';'}) {
        double score = agreement(lines, separator);
        // The strict test keeps the earlier candidate on a tie, and leaves a comma when every
        // score is 0.
        if (score > best) {
            best = score;
            chosen = separator;
        }
    }
    return chosen;
}

// A quote opens a quoted field only at a field's start; elsewhere it is kept as text, and text
// after a closing quote joins the same field. For example a,"b,""c""",d gives a, then b,"c", then
// d.
std::vector<std::string> splitCsvLine(std::string_view line, char separator)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    bool atStart = true;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"')
                fields.back() += line[++i];
            else if (c == '"')
                quoted = false;
            else
                fields.back() += c;
        } else if (c == separator) {
            fields.emplace_back();
            atStart = true;
            continue;
        } else if (c == '"' && atStart) {
            quoted = true;
        } else {
            fields.back() += c;
        }
        atStart = false;
    }
    return fields;
}

CsvRecords::CsvRecords(StatementText& text) : text_(text) { ended_ = !text_.read(piece_); }

int CsvRecords::peek()
{
    // The loop reads on past any empty piece; once the end is met, ended_ stops further reads.
    while (pos_ >= piece_.size()) {
        if (ended_ || !text_.read(piece_)) {
            ended_ = true;
            return -1;
        }
        pos_ = 0;
    }
    // Cast through unsigned char so bytes from 0x80 up stay positive and are not taken for the
    // end, -1.
    return static_cast<unsigned char>(piece_[pos_]);
}

int CsvRecords::get()
{
    int c = peek();
    if (c >= 0)
        ++pos_;
    return c;
}

long long CsvRecords::bytesRead() const { return text_.bytesRead(); }
long long CsvRecords::totalBytes() const { return text_.totalBytes(); }

bool CsvRecords::next(CsvRecord& record)
{
    if (peek() < 0)
        return false;
    record.line = line_;
    std::size_t used = 0;
    std::size_t count = 0;
    // Field strings from the previous record are reused, each cleared as it is reached; the resize
    // at the end drops those beyond this record.
    auto field = [&]() -> std::string& {
        if (record.fields.size() <= count)
            record.fields.emplace_back();
        return record.fields[count];
    };
    field().clear();
    bool quoted = false, atStart = true;
    long long quoteLine = 0;
    for (;;) {
        int c = get();
        if (c < 0) {
            if (quoted)
                throw ImportError(atLine(quoteLine, "a quoted field is not closed"));
            break;
        }
        if (++used > kMaxRecordBytes)
            throw ImportError(atLine(record.line, "the record that begins here is longer than 1 MB; this is no "
                                                  "statement, or a quote is missing"));
        // LF ends a line, and a CR ends one only when no LF follows; the CR of a CR LF is skipped
        // below and its LF ends the record.
        bool lineBreak = c == '\n' || (c == '\r' && peek() != '\n');
        if (quoted) {
            if (c == '"' && peek() == '"')
                field() += static_cast<char>(get());
            else if (c == '"')
                quoted = false;
            else
                field() += static_cast<char>(c);
            // Breaks inside quotes still count, so later records keep the file's line numbers.
            if (lineBreak)
                ++line_;
            continue;
        }
        if (lineBreak) {
            ++line_;
            break;
        }
        if (c == '\r')
            continue;  // the CR of CR LF
        if (c == separator_) {
            ++count;
            field().clear();
            atStart = true;
            continue;
        }
        if (c == '"' && atStart) {
            quoted = true;
            quoteLine = line_;
        } else {
            field() += static_cast<char>(c);
        }
        atStart = false;
    }
    record.fields.resize(count + 1);
    return true;
}

}  // namespace store
