/*
 * Encodes rows as a count followed by tagged values, each number or part copied in the machine's
 * own byte order. Decodes them with bounds checks that turn any overrun or unknown kind byte into
 * the damaged-file error.
 */
#include "store/data/RowCoding.h"

#include <cstdint>
#include <cstring>

#include "store/values/Errors.h"

namespace store {
namespace {

// Each kind is the single byte written before a value; a decoder meets any other byte only in
// damaged data.
enum Kind : char { kNull, kFalse, kTrue, kInteger, kReal, kDate, kText };

template <typename T>
void put(std::string& out, T value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

[[noreturn]] void damaged() { throw EngineError("The scratch file of the result is damaged"); }

}  // namespace

void encodeRow(std::string& out, const std::vector<Value>& row)
{
    // Example: {Null, int64 5, "ab"} takes 4 count bytes, 1 for Null, 1 + 8 for the integer and 1
    // + 4 + 2 for the text, 21 bytes in all.
    put(out, static_cast<std::uint32_t>(row.size()));
    for (const Value& value : row) {
        // Tested before the variant's alternatives, so a null never reaches the text branch's
        // std::get.
        if (isNull(value)) {
            out += kNull;
        } else if (const bool* b = std::get_if<bool>(&value)) {
            out += *b ? kTrue : kFalse;
        } else if (const std::int64_t* i = std::get_if<std::int64_t>(&value)) {
            out += kInteger, put(out, *i);
        } else if (const double* d = std::get_if<double>(&value)) {
            out += kReal, put(out, *d);
        } else if (const DateTime* t = std::get_if<DateTime>(&value)) {
            out += kDate;
            for (int part : {t->year, t->month, t->day, t->hour, t->minute, t->second, t->msec})
                put(out, static_cast<std::int32_t>(part));
        } else {
            const std::string& text = std::get<std::string>(value);
            out += kText, put(out, static_cast<std::uint32_t>(text.size()));
            out += text;
        }
    }
}

std::vector<Value> RowDecoder::row()
{
    const auto count = get<std::uint32_t>();
    // Checked before allocating, so a damaged count cannot ask for a vector larger than the
    // remaining bytes could hold.
    if (count > size_ - at_)  // every value takes a byte at least
        damaged();
    std::vector<Value> values(count);
    for (Value& value : values)
        value = this->value();
    return values;
}

template <typename T>
T RowDecoder::get()
{
    T value;
    // Copied out rather than cast, since values sit at any byte offset.
    std::memcpy(&value, take(sizeof value), sizeof value);
    return value;
}

const char* RowDecoder::take(std::size_t n)
{
    // Compared as remaining bytes rather than at_ + n, which cannot overflow because at_ never
    // passes size_.
    if (size_ - at_ < n)
        damaged();
    const char* p = bytes_ + at_;
    at_ += n;
    return p;
}

Value RowDecoder::value()
{
    switch (get<char>()) {
    case kNull: return Null{};
    case kFalse: return false;
    case kTrue: return true;
    case kInteger: return get<std::int64_t>();
    case kReal: return get<double>();
    case kDate: {
        DateTime t;
        for (int* part : {&t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second, &t.msec})
            *part = get<std::int32_t>();
        return t;
    }
    case kText: {
        const auto n = get<std::uint32_t>();
        return std::string(take(n), n);
    }
    default: damaged();
    }
}

}  // namespace store
