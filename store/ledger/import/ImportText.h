#pragma once
// The text of a bank or payment-app statement: the file's bytes in whatever encoding its maker
// chose (UTF-8, with or without a byte-order mark, GB18030 from Chinese banks, UTF-16 from a
// few spreadsheets), read piece by piece and handed over as UTF-8. Nothing holds the whole
// file: a statement of any size costs a few pieces of memory.
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "store/values/Errors.h"

struct UConverter;

namespace store {

// A statement that cannot be read as one: what() names the file or the line and says why.
class ImportError : public StoreError {
public:
    using StoreError::StoreError;
    const char* kindName() const noexcept override { return "EImportError"; }
};

// "line 12: " + reason, the form in which every complaint about one line is worded.
std::string atLine(long long line, const std::string& reason);

// The encoding of a statement whose first bytes are `sample`: the byte-order mark's, "UTF-8"
// when the sample is valid UTF-8, otherwise the charset detector's best Chinese guess
// ("GB18030" for the banks' exports). Throws ImportError when the sample holds binary data
// (a NUL byte or other control bytes that no text has), naming the line.
std::string detectEncoding(std::string_view sample);

// The ICU name for an encoding as people write it: "utf-8", "UTF8", "gb18030", "GBK", "gb2312"
// (GB18030 reads both of the others). Throws ImportError for a name ICU does not know.
std::string canonicalEncoding(const std::string& name);

// Opens the statement file `path` for reading ("rb"); nullptr (errno set) when it cannot.
// Every statement file is opened here. Throws ImportError for a ledger that this process has
// open, under any of its names: it is never opened by hand, as closing that descriptor would
// drop every lock the process holds on the ledger.
std::FILE* openStatementFile(const std::string& path);

// A statement file read as UTF-8 text, a piece at a time.
class StatementText {
public:
    // Opens `path` and reads its first piece; `encoding` is "auto" (detectEncoding on that
    // piece) or an encoding name. Throws ImportError when the file cannot be opened (or is an
    // open ledger, see openStatementFile), is empty,
    // holds binary data or is no text in the encoding.
    StatementText(const std::string& path, const std::string& encoding);
    ~StatementText();
    StatementText(const StatementText&) = delete;
    StatementText& operator=(const StatementText&) = delete;

    const std::string& encoding() const { return encoding_; }
    long long totalBytes() const { return total_; }
    long long bytesRead() const { return read_; }

    // The next piece of text, replacing `piece`; false at the end of the file. Pieces end
    // anywhere, also inside a line, never inside a character. A byte-order mark is dropped.
    // Throws ImportError naming the line when the bytes are no text in the encoding.
    bool read(std::string& piece);

private:
    bool fill();
    void convert(const char* bytes, std::size_t size, bool last, std::string& out);

    std::string path_;
    std::string encoding_;
    std::FILE* file_ = nullptr;
    UConverter* converter_ = nullptr;
    std::string first_;  // the first piece's bytes, kept for the first read
    bool firstIsAll_ = false;
    bool started_ = false;
    bool ended_ = false;
    long long total_ = 0;
    long long read_ = 0;
    long long lines_ = 1;  // lines handed over so far, for messages
};

// The lines of a statement's text, without their line breaks (LF, CR LF or CR).
class StatementLines {
public:
    explicit StatementLines(StatementText& text) : text_(text) {}
    // The next line; false at the end. Throws ImportError for a line longer than 1 MB, and what
    // reading the text throws.
    bool next(std::string& line);
    long long number() const { return number_; }  // of the line last read, from 1

private:
    StatementText& text_;
    std::string piece_;
    std::size_t pos_ = 0;
    bool ended_ = false;
    bool afterCr_ = false;
    long long number_ = 0;
};

}  // namespace store
