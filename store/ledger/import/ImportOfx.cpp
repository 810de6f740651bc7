/*
 * Reads an OFX statement into ledger rows by reading the file twice. scanTransactions walks the
 * raw text for each STMTTRN's line and its DTPOSTED and TRNAMT texts, and libofx parses the same
 * file for names, memos, check numbers and FITIDs. OfxStatement pairs the two lists by position,
 * so the i-th scanned transaction takes the i-th library one. next builds one row for each scanned
 * transaction and refuses it when its date or amount does not read. Progress is counted in
 * transactions rather than bytes.
 */
#include "store/ledger/import/ImportOfx.h"

#include <libofx/libofx.h>

#include <cmath>
#include <mutex>

#include "store/ledger/import/ImportText.h"
#include "store/values/DateText.h"

namespace store {
namespace {

// 20 << 20 is 20,971,520 bytes. The message uses the same shift to show whole megabytes, so a file
// of 25,165,824 bytes shows as "24 MB".
constexpr long long kMaxOfxBytes = 20LL << 20;  // a bank's statement is a small fraction of this
constexpr const char* kColon = "\xEF\xBC\x9A";  // ：

// One transaction as the file writes it: where it begins, and its date and amount texts, read
// here because the library turns an unreadable amount into a number and a date into a moment
// in some time zone, where the ledger keeps the day the statement shows.
struct WrittenTransaction {
    long long line = 0;
    std::string posted;
    std::string amount;
};

struct LibraryTransaction {
    std::string name, memo, checkNumber, fitid;
};

// ASCII only, so an offset found in the upper-cased copy also indexes the original line and its
// UTF-8 values.
std::string upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// The value after an element's start tag: up to the next tag or the end of the line.
std::string valueAfter(std::string_view line, std::size_t tagEnd)
{
    // Only the same line is read, so a value written on the line after its tag comes out empty.
    std::string_view rest = line.substr(tagEnd);
    return std::string(trimmed(rest.substr(0, rest.find('<'))));
}

std::vector<WrittenTransaction> scanTransactions(const std::string& path, const std::string& encoding,
                                                 std::string& usedEncoding, bool& hasOfx)
{
    StatementText text(path, encoding);
    usedEncoding = text.encoding();
    if (text.totalBytes() > kMaxOfxBytes)
        throw ImportError("The OFX statement '" + path + "' is " + std::to_string(text.totalBytes() >> 20) +
                          " MB; one larger than 20 MB is not read");
    StatementLines lines(text);
    std::vector<WrittenTransaction> found;
    std::string line;
    hasOfx = false;
    while (lines.next(line)) {
        std::string tags = upper(line);
        // Every '<' on a line is checked, so several tags on one line are all seen. Date and
        // amount tags before the first STMTTRN are ignored, and a repeated tag within one
        // transaction overwrites the earlier value.
        for (std::size_t at = tags.find('<'); at != std::string::npos; at = tags.find('<', at + 1)) {
            std::string_view tag = std::string_view(tags).substr(at);
            if (tag.rfind("<OFX>", 0) == 0)
                hasOfx = true;
            // The offsets 10 and 8 are the lengths of "<DTPOSTED>" and "<TRNAMT>", so each value
            // starts right after its tag.
            if (tag.rfind("<STMTTRN>", 0) == 0)
                found.push_back({lines.number(), "", ""});
            else if (!found.empty() && tag.rfind("<DTPOSTED>", 0) == 0)
                found.back().posted = valueAfter(line, at + 10);
            else if (!found.empty() && tag.rfind("<TRNAMT>", 0) == 0)
                found.back().amount = valueAfter(line, at + 8);
        }
    }
    return found;
}

// YYYYMMDD, optionally followed by HHMMSS, fractions and a time zone in brackets.
std::optional<DateTime> readOfxDate(std::string_view text)
{
    auto digits = [&](std::size_t at, std::size_t n, int& out) {
        if (at + n > text.size())
            return false;
        out = 0;
        for (std::size_t i = at; i < at + n; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    DateTime d;
    // The first eight characters must be a real calendar day. A time zone is never applied, so the
    // day stays as the file writes it.
    if (!digits(0, 4, d.year) || !digits(4, 2, d.month) || !digits(6, 2, d.day) || !isValidDate(d.year, d.month, d.day))
        return std::nullopt;
    std::size_t at = 8;
    // A time counts only when all six digits are present; this read just checks them, and the
    // three two-digit reads overwrite it. With fewer digits, `at` stays at 8 and the next digit
    // fails the bracket test, so "200807021230" is refused.
    if (digits(8, 6, d.hour)) {
        digits(8, 2, d.hour);
        digits(10, 2, d.minute);
        digits(12, 2, d.second);
        if (d.hour > 23 || d.minute > 59 || d.second > 59)
            return std::nullopt;
        at = 14;
        if (at < text.size() && text[at] == '.')
            while (++at < text.size() && text[at] >= '0' && text[at] <= '9') {
            }
    }
    // After the date or time only a bracketed zone may follow, as in "20080702123045.000[+8]".
    if (at < text.size() && text[at] != '[')
        return std::nullopt;
    return d;
}

// Appends in the order the library reports transactions; any field the library marks invalid stays
// empty.
int onTransaction(const OfxTransactionData data, void* found)
{
    auto* list = static_cast<std::vector<LibraryTransaction>*>(found);
    LibraryTransaction t;
    if (data.name_valid)
        t.name = data.name;
    if (data.memo_valid)
        t.memo = data.memo;
    if (data.check_number_valid)
        t.checkNumber = data.check_number;
    if (data.fi_id_valid)
        t.fitid = data.fi_id;
    list->push_back(std::move(t));
    return 0;
}

int onStatement(const OfxStatementData, void* seen)
{
    *static_cast<bool*>(seen) = true;
    return 0;
}

std::vector<LibraryTransaction> readWithLibrary(const std::string& path, bool& sawStatement)
{
    static std::once_flag quiet;
    // call_once silences the library once per process, even when statements are opened on several
    // threads.
    std::call_once(quiet, [] {  // the library's own messages go to standard error otherwise
        for (int* flag :
             {&ofx_PARSER_msg, &ofx_DEBUG_msg, &ofx_DEBUG1_msg, &ofx_DEBUG2_msg, &ofx_DEBUG3_msg, &ofx_DEBUG4_msg,
              &ofx_DEBUG5_msg, &ofx_STATUS_msg, &ofx_INFO_msg, &ofx_WARNING_msg, &ofx_ERROR_msg})
            *flag = 0;
    });
    std::vector<LibraryTransaction> found;
    sawStatement = false;
    // A fresh context is made for each call. The callbacks write into locals that outlive it,
    // because the context is freed before the return. Whether a statement was found is judged by
    // onStatement, not by libofx_proc_file's result.
    LibofxContextPtr context = libofx_get_new_context();
    ofx_set_transaction_cb(context, onTransaction, &found);
    ofx_set_statement_cb(context, onStatement, &sawStatement);
    libofx_proc_file(context, path.c_str(), OFX);
    libofx_free_context(context);
    return found;
}

class OfxStatement : public StatementRows {
public:
    OfxStatement(const std::string& path, const ImportOptions& options)
    {
        bool hasOfx = false;
        // The scan runs first, so a file that is too large or has no <OFX> is refused before the
        // library reads it.
        written_ = scanTransactions(path, options.encoding, facts_.encoding, hasOfx);
        if (!hasOfx)
            throw ImportError("'" + path + "' holds no OFX statement (no <OFX> element)");
        bool sawStatement = false;
        library_ = readWithLibrary(path, sawStatement);
        if (!sawStatement)
            throw ImportError("The OFX library found no statement in '" + path + "'");
        facts_.format = StatementFormat::Ofx;
    }

    bool next(StatementRow& row) override
    {
        if (next_ >= written_.size())
            return false;
        const WrittenTransaction& w = written_[next_];
        // Pairing is by index alone; when the library reported fewer transactions, the rest get an
        // empty name and no library remarks.
        LibraryTransaction t = next_ < library_.size() ? library_[next_] : LibraryTransaction{};
        ++next_;
        row = StatementRow{};
        row.line = w.line;
        // A refused row still returns true, so reading goes on to the next transaction.
        auto refuse = [&](std::string reason) {
            row.outcome = RowOutcome::Refused;
            row.reason = std::move(reason);
            return true;
        };
        auto date = readOfxDate(w.posted);
        if (!date)
            return refuse(w.posted.empty() ? "the transaction has no DTPOSTED date"
                                           : "the date '" + w.posted + "' does not read");
        std::string amountText = w.amount;
        // A comma is taken as the decimal mark only when there is no point: "12,50" reads 12.5,
        // while "1,234.50" keeps its grouping.
        if (amountText.find(',') != std::string::npos && amountText.find('.') == std::string::npos)
            amountText[amountText.find(',')] = '.';  // OFX allows a decimal comma
        auto amount = readStatementAmount(amountText);
        if (!amount)
            return refuse(w.amount.empty() ? "the transaction has no TRNAMT amount"
                                           : "the amount '" + w.amount + "' does not read");
        ImportedRow& out = row.row;
        out.date = *date;
        // A zero amount counts as an expense. Subtotal and price both hold the magnitude, so -12.5
        // gives an expense of 12.5.
        out.income = *amount > 0;
        out.subtotal = out.price = std::fabs(*amount);
        // The memo stands in for a missing name and is then not repeated in the remarks.
        out.name = !t.name.empty() ? t.name : t.memo;
        // Remark lines are joined with CRLF.
        auto add = [&](const std::string& line) { out.remarks += (out.remarks.empty() ? "" : "\r\n") + line; };
        if (!t.memo.empty() && !t.name.empty())
            add(t.memo);
        if (!t.checkNumber.empty())
            add(std::string("支票号") + kColon + t.checkNumber);
        if (!t.fitid.empty())
            add(std::string("交易编号") + kColon + t.fitid);
        return true;
    }

    // Both counts are in transactions, so progress advances by one for each row.
    long long bytesRead() const override { return next_; }
    long long totalBytes() const override { return static_cast<long long>(written_.size()); }

private:
    std::vector<WrittenTransaction> written_;
    std::vector<LibraryTransaction> library_;
    std::size_t next_ = 0;
};

}  // namespace

std::unique_ptr<StatementRows> openOfxStatement(const std::string& path, const ImportOptions& options)
{
    return std::make_unique<OfxStatement>(path, options);
}

}  // namespace store
