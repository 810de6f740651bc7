#include "ui/MessageDialogs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace ui {
namespace {

QString& titleStore()
{
    static QString title;
    return title;
}

// A message box in the middle of the screen. A box fixes its own size only as it is shown,
// so it is placed then, after that and before it reaches the screen.
class CentredBox : public QMessageBox {
public:
    CentredBox(Icon icon, const QString& caption, const QString& text, StandardButtons buttons, const char* name)
        : QMessageBox(icon, caption, text, buttons)
    {
        setObjectName(QString::fromLatin1(name));
        setTextFormat(Qt::PlainText);
        useEnglishButtons(*this);
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect area = screen->availableGeometry();
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
    }
};

}  // namespace

void useEnglishButtons(QMessageBox& box)
{
    if (QAbstractButton* ok = box.button(QMessageBox::Ok))
        ok->setText(QStringLiteral("OK"));
    if (QAbstractButton* cancel = box.button(QMessageBox::Cancel))
        cancel->setText(QStringLiteral("Cancel"));
}

void setApplicationTitle(const QString& title) { titleStore() = title; }

QString applicationTitle() { return titleStore(); }

QString errorText(const QString& message)
{
    QByteArray bytes = message.toUtf8();
    if (bytes.isEmpty() || static_cast<unsigned char>(bytes.back()) <= '.')
        return message;
    return message + '.';
}

void showError(const QString& message)
{
    CentredBox box(QMessageBox::Critical, applicationTitle(), errorText(message), QMessageBox::Ok, "ErrorBox");
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
}

void showException(const std::exception& error) { showError(QString::fromUtf8(error.what())); }

void showMessage(const QString& text)
{
    CentredBox box(QMessageBox::NoIcon, applicationTitle(), text, QMessageBox::Ok, "MessageBox");
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
}

bool confirm(const QString& text)
{
    CentredBox box(QMessageBox::Question, QStringLiteral("Confirm"), text, QMessageBox::Ok | QMessageBox::Cancel,
                   "ConfirmBox");
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

}  // namespace ui
