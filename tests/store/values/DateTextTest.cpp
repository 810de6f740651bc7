/*
 * Tests the conversion between DateTime values and their texts. dateText writes only the date,
 * without leading zeros on month or day. storageText writes a zero-padded date and time with no
 * milliseconds. readDateTimeText and readTimeText parse texts strictly and return no value when a
 * text is not a real date or time. formatDateTime expands pattern letters, and today and now give
 * the current values. Reading back what storageText wrote gives the same DateTime.
 */
#include "store/values/DateText.h"

#include <gtest/gtest.h>

using namespace store;

namespace {

// Fields not given default to zero, so at(2008, 7, 1) is midnight with no milliseconds.
DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return DateTime{y, mo, d, h, mi, s, ms};
}

TEST(DateText, DateTextHasNoLeadingZerosAndNoTime)
{
    EXPECT_EQ(dateText(at(2008, 7, 1)), "2008-7-1");
    EXPECT_EQ(dateText(at(2008, 7, 20, 15, 30)), "2008-7-20");
    EXPECT_EQ(dateText(at(2024, 12, 31)), "2024-12-31");
    // The year is padded to four digits even though month and day are not.
    EXPECT_EQ(dateText(at(999, 1, 2)), "0999-1-2");
}

TEST(DateText, StorageTextIsZeroPadded)
{
    EXPECT_EQ(storageText(at(2008, 7, 1)), "2008-07-01 00:00:00");
    // The 900 milliseconds are dropped, not rounded into the seconds.
    EXPECT_EQ(storageText(at(2008, 7, 20, 15, 4, 5, 900)), "2008-07-20 15:04:05");
    EXPECT_EQ(storageText(at(5, 1, 2, 3, 4, 5)), "0005-01-02 03:04:05");
    EXPECT_EQ(storageText(at(9999, 12, 31, 23, 59, 59)), "9999-12-31 23:59:59");
}

TEST(DateText, ReadsDateTimeTexts)
{
    struct Case {
        const char* name;
        const char* text;
        DateTime expected;
    } cases[] = {
        {"date text", "2008-7-1", at(2008, 7, 1)},
        {"two-digit month and day", "2008-12-20", at(2008, 12, 20)},
        {"stored form", "2008-07-20 15:04:05", at(2008, 7, 20, 15, 4, 5)},
        {"blanks around", "  2008-7-1 ", at(2008, 7, 1)},
        {"hours and minutes", "2008-7-20 15:00", at(2008, 7, 20, 15)},
        {"milliseconds", "2008-7-20 9:05:07.5", at(2008, 7, 20, 9, 5, 7, 500)},
        {"slashes", "2008/7/1", at(2008, 7, 1)},
        {"leap day", "2000-2-29", at(2000, 2, 29)},
        {"last second", "2008-7-1 23:59:59", at(2008, 7, 1, 23, 59, 59)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto value = readDateTimeText(c.text);
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_EQ(*value, c.expected);
    }
}

TEST(DateText, RejectsWhatIsNoDateTime)
{
    // Rejected are impossible days (1900 is no leap year, being divisible by 100 but not 400),
    // years of other than four digits, mixed separators, a T between date and time, an hour
    // without minutes, more than three fraction digits, a leading tab (only blanks are trimmed),
    // year zero and a three-digit month.
    const char* cases[] = {
        "2008-2-30",
        "1900-2-29",
        "2008-13-1",
        "2008-0-1",
        "2008-7-0",
        "08-7-1",
        "20080-7-1",
        "2008-7",
        "2008-7/1",
        "2008-7-1x",
        "2008-7-1T15:00",
        "2008-7-1 25:00",
        "2008-7-1 10:60",
        "2008-7-1 10",
        "2008-7-1 10:00:61",
        "2008-7-1 10:00:00.1234",
        "",
        "abc",
        "\t2008-7-1",
        "0000-1-1",
        "2008-007-1",
    };
    for (const char* text : cases)
        EXPECT_FALSE(readDateTimeText(text).has_value()) << text;
}

TEST(DateText, StoredFormReadsBack)
{
    DateTime original = at(2024, 5, 7, 8, 9, 10);
    EXPECT_EQ(readDateTimeText(storageText(original)), original);
    // dateText drops the time, so reading it back gives midnight of the same day.
    EXPECT_EQ(readDateTimeText(dateText(original)), at(2024, 5, 7));
}

TEST(DateText, ReadsTimeAlone)
{
    // A time alone is dated 1899-12-30, while a text with a date keeps that date. 24:00 and a bare
    // hour are refused.
    EXPECT_EQ(readTimeText("15:04"), at(1899, 12, 30, 15, 4));
    EXPECT_EQ(readTimeText(" 9:05:07 "), at(1899, 12, 30, 9, 5, 7));
    EXPECT_EQ(readTimeText("2008-7-1 9:00"), at(2008, 7, 1, 9));
    EXPECT_FALSE(readTimeText("24:00").has_value());
    EXPECT_FALSE(readTimeText("9").has_value());
}

TEST(DateText, FormatsWindowsPatterns)
{
    DateTime afternoon = at(2008, 7, 1, 15, 4, 5);
    DateTime morning = at(2024, 11, 22, 0, 30, 0);
    DateTime early = at(5, 1, 2);
    DateTime latest = at(9999, 12, 31, 23, 59, 59);
    DateTime noon = at(2008, 7, 1, 12);
    // value is a reference, so the named DateTimes above must outlive the cases array.
    struct Case {
        const char* name;
        const DateTime& value;
        const char* pattern;
        const char* text;
    } cases[] = {
        {"short date", afternoon, "yyyy-M-d", "2008-7-1"},
        {"padded date", afternoon, "yyyy/MM/dd", "2008/07/01"},
        {"two-digit year", afternoon, "yy.M.d", "08.7.1"},
        {"long time", afternoon, "H:mm:ss", "15:04:05"},
        {"padded hours", afternoon, "HH:m:s", "15:4:5"},
        {"twelve-hour clock", afternoon, "h:mm tt", "3:04 PM"},
        {"midnight hour on a twelve-hour clock", morning, "hh:mm t", "12:30 A"},
        {"double-digit month and day", morning, "M-d", "11-22"},
        {"quoted literal", afternoon, "yyyy'年'M'月'd'日'", "2008年7月1日"},
        {"double-quoted letters stay", afternoon, "\"day\" d", "day 1"},
        {"unquoted other letters copied", afternoon, "d x", "1 x"},
        {"early year padded", early, "yyyy|yy|y", "0005|05|5"},
        {"last day there is", latest, "yyyy-MM-dd HH:mm:ss", "9999-12-31 23:59:59"},
        {"noon on a twelve-hour clock", noon, "hh tt", "12 PM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // y, M, d, H, h, m and s take one or two letters (yyyy for four year digits), and tt or t
        // gives PM or P. On the twelve-hour clock hour 0 and hour 12 both show 12. Text in single
        // quotes loses its quotes, and other letters are copied.
        EXPECT_EQ(formatDateTime(c.value, c.pattern), c.text);
    }
}

TEST(DateText, TodayIsADateWithoutTime)
{
    DateTime day = today();
    // today carries no time part, and now must give a valid date with milliseconds below 1000.
    EXPECT_FALSE(day.hasTime());
    EXPECT_TRUE(isValidDate(day.year, day.month, day.day));
    DateTime moment = now();
    EXPECT_TRUE(isValidDate(moment.year, moment.month, moment.day));
    EXPECT_LT(moment.msec, 1000);
}

}  // namespace
