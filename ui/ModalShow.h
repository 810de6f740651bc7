#pragma once
// A window shown modally: every other window of the program is disabled until it closes.
class QDialog;

namespace ui {

// Shows `dialog` modally and returns its result once it is hidden again. Throws
// std::runtime_error("Cannot make a visible window modal") when it is already visible.
int showModal(QDialog* dialog);

}  // namespace ui
