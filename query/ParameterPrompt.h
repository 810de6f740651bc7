#pragma once
// ParameterPrompt: asks for the value of one parameter of a statement. A small dialog
// captioned with the parameter's name: the name again above one value field, 确定 and 取消.
#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class ParameterPrompt;
}

class ParameterPrompt : public QDialog {
    Q_OBJECT
public:
    explicit ParameterPrompt(QWidget* parent = nullptr);
    ~ParameterPrompt() override;

    // Shows the prompt modally for the parameter `name`, with an empty field. Returns the
    // text typed (perhaps empty), or nothing when the prompt was cancelled.
    std::optional<QString> ask(const QString& name);

private:
    std::unique_ptr<Ui::ParameterPrompt> form_;
};
