// The import dialog in the running program: opened from the grid's menu and by Ctrl+I; the first
// 20 rows shown as they will be stored, a refused line shown with its reason among the others,
// duplicates marked; a column mapped anew by the keyboard; "导入" adds the rows, which the main
// grid shows at once; a large import cancelled from its progress bar adds nothing; an import
// taken back from the list of earlier imports; a profile saved and applied.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fstream>

#include "app/MainWindow.h"
#include "app/Program.h"
#include "import/ImportDialog.h"
#include "import/ImportProfiles.h"
#include "store/ledger/import/ImportBatches.h"
#include "tests/ui/Controls.h"
#include "tests/ui/DialogRecorder.h"
#include "tests/ui/LedgerFolder.h"
#include "ui/ContextMenu.h"
#include "ui/DataGrid.h"
#include "ui/Skin.h"

namespace {

const QString kStatements = QStringLiteral(PLUMETH_SOURCE_DIR "/tests/store/ledger/statements/");

// Starts a whole app::Program over a fresh ledger folder for each test, with its main window shown
// and active, and takes it down again afterwards; the helpers below reach the dialog's and the
// grid's controls by their object names.
class ImportWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::make_unique<LedgerFolder>(2);
        // Native-format, user-scope QSettings now land in the temporary config directory, so
        // anything saved during a test, such as an import profile, goes away with `config` and
        // never reaches the user's own settings; this has to happen before the program is built.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
        program = std::make_unique<app::Program>(*qApp, store::kDefaultLedgerFile, store::kDefaultPassword);
        program->mainWindow().show();
        program->mainWindow().activateWindow();
        // The keyboard tests below send keys to widgets of this window, which only behave as typed
        // keys once the window is really active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&program->mainWindow()));
    }
    void TearDown() override
    {
        // The program goes first because it was opened on the ledger file inside `folder`; the
        // folder is removed last.
        program.reset();
        ui::removeSkin(*qApp);
        folder.reset();
    }

    ImportDialog& dialog() { return program->importDialog(); }
    QTableWidget* preview() { return control<QTableWidget>(&dialog(), "previewTable"); }
    QString previewText(int row, int column)
    {
        QTableWidgetItem* item = preview()->item(row, column);
        // A cell without an item reads as an empty string, so a check on a missing cell fails on
        // its text instead of crashing.
        return item ? item->text() : QString();
    }
    ui::DataGrid* grid() { return control<ui::DataGrid>(&program->mainWindow(), "DBGrid1"); }
    QString factsText() { return control<QLabel>(&dialog(), "factsLabel")->text(); }

    // Opens the dialog from the grid's menu, runs `inside` once it shows, then closes it.
    void withDialog(const std::function<void()>& inside)
    {
        bool ran = false;
        // The zero timer fires inside the event loop that runs while the dialog is open; the close
        // click ends that loop, so trigger() comes back only after `inside` has run, which the
        // check on `ran` confirms.
        QTimer::singleShot(0, [&] {
            EXPECT_TRUE(dialog().isVisible());
            inside();
            ran = true;
            QTest::mouseClick(control<QPushButton>(&dialog(), "closeButton"), Qt::LeftButton);
        });
        // The menu is built here and owned by the unique_ptr, so it is deleted when the helper
        // returns.
        std::unique_ptr<QMenu> menu(ui::makeContextMenu(grid()));
        menuEntry(*menu, "导入账单…")->trigger();
        EXPECT_TRUE(ran);
    }

    QTemporaryDir config;
    std::unique_ptr<LedgerFolder> folder;
    std::unique_ptr<app::Program> program;
};

// Binary mode writes every "\n" exactly as given, so the statement has the same line ends on every
// platform.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST_F(ImportWindow, ThePreviewShowsRowsAsStoredAndImportAddsThemToTheGrid)
{
    // The one message box the import shows is answered with OK and recorded, so its text can be
    // checked after the dialog has closed.
    DialogRecorder boxes;
    boxes.press("OK");
    withDialog([&] {
        dialog().chooseFile(kStatements + "bank-gb18030.csv");
        EXPECT_EQ(factsText(), "CSV 账单，编码 GB18030，逗号分隔，表头在第 6 行。");
        // Six lines after the header: five transactions and one line that is refused, shown as the
        // last preview row.
        EXPECT_EQ(preview()->rowCount(), 6);
        EXPECT_EQ(previewText(0, 0), "7");
        EXPECT_EQ(previewText(0, 1), "导入");
        EXPECT_EQ(previewText(0, 2), "2024-05-01");
        EXPECT_EQ(previewText(0, 3), "北京物业管理有限公司");
        EXPECT_EQ(previewText(0, 4), "支出");
        EXPECT_EQ(previewText(0, 5), "1280");
        EXPECT_EQ(previewText(1, 4), "收入");
        EXPECT_EQ(previewText(5, 1), "不导入：holds no transaction");
        // Importing adds the five rows to the two already in the ledger, giving the 7 rows checked
        // after the dialog closes.
        QTest::mouseClick(control<QPushButton>(&dialog(), "importButton"), Qt::LeftButton);
        EXPECT_EQ(previewText(0, 1), "重复，跳过");  // read again: now they are in the ledger
        EXPECT_EQ(control<QLabel>(&dialog(), "summaryLabel")->text(),
                  "导入了 5 条记录；跳过重复的 0 条，不是收支的 1 行。");
    });
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text, "导入了 5 条记录；跳过重复的 0 条，不是收支的 1 行。");
    EXPECT_EQ(program->ledger().ledgerTable().knownRowCount(), 7);
    EXPECT_EQ(grid()->model()->rowCount(), 7);
    // The grid lands on the last added row, index 6 of 7.
    EXPECT_EQ(grid()->currentIndex().row(), 6);
}

TEST_F(ImportWindow, ARefusedLineIsShownAmongTheOthersAndTheImportAddsNothing)
{
    std::string rows = "交易时间,金额,交易对方\n";
    for (int i = 1; i <= 25; ++i)
        rows +=
            (i == 3 ? std::string("2024-02-30") : "2024-02-" + std::to_string(i)) + "," + std::to_string(i) + ",店\n";
    // Written by a relative path, which has to end up in folder->path(), where chooseFile below
    // looks for it.
    writeFile("refused.csv", rows);
    DialogRecorder boxes;
    boxes.press("OK");
    withDialog([&] {
        dialog().chooseFile(folder->path() + "/refused.csv");
        EXPECT_EQ(preview()->rowCount(), ImportDialog::kPreviewRows);
        EXPECT_EQ(previewText(2, 1), "读不懂：the date '2024-02-30' does not read");
        EXPECT_EQ(previewText(3, 3), "店");
        // One unreadable line refuses the whole import: the box is critical and names the first
        // bad line.
        QTest::mouseClick(control<QPushButton>(&dialog(), "importButton"), Qt::LeftButton);
    });
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.seen()[0].text,
              "有 1 行读不懂，什么也没有添加。第一处：line 4: the date '2024-02-30' does not read.");
    // Still only the rows the ledger had before; none of the 24 readable lines was added.
    EXPECT_EQ(program->ledger().ledgerTable().knownRowCount(), 2);
}

TEST_F(ImportWindow, AColumnMappedAnewByTheKeyboardChangesThePreview)
{
    withDialog([&] {
        dialog().chooseFile(kStatements + "payapp-utf8.csv");
        EXPECT_EQ(previewText(0, 3), "美团外卖");
        auto* mapping = control<QTableWidget>(&dialog(), "mappingTable");
        ASSERT_EQ(mapping->rowCount(), 7);
        EXPECT_EQ(mapping->item(1, 0)->text(), "交易对方");
        auto* box = qobject_cast<QComboBox*>(mapping->cellWidget(1, 1));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->currentText(), "名称");
        // The box needs focus for key clicks to change its choice; End selects the last choice,
        // and Up then steps one choice back from it.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_End);  // 忽略, the last choice
        QTest::qWait(50);                   // the preview is read again, with new boxes
        box = qobject_cast<QComboBox*>(mapping->cellWidget(1, 1));
        QTest::keyClick(box, Qt::Key_Up);  // 其他: kept in the remarks
        QTest::qWait(50);
        box = qobject_cast<QComboBox*>(mapping->cellWidget(1, 1));
        EXPECT_EQ(box->currentText(), "其他");
        EXPECT_EQ(previewText(0, 3), "午餐：黄焖鸡米饭, 加蛋");  // the next name column
        EXPECT_TRUE(previewText(0, 9).contains("交易对方：美团外卖")) << previewText(0, 9).toStdString();
        EXPECT_EQ(previewText(3, 1), "重复，跳过");
    });
}

TEST_F(ImportWindow, ALargeImportCancelledFromItsProgressBarAddsNothing)
{
    std::string rows = "date,amount,payee\n";
    // 8 << 20 is 8 MiB; each line is 20 + up to 6 digits + 9 bytes, about 35, so 200000 lines take
    // about 7 MB and fit without reallocating.
    rows.reserve(8 << 20);
    for (int i = 0; i < 200000; ++i)
        rows += "2024-03-01 12:00:00," + std::to_string(i + 1) + ".25,shop\n";
    writeFile("large.csv", rows);
    bool cancelled = false;
    // The poll also runs from the progress dialog's event loop during the import, so it is started
    // before the import button is clicked; that click comes back only when the import is over, as
    // the summary check right after it shows.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(w);
            // `cancelled` makes the poll press once, even if a progress dialog stays visible for a
            // few more ticks.
            if (!progress || !progress->isVisible() || cancelled)
                continue;
            // The first push button found in the progress dialog is the one clicked as cancel.
            QPushButton* cancel = progress->findChild<QPushButton*>();
            if (cancel) {
                QTest::mouseClick(cancel, Qt::LeftButton);
                cancelled = true;
            }
        }
    });
    poll.start();
    withDialog([&] {
        dialog().chooseFile(folder->path() + "/large.csv");
        EXPECT_EQ(preview()->rowCount(), ImportDialog::kPreviewRows);
        QTest::mouseClick(control<QPushButton>(&dialog(), "importButton"), Qt::LeftButton);
        EXPECT_EQ(control<QLabel>(&dialog(), "summaryLabel")->text(), "导入取消了，什么也没有添加。");
    });
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(program->ledger().ledgerTable().knownRowCount(), 2);
}

TEST_F(ImportWindow, CtrlIOpensTheDialogWhoseSecondPageTakesAnImportBack)
{
    // The statement is imported through the store rather than the dialog, which gives the dialog's
    // second page one batch to list.
    store::ImportOptions none;
    auto rows = store::openStatement((kStatements + "bank.qif").toStdString(), none);
    store::importRows(program->ledger().ledgerTable(), *rows, "bank.qif", false, false);
    // The two rows the folder starts with plus the three from the statement, the 3 the batch list
    // and the box text show.
    ASSERT_EQ(grid()->model()->rowCount(), 5);
    DialogRecorder boxes;
    boxes.press("OK");
    bool shown = false;
    QTimer::singleShot(0, [&] {
        shown = dialog().isVisible();
        auto* list = control<QTableWidget>(&dialog(), "batchList");
        ASSERT_EQ(list->rowCount(), 1);
        EXPECT_EQ(list->item(0, 2)->text(), "3");
        list->selectRow(0);
        // Undo asks first; the recorder answers OK, and the rows are removed from the ledger.
        QTest::mouseClick(control<QPushButton>(&dialog(), "undoButton"), Qt::LeftButton);
        // The batch stays listed after the undo, its count of rows still in the ledger drops to 0,
        // a further column is filled in, and undo is disabled for it.
        EXPECT_EQ(list->item(0, 3)->text(), "0");
        EXPECT_FALSE(list->item(0, 4)->text().isEmpty());
        EXPECT_FALSE(control<QPushButton>(&dialog(), "undoButton")->isEnabled());
        QTest::keyClick(&dialog(), Qt::Key_Escape);
    });
    grid()->setFocus();
    // The shortcut is pressed on the focused grid, as a user of the main window would.
    QTest::keyClick(grid(), Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(shown);
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text, "撤销第 1 批导入？它添加的、还在账上的 3 条记录都会删除。");
    EXPECT_EQ(grid()->model()->rowCount(), 2);
}

TEST_F(ImportWindow, AStatementWithoutAHeaderIsMappedByItsColumnsAndTheProfileKeepsThat)
{
    // The first line is not a transaction and the second uses semicolons, so the statement only
    // reads once one line is skipped and the separator is changed.
    writeFile("plain.csv", "exported by my bank\n2024-04-01;12.50;bakery\n");
    withDialog([&] {
        dialog().chooseFile(folder->path() + "/plain.csv");
        EXPECT_TRUE(factsText().contains("No header line")) << factsText().toStdString();
        control<QSpinBox>(&dialog(), "skipSpin")->setValue(1);
        control<QComboBox>(&dialog(), "separatorBox")->setCurrentIndex(2);  // 分号
        auto* mapping = control<QTableWidget>(&dialog(), "mappingTable");
        ASSERT_EQ(mapping->rowCount(), 3);  // offered although the statement does not read yet
        EXPECT_EQ(mapping->item(0, 0)->text(), "第 1 列：2024-04-01");
        // Mapped in column order, column 1 to date, 2 to 小计 and 3 to name, the map saved below as
        // "1=日期,2=小计,3=名称".
        const char* fields[] = {"日期", "小计", "名称"};
        for (int c = 0; c < 3; ++c) {
            auto* box = qobject_cast<QComboBox*>(mapping->cellWidget(c, 1));
            ASSERT_NE(box, nullptr) << c;
            box->setCurrentText(QString::fromUtf8(fields[c]));
            QTest::qWait(20);  // the preview is read again, with new boxes
        }
        EXPECT_EQ(previewText(0, 3), "bakery");
        EXPECT_EQ(previewText(0, 4), "收入");
        control<QComboBox>(&dialog(), "profileBox")->setEditText("面包店");
        QTest::mouseClick(control<QPushButton>(&dialog(), "saveProfileButton"), Qt::LeftButton);
    });
    // The profile saved under the name typed into profileBox holds the skip count, the separator
    // and the 1-based column map.
    std::optional<store::ImportOptions> saved = ImportProfiles::load("面包店");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->skipLines, 1);
    EXPECT_EQ(saved->separator, ';');
    EXPECT_EQ(mapText(saved->map), "1=日期,2=小计,3=名称");
    withDialog([&] {
        dialog().chooseFile(folder->path() + "/plain.csv");
        // Applied after the file is chosen, the profile brings back the skip count, separator and
        // mapping, and the amount 12.50 shows as 12.5.
        dialog().applyProfile("面包店");
        EXPECT_EQ(previewText(0, 3), "bakery");
        EXPECT_EQ(previewText(0, 5), "12.5");
    });
}

}  // namespace
