/*
 * Picks the reader for a statement and opens it. A format set in the options comes first, then the
 * file's extension, then a look at its first bytes, with CSV as the fallback. formatName and
 * formatNamed map formats to and from their short names.
 */
#include "store/ledger/import/ImportStatement.h"

#include <cstdio>
#include <filesystem>

#include "store/ledger/import/ImportOfx.h"
#include "store/ledger/import/ImportQif.h"
#include "store/ledger/import/ImportText.h"

namespace store {
namespace {

// Lowers ASCII letters only; other bytes, such as those of UTF-8 sequences, pass through
// unchanged.
std::string lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The format the file's first bytes show: an OFX header or root element, a QIF header line.
StatementFormat formatOfBytes(const std::string& path)
{
    std::FILE* file = openStatementFile(path);
    // Falling back to CSV lets the CSV reader's own open report the failure.
    if (!file)
        return StatementFormat::Csv;  // opening again says why
    std::string head(4096, '\0');
    head.resize(std::fread(head.data(), 1, head.size(), file));
    std::fclose(file);
    std::string start = lower(head);
    // A QIF file starts with "!" after any whitespace or byte-order-mark bytes, while OFX is
    // recognised anywhere in the first 4096 bytes by its header or root tag.
    std::size_t first = start.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (first != std::string::npos && start.compare(first, 1, "!") == 0)
        return StatementFormat::Qif;
    if (start.find("ofxheader") != std::string::npos || start.find("<ofx>") != std::string::npos)
        return StatementFormat::Ofx;
    return StatementFormat::Csv;
}

}  // namespace

const char* formatName(StatementFormat format)
{
    switch (format) {
    case StatementFormat::Qif: return "qif";
    case StatementFormat::Ofx: return "ofx";
    default: return "csv";
    }
}

std::optional<StatementFormat> formatNamed(std::string_view name)
{
    std::string key = lower(name);
    for (StatementFormat f : {StatementFormat::Csv, StatementFormat::Qif, StatementFormat::Ofx})
        if (key == formatName(f))
            return f;
    // "qfx" is accepted as another name for OFX.
    if (key == "qfx")
        return StatementFormat::Ofx;
    return std::nullopt;
}

std::unique_ptr<StatementRows> openStatement(const std::string& path, const ImportOptions& options)
{
    std::optional<StatementFormat> format = options.format;
    if (!format) {
        std::string extension = std::filesystem::path(path).extension().string();
        // A bare "." extension is skipped, and an unknown one such as ".txt" leaves the format
        // unset, so the file's bytes decide.
        format = extension.size() > 1 ? formatNamed(extension.substr(1)) : std::nullopt;
    }
    if (!format)
        format = formatOfBytes(path);
    switch (*format) {
    case StatementFormat::Qif: return openQifStatement(path, options);
    case StatementFormat::Ofx: return openOfxStatement(path, options);
    default: return openCsvStatement(path, options);
    }
}

}  // namespace store
