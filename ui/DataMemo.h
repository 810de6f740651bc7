#pragma once
// DataMemo: a multi-line text box bound to one field of the current row of a DataSource's
// dataset. Typing into it on a dataset that can be modified begins an edit of the row and
// sets the field; the row is written by the dataset's next move (or Post).
#include <QPlainTextEdit>

#include "ui/DataSource.h"

namespace ui {

class DataMemo : public QPlainTextEdit, public DataAware {
    Q_OBJECT
public:
    explicit DataMemo(QWidget* parent = nullptr);

    void setDataSource(DataSource* source) { bindSource(source); }
    DataSource* dataSource() const { return boundSource(); }

    // The field shown, matched by name with letter case ignored. When the dataset opens
    // without it, the open notice fails with "<objectName>: Field '<name>' not found" and the
    // memo stays empty and read-only until the next open.
    void setDataField(const QString& name);
    QString dataField() const { return field_; }

    // Whether a dataset without the field is an error (the default). When it is not, such a
    // dataset leaves the memo empty and read-only without a word, and the controls bound
    // before the memo still hear that it opened.
    void setFieldRequired(bool on) { fieldRequired_ = on; }
    bool fieldRequired() const { return fieldRequired_; }

    // The memo's own ReadOnly setting; off by default. The memo is also read-only while the
    // dataset is closed, cannot be modified, or lacks the field.
    void setDataReadOnly(bool on);
    bool dataReadOnly() const { return dataReadOnly_; }

    void dataEvent(store::DataEvent event) override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;

private:
    bool canEdit() const;
    bool beginEdit();
    void showField();
    void textEdited();
    void updateReadOnly();

    QString field_;
    bool fieldFound_ = false;
    bool fieldRequired_ = true;
    bool dataReadOnly_ = false;
    bool loading_ = false;  // the text is being set from the field
    bool writing_ = false;  // the field is being set from the text
};

}  // namespace ui
