// Date texts: any text either reads as a date (and time) that exists, or is refused; what
// is read writes out in the stored form and as a date text that read back the same; and
// any text used as a display pattern formats without fault.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "store/values/DateText.h"

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void writeAndReadBack(const store::DateTime& value, std::string_view pattern)
{
    check(store::isValidDate(value.year, value.month, value.day));
    check(value.hour >= 0 && value.hour < 24 && value.minute >= 0 && value.minute < 60 && value.second >= 0 &&
          value.second < 60 && value.msec >= 0 && value.msec < 1000);
    auto stored = store::readDateTimeText(store::storageText(value));
    check(stored && stored->year == value.year && stored->month == value.month && stored->day == value.day &&
          stored->hour == value.hour && stored->minute == value.minute && stored->second == value.second);
    auto date = store::readDateTimeText(store::dateText(value));
    check(date && !date->hasTime() && date->year == value.year && date->month == value.month && date->day == value.day);
    store::formatDateTime(value, pattern);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto value = store::readDateTimeText(text))
        writeAndReadBack(*value, text);
    if (auto time = store::readTimeText(text))
        writeAndReadBack(*time, text);
    store::formatDateTime(store::DateTime{2008, 7, 1, 15, 4, 5, 6}, text);
    return 0;
}
