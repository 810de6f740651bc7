/*
 * Turns statement headers and COLUMN=FIELD pairs into a mapping from columns to ledger fields, and
 * reads the date, amount and direction texts found in those columns. fromHeaders normalises each
 * header with headerKey and looks it up in kHeaders. apply then overrides columns from the pairs
 * parseMapText returns, and requireEnough checks that the result can make a row. The mapping
 * functions throw ImportError, while the cell readers return nullopt or Unknown. Every lookup
 * scans a constexpr table in order, and the first matching entry wins.
 */
#include "store/ledger/import/ImportMapping.h"

#include <charconv>
#include <cstring>

#include "store/ledger/import/ImportText.h"
#include "store/values/DateText.h"

namespace store {
namespace {

// Pairs a field with the two names a mapping accepts for it; importFieldName returns the Chinese
// one.
struct FieldName {
    ImportField field;
    const char* chinese;
    const char* english;
};

constexpr FieldName kFieldNames[] = {
    {ImportField::Date, "日期", "date"},     {ImportField::Name, "名称", "name"},
    {ImportField::Amount, "小计", "amount"}, {ImportField::Direction, "收支", "type"},
    {ImportField::Income, "收入", "income"}, {ImportField::Expense, "支出", "expense"},
    {ImportField::Remarks, "备注", "memo"},  {ImportField::Unit, "单位", "unit"},
    {ImportField::Price, "单价", "price"},   {ImportField::Quantity, "数量", "quantity"},
    {ImportField::Ignore, "忽略", "ignore"}, {ImportField::Other, "其他", "other"},
};

struct HeaderName {
    const char* header;  // as normalised by headerKey
    ImportField field;
};

// Searched in order by fieldOfHeader, so each entry must already be in headerKey's form
// (lower-case ASCII, no spaces, ASCII parentheses and slash) or it can never match.
constexpr HeaderName kHeaders[] = {
    {"交易时间", ImportField::Date},
    {"交易日期", ImportField::Date},
    {"记账日期", ImportField::Date},
    {"记账时间", ImportField::Date},
    {"入账日期", ImportField::Date},
    {"交易创建时间", ImportField::Date},
    {"付款时间", ImportField::Date},
    {"日期", ImportField::Date},
    {"时间", ImportField::Date},
    {"date", ImportField::Date},
    {"transactiondate", ImportField::Date},
    {"postingdate", ImportField::Date},
    {"交易对方", ImportField::Name},
    {"对方户名", ImportField::Name},
    {"对方名称", ImportField::Name},
    {"对方账户名", ImportField::Name},
    {"商户名称", ImportField::Name},
    {"商品", ImportField::Name},
    {"商品名称", ImportField::Name},
    {"商品说明", ImportField::Name},
    {"摘要", ImportField::Name},
    {"交易摘要", ImportField::Name},
    {"名称", ImportField::Name},
    {"payee", ImportField::Name},
    {"description", ImportField::Name},
    {"name", ImportField::Name},
    {"merchant", ImportField::Name},
    {"金额", ImportField::Amount},
    {"交易金额", ImportField::Amount},
    {"发生额", ImportField::Amount},
    {"收支金额", ImportField::Amount},
    {"amount", ImportField::Amount},
    {"收/支", ImportField::Direction},
    {"收支", ImportField::Direction},
    {"收支类型", ImportField::Direction},
    {"借贷", ImportField::Direction},
    {"借贷标志", ImportField::Direction},
    {"借贷方向", ImportField::Direction},
    {"收/付", ImportField::Direction},
    {"资金方向", ImportField::Direction},
    {"type", ImportField::Direction},
    {"收入", ImportField::Income},
    {"收入金额", ImportField::Income},
    {"存入", ImportField::Income},
    {"存入金额", ImportField::Income},
    {"贷方发生额", ImportField::Income},
    {"贷方金额", ImportField::Income},
    {"credit", ImportField::Income},
    {"支出", ImportField::Expense},
    {"支出金额", ImportField::Expense},
    {"取出", ImportField::Expense},
    {"支取金额", ImportField::Expense},
    {"借方发生额", ImportField::Expense},
    {"借方金额", ImportField::Expense},
    {"debit", ImportField::Expense},
    {"备注", ImportField::Remarks},
    {"附言", ImportField::Remarks},
    {"用途", ImportField::Remarks},
    {"memo", ImportField::Remarks},
    {"note", ImportField::Remarks},
    {"notes", ImportField::Remarks},
    {"单位", ImportField::Unit},
    {"unit", ImportField::Unit},
    {"单价", ImportField::Price},
    {"price", ImportField::Price},
    {"数量", ImportField::Quantity},
    {"quantity", ImportField::Quantity},
};

struct DirectionWord {
    const char* word;
    Direction direction;
};

// Compared whole against readDirection's lower-cased word, so "CR" matches "cr" but "cr." does
// not.
constexpr DirectionWord kDirections[] = {
    {"收入", Direction::Income},   {"收", Direction::Income},        {"存入", Direction::Income},
    {"存", Direction::Income},     {"贷", Direction::Income},        {"贷方", Direction::Income},
    {"转入", Direction::Income},   {"入账", Direction::Income},      {"收款", Direction::Income},
    {"退款", Direction::Income},   {"income", Direction::Income},    {"credit", Direction::Income},
    {"cr", Direction::Income},     {"in", Direction::Income},        {"支出", Direction::Expense},
    {"支", Direction::Expense},    {"取出", Direction::Expense},     {"取", Direction::Expense},
    {"借", Direction::Expense},    {"借方", Direction::Expense},     {"转出", Direction::Expense},
    {"付款", Direction::Expense},  {"支付", Direction::Expense},     {"expense", Direction::Expense},
    {"debit", Direction::Expense}, {"dr", Direction::Expense},       {"out", Direction::Expense},
    {"", Direction::Neither},      {"/", Direction::Neither},        {"不计收支", Direction::Neither},
    {"其他", Direction::Neither},  {"中性交易", Direction::Neither},
};

// Fields that at most one column may hold: fromHeaders and apply turn any other column with the
// same field into Other. Name and Remarks may span several columns.
bool isSingle(ImportField f)
{
    return f != ImportField::Other && f != ImportField::Ignore && f != ImportField::Name && f != ImportField::Remarks;
}

std::string asciiLower(std::string_view text)
{
    // Only A to Z change, so the UTF-8 bytes of Chinese text pass through and the length stays the
    // same.
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

void replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // The search resumes after the inserted text, so a replacement that contains `from` is not
    // scanned again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// A header as the table above writes it: no blanks, ASCII parentheses and lower case, without a
// unit in parentheses ("金额（元）" is "金额") or a colon at the end.
std::string headerKey(std::string_view header)
{
    std::string key = asciiLower(trimmed(header));
    replaceAll(key, " ", "");
    replaceAll(key, "\xEF\xBC\x88", "(");  // （
    replaceAll(key, "\xEF\xBC\x89", ")");  // ）
    replaceAll(key, "\xEF\xBC\x8F", "/");  // ／
    // Each suffix is cut at most once, in list order: "Amount (CNY)" becomes "amount(cny)" and
    // then "amount". The size test keeps a header that is only a suffix, such as ":", from
    // becoming empty.
    for (const char* unit : {"(元)", "(rmb)", "(cny)", "(人民币)", ":", "\xEF\xBC\x9A"})
        if (key.size() > std::strlen(unit) && key.compare(key.size() - std::strlen(unit), std::string::npos, unit) == 0)
            key.resize(key.size() - std::strlen(unit));
    return key;
}

bool digitsAt(std::string_view s, std::size_t at, std::size_t count, int& value)
{
    // Fails when the text is too short or a byte is not a digit; `value` may then hold a partial
    // number.
    if (at + count > s.size())
        return false;
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        value = value * 10 + (s[i] - '0');
    }
    return true;
}

// One or two digits at `at`; moves `at` past them.
bool number(std::string_view s, std::size_t& at, int& value)
{
    std::size_t n = 0;
    // Stops after two digits, so "123" reads 12 and leaves `at` on the 3 for the caller to reject.
    while (n < 2 && at + n < s.size() && s[at + n] >= '0' && s[at + n] <= '9')
        ++n;
    if (n == 0 || !digitsAt(s, at, n, value))
        return false;
    at += n;
    return true;
}

// Takes `what` at `at` when it is there.
bool take(std::string_view s, std::size_t& at, std::string_view what)
{
    if (s.substr(at, what.size()) != what)
        return false;
    at += what.size();
    return true;
}

// "h:mm[:ss[.fff]]" from `at` to the end.
bool readTime(std::string_view s, std::size_t at, DateTime& d)
{
    // The hour takes one or two digits and the minute exactly two, so "9:05" reads but "9:5"
    // fails.
    if (!number(s, at, d.hour) || !take(s, at, ":") || !digitsAt(s, at, 2, d.minute))
        return false;
    at += 2;
    if (take(s, at, ":")) {
        if (!digitsAt(s, at, 2, d.second))
            return false;
        at += 2;
        // Fraction digits are skipped, not stored; only whole seconds are kept.
        if (take(s, at, ".")) {
            while (at < s.size() && s[at] >= '0' && s[at] <= '9')
                ++at;
        }
    }
    // Anything left after the time, such as a zone, fails the whole date.
    return at == s.size() && d.hour < 24 && d.minute < 60 && d.second < 60;
}

// The date part; moves `at` past it.
bool readDay(std::string_view s, std::size_t& at, DateTime& d)
{
    int compact = 0;
    // Eight leading digits are read as YYYYMMDD before the separated forms are tried; since all
    // eight are digits, the three reads below cannot fail.
    if (digitsAt(s, 0, 8, compact)) {  // 20080702
        digitsAt(s, 0, 4, d.year);
        digitsAt(s, 4, 2, d.month);
        digitsAt(s, 6, 2, d.day);
        at = 8;
        return true;
    }
    if (!digitsAt(s, 0, 4, d.year))
        return false;
    at = 4;
    // The same separator must come between month and day, so "2008-7/2" fails. After 年 the second
    // mark is 月, with an optional 日, so "2008年7月2日" gives 2008, 7, 2. Once a separator matches,
    // any failure returns false without trying the others.
    for (std::string_view separator : {"-", "/", ".", "年"}) {
        std::size_t after = at;
        if (!take(s, after, separator))
            continue;
        if (!number(s, after, d.month))
            return false;
        std::string_view second = separator == "年" ? std::string_view("月") : separator;
        if (!take(s, after, second) || !number(s, after, d.day))
            return false;
        if (separator == "年")
            take(s, after, "日");
        at = after;
        return true;
    }
    return false;
}

}  // namespace

std::string_view trimmed(std::string_view text)
{
    // Only ASCII whitespace counts; a full-width space stays.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

const char* importFieldName(ImportField field)
{
    for (const FieldName& f : kFieldNames)
        if (f.field == field)
            return f.chinese;
    return "";
}

std::optional<ImportField> importFieldNamed(std::string_view name)
{
    // Lower-casing lets "Date" and "DATE" match "date"; Chinese names must match byte for byte.
    std::string key = asciiLower(trimmed(name));
    for (const FieldName& f : kFieldNames)
        if (key == f.chinese || key == f.english)
            return f.field;
    return std::nullopt;
}

ImportField fieldOfHeader(std::string_view header)
{
    std::string key = headerKey(header);
    for (const HeaderName& h : kHeaders)
        if (key == h.header)
            return h.field;
    return ImportField::Other;
}

bool looksLikeHeader(const std::vector<std::string>& fields)
{
    bool date = false, amount = false, income = false, expense = false;
    for (const std::string& f : fields) {
        ImportField field = fieldOfHeader(f);
        date = date || field == ImportField::Date;
        amount = amount || field == ImportField::Amount;
        income = income || field == ImportField::Income;
        expense = expense || field == ImportField::Expense;
    }
    // {"交易时间", "金额(元)", "备注"} passes, but {"日期", "收入"} does not, since an income column needs an
    // expense column beside it.
    return date && (amount || (income && expense));
}

ImportMapping ImportMapping::fromHeaders(std::vector<std::string> headers)
{
    ImportMapping m;
    m.headers = std::move(headers);
    for (const std::string& header : m.headers) {
        ImportField field = fieldOfHeader(header);
        // The first column with a single field keeps it, so headers 交易时间 then 付款时间 give Date then
        // Other.
        if (isSingle(field) && m.columnOf(field) >= 0)
            field = ImportField::Other;  // a second date or amount is kept in the remarks
        m.fields.push_back(field);
    }
    return m;
}

int ImportMapping::columnOf(ImportField field) const
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i] == field)
            return static_cast<int>(i);
    return -1;
}

void ImportMapping::apply(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    for (const auto& [column, name] : pairs) {
        std::optional<ImportField> field = importFieldNamed(name);
        if (!field)
            throw ImportError("'" + name +
                              "' is no field of a ledger row (日期, 名称, 小计, 收支, 收入, 支出, 备注, "
                              "单位, 单价, 数量, 忽略)");
        int index = -1;
        std::string_view key = trimmed(column);
        // A key of all digits, at most five of them, is a column number from 1 and short enough
        // for stoi not to overflow: "3" gives index 2. "0" gives -1 and falls through to the
        // header search.
        if (!key.empty() && key.find_first_not_of("0123456789") == std::string_view::npos && key.size() < 6)
            index = std::stoi(std::string(key)) - 1;
        // Otherwise a column is found by its exact trimmed header or by an equal headerKey, so
        // "金额（元）" finds a column headed "金额".
        for (std::size_t i = 0; index < 0 && i < headers.size(); ++i)
            if (trimmed(headers[i]) == key || headerKey(headers[i]) == headerKey(key))
                index = static_cast<int>(i);
        // When headers are known, a number must name an existing column. With no headers, a number
        // past the end grows `fields` with Other, so "5=日期" makes five columns with Date in the
        // fifth.
        if (index < 0 || (index >= static_cast<int>(fields.size()) && !headers.empty()))
            throw ImportError("The statement has no column '" + column + "'");
        if (index >= static_cast<int>(fields.size()))
            fields.resize(static_cast<std::size_t>(index) + 1, ImportField::Other);
        // Moving a single field frees its old column, so a later pair overrides an earlier one and
        // the header guesses.
        if (isSingle(*field))
            for (ImportField& f : fields)
                if (f == *field)
                    f = ImportField::Other;
        fields[static_cast<std::size_t>(index)] = *field;
    }
}

void ImportMapping::requireEnough() const
{
    if (columnOf(ImportField::Date) < 0)
        throw ImportError("No column holds the date; map one to 日期");
    // A date column is always required, and any one of Amount, Income, Expense or Price is enough
    // for the amount.
    if (columnOf(ImportField::Amount) < 0 && columnOf(ImportField::Income) < 0 && columnOf(ImportField::Expense) < 0 &&
        columnOf(ImportField::Price) < 0)
        throw ImportError("No column holds the amount; map one to 小计 (or to 收入 and 支出)");
}

std::vector<std::pair<std::string, std::string>> parseMapText(std::string_view text)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    // Pieces are split at commas, and each piece's last "=" separates column from field, so a
    // column may contain "=" but not ",". " 1 = 日期, 金额=小计" gives {"1", "日期"} and {"金额", "小计"}. An
    // empty piece between two commas has no "=" and throws, while a trailing comma ends the loop.
    while (!trimmed(text).empty()) {
        std::size_t comma = text.find(',');
        std::string_view pair = text.substr(0, comma);
        std::size_t equals = pair.rfind('=');
        if (equals == std::string_view::npos)
            throw ImportError("'" + std::string(pair) + "' is no COLUMN=FIELD pair");
        pairs.emplace_back(std::string(trimmed(pair.substr(0, equals))), std::string(trimmed(pair.substr(equals + 1))));
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return pairs;
}

std::optional<DateTime> readStatementDate(std::string_view text)
{
    text = trimmed(text);
    DateTime d;
    std::size_t at = 0;
    // The calendar check comes before the time, so 2008-02-30 fails even with a valid time.
    if (!readDay(text, at, d) || !isValidDate(d.year, d.month, d.day))
        return std::nullopt;
    if (at == text.size())
        return d;
    // The date must end the text or be followed by a blank or T. Any run of blanks and Ts is then
    // skipped, as in "2008-07-02T12:30".
    if (text[at] != ' ' && text[at] != 'T')
        return std::nullopt;
    while (at < text.size() && (text[at] == ' ' || text[at] == 'T'))
        ++at;
    if (!readTime(text, at, d))
        return std::nullopt;
    return d;
}

std::optional<double> readStatementAmount(std::string_view text)
{
    std::string s(trimmed(text));
    // Marks and spaces are removed wherever they stand, so "¥ 1 234" reads 1234.
    for (const char* noise : {"\xC2\xA5", "\xEF\xBF\xA5", "\xE5\x85\x83", "RMB", "CNY", " "})  // ¥ ￥ 元
        replaceAll(s, noise, "");
    replaceAll(s, "\xEF\xBC\x8D", "-");  // full-width minus
    bool negative = false;
    // The parentheses need something inside them, and a sign within them flips the result again,
    // so "(-5)" reads 5.
    if (s.size() > 2 && s.front() == '(' && s.back() == ')') {
        negative = true;
        s = s.substr(1, s.size() - 2);
    }
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = negative != (s.front() == '-');
        s.erase(0, 1);
    }
    std::size_t point = s.find('.');
    std::string whole = s.substr(0, point), digits;
    // A comma must follow at least one character and be followed by exactly three before the next
    // comma or the point. "1,234,567.5" reads, but "12,34" and ",123" do not. The part before the
    // first comma may be any length.
    for (std::size_t i = 0; i < whole.size(); ++i) {  // "," only between groups of three
        if (whole[i] != ',') {
            digits += whole[i];
            continue;
        }
        std::size_t next = whole.find(',', i + 1);
        std::size_t group = (next == std::string::npos ? whole.size() : next) - i - 1;
        if (i == 0 || group != 3)
            return std::nullopt;
    }
    if (point != std::string::npos)
        digits += s.substr(point);
    // A second point passes this check, but from_chars stops at it, so "1.2.3" fails the end test
    // below.
    if (digits.empty() || digits == "." || digits.find_first_not_of("0123456789.") != std::string::npos)
        return std::nullopt;
    double value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return negative ? -value : value;
}

Direction readDirection(std::string_view text)
{
    // Lower-cased and compared whole, so "CR" is Income but "收入金额" is Unknown.
    std::string word = asciiLower(trimmed(text));
    for (const DirectionWord& d : kDirections)
        if (word == d.word)
            return d.direction;
    return Direction::Unknown;
}

}  // namespace store
