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

// Parentless boxes are placed by the platform; put them in the middle of the screen.
void centreOnScreen(QMessageBox& box)
{
    box.adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->availableGeometry();
        box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));
    }
}

}  // namespace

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
    QMessageBox box(QMessageBox::Critical, applicationTitle(), errorText(message), QMessageBox::Ok);
    box.setObjectName("ErrorBox");
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    centreOnScreen(box);
    box.exec();
}

void showException(const std::exception& error) { showError(QString::fromUtf8(error.what())); }

void showMessage(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), text, QMessageBox::Ok);
    box.setObjectName("MessageBox");
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    centreOnScreen(box);
    box.exec();
}

bool confirm(const QString& text)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), text,
                    QMessageBox::Ok | QMessageBox::Cancel);
    box.setObjectName("ConfirmBox");
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    box.setTextFormat(Qt::PlainText);
    centreOnScreen(box);
    return box.exec() == QMessageBox::Ok;
}

}  // namespace ui
