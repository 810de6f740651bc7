#pragma once
// LedgerFolder: a fresh temporary folder holding a real ledger file db1.mdb (password
// "pakvun") with `rows` ledger rows named "r0", "r1", ...; it is the current folder while
// the object lives, since the program opens db1.mdb by its relative name.
#include <QDir>
#include <QTemporaryDir>

#include <string>

#include "store/engine/Connection.h"
#include "store/engine/Sqlite.h"
#include "store/ledger/Ledger.h"
#include "store/ledger/LedgerFile.h"

class LedgerFolder {
public:
    explicit LedgerFolder(int rows, bool withFile = true) : previous_(QDir::currentPath())
    {
        QDir::setCurrent(dir_.path());
        if (!withFile)
            return;
        store::createLedgerFile(store::kDefaultLedgerFile, store::kDefaultPassword, false);
        if (rows > 0)
            addRows(0, rows);
    }
    ~LedgerFolder() { QDir::setCurrent(previous_); }

    QString path() const { return dir_.path(); }

    // Runs statements on db1.mdb through a connection of its own, as another program would.
    static void exec(const std::string& sql)
    {
        store::Connection db(store::kDefaultLedgerFile, store::kDefaultPassword);
        db.open();
        store::execSql(db.handle(), sql.c_str());
    }

    // Adds rows named r<first> .. r<first+count-1>, with 小计 equal to the number.
    static void addRows(int first, int count)
    {
        std::string sql = "INSERT INTO table1 (名称,单位,单价,数量,小计,收支) VALUES ";
        for (int i = first; i < first + count; ++i) {
            std::string n = std::to_string(i);
            sql += (i > first ? "," : "") + ("('r" + n + "','个',1," + n + "," + n + ",0)");
        }
        exec(sql);
    }

private:
    QTemporaryDir dir_;
    QString previous_;
};
