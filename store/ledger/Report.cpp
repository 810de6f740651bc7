/*
 * Builds and runs the ledger's report statements and turns their rows into tables of text.
 * periodCondition makes the date condition of a period and whereClause wraps it. reportStatement,
 * or categoryReportStatement for the category groupings, makes one aggregate statement, and
 * runReport steps it into ReportRow values, reading columns 0 to 4 by position. fillEmptyMonths
 * pads the month rows, and monthTotals folds item rows into month rows. reportTitles and
 * reportLines render the headers, the rows and a totals line summed from the rows. Months are
 * handled as one integer (year * 12 + month - 1), so gaps can be counted and keys rebuilt.
 */
#include "store/ledger/Report.h"

#include <cstdio>
#include <cstdlib>

#include "store/engine/Connection.h"
#include "store/engine/Statement.h"
#include "store/ledger/CategoryReport.h"
#include "store/ledger/LedgerColumns.h"
#include "store/ledger/PlanTables.h"
#include "store/values/DateText.h"

namespace store {
namespace {

// Counts down from 31 until isValidDate accepts the day: 2000-02 rejects 31 and 30 and stops at
// 29. The loop never tests below 28.
int daysInMonth(int year, int month)
{
    int day = 31;
    while (day > 28 && !isValidDate(year, month, day))
        --day;
    return day;
}

DateTime date(int year, int month, int day) { return DateTime{year, month, day}; }

// The day after `d`, or nullopt after 9999-12-31.
std::optional<DateTime> nextDay(const DateTime& d)
{
    // 2008-02-29 fails on day 30, so the result is 2008-03-01; 2008-12-31 becomes 2009-01-01.
    if (isValidDate(d.year, d.month, d.day + 1))
        return date(d.year, d.month, d.day + 1);
    if (d.month < 12)
        return date(d.year, d.month + 1, 1);
    if (d.year < 9999)
        return date(d.year + 1, 1, 1);
    return std::nullopt;
}

// "YYYY-MM-DD": the stored form's date part, which compares as text with stored values.
std::string dayLiteral(const DateTime& d) { return "'" + storageText(d).substr(0, 10) + "'"; }

}  // namespace

// The end is made exclusive on the following day, so a stored value on the last day with a time,
// such as "2008-07-31 14:00", still sorts below '2008-08-01'. A `to` of 9999-12-31 has no next
// day: with a `from`, its comparison already leaves NULL dates out, and without one the IS NOT
// NULL keeps undated rows out of a bounded period. No ends gives "", which is everything.
std::string periodCondition(const ReportPeriod& period)
{
    std::string where;
    if (period.from)
        where = std::string(column::kDate) + " >= " + dayLiteral(*period.from);
    if (period.to) {
        if (std::optional<DateTime> after = nextDay(*period.to))
            where += (where.empty() ? "" : " AND ") + (std::string(column::kDate) + " < " + dayLiteral(*after));
        else if (where.empty())
            where = std::string(column::kDate) + " IS NOT NULL";
    }
    return where;
}

namespace {

std::string whereClause(const ReportPeriod& period)
{
    std::string where = periodCondition(period);
    return where.empty() ? "" : " WHERE " + where;
}

// sqlite3_column_text gives a null pointer for a NULL column, and the fallback label stands in for
// it.
std::string textOr(sqlite3_stmt* st, int column, const char* fallback)
{
    const unsigned char* text = sqlite3_column_text(st, column);
    return text ? reinterpret_cast<const char*>(text) : fallback;
}

// "2008-07" -> 2008 * 12 + 6; -1 for any other text.
int monthNumber(const std::string& key)
{
    // "2008-07": atoi reads 7 from the month, and reads 2008 from the start, stopping at '-'. The
    // result is 2008 * 12 + 6 = 24102.
    if (key.size() != 7 || key[4] != '-')
        return -1;
    for (int i : {0, 1, 2, 3, 5, 6})
        if (key[i] < '0' || key[i] > '9')
            return -1;
    const int month = std::atoi(key.c_str() + 5);
    return month >= 1 && month <= 12 ? std::atoi(key.c_str()) * 12 + month - 1 : -1;
}

// The inverse of monthNumber: 24102 / 12 = 2008 and 24102 % 12 + 1 = 7, giving "2008-07".
std::string monthKey(int number)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d", number / 12, number % 12 + 1);
    return text;
}

ReportRow monthRow(std::string month)
{
    ReportRow row;
    row.month = std::move(month);
    return row;
}

// Adds a row of zeros for each month without entries between two months that have some (a gap
// of more than ten years is left as it is: more likely a mistyped year than a pause).
void fillEmptyMonths(std::vector<ReportRow>& rows)
{
    // Rows are taken to be in month order, as the statement sorts them. After 2008-07 (24102) and
    // then 2008-10 (24105), it adds 2008-08 and 2008-09. The no-date label gives -1, so nothing is
    // added before it, and previous becomes -1, so nothing is added after it either.
    constexpr int kLongestGap = 120;
    std::vector<ReportRow> filled;
    int previous = -1;
    for (ReportRow& row : rows) {
        const int number = monthNumber(row.month);
        const bool fill = previous >= 0 && number - previous <= kLongestGap;
        for (int m = previous + 1; fill && m < number; ++m)
            filled.push_back(monthRow(monthKey(m)));
        previous = number;
        filled.push_back(std::move(row));
    }
    rows = std::move(filled);
}

}  // namespace

// LastMonth in January gives December of the previous year. Everything gives a period with no
// ends.
ReportPeriod periodFor(PeriodChoice choice, const DateTime& today)
{
    const int y = today.year, m = today.month;
    switch (choice) {
    case PeriodChoice::ThisMonth: return {date(y, m, 1), date(y, m, daysInMonth(y, m))};
    case PeriodChoice::LastMonth: {
        const int year = m == 1 ? y - 1 : y, month = m == 1 ? 12 : m - 1;
        return {date(year, month, 1), date(year, month, daysInMonth(year, month))};
    }
    case PeriodChoice::ThisYear: return {date(y, 1, 1), date(y, 12, 31)};
    case PeriodChoice::LastYear: return {date(y - 1, 1, 1), date(y - 1, 12, 31)};
    case PeriodChoice::Everything: break;
    }
    return {};
}

ReportRow Report::totals() const
{
    ReportRow sum;
    // Both labels are set, so the totals line shows 合计 in whichever column comes first.
    sum.month = sum.item = kTotalsLabel;
    for (const ReportRow& row : rows)
        sum.add(row);
    return sum;
}

std::string reportStatement(ReportGrouping grouping, const ReportPeriod& period)
{
    // Passes true for whether the plan tables exist, while runReport asks hasPlanTables.
    if (groupsByCategory(grouping))
        return categoryReportStatement(groupsByMonth(grouping), whereClause(period), true);
    const bool byMonth = groupsByMonth(grouping);
    const bool byItem = groupsByItem(grouping);
    std::string sql = "SELECT ";
    sql += byMonth ? std::string("substr(") + column::kDate + ", 1, 7) AS month, " : "NULL AS month, ";
    sql += byItem ? std::string(column::kName) + " AS item, " : "NULL AS item, ";
    const std::string income = column::kIncome, subtotal = column::kSubtotal;
    // total() gives 0.0 over no values, and CASE without ELSE yields NULL, which total() skips. So
    // a row whose 收支 is NULL adds to neither sum and is counted only in entries. Multiplying by
    // 100 and rounding turns 621.900003433228 into 62190.
    sql += "CAST(round(total(CASE WHEN " + income + " <> 0 THEN " + subtotal +
           " END) * 100) AS INTEGER) AS income, "
           "CAST(round(total(CASE WHEN " +
           income + " = 0 THEN " + subtotal +
           " END) * 100) AS INTEGER) AS expense, "
           "count(*) AS entries FROM " +
           kLedgerTable;
    sql += whereClause(period);
    // NULL sorts by "IS NULL" as 1, so the undated month goes last and an unnamed item goes after
    // named ones with the same expense.
    const char* monthOrder = "month IS NULL, month";
    const char* itemOrder = "expense DESC, item IS NULL, item";
    switch (grouping) {
    case ReportGrouping::Month: return sql + " GROUP BY month ORDER BY " + monthOrder;
    case ReportGrouping::Item: return sql + " GROUP BY item ORDER BY " + itemOrder;
    // These cases share the month-and-item grouping. The category ones never arrive here, because
    // they return above.
    case ReportGrouping::MonthItem:
    case ReportGrouping::Category:
    case ReportGrouping::MonthCategory: break;
    }
    return sql + " GROUP BY month, item ORDER BY " + monthOrder + ", " + itemOrder;
}

Report runReport(Connection& connection, ReportGrouping grouping, const ReportPeriod& period)
{
    connection.open();
    Report report;
    report.grouping = grouping;
    report.period = period;
    const bool byCategory = groupsByCategory(grouping);
    const bool byMonth = groupsByMonth(grouping);
    const bool byItem = groupsByItem(grouping);
    // By category, runReport passes whether the plan tables exist, read from the handle.
    Statement st(connection.handle(),
                 byCategory ? categoryReportStatement(byMonth, whereClause(period), hasPlanTables(connection.handle()))
                            : reportStatement(grouping, period));
    while (st.step()) {
        ReportRow row;
        // A NULL month means the group's rows have no date; a NULL item, by category, means no
        // category matched.
        row.month = byMonth ? textOr(st.get(), 0, kNoDateLabel) : "";
        row.item = byItem ? textOr(st.get(), 1, byCategory ? kUncategorized : kNoItemLabel) : "";
        row.incomeCents = sqlite3_column_int64(st.get(), 2);
        row.expenseCents = sqlite3_column_int64(st.get(), 3);
        row.entries = sqlite3_column_int64(st.get(), 4);
        report.rows.push_back(std::move(row));
    }
    // Only the Month grouping is padded here; monthTotals pads its own result.
    if (grouping == ReportGrouping::Month)
        fillEmptyMonths(report.rows);
    return report;
}

ReportPeriod datedSpan(Connection& connection)
{
    connection.open();
    // min and max compare the stored text. The day lambda keeps only the date part, and an end
    // whose text readDateTimeText rejects stays nullopt.
    Statement st(connection.handle(), "SELECT min(日期), max(日期) FROM table1 WHERE 日期 IS NOT NULL");
    auto day = [&](int column) -> std::optional<DateTime> {
        std::optional<DateTime> moment = readDateTimeText(textOr(st.get(), column, ""));
        if (!moment)
            return std::nullopt;
        return date(moment->year, moment->month, moment->day);
    };
    ReportPeriod span;
    if (st.step()) {
        span.from = day(0);
        span.to = day(1);
    }
    return span;
}

Report monthTotals(const Report& report)
{
    Report months;
    months.grouping = ReportGrouping::Month;
    months.period = report.period;
    for (const ReportRow& row : report.rows) {
        // Relies on the rows of one month being adjacent, as the month-and-item order gives; a new
        // month row opens whenever the label changes.
        if (months.rows.empty() || months.rows.back().month != row.month)
            months.rows.push_back(monthRow(row.month));
        months.rows.back().add(row);
    }
    fillEmptyMonths(months.rows);
    return months;
}

std::vector<std::string> reportTitles(ReportGrouping grouping)
{
    std::vector<std::string> titles;
    if (groupsByMonth(grouping))
        titles.push_back("月份");
    if (groupsByItem(grouping))
        titles.push_back(groupsByCategory(grouping) ? "分类" : "名称");
    for (const char* title : {"收入", "支出", "结余", "笔数"})
        titles.push_back(title);
    return titles;
}

std::vector<std::vector<std::string>> reportLines(const Report& report)
{
    const bool byMonth = groupsByMonth(report.grouping);
    const bool byItem = groupsByItem(report.grouping);
    std::vector<std::vector<std::string>> lines;
    auto add = [&](const ReportRow& row, bool totals) {
        std::vector<std::string> line;
        if (byMonth)
            line.push_back(row.month);
        // When grouped by month, the totals label already fills the month cell, so the item cell
        // stays empty.
        if (byItem)
            line.push_back(totals && byMonth ? "" : row.item);
        for (long long cents : {row.incomeCents, row.expenseCents, row.balanceCents()})
            line.push_back(centsText(cents));
        line.push_back(std::to_string(row.entries));
        lines.push_back(std::move(line));
    };
    for (const ReportRow& row : report.rows)
        add(row, false);
    add(report.totals(), true);
    return lines;
}

std::string centsText(long long cents)
{
    // The magnitude is taken in unsigned arithmetic, so the most negative value still negates. For
    // -305: 305 / 100 = 3, and the fraction "5" is padded to "05", giving "-3.05".
    const unsigned long long magnitude = cents < 0 ? 0ULL - static_cast<unsigned long long>(cents) : cents;
    std::string fraction = std::to_string(magnitude % 100);
    return (cents < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." + (fraction.size() < 2 ? "0" : "") + fraction;
}

}  // namespace store
