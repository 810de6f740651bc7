#pragma once
// Rows of values written as bytes and read back, for the scratch file of a result. A row is
// its count of values, then each value as a kind byte and its bytes: a number as its 8 bytes,
// a text as its length (4 bytes) and bytes, a date as its 7 parts. Internal to the store.
#include <cstddef>
#include <string>
#include <vector>

#include "store/values/Value.h"

namespace store {

// Appends `row` to `out`.
void encodeRow(std::string& out, const std::vector<Value>& row);

// The rows that encodeRow wrote into `bytes`, one after the other. Bytes that encodeRow did
// not write throw EngineError ("damaged") instead of being read past their end.
class RowDecoder {
public:
    RowDecoder(const char* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
    bool atEnd() const { return at_ == size_; }
    std::vector<Value> row();

private:
    template <typename T>
    T get();
    const char* take(std::size_t n);
    Value value();

    const char* bytes_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}  // namespace store
