// The key that grouping compares by bytes must order and equate texts exactly as the dialect's
// text order does, for every pair of a mixed list.
#include <gtest/gtest.h>

#include "store/values/AccessText.h"

using store::access::compareText;
using store::access::textOrderKey;

TEST(TextOrderKey, OrdersAndEquatesEveryPairAsTheTextOrderDoes)
{
    const std::vector<std::string> texts = {
        "",      "a",     "A",    "b",      "ab",
        "aB",    "a b",   "a-b",  "item7",  "item10",
        "Item7", "kg",    "KG",   "Kg",     "K\xE2\x84\xAA",
        "café",  "CAFÉ",  "cafe", "éclair", "ÉCLAIR",
        "大米",  "面包",  "苹果", "Apple",  "apple",
        "香烟",  "香烟2", "1",    "10",     "9",
        " ",     "z",     "Z",    "ß",      "SS",
        "中a",   "中A",
    };
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const std::string& a : texts)
        for (const std::string& b : texts) {
            const int byKey = sign(textOrderKey(a).compare(textOrderKey(b)));
            EXPECT_EQ(byKey, sign(compareText(a, b))) << "'" << a << "' against '" << b << "'";
        }
}
