#pragma once
// The windows are designed at 96 pixels per inch; their fonts are given in pixels at that
// density and grow with the screen's density.
#include <QFont>

class QWidget;

namespace ui {

// The font "family" at `pixels` pixels high on a 96-dpi screen, scaled to the density of
// the primary screen.
QFont designedFont(int pixels, const QString& family = QStringLiteral("MS Sans Serif"));

// Gives a window its designed font (its children inherit it).
void applyDesignedFont(QWidget* window, int pixels);

}  // namespace ui
