// The rows of a CSV statement: the preamble before the header skipped, each record mapped to a
// ledger row by the statement's ImportMapping.
#include <cmath>

#include "store/ledger/import/ImportCsv.h"
#include "store/ledger/import/ImportStatement.h"
#include "store/ledger/import/ImportText.h"

namespace store {
namespace {

constexpr int kHeaderSearch = 50;               // records looked at for the header line
constexpr const char* kColon = "\xEF\xBC\x9A";  // ：

// These placeholder texts count as empty wherever a field is tested.
bool isEmptyValue(std::string_view v) { return v.empty() || v == "/" || v == "-" || v == "--"; }

// Turns every LF, CR and CR LF into CR LF: a LF b CR c becomes a, CR LF, b, CR LF, c.
std::string crLf(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        if (text[i] == '\n' || text[i] == '\r')
            out += "\r\n";
        else
            out += text[i];
    }
    return out;
}

// Tested on the first non-empty field, by prefix, so any field that begins with one of these words
// marks the line as totals.
bool isTotalLine(std::string_view first)
{
    for (std::string_view word : {"合计", "总计", "小计", "total", "Total", "TOTAL"})
        if (first.substr(0, word.size()) == word)
            return true;
    return false;
}

class CsvStatement : public StatementRows {
public:
    CsvStatement(const std::string& path, const ImportOptions& options) : path_(path), options_(options)
    {
        // restart runs before the separator is known, so the detected one is set on the reader
        // afterwards. findHeader reads with it, and the options' mapping is applied to what
        // findHeader found.
        restart();
        facts_.format = StatementFormat::Csv;
        facts_.encoding = text_->encoding();
        facts_.separator = options.separator ? options.separator : detectSeparator(records_->sample());
        records_->setSeparator(facts_.separator);
        findHeader();
        facts_.mapping.apply(options.map);
        facts_.mapping.requireEnough();
    }

    bool next(StatementRow& row) override
    {
        for (;;) {
            // The record findHeader left pending is handed out first; blank records are skipped.
            if (pending_)
                pending_ = false;
            else if (!records_->next(record_))
                return false;
            if (!isBlank())
                break;
        }
        // Each row starts fresh, so nothing of the previous one carries over.
        row = StatementRow{};
        row.line = record_.line;
        mapRecord(row);
        return true;
    }

    long long bytesRead() const override { return records_->bytesRead(); }
    long long totalBytes() const override { return records_->totalBytes(); }

private:
    void restart()
    {
        // records_ holds a reference to text_, so it goes first; both are then made anew to read
        // from the file's start.
        records_.reset();
        text_ = std::make_unique<StatementText>(path_, options_.encoding);
        records_ = std::make_unique<CsvRecords>(*text_);
        records_->setSeparator(facts_.separator);
    }

    bool isBlank() const
    {
        for (const std::string& f : record_.fields)
            if (!trimmed(f).empty())
                return false;
        return true;
    }

    // The header is the first record that names a date and an amount column, after the lines
    // to skip. Without one, a mapping by column numbers reads every record after them.
    void findHeader()
    {
        int skip = options_.skipLines;
        int searched = 0;
        while (records_->next(record_)) {
            if (record_.line <= skip || isBlank())
                continue;
            if (looksLikeHeader(record_.fields)) {
                facts_.headerLine = record_.line;
                facts_.mapping = ImportMapping::fromHeaders(record_.fields);
                return;
            }
            if (skip >= 0 || ++searched >= kHeaderSearch)
                break;
        }
        // Without a header only a given mapping can read the file; otherwise the error says
        // whether the named line or the whole search failed.
        if (options_.map.empty()) {
            if (skip >= 0)
                throw ImportError(atLine(record_.line, "this line is no header (it names no date and amount column); "
                                                       "map the columns by number"));
            throw ImportError("No header line (one that names a date and an amount column) in the first " +
                              std::to_string(kHeaderSearch) + " lines; say how many lines to skip and map the columns");
        }
        restart();
        while (records_->next(record_)) {
            if (record_.line > skip && !isBlank()) {
                pending_ = true;
                // The first data record's width sets the column count, all Other until the given
                // mapping is applied.
                facts_.mapping.fields.assign(record_.fields.size(), ImportField::Other);  // columns by number
                break;
            }
        }
    }

    std::string_view value(int column) const
    {
        // Columns out of range, including -1 for an absent field, read as empty.
        return column >= 0 && column < static_cast<int>(record_.fields.size()) ? trimmed(record_.fields[column])
                                                                               : std::string_view();
    }

    std::string header(int column) const
    {
        const auto& headers = facts_.mapping.headers;
        if (column >= 0 && column < static_cast<int>(headers.size()) && !trimmed(headers[column]).empty())
            return std::string(trimmed(headers[column]));
        return importFieldName(facts_.mapping.fields[column]);
    }

    int column(ImportField f) const { return facts_.mapping.columnOf(f); }

    void refuse(StatementRow& row, RowOutcome outcome, std::string reason)
    {
        row.outcome = outcome;
        row.reason = std::move(reason);
    }

    void mapRecord(StatementRow& row);
    bool readAmount(StatementRow& row, double& amount, bool& signKnown);

    std::string path_;
    ImportOptions options_;
    std::unique_ptr<StatementText> text_;
    std::unique_ptr<CsvRecords> records_;
    CsvRecord record_;
    bool pending_ = false;  // record_ is the first row, read while looking for a header
};

// The signed amount: from the amount column, else from the income or expense column (whose
// side is then known), else price times quantity. False when the row was refused.
bool CsvStatement::readAmount(StatementRow& row, double& amount, bool& signKnown)
{
    // An empty or placeholder value reads as 0 without refusal; an unreadable one refuses the row.
    auto read = [&](int col, double& out) {
        std::string_view text = value(col);
        if (isEmptyValue(text)) {
            out = 0;
            return true;
        }
        auto v = readStatementAmount(text);
        if (!v)
            refuse(row, RowOutcome::Refused,
                   "the amount '" + std::string(text) + "' in " + header(col) + " does not read");
        out = v.value_or(0);
        return v.has_value();
    };
    int amountColumn = column(ImportField::Amount);
    int income = column(ImportField::Income), expense = column(ImportField::Expense);
    if (amountColumn >= 0) {
        if (isEmptyValue(value(amountColumn))) {
            refuse(row, RowOutcome::Refused, "no amount in " + header(amountColumn));
            return false;
        }
        // A bare amount column carries its own sign, which a direction column may still override.
        signKnown = false;
        return read(amountColumn, amount);
    }
    if (income >= 0 || expense >= 0) {
        double in = 0, out = 0;
        // An absent column reads as empty and so as 0. For income 12.5 with expense empty the
        // amount is 12.5; for expense -3 it is -3, whatever sign the file wrote.
        if (!read(income, in) || !read(expense, out))
            return false;
        if (in != 0 && out != 0) {
            refuse(row, RowOutcome::Refused, "both " + header(income) + " and " + header(expense) + " hold an amount");
            return false;
        }
        if (in == 0 && out == 0) {
            refuse(row, RowOutcome::Refused, "no amount in " + (income >= 0 ? header(income) : header(expense)));
            return false;
        }
        amount = in != 0 ? std::fabs(in) : -std::fabs(out);
        signKnown = true;
        return true;
    }
    // With no amount column, mapRecord computes the amount from price and quantity.
    signKnown = false;
    return true;  // from the price, below
}

void CsvStatement::mapRecord(StatementRow& row)
{
    const ImportMapping& m = facts_.mapping;
    // filled counts non-empty fields; first becomes the first field that is not empty after
    // trimming.
    std::size_t filled = 0;
    for (const std::string& f : record_.fields)
        filled += isEmptyValue(trimmed(f)) ? 0 : 1;
    std::string_view first;
    for (const std::string& f : record_.fields)
        if (first.empty())
            first = trimmed(f);
    // A record of at most one value among three or more mapped columns is left out; narrower
    // mappings are not tested this way.
    if (filled <= 1 && m.fields.size() >= 3)
        return refuse(row, RowOutcome::LeftOut, "holds no transaction");
    if (isTotalLine(first))
        return refuse(row, RowOutcome::LeftOut, "a line of totals");
    int dateColumn = column(ImportField::Date);
    // A missing date leaves the row out, while an unreadable one refuses it, which makes
    // importRows add nothing.
    if (value(dateColumn).empty())
        return refuse(row, RowOutcome::LeftOut, "holds no date");
    auto date = readStatementDate(value(dateColumn));
    if (!date)
        return refuse(row, RowOutcome::Refused, "the date '" + std::string(value(dateColumn)) + "' does not read");
    ImportedRow& out = row.row;
    out.date = *date;

    // Quantity defaults to 1 and price to 0 when their columns are absent or empty.
    double amount = 0, quantity = 1, price = 0;
    bool signKnown = false;
    if (!readAmount(row, amount, signKnown))
        return;
    for (auto [field, target] : {std::pair{ImportField::Quantity, &quantity}, std::pair{ImportField::Price, &price}}) {
        int col = column(field);
        if (col < 0 || isEmptyValue(value(col)))
            continue;
        auto v = readStatementAmount(value(col));
        if (!v)
            return refuse(row, RowOutcome::Refused,
                          "the number '" + std::string(value(col)) + "' in " + header(col) + " does not read");
        *target = *v;
    }
    bool priced = column(ImportField::Price) >= 0 && !isEmptyValue(value(column(ImportField::Price)));
    // With no amount, income or expense column, the amount is price times quantity: price 2.5 and
    // quantity 4 give 10.
    if (column(ImportField::Amount) < 0 && column(ImportField::Income) < 0 && column(ImportField::Expense) < 0)
        amount = price * quantity;

    // A positive amount is income, and zero or negative is expense, unless a direction column
    // decides.
    bool income = amount > 0;
    int directionColumn = column(ImportField::Direction);
    if (directionColumn >= 0) {
        std::string_view word = value(directionColumn);
        switch (readDirection(word)) {
        case Direction::Income: income = true; break;
        case Direction::Expense: income = false; break;
        case Direction::Neither:
            // An empty direction stands when the sign is known or the amount is not 0; any other
            // Neither word leaves the row out.
            if (word.empty() && (signKnown || amount != 0))
                break;  // the amount's sign tells
            return refuse(row, RowOutcome::LeftOut,
                          header(directionColumn) + " is '" + std::string(word) + "': neither income nor expense");
        case Direction::Unknown:
            return refuse(row, RowOutcome::Refused,
                          header(directionColumn) + " '" + std::string(word) + "' says neither income nor expense");
        }
    }
    out.income = income;
    out.subtotal = std::fabs(amount);
    out.quantity = quantity;
    // Without a price the unit price is derived: subtotal 10 over quantity 4 gives 2.5, and a
    // quantity of 0 gives the subtotal itself.
    out.price = priced ? std::fabs(price) : (quantity != 0 ? out.subtotal / quantity : out.subtotal);

    std::string remarks;
    auto addLine = [&](const std::string& line) { remarks += (remarks.empty() ? "" : "\r\n") + line; };
    for (int c = 0; c < static_cast<int>(m.fields.size()); ++c)  // the statement's own remarks first
        if (m.fields[c] == ImportField::Remarks && !isEmptyValue(value(c)))
            addLine(crLf(value(c)));
    bool named = false;
    for (int c = 0; c < static_cast<int>(m.fields.size()); ++c) {
        std::string_view v = value(c);
        if (isEmptyValue(v))
            continue;
        ImportField f = m.fields[c];
        // The first non-empty Name column names the row. Later Name columns and Other columns go
        // to the remarks, labelled with their header and the colon when there is one. The last
        // non-empty Unit wins.
        if (f == ImportField::Name && !named) {
            out.name = v;
            named = true;
        } else if (f == ImportField::Unit) {
            out.unit = v;
        } else if (f == ImportField::Name || f == ImportField::Other) {
            std::string label = c < static_cast<int>(m.headers.size()) ? std::string(trimmed(m.headers[c])) : "";
            addLine(label.empty() ? crLf(v) : label + kColon + crLf(v));
        }
    }
    for (int c = static_cast<int>(m.fields.size()); c < static_cast<int>(record_.fields.size()); ++c)
        if (!isEmptyValue(value(c)))
            addLine(crLf(value(c)));  // fields beyond the header: nothing of the statement is lost
    out.remarks = std::move(remarks);
}

}  // namespace

// Returns the first record that looks like a header, or, with skipLines 0 or more, the first
// non-blank record after the skipped lines, setting isHeader to match. Otherwise it returns the
// first non-blank record among the 50 searched.
std::vector<std::string> csvColumns(const std::string& path, const ImportOptions& options, bool& isHeader)
{
    StatementText text(path, options.encoding);
    CsvRecords records(text);
    records.setSeparator(options.separator ? options.separator : detectSeparator(records.sample()));
    CsvRecord record;
    std::vector<std::string> first;
    isHeader = false;
    for (int searched = 0; searched < kHeaderSearch && records.next(record);) {
        bool blank = true;
        for (const std::string& f : record.fields)
            blank = blank && trimmed(f).empty();
        if (record.line <= options.skipLines || blank)
            continue;
        if (looksLikeHeader(record.fields) || options.skipLines >= 0) {
            isHeader = looksLikeHeader(record.fields);
            return record.fields;
        }
        if (first.empty())
            first = record.fields;
        ++searched;
    }
    return first;
}

// The constructor reads the file up to its first row, so a missing header is reported from this
// call.
std::unique_ptr<StatementRows> openCsvStatement(const std::string& path, const ImportOptions& options)
{
    return std::make_unique<CsvStatement>(path, options);
}

}  // namespace store
