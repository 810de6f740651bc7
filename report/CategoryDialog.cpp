#include "report/CategoryDialog.h"

#include <QHeaderView>
#include <QInputDialog>

#include "report/CategoryTree.h"
#include "ui/FormFont.h"
#include "ui/MessageDialogs.h"
#include "ui/ModalShow.h"
#include "ui_CategoryDialog.h"

namespace {

constexpr int kFontPixels = 12;

QString text(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string utf8(const QString& s) { return s.toUtf8().toStdString(); }

QTreeWidgetItem* node(const QString& name, const QString& kind, long long id)
{
    auto* item = new QTreeWidgetItem({name, kind});
    item->setData(0, CategoryTree::kIdRole, QVariant::fromValue<qlonglong>(id));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled);
    QFont bold = item->font(0);
    bold.setBold(true);
    item->setFont(0, bold);
    return item;
}

void addNames(QTreeWidgetItem* parent, const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        auto* item = new QTreeWidgetItem(parent, {text(name)});
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    }
}

}  // namespace

CategoryDialog::CategoryDialog(store::Connection& connection, QWidget* parent)
    : QDialog(parent), form_(std::make_unique<Ui::CategoryDialog>()), connection_(connection)
{
    form_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui::applyDesignedFont(this, kFontPixels);
    form_->categoryTree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    form_->categoryTree->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    form_->categoryTree->header()->setStretchLastSection(false);
    connectHandlers();
}

CategoryDialog::~CategoryDialog() = default;

void CategoryDialog::connectHandlers()
{
    connect(form_->categoryTree, &CategoryTree::itemsDropped, this,
            [this](const QStringList& items, qlonglong id) { ui::guard([&] { moveItems(items, id); }); });
    connect(form_->categoryTree, &QTreeWidget::itemSelectionChanged, this, &CategoryDialog::updateButtons);
    connect(form_->moveButton, &QPushButton::clicked, this, ui::guarded([this] { moveSelected(); }));
    connect(form_->createButton, &QPushButton::clicked, this, ui::guarded([this] { createCategory(); }));
    connect(form_->newNameEdit, &QLineEdit::returnPressed, this, ui::guarded([this] { createCategory(); }));
    connect(form_->renameButton, &QPushButton::clicked, this, ui::guarded([this] { askRename(); }));
    connect(form_->mergeButton, &QPushButton::clicked, this, ui::guarded([this] { askMerge(); }));
    connect(form_->removeButton, &QPushButton::clicked, this, ui::guarded([this] { askRemove(); }));
    connect(form_->closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

void CategoryDialog::showDialog()
{
    loadCategories();
    ui::showModal(this);
}

void CategoryDialog::loadCategories()
{
    const long long selected = selectedCategory();
    categories_ = store::listCategories(connection_);
    const std::vector<std::string> rest = store::uncategorizedItems(connection_);
    CategoryTree* tree = form_->categoryTree;
    tree->clear();
    form_->targetBox->clear();
    for (const store::Category& c : categories_) {
        QTreeWidgetItem* item = node(text(c.name), c.income ? QStringLiteral("收入") : QStringLiteral("支出"), c.id);
        addNames(item, c.items);
        tree->addTopLevelItem(item);
        form_->targetBox->addItem(text(c.name), QVariant::fromValue<qlonglong>(c.id));
    }
    QTreeWidgetItem* none = node(QString::fromUtf8(store::kUncategorized), QString(), 0);
    addNames(none, rest);
    tree->addTopLevelItem(none);
    form_->targetBox->addItem(QString::fromUtf8(store::kUncategorized), QVariant::fromValue<qlonglong>(0));
    tree->expandAll();
    select(selected);
    updateButtons();
}

void CategoryDialog::select(long long id)
{
    CategoryTree* tree = form_->categoryTree;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->data(0, CategoryTree::kIdRole).toLongLong() == id && id != 0)
            tree->setCurrentItem(tree->topLevelItem(i));
}

const store::Category* CategoryDialog::category(long long id) const
{
    for (const store::Category& c : categories_)
        if (c.id == id)
            return &c;
    return nullptr;
}

long long CategoryDialog::selectedCategory() const
{
    QTreeWidgetItem* current = CategoryTree::categoryNode(form_->categoryTree->currentItem());
    return current ? current->data(0, CategoryTree::kIdRole).toLongLong() : 0;
}

void CategoryDialog::updateButtons()
{
    const bool one = category(selectedCategory()) != nullptr;
    form_->renameButton->setEnabled(one);
    form_->mergeButton->setEnabled(one);
    form_->removeButton->setEnabled(one);
    form_->moveButton->setEnabled(!form_->categoryTree->selectedItemNames().isEmpty());
}

void CategoryDialog::moveItems(const QStringList& items, long long id)
{
    std::vector<std::string> names;
    for (const QString& item : items)
        names.push_back(utf8(item));
    store::assignItems(connection_, names, id);
    loadCategories();
    select(id);
    emit categoriesChanged();
}

void CategoryDialog::moveSelected()
{
    const QStringList items = form_->categoryTree->selectedItemNames();
    if (!items.isEmpty() && form_->targetBox->currentIndex() >= 0)
        moveItems(items, form_->targetBox->currentData().toLongLong());
}

void CategoryDialog::createCategory()
{
    const long long id =
        store::createCategory(connection_, utf8(form_->newNameEdit->text()), form_->newKindBox->currentIndex() == 1);
    form_->newNameEdit->clear();
    loadCategories();
    select(id);
    emit categoriesChanged();
}

void CategoryDialog::renameSelected(const QString& name)
{
    store::renameCategory(connection_, selectedCategory(), utf8(name));
    loadCategories();
    emit categoriesChanged();
}

void CategoryDialog::mergeSelected(long long into)
{
    store::mergeCategory(connection_, selectedCategory(), into);
    loadCategories();
    select(into);
    emit categoriesChanged();
}

void CategoryDialog::removeSelected()
{
    store::removeCategory(connection_, selectedCategory());
    loadCategories();
    emit categoriesChanged();
}

void CategoryDialog::askRename()
{
    const store::Category* c = category(selectedCategory());
    if (!c)
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("重命名分类"), QStringLiteral("新的名称："),
                                               QLineEdit::Normal, text(c->name), &ok);
    if (ok)
        renameSelected(name);
}

// Offers the other categories of the same kind: the budgets of one kind only add up.
void CategoryDialog::askMerge()
{
    const store::Category* c = category(selectedCategory());
    if (!c)
        return;
    QStringList names;
    std::vector<long long> ids;
    for (const store::Category& other : categories_)
        if (other.id != c->id && other.income == c->income) {
            names << text(other.name);
            ids.push_back(other.id);
        }
    if (names.isEmpty()) {
        ui::showMessage(QStringLiteral("没有可以合并到的同类分类。"));
        return;
    }
    bool ok = false;
    const QString chosen =
        QInputDialog::getItem(this, QStringLiteral("合并分类"),
                              QStringLiteral("把“%1”的名称和预算并入：").arg(text(c->name)), names, 0, false, &ok);
    if (ok)
        mergeSelected(ids[static_cast<std::size_t>(names.indexOf(chosen))]);
}

void CategoryDialog::askRemove()
{
    const store::Category* c = category(selectedCategory());
    if (c && ui::confirm(QStringLiteral("删除分类“%1”？它的名称回到“未分类”，它的预算一并删除。").arg(text(c->name))))
        removeSelected();
}
