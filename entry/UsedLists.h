#pragma once
// UsedLists: what the entry dialog learns from the ledger: the names and units used most that
// the lookup table does not hold, and each name's last unit and price. They are read once, on a
// reader of their own so that a large ledger never holds up the dialog, and then follow each
// entry made through the dialog without reading the ledger again.
#include <QObject>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/ledger/UsedEntries.h"

namespace store {
class BackgroundReader;
class Connection;
}  // namespace store

class UsedLists : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t kLongest = 500;  // a list longer than this is no help

    explicit UsedLists(QObject* parent = nullptr);
    ~UsedLists() override;

    // Starts reading `connection`'s ledger, unless that was done; learned() tells the end.
    void learn(store::Connection& connection);
    bool isLearned() const { return learned_; }

    // The texts to offer, most used first.
    std::vector<std::string> names() const { return texts(names_); }
    std::vector<std::string> units() const { return texts(units_); }
    std::optional<store::LastEntry> lastEntryOf(const std::string& name) const;

    // A row was entered. A name or unit that the lookup table holds is not counted in the
    // lists (it is offered there already).
    struct Entry {
        std::string name, unit;
        std::optional<double> price;
        bool nameInLookup = false, unitInLookup = false;
    };
    void countEntry(const Entry& entry);

signals:
    // The ledger was read (or could not be: `failure` says why, and the lists stay as they are).
    void learned(const QString& failure);

private:
    struct Read {
        std::vector<store::UsedText> names, units;
        std::map<std::string, store::LastEntry> last;
    };
    static std::vector<std::string> texts(const std::vector<store::UsedText>& used);
    void take(Read read);

    std::unique_ptr<store::BackgroundReader> reader_;
    bool learned_ = false;
    std::vector<store::UsedText> names_, units_;
    std::map<std::string, store::LastEntry> last_;
    std::vector<Entry> enteredWhileReading_;
};
