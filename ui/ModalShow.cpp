#include "ui/ModalShow.h"

#include <QDialog>
#include <QScreen>

#include <algorithm>

#include <stdexcept>

namespace ui {

int showModal(QDialog* dialog)
{
    if (dialog->isVisible())
        throw std::runtime_error("Cannot make a visible window modal");
    dialog->setWindowModality(Qt::ApplicationModal);
    return dialog->exec();
}

void placeBelow(QWidget* window, const QWidget* above)
{
    constexpr int kGap = 4;
    if (!window || !above)
        return;
    const QPoint corner = above->mapToGlobal(QPoint(0, above->height() + kGap));
    QPoint to(corner.x(), corner.y());
    if (const QScreen* screen = above->screen()) {
        const QRect free = screen->availableGeometry();
        const QSize frame = window->frameGeometry().size();
        to.setX(std::clamp(to.x(), free.left(), std::max(free.left(), free.right() + 1 - frame.width())));
        to.setY(std::clamp(free.bottom() + 1 - frame.height(), free.top(), to.y()));
        to.setY(std::max(to.y(), corner.y()));  // the bottom may leave the screen; `above` may not be hidden
    }
    window->move(to);
}

void showInFront(QWidget* window)
{
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace ui
