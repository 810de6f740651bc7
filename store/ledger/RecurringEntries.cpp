/*
 * Keeps recurring templates in table1_recurring and the occurrences handled out of turn in
 * table1_recurring_done, and turns due occurrences into ledger rows or skips them. Reads go
 * through readTemplates and handledOutOfTurn. Each change calls beginPlanChange first and then
 * runs in one Transaction on the connection's handle. postDue and skipDue share requireDue, which
 * checks a day against the template's 下次, rule, last day and done table, and markHandled, which
 * either advances 下次 or notes the day out of turn. Day comparisons here ignore the time of day.
 */
#include "store/ledger/RecurringEntries.h"

#include <sqlite3.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "store/data/Dataset.h"
#include "store/engine/Connection.h"
#include "store/engine/Statement.h"
#include "store/engine/Transaction.h"
#include "store/ledger/PlanTables.h"
#include "store/values/DateText.h"
#include "store/values/Errors.h"
#include "store/values/NumberText.h"

namespace store {
namespace {

// Its order fixes the indexes readTemplate reads, 0 for 编号 to 11 for 下次; a column added here must
// be read there at the same place.
constexpr const char* kColumns = "编号, 名称, 单位, 单价, 数量, 小计, 收支, 备注, 规则, 起始, 结束, 下次";

Value number(long long n) { return Value{static_cast<std::int64_t>(n)}; }
// An empty text is stored as Null, and columnText reads Null back as empty.
Value textValue(const std::string& s) { return s.empty() ? Value{Null{}} : Value{s}; }
// Keeps only the date, so no time of day reaches the table; an absent day becomes Null.
Value dayValue(const std::optional<DateTime>& d)
{
    return d ? Value{DateTime{d->year, d->month, d->day}} : Value{Null{}};
}

std::string columnText(sqlite3_stmt* st, int column)
{
    const unsigned char* t = sqlite3_column_text(st, column);
    return t ? reinterpret_cast<const char*>(t) : "";
}

std::optional<DateTime> columnDay(sqlite3_stmt* st, int column)
{
    // An unreadable or Null column gives none; a readable one loses its time of day.
    std::optional<DateTime> d = readDateTimeText(columnText(st, column));
    if (!d)
        return std::nullopt;
    return DateTime{d->year, d->month, d->day};
}

auto dayKey(const DateTime& d) { return std::tie(d.year, d.month, d.day); }
bool dayBefore(const DateTime& a, const DateTime& b) { return dayKey(a) < dayKey(b); }
bool sameDay(const DateTime& a, const DateTime& b) { return dayKey(a) == dayKey(b); }

// True when `d` exists and is on or before the last day; with no last day any existing day is
// within. None is never within, which ends the walks in markHandled and dueEntries.
bool within(const RecurringTemplate& t, const std::optional<DateTime>& d)
{
    return d && (!t.until || !dayBefore(*t.until, *d));
}

RecurringTemplate readTemplate(sqlite3_stmt* st)
{
    RecurringTemplate t;
    t.id = sqlite3_column_int64(st, 0);
    t.name = columnText(st, 1);
    t.unit = columnText(st, 2);
    t.price = sqlite3_column_double(st, 3);
    t.quantity = sqlite3_column_double(st, 4);
    t.subtotal = sqlite3_column_double(st, 5);
    t.income = sqlite3_column_int64(st, 6) != 0;
    t.remarks = columnText(st, 7);
    // A rule someone spoilt in the engine's shell never comes due.
    std::optional<RecurringRule> rule = readRecurringRule(columnText(st, 8));
    t.rule = rule.value_or(RecurringRule{});
    t.from = columnDay(st, 9).value_or(DateTime{});
    t.until = columnDay(st, 10);
    // The rule is kept out of due lists by dropping 下次.
    t.next = rule ? columnDay(st, 11) : std::nullopt;
    return t;
}

// An `id` of 0 reads every template; any other reads at most that one, 编号 being the key.
std::vector<RecurringTemplate> readTemplates(sqlite3* db, long long id = 0)
{
    Statement st(db, std::string("SELECT ") + kColumns + " FROM table1_recurring" + (id ? " WHERE 编号 = ?" : "") +
                         " ORDER BY 编号");
    if (id)
        st.bind(1, number(id));
    std::vector<RecurringTemplate> list;
    while (st.step())
        list.push_back(readTemplate(st.get()));
    return list;
}

// The occurrences handled out of turn: (template, day).
std::set<std::pair<long long, std::string>> handledOutOfTurn(sqlite3* db)
{
    Statement st(db, "SELECT 模板, 日期 FROM table1_recurring_done");
    std::set<std::pair<long long, std::string>> done;
    // Keyed by the day's text, the form dueEntries looks days up with.
    while (st.step())
        done.emplace(sqlite3_column_int64(st.get(), 0), dateText(*columnDay(st.get(), 1)));
    return done;
}

bool isHandled(sqlite3* db, long long id, const DateTime& date)
{
    // Binds the same dayValue form markHandled writes, so a noted day matches here.
    Statement st(db, "SELECT 1 FROM table1_recurring_done WHERE 模板 = ? AND 日期 = ?");
    st.bind(1, number(id));
    st.bind(2, dayValue(date));
    return st.step();
}

// Template `id`, when its occurrence on `date` is due; throws otherwise.
RecurringTemplate requireDue(sqlite3* db, long long id, const DateTime& date)
{
    std::vector<RecurringTemplate> found = hasPlanTables(db) ? readTemplates(db, id) : std::vector<RecurringTemplate>{};
    if (found.empty())
        throw DatabaseError("There is no recurring entry " + std::to_string(id));
    const RecurringTemplate& t = found.front();
    std::optional<DateTime> occurrence = t.rule.firstFrom(date);
    // The day must be an occurrence: firstFrom(date) returns the date itself only then. With
    // month:31, 2024-02-29 counts (the 31st is cut to the 29th) but 2024-02-28 does not. It must
    // also be on or after 下次, on or before the last day, and not noted in the done table.
    if (!t.next || dayBefore(date, *t.next) || !occurrence || !sameDay(*occurrence, date) || !within(t, date) ||
        isHandled(db, id, date))
        throw DatabaseError("Recurring entry " + std::to_string(id) + " is not due on " + dateText(date));
    return t;
}

// Notes the occurrence as handled: the template's next occurrence moves on past it and past
// those handled out of turn after it, or, out of turn, it is noted beside the template.
void markHandled(sqlite3* db, const RecurringTemplate& t, const DateTime& date, bool posted)
{
    // A day after 下次 is out of turn: it is only noted, and 下次 keeps waiting.
    if (!sameDay(date, *t.next)) {
        Statement note(db, "INSERT INTO table1_recurring_done (模板, 日期, 记账) VALUES (?, ?, ?)");
        note.bind(1, number(t.id));
        note.bind(2, dayValue(date));
        note.bind(3, Value{posted});
        note.step();
        return;
    }
    // Weekly from 2024-01-05 with 01-19 skipped out of turn: handling 01-05 stops at 01-12;
    // handling 01-12 later steps over 01-19 to 01-26.
    std::optional<DateTime> next = t.rule.after(date);
    while (within(t, next) && isHandled(db, t.id, *next))
        next = t.rule.after(*next);
    // Drops the notes the new 下次 has passed; none exists on 下次 itself, as the walk stopped on an
    // unnoted day. With no later occurrence in range the bound becomes the text for the last
    // second of year 9999.
    Statement forget(db, "DELETE FROM table1_recurring_done WHERE 模板 = ? AND 日期 <= ?");
    forget.bind(1, number(t.id));
    forget.bind(2, within(t, next) ? dayValue(next) : Value{std::string("9999-12-31 23:59:59")});
    forget.step();
    Statement move(db, "UPDATE table1_recurring SET 下次 = ? WHERE 编号 = ?");
    // Null when the occurrences run past the last day, so requireDue and dueEntries find nothing
    // more due.
    move.bind(1, within(t, next) ? dayValue(next) : Value{Null{}});
    move.bind(2, number(t.id));
    move.step();
}

void appendOccurrence(Dataset& ledger, const RecurringTemplate& t, const DateTime& date, std::optional<double> amount)
{
    ledger.append();
    try {
        ledger.setField("名称", t.name);
        ledger.setField("单位", t.unit);
        // The amount replaces the price only for a quantity of 1; 3 at 2.5 with amount 9 keeps
        // price 2.5 and stores subtotal 9.
        ledger.setField("单价", amount && t.quantity == 1 ? *amount : t.price);
        ledger.setField("数量", t.quantity);
        ledger.setField("小计", amount.value_or(t.subtotal));
        ledger.setField("收支", t.income);
        ledger.setField("备注", t.remarks);
        ledger.setField("日期", dateText(date));
        ledger.post();
    } catch (...) {
        // Cancels the pending insert so the dataset is not left inserting after a failed fill or
        // post.
        if (ledger.state() == DataSetState::Insert)
            ledger.cancel();
        throw;
    }
}

// Reads the ledger again after a change that did not last, on its last row.
void reread(Dataset& ledger)
{
    if (!ledger.isActive())
        return;
    // Reopening reloads the rows from the file, which no longer holds the rolled-back row.
    ledger.close();
    ledger.open();
    ledger.last();
}

}  // namespace

long long addRecurring(Connection& connection, const EntryInput& entry, const RecurringRule& rule, const DateTime& from,
                       const std::optional<DateTime>& until, char decimalSeparator)
{
    // Numbers and days are all checked before beginPlanChange, so bad input throws before the hook
    // runs or the file changes.
    const double price = readNumberTextDouble(entry.price, decimalSeparator);
    const double quantity = readNumberTextDouble(entry.quantity, decimalSeparator);
    const std::string subtotalText =
        entry.subtotal.empty() ? subtotalOf(entry.price, entry.quantity, decimalSeparator) : entry.subtotal;
    const double subtotal = readNumberTextDouble(subtotalText, decimalSeparator);
    if (until && dayBefore(*until, from))
        throw DatabaseError("The last day " + dateText(*until) + " lies before the first day " + dateText(from));
    // A template holding only `until` lets within() check the first day: month:5 from 2024-03-10
    // to 2024-03-20 first falls on 2024-04-05 and is refused.
    RecurringTemplate probe;
    probe.until = until;
    const std::optional<DateTime> first = rule.firstFrom(from);
    if (!within(probe, first))
        throw DatabaseError("No day from " + dateText(from) + (until ? " to " + dateText(*until) : "") + " is " +
                            rule.description());
    beginPlanChange(connection);
    sqlite3* db = connection.handle();
    Transaction transaction(db);
    Statement st(db, "INSERT INTO table1_recurring (名称, 单位, 单价, 数量, 小计, 收支, 备注, 规则, 起始, 结束, 下次) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // In the order of the INSERT's columns; 下次 starts at the first occurrence.
    const std::vector<Value> values = {textValue(entry.name),    textValue(entry.unit), Value{price},
                                       Value{quantity},          Value{subtotal},       Value{entry.income},
                                       textValue(entry.remarks), Value{rule.text()},    dayValue(from),
                                       dayValue(until),          dayValue(first)};
    for (std::size_t i = 0; i < values.size(); ++i)
        st.bind(static_cast<int>(i + 1), values[i]);
    st.step();
    const long long id = sqlite3_last_insert_rowid(db);
    transaction.commit();
    return id;
}

std::vector<RecurringTemplate> listRecurring(Connection& connection)
{
    connection.open();
    sqlite3* db = connection.handle();
    // A file without planning tables lists nothing and is not given them.
    return hasPlanTables(db) ? readTemplates(db) : std::vector<RecurringTemplate>{};
}

void removeRecurring(Connection& connection, long long id)
{
    beginPlanChange(connection);
    sqlite3* db = connection.handle();
    Transaction transaction(db);
    Statement st(db, "DELETE FROM table1_recurring WHERE 编号 = ?");  // its trigger forgets what was handled
    st.bind(1, number(id));
    st.step();
    // Zero changed rows means no such template; the throw comes before commit.
    if (sqlite3_changes(db) == 0)
        throw DatabaseError("There is no recurring entry " + std::to_string(id));
    transaction.commit();
}

std::vector<DueEntry> dueEntries(Connection& connection, const DateTime& today)
{
    connection.open();
    sqlite3* db = connection.handle();
    std::vector<DueEntry> due;
    if (!hasPlanTables(db))
        return due;
    const auto done = handledOutOfTurn(db);
    for (const RecurringTemplate& t : readTemplates(db)) {
        // Walks from 下次 while within the last day and not after `today`. Days in the done set are
        // passed over uncounted, so a daily template 600 days behind lists only its first 500.
        std::optional<DateTime> day = t.next;
        for (int listed = 0; within(t, day) && !dayBefore(today, *day) && listed < kMostDuePerTemplate;
             day = t.rule.after(*day)) {
            if (done.count({t.id, dateText(*day)}))
                continue;
            due.push_back({t, *day});
            ++listed;
        }
    }
    // By day, then template id: (03-01, id 4) before (03-02, id 1).
    std::stable_sort(due.begin(), due.end(), [](const DueEntry& a, const DueEntry& b) {
        return dayBefore(a.date, b.date) || (sameDay(a.date, b.date) && a.entry.id < b.entry.id);
    });
    return due;
}

long long postDue(Dataset& ledger, long long id, const DateTime& date, std::optional<double> amount)
{
    Connection& connection = *ledger.connection();
    ledger.endInsertOrEdit();
    beginPlanChange(connection);
    sqlite3* db = connection.handle();
    bool appended = false;
    try {
        Transaction transaction(db);
        // Checked inside the same transaction as the change it allows.
        const RecurringTemplate t = requireDue(db, id, date);
        appendOccurrence(ledger, t, date, amount);
        appended = true;
        // Taken before markHandled, whose insert into the done table for an out-of-turn day would
        // change the last inserted rowid.
        const long long rowid = sqlite3_last_insert_rowid(db);
        markHandled(db, t, date, true);
        transaction.commit();
        return rowid;
    } catch (...) {
        if (appended)  // the dataset holds the row that the rollback took away again
            reread(ledger);
        throw;
    }
}

void skipDue(Connection& connection, long long id, const DateTime& date)
{
    beginPlanChange(connection);
    sqlite3* db = connection.handle();
    Transaction transaction(db);
    // requireDue runs first, so markHandled never gets a template without 下次 or a day before it.
    markHandled(db, requireDue(db, id, date), date, false);
    transaction.commit();
}

}  // namespace store
