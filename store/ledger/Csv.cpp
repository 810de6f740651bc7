/*
 * Turns values, dataset rows and report lines into CSV text. csvValueText gives a value's plain
 * text, appendCsvField quotes it when needed, and writeCsvLine joins a line's fields and ends it
 * with CR LF. The dataset and report writers send a header line first, then one line per row.
 */
#include "store/ledger/Csv.h"

#include "store/data/Dataset.h"
#include "store/ledger/Report.h"
#include "store/values/DateText.h"
#include "store/values/NumberText.h"

namespace store {

void appendCsvField(std::string& out, const std::string& text)
{
    // A field with no comma, quote, CR or LF goes out as it is; any other is wrapped in quotes.
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        // Each quote is doubled inside the quotes: a"b becomes "a""b".
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

std::string csvField(const std::string& text)
{
    std::string out;
    appendCsvField(out, text);
    return out;
}

std::string csvValueText(const Value& value)
{
    if (isNull(value))
        return "";
    if (auto* b = std::get_if<bool>(&value))
        return *b ? "True" : "False";
    if (auto* n = std::get_if<std::int64_t>(&value))
        return std::to_string(*n);
    if (auto* d = std::get_if<double>(&value))
        return formatGeneral(*d, '.');
    if (auto* t = std::get_if<DateTime>(&value)) {
        std::string text = storageText(*t);  // yyyy-MM-dd HH:mm:ss
        // A date with no time of day keeps only its first ten characters, the yyyy-MM-dd part.
        if (!t->hasTime())
            text.resize(10);  // yyyy-MM-dd
        return text;
    }
    return std::get<std::string>(value);
}

void writeCsvLine(std::ostream& out, const std::vector<std::string>& fields)
{
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            text += ',';
        appendCsvField(text, fields[i]);
    }
    text += "\r\n";
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void writeDatasetCsv(Dataset& ds, std::ostream& out)
{
    const auto& fields = ds.fields();
    std::vector<std::string> line;
    for (const FieldDef& f : fields)
        line.push_back(f.name);
    writeCsvLine(out, line);
    for (long long row = 0;; ++row) {
        // Asks for rows up to row + 1; once the known count stays at or below row, there are no
        // more rows and the loop ends.
        ds.fetchRows(row + 1);
        if (row >= ds.knownRowCount())
            break;
        line.clear();
        const std::vector<Value>& values = ds.rowAt(row);
        for (std::size_t f = 0; f < fields.size(); ++f)
            line.push_back(csvValueText(values.at(f)));
        writeCsvLine(out, line);
    }
}

void writeReportCsv(const Report& report, std::ostream& out)
{
    writeCsvLine(out, reportTitles(report.grouping));
    for (const std::vector<std::string>& line : reportLines(report))
        writeCsvLine(out, line);
}

}  // namespace store
