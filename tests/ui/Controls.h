#pragma once
// control<W>(window, "DBGrid1"): a window's control found by its objectName, the component
// name the documented behaviour gives it. A missing control fails the test.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QWidget>

template <class W = QWidget>
W* control(const QObject* window, const char* objectName)
{
    W* found = window ? window->findChild<W*>(QString::fromLatin1(objectName)) : nullptr;
    EXPECT_NE(found, nullptr) << "no control " << objectName;
    return found;
}

// The entry of `menu` whose text is `text`, or nullptr (which fails the test).
inline QAction* menuEntry(const QMenu& menu, const char* text)
{
    for (QAction* action : menu.actions())
        if (action->text() == QString::fromUtf8(text))
            return action;
    ADD_FAILURE() << "no menu entry " << text;
    return nullptr;
}

// Types `text` into a date box as a user does: a click on its first part (the year), then
// one key press per character, sent where the keyboard focus is.
inline void typeDate(QDateEdit* picker, const char* text)
{
    auto* edit = picker->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(6, edit->height() / 2));
    ASSERT_EQ(QApplication::focusWidget(), picker);
    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text));
}
