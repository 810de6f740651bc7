// Store benchmarks: each figure is our path's time over a baseline from the same run.
// usage: store_bench FOLDER            all timing figures
//        store_bench FOLDER --memory N  resident memory grown by opening and reading N rows
#include <cstring>

#include "BenchUtil.h"
#include "store/data/QueryDataset.h"
#include "store/data/TableDataset.h"
#include "store/engine/Connection.h"

using namespace bench;
using namespace store;

namespace {

// Fields are built in declaration order, so db exists before table takes its address and is
// destroyed after it; the constructor leaves the table open and standing on its last row.
struct Open {
    Connection db;
    TableDataset table{"DAOTable1", &db, "table1"};
    explicit Open(const std::string& file) : db(file, kDefaultPassword)
    {
        table.open();
        table.last();
    }
};

// Steps the statement reading only column 0 as an integer, stopping at `limit` rows or the end; a
// negative limit steps every row, so 100 reads rows 1 to 100 at most.
void rawStepAll(sqlite3* db, const char* sql, int limit = -1)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    for (int n = 0; (limit < 0 || n < limit) && sqlite3_step(st) == SQLITE_ROW; ++n)
        (void)sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
}

// Each timed run builds and opens a connection, against a raw handle opened and closed, both as
// the median of 7 runs; the figure is ours over raw.
void connection(const std::string& file)
{
    double ours = medianMicros(7, [&] {
        Connection db{file, kDefaultPassword};
        db.open();
    });
    double raw = medianMicros(7, [&] { sqlite3_close(rawOpen(file)); });
    report("connection.open", ours / raw, 1.2);
}

// The connection is opened once outside the timing, so both sides measure only the dataset's open
// and Last against stepping every rowid in order.
void openLast(const std::string& file)
{
    Connection database{file, kDefaultPassword};
    database.open();
    double ours = medianMicros(5, [&] {
        TableDataset table{"DAOTable1", &database, "table1"};
        table.open();
        table.last();
    });
    double raw = medianMicros(5, [&] { rawStepAll(database.handle(), "SELECT rowid FROM table1 ORDER BY rowid"); });
    reportDetail("table open + Last", ours, "us");
    report("table.open_last_1M_vs_raw_rowids", ours / raw, 1.2);
}

// All 21 runs share one Open, so the dataset already stands on its last row before the first timed
// move.
double moves(const std::string& file)
{
    Open o(file);
    return medianMicros(21, [&] {
        o.table.first();
        for (int i = 0; i < 50; ++i)
            o.table.next();
        o.table.last();
        for (int i = 0; i < 50; ++i)
            o.table.prior();
    });
}

// Each of the 9 runs builds a fresh Open, so every move to the middle starts from the last row;
// the result is the mean, not a median. On 1K rows mid is 500, and rows 500 to 549 have each
// field's text read.
double page(const std::string& file)
{
    double total = 0;
    for (int run = 0; run < 9; ++run) {
        Open o(file);
        long long mid = o.table.knownRowCount() / 2;
        total += medianMicros(1, [&] {
            o.table.moveTo(mid);
            for (long long r = mid; r < mid + 50; ++r)
                for (int f = 0; f < static_cast<int>(o.table.fields().size()); ++f)
                    (void)o.table.displayText(r, f);
        });
    }
    return total / 9;
}

// Our change and the raw statement alternate, so both meet the same file and disk state.
struct Pair {
    std::vector<double> ours, raw;
    double ratio() const { return median(ours) / median(raw); }
};

// The prepared insert is reset after each step so it can be reused; our append sets the same two
// fields, and both sides write to the same file through separate connections.
Pair appendVsInsert(Open& o, sqlite3* raw)
{
    Pair p;
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(raw, "INSERT INTO table1 (名称,小计) VALUES ('bench',1.5)", -1, &ins, nullptr);
    for (int i = 0; i < 31; ++i) {
        p.ours.push_back(medianMicros(1, [&] {
            o.table.append();
            o.table.setField("名称", std::string("bench"));
            o.table.setField("小计", 1.5);
            o.table.post();
        }));
        p.raw.push_back(medianMicros(1, [&] {
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }));
    }
    sqlite3_finalize(ins);
    return p;
}

Pair deleteVsRaw(Open& o, sqlite3* raw)
{
    Pair p;
    sqlite3_stmt* del = nullptr;
    sqlite3_prepare_v2(raw, "DELETE FROM table1 WHERE rowid=?", -1, &del, nullptr);
    for (int i = 0; i < 31; ++i) {
        // Each remove moves the dataset, so it is put back on the middle row before every timed
        // delete.
        o.table.moveTo(o.table.knownRowCount() / 2);
        p.ours.push_back(medianMicros(1, [&] { o.table.remove(); }));
        // a row that exists and that the dataset does not stand on: the newest
        sqlite3_stmt* last = nullptr;
        sqlite3_prepare_v2(raw, "SELECT max(rowid) FROM table1", -1, &last, nullptr);
        sqlite3_step(last);
        // The value is bound before finalize, since the column is only readable while the lookup
        // statement lives.
        sqlite3_bind_int64(del, 1, sqlite3_column_int64(last, 0));
        sqlite3_finalize(last);
        p.raw.push_back(medianMicros(1, [&] {
            sqlite3_step(del);
            sqlite3_reset(del);
        }));
    }
    sqlite3_finalize(del);
    return p;
}

// Appends run before deletes on each file, so the deletes remove rows from a table the appends
// have grown.
void changes(const std::string& small, const std::string& big)
{
    Open s(small), b(big);
    sqlite3* rawSmall = rawOpen(small);
    sqlite3* rawBig = rawOpen(big);
    Pair appendBig = appendVsInsert(b, rawBig), appendSmall = appendVsInsert(s, rawSmall);
    Pair delBig = deleteVsRaw(b, rawBig), delSmall = deleteVsRaw(s, rawSmall);
    sqlite3_close(rawSmall);
    sqlite3_close(rawBig);
    reportDetail("append+post 1M", median(appendBig.ours), "us");
    reportDetail("raw insert 1M", median(appendBig.raw), "us");
    reportDetail("delete 1M", median(delBig.ours), "us");
    reportDetail("raw delete 1M", median(delBig.raw), "us");
    report("append_post_1M_vs_raw_insert", appendBig.ratio(), 1.5);
    report("append_post_1M_vs_1K", median(appendBig.ours) / median(appendSmall.ours), 1.5);
    report("delete_1M_vs_raw_delete", delBig.ratio(), 1.5);
    report("delete_1M_vs_1K", median(delBig.ours) / median(delSmall.ours), 1.5);
}

// Each run builds, opens and reads the first cell of a new dataset, against the engine stepping
// the first 100 rows.
void freeSelect(const std::string& file)
{
    Connection database{file, kDefaultPassword};
    database.open();
    double ours = medianMicros(11, [&] {
        QueryDataset q{"DAOQuery1", &database};
        q.sql = {"select * from table1"};
        q.open();
        (void)q.displayText(0, 0);
    });
    double raw = medianMicros(11, [&] { rawStepAll(database.handle(), "SELECT * FROM table1", 100); });
    report("query.select_star_first_row_vs_raw_100_rows", ours / raw, 1.5);
}

void total(const std::string& file)
{
    Connection database{file, kDefaultPassword};
    database.open();
    std::string engineText;
    double ours = medianMicros(7, [&] {
        QueryDataset q{"DAOQuery2", &database};
        q.sql = {
            "select sum(小计) as 当天支出 from table1 where 收支=False and 日期 between #2007-1-1# and #2008-6-30#"};
        q.open();
        (void)q.displayText(0, 0);
        // Kept from the last run, so the baseline runs exactly the statement the dataset sent to
        // the engine.
        engineText = q.engineText();
    });
    double raw = medianMicros(7, [&] { rawStepAll(database.handle(), engineText.c_str()); });
    report("query.all_items_total_vs_raw", ours / raw, 1.2);
}

int memory(const std::string& file)
{
    // Taken before the dataset opens, and the growth is printed while it is still alive, so the
    // figure covers opening and reading every row's first column.
    long before = residentKb();
    {
        Open o(file);
        for (o.table.first(); !o.table.eof(); o.table.next())
            (void)o.table.displayText(o.table.currentRow(), 0);
        std::printf("%ld\n", residentKb() - before);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    std::string folder = argv[1];
    // The memory form needs exactly four arguments; otherwise the run gives all timing figures.
    if (argc == 4 && std::strcmp(argv[2], "--memory") == 0)
        return memory(ledgerFile(folder, std::atol(argv[3])));
    std::string small = ledgerFile(folder, 1000), big = ledgerFile(folder, 1000000);
    connection(big);
    openLast(big);
    // Each side builds its own Open, so the ratio compares the same moves on 1M rows and on 1K
    // rows.
    report("moves_1M_vs_1K", moves(big) / moves(small), 2.0);
    report("page_of_50_1M_vs_1K", page(big) / page(small), 2.0);
    freeSelect(big);
    total(big);
    changes(small, big);
    return 0;
}
