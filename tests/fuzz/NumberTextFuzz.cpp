// Typed amounts: any text either reads as a number or is refused with the conversion
// error; a text that reads in extended precision fails in double or single precision only
// by overflow; and the general form of a double reads back as nearly the same double.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "store/values/Errors.h"
#include "store/values/NumberText.h"

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void readBack(double value, char separator)
{
    double magnitude = std::fabs(value);
    if (!(magnitude == 0 || (magnitude > 1e-300 && magnitude < 1e300)))
        return;
    double again = store::readNumberTextDouble(store::formatGeneral(value, separator), separator);
    check(std::fabs(again - value) <= 1e-14 * magnitude);
}

void readAs(std::string_view text, char separator)
{
    bool extended = true;
    try {
        long double value = store::readNumberTextExtended(text, separator);
        store::formatGeneral(value, separator);
        store::formatFixedMagnitude(value, 2, separator, separator == '.' ? ',' : '.');
    } catch (const store::ConvertError&) {
        extended = false;
    }
    try {
        readBack(store::readNumberTextDouble(text, separator), separator);
    } catch (const store::ConvertError&) {
        check(!extended);
    } catch (const store::OverflowError&) {
        check(extended);
    }
    try {
        float single = store::readNumberTextSingle(text, separator);
        store::multiplySingle(single, single);
    } catch (const store::ConvertError&) {
        check(!extended);
    } catch (const store::OverflowError&) {
        check(extended);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    readAs(text, '.');
    readAs(text, ',');
    return 0;
}
