/*
 * Reads a QIF statement as ledger rows, one record at a time. The constructor first reads the
 * whole file once through anyDayFirst to settle whether slashed dates put the day first, then
 * opens it again for the rows. next gathers the trimmed lines of a record until "^" or the end of
 * the file, and keeps the latest "!" header as the current section. emit turns the gathered lines
 * into a row, or skips the record. readQifDate, which emit also uses, tries readStatementDate
 * first and reads the other forms through splitQifDate.
 */
#include "store/ledger/import/ImportQif.h"

#include <cmath>

#include "store/ledger/import/ImportText.h"
#include "store/values/DateText.h"

namespace store {
namespace {

constexpr const char* kColon = "\xEF\xBC\x9A";  // ：

// The numbers of a date as written, and what stood between them.
struct DateParts {
    int first = 0, second = 0, year = 0;
    char separator = 0;
    bool apostrophe = false;
    int yearDigits = 0;
};

// Splits a date into three numbers of 1 to 4 digits each, allowing spaces before each number;
// nullopt unless the whole text is used. Only the separator after the first number is kept, and an
// apostrophe is allowed only after the second. For "7/ 2'08" this gives first 7, separator '/',
// second 2, apostrophe set, and year 8 with 2 digits.
std::optional<DateParts> splitQifDate(std::string_view text)
{
    DateParts p;
    std::size_t at = 0;
    int* targets[] = {&p.first, &p.second, &p.year};
    for (int part = 0; part < 3; ++part) {
        while (at < text.size() && text[at] == ' ')
            ++at;
        int digits = 0, value = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 4) {
            value = value * 10 + (text[at++] - '0');
            ++digits;
        }
        if (digits == 0)
            return std::nullopt;
        *targets[part] = value;
        // The year ends the text, so no separator is read after it; its digit count decides the
        // century in readQifDate.
        if (part == 2) {
            p.yearDigits = digits;
            break;
        }
        if (at >= text.size())
            return std::nullopt;
        char sep = text[at++];
        if (part == 1 && sep == '\'')
            p.apostrophe = true;
        else if (sep != '/' && sep != '.' && sep != '-')
            return std::nullopt;
        else if (part == 0)
            p.separator = sep;
    }
    // A five-digit year stops after 4 digits and leaves one digit over, so it fails here, as do
    // years of 1 or 3 digits.
    if (at != text.size() || (p.yearDigits != 2 && p.yearDigits != 4))
        return std::nullopt;
    return p;
}

class QifStatement : public StatementRows {
public:
    QifStatement(const std::string& path, const ImportOptions& options)
    {
        // Done as one full scan before the row reader opens, so the choice also holds for dates
        // that come before the first day-first one.
        dayFirst_ = anyDayFirst(path, options);
        text_ = std::make_unique<StatementText>(path, options.encoding);
        lines_ = std::make_unique<StatementLines>(*text_);
        facts_.format = StatementFormat::Qif;
        facts_.encoding = text_->encoding();
    }

    // Lines before the first "!" header are an error and blank lines are skipped. A record ends at
    // "^" or at the end of the file, and a record that emit declines is dropped while reading goes
    // on.
    bool next(StatementRow& row) override
    {
        std::string line;
        for (;;) {
            if (!lines_->next(line)) {
                if (!record_.empty() && emit(row))
                    return true;
                return false;
            }
            std::string_view l = trimmed(line);
            if (l.empty())
                continue;
            if (l[0] == '!') {
                header(l);
                continue;
            }
            if (!sawHeader_)
                throw ImportError(atLine(lines_->number(), "a QIF statement begins with a !Type: line"));
            if (l[0] == '^') {
                if (!record_.empty() && emit(row))
                    return true;
                continue;
            }
            // A row's line is the line its record starts on, not the line of its "^".
            if (record_.empty())
                recordLine_ = lines_->number();
            record_.push_back(std::string(l));
        }
    }

    long long bytesRead() const override { return text_->bytesRead(); }
    long long totalBytes() const override { return text_->totalBytes(); }

private:
    // Whether a slashed date in the file has a first number above 12, so that the day comes
    // first in all of them.
    static bool anyDayFirst(const std::string& path, const ImportOptions& options)
    {
        StatementText text(path, options.encoding);
        StatementLines lines(text);
        std::string line;
        while (lines.next(line)) {
            std::string_view l = trimmed(line);
            if (l.empty() || l[0] != 'D')
                continue;
            auto parts = splitQifDate(trimmed(l.substr(1)));
            // Every D line counts, whatever section it is in; dotted dates are day first anyway
            // and dashed ones do not decide.
            if (parts && parts->separator == '/' && parts->first > 12)
                return true;
        }
        return false;
    }

    void header(std::string_view line)
    {
        sawHeader_ = true;
        std::string type(line.substr(1));
        for (char& c : type)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        // Option and Clear headers leave the current section unchanged, though they still count as
        // the header the file must begin with.
        if (type.rfind("option", 0) == 0 || type.rfind("clear", 0) == 0)
            return;
        section_ = type;
        sectionText_ = line;
    }

    // Compares with lower-case forms because section_ is lowered; Oth A and Oth L sections are
    // read as well.
    bool transactions() const
    {
        for (const char* t : {"type:bank", "type:cash", "type:ccard", "type:oth a", "type:oth l"})
            if (section_ == t)
                return true;
        return false;
    }

    // Makes `row` of the record read; false for a record that is no transaction at all (an
    // account, a category, a class, a memorised transaction).
    bool emit(StatementRow& row);

    std::unique_ptr<StatementText> text_;
    std::unique_ptr<StatementLines> lines_;
    bool dayFirst_ = false;
    bool sawHeader_ = false;
    std::string section_;      // the header after "!", in lower case
    std::string sectionText_;  // the header as written
    std::vector<std::string> record_;
    long long recordLine_ = 0;
};

bool QifStatement::emit(StatementRow& row)
{
    row = StatementRow{};
    row.line = recordLine_;
    std::vector<std::string> lines;
    // Swapping record_ out leaves it empty for the next record, whichever path returns.
    lines.swap(record_);
    if (!transactions()) {
        // Headers without "type:" and the category, class and memorised lists are skipped with no
        // row; any other Type section gives one LeftOut row per record.
        if (section_.rfind("type:", 0) != 0 || section_ == "type:cat" || section_ == "type:class" ||
            section_ == "type:memorized")
            return false;
        row.outcome = RowOutcome::LeftOut;
        row.reason = sectionText_ + " transactions are not read (only Bank, Cash and CCard)";
        return true;
    }
    std::string date, amount, payee, memo, category, number;
    std::vector<std::string> rest;
    for (const std::string& l : lines) {
        std::string value(trimmed(std::string_view(l).substr(1)));
        switch (l[0]) {
        case 'D': date = value; break;
        case 'T': amount = value; break;
        // U is used only when no T line came before it, and a later T line still replaces it.
        case 'U':
            if (amount.empty())
                amount = value;
            break;
        case 'P': payee = value; break;
        case 'M': memo = value; break;
        case 'L': category = value; break;
        case 'N': number = value; break;
        case 'C': break;  // cleared or not: nothing the ledger keeps
        // Split lines go to the remarks with a label and kColon, in file order; any other letter,
        // such as an A address line, goes there as its bare value.
        case 'S': rest.push_back(std::string("拆分") + kColon + value); break;
        case 'E': rest.push_back(std::string("拆分备注") + kColon + value); break;
        case '$': rest.push_back(std::string("拆分金额") + kColon + value); break;
        default: rest.push_back(value);
        }
    }
    auto refuse = [&](std::string reason) {
        row.outcome = RowOutcome::Refused;
        row.reason = std::move(reason);
        return true;
    };
    if (date.empty())
        return refuse("the transaction has no date (D line)");
    auto when = readQifDate(date, dayFirst_);
    if (!when)
        return refuse("the date '" + date + "' does not read");
    if (amount.empty())
        return refuse("the transaction has no amount (T line)");
    auto value = readStatementAmount(amount);
    if (!value)
        return refuse("the amount '" + amount + "' does not read");
    ImportedRow& out = row.row;
    out.date = *when;
    // The sign is kept only in income, and a zero amount counts as an expense. Price and subtotal
    // hold the magnitude, so "-12.50" gives an expense of 12.5.
    out.income = *value > 0;
    out.subtotal = out.price = std::fabs(*value);
    out.quantity = 1;
    // The name falls back from payee to memo to category, and text used as the name is not
    // repeated in the remarks. For example, no P, M "Rent" and L "Home" give the name Rent and a
    // category remark only.
    out.name = !payee.empty() ? payee : !memo.empty() ? memo : category;
    std::vector<std::string> remarks;
    if (!memo.empty() && !payee.empty())
        remarks.push_back(memo);
    if (!category.empty() && !(payee.empty() && memo.empty()))
        remarks.push_back(std::string("类别") + kColon + category);
    if (!number.empty())
        remarks.push_back(std::string("编号") + kColon + number);
    remarks.insert(remarks.end(), rest.begin(), rest.end());
    // Remarks are joined with CR LF between them and none before the first.
    for (const std::string& r : remarks)
        out.remarks += (out.remarks.empty() ? "" : "\r\n") + r;
    return true;
}

}  // namespace

std::optional<DateTime> readQifDate(std::string_view text, bool dayFirst)
{
    text = trimmed(text);
    // Only text that readStatementDate does not read goes through splitQifDate.
    if (auto ymd = readStatementDate(text))
        return ymd;
    auto p = splitQifDate(text);
    if (!p)
        return std::nullopt;
    DateTime d;
    // A dot always puts the day first; otherwise dayFirst decides, so "7/2/2008" is 2 July only
    // when the file also has a date such as 13/2/2008.
    bool dayComesFirst = p->separator == '.' || dayFirst;
    d.day = dayComesFirst ? p->first : p->second;
    d.month = dayComesFirst ? p->second : p->first;
    d.year = p->year;
    // A two-digit year with an apostrophe, or below 70, falls in 2000 or later: 85 gives 1985 and
    // 69 gives 2069.
    if (p->yearDigits == 2)
        d.year += p->apostrophe || p->year < 70 ? 2000 : 1900;
    // Rejects a month above 12 or a day the month lacks, such as 31/02.
    if (!isValidDate(d.year, d.month, d.day))
        return std::nullopt;
    return d;
}

std::unique_ptr<StatementRows> openQifStatement(const std::string& path, const ImportOptions& options)
{
    return std::make_unique<QifStatement>(path, options);
}

}  // namespace store
