#pragma once
// CategoryTree: the categories as nodes with their item names below them. Names are dragged
// from one category onto another (onto the category or onto any name in it); the tree does
// not move them itself but tells whoever listens, who changes the file and fills it again.
#include <QStringList>
#include <QTreeWidget>

class CategoryTree : public QTreeWidget {
    Q_OBJECT
public:
    // The role under which a node keeps its category's id (0: the names without a category).
    static constexpr int kIdRole = Qt::UserRole;

    using QTreeWidget::QTreeWidget;

    // The names selected (the names under selected nodes are not counted).
    QStringList selectedItemNames() const;
    // The category node of `item`: itself, or the node above a name; nullptr for none.
    static QTreeWidgetItem* categoryNode(QTreeWidgetItem* item);

signals:
    // Names were dropped on the node of category `id` (0: the names without a category).
    void itemsDropped(const QStringList& items, qlonglong id);

protected:
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool fromHere(const QDropEvent* event) const;
};
