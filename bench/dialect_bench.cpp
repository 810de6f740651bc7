// Dialect benchmarks on the generated ledger of 1M rows, through the store as the query window
// and plumeth-cli read results, each against the engine running its own form of the same work.
// usage: dialect_bench FOLDER
#include <cstring>

#include "BenchUtil.h"
#include "store/data/QueryDataset.h"
#include "store/data/ResultReader.h"
#include "store/sql/Dialect.h"

using namespace bench;

namespace {

// Every row of `statement` read once, first to last, as plumeth-cli reads it.
void readAll(store::Connection& db, const std::string& statement)
{
    store::QueryDataset query("DAOQuery1", &db);
    query.sql = {statement};
    // readForward hands back a reader that only moves on; each next() moves one row and value(0)
    // reads just the first column, so the time covers every row but converts only one value per
    // row.
    std::unique_ptr<store::ResultReader> rows = query.readForward();
    while (rows->next())
        (void)rows->value(0);
}

// Any prepare error ends the whole benchmark with status 1, so a statement the engine rejects
// never reports a time.
void rawStep(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "dialect_bench: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    const int columns = sqlite3_column_count(st);
    // sqlite3_column_text turns numeric values into text, so the engine side pays a conversion for
    // every column of every row.
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < columns; ++c)
            (void)sqlite3_column_text(st, c);
    sqlite3_finalize(st);
}

// Each turn times one call of each function; the pair comes back as (ours, base), the order the
// callers unpack it in.
std::pair<double, double> timedInTurns(int runs, const std::function<void()>& ours, const std::function<void()>& base)
{
    return inTurns(
        runs, [&] { return medianMicros(1, ours); }, [&] { return medianMicros(1, base); });
}

// A read-only result read row by row, as a window scrolls it: the cost of a row past the first
// 1,024 (which come from the scratch file) against a row before them (kept in memory).
void rowByRow(store::Connection& db)
{
    // Per-row figures: with 80,000 rows, if the first 1,024 take 2,048 us, before gains 2.0, and
    // the other 78,976 rows' time is divided by 78,976.
    constexpr long long kRows = 80000, kFirst = 1024;
    store::QueryDataset query("DAOQuery1", &db);
    query.sql = {"select *, 1 as one from table1"};
    double before = 0, past = 0;
    for (int run = 0; run < 3; ++run) {
        // Closing and reopening puts each of the three runs back at row 0 instead of over rows
        // already fetched.
        query.setActive(false);
        query.setActive(true);
        auto start = std::chrono::steady_clock::now();
        for (long long r = 0; r < kRows; ++r) {
            // The clock is split once, at row 1,024, so the rows before and after are timed apart.
            if (r == kFirst) {
                auto now = std::chrono::steady_clock::now();
                before += std::chrono::duration<double, std::micro>(now - start).count() / kFirst;
                start = now;
            }
            // The count asked for grows by one each step before valueAt reads row r, as a window
            // scrolling one row at a time would ask.
            query.fetchRows(r + 1);
            (void)query.valueAt(r, 0);
        }
        past += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
                (kRows - kFirst);
    }
    // Each figure is summed over three runs, so dividing by 3 gives their mean, not a median.
    reportDetail("streamed row by row: a row before 1,024", before / 3, "us");
    reportDetail("streamed row by row: a row past 1,024", past / 3, "us");
    report("query.streamed_row_by_row_past_1K_vs_before", past / before, 1.5);
}

void groupByName(store::Connection& db)
{
    // Our side goes through the store's dialect; the base runs plain engine SQL on the raw cursor
    // handle.
    auto [ours, base] = timedInTurns(
        3, [&] { readAll(db, "select 名称, sum(小计) as s from table1 group by 名称"); },
        [&] { rawStep(db.cursorHandle(), "SELECT 名称, sum(小计) FROM table1 GROUP BY 名称"); });
    reportDetail("group by name 1M: ours", ours / 1000, "ms");
    reportDetail("group by name 1M: engine, binary order", base / 1000, "ms");
    report("query.group_by_name_1M_vs_engine_binary_group_by", ours / base, 1.5);
}

void orderByName(store::Connection& db)
{
    auto [ours, base] = timedInTurns(
        3, [&] { readAll(db, "select 名称, 小计 from table1 order by 名称"); },
        [&] { rawStep(db.cursorHandle(), "SELECT 名称, 小计 FROM table1 ORDER BY 名称"); });
    reportDetail("order by name 1M: ours", ours / 1000, "ms");
    reportDetail("order by name 1M: engine, binary order", base / 1000, "ms");
    report("query.order_by_name_1M_vs_engine_binary_order_by", ours / base, 1.5);
}

void crosstab(store::Connection& db)
{
    // For m = 1 the loop adds ", sum(iif(month(日期) = 1, 小计, null)) as m1", giving twelve month
    // columns grouped by name.
    std::string handWritten = "select 名称";
    for (int m = 1; m <= 12; ++m)
        handWritten += ", sum(iif(month(日期) = " + std::to_string(m) + ", 小计, null)) as m" + std::to_string(m);
    handWritten += " from table1 group by 名称";
    // The base runs the dialect's own translation of the hand-written form, so both sides are
    // compared on text the engine receives after translation.
    const std::string engineText = store::translateStatement(handWritten).sql;
    auto [ours, base] = timedInTurns(
        3, [&] { readAll(db, "TRANSFORM Sum(小计) SELECT 名称 FROM table1 GROUP BY 名称 PIVOT Month(日期)"); },
        [&] { rawStep(db.cursorHandle(), engineText); });
    reportDetail("crosstab month by item 1M: ours", ours / 1000, "ms");
    reportDetail("crosstab month by item 1M: engine, Sum(IIf(...))", base / 1000, "ms");
    report("query.crosstab_month_by_item_1M_vs_engine_case_sum", ours / base, 1.3);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    // All four measurements share this one open connection, run in the order below.
    store::Connection db(ledgerFile(argv[1], 1000000), store::kDefaultPassword);
    db.open();
    rowByRow(db);
    groupByName(db);
    orderByName(db);
    crosstab(db);
    return 0;
}
