#include "store/data/KeysetSort.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "store/engine/Sqlite.h"
#include "store/engine/Statement.h"

namespace store {
namespace {

// One row: its value as a key that orders as the engine orders values, and its rowid.
// NULL is 0; a number is its double's bits made to order as unsigned integers, which leaves
// the keys below -inf's and above +inf's free (they would be NaNs, which the engine never
// stores); texts take the keys above +inf's, by the rank of the text among the distinct ones.
struct Entry {
    std::uint64_t key;
    std::int64_t rowid;
};

constexpr std::uint64_t kNullKey = 0;
constexpr std::uint64_t kFirstTextKey = 0xFFF0000000000001ull;  // just above +inf
constexpr std::size_t kMostTexts = 65536;
constexpr std::int64_t kExactIntegers = std::int64_t{1} << 53;  // beyond, a double rounds them

std::uint64_t numberKey(double d)
{
    if (d == 0)
        d = 0;  // -0.0 is 0.0
    const auto bits = std::bit_cast<std::uint64_t>(d);
    return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
}

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using TextIds = std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>>;

// The key of column 1 of the current row, a text's key being kFirstTextKey plus its id in
// `texts`; nullopt for what cannot be keyed.
std::optional<std::uint64_t> keyOf(sqlite3_stmt* st, TextIds& texts)
{
    switch (sqlite3_column_type(st, 1)) {
    case SQLITE_NULL: return kNullKey;
    case SQLITE_INTEGER: {
        const std::int64_t i = sqlite3_column_int64(st, 1);
        if (i > kExactIntegers || i < -kExactIntegers)
            return std::nullopt;
        return numberKey(static_cast<double>(i));
    }
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(st, 1);
        if (std::isnan(d))
            return std::nullopt;
        return numberKey(d);
    }
    case SQLITE_TEXT: {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        const std::string_view text(bytes, static_cast<std::size_t>(sqlite3_column_bytes(st, 1)));
        auto it = texts.find(text);
        if (it == texts.end()) {
            if (texts.size() == kMostTexts)
                return std::nullopt;
            it = texts.emplace(std::string(text), static_cast<std::uint32_t>(texts.size())).first;
        }
        return kFirstTextKey + it->second;
    }
    default: return std::nullopt;
    }
}

// Gives the texts' keys the order of the texts themselves, byte by byte (std::string compares
// as memcmp does, shorter prefix first).
void rankTexts(std::vector<Entry>& entries, const TextIds& texts)
{
    if (texts.empty())
        return;
    std::vector<const TextIds::value_type*> sorted;
    sorted.reserve(texts.size());
    for (const auto& text : texts)
        sorted.push_back(&text);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
    std::vector<std::uint32_t> rank(texts.size());
    for (std::size_t i = 0; i < sorted.size(); ++i)
        rank[sorted[i]->second] = static_cast<std::uint32_t>(i);
    for (Entry& e : entries)
        if (e.key >= kFirstTextKey)
            e.key = kFirstTextKey + rank[e.key - kFirstTextKey];
}

// Whether the engine orders the column's texts as this sort does.
bool ordersAsBytes(sqlite3* handle, const ColumnOrder& order)
{
    const char* collation = nullptr;
    if (sqlite3_table_column_metadata(handle, nullptr, order.table.c_str(), order.column.c_str(), nullptr, &collation,
                                      nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    return collation && sqlite3_stricmp(collation, "BINARY") == 0 && firstText(handle, "PRAGMA encoding") == "UTF-8";
}

}  // namespace

bool sortsEveryRow(sqlite3* handle, const std::string& keysetSql)
{
    Statement plan(handle, "EXPLAIN QUERY PLAN " + keysetSql);
    while (plan.step()) {
        const auto* detail = reinterpret_cast<const char*>(sqlite3_column_text(plan.get(), 3));
        if (detail && std::strcmp(detail, "USE TEMP B-TREE FOR ORDER BY") == 0)
            return true;
    }
    return false;
}

std::optional<RowidRuns> sortRowids(sqlite3* handle, const ColumnOrder& order, const std::string& where,
                                    const std::vector<Value>& parameters)
{
    if (!ordersAsBytes(handle, order))
        return std::nullopt;
    std::vector<Entry> entries;
    {
        Statement st(handle, "SELECT rowid, " + quoteName(order.column) + " FROM " + quoteName(order.table) +
                                 (where.empty() ? "" : " WHERE " + where));
        bindParameters(st, parameters);
        TextIds texts;
        while (st.step()) {
            const std::optional<std::uint64_t> key = keyOf(st.get(), texts);
            if (!key)
                return std::nullopt;
            entries.push_back({*key, sqlite3_column_int64(st.get(), 0)});
        }
        rankTexts(entries, texts);
    }
    const bool descending = order.descending;
    std::sort(entries.begin(), entries.end(), [descending](const Entry& a, const Entry& b) {
        if (a.key != b.key)
            return descending ? a.key > b.key : a.key < b.key;
        return a.rowid < b.rowid;  // equal values in rowid order, in both directions
    });
    RowidRuns rowids;
    for (const Entry& e : entries)
        rowids.push_back(e.rowid);
    return rowids;
}

}  // namespace store
