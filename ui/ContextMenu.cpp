#include "ui/ContextMenu.h"

#include <QAbstractScrollArea>
#include <QMenu>

#include <memory>

#include "ui/MessageDialogs.h"

namespace ui {
namespace {

constexpr char kEntries[] = "contextMenuEntries";

// The entries live as long as the widget: a child object holds them.
class EntryList : public QObject {
public:
    EntryList(QWidget* owner, std::vector<MenuEntry> entries) : QObject(owner), entries(std::move(entries))
    {
        setObjectName(QString::fromLatin1(kEntries));
    }
    std::vector<MenuEntry> entries;
};

EntryList* entriesOf(QWidget* widget)
{
    return widget->findChild<EntryList*>(QString::fromLatin1(kEntries), Qt::FindDirectChildrenOnly);
}

}  // namespace

void setContextMenu(QWidget* widget, std::vector<MenuEntry> entries)
{
    delete entriesOf(widget);
    new EntryList(widget, std::move(entries));
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::disconnect(widget, &QWidget::customContextMenuRequested, nullptr, nullptr);
    QObject::connect(widget, &QWidget::customContextMenuRequested, widget, [widget](const QPoint& pos) {
        auto* area = qobject_cast<QAbstractScrollArea*>(widget);
        QPoint global = area ? area->viewport()->mapToGlobal(pos) : widget->mapToGlobal(pos);
        std::unique_ptr<QMenu> menu(makeContextMenu(widget));
        if (menu)
            menu->exec(global);
    });
}

QMenu* makeContextMenu(QWidget* widget)
{
    EntryList* list = entriesOf(widget);
    if (!list)
        return nullptr;
    auto* menu = new QMenu(widget);
    for (const MenuEntry& entry : list->entries) {
        QAction* action = menu->addAction(entry.text);
        action->setEnabled(!entry.enabled || entry.enabled());
        auto run = entry.run;
        QObject::connect(action, &QAction::triggered, menu, [run] { guard(run); });
    }
    return menu;
}

}  // namespace ui
