#pragma once
// Shared by the tests of categories, budgets and recurring entries: ledger rows written as
// another program would write them, and every row of a table as text, to see what changed.
#include <sqlite3.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "store/engine/Connection.h"
#include "store/ledger/Ledger.h"
#include "tests/store/TempLedger.h"

namespace testutil {

struct LedgerRow {
    std::optional<std::string> name;
    double subtotal;
    bool income;
    std::optional<std::string> date;  // as stored
};

inline std::string sqlText(const std::optional<std::string>& s) { return s ? "'" + *s + "'" : "NULL"; }

inline void writeRows(const std::vector<LedgerRow>& rows, const std::string& file = "db1.mdb")
{
    std::string sql = "INSERT INTO table1 (名称,单位,单价,数量,小计,收支,日期) VALUES ";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LedgerRow& r = rows[i];
        char amount[64];
        std::snprintf(amount, sizeof amount, "%.17g", r.subtotal);
        sql += (i ? "," : "") + ("(" + sqlText(r.name) + ",'个',1,1," + amount + "," + (r.income ? "-1" : "0") + "," +
                                 sqlText(r.date) + ")");
    }
    rawExec(file, sql);
}

// Every row of `table` in rowid order, each as its columns quoted by the engine; `table` may
// also be "sqlite_master" or "sqlite_sequence".
inline std::vector<std::string> tableRows(const std::string& table, const std::string& file = "db1.mdb",
                                          const std::string& password = "pakvun")
{
    store::Connection db(file, password);
    db.open();
    std::vector<std::string> rows;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db.handle(), ("SELECT * FROM " + table + " ORDER BY rowid").c_str(), -1, &st, nullptr) !=
        SQLITE_OK)
        return {"(no table " + table + ")"};
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string row;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const unsigned char* text = sqlite3_column_text(st, c);
            row += (c ? "|" : "") + (text ? std::string(reinterpret_cast<const char*>(text)) : std::string("NULL"));
        }
        rows.push_back(row);
    }
    sqlite3_finalize(st);
    return rows;
}

}  // namespace testutil
