#include "report/CategoryTree.h"

#include <QDropEvent>
#include <QMimeData>

QStringList CategoryTree::selectedItemNames() const
{
    QStringList names;
    for (QTreeWidgetItem* item : selectedItems())
        if (item->parent())
            names << item->text(0);
    return names;
}

QTreeWidgetItem* CategoryTree::categoryNode(QTreeWidgetItem* item)
{
    return item && item->parent() ? item->parent() : item;
}

// Whether `event` carries names dragged from this tree (a view's own drag, in its own format).
bool CategoryTree::fromHere(const QDropEvent* event) const
{
    return event->mimeData() && event->mimeData()->hasFormat(mimeTypes().value(0)) && !selectedItemNames().isEmpty();
}

void CategoryTree::dragMoveEvent(QDragMoveEvent* event)
{
    const bool here = fromHere(event) && itemAt(event->position().toPoint());
    if (here)
        event->acceptProposedAction();
    else
        event->ignore();
}

// The drop is answered as a copy, so the drag leaves the names where they are; the listener
// is told once the drag has ended, as it fills the tree again.
void CategoryTree::dropEvent(QDropEvent* event)
{
    QTreeWidgetItem* node = categoryNode(itemAt(event->position().toPoint()));
    const QStringList names = selectedItemNames();
    if (!fromHere(event) || !node) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    const qlonglong id = node->data(0, kIdRole).toLongLong();
    QMetaObject::invokeMethod(
        this, [this, names, id] { emit itemsDropped(names, id); }, Qt::QueuedConnection);
}
