#pragma once
// A column value as the datasets hand it over: Null or one value of a field's kind.
#include <cstdint>
#include <string>
#include <variant>

namespace store {

// A calendar moment, local time. Stored in the file as "YYYY-MM-DD HH:MM:SS".
struct DateTime {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, msec = 0;
    bool hasTime() const { return hour || minute || second || msec; }
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

struct Null {
    friend bool operator==(Null, Null) { return true; }
};

// Index order matters to nobody; use the helpers below.
using Value = std::variant<Null, bool, std::int64_t, double, DateTime, std::string>;

inline bool isNull(const Value& v) { return std::holds_alternative<Null>(v); }

}  // namespace store
