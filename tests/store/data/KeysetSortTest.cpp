// The rowids sorted in the process against the engine's own "ORDER BY column [DESC], rowid",
// on a real file: NULLs, ties, signed zeros, integers beside reals, texts by letter case and by
// prefix, a filter (one read through an index); and what is left to the engine.
#include <gtest/gtest.h>

#include "store/data/KeysetSort.h"
#include "store/engine/Connection.h"
#include "store/engine/Statement.h"
#include "tests/store/TempLedger.h"

using namespace store;

namespace {

const char* const kFixture = R"(
CREATE TABLE t (amount DOUBLE, mixed, name TEXT, bytes, huge, folded TEXT COLLATE NOCASE, indexed TEXT);
CREATE INDEX t_by_indexed ON t (indexed);
INSERT INTO t (rowid, amount, mixed, name, bytes, huge, folded, indexed) VALUES
  (7,  12.5,   5,                  'apple',  1,     1,                'b', 'k'),
  (2,  NULL,   5.0,                'Apple',  x'00', 9007199254740993, 'A', 'k'),
  (11, -0.0,   'a',                'app',    'x',   2,                'a', 'm'),
  (4,  0.0,    NULL,               NULL,     NULL,  3,                'B', NULL),
  (9,  12.5,   -0.0,               '',       2,     4,                'c', 'k'),
  (5,  -3,     0,                  'apple',  3,     5,                'C', 'z'),
  (15, 1e308,  'A',                '香烟',   4,     6,                'd', 'a'),
  (3,  NULL,   2.5,                'äp',     5,     7,                'D', 'm'),
  (20, -1e999, 'ab',               'apples', 6,     8,                'e', 'k'),
  (8,  12,     9007199254740992,   'Apple',  7,     9,                'E', NULL),
  (6,  1e-300, 9007199254740992.0, 'b',      8,     10,               'f', 'b'),
  (12, -1e-300, -9007199254740992, 'B',      9,     11,               'F', 'k');
CREATE TABLE many (name TEXT);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 65537)
  INSERT INTO many SELECT 'v' || i FROM n;
)";

std::vector<long long> listOf(const RowidRuns& runs)
{
    std::vector<long long> list;
    for (long long i = 0; i < runs.size(); ++i)
        list.push_back(runs.at(i));
    return list;
}

TEST(KeysetSort, OrdersAsTheEngineOrdersOrLeavesItToTheEngine)
{
    testutil::LedgerFolder folder;
    testutil::rawExec("db1.mdb", kFixture);
    Connection db("db1.mdb", "pakvun");
    db.open();
    struct Case {
        const char* name;
        const char* table;
        const char* column;
        std::string where;
        std::vector<Value> parameters;
        bool engineSortsAll;  // no index gives the order
        bool sortedHere;
    };
    const Case cases[] = {
        {"reals: NULLs, ties, signed zeros, infinity", "t", "amount", "", {}, true, true},
        {"integers beside equal reals, then texts", "t", "mixed", "", {}, true, true},
        {"texts by letter case and by prefix", "t", "name", "", {}, true, true},
        {"filtered with a parameter", "t", "amount", "rowid <> ?", {Value{std::int64_t{9}}}, true, true},
        {"filtered through an index", "t", "name", "indexed >= ?", {Value{std::string("k")}}, true, true},
        {"an indexed column", "t", "indexed", "", {}, false, true},
        {"a BLOB among the values", "t", "bytes", "", {}, true, false},
        {"an integer beyond 2^53", "t", "huge", "", {}, true, false},
        {"a collation of its own", "t", "folded", "", {}, true, false},
        {"more than 65,536 distinct texts", "many", "name", "", {}, true, false},
    };
    for (const Case& c : cases)
        for (bool descending : {false, true}) {
            const std::string what = std::string(c.name) + (descending ? ", descending" : "");
            const std::string sql = std::string("SELECT rowid FROM ") + c.table +
                                    (c.where.empty() ? "" : " WHERE " + c.where) + " ORDER BY " + c.column +
                                    (descending ? " DESC" : "") + ", rowid";
            Statement st(db.handle(), sql);
            bindParameters(st, c.parameters);
            std::vector<long long> engine;
            while (st.step())
                engine.push_back(sqlite3_column_int64(st.get(), 0));
            EXPECT_EQ(sortsEveryRow(db.handle(), sql), c.engineSortsAll) << what;
            const auto own = sortRowids(db.handle(), {c.table, c.column, descending}, c.where, c.parameters);
            ASSERT_EQ(own.has_value(), c.sortedHere) << what;
            if (own) {
                EXPECT_EQ(listOf(*own), engine) << what;
            }
        }
}

}  // namespace
