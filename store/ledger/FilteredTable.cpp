/*
 * Turns a LedgerFilter into one engine condition and uses it three ways: ledgerTotals counts and
 * sums matching rows of table1, openSource builds the rowid keyset the dataset scrolls through,
 * and adoptNewRows appends rows added since the open. openSource records the newest rowid and
 * clears the adopted list; adoptNewRows starts after that rowid, and totals() adds the adopted
 * rowids to the filter's rows.
 */
#include "store/ledger/FilteredTable.h"

#include <sqlite3.h>

#include <algorithm>

#include "store/data/KeysetSort.h"
#include "store/data/KeysetSource.h"
#include "store/engine/Connection.h"
#include "store/engine/Statement.h"
#include "store/ledger/LedgerColumns.h"
#include "store/values/AccessText.h"

namespace store {
namespace {

constexpr const char* kTextColumns[] = {column::kName, column::kUnit, column::kRemarks};

// How a text is found, fastest first: the engine's own instr() for a text without letters
// that have a case (Chinese, digits); instr() over the engine's lower(), which folds A-Z
// only, for a text of ASCII characters; the dialect's InStr, which folds every letter (and
// costs several times more per row), for any other.
std::string findCall(const std::string& column, const std::string& text)
{
    // A text is uncased when neither folding changes it: "苹果" or "42" get plain instr, "Tea" is
    // ASCII and gets lower() on both sides, and "Äpfel" falls to acc_instr.
    const bool cased = access::lowerCase(text) != text || access::upperCase(text) != text;
    if (!cased)
        return "instr(" + column + ", :text) > 0";
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        return "instr(lower(" + column + "), lower(:text)) > 0";
    return "acc_instr(1, " + column + ", :text, 1) > 0";
}

std::string textCondition(const std::string& text)
{
    std::string sql;
    for (const char* column : kTextColumns)
        sql += (sql.empty() ? "(" : " OR ") + findCall(column, text);
    return sql + ")";
}

std::vector<Value> textParameter(const LedgerFilter& filter)
{
    // Every :text in the statement is the same parameter, so one value at most is bound; with no
    // text the condition has none.
    return filter.text.empty() ? std::vector<Value>{} : std::vector<Value>{Value{filter.text}};
}

std::string rowidList(const std::vector<long long>& rowids)
{
    std::string list;
    for (long long rowid : rowids)
        list += (list.empty() ? "" : ",") + std::to_string(rowid);
    return list;
}

}  // namespace

bool LedgerFilter::operator==(const LedgerFilter& other) const
{
    return text == other.text && period.from == other.period.from && period.to == other.period.to && kind == other.kind;
}

std::string filterCondition(const LedgerFilter& filter)
{
    std::vector<std::string> parts;
    if (!filter.text.empty())
        parts.push_back(textCondition(filter.text));
    if (std::string period = periodCondition(filter.period); !period.empty())
        parts.push_back(period);
    if (filter.kind != EntryKind::All)
        parts.push_back(filter.kind == EntryKind::Income ? "收支 <> 0" : "收支 = 0");
    std::string sql;
    for (const std::string& part : parts)
        sql += (sql.empty() ? "" : " AND ") + part;
    return sql;
}

LedgerTotals ledgerTotals(Connection& connection, const LedgerFilter& filter, const std::vector<long long>& alsoRowids)
{
    return ledgerTotals(connection.cursorHandle(), filter, alsoRowids);
}

LedgerTotals ledgerTotals(sqlite3* handle, const LedgerFilter& filter, const std::vector<long long>& alsoRowids)
{
    std::string where = filterCondition(filter);
    // Added rowids matter only under a filter, since an empty one already counts every row; the
    // parentheses keep the OR from binding into the filter's ANDs.
    if (!where.empty() && !alsoRowids.empty())
        where = "(" + where + ") OR rowid IN (" + rowidList(alsoRowids) + ")";
    // total() is 0.0 over no rows, so each sum is then 0; rounding after scaling gives whole
    // cents, so 0.1 + 0.2 gives 30.
    Statement st(handle, "SELECT count(*), "
                         "CAST(round(total(CASE WHEN 收支 <> 0 THEN 小计 END) * 100) AS INTEGER), "
                         "CAST(round(total(CASE WHEN 收支 = 0 THEN 小计 END) * 100) AS INTEGER) FROM table1" +
                             (where.empty() ? std::string() : " WHERE " + where));
    bindParameters(st, textParameter(filter));
    LedgerTotals totals;
    if (st.step()) {
        totals.rows = sqlite3_column_int64(st.get(), 0);
        totals.incomeCents = sqlite3_column_int64(st.get(), 1);
        totals.expenseCents = sqlite3_column_int64(st.get(), 2);
    }
    return totals;
}

long long FilteredTable::newestRowid()
{
    Statement st(connection()->handle(), "SELECT max(rowid) FROM " + quoteName(tableName()));
    // max(rowid) is Null on an empty table, which reads as 0.
    return st.step() ? sqlite3_column_int64(st.get(), 0) : 0;
}

std::unique_ptr<RowSource> FilteredTable::openSource()
{
    const std::string table = quoteName(tableName());
    const std::string where = filterCondition(filter_);
    std::string keysetSql = "SELECT rowid FROM " + table + (where.empty() ? "" : " WHERE " + where) + " ORDER BY ";
    if (!order_.isTableOrder())  // equal values keep the table's order, in both directions
        keysetSql += quoteName(order_.column) + (order_.descending ? " DESC, " : ", ");
    keysetSql += "rowid";
    const std::string rowSql = "SELECT * FROM " + table + " WHERE rowid=?";
    std::unique_ptr<KeysetSource> source;
    // An order no index gives is sorted here: the engine's sorter would hold every row.
    if (!order_.isTableOrder() && sortsEveryRow(connection()->cursorHandle(), keysetSql)) {
        const ColumnOrder order{tableName(), order_.column, order_.descending};
        // When sortRowids gives no list, the keyset statement below is used instead.
        if (auto rowids = sortRowids(connection()->cursorHandle(), order, where, textParameter(filter_)))
            source = std::make_unique<KeysetSource>(*connection(), tableName(), std::move(*rowids), rowSql);
    }
    if (!source)
        source = std::make_unique<KeysetSource>(*connection(), tableName(), keysetSql, rowSql, textParameter(filter_));
    // Rows added after this rowid are what adoptNewRows picks up; earlier adoptions are dropped,
    // since this open's keyset already holds those that match.
    newestAtOpen_ = newestRowid();
    adopted_.clear();
    return source;
}

int FilteredTable::adoptNewRows()
{
    const std::string where = filterCondition(filter_);
    // The filter condition is selected as a second column: 1 for a row that matches, 0 or Null
    // (both read as 0) for one that does not; with no filter it is the constant 1.
    Statement st(connection()->handle(), "SELECT rowid, " + (where.empty() ? std::string("1") : where) + " FROM " +
                                             quoteName(tableName()) + " WHERE rowid > ? ORDER BY rowid");
    std::vector<Value> parameters = textParameter(filter_);
    bindParameters(st, parameters);
    // The rowid is the parameter after :text: number 2 with a text, 1 without.
    st.bind(static_cast<int>(parameters.size()) + 1, Value{static_cast<std::int64_t>(newestAtOpen_)});
    int unmatched = 0;
    while (st.step()) {
        const long long rowid = sqlite3_column_int64(st.get(), 0);
        unmatched += sqlite3_column_int(st.get(), 1) == 0 ? 1 : 0;
        adoptRow(rowid);
        adopted_.push_back(rowid);
        // Moving the mark on means a second call adopts only later rows, never the same row twice.
        newestAtOpen_ = rowid;
    }
    return unmatched;
}

LedgerTotals FilteredTable::totals() { return ledgerTotals(*connection(), filter_, adopted_); }

}  // namespace store
