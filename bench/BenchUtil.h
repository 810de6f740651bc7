#pragma once
// Small timing helpers: each figure is a ratio against a baseline measured in the same run.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "store/engine/Sqlite.h"
#include "store/ledger/Ledger.h"
#include "store/ledger/LedgerFile.h"

namespace bench {

// The middle value of `v` (the upper of the two middle ones when their count is even).
inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Median wall time of `runs` calls, in microseconds.
inline double medianMicros(int runs, const std::function<void()>& f)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        auto a = std::chrono::steady_clock::now();
        f();
        auto b = std::chrono::steady_clock::now();
        t.push_back(std::chrono::duration<double, std::micro>(b - a).count());
    }
    return median(std::move(t));
}

// Median figures of `ours` and `base`, measured in turns so that both meet the same machine state.
inline std::pair<double, double> inTurns(int runs, const std::function<double()>& ours,
                                         const std::function<double()>& base)
{
    std::vector<double> a, b;
    for (int i = 0; i < runs; ++i) {
        a.push_back(ours());
        b.push_back(base());
    }
    return {median(std::move(a)), median(std::move(b))};
}

inline void report(const std::string& name, double ratio, double goal)
{
    std::printf("%-44s %6.2f (goal <= %.2f)%s\n", name.c_str(), ratio, goal, ratio <= goal ? "" : "  MISSED");
    std::fflush(stdout);
}

inline void reportDetail(const std::string& name, double value, const char* unit)
{
    std::printf("  %-42s %10.1f %s\n", name.c_str(), value, unit);
}

inline long residentKb()
{
    std::ifstream in("/proc/self/status");
    std::string key;
    long value = 0;
    while (in >> key) {
        if (key == "VmRSS:") {
            in >> value;
            return value;
        }
        in.ignore(4096, '\n');
    }
    return 0;
}

inline sqlite3* rawOpen(const std::string& file)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    store::applyCipherSettings(db, store::kDefaultPassword);
    sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    return db;
}

inline void rawExec(sqlite3* db, const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.substr(0, 60).c_str(), error ? error : "?");
        sqlite3_free(error);
        std::exit(1);
    }
}

// Generated ledger rows: row i over 40 items and two years, with an income every 25th row and
// a remark every 7th; the engine makes them in one statement from a recursive count.
constexpr const char* kGeneratedRows =
    "WITH RECURSIVE n(i) AS (SELECT 0 WHERE ?1 > 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?1) "
    "INSERT INTO table1 (名称,单位,单价,数量,小计,收支,备注,日期) "
    "SELECT 'item' || (i % 40), '个', 1 + (i % 97) / 4.0, 1 + i % 5, (1 + (i % 97) / 4.0) * (1 + i % 5), "
    "CASE WHEN i % 25 = 0 THEN -1 ELSE 0 END, CASE WHEN i % 7 = 0 THEN 'a remark' END, "
    "printf('%04d-%02d-%02d %02d:%02d:00', 2007 + (i / 500000) % 2, 1 + (i / 41000) % 12, "
    "1 + (i / 1300) % 28, (i / 60) % 24, i % 60) FROM n";

// A ledger of `rows` generated rows, made once and kept. The file's triggers keep its rowid
// runs as for any insert; its indexes are dropped and made again after the rows, which sorts
// once instead of growing them row by row.
inline std::string ledgerFile(const std::string& folder, long rows)
{
    // The name carries the schema's version, so a ledger made by an older schema is not reused.
    std::string file = folder + "/ledger-v6-" + std::to_string(rows) + ".mdb";
    if (std::ifstream(file).good())
        return file;
    std::string tmp = file + ".part";
    std::remove(tmp.c_str());
    store::createLedgerFile(tmp, store::kDefaultPassword, false);
    sqlite3* db = rawOpen(tmp);
    std::vector<std::pair<std::string, std::string>> indexes;  // name, statement
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = 'table1' "
                       "AND sql IS NOT NULL",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        indexes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                             reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    sqlite3_finalize(st);
    rawExec(db, "PRAGMA cache_size = -262144");
    rawExec(db, "PRAGMA synchronous = OFF");
    rawExec(db, "PRAGMA journal_mode = OFF");  // a file that fails is thrown away anyway
    rawExec(db, "BEGIN");
    for (const auto& index : indexes)
        rawExec(db, "DROP INDEX \"" + index.first + "\"");
    sqlite3_prepare_v2(db, kGeneratedRows, -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, rows);
    if (sqlite3_step(st) != SQLITE_DONE) {
        std::fprintf(stderr, "generating %ld rows: %s\n", rows, sqlite3_errmsg(db));
        std::exit(1);
    }
    sqlite3_finalize(st);
    for (const auto& index : indexes)
        rawExec(db, index.second);
    rawExec(db, "COMMIT");
    rawExec(db, "PRAGMA journal_mode = WAL");  // as the program's files are
    sqlite3_close(db);
    std::rename(tmp.c_str(), file.c_str());
    return file;
}

// A payment app's statement of `rows` rows, made once and kept: a header, then one transaction
// a minute over 40 payees, an income every 25th row, a remark with a comma every 7th.
inline std::string statementCsv(const std::string& folder, long rows)
{
    std::string file = folder + "/statement-v1-" + std::to_string(rows) + ".csv";
    if (std::ifstream(file).good())
        return file;
    std::string tmp = file + ".part";
    {
        std::ofstream out(tmp, std::ios::binary);
        out << "交易时间,交易对方,商品,收/支,金额(元),支付方式,交易单号,备注\n";
        char line[256];
        for (long i = 0; i < rows; ++i) {
            long minute = i;
            int day = static_cast<int>(1 + (minute / 1440) % 28), month = static_cast<int>(1 + (minute / 40320) % 12);
            int year = static_cast<int>(2020 + minute / 483840);
            std::snprintf(line, sizeof line,
                          "%04d-%02d-%02d %02d:%02d:00,商户%ld,商品%ld,%s,%ld.%02ld,零钱,42000%010ld,%s\n", year, month,
                          day, static_cast<int>((minute / 60) % 24), static_cast<int>(minute % 60), i % 40, i % 97,
                          i % 25 == 0 ? "收入" : "支出", 1 + i % 300, i % 100, i, i % 7 == 0 ? "\"午餐, 加蛋\"" : "");
            out << line;
        }
    }
    std::rename(tmp.c_str(), file.c_str());
    return file;
}

}  // namespace bench
