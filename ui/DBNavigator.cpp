#include "ui/DBNavigator.h"

#include <QFile>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

#include "ui/MessageDialogs.h"

namespace ui {
namespace {

struct ButtonLook {
    const char* name;        // object name
    const char* image;       // resource image, with a "-disabled" twin
    const char* accessible;  // what a screen reader says
    QStyle::StandardPixmap fallback;
};

constexpr ButtonLook kLooks[TDBNavigator::kButtonCount] = {
    {"nbFirst", "nav-first", "First record", QStyle::SP_MediaSkipBackward},
    {"nbPrior", "nav-prior", "Prior record", QStyle::SP_MediaSeekBackward},
    {"nbNext", "nav-next", "Next record", QStyle::SP_MediaSeekForward},
    {"nbLast", "nav-last", "Last record", QStyle::SP_MediaSkipForward},
    {"nbDelete", "nav-delete", "Delete record", QStyle::SP_DialogDiscardButton},
};

QIcon glyph(const ButtonLook& look, const QStyle* style)
{
    QString normal = QStringLiteral(":/images/%1.png").arg(look.image);
    QString greyed = QStringLiteral(":/images/%1-disabled.png").arg(look.image);
    if (!QFile::exists(normal))
        return style->standardIcon(look.fallback);
    QIcon icon(normal);
    if (QFile::exists(greyed))
        icon.addFile(greyed, {}, QIcon::Disabled);
    return icon;
}

}  // namespace

TDBNavigator::TDBNavigator(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int b = 0; b < kButtonCount; ++b)
        makeButton(static_cast<Button>(b));
    setFixedWidth(kButtonCount * kButtonWidth);
    setAccessibleName(QStringLiteral("Navigator"));
    updateButtons();
}

void TDBNavigator::makeButton(Button which)
{
    const ButtonLook& look = kLooks[which];
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(look.name));
    button->setAccessibleName(QString::fromLatin1(look.accessible));
    button->setIcon(glyph(look, style()));
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(false);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedWidth(kButtonWidth);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    connect(button, &QToolButton::clicked, this, [this, which] { guard([&] { click(which); }); });
    layout()->addWidget(button);
    buttons_[which] = button;
}

void TDBNavigator::click(Button which)
{
    store::TDAODataset* ds = boundDataSet();
    if (!ds || !ds->Active())
        return;
    switch (which) {
    case First: ds->First(); break;
    case Prior: ds->Prior(); break;
    case Next: ds->Next(); break;
    case Last: ds->Last(); break;
    case Delete:
        if (!confirmDelete_ || confirm(QStringLiteral("Delete record?")))
            ds->Delete();
        break;
    }
}

void TDBNavigator::dataEvent(store::DataEvent) { updateButtons(); }

void TDBNavigator::updateButtons()
{
    store::TDAODataset* ds = boundDataSet();
    bool open = ds && ds->Active();
    bool bof = open && ds->Bof();
    bool eof = open && ds->Eof();
    buttons_[First]->setEnabled(open && !bof);
    buttons_[Prior]->setEnabled(open && !bof);
    buttons_[Next]->setEnabled(open && !eof);
    buttons_[Last]->setEnabled(open && !eof);
    buttons_[Delete]->setEnabled(open && ds->CanModify() && !(bof && eof));
}

}  // namespace ui
