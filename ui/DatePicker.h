#pragma once
// DatePicker: a date box. Tab and Shift+Tab leave it, as they leave every other control; the
// arrow keys step through its year, month and day. A date is typed as the user writes it,
// "2008-7-2", "2008/7/2" or "2008.7.2": a separator moves on to the next part unless the part
// before it was complete and the box had already moved on by itself. A click on a part
// selects it, so that what is typed next replaces it.
#include <QDateEdit>

namespace ui {

class DatePicker : public QDateEdit {
public:
    explicit DatePicker(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool movedOn_ = false;  // the last digit typed completed its part, and the box moved on
};

}  // namespace ui
