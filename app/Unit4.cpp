#include "app/Unit4.h"

#include <QKeyEvent>
#include <QShortcut>

#include "ui/FormFont.h"
#include "ui_Unit4.h"

namespace {

void setPixelFont(QWidget* w, const QString& family, int pixels) { w->setFont(ui::designedFont(pixels, family)); }

}  // namespace

TForm4::TForm4(QWidget* parent) : QDialog(parent), form_(std::make_unique<Ui::TForm4>())
{
    form_->setupUi(this);
    Button1 = form_->Button1;
    GroupBox1 = form_->GroupBox1;
    Label1 = form_->Label1;
    Label3 = form_->Label3;
    Label2 = form_->Label2;
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(491, 289);
    move(385, 197);
    ui::applyDesignedFont(this, 12);
    setPixelFont(Label1, QStringLiteral("宋体"), 16);
    setPixelFont(Label3, QStringLiteral("MS Sans Serif"), 16);
    setPixelFont(Label2, QStringLiteral("MS Sans Serif"), 16);
    for (QLabel* label : {Label1, Label3, Label2})
        label->adjustSize();
    Button1->setAutoDefault(true);
    Button1->setFocusPolicy(Qt::StrongFocus);
    GroupBox1->setFocusPolicy(Qt::NoFocus);
    // The access key also works without Alt, in either case, as in a dialog without edits.
    for (const char* key : {"O", "Shift+O"})
        connect(new QShortcut(QKeySequence(QString::fromLatin1(key)), this), &QShortcut::activated, Button1,
                &QPushButton::click);
    connect(Button1, &QPushButton::clicked, this, &TForm4::Button1Click);
}

TForm4::~TForm4() = default;

void TForm4::Button1Click() { close(); }

void TForm4::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();  // no cancel button: Esc does nothing
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm4::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Button1->setFocus(Qt::OtherFocusReason);
}
