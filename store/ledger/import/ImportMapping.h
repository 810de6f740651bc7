#pragma once
// How the columns of a statement become the columns of a ledger row: the header names that
// banks and payment apps use, what each column is taken as, and the readers of their dates,
// amounts and income/expense words.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/values/Value.h"

namespace store {

// What a statement column is taken as.
enum class ImportField {
    Other,      // not recognised: kept in 备注 as "header: value"
    Ignore,     // left out on purpose
    Date,       // 日期, with or without a time
    Name,       // 名称: the first non-empty of these columns
    Amount,     // 小计, and the income flag from its sign unless a direction column tells
    Direction,  // 收支: 收入/支出, 收/支, 借/贷, ...
    Income,     // an amount that is income (a 收入 or 存入 column)
    Expense,    // an amount that is an expense (a 支出 column)
    Remarks,    // 备注: kept in 备注 as it is
    Unit,       // 单位
    Price,      // 单价
    Quantity,   // 数量
};

// The field's name as the mapping shows and --map takes it: "日期", "名称", "小计", "收支",
// "收入", "支出", "备注", "单位", "单价", "数量", "忽略", "其他".
const char* importFieldName(ImportField field);
// The field named `name`: the names above or date, name, amount, type, income, expense, memo,
// unit, price, quantity, ignore, other (letter case ignored); nullopt for any other name.
std::optional<ImportField> importFieldNamed(std::string_view name);

// The field a column headed `header` is taken as without any mapping: the usual names
// (交易时间, 交易对方, 金额(元), 收/支, 备注, date, payee, amount, ...), Other for the rest.
ImportField fieldOfHeader(std::string_view header);

// Whether a line of fields looks like a statement's header: it names a date column and an
// amount (or a pair of income and expense columns).
bool looksLikeHeader(const std::vector<std::string>& fields);

// The columns of a statement and what each is taken as.
struct ImportMapping {
    std::vector<std::string> headers;  // empty texts when the statement has no header line
    std::vector<ImportField> fields;

    // The fields the headers give by themselves.
    static ImportMapping fromHeaders(std::vector<std::string> headers);
    // Applies "COLUMN=FIELD" pairs: COLUMN is a header or a column number from 1. Throws
    // ImportError for a column or field that does not exist.
    void apply(const std::vector<std::pair<std::string, std::string>>& pairs);
    // Throws ImportError unless a date and an amount (or income and expense) are mapped.
    void requireEnough() const;
    int columnOf(ImportField field) const;  // the first such column, -1 when none
};

// Reads "COLUMN=FIELD,COLUMN=FIELD". Throws ImportError for a pair without "=".
std::vector<std::pair<std::string, std::string>> parseMapText(std::string_view text);

// A date as statements write it: 2008-07-02, 2008/7/2, 2008.7.2, 20080702, 2008年7月2日,
// each optionally followed by a time (12:30, 12:30:45, T12:30:45). nullopt for anything else.
std::optional<DateTime> readStatementDate(std::string_view text);

// An amount as statements write it: an optional sign (or parentheses for a negative), ¥ or ￥,
// digits with "," grouping by threes, a decimal point, 元 or a currency code after it.
// nullopt for anything else.
std::optional<double> readStatementAmount(std::string_view text);

// What a direction column's word says: Income (收入, 收, 存入, 贷, 转入, income, credit, ...),
// Expense (支出, 支, 借, 取出, 转出, expense, debit, ...), Neither for a row that moves no money
// in or out (不计收支, 其他, "/", an empty field), Unknown for any other word.
enum class Direction { Income, Expense, Neither, Unknown };
Direction readDirection(std::string_view text);

// `text` without blanks, tabs, CR and LF at both ends (nor the tab that some apps put after
// numbers to keep spreadsheets from changing them).
std::string_view trimmed(std::string_view text);

}  // namespace store
