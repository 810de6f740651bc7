#include "store/ledger/Csv.h"

#include "store/data/Dataset.h"
#include "store/ledger/Report.h"
#include "store/values/DateText.h"
#include "store/values/NumberText.h"

namespace store {

void appendCsvField(std::string& out, const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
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
        if (!t->hasTime())
            text.resize(10);  // yyyy-MM-dd
        return text;
    }
    return std::get<std::string>(value);
}

void writeCsvLine(std::ostream& out, const std::vector<std::string>& fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        out << (i ? "," : "") << csvField(fields[i]);
    out << "\r\n";
}

void writeDatasetCsv(Dataset& ds, std::ostream& out)
{
    const auto& fields = ds.fields();
    std::vector<std::string> line;
    for (const FieldDef& f : fields)
        line.push_back(f.name);
    writeCsvLine(out, line);
    std::string text;
    for (long long row = 0;; ++row) {
        ds.fetchRows(row + 1);
        if (row >= ds.knownRowCount())
            break;
        text.clear();
        const std::vector<Value>& values = ds.rowAt(row);
        for (std::size_t f = 0; f < fields.size(); ++f) {
            if (f)
                text += ',';
            appendCsvField(text, csvValueText(values.at(f)));
        }
        text += "\r\n";
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
}

void writeReportCsv(const Report& report, std::ostream& out)
{
    writeCsvLine(out, reportTitles(report.grouping));
    for (const std::vector<std::string>& line : reportLines(report))
        writeCsvLine(out, line);
}

}  // namespace store
