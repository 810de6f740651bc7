#include "ui/DataMemo.h"

#include <QKeyEvent>

#include "store/values/Errors.h"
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
    case Qt::Key_Enter: return true;
    default: break;
    }
    if (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    return !e->text().isEmpty() && e->text().at(0).isPrint();
}

}  // namespace

DataMemo::DataMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { textEdited(); });
    updateReadOnly();
}

void DataMemo::setDataField(const QString& name)
{
    field_ = name;
    store::Dataset* ds = boundDataSet();
    fieldFound_ = ds && ds->isActive() && ds->findField(field_.toStdString()) >= 0;
    showField();
    updateReadOnly();
}

void DataMemo::setDataReadOnly(bool on)
{
    dataReadOnly_ = on;
    updateReadOnly();
}

void DataMemo::dataEvent(DataEvent event)
{
    store::Dataset* ds = boundDataSet();
    if (event == DataEvent::Opened) {
        fieldFound_ = ds && ds->findField(field_.toStdString()) >= 0;
        if (!fieldFound_ && fieldRequired_) {
            showField();
            updateReadOnly();
            throw store::DatabaseError(objectName().toStdString() + ": Field '" + field_.toStdString() + "' not found");
        }
    } else if (event == DataEvent::Closed) {
        fieldFound_ = false;
    } else if (event == DataEvent::FieldChanged && writing_) {
        return;  // our own text coming back
    }
    showField();
    updateReadOnly();
}

bool DataMemo::canEdit() const
{
    store::Dataset* ds = boundDataSet();
    return !dataReadOnly_ && fieldFound_ && ds && ds->isActive() && ds->canModify() && ds->currentRow() >= 0;
}

void DataMemo::updateReadOnly() { setReadOnly(!canEdit()); }

void DataMemo::showField()
{
    QString text;
    store::Dataset* ds = boundDataSet();
    if (fieldFound_ && ds && ds->isActive()) {
        store::Value v = ds->fieldByName(field_.toStdString());
        if (!store::isNull(v))
            text = QString::fromStdString(ds->fieldAsString(field_.toStdString())).replace("\r\n", "\n");
    }
    if (text == toPlainText())
        return;
    loading_ = true;
    setPlainText(text);
    loading_ = false;
}

// Puts the row into editing before the first change; false when that failed (shown).
bool DataMemo::beginEdit()
{
    store::Dataset* ds = boundDataSet();
    if (ds->state() == DataSetState::Edit || ds->state() == DataSetState::Insert)
        return true;
    return guard([&] { ds->edit(); });
}

void DataMemo::keyPressEvent(QKeyEvent* e)
{
    if (changesText(e) && canEdit() && !beginEdit())
        return;
    QPlainTextEdit::keyPressEvent(e);
}

void DataMemo::inputMethodEvent(QInputMethodEvent* e)
{
    if (canEdit() && !e->commitString().isEmpty() && !beginEdit())
        return;
    QPlainTextEdit::inputMethodEvent(e);
}

void DataMemo::textEdited()
{
    if (loading_ || !canEdit())
        return;
    store::Dataset* ds = boundDataSet();
    if (!beginEdit()) {
        showField();
        return;
    }
    writing_ = true;
    guard([&] { ds->setField(field_.toStdString(), store::Value(toPlainText().replace('\n', "\r\n").toStdString())); });
    writing_ = false;
}

}  // namespace ui
