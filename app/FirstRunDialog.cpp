#include "app/FirstRunDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Startup.h"
#include "store/ledger/Ledger.h"
#include "store/ledger/LedgerFile.h"
#include "ui/Images.h"

FirstRunDialog::FirstRunDialog(const QString& ledgerFile, QWidget* parent)
    : QDialog(parent), ledgerFile_(ledgerFile), password_(new QLineEdit(this)), repeat_(new QLineEdit(this)),
      create_(new QPushButton(QStringLiteral("新建空账本(&N)"), this)),
      open_(new QPushButton(QStringLiteral("打开已有账本(&O)…"), this)), problem_(new QLabel(this))
{
    setObjectName(QStringLiteral("firstRunDialog"));
    setWindowTitle(QString::fromUtf8(app::kApplicationTitle));
    setWindowIcon(ui::appIcon());
    setMinimumWidth(460);
    auto* column = new QVBoxLayout(this);
    auto* intro = new QLabel(
        QStringLiteral("欢迎使用！还没有账本。新建的空账本保存在：\n%1").arg(QDir::toNativeSeparators(ledgerFile)),
        this);
    intro->setWordWrap(true);
    column->addWidget(intro);
    auto* fields = new QFormLayout;
    for (QLineEdit* edit : {password_, repeat_})
        edit->setEchoMode(QLineEdit::Password);
    password_->setObjectName(QStringLiteral("newPassword"));
    repeat_->setObjectName(QStringLiteral("repeatPassword"));
    fields->addRow(QStringLiteral("自己的密码（可不填）："), password_);
    fields->addRow(QStringLiteral("再输入一次："), repeat_);
    column->addLayout(fields);
    auto* warning = new QLabel(QStringLiteral("密码忘记后无法找回：没有它，账本和账本的备份都打不开。"
                                              "不填则用程序自己的密码。"),
                               this);
    warning->setObjectName(QStringLiteral("passwordWarning"));
    warning->setWordWrap(true);
    column->addWidget(warning);
    problem_->setObjectName(QStringLiteral("problem"));
    problem_->setStyleSheet(QStringLiteral("color: #b00000"));
    problem_->setWordWrap(true);
    column->addWidget(problem_);
    auto* buttons = new QHBoxLayout;
    create_->setDefault(true);
    buttons->addWidget(create_);
    buttons->addWidget(open_);
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    buttons->addWidget(quit);
    column->addLayout(buttons);
    connect(create_, &QPushButton::clicked, this, &FirstRunDialog::createLedger);
    connect(open_, &QPushButton::clicked, this, [this] { openExisting(); });
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<FirstRunDialog::Choice> FirstRunDialog::ask()
{
    choice_.reset();
    exec();
    return choice_;
}

void FirstRunDialog::createLedger()
{
    if (password_->text() != repeat_->text()) {
        problem_->setText(QStringLiteral("两次输入的密码不一样。"));
        return;
    }
    const std::string password =
        password_->text().isEmpty() ? store::kDefaultPassword : password_->text().toStdString();
    try {
        if (!QDir().mkpath(QFileInfo(ledgerFile_).absolutePath()))
            throw std::runtime_error(
                QStringLiteral("不能建立文件夹 %1").arg(QFileInfo(ledgerFile_).absolutePath()).toStdString());
        store::createLedgerFile(ledgerFile_.toStdString(), password, false);
    } catch (const std::exception& e) {
        problem_->setText(QStringLiteral("账本没有建成：%1").arg(QString::fromUtf8(e.what())));
        return;
    }
    choice_ = Choice{ledgerFile_.toStdString(), password};
    accept();
}

void FirstRunDialog::openExisting(const QString& file)
{
    QString chosen = file;
    if (chosen.isEmpty())
        chosen = QFileDialog::getOpenFileName(this, QStringLiteral("打开已有账本"), QDir::homePath(),
                                              QStringLiteral("账本 (*.mdb);;所有文件 (*)"));
    if (chosen.isEmpty())
        return;
    choice_ = Choice{chosen.toStdString(), ""};
    accept();
}
