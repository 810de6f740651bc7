/*
 * Checks the program's message boxes: the full stop added to error text, guard turning a thrown
 * DatabaseError into one critical box and a false result, the caption, icon and buttons of plain
 * messages and confirmations, where each box stands, and Qt's own button texts switching to
 * Chinese. A DialogRecorder is given its answers before the call that opens a box, and it records
 * what each box showed so the test can inspect it afterwards.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include "store/values/Errors.h"
#include "tests/ui/DialogRecorder.h"
#include "ui/MessageDialogs.h"
#include "ui/QtLanguage.h"

namespace {

// One row of the full-stop table: a name used in failure messages, the message given to errorText,
// and the text expected back.
struct FullStopCase {
    const char* name;
    const char* message;
    const char* shown;
};

// A full stop is added exactly when the last byte sorts after '.'.
const FullStopCase kFullStops[] = {
    {"plain word", "Invalid variant type conversion", "Invalid variant type conversion."},
    {"ends with full stop", "Done.", "Done."},
    {"exclamation", "数据追加成功！", "数据追加成功！."},
    {"ascii exclamation", "Stop!", "Stop!"},
    {"closing parenthesis", "Field (备注)", "Field (备注)"},
    {"comma", "a,", "a,"},
    {"hyphen", "a-", "a-"},
    {"blank", "trailing ", "trailing "},
    {"slash sorts after dot", "a/", "a/."},
    {"digit", "line 3", "line 3."},
    {"quote", "Field '备注'", "Field '备注'"},
    {"chinese character", "找不到文件", "找不到文件."},
    {"empty", "", ""},
};

TEST(ErrorBoxText, AddsFullStopOnlyAfterCharactersSortingAfterDot)
{
    // Streaming the case name into the failure message tells which row of the table failed.
    for (const auto& c : kFullStops)
        EXPECT_EQ(ui::errorText(QString::fromUtf8(c.message)).toStdString(), c.shown) << c.name;
}

TEST(ErrorBox, GuardShowsTheDefaultErrorBoxAndSwallows)
{
    DialogRecorder boxes;
    // The answer is queued before guard runs, because the box it opens would otherwise wait for a
    // press.
    boxes.press("OK");
    // guard catches the DatabaseError, shows it and returns false instead of letting the exception
    // out.
    bool ok = ui::guard([] { throw store::DatabaseError("DAOTable1: Cannot modify a read-only dataset"); });
    EXPECT_FALSE(ok);
    ASSERT_EQ(boxes.seen().size(), 1u);
    const auto& box = boxes.seen()[0];
    EXPECT_EQ(box.caption, ui::applicationTitle());
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    // The text gains a full stop because it ends in 't', which sorts after '.'.
    EXPECT_EQ(box.text, "DAOTable1: Cannot modify a read-only dataset.");
    EXPECT_EQ(box.buttons, QStringList{"OK"});
    // A body that throws nothing makes guard return true and open no box, so the count stays at
    // one.
    EXPECT_TRUE(ui::guard([] {}));
    EXPECT_EQ(boxes.seen().size(), 1u);
}

TEST(PlainMessage, TitleCaptionNoIconOneOkForEnterAndEscape)
{
    DialogRecorder boxes;
    // Two queued answers, Enter for the first box and Escape for the second; with a single OK
    // button both must close the box.
    boxes.enter();
    boxes.escape();
    ui::showMessage(QString::fromUtf8("数据追加成功！"));
    ui::showMessage(QString::fromUtf8("数据追加成功！"));
    ASSERT_EQ(boxes.seen().size(), 2u);
    EXPECT_EQ(boxes.unanswered(), 0);
    const auto& box = boxes.seen()[0];
    EXPECT_EQ(box.caption, ui::applicationTitle());
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    // Unlike the error box, showMessage adds no full stop to the text.
    EXPECT_EQ(box.text, QString::fromUtf8("数据追加成功！"));
    EXPECT_EQ(box.buttons, QStringList{"OK"});
    EXPECT_EQ(box.defaultButton, "OK");
    EXPECT_EQ(box.escapeButton, "OK");
}

// Each box is centred once it has its final size, whatever its text.
TEST(MessageBoxes, StandInTheMiddleOfTheScreen)
{
    DialogRecorder boxes;
    ui::showMessage(QString::fromUtf8("数据追加成功！"));
    ui::showError(QString::fromUtf8("The ledger file is locked by another program"));
    ui::confirm(QStringLiteral("Delete record?"));
    ASSERT_EQ(boxes.seen().size(), 3u);
    // offCentre is what the recorder measured for each box; a Manhattan length of at most 2 leaves
    // room for halving odd sizes.
    for (const auto& box : boxes.seen())
        EXPECT_LE(box.offCentre.manhattanLength(), 2)
            << box.text.toStdString() << ": off by " << box.offCentre.x() << "," << box.offCentre.y();
}

TEST(Confirmation, OnlyOkConfirms)
{
    for (const auto& c : kConfirmAnswers) {
        // A fresh recorder per case keeps each case's count of boxes apart.
        DialogRecorder boxes;
        c.answer(boxes);
        EXPECT_EQ(ui::confirm("Delete record?"), c.confirms) << c.name;
        ASSERT_EQ(boxes.seen().size(), 1u) << c.name;
        const auto& box = boxes.seen()[0];
        EXPECT_EQ(box.caption, "Confirm");
        EXPECT_EQ(box.icon, QMessageBox::Question);
        QStringList buttons = box.buttons;
        // Sorting makes the check independent of the order the buttons were laid out in.
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{"Cancel", "OK"}));
        EXPECT_EQ(box.defaultButton, "OK");
        // Escape lands on Cancel, so dismissing the box never confirms.
        EXPECT_EQ(box.escapeButton, "Cancel");
    }
}

// Qt's own dialogs speak the program's language on an English machine too, and say so in
// English only when the translations are missing. (The boxes above, which the documented
// behaviour gives in English, keep "OK" and "Cancel": every window test runs with Qt's
// Chinese texts loaded, as the program does.)
TEST(QtLanguage, QtsOwnDialogsSpeakChineseWhateverTheMachinesLocale)
{
    // A new button box is built on each call so it takes the texts of whatever translator is
    // installed then; '&' mnemonic markers are removed before comparing.
    auto buttonTexts = [] {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        return QStringList{box.button(QDialogButtonBox::Ok)->text().remove('&'),
                           box.button(QDialogButtonBox::Cancel)->text().remove('&')};
    };
    // With the default locale set to US English, Chinese texts can only come from
    // useChineseQtTexts.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(ui::useChineseQtTexts(*qApp));
    EXPECT_EQ(buttonTexts(), (QStringList{QString::fromUtf8("确定"), QString::fromUtf8("取消")}));
    // standaloneMonthName counts from 1, so 7 is July; the Chinese name shows the locale used for
    // month names changed as well.
    EXPECT_EQ(QLocale().standaloneMonthName(7), QString::fromUtf8("七月")) << "the calendars' months";

    QTemporaryDir noTranslations;
    // An empty folder holds no translation files, so the call reports false and the buttons fall
    // back to Qt's English.
    EXPECT_FALSE(ui::useChineseQtTexts(*qApp, noTranslations.path()));
    EXPECT_EQ(buttonTexts(), (QStringList{"OK", "Cancel"}));
    // Chinese texts are loaded again so the later tests in this process see the state they expect.
    ASSERT_TRUE(ui::useChineseQtTexts(*qApp));  // as every other test runs
}

}  // namespace
