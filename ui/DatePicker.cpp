#include "ui/DatePicker.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace ui {
namespace {

bool isSeparator(const QKeyEvent& key)
{
    const QString text = key.text();
    return text.size() == 1 && QStringLiteral("-/.").contains(text[0]) &&
           !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

}  // namespace

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent) { lineEdit()->installEventFilter(this); }

// The date box's own Tab handling steps through its parts; here Tab leaves the box. (Leaving
// through focusNextPrevChild instead would make every typed "-" leave it too, since the box
// moves to its next part through that function.)
bool DatePicker::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            movedOn_ = false;
            QWidget::focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QDateEdit::event(event);
}

// A click that leaves the cursor in a part, without dragging a selection, selects that part.
bool DatePicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease && !lineEdit()->hasSelectedText()) {
        movedOn_ = false;
        setSelectedSection(currentSection());
    }
    return QDateEdit::eventFilter(watched, event);
}

void DatePicker::keyPressEvent(QKeyEvent* event)
{
    if (isSeparator(*event)) {
        const int next = currentSectionIndex() + 1;
        if (!movedOn_ && next < sectionCount()) {
            setCurrentSectionIndex(next);
            setSelectedSection(currentSection());
        }
        movedOn_ = false;
        event->accept();
        return;
    }
    const int before = currentSectionIndex();
    QDateEdit::keyPressEvent(event);
    const QString text = event->text();
    movedOn_ = text.size() == 1 && text[0].isDigit() && currentSectionIndex() != before;
}

}  // namespace ui
