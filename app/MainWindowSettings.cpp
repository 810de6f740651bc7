// MainWindow's keys and hints, and what it remembers between runs: its geometry, the grid's
// column widths and the grid's order (see ui/UserSettings.h).
#include <QAction>
#include <QHeaderView>
#include <QToolBar>
#include <QToolButton>

#include "app/FilterBar.h"
#include "app/LedgerBrowser.h"
#include "app/MainWindow.h"
#include "store/data/TableDataset.h"
#include "ui/MessageDialogs.h"
#include "ui/UserSettings.h"
#include "ui_MainWindow.h"

namespace {

constexpr int kNarrowestColumn = 8;
constexpr int kWidestColumn = 4000;

}  // namespace

// Every tile has a key and says so in its hint; the keys work wherever the focus is in the
// window.
void MainWindow::assignKeys()
{
    struct Key {
        QAction* action;
        QList<QKeySequence> keys;
        const char* hint;
    };
    const Key keys[] = {
        {form_->entryAction, {QKeySequence(Qt::Key_Insert), QKeySequence(Qt::CTRL | Qt::Key_N)}, "追加记录"},
        {form_->queryAction, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)}, "查询"},
        {form_->aboutAction, {QKeySequence(Qt::Key_F1)}, "关于"},
        {form_->reportAction, {QKeySequence(Qt::CTRL | Qt::Key_R)}, "收支报表"},
    };
    for (const Key& key : keys) {
        key.action->setShortcuts(key.keys);
        key.action->setShortcutContext(Qt::WindowShortcut);
        QStringList texts;
        for (const QKeySequence& sequence : key.keys)
            texts << sequence.toString(QKeySequence::NativeText);
        const QString hint =
            QString::fromUtf8(key.hint) + QStringLiteral(" (") + texts.join(QStringLiteral("，")) + ")";
        key.action->setToolTip(hint);
        if (auto* button = qobject_cast<QToolButton*>(form_->toolBar->widgetForAction(key.action)))
            button->setToolTip(hint);
    }
}

void MainWindow::restoreArrangement()
{
    const auto settings = ui::userSettings();
    settings->beginGroup(QStringLiteral("MainWindow"));
    restoreGeometry(settings->value(QStringLiteral("geometry")).toByteArray());
    QHeaderView* titles = form_->ledgerGrid->horizontalHeader();
    const QStringList widths = settings->value(QStringLiteral("columnWidths")).toStringList();
    for (int c = 0; c < widths.size() && c < titles->count(); ++c) {
        bool number = false;
        const int width = widths[c].toInt(&number);
        if (number && width >= kNarrowestColumn && width <= kWidestColumn)
            titles->resizeSection(c, width);
    }
    const QString column = settings->value(QStringLiteral("sortColumn")).toString();
    const bool descending = settings->value(QStringLiteral("sortDescending")).toBool();
    if (!column.isEmpty() && ledger_.findField(column.toStdString()) >= 0)
        ui::guard([&] { showOrder({column.toStdString(), descending}); });
}

void MainWindow::saveArrangement() const
{
    const auto settings = ui::userSettings();
    settings->beginGroup(QStringLiteral("MainWindow"));
    settings->setValue(QStringLiteral("geometry"), saveGeometry());
    QHeaderView* titles = form_->ledgerGrid->horizontalHeader();
    QStringList widths;
    for (int c = 0; c < titles->count(); ++c)
        widths << QString::number(titles->sectionSize(c));
    settings->setValue(QStringLiteral("columnWidths"), widths);
    settings->setValue(QStringLiteral("sortColumn"), QString::fromStdString(browser_->order().column));
    settings->setValue(QStringLiteral("sortDescending"), browser_->order().descending);
}
