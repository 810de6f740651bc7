#pragma once
// QueryWindowFixture: a demo ledger (July 2008, password "pakvun") in a temporary folder and
// the program's four windows made on it as at start-up; `form` is the query window.
// The helpers drive it with real keys and clicks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/Startup.h"
#include "query/QueryWindow.h"
#include "store/data/QueryDataset.h"
#include "store/engine/Connection.h"
#include "store/ledger/Ledger.h"
#include "store/ledger/LedgerFile.h"
#include "tests/ui/Controls.h"
#include "tests/ui/LedgerFolder.h"
#include "ui/DataGrid.h"
#include "ui/DataMemo.h"
#include "ui/Skin.h"

class QueryWindowFixture : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override { stop(); }

    // Makes the demo ledger, runs `extraSql` on it, and creates the four windows.
    void start(const std::string& extraSql = {})
    {
        folder = std::make_unique<LedgerFolder>(0, false);
        store::createLedgerFile("db1.mdb", "pakvun", true);
        if (!extraSql.empty())
            execInFile(extraSql);
        program = std::make_unique<app::Program>(*qApp, store::kDefaultLedgerFile, store::kDefaultPassword);
        form = &program->queryWindow();
    }
    void stop()
    {
        form = nullptr;
        program.reset();
        ui::removeSkin(*qApp);
        folder.reset();
    }
    void restart(const std::string& extraSql = {})
    {
        stop();
        start(extraSql);
    }

    // Shows the main window and opens the query window with the second toolbar button.
    void openWindow()
    {
        program->mainWindow().show();
        QTest::mouseClick(program->mainWindow().toolButton(1), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }

    static void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Types `text` into `widget`: ASCII as key presses, anything else as an input method
    // commits, the way Chinese arrives from an input method.
    static void typeText(QWidget* widget, const QString& text)
    {
        for (QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(widget, c.toLatin1());
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(QString(c));
                QApplication::sendEvent(widget, &commit);
            }
        }
    }

    // Replaces the text of an editable combo box by typing.
    static void type(QComboBox* box, const QString& text)
    {
        QLineEdit* edit = box->lineEdit();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        typeText(edit, text);
    }

    // Moves a picker's day by `days` with the arrow keys on its day section.
    static void stepDay(QDateEdit* picker, int days)
    {
        picker->setFocus();
        QTest::keyClick(picker, Qt::Key_End);
        for (int i = 0; i < std::abs(days); ++i)
            QTest::keyClick(picker, days < 0 ? Qt::Key_Down : Qt::Key_Up);
    }

    // The one cell of DBGrid2, or "<no row>".
    QString totalCell() const
    {
        QAbstractItemModel* model = totalGrid()->model();
        if (model->rowCount() == 0 || model->columnCount() == 0)
            return QStringLiteral("<no row>");
        return model->index(0, 0).data().toString();
    }

    // Runs one statement on the ledger file through a connection of its own.
    static void execInFile(const std::string& sql) { LedgerFolder::exec(sql); }

    // Reads column 0 of every row of a statement through a connection of its own: a text
    // as it is stored, Null as "<null>", anything else as its display text.
    static std::vector<std::string> readFromFile(const std::string& sql)
    {
        store::Connection db{store::kDefaultLedgerFile, store::kDefaultPassword};
        store::QueryDataset q{"Reader", &db};
        q.sql = {sql};
        q.open();
        std::vector<std::string> texts;
        for (q.first(); !q.eof(); q.next()) {
            store::Value v = q.valueAt(q.currentRow(), 0);
            if (auto* text = std::get_if<std::string>(&v))
                texts.push_back(*text);
            else
                texts.push_back(store::isNull(v) ? "<null>" : q.displayText(q.currentRow(), 0));
        }
        return texts;
    }

    // The remarks of the current row of the query window's free result, "" for Null.
    QString currentRemarks() const
    {
        store::Value v = form->statementQuery().fieldByName("备注");
        return store::isNull(v) ? QString() : QString::fromStdString(std::get<std::string>(v));
    }

    static long long rowsInFile() { return std::stoll(readFromFile("select count(*) as n from table1").at(0)); }

    // A hash of the ledger file and of its write-ahead log, where changes land first.
    static QByteArray fileHash()
    {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const char* name : {"db1.mdb", "db1.mdb-wal"}) {
            QFile file(QString::fromLatin1(name));
            if (file.open(QIODevice::ReadOnly))
                hash.addData(file.readAll());
        }
        return hash.result();
    }

public:
    // The window's controls, by the names the documented behaviour gives them.
    ui::DataGrid* resultGrid() const { return control<ui::DataGrid>(form, "DBGrid1"); }
    ui::DataGrid* totalGrid() const { return control<ui::DataGrid>(form, "DBGrid2"); }
    ui::DataMemo* remarksMemo() const { return control<ui::DataMemo>(form, "DBMemo1"); }
    QComboBox* itemBox() const { return control<QComboBox>(form, "ComboBox1"); }
    QComboBox* statementBox() const { return control<QComboBox>(form, "ComboBox2"); }
    QPushButton* totalButton() const { return control<QPushButton>(form, "Button1"); }
    QPushButton* runButton() const { return control<QPushButton>(form, "Button2"); }
    QPushButton* closeButton() const { return control<QPushButton>(form, "BitBtn1"); }
    QDateEdit* fromPicker() const { return control<QDateEdit>(form, "DateTimePicker1"); }
    QDateEdit* toPicker() const { return control<QDateEdit>(form, "DateTimePicker2"); }
    QFrame* closePanel() const { return control<QFrame>(form, "Panel1"); }
    QFrame* statementPanel() const { return control<QFrame>(form, "Panel2"); }
    QGroupBox* totalGroup() const { return control<QGroupBox>(form, "GroupBox1"); }
    QGroupBox* statementGroup() const { return control<QGroupBox>(form, "GroupBox2"); }

protected:
    std::unique_ptr<LedgerFolder> folder;
    std::unique_ptr<app::Program> program;
    QueryWindow* form = nullptr;
};

// The two statements of the expense total.
inline std::string allItemsStatement(const std::string& from, const std::string& to)
{
    return "select sum(小计) as 当天支出 from table1 where 收支=False and 日期 between #" + from + "# and #" + to + "#";
}

inline std::string nameStatement(const std::string& item, const std::string& from, const std::string& to)
{
    return "select sum(小计) as 当天支出 from table1 where 收支=False and 名称='" + item + "' and 日期 between #" +
           from + "# and #" + to + "#";
}
