#pragma once
// ImportDialog ("导入账单"): a bank or payment-app statement brought into the ledger. The first
// rows of the chosen file are shown as they will be stored, with the reason of each line that
// will not be (a duplicate, a note, a line that does not read); the format, encoding, separator,
// lines to skip and what each column is taken as can be changed, and saved as a named profile.
// "导入" adds the rows in one batch, with a progress bar that can cancel it; the second page
// lists the earlier imports and takes one back.
#include <QDialog>

#include <memory>

#include "store/ledger/import/ImportStatement.h"

class QComboBox;
namespace store {
class Ledger;
}
namespace Ui {
class ImportDialog;
}

class ImportDialog : public QDialog {
    Q_OBJECT
public:
    explicit ImportDialog(store::Ledger& ledger, QWidget* parent = nullptr);
    ~ImportDialog() override;

    static constexpr int kPreviewRows = 20;

    // Reads the list of earlier imports and shows the dialog modally; returns once it is closed.
    void showDialog();
    // Shows the first rows of `path` as the settings read them (the settings start over).
    void chooseFile(const QString& path);
    // Reads the preview again with the settings shown. An error is shown in the dialog.
    void loadPreview();
    // Imports the whole file with the settings shown, then says how it went. Throws what the
    // import throws; nothing is added then.
    void importFile();
    // Takes back the import selected in the list of earlier imports, after asking.
    void undoSelected();
    void loadBatches();
    // Saves the settings shown under the profile name typed; applies a profile chosen.
    void saveProfile();
    void applyProfile(const QString& name);

private:
    store::ImportOptions optionsShown() const;
    void showOptions(const store::ImportOptions& options);
    void showMapping(const store::StatementFacts& facts);
    void offerColumns();
    void showPreviewRow(int row, const store::StatementRow& line);
    void showError(const QString& message);
    void connectControls();

    std::unique_ptr<Ui::ImportDialog> form_;
    store::Ledger& ledger_;
    QString file_;
    std::vector<std::pair<std::string, std::string>> map_;  // the columns the person mapped
    bool showing_ = false;                                  // the controls are being set: their signals read nothing
};
