#pragma once
// FirstRunDialog: shown when the program is started from the desktop and its ledger
// ($XDG_DATA_HOME/plumeth/db1.mdb) does not exist yet. It makes an empty ledger there, keyed
// with the program's own password or with one the user chooses (and is told cannot be
// recovered), or lets the user pick an existing ledger file instead.
#include <QDialog>

#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class FirstRunDialog : public QDialog {
    Q_OBJECT
public:
    // The ledger to open: its file and the password to try first ("" for the program's own).
    struct Choice {
        std::string file;
        std::string password;
    };

    // `ledgerFile` is where a new ledger is made.
    explicit FirstRunDialog(const QString& ledgerFile, QWidget* parent = nullptr);

    // Shows the dialog modally; the choice, or nothing when it was closed.
    std::optional<Choice> ask();

    // "新建空账本": makes the folder and the empty ledger, then accepts. A password typed
    // twice differently, or a file that cannot be made, is said in the dialog, which stays.
    void createLedger();
    // "打开已有账本…": accepts with `file` (asked for with a file dialog when empty).
    void openExisting(const QString& file = QString());

    QLineEdit* passwordEdit() const { return password_; }
    QLineEdit* repeatEdit() const { return repeat_; }
    QPushButton* createButton() const { return create_; }
    QPushButton* openButton() const { return open_; }
    QLabel* problemLabel() const { return problem_; }

private:
    QString ledgerFile_;
    QLineEdit* password_;
    QLineEdit* repeat_;
    QPushButton* create_;
    QPushButton* open_;
    QLabel* problem_;
    std::optional<Choice> choice_;
};
