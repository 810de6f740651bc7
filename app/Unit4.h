#pragma once
// TForm4: the about box. A fixed dialog naming the studio, its e-mail address and copyright
// line, closed with its one button (Enter, Space, O and Alt+O press it; Esc does nothing).
#include <QDialog>

#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
namespace Ui {
class TForm4;
}

class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);
    ~TForm4() override;

    // Controls, from the window's Designer description (Unit4.ui).
    QPushButton* Button1;
    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLabel* Label3;
    QLabel* Label2;

    void Button1Click();  // closes the box

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TForm4> form_;
};
