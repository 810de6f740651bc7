#include "ui/DBMemo.h"

#include <QKeyEvent>

#include "store/Errors.h"
#include "ui/MessageDialogs.h"

namespace ui {

using store::DataEvent;
using store::DataSetState;

namespace {

bool changesText(const QKeyEvent* e)
{
    if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Undo) ||
        e->matches(QKeySequence::Redo) || e->matches(QKeySequence::DeleteEndOfWord) ||
        e->matches(QKeySequence::DeleteStartOfWord))
        return true;
    switch (e->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        break;
    }
    if (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    return !e->text().isEmpty() && e->text().at(0).isPrint();
}

}  // namespace

TDBMemo::TDBMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { textEdited(); });
    updateReadOnly();
}

void TDBMemo::setDataField(const QString& name)
{
    field_ = name;
    store::TDAODataset* ds = boundDataSet();
    fieldFound_ = ds && ds->Active() && ds->FindField(field_.toStdString()) >= 0;
    showField();
    updateReadOnly();
}

void TDBMemo::setDataReadOnly(bool on)
{
    dataReadOnly_ = on;
    updateReadOnly();
}

void TDBMemo::dataEvent(DataEvent event)
{
    store::TDAODataset* ds = boundDataSet();
    if (event == DataEvent::Opened) {
        fieldFound_ = ds && ds->FindField(field_.toStdString()) >= 0;
        if (!fieldFound_) {
            showField();
            updateReadOnly();
            throw store::DatabaseError(objectName().toStdString() + ": Field '" + field_.toStdString() +
                                       "' not found");
        }
    } else if (event == DataEvent::Closed) {
        fieldFound_ = false;
    } else if (event == DataEvent::FieldChanged && writing_) {
        return;  // our own text coming back
    }
    showField();
    updateReadOnly();
}

bool TDBMemo::canEdit() const
{
    store::TDAODataset* ds = boundDataSet();
    return !dataReadOnly_ && fieldFound_ && ds && ds->Active() && ds->CanModify() && ds->CurrentRow() >= 0;
}

void TDBMemo::updateReadOnly() { setReadOnly(!canEdit()); }

void TDBMemo::showField()
{
    QString text;
    store::TDAODataset* ds = boundDataSet();
    if (fieldFound_ && ds && ds->Active()) {
        store::Value v = ds->FieldByName(field_.toStdString());
        if (!store::isNull(v))
            text = QString::fromStdString(ds->FieldAsString(field_.toStdString())).replace("\r\n", "\n");
    }
    if (text == toPlainText())
        return;
    loading_ = true;
    setPlainText(text);
    loading_ = false;
}

// Puts the row into editing before the first change; false when that failed (shown).
bool TDBMemo::beginEdit()
{
    store::TDAODataset* ds = boundDataSet();
    if (ds->State() == DataSetState::Edit || ds->State() == DataSetState::Insert)
        return true;
    return guard([&] { ds->Edit(); });
}

void TDBMemo::keyPressEvent(QKeyEvent* e)
{
    if (changesText(e) && canEdit() && !beginEdit())
        return;
    QPlainTextEdit::keyPressEvent(e);
}

void TDBMemo::inputMethodEvent(QInputMethodEvent* e)
{
    if (canEdit() && !e->commitString().isEmpty() && !beginEdit())
        return;
    QPlainTextEdit::inputMethodEvent(e);
}

void TDBMemo::textEdited()
{
    if (loading_ || !canEdit())
        return;
    store::TDAODataset* ds = boundDataSet();
    if (!beginEdit()) {
        showField();
        return;
    }
    writing_ = true;
    guard([&] { ds->SetField(field_.toStdString(), store::Value(toPlainText().replace('\n', "\r\n").toStdString())); });
    writing_ = false;
}

}  // namespace ui
