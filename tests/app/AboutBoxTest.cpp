// The about box: its content and the keys that close it.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/Unit4.h"
#include "ui/ModalShow.h"

namespace {

TEST(AboutBox, ShowsTheStudioAtItsDesignedPlace)
{
    TForm4 about;
    EXPECT_EQ(about.windowTitle(), QString::fromUtf8("关于"));
    EXPECT_EQ(about.size(), QSize(491, 289));
    EXPECT_EQ(about.pos(), QPoint(385, 197));
    EXPECT_EQ(about.Label1->text(), QString::fromUtf8("Plumeth电脑工作室"));
    EXPECT_TRUE(about.Label3->text().startsWith("Email: "));
    EXPECT_FALSE(about.Label2->text().isEmpty());
    EXPECT_EQ(about.Button1->text(), QString::fromUtf8("确定(&O)"));
    for (QLabel* label : {about.Label1, about.Label3, about.Label2})
        EXPECT_TRUE(about.GroupBox1->geometry().contains(label->geometry().translated(about.GroupBox1->pos())))
            << label->objectName().toStdString() << " is not clipped";
}

struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers mods;
    bool closes;
};

// Shows the box modally, sends one key to the focused widget, and tells whether the key
// closed it; a box still open afterwards is closed with Button1.
bool keyCloses(TForm4& about, const KeyCase& k)
{
    bool focused = false;
    bool closed = false;
    QTimer::singleShot(0, [&] {
        QTest::qWaitForWindowActive(&about);
        focused = QApplication::focusWidget() == about.Button1;
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &about;
        QTest::keyClick(target, Qt::Key(k.key), k.mods);
        // Alt+O clicks with the button's short animation; give every key that time.
        closed = QTest::qWaitFor([&] { return !about.isVisible(); }, 300);
        if (!closed)
            about.Button1->click();
    });
    ui::showModal(&about);
    EXPECT_TRUE(focused) << k.name << ": Button1 has the focus";
    return closed;
}

TEST(AboutBox, KeysThatPressTheButton)
{
    const KeyCase cases[] = {
        {"Enter", Qt::Key_Return, Qt::NoModifier, true}, {"Space", Qt::Key_Space, Qt::NoModifier, true},
        {"O", Qt::Key_O, Qt::NoModifier, true},          {"Shift+O", Qt::Key_O, Qt::ShiftModifier, true},
        {"Alt+O", Qt::Key_O, Qt::AltModifier, true},     {"Esc does nothing", Qt::Key_Escape, Qt::NoModifier, false},
        {"other letter", Qt::Key_X, Qt::NoModifier, false},
    };
    TForm4 about;
    for (const auto& k : cases)
        EXPECT_EQ(keyCloses(about, k), k.closes) << k.name;
    EXPECT_EQ(about.pos(), QPoint(385, 197)) << "shown again at its place";
}

}  // namespace
