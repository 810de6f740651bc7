#include "app/Application.h"

#include "ui/MessageDialogs.h"

namespace app {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ui::showException(e);
        return false;
    }
}

}  // namespace app
