/*
 * Builds the category report statement in two levels. The inner select sums 小计 per 名称, and per
 * month when asked (the first seven characters of 日期, such as "2008-07"), into income where 收支 is
 * nonzero and expense where it is zero. The outer select joins those item sums to the category
 * tables when mapped, sums them again per category, and gives whole cents: 12.5 + 3.25 becomes
 * 1575.
 */
#include "store/ledger/CategoryReport.h"

namespace store {

std::string categoryReportStatement(bool byMonth, const std::string& where, bool mapped)
{
    const std::string month = byMonth ? "substr(日期, 1, 7) AS month, " : "";
    const std::string items = "SELECT " + month +
                              "名称, total(CASE WHEN 收支 <> 0 THEN 小计 END) AS income, "
                              "total(CASE WHEN 收支 = 0 THEN 小计 END) AS expense, count(*) AS entries FROM table1" +
                              where + " GROUP BY " + (byMonth ? "month, " : "") + "名称";
    std::string sql = std::string("SELECT ") + (byMonth ? "t.month" : "NULL") + " AS month, " +
                      (mapped ? "c.分类" : "NULL") +
                      " AS item, CAST(round(total(t.income) * 100) AS INTEGER) AS income, "
                      "CAST(round(total(t.expense) * 100) AS INTEGER) AS expense, sum(t.entries) AS entries FROM (" +
                      items + ") AS t";
    if (mapped)
        sql += " LEFT JOIN table1_category_items m ON m.名称 = t.名称 LEFT JOIN table1_categories c ON c.编号 = "
               "m.分类编号";
    // Grouped by the month column even when it is Null throughout: a period without rows then
    // gives no row, as every report does.
    sql += std::string(" GROUP BY ") + (byMonth ? "t.month" : "month") + (mapped ? ", c.编号" : "");
    // Null months sort after the dated ones, and among equal expense the row with no category
    // comes last.
    return sql + " ORDER BY " + (byMonth ? "month IS NULL, month, " : "") + "expense DESC, item IS NULL, item";
}

}  // namespace store
