// The about box: its content and the keys that close it.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/AboutBox.h"
#include "tests/ui/Controls.h"
#include "ui/ModalShow.h"

namespace {

TEST(AboutBox, ShowsTheStudioAtItsDesignedPlace)
{
    AboutBox about;
    // Title, fixed size and place are checked on a box that has never been shown;
    // KeysThatPressTheButton checks the place again after seven shows.
    EXPECT_EQ(about.windowTitle(), QString::fromUtf8("关于"));
    EXPECT_EQ(about.size(), QSize(491, 289));
    EXPECT_EQ(about.pos(), QPoint(385, 197));
    EXPECT_EQ(control<QLabel>(&about, "Label1")->text(), QString::fromUtf8("Plumeth电脑工作室"));
    EXPECT_TRUE(control<QLabel>(&about, "Label3")->text().startsWith("Email: "));
    EXPECT_FALSE(control<QLabel>(&about, "Label2")->text().isEmpty());
    EXPECT_EQ(control<QPushButton>(&about, "Button1")->text(), QString::fromUtf8("确定(&O)"));
    // Each label's rectangle, shifted by the group box's position, must lie wholly inside the
    // group box's rectangle, so no label reaches past its edges.
    for (QLabel* label :
         {control<QLabel>(&about, "Label1"), control<QLabel>(&about, "Label3"), control<QLabel>(&about, "Label2")})
        EXPECT_TRUE(control<QGroupBox>(&about, "GroupBox1")
                        ->geometry()
                        .contains(label->geometry().translated(control<QGroupBox>(&about, "GroupBox1")->pos())))
            << label->objectName().toStdString() << " is not clipped";
}

struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers mods;
    // The outcome expected from the key: true when it should close the box.
    bool closes;
};

// Shows the box modally, sends one key to the focused widget, and tells whether the key
// closed it; a box still open afterwards is closed with Button1.
bool keyCloses(AboutBox& about, const KeyCase& k)
{
    bool focused = false;
    bool closed = false;
    // A zero-delay timer runs once the modal loop of showModal below is spinning. showModal
    // returns only when the box is hidden, so this callback must end with the box closed, hence
    // the click on Button1 when the key did not close it.
    QTimer::singleShot(0, [&] {
        (void)QTest::qWaitForWindowActive(&about);
        focused = QApplication::focusWidget() == control<QPushButton>(&about, "Button1");
        // With no focused widget, the key goes to the box itself.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &about;
        QTest::keyClick(target, Qt::Key(k.key), k.mods);
        // Alt+O clicks with the button's short animation; give every key that time.
        closed = QTest::qWaitFor([&] { return !about.isVisible(); }, 300);
        if (!closed)
            control<QPushButton>(&about, "Button1")->click();
    });
    ui::showModal(&about);
    EXPECT_TRUE(focused) << k.name << ": Button1 has the focus";
    return closed;
}

TEST(AboutBox, KeysThatPressTheButton)
{
    const KeyCase cases[] = {
        {"Enter", Qt::Key_Return, Qt::NoModifier, true},
        {"Space", Qt::Key_Space, Qt::NoModifier, true},
        {"O", Qt::Key_O, Qt::NoModifier, true},
        {"Shift+O", Qt::Key_O, Qt::ShiftModifier, true},
        {"Alt+O", Qt::Key_O, Qt::AltModifier, true},
        {"Esc does nothing", Qt::Key_Escape, Qt::NoModifier, false},
        {"other letter", Qt::Key_X, Qt::NoModifier, false},
    };
    // One box serves every case, so each case begins from whatever state the previous one left.
    AboutBox about;
    for (const auto& k : cases)
        EXPECT_EQ(keyCloses(about, k), k.closes) << k.name;
    EXPECT_EQ(about.pos(), QPoint(385, 197)) << "shown again at its place";
}

}  // namespace
