#include "import/ImportDialog.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QProgressDialog>

#include "import/ImportProfiles.h"
#include "store/ledger/Ledger.h"
#include "store/ledger/import/ImportBatches.h"
#include "store/values/DateText.h"
#include "store/values/NumberText.h"
#include "ui/FormFont.h"
#include "ui/MessageDialogs.h"
#include "ui/ModalShow.h"
#include "ui_ImportDialog.h"

namespace {

constexpr int kFontPixels = 12;
constexpr int kProgressSteps = 1000;
const char* const kPreviewTitles[] = {"行", "导入与否", "日期", "名称", "收支", "小计", "单价", "数量", "单位", "备注"};
const store::ImportField kFieldChoices[] = {
    store::ImportField::Date,      store::ImportField::Name,   store::ImportField::Amount,
    store::ImportField::Direction, store::ImportField::Income, store::ImportField::Expense,
    store::ImportField::Remarks,   store::ImportField::Unit,   store::ImportField::Price,
    store::ImportField::Quantity,  store::ImportField::Other,  store::ImportField::Ignore,
};

QString text(const std::string& s) { return QString::fromStdString(s); }

QString number(double value) { return text(store::formatGeneral(value, '.')); }

QString whenText(const store::DateTime& d)
{
    std::string stored = store::storageText(d);
    return text(d.hasTime() ? stored : stored.substr(0, 10));
}

QString outcomeText(const store::StatementRow& row)
{
    switch (row.outcome) {
    case store::RowOutcome::Added: return QStringLiteral("导入");
    case store::RowOutcome::Duplicate: return QStringLiteral("重复，跳过");
    case store::RowOutcome::LeftOut: return QStringLiteral("不导入：") + text(row.reason);
    case store::RowOutcome::Refused: return QStringLiteral("读不懂：") + text(row.reason);
    }
    return {};
}

QTableWidgetItem* cell(const QString& value, const QColor& background)
{
    auto* item = new QTableWidgetItem(value);
    if (background.isValid())
        item->setBackground(background);
    return item;
}

}  // namespace

ImportDialog::ImportDialog(store::Ledger& ledger, QWidget* parent)
    : QDialog(parent), form_(std::make_unique<Ui::ImportDialog>()), ledger_(ledger)
{
    form_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui::applyDesignedFont(this, kFontPixels);
    QTableWidget* preview = form_->previewTable;
    preview->setColumnCount(static_cast<int>(std::size(kPreviewTitles)));
    for (int c = 0; c < preview->columnCount(); ++c)
        preview->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf8(kPreviewTitles[c])));
    preview->horizontalHeader()->setStretchLastSection(true);
    for (QTableWidget* table : {form_->previewTable, form_->mappingTable, form_->batchList})
        table->verticalHeader()->setDefaultSectionSize(20);
    form_->mappingTable->setColumnCount(2);
    form_->mappingTable->setHorizontalHeaderLabels({QStringLiteral("账单的列"), QStringLiteral("记入")});
    form_->mappingTable->horizontalHeader()->setStretchLastSection(true);
    form_->batchList->horizontalHeader()->setStretchLastSection(true);
    form_->splitter->setSizes({260, 700});
    form_->importButton->setEnabled(false);
    form_->undoButton->setEnabled(false);
    form_->profileBox->addItems(ImportProfiles::names());
    form_->profileBox->setCurrentIndex(-1);
    connectControls();
}

ImportDialog::~ImportDialog() = default;

void ImportDialog::connectControls()
{
    auto reload = [this](bool forgetMapping) {
        return [this, forgetMapping] {
            if (showing_)
                return;
            if (forgetMapping)
                map_.clear();
            loadPreview();
        };
    };
    connect(form_->browseButton, &QPushButton::clicked, this, ui::guarded([this] {
                QString path =
                    QFileDialog::getOpenFileName(this, QStringLiteral("选择账单"), file_,
                                                 QStringLiteral("账单 (*.csv *.txt *.qif *.ofx *.qfx);;所有文件 (*)"));
                if (!path.isEmpty())
                    chooseFile(path);
            }));
    connect(form_->formatBox, &QComboBox::currentIndexChanged, this, reload(true));
    connect(form_->separatorBox, &QComboBox::currentIndexChanged, this, reload(true));
    connect(form_->skipSpin, &QSpinBox::valueChanged, this, reload(true));
    connect(form_->encodingBox, &QComboBox::currentIndexChanged, this, reload(false));
    connect(form_->allowDuplicatesCheck, &QCheckBox::toggled, this, reload(false));
    connect(form_->importButton, &QPushButton::clicked, this, ui::guarded([this] { importFile(); }));
    connect(form_->undoButton, &QPushButton::clicked, this, ui::guarded([this] { undoSelected(); }));
    connect(form_->saveProfileButton, &QPushButton::clicked, this, ui::guarded([this] { saveProfile(); }));
    connect(form_->profileBox, &QComboBox::textActivated, this, [this](const QString& name) { applyProfile(name); });
    connect(form_->closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(form_->batchList, &QTableWidget::itemSelectionChanged, this, [this] {
        int row = form_->batchList->currentRow();
        bool undone = row < 0 || !form_->batchList->item(row, 4) || !form_->batchList->item(row, 4)->text().isEmpty();
        form_->undoButton->setEnabled(!form_->batchList->selectedItems().isEmpty() && !undone);
    });
}

void ImportDialog::showDialog()
{
    ui::guard([this] { loadBatches(); });
    ui::showModal(this);
}

void ImportDialog::chooseFile(const QString& path)
{
    file_ = path;
    form_->fileEdit->setText(path);
    map_.clear();
    showOptions({});
    loadPreview();
}

store::ImportOptions ImportDialog::optionsShown() const
{
    store::ImportOptions options;
    const store::StatementFormat formats[] = {store::StatementFormat::Csv, store::StatementFormat::Qif,
                                              store::StatementFormat::Ofx};
    int format = form_->formatBox->currentIndex();
    if (format > 0)
        options.format = formats[format - 1];
    const char* encodings[] = {"auto", "UTF-8", "GB18030"};
    options.encoding = encodings[std::max(0, form_->encodingBox->currentIndex())];
    const char separators[] = {0, ',', ';', '\t'};
    options.separator = separators[std::max(0, form_->separatorBox->currentIndex())];
    options.skipLines = form_->skipSpin->value();
    options.map = map_;
    return options;
}

void ImportDialog::showOptions(const store::ImportOptions& options)
{
    showing_ = true;
    int format = !options.format                                  ? 0
                 : *options.format == store::StatementFormat::Csv ? 1
                 : *options.format == store::StatementFormat::Qif ? 2
                                                                  : 3;
    form_->formatBox->setCurrentIndex(format);
    QString encoding = text(options.encoding).toUpper();
    form_->encodingBox->setCurrentIndex(encoding == QStringLiteral("UTF-8")     ? 1
                                        : encoding == QStringLiteral("GB18030") ? 2
                                                                                : 0);
    form_->separatorBox->setCurrentIndex(options.separator == ','    ? 1
                                         : options.separator == ';'  ? 2
                                         : options.separator == '\t' ? 3
                                                                     : 0);
    form_->skipSpin->setValue(options.skipLines);
    showing_ = false;
}

void ImportDialog::showError(const QString& message)
{
    form_->factsLabel->setText(QStringLiteral("<span style='color:#b00000'>%1</span>").arg(message.toHtmlEscaped()));
}

void ImportDialog::loadPreview()
{
    QTableWidget* preview = form_->previewTable;
    preview->setRowCount(0);
    form_->importButton->setEnabled(false);
    if (file_.isEmpty())
        return;
    std::unique_ptr<store::StatementRows> rows;
    try {
        rows = store::openStatement(file_.toStdString(), optionsShown());
    } catch (const std::exception& e) {
        offerColumns();
        showError(text(e.what()));
        return;
    }
    showMapping(rows->facts());
    store::Dataset& table = ledger_.ledgerTable();
    bool checkDuplicates = !form_->allowDuplicatesCheck->isChecked();
    // The preview reads only the rows it shows; an error further on shows below them.
    try {
        if (!table.isActive())
            table.open();
        store::ImportDuplicates duplicates(ledger_.connection().handle(), true);
        store::StatementRow line;
        for (int r = 0; r < kPreviewRows && rows->next(line); ++r) {
            if (line.outcome == store::RowOutcome::Added) {
                line.row = store::storedForm(table, std::move(line.row));
                if (checkDuplicates && duplicates.isDuplicate(line.row))
                    line.outcome = store::RowOutcome::Duplicate;
            }
            showPreviewRow(r, line);
        }
    } catch (const std::exception& e) {
        showError(text(e.what()));
        return;
    }
    preview->resizeColumnsToContents();
    form_->importButton->setEnabled(true);
}

// A CSV statement that does not read without a mapping: its columns are offered all the same,
// so that they can be mapped here.
void ImportDialog::offerColumns()
{
    form_->mappingTable->setRowCount(0);
    store::ImportOptions options = optionsShown();
    if (options.format && *options.format != store::StatementFormat::Csv)
        return;
    store::StatementFacts facts;
    try {
        bool isHeader = false;
        std::vector<std::string> columns = store::csvColumns(file_.toStdString(), options, isHeader);
        if (columns.empty())
            return;
        facts.mapping = store::ImportMapping::fromHeaders(columns);
        if (!isHeader)
            for (std::size_t c = 0; c < columns.size(); ++c)
                facts.mapping.headers[c] = "第 " + std::to_string(c + 1) + " 列：" + columns[c];
        facts.mapping.apply(options.map);
    } catch (const std::exception&) {
        return;  // the error shown says why
    }
    showMapping(facts);
}

void ImportDialog::showMapping(const store::StatementFacts& facts)
{
    const char* separators[] = {"逗号", "分号", "制表符"};
    QString separator = QString::fromUtf8(facts.separator == ';'    ? separators[1]
                                          : facts.separator == '\t' ? separators[2]
                                                                    : separators[0]);
    QString summary = QStringLiteral("%1 账单，编码 %2")
                          .arg(QString::fromLatin1(store::formatName(facts.format)).toUpper(), text(facts.encoding));
    QTableWidget* mapping = form_->mappingTable;
    mapping->setRowCount(0);
    if (facts.format != store::StatementFormat::Csv) {
        form_->factsLabel->setText(summary + QStringLiteral("。各列记入哪里由格式定好。"));
        return;
    }
    summary += QStringLiteral("，%1分隔，").arg(separator);
    summary += facts.headerLine > 0 ? QStringLiteral("表头在第 %1 行。").arg(facts.headerLine)
                                    : QStringLiteral("没有表头，按列号记入。");
    form_->factsLabel->setText(summary);
    const store::ImportMapping& m = facts.mapping;
    mapping->setRowCount(static_cast<int>(m.fields.size()));
    for (int c = 0; c < static_cast<int>(m.fields.size()); ++c) {
        QString header = c < static_cast<int>(m.headers.size()) ? text(m.headers[c]).trimmed() : QString();
        mapping->setItem(c, 0, new QTableWidgetItem(header.isEmpty() ? QStringLiteral("第 %1 列").arg(c + 1) : header));
        auto* box = new QComboBox(mapping);
        box->setAccessibleName(QStringLiteral("第 %1 列记入").arg(c + 1));
        for (store::ImportField f : kFieldChoices)
            box->addItem(QString::fromUtf8(store::importFieldName(f)));
        box->setCurrentText(QString::fromUtf8(store::importFieldName(m.fields[c])));
        connect(box, &QComboBox::currentTextChanged, this, [this, c](const QString& field) {
            map_.emplace_back(std::to_string(c + 1), field.toStdString());
            QMetaObject::invokeMethod(
                this, [this] { loadPreview(); }, Qt::QueuedConnection);
        });
        mapping->setCellWidget(c, 1, box);
    }
    mapping->resizeColumnToContents(0);
}

void ImportDialog::showPreviewRow(int r, const store::StatementRow& line)
{
    QTableWidget* preview = form_->previewTable;
    preview->setRowCount(r + 1);
    QColor background;
    if (line.outcome == store::RowOutcome::Duplicate || line.outcome == store::RowOutcome::LeftOut)
        background = QColor(0xee, 0xee, 0xee);
    else if (line.outcome == store::RowOutcome::Refused)
        background = QColor(0xff, 0xdd, 0xdd);
    preview->setItem(r, 0, cell(QString::number(line.line), background));
    preview->setItem(r, 1, cell(outcomeText(line), background));
    if (line.outcome != store::RowOutcome::Added && line.outcome != store::RowOutcome::Duplicate)
        return;
    const store::ImportedRow& row = line.row;
    QString remarks = text(row.remarks).replace(QStringLiteral("\r\n"), QStringLiteral(" / "));
    const QString values[] = {whenText(row.date),
                              text(row.name),
                              row.income ? QStringLiteral("收入") : QStringLiteral("支出"),
                              number(row.subtotal),
                              number(row.price),
                              number(row.quantity),
                              text(row.unit),
                              remarks};
    for (int c = 0; c < static_cast<int>(std::size(values)); ++c)
        preview->setItem(r, c + 2, cell(values[c], background));
}

void ImportDialog::importFile()
{
    if (file_.isEmpty())
        return;
    auto rows = store::openStatement(file_.toStdString(), optionsShown());
    QProgressDialog progress(QStringLiteral("正在导入 %1 …").arg(file_), QStringLiteral("取消"), 0, kProgressSteps,
                             this);
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    store::ImportListener listener;
    listener.progress = [&progress](long long done, long long total) {
        progress.setValue(total > 0 ? static_cast<int>(done * kProgressSteps / total) : 0);
        return !progress.wasCanceled();
    };
    store::ImportSummary s = store::importRows(ledger_.ledgerTable(), *rows, file_.toStdString(),
                                               form_->allowDuplicatesCheck->isChecked(), false, listener);
    progress.reset();
    QString counts = QStringLiteral("跳过重复的 %1 条，不是收支的 %2 行").arg(s.duplicates).arg(s.leftOut);
    if (s.cancelled)
        form_->summaryLabel->setText(QStringLiteral("导入取消了，什么也没有添加。"));
    else if (s.refused > 0)
        form_->summaryLabel->setText(QStringLiteral("有 %1 行读不懂，什么也没有添加。").arg(s.refused));
    else
        form_->summaryLabel->setText(QStringLiteral("导入了 %1 条记录；%2。").arg(s.added).arg(counts));
    loadBatches();
    loadPreview();
    if (s.refused > 0)
        ui::showError(
            QStringLiteral("有 %1 行读不懂，什么也没有添加。第一处：%2").arg(s.refused).arg(text(s.firstRefusal)));
    else if (!s.cancelled)
        ui::showMessage(form_->summaryLabel->text());
}

void ImportDialog::loadBatches()
{
    QTableWidget* list = form_->batchList;
    std::vector<store::ImportBatch> batches = store::listImports(ledger_.connection());
    list->clear();
    list->setColumnCount(6);
    list->setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("导入时间"), QStringLiteral("行数"),
                                     QStringLiteral("仍在账上"), QStringLiteral("撤销时间"), QStringLiteral("文件")});
    list->setRowCount(static_cast<int>(batches.size()));
    for (int r = 0; r < static_cast<int>(batches.size()); ++r) {
        const store::ImportBatch& b = batches[static_cast<std::size_t>(r)];
        const QString values[] = {QString::number(b.id),        text(b.importedAt), QString::number(b.added),
                                  QString::number(b.remaining), text(b.undoneAt),   text(b.file)};
        for (int c = 0; c < 6; ++c)
            list->setItem(r, c, new QTableWidgetItem(values[c]));
    }
    list->resizeColumnsToContents();
    form_->undoButton->setEnabled(false);
}

void ImportDialog::undoSelected()
{
    QTableWidget* list = form_->batchList;
    int row = list->currentRow();
    if (row < 0 || list->selectedItems().isEmpty())
        return;
    long long id = list->item(row, 0)->text().toLongLong();
    if (!ui::confirm(QStringLiteral("撤销第 %1 批导入？它添加的、还在账上的 %2 条记录都会删除。")
                         .arg(id)
                         .arg(list->item(row, 3)->text())))
        return;
    long long removed = store::undoImport(ledger_.ledgerTable(), id);
    loadBatches();
    form_->summaryLabel->setText(QStringLiteral("撤销了第 %1 批导入，删除了 %2 条记录。").arg(id).arg(removed));
}

void ImportDialog::saveProfile()
{
    QString name = form_->profileBox->currentText().trimmed();
    if (name.isEmpty())
        throw store::ImportError("给方案起个名字，再保存");
    if (!ImportProfiles::save(name, optionsShown()))
        throw store::ImportError("The profile could not be saved in the configuration folder");
    if (form_->profileBox->findText(name) < 0)
        form_->profileBox->addItem(name);
    form_->summaryLabel->setText(QStringLiteral("方案“%1”保存了。").arg(name));
}

void ImportDialog::applyProfile(const QString& name)
{
    std::optional<store::ImportOptions> options = ImportProfiles::load(name);
    if (!options)
        return;
    showOptions(*options);
    map_ = options->map;
    loadPreview();
}
