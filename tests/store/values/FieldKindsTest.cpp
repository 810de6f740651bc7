/*
 * Tests how fields are described and how their values move to and from text. Declared SQL column
 * types map to a FieldKind and a size, or to no field at all. Values are shown as text for a field
 * under a Locale's separators, date formats and currency formats. User texts become Values for a
 * field, and texts that do not convert raise a DatabaseError naming the field.
 */
#include "store/values/FieldKinds.h"

#include <gtest/gtest.h>

#include <optional>

#include "store/values/Errors.h"

using namespace store;

namespace {

TEST(FieldKinds, DeclaredTypesMakeFields)
{
    // Type names match in any case and surrounding blanks are trimmed. A TEXT size comes from the
    // parentheses, even with blanks inside them. TEXT without a size, or with size 0, gets 255,
    // and GUID gets 38. DECIMAL(10,2) maps to Float with size 0, its precision not kept.
    struct Case {
        const char* declared;
        FieldKind kind;
        int size;
    } cases[] = {
        {"YESNO", FieldKind::Boolean, 0},       {"bit", FieldKind::Boolean, 0},
        {"Boolean", FieldKind::Boolean, 0},     {"BYTE", FieldKind::Smallint, 0},
        {"SHORT", FieldKind::Smallint, 0},      {"SMALLINT", FieldKind::Smallint, 0},
        {"INTEGER", FieldKind::Integer, 0},     {"LONG", FieldKind::Integer, 0},
        {"COUNTER", FieldKind::Integer, 0},     {"AutoIncrement", FieldKind::Integer, 0},
        {"CURRENCY", FieldKind::Currency, 0},   {"money", FieldKind::Currency, 0},
        {"SINGLE", FieldKind::Float, 0},        {"DOUBLE", FieldKind::Float, 0},
        {"float", FieldKind::Float, 0},         {"REAL", FieldKind::Float, 0},
        {"DECIMAL(10,2)", FieldKind::Float, 0}, {"NUMERIC", FieldKind::Float, 0},
        {"DATETIME", FieldKind::DateTime, 0},   {"date", FieldKind::DateTime, 0},
        {"TIME", FieldKind::Time, 0},           {"TEXT(50)", FieldKind::String, 50},
        {"text ( 20 )", FieldKind::String, 20}, {"TEXT", FieldKind::String, 255},
        {"TEXT(0)", FieldKind::String, 255},    {"VARCHAR(10)", FieldKind::String, 10},
        {"MEMO", FieldKind::Memo, 0},           {"LongText", FieldKind::Memo, 0},
        {"OLEOBJECT", FieldKind::Blob, 0},      {"LONGBINARY", FieldKind::Blob, 0},
        {"IMAGE", FieldKind::Blob, 0},          {"GUID", FieldKind::Guid, 38},
        {" DOUBLE ", FieldKind::Float, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declared);
        // The result is optional. When present it carries the given column name unchanged.
        auto field = fieldFromDeclaredType("col", c.declared);
        ASSERT_TRUE(field.has_value());
        EXPECT_EQ(field->name, "col");
        EXPECT_EQ(field->kind, c.kind);
        EXPECT_EQ(field->size, c.size);
    }
}

// Only whole names count: TEXTILE is not TEXT, and LONG TEXT with a blank is refused although
// LongText is a memo.
TEST(FieldKinds, OtherDeclaredTypesAreLeftOut)
{
    const char* cases[] = {"CHAR(10)", "BINARY(8)", "VARBINARY", "BIGINT",   "TIMESTAMP",
                           "",         "WIDGET",    "TEXTILE",   "LONG TEXT"};
    for (const char* declared : cases)
        EXPECT_FALSE(fieldFromDeclaredType("col", declared).has_value()) << declared;
}

TEST(FieldKinds, DisplayTexts)
{
    // comma swaps both separators of zh, and padded keeps zh but pads dates and uses a 24-hour
    // time with two-digit hours.
    const Locale zh = chineseLocale();
    Locale comma = zh;
    comma.decimalSeparator = ',';
    comma.thousandSeparator = '.';
    Locale padded = zh;
    padded.shortDateFormat = "yyyy/MM/dd";
    padded.longTimeFormat = "HH:mm:ss";
    // In zh the currency symbol comes first, and a minus goes after it, as in the negative
    // currency row.
    const std::string yuan = "\xEF\xBF\xA5";
    struct Case {
        const char* name;
        FieldKind kind;
        // Value holds Null, bool, int64, double, string or DateTime. Several rows put a value of
        // another type than the field's kind to check that it is shown as it is.
        Value value;
        const Locale& locale;
        // Memo and Blob show a placeholder, in mixed case when Null and in capitals when they hold
        // data. Booleans stored as -1 and 0 show True and False. Null shows an empty text for the
        // other kinds. A float prints with 15 significant digits. A date at midnight drops its
        // time, and a text already in the stored form is read and shown in the locale's form.
        // Currency rounds half up to two decimals with grouping, and a value rounding to zero
        // loses its minus.
        std::string text;
    } cases[] = {
        {"memo Null", FieldKind::Memo, Null{}, zh, "(Memo)"},
        {"memo with remarks", FieldKind::Memo, std::string("a\r\nb"), zh, "(MEMO)"},
        {"blob Null", FieldKind::Blob, Null{}, zh, "(Blob)"},
        {"blob with bytes", FieldKind::Blob, std::string("\x01\x02"), zh, "(BLOB)"},
        {"boolean true", FieldKind::Boolean, true, zh, "True"},
        {"boolean false", FieldKind::Boolean, false, zh, "False"},
        {"boolean stored as -1", FieldKind::Boolean, std::int64_t{-1}, zh, "True"},
        {"boolean stored as 0", FieldKind::Boolean, std::int64_t{0}, zh, "False"},
        {"boolean Null", FieldKind::Boolean, Null{}, zh, ""},
        {"small integer", FieldKind::Smallint, std::int64_t{-32768}, zh, "-32768"},
        {"integer", FieldKind::Integer, std::int64_t{2147483647}, zh, "2147483647"},
        {"integer field holding a whole float", FieldKind::Integer, 191.0, zh, "191"},
        {"integer field holding a fraction shows it", FieldKind::Integer, 191.75, zh, "191.75"},
        {"integer field holding a text shows it", FieldKind::Integer, std::string("香烟"), zh, "香烟"},
        {"boolean field holding a fraction shows it", FieldKind::Boolean, 0.5, zh, "0.5"},
        {"text field holding a number shows it", FieldKind::String, 3.0, zh, "3"},
        {"float general form", FieldKind::Float, 6.599999904632568359375, zh, "6.59999990463257"},
        {"float stored as integer", FieldKind::Float, std::int64_t{36}, zh, "36"},
        {"float with comma", FieldKind::Float, 1.5, comma, "1,5"},
        {"float Null", FieldKind::Float, Null{}, zh, ""},
        {"text", FieldKind::String, std::string("香烟"), zh, "香烟"},
        {"text Null", FieldKind::String, Null{}, zh, ""},
        {"guid", FieldKind::Guid, std::string("{00000000-0000-0000-0000-000000000001}"), zh,
         "{00000000-0000-0000-0000-000000000001}"},
        {"date at midnight", FieldKind::DateTime, DateTime{2008, 7, 1}, zh, "2008-7-1"},
        {"date with time", FieldKind::DateTime, DateTime{2008, 7, 20, 15, 0, 0}, zh, "2008-7-20 15:00:00"},
        {"date in the stored form", FieldKind::DateTime, std::string("2008-07-20 15:04:05"), zh, "2008-7-20 15:04:05"},
        {"date in the user's format", FieldKind::DateTime, DateTime{2008, 7, 1, 9, 5, 7}, padded,
         "2008/07/01 09:05:07"},
        {"time", FieldKind::Time, DateTime{1899, 12, 30, 9, 5, 7}, zh, "9:05:07"},
        {"currency", FieldKind::Currency, 1234.5, zh, yuan + "1,234.50"},
        {"negative currency", FieldKind::Currency, -1234.5, zh, yuan + "-1,234.50"},
        {"currency rounds half up", FieldKind::Currency, 0.125, zh, yuan + "0.13"},
        {"currency rounding to zero has no sign", FieldKind::Currency, -0.001, zh, yuan + "0.00"},
        {"currency with comma", FieldKind::Currency, 1234567.5, comma, yuan + "1.234.567,50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // FieldDef is given only a name and a kind, so its size is left at its default.
        EXPECT_EQ(displayText(FieldDef{"col", c.kind}, c.value, c.locale), c.text);
    }
}

// currencyFormat codes 0 to 3 place the symbol before or after the number, with or without a
// blank. negCurrencyFormat codes 0 to 15 place the minus or parentheses. The expected texts show
// that a default Locale writes two decimals with a full stop.
TEST(FieldKinds, CurrencyFormatCodes)
{
    Locale locale;
    locale.currencySymbol = "$";
    const char* positive[] = {"$1.50", "1.50$", "$ 1.50", "1.50 $"};
    const char* negative[] = {"($1.50)", "-$1.50",  "$-1.50",  "$1.50-",  "(1.50$)", "-1.50$",  "1.50-$",   "1.50$-",
                              "-1.50 $", "-$ 1.50", "1.50 $-", "$ 1.50-", "$ -1.50", "1.50- $", "($ 1.50)", "(1.50 $)"};
    const FieldDef money{"col", FieldKind::Currency};
    for (int code = 0; code < 4; ++code) {
        locale.currencyFormat = code;
        EXPECT_EQ(displayText(money, 1.5, locale), positive[code]) << "positive " << code;
    }
    for (int code = 0; code < 16; ++code) {
        locale.negCurrencyFormat = code;
        EXPECT_EQ(displayText(money, -1.5, locale), negative[code]) << "negative " << code;
    }
}

TEST(FieldKinds, TextsBecomeValues)
{
    const Locale zh = chineseLocale();
    Locale comma = zh;
    comma.decimalSeparator = ',';
    struct Case {
        const char* name;
        FieldDef field;
        const char* text;
        const Locale& locale;
        // A String field is cut to its size in characters, not bytes, so "香烟牌子" with size 2 keeps
        // "香烟". An empty text stays an empty string for String, but becomes Null for Float.
        // Numbers trim blanks and use the locale's decimal separator. Booleans accept TRUE or
        // FALSE in any case, or -1 and 0. A Time field is dated 1899-12-30.
        Value expected;
    } cases[] = {
        {"text within size", {"名称", FieldKind::String, 50}, "香烟", zh, std::string("香烟")},
        {"text cut to size", {"名称", FieldKind::String, 3}, "abcdef", zh, std::string("abc")},
        {"cut never splits a character", {"名称", FieldKind::String, 2}, "香烟牌子", zh, std::string("香烟")},
        {"cut counts mixed characters", {"名称", FieldKind::String, 3}, "a香b烟", zh, std::string("a香b")},
        {"empty text stays a text", {"名称", FieldKind::String, 50}, "", zh, std::string()},
        {"memo whole", {"备注", FieldKind::Memo}, "line 1\r\nline 2", zh, std::string("line 1\r\nline 2")},
        {"float", {"单价", FieldKind::Float}, "3.3", zh, 3.3},
        {"float with blanks", {"单价", FieldKind::Float}, " 12 ", zh, 12.0},
        {"float with comma", {"单价", FieldKind::Float}, "1,5", comma, 1.5},
        {"empty float is Null", {"单价", FieldKind::Float}, "", zh, Null{}},
        {"currency", {"金额", FieldKind::Currency}, "19.99", zh, 19.99},
        {"boolean word", {"收支", FieldKind::Boolean}, "TRUE", zh, true},
        {"boolean word lower", {"收支", FieldKind::Boolean}, "false", zh, false},
        {"boolean -1", {"收支", FieldKind::Boolean}, "-1", zh, true},
        {"boolean 0", {"收支", FieldKind::Boolean}, "0", zh, false},
        {"small integer bound", {"n", FieldKind::Smallint}, "32767", zh, std::int64_t{32767}},
        {"integer negative", {"n", FieldKind::Integer}, " -5 ", zh, std::int64_t{-5}},
        {"date text", {"日期", FieldKind::DateTime}, "2008-7-1", zh, DateTime{2008, 7, 1}},
        {"date and time", {"日期", FieldKind::DateTime}, "2008-7-20 15:00", zh, DateTime{2008, 7, 20, 15}},
        {"time", {"t", FieldKind::Time}, "15:04:05", zh, DateTime{1899, 12, 30, 15, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(valueFromText(c.field, c.text, c.locale), c.expected);
    }
}

TEST(FieldKinds, TextsThatDoNotConvertAreRefused)
{
    struct Case {
        FieldKind kind;
        const char* text;
    } cases[] = {
        {FieldKind::Float, "abc"},          {FieldKind::Float, "1,5"},
        {FieldKind::Float, "1e400"},        {FieldKind::Currency, "¥5"},
        {FieldKind::Smallint, "32768"},     {FieldKind::Smallint, "1.5"},
        {FieldKind::Integer, "2147483648"}, {FieldKind::Integer, "99999999999999999999999"},
        {FieldKind::Boolean, "yes"},        {FieldKind::DateTime, "2008-2-30"},
        {FieldKind::DateTime, "soon"},      {FieldKind::Time, "25:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // If valueFromText returns instead of throwing, ADD_FAILURE marks the case as failed.
        try {
            // The refused texts include "1,5" under a full-stop separator, 1e400 beyond the float
            // range, a currency sign, 32768 beyond a Smallint, a fraction for a Smallint,
            // 2147483648 beyond an Integer, and "yes" for a Boolean.
            valueFromText(FieldDef{"单价", c.kind}, c.text, chineseLocale());
            ADD_FAILURE() << "no error";
        } catch (const DatabaseError& e) {
            // The message names the field only, not the text that was refused.
            EXPECT_STREQ(e.what(), "Invalid value for field '单价'");
        }
    }
}

}  // namespace
