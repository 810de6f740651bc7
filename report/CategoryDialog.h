#pragma once
// CategoryDialog ("分类"): the categories of items. Every category with its item names, and
// 未分类 with the names that belong to none; names are moved by dragging them onto another
// category or by choosing one under "移到"; categories are made, renamed, merged into another
// of their kind and removed. Each change is stored at once (one transaction) and the dialog
// tells whoever listens, so that reports and budgets follow.
#include <QDialog>

#include <memory>
#include <vector>

#include "store/ledger/CategoryMap.h"

class QTreeWidgetItem;
namespace store {
class Connection;
}
namespace Ui {
class CategoryDialog;
}

class CategoryDialog : public QDialog {
    Q_OBJECT
public:
    explicit CategoryDialog(store::Connection& connection, QWidget* parent = nullptr);
    ~CategoryDialog() override;

    // Reads the categories and shows the dialog modally; returns once it is closed.
    void showDialog();
    // Fills the tree and the lists from the file. Throws what reading throws.
    void loadCategories();

    // Handlers; each throws what the change throws, and the tree stays as it was then.
    //
    // Puts `items` into category `id` (0: into none).
    void moveItems(const QStringList& items, long long id);
    // "移入": the selected names into the category chosen under "移到".
    void moveSelected();
    // "新建": a category named as the box says, of the kind chosen beside it.
    void createCategory();
    // Renames the selected category, merges it into `into`, removes it.
    void renameSelected(const QString& name);
    void mergeSelected(long long into);
    void removeSelected();

    // The category of the selected node, or 0.
    long long selectedCategory() const;

signals:
    // The file's categories were changed.
    void categoriesChanged();

private:
    void connectHandlers();
    void askRename();
    void askMerge();
    void askRemove();
    void updateButtons();
    void select(long long id);
    const store::Category* category(long long id) const;

    std::unique_ptr<Ui::CategoryDialog> form_;
    store::Connection& connection_;
    std::vector<store::Category> categories_;
};
