#pragma once
// The records of a CSV statement: fields split by a separator (comma, semicolon or tab), a
// field in double quotes holding separators, doubled quotes and line breaks, lines ended by
// LF, CR LF or CR. Records are read one at a time from the statement's text.
#include <string>
#include <string_view>
#include <vector>

namespace store {

class StatementText;

struct CsvRecord {
    std::vector<std::string> fields;
    long long line = 0;  // the line the record begins on, from 1
};

// The separator of the CSV text that begins with `sample`: of comma, semicolon and tab, the one
// that splits the most of its first lines into the same number (two or more) of fields, the
// later lines counting most (a statement's preamble comes first). A comma when none does.
char detectSeparator(std::string_view sample);

// Splits one line (no line break inside quotes) as CsvRecords would.
std::vector<std::string> splitCsvLine(std::string_view line, char separator);

class CsvRecords {
public:
    // Reads the first piece of `text` (see sample()); `text` outlives this object.
    explicit CsvRecords(StatementText& text);

    // The text of the first piece read, for detectSeparator.
    std::string_view sample() const { return piece_; }
    void setSeparator(char separator) { separator_ = separator; }

    // The next record; false at the end of the text. Throws ImportError naming the line for a
    // quoted field that is never closed, a record longer than kMaxRecordBytes, and what reading
    // the text throws.
    bool next(CsvRecord& record);

    // How far the text has been read, in bytes of the file.
    long long bytesRead() const;
    long long totalBytes() const;

    static constexpr std::size_t kMaxRecordBytes = 1 << 20;

private:
    int get();   // the next byte, or -1 at the end
    int peek();  // the same without taking it

    StatementText& text_;
    std::string piece_;
    std::size_t pos_ = 0;
    bool ended_ = false;
    char separator_ = ',';
    long long line_ = 1;
};

}  // namespace store
