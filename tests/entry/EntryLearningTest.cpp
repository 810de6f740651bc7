// The entry dialog's lists learn from the ledger: form2's rows first as they always were, then
// the names and units of the ledger that form2 does not hold, most used first, completion
// over both, the unit and price of a name's last entry brought back into empty boxes, the
// lists grown after an entry of a new name, and form2 never written.
#include "tests/entry/EntryFixture.h"

namespace entrytest {
namespace {

QStringList items(QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

std::string form2Rows()
{
    store::Connection db(store::kDefaultLedgerFile, store::kDefaultPassword);
    db.open();
    return store::firstText(db.handle(), "SELECT group_concat(名称 || '/' || 单位) FROM form2");
}

// Besides r0..r2 (个, price 1): 香烟 three times (包, last at 15.5), 大米 (in form2) twice,
// 面包 once, in that order of use; 香烟's last row is also the ledger's newest.
const char* kUsed = "INSERT INTO table1 (名称,单位,单价,数量,小计,收支) VALUES "
                    "('大米','袋',40,1,40,0),('香烟','条',150,1,150,0),('面包','个',6,1,6,0),"
                    "('大米','袋',41,1,41,0),('香烟','包',15,1,15,0),('香烟','包',15.5,1,15.5,0)";

class EntryLearningTest : public EntryDialogTest {};

TEST_F(EntryLearningTest, ListsHoldForm2FirstThenTheLedgersTextsMostUsedFirst)
{
    start(kLookup, kUsed);
    showDialog();
    ASSERT_TRUE(waitFor([&] { return nameBox()->count() == 8; })) << "the ledger is read beside the dialog";
    EXPECT_EQ(items(nameBox()), QStringList({"大米", "apple", "Apricot", "香烟", "面包", "r2", "r1", "r0"}))
        << "大米 is form2's and stays where form2 has it; 面包 and r0..r2 once each, the newest first";
    EXPECT_EQ(items(unitBox()), QStringList({"公斤", "kg", "box", "个", "包", "袋", "条"}));
    const std::string before = form2Rows();

    clickInto(nameBox());
    typeKeys(nameBox(), QString::fromUtf8("香"));
    EXPECT_EQ(nameBox()->currentText(), QString::fromUtf8("香烟")) << "completion reaches the ledger's names";
    QTest::keyClick(nameBox(), Qt::Key_Tab);
    EXPECT_EQ(unitBox()->currentText(), QString::fromUtf8("包")) << "the unit of 香烟's last entry";
    EXPECT_EQ(priceEdit()->text(), "15.5");

    retype(nameBox(), QString::fromUtf8("面包"));
    QTest::keyClick(nameBox(), Qt::Key_Tab);
    EXPECT_EQ(unitBox()->currentText(), QString::fromUtf8("包")) << "a unit box that holds a unit keeps it";
    EXPECT_EQ(priceEdit()->text(), "15.5");

    retype(unitBox(), "x");
    QTest::keyClick(unitBox(), Qt::Key_Backspace);
    ASSERT_TRUE(unitBox()->currentText().isEmpty());
    retype(priceEdit(), "9");
    retype(nameBox(), QString::fromUtf8("面包"));
    QTest::keyClick(nameBox(), Qt::Key_Tab);
    EXPECT_EQ(unitBox()->currentText(), QString::fromUtf8("个"));
    EXPECT_EQ(priceEdit()->text(), "9") << "a price box that holds a price keeps it";

    retype(nameBox(), QString::fromUtf8("牛奶"));  // a new name, entered
    tabIntoSubtotal("9", "2");
    DialogRecorder boxes;
    boxes.press("OK");
    QTest::mouseClick(appendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return boxes.seen().size() == 1; }));
    EXPECT_TRUE(items(nameBox()).contains(QString::fromUtf8("牛奶")));
    EXPECT_EQ(nameBox()->currentText(), QString::fromUtf8("牛奶")) << "the texts stay for the next entry";
    EXPECT_EQ(form2Rows(), before) << "nothing is written to form2";
}

}  // namespace
}  // namespace entrytest
