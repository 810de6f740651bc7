#pragma once
// Showing windows: modally, so that every other window of the program is disabled until it
// closes, or modeless in front of the others, and where they do not hide another's controls.
class QDialog;
class QWidget;

namespace ui {

// Shows `dialog` modally and returns its result once it is hidden again. Throws
// std::runtime_error("Cannot make a visible window modal") when it is already visible.
int showModal(QDialog* dialog);

// Moves `window` (a top-level window) so that its frame starts just below `above`, at the same
// left edge, and `above` stays in view; the window is kept inside the screen's free area as far
// as that allows.
void placeBelow(QWidget* window, const QWidget* above);

// Shows `window` (when hidden), raises it above the program's other windows and gives it the
// keyboard focus. Does nothing when `window` is null.
void showInFront(QWidget* window);

}  // namespace ui
