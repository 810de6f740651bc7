// Date functions of the dialect as the engine calls them. Moments travel as the stored
// text "YYYY-MM-DD HH:MM:SS"; serial numbers count days from 1899-12-30.
#include "store/engine/functions/SqlFunctionCall.h"
#include "store/values/AccessDates.h"
#include "store/values/SqlFunctionNames.h"

namespace store::sqlfn {
namespace {

using access::ValueError;

void resultSerial(Call& c, double serial, std::string_view function)
{
    const auto moment = access::momentOf(serial);
    if (!moment)
        throw ValueError("Invalid argument for " + std::string(function) +
                         ": the date falls outside the years 100 to 9999");
    c.resultMoment(*moment);
}

double serialArgument(Call& c, int i) { return c.isText(i) ? access::serialOf(c.moment(i)) : c.number(i); }

int optionalWhole(Call& c, int i, std::string_view function)
{
    return i < c.count() ? static_cast<int>(c.whole(i, function)) : 1;
}

// A moment from any value (Null stays Null): comparisons with dates and CDate's reading.
void toMoment(Call& c)
{
    if (c.isNull(0))
        return c.resultNull();
    c.resultMoment(c.moment(0));
}

void cDate(Call& c)
{
    if (c.isNull(0))
        throw ValueError("Invalid use of Null");
    c.resultMoment(c.moment(0));
}

void dateValue(Call& c)
{
    if (c.isNull(0))
        return c.resultNull();
    DateTime m = c.moment(0);
    m.hour = m.minute = m.second = m.msec = 0;
    c.resultMoment(m);
}

void timeValue(Call& c)
{
    if (c.isNull(0))
        return c.resultNull();
    DateTime m = c.moment(0);
    m.year = 1899, m.month = 12, m.day = 30;
    c.resultMoment(m);
}

void serial(Call& c)
{
    if (c.isNull(0))
        return c.resultNull();
    c.result(serialArgument(c, 0));
}

// date + days, date - days: serial arithmetic, as the dialect adds to a date.
void datePlus(Call& c)
{
    if (c.anyNull())
        return c.resultNull();
    resultSerial(c, access::serialOf(c.moment(0)) + c.number(1), "+");
}

void dateMinus(Call& c)
{
    if (c.anyNull())
        return c.resultNull();
    resultSerial(c, access::serialOf(c.moment(0)) - c.number(1), "-");
}

// date - date: the days between, with the time of day as the fraction.
void dateDifference(Call& c)
{
    if (c.anyNull())
        return c.resultNull();
    c.result(serialArgument(c, 0) - serialArgument(c, 1));
}

// The text of a date as CStr writes it: short date, long time when there is one.
void dateText(Call& c)
{
    if (c.isNull(0))
        return c.resultNull();
    if (c.isText(0)) {
        if (auto moment = access::readStoredMoment(c.rawText(0)))
            return c.result(std::string_view(access::momentText(*moment)));
        return c.resultArgument(0);
    }
    c.result(std::string_view(c.text(0)));
}

void dateAdd(Call& c)
{
    if (c.anyNull())
        return c.resultNull();
    const access::Interval interval = access::readInterval(c.text(0), "DateAdd");
    c.resultMoment(access::dateAdd(interval, c.whole(1, "DateAdd"), c.moment(2)));
}

void dateDiff(Call& c)
{
    if (c.isNull(1) || c.isNull(2))
        return c.resultNull();
    const access::Interval interval = access::readInterval(c.text(0), "DateDiff");
    c.result(access::dateDiff(interval, c.moment(1), c.moment(2), optionalWhole(c, 3, "DateDiff"),
                              optionalWhole(c, 4, "DateDiff")));
}

void datePart(Call& c)
{
    if (c.isNull(1))
        return c.resultNull();
    const access::Interval interval = access::readInterval(c.text(0), "DatePart");
    c.result(access::datePart(interval, c.moment(1), optionalWhole(c, 2, "DatePart"), optionalWhole(c, 3, "DatePart")));
}

void dateSerial(Call& c)
{
    if (c.anyNull())
        return c.resultNull();
    c.resultMoment(access::dateSerial(c.whole(0, "DateSerial"), c.whole(1, "DateSerial"), c.whole(2, "DateSerial")));
}

void timeSerial(Call& c)
{
    if (c.anyNull())
        return c.resultNull();
    c.resultMoment(access::timeSerial(c.whole(0, "TimeSerial"), c.whole(1, "TimeSerial"), c.whole(2, "TimeSerial")));
}

}  // namespace

std::vector<ScalarFunction> dateFunctions()
{
    return {
        {fn::kToDate, 1, toMoment},       {fn::kCDate, 1, cDate},
        {fn::kDateValue, 1, dateValue},   {fn::kTimeValue, 1, timeValue},
        {fn::kSerial, 1, serial},         {fn::kDatePlus, 2, datePlus},
        {fn::kDateMinus, 2, dateMinus},   {fn::kDateDifference, 2, dateDifference},
        {fn::kDateText, 1, dateText},     {fn::kDateAdd, 3, dateAdd},
        {fn::kDateDiff, 5, dateDiff},     {fn::kDatePart, 4, datePart},
        {fn::kDateSerial, 3, dateSerial}, {fn::kTimeSerial, 3, timeSerial},
    };
}

}  // namespace store::sqlfn
