#include "ui/FormFont.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace ui {

QFont designedFont(int pixels, const QString& family)
{
    qreal dpi = 96;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        dpi = screen->logicalDotsPerInchY();
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels * dpi / 96.0))));
    return font;
}

void applyDesignedFont(QWidget* window, int pixels) { window->setFont(designedFont(pixels)); }

}  // namespace ui
