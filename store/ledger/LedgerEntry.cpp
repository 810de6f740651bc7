#include "store/ledger/LedgerEntry.h"

#include "store/data/Dataset.h"
#include "store/values/DateText.h"
#include "store/values/Errors.h"
#include "store/values/NumberText.h"

namespace store {
namespace {

std::string textOf(const Value& v, char sep)
{
    if (auto* s = std::get_if<std::string>(&v))
        return *s;
    if (auto* d = std::get_if<double>(&v))
        return formatGeneral(*d, sep);
    if (auto* n = std::get_if<std::int64_t>(&v))
        return std::to_string(*n);
    return "";
}

}  // namespace

void appendEntry(Dataset& ledger, const EntryInput& e, char sep)
{
    ledger.append();
    try {
        ledger.setField("名称", e.name);
        ledger.setField("单位", e.unit);
        ledger.setField("单价", readNumberTextDouble(e.price, sep));
        ledger.setField("数量", readNumberTextDouble(e.quantity, sep));
        ledger.setField("小计", readNumberTextDouble(e.subtotal, sep));
        ledger.setField("收支", e.income);
        ledger.setField("备注", e.remarks);
        if (e.date)
            ledger.setField("日期", dateText(*e.date));
        ledger.post();
    } catch (...) {
        if (ledger.state() == DataSetState::Insert)
            ledger.cancel();
        throw;
    }
}

EntryInput entryOfCurrentRow(const Dataset& ledger, char sep)
{
    auto text = [&](const char* name) { return textOf(ledger.fieldByName(name), sep); };
    EntryInput e;
    e.name = text("名称");
    e.unit = text("单位");
    e.price = text("单价");
    e.quantity = text("数量");
    e.subtotal = text("小计");
    Value income = ledger.fieldByName("收支");
    e.income = std::holds_alternative<bool>(income) && std::get<bool>(income);
    e.remarks = text("备注");
    return e;
}

void correctEntry(Dataset& ledger, const EntryInput& before, const EntryInput& after, char sep)
{
    if (ledger.state() != DataSetState::Browse || ledger.currentRow() < 0)
        throw DatabaseError(ledger.name() + ": Cannot correct a row while another is being added or edited");
    ledger.edit();
    try {
        auto text = [&](const char* name, const std::string& was, const std::string& is) {
            if (is != was)
                ledger.setField(name, is);
        };
        auto number = [&](const char* name, const std::string& was, const std::string& is) {
            if (is != was)
                ledger.setField(name, readNumberTextDouble(is, sep));
        };
        text("名称", before.name, after.name);
        text("单位", before.unit, after.unit);
        number("单价", before.price, after.price);
        number("数量", before.quantity, after.quantity);
        number("小计", before.subtotal, after.subtotal);
        if (after.income != before.income)
            ledger.setField("收支", after.income);
        text("备注", before.remarks, after.remarks);
        if (after.date)
            ledger.setField("日期", dateText(*after.date));
        ledger.post();
    } catch (...) {
        if (ledger.state() == DataSetState::Edit)
            ledger.cancel();
        throw;
    }
}

std::string singleSubtotal(std::string_view price, std::string_view quantity, char sep)
{
    float p = readNumberTextSingle(price, sep);
    float q = readNumberTextSingle(quantity, sep);
    return formatGeneral(multiplySingle(p, q), sep);
}

std::string expenseTotalStatement(std::string_view item, const DateTime& from, const DateTime& to)
{
    std::string range = "日期 between #" + dateText(from) + "# and #" + dateText(to) + "#";
    std::string head = "select sum(小计) as 当天支出 from table1 where 收支=False and ";
    if (item == kAllItems)
        return head + range;
    return head + "名称='" + std::string(item) + "' and " + range;
}

}  // namespace store
