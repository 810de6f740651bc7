#pragma once
// Report: income, expense, balance and number of entries of the ledger, by month, by item or
// by item within month, over a period. One engine statement computes the groups and their
// sums; amounts come back as whole cents, so that a sum of single-precision subtotals such as
// 621.900003433228 is 621.90 and a balance is exactly income minus expense as shown.
#include <optional>
#include <string>
#include <vector>

#include "store/values/Value.h"

namespace store {

class Connection;

enum class ReportGrouping { Month, Item, MonthItem, Category, MonthCategory };

// Whether the rows of a grouping name a month, and an item (or, by category, the category in
// the item's place: its rows are the categories of CategoryMap.h, kUncategorized for the rest).
inline bool groupsByMonth(ReportGrouping g) { return g != ReportGrouping::Item && g != ReportGrouping::Category; }
inline bool groupsByItem(ReportGrouping g) { return g != ReportGrouping::Month; }
inline bool groupsByCategory(ReportGrouping g)
{
    return g == ReportGrouping::Category || g == ReportGrouping::MonthCategory;
}

// A period of whole days, both ends included. A missing end is open: no `from` and no `to`
// is everything, rows without a date included. A row without a date lies in no other period.
struct ReportPeriod {
    std::optional<DateTime> from;  // only the date counts
    std::optional<DateTime> to;
    bool isEverything() const { return !from && !to; }
};

// The engine condition on 日期 that a period makes ("" for everything).
std::string periodCondition(const ReportPeriod& period);

// The quick choices of a period, relative to `today`.
enum class PeriodChoice { ThisMonth, LastMonth, ThisYear, LastYear, Everything };
ReportPeriod periodFor(PeriodChoice choice, const DateTime& today);

// The labels of a group that has no month (a row without 日期) or no item (名称 Null).
inline constexpr const char* kNoDateLabel = "(无日期)";
inline constexpr const char* kNoItemLabel = "(无名称)";
inline constexpr const char* kTotalsLabel = "合计";

struct ReportRow {
    std::string
        month;  // "2008-07" (the first seven characters of 日期), or kNoDateLabel; empty when not grouped by month
    std::string item;            // 名称, or kNoItemLabel (by category: the category); empty when not grouped by item
    long long incomeCents = 0;   // 小计 of the rows whose 收支 is true
    long long expenseCents = 0;  // 小计 of the rows whose 收支 is false
    long long entries = 0;       // rows, whatever their 小计
    long long balanceCents() const { return incomeCents - expenseCents; }
    // Adds the amounts and entries of `other` to this row's.
    void add(const ReportRow& other)
    {
        incomeCents += other.incomeCents;
        expenseCents += other.expenseCents;
        entries += other.entries;
    }
};

struct Report {
    ReportGrouping grouping = ReportGrouping::Month;
    ReportPeriod period;
    // By month: months in order, a month without entries between two with entries as a row of
    // zeros, the month without a date last. By item (or category): the largest expense first,
    // then by name. By item (or category) within month: by month, then as by item.
    std::vector<ReportRow> rows;
    // The sums of the rows above (so the totals foot exactly with what is shown).
    ReportRow totals() const;
    bool isEmpty() const { return rows.empty(); }
};

// The one engine statement of a report: columns month, item, income cents, expense cents,
// entries (month or item Null when not grouped by it, or when the row has none). By category
// it sums each item's rows first and then the items of each category, so that the engine
// joins the category tables once per item, not once per row.
std::string reportStatement(ReportGrouping grouping, const ReportPeriod& period);

// Runs the report's statement on `connection` (opening it when needed).
// Throws what the connection and the engine throw.
Report runReport(Connection& connection, ReportGrouping grouping, const ReportPeriod& period);

// The first and the last day on which the ledger has rows (the days of the smallest and the
// largest 日期); neither when no row has a date. Throws what the connection and the engine throw.
ReportPeriod datedSpan(Connection& connection);

// A report by item within month summed per month, as the report by month would be.
Report monthTotals(const Report& report);

// The report as a table of texts: the column titles, then one line per row, then the totals
// line labelled "合计". Amounts are plain numbers to the cent ("621.90", "-3.05").
std::vector<std::string> reportTitles(ReportGrouping grouping);
std::vector<std::vector<std::string>> reportLines(const Report& report);

// Cents as a plain number with two decimals: 62190 -> "621.90", -305 -> "-3.05".
std::string centsText(long long cents);

}  // namespace store
