#pragma once
// DialogRecorder answers the message boxes that a test action brings up and records what
// each one showed, so that a test can drive code that asks the user and check the box.
//
//   DialogRecorder boxes;
//   boxes.press("OK");                       // queue one answer per box expected
//   navigator->button(Navigator::Delete)->click();   // the box runs its own loop
//   ASSERT_EQ(boxes.seen().size(), 1u);
//   EXPECT_EQ(boxes.seen()[0].text, "Delete record?");
//   EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::Question);
//
// While the recorder lives, a timer looks every few milliseconds for the active modal
// QMessageBox. Each new box is recorded, then answered with the next queued answer: a press
// of the button with the given text (a real mouse click), Enter, Esc, or the title bar's
// close box. A box for which nothing is queued gets Esc, so a stray box never hangs a test;
// unanswered() tells how many of those there were.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <deque>
#include <vector>

class DialogRecorder {
public:
    enum class How { Press, Enter, Escape, CloseBox };

    struct Box {
        QString caption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString text;
        QStringList buttons;  // texts in the order of the box, without '&'
        QString defaultButton;
        QString escapeButton;
        bool modal = false;
        QPoint offCentre;  // the box's centre less the centre of its screen's free area
    };

    DialogRecorder()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }

    // Queue the answer to the next box.
    void press(const QString& buttonText) { answers_.push_back({How::Press, buttonText}); }
    void enter() { answers_.push_back({How::Enter, {}}); }
    void escape() { answers_.push_back({How::Escape, {}}); }
    void closeBox() { answers_.push_back({How::CloseBox, {}}); }

    const std::vector<Box>& seen() const { return seen_; }
    int unanswered() const { return unanswered_; }

private:
    struct Answer {
        How how;
        QString button;
    };

    static QString plain(QString text) { return text.remove('&'); }

    static QString textOf(QAbstractButton* button) { return button ? plain(button->text()) : QString(); }

    void poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box == current_ || !box->isVisible())
            return;
        current_ = box;
        Box record;
        record.caption = box->windowTitle();
        record.icon = box->icon();
        record.text = box->text();
        for (QAbstractButton* b : box->buttons())
            record.buttons << textOf(b);
        record.defaultButton = textOf(box->defaultButton());
        record.escapeButton = textOf(box->escapeButton());
        record.modal = box->isModal();
        if (QScreen* screen = box->screen())
            record.offCentre = box->frameGeometry().center() - screen->availableGeometry().center();
        seen_.push_back(record);
        Answer answer{How::Escape, {}};
        if (answers_.empty())
            ++unanswered_;
        else {
            answer = answers_.front();
            answers_.pop_front();
        }
        respond(box, answer);
    }

    static void respond(QMessageBox* box, const Answer& answer)
    {
        switch (answer.how) {
        case How::Press:
            for (QAbstractButton* b : box->buttons())
                if (plain(b->text()) == answer.button) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
            QTest::keyClick(box, Qt::Key_Escape);  // no such button: do not hang
            return;
        case How::Enter: QTest::keyClick(box, Qt::Key_Return); return;
        case How::Escape: QTest::keyClick(box, Qt::Key_Escape); return;
        case How::CloseBox: box->close(); return;
        }
    }

    QTimer timer_;
    QPointer<QMessageBox> current_;
    std::deque<Answer> answers_;
    std::vector<Box> seen_;
    int unanswered_ = 0;
};

// Every way a user can answer the "Delete record?" confirmation, and whether it confirms.
struct ConfirmAnswer {
    const char* name;
    void (*answer)(DialogRecorder&);
    bool confirms;
};

inline const ConfirmAnswer kConfirmAnswers[] = {
    {"OK", [](DialogRecorder& r) { r.press("OK"); }, true},
    {"Enter", [](DialogRecorder& r) { r.enter(); }, true},
    {"Cancel", [](DialogRecorder& r) { r.press("Cancel"); }, false},
    {"Esc", [](DialogRecorder& r) { r.escape(); }, false},
    {"close box", [](DialogRecorder& r) { r.closeBox(); }, false},
};
