#pragma once
// The program's message boxes: the default error box, plain messages and confirmations,
// and guard()/guarded(), which bring an exception that leaves a handler to the default error box.
#include <QString>

class QMessageBox;

#include <exception>
#include <utility>

namespace ui {

// The application title: the caption of plain messages and of the default error box.
void setApplicationTitle(const QString& title);
QString applicationTitle();

// The error box's text: the message with "." appended exactly when it is not empty and
// its last byte sorts after '.' (so none after ".", "!", ")", ",", "-" or a blank).
QString errorText(const QString& message);

// The default error box: caption = application title, stop icon, one "OK". Returns when closed.
void showError(const QString& message);
void showException(const std::exception& error);

// The documented boxes speak the platform's English whatever language Qt's own texts are in:
// their standard buttons read "OK" and "Cancel".
void useEnglishButtons(QMessageBox& box);

// A plain message: caption = application title, no icon, one "OK" taken by Enter and Esc,
// centred on the screen. Returns when closed.
void showMessage(const QString& text);

// A confirmation: caption "Confirm", question-mark icon, "OK" (default, Enter) and
// "Cancel" (Esc; the close box counts as Cancel). Returns true for OK.
bool confirm(const QString& text);

// Runs fn(). An exception that leaves it is shown in the default error box and goes no
// further; returns false then, true when fn returned normally.
template <class Fn>
bool guard(Fn&& fn)
{
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (const std::exception& e) {
        showException(e);
        return false;
    }
}

// fn wrapped in guard(), for a signal or a queued call: connect(button, &QPushButton::clicked,
// this, guarded([this] { save(); })).
template <class Fn>
auto guarded(Fn fn)
{
    return [fn = std::move(fn)] { guard(fn); };
}

}  // namespace ui
