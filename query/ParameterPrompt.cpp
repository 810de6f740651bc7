/*
 * One dialog serves every parameter: the constructor builds the form, sets the Chinese button
 * captions and wires accept and reject once, and each ask relabels it, empties the field and runs
 * it modally.
 */
#include "query/ParameterPrompt.h"

#include <QPushButton>

#include "ui/FormFont.h"
#include "ui/Images.h"
#include "ui_ParameterPrompt.h"

namespace {

constexpr int kFontPixels = 12;

}  // namespace

ParameterPrompt::ParameterPrompt(QWidget* parent) : QDialog(parent), form_(std::make_unique<Ui::ParameterPrompt>())
{
    form_->setupUi(this);
    setWindowIcon(ui::appIcon());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui::applyDesignedFont(this, kFontPixels);
    form_->buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    form_->buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(form_->buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(form_->buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

ParameterPrompt::~ParameterPrompt() = default;

std::optional<QString> ParameterPrompt::ask(const QString& name)
{
    setWindowTitle(name);
    form_->nameLabel->setText(name);
    form_->valueEdit->clear();
    // Sized after the new label is set, so a long name widens the dialog; it never gets narrower
    // than 300 pixels.
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
    form_->valueEdit->setFocus();
    // Any close other than 确定, including the title bar's close button, counts as cancelled.
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return form_->valueEdit->text();
}
