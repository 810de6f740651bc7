// The category dialog and the budget page, driven with real clicks, keys and a drop on Qt's
// offscreen platform over the demo ledger (July 2008): names move by drag and by list,
// categories are made, renamed, merged and removed, and the report window follows; budgets
// typed into their cells are stored for every month or for one.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QInputDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QWindow>

#include <memory>

#include "app/MainWindow.h"
#include "app/Program.h"
#include "report/BudgetModel.h"
#include "report/BudgetView.h"
#include "report/CategoryDialog.h"
#include "report/CategoryTree.h"
#include "report/ReportWindow.h"
#include "store/ledger/CategoryMap.h"
#include "store/ledger/LedgerFile.h"
#include "tests/report/Popups.h"
#include "tests/ui/Controls.h"
#include "tests/ui/DialogRecorder.h"
#include "tests/ui/LedgerFolder.h"
#include "ui/ContextMenu.h"
#include "ui/DataGrid.h"
#include "ui/ReportChart.h"
#include "ui/Skin.h"

namespace {

// Each test gets a demo ledger in a temporary folder and the program built on it, with the main
// window shown and active. Before each test, 大米 and 猪肉 are put into 餐饮 and 香烟 into 烟酒.
class PlanWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::make_unique<LedgerFolder>(0, false);
        store::createLedgerFile("db1.mdb", "pakvun", true);
        program = std::make_unique<app::Program>(*qApp, store::kDefaultLedgerFile, store::kDefaultPassword);
        program->mainWindow().show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&program->mainWindow()));
        // Runs on the program's own connection after start-up, so the dialog and the report read
        // these assignments.
        for (const char* item : {"大米", "猪肉"})
            store::assignItemByName(db(), item, "餐饮", false);
        store::assignItemByName(db(), "香烟", "烟酒", false);
    }
    void TearDown() override
    {
        // The program goes first, then the skin, and only then the folder that holds its ledger
        // file.
        program.reset();
        ui::removeSkin(*qApp);
        folder.reset();
    }
    store::Connection& db() { return program->ledger().connection(); }
    CategoryDialog& dialog() { return program->categoryDialog(); }
    CategoryTree* tree() { return control<CategoryTree>(&dialog(), "categoryTree"); }

    // The node of `name` (a category, or a name under one) in the tree.
    QTreeWidgetItem* node(const QString& name)
    {
        // An exact, recursive match finds both categories and the names under them. If nothing
        // matches, the expectation fails and value(0) yields nullptr.
        const QList<QTreeWidgetItem*> found = tree()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_FALSE(found.isEmpty()) << name.toStdString();
        return found.value(0);
    }

    // The categories and their names as the file holds them: "餐饮: 大米 猪肉".
    std::vector<std::string> stored()
    {
        // Each category becomes its name and a colon, followed by its names with spaces between. A
        // category with no names gives a bare "烟酒:".
        std::vector<std::string> lines;
        for (const store::Category& c : store::listCategories(db())) {
            std::string line = c.name + ":";
            for (const std::string& item : c.items)
                line += " " + item;
            lines.push_back(line);
        }
        return lines;
    }

    // Opens the dialog from the main grid's menu and runs `steps` in it, then closes it.
    void inDialog(const std::function<void()>& steps)
    {
        // Runs the steps when the dialog appears, then presses its close button. shown.done()
        // afterwards confirms the callback ran.
        WhenShown<CategoryDialog> shown([&](CategoryDialog* d) {
            steps();
            QTest::mouseClick(control<QPushButton>(d, "closeButton"), Qt::LeftButton);
        });
        // The dialog is reached the way a user reaches it, through the main grid's context-menu
        // entry.
        std::unique_ptr<QMenu> menu(ui::makeContextMenu(control<ui::DataGrid>(&program->mainWindow(), "DBGrid1")));
        menuEntry(*menu, "分类…")->trigger();
        EXPECT_TRUE(shown.done());
    }

    std::unique_ptr<LedgerFolder> folder;
    std::unique_ptr<app::Program> program;
};

}  // namespace

TEST_F(PlanWindowsTest, NamesMoveByDragAndByList)
{
    inDialog([&] {
        // 鸡蛋 and 牛奶 are dragged from 未分类 onto 猪肉, a name in 餐饮.
        tree()->clearSelection();
        node("鸡蛋")->setSelected(true);
        node("牛奶")->setSelected(true);
        // Builds the drag payload from the selected indexes with the tree model's own mimeData, as
        // a mouse drag would carry.
        std::unique_ptr<QMimeData> data(tree()->model()->mimeData(tree()->selectionModel()->selectedIndexes()));
        // The window hands a drag to the widget under it, as it does for a drag of the mouse.
        const QPoint at = tree()->viewport()->mapTo(&dialog(), tree()->visualItemRect(node("猪肉")).center());
        // The enter event must come before the drop, or the drop is not offered to the tree.
        QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dialog().windowHandle(), &enter);
        QDropEvent drop(at, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dialog().windowHandle(), &drop);
        EXPECT_TRUE(drop.isAccepted());
        EXPECT_EQ(drop.dropAction(), Qt::CopyAction) << "the tree moves nothing itself";
        // Lets the stored move reach the tree before the new parent is read.
        QApplication::processEvents();
        EXPECT_EQ(node("鸡蛋")->parent()->text(0), "餐饮");

        // 香烟 goes to 未分类 by the list.
        tree()->clearSelection();
        node("香烟")->setSelected(true);
        auto* target = control<QComboBox>(&dialog(), "targetBox");
        // Choosing 未分类 takes 香烟 out of 烟酒, so 烟酒 is stored with no names.
        target->setCurrentIndex(target->findText(QString::fromUtf8(store::kUncategorized)));
        QTest::mouseClick(control<QPushButton>(&dialog(), "moveButton"), Qt::LeftButton);
        EXPECT_EQ(node("香烟")->parent()->text(0), QString::fromUtf8(store::kUncategorized));
    });
    // 鸡蛋 and 牛奶 joined 餐饮, 烟酒 is left empty, and 未分类 is never stored as a category.
    EXPECT_EQ(stored(), (std::vector<std::string>{"餐饮: 大米 牛奶 猪肉 鸡蛋", "烟酒:"}));
}

TEST_F(PlanWindowsTest, CategoriesAreMadeRenamedMergedAndRemovedAndTheReportFollows)
{
    ReportWindow& report = program->reportWindow();
    QTest::mouseClick(program->mainWindow().toolButton(3), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&report));
    auto* grouping = control<QComboBox>(&report, "groupingBox");
    // Category grouping over every period gives three rows before any change.
    grouping->setCurrentIndex(grouping->findText(QStringLiteral("按分类")));
    report.choosePeriod(4);  // everything
    EXPECT_EQ(report.chosenGrouping(), store::ReportGrouping::Category);
    ASSERT_EQ(report.report().rows.size(), 3u);
    EXPECT_EQ(ui::chartFigures(report.chart()).categories, 3) << "the pie shows the categories";

    // Presses OK on each message box, which accepts the removal's confirmation. Only that one box
    // is expected.
    DialogRecorder boxes;
    boxes.press("OK");
    inDialog([&] {
        control<QLineEdit>(&dialog(), "newNameEdit")->setText(QStringLiteral("零食"));
        QTest::mouseClick(control<QPushButton>(&dialog(), "createButton"), Qt::LeftButton);
        EXPECT_EQ(dialog().selectedCategory(), store::findCategory(db(), "零食").id) << "the new one is selected";

        tree()->setCurrentItem(node("烟酒"));
        WhenShown<QInputDialog> rename([](QInputDialog* d) {
            d->setTextValue(QStringLiteral("烟"));
            d->accept();
        });
        QTest::mouseClick(control<QPushButton>(&dialog(), "renameButton"), Qt::LeftButton);
        EXPECT_TRUE(rename.done());

        tree()->setCurrentItem(node("零食"));
        WhenShown<QInputDialog> merge([](QInputDialog* d) {
            // The merge offers only the other categories: 餐饮 and the renamed 烟, not 零食 itself.
            EXPECT_EQ(d->comboBoxItems(), (QStringList{"餐饮", "烟"}));
            d->setTextValue(QStringLiteral("餐饮"));
            d->accept();
        });
        QTest::mouseClick(control<QPushButton>(&dialog(), "mergeButton"), Qt::LeftButton);
        EXPECT_TRUE(merge.done());

        tree()->setCurrentItem(node("烟"));
        QTest::mouseClick(control<QPushButton>(&dialog(), "removeButton"), Qt::LeftButton);
    });
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text, "删除分类“烟”？它的名称回到“未分类”，它的预算一并删除。");
    // 零食 was merged into 餐饮, and 烟 was removed, sending 香烟 back to 未分类.
    EXPECT_EQ(stored(), (std::vector<std::string>{"餐饮: 大米 猪肉"}));
    // The open report was reread after the changes: two rows, with 未分类 first.
    ASSERT_EQ(report.report().rows.size(), 2u) << "the open report was read again";
    EXPECT_EQ(report.report().rows[0].item, store::kUncategorized);
}

TEST_F(PlanWindowsTest, BudgetsTypedIntoTheirCellsHoldForEveryMonthOrOne)
{
    ReportWindow& report = program->reportWindow();
    QTest::mouseClick(program->mainWindow().toolButton(3), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&report));
    control<QTabWidget>(&report, "viewTabs")->setCurrentIndex(1);
    BudgetView& view = report.budgetView();
    // July 2008, the month of the demo data.
    control<QDateEdit>(&view, "monthPicker")->setDate(QDate(2008, 7, 1));
    auto* table = control<QTableView>(&view, "budgetTable");

    // Clicks the budget cell of `row`, opens it with F2, types `amount` and presses Enter.
    auto type = [&](int row, const QString& amount) {
        const QModelIndex cell = table->model()->index(row, BudgetModel::kBudgetColumn);
        const QPoint at = table->visualRect(cell).center();
        // The click selects the cell and F2 opens its editor, which then holds the focus.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
        QTest::keyClick(table, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(qobject_cast<QLineEdit*>(editor));
        // Select-all and Delete clear the old value, so the amount replaces it. An empty amount
        // clears the budget.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, amount);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();  // the editor's commit, which queues the store
        QApplication::processEvents();  // the store
    };
    ASSERT_EQ(view.status().lines.size(), 3u);  // 餐饮, 烟酒, 未分类
    type(0, QStringLiteral("100"));
    // Unchecked, the next budget is stored for the shown month only.
    control<QCheckBox>(&view, "everyMonthCheck")->setChecked(false);
    type(1, QStringLiteral("200"));
    // 餐饮 spent 118.50 of 100.00, leaving −18.50 at 118.5%. The total's budget counts categories
    // only (300.00), but its spending includes 未分类's 343.40. That gives 300 − 636.90 = −336.90 and
    // 636.90 / 300 = 212.3%.
    const std::vector<std::vector<std::string>> july = {
        {"餐饮", "100.00", "118.50", "-18.50", "118.5%"},
        {"烟酒", "200.00", "175.00", "25.00", "87.5%"},
        {"未分类", "", "343.40", "", ""},
        {"合计", "300.00", "636.90", "-336.90", "212.3%"},
    };
    EXPECT_EQ(store::budgetLines(view.status()), july);
    EXPECT_GT(table->model()->index(0, BudgetModel::kShareColumn).data(BudgetModel::kShareRole).toDouble(), 1.0)
        << "the bar of a category past its budget";
    EXPECT_FALSE(table->model()->index(2, BudgetModel::kBudgetColumn).flags() & Qt::ItemIsEditable)
        << "the names without a category have no budget";

    // In August, 餐饮's every-month budget still shows and 烟酒's July-only budget does not.
    control<QDateEdit>(&view, "monthPicker")->setDate(QDate(2008, 8, 1));
    EXPECT_EQ(view.status().lines[0].budgetCents, 10000) << "餐饮's budget holds every month";
    EXPECT_EQ(view.status().lines[1].budgetCents, std::nullopt) << "烟酒's only in July";
    // The check box is still off, so clearing touches only an August budget, and none exists.
    // 10000 cents is the 100.00 typed earlier.
    type(0, QString());
    EXPECT_EQ(view.status().lines[0].budgetCents, 10000) << "August had no budget of its own to remove";
    // Checked again, the next clear applies to the every-month budget and removes it.
    control<QCheckBox>(&view, "everyMonthCheck")->setChecked(true);
    type(0, QString());
    EXPECT_EQ(view.status().lines[0].budgetCents, std::nullopt);
}
