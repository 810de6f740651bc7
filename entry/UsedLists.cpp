#include "entry/UsedLists.h"

#include <QMetaObject>

#include "store/data/BackgroundReader.h"
#include "store/engine/Connection.h"

UsedLists::UsedLists(QObject* parent) : QObject(parent) {}

// The reader goes first: nothing it reads is handed to this object once that is over.
UsedLists::~UsedLists() { reader_.reset(); }

void UsedLists::learn(store::Connection& connection)
{
    if (reader_)
        return;
    connection.open();
    reader_ = std::make_unique<store::BackgroundReader>(connection);
    reader_->post(
        [this](sqlite3* handle) {
            Read read{store::usedTexts(handle, store::UsedColumn::Name, kLongest),
                      store::usedTexts(handle, store::UsedColumn::Unit, kLongest), store::lastEntries(handle)};
            QMetaObject::invokeMethod(
                this, [this, read = std::move(read)]() mutable { take(std::move(read)); }, Qt::QueuedConnection);
        },
        [this](const std::string& message) {
            QMetaObject::invokeMethod(
                this, [this, message] { emit learned(QString::fromStdString(message)); }, Qt::QueuedConnection);
        });
}

// Entries made while the ledger was read are counted again: one may be in the read already,
// which at worst puts it a place higher than its due.
void UsedLists::take(Read read)
{
    names_ = std::move(read.names);
    units_ = std::move(read.units);
    last_ = std::move(read.last);
    learned_ = true;
    for (const Entry& entry : std::exchange(enteredWhileReading_, {}))
        countEntry(entry);
    emit learned(QString());
}

std::optional<store::LastEntry> UsedLists::lastEntryOf(const std::string& name) const
{
    auto it = last_.find(name);
    return it == last_.end() ? std::nullopt : std::optional(it->second);
}

void UsedLists::countEntry(const Entry& entry)
{
    if (!learned_) {
        enteredWhileReading_.push_back(entry);
        return;
    }
    if (!entry.name.empty() && !entry.nameInLookup)
        store::countUse(names_, entry.name, kLongest);
    if (!entry.unit.empty() && !entry.unitInLookup)
        store::countUse(units_, entry.unit, kLongest);
    if (!entry.name.empty())
        last_[entry.name] = store::LastEntry{entry.unit, entry.price};
}

std::vector<std::string> UsedLists::texts(const std::vector<store::UsedText>& used)
{
    std::vector<std::string> out;
    out.reserve(used.size());
    for (const store::UsedText& text : used)
        out.push_back(text.text);
    return out;
}
