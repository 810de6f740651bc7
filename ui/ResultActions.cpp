#include "ui/ResultActions.h"

#include "store/data/Dataset.h"
#include "store/ledger/Csv.h"
#include "ui/SaveFile.h"

namespace ui {
namespace {

bool isCategory(store::FieldKind kind)
{
    using store::FieldKind;
    return kind == FieldKind::String || kind == FieldKind::Memo || kind == FieldKind::DateTime;
}

double numberOf(const store::Value& v)
{
    if (auto* d = std::get_if<double>(&v))
        return *d;
    if (auto* n = std::get_if<std::int64_t>(&v))
        return static_cast<double>(*n);
    return 0;
}

QString categoryText(store::Dataset& ds, long long row, int field)
{
    store::Value v = ds.valueAt(row, field);
    if (auto* text = std::get_if<std::string>(&v))
        return QString::fromStdString(*text);
    return QString::fromStdString(ds.displayText(row, field));  // a date as the grids show it
}

}  // namespace

void exportCsv(QWidget* parent, const QString& suggestedName, const std::function<void(std::ostream&)>& write)
{
    const QString path =
        askSaveFileName(parent, QStringLiteral("导出 CSV"), suggestedName, {QStringLiteral("CSV 文件 (*.csv)")});
    if (path.isEmpty())
        return;
    writeFileAtomically(path, [&](std::ostream& out) {
        out << store::kUtf8ByteOrderMark;
        write(out);
    });
}

void exportDatasetCsv(QWidget* parent, store::Dataset& ds, const QString& suggestedName)
{
    exportCsv(parent, suggestedName, [&](std::ostream& out) { store::writeDatasetCsv(ds, out); });
}

std::optional<ChartTable> resultChartTable(store::Dataset& ds, int maxRows)
{
    const auto& fields = ds.fields();
    int category = -1;
    std::vector<int> numbers;
    for (int f = 0; f < static_cast<int>(fields.size()); ++f) {
        if (category < 0 && isCategory(fields[f].kind))
            category = f;
        else if (store::isNumeric(fields[f].kind))
            numbers.push_back(f);
    }
    if (numbers.empty())
        return std::nullopt;
    ChartTable table;
    table.lines = category >= 0 && fields[category].kind == store::FieldKind::DateTime;
    for (int f : numbers)
        table.series.push_back({QString::fromStdString(fields[f].name), {}});
    long long row = 0;
    for (; row < maxRows; ++row) {
        ds.fetchRows(row + 1);
        if (row >= ds.knownRowCount())
            break;
        table.categories << (category >= 0 ? categoryText(ds, row, category) : QString::number(row + 1));
        for (std::size_t s = 0; s < numbers.size(); ++s)
            table.series[s].values.push_back(numberOf(ds.valueAt(row, numbers[s])));
    }
    ds.fetchRows(row + 1);
    const bool more = ds.knownRowCount() > row;
    table.title = more ? QStringLiteral("前 %1 行").arg(row) : QStringLiteral("%1 行").arg(row);
    return table;
}

QString noNumbersMessage() { return QStringLiteral("这个结果没有数值列，画不出图表。"); }

}  // namespace ui
