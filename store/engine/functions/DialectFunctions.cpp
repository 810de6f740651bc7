/*
 * Adapts SQLite's function interface to the dialect. Call reads a function's arguments as numbers,
 * whole numbers, moments or texts, and sets its result. runScalar, registered for every scalar,
 * fetches the body from the function's user data and turns a thrown ValueError into the
 * statement's error. The aggregates keep running state in the engine's per-group aggregate
 * context, with a step callback per row and a final callback per group. registerDialectFunctions
 * installs the date, number, text and word scalars, the six aggregates and the text collation on
 * one connection.
 */
#include "store/engine/functions/DialectFunctions.h"

#include <sqlite3.h>

#include <cmath>
#include <new>

#include "store/engine/Sqlite.h"
#include "store/engine/functions/SqlFunctionCall.h"
#include "store/values/AccessText.h"
#include "store/values/DateText.h"
#include "store/values/Errors.h"
#include "store/values/SqlFunctionNames.h"

namespace store {
namespace sqlfn {

bool Call::anyNull() const
{
    for (int i = 0; i < count_; ++i)
        if (isNull(i))
            return true;
    return false;
}

std::string_view Call::rawText(int i) const
{
    // A null pointer is read as empty text. sqlite3_value_text is called before
    // sqlite3_value_bytes, so the length is that of the text form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values_[i]));
    return {text ? text : "", static_cast<std::size_t>(sqlite3_value_bytes(values_[i]))};
}

double Call::number(int i) const
{
    switch (sqlite3_value_type(values_[i])) {
    case SQLITE_INTEGER: return static_cast<double>(sqlite3_value_int64(values_[i]));
    case SQLITE_FLOAT: return sqlite3_value_double(values_[i]);
    case SQLITE_NULL: throw access::ValueError("Invalid use of Null");
    case SQLITE_TEXT: {
        const std::string_view t = rawText(i);
        // A stored moment is tried before plain number text, so moment text gives its serial
        // rather than a type mismatch.
        if (auto moment = access::readStoredMoment(t))
            return access::serialOf(*moment);
        if (auto value = access::readNumberText(t))
            return *value;
        throw access::typeMismatch(t, "a number");
    }
    default: throw access::typeMismatch("(binary data)", "a number");
    }
}

long long Call::whole(int i, std::string_view function) const
{
    // An integer argument is returned as it is, which keeps values beyond 2^53 exact instead of
    // rounding them through a double.
    if (isInteger(i))
        return sqlite3_value_int64(values_[i]);
    const double value = access::roundHalfEven(number(i));
    // The negated test also refuses NaN, for which every comparison is false. The bound lies
    // inside the long long range, so the cast below is defined. Example: 2.5 becomes 2 and 3.5
    // becomes 4.
    if (!(std::fabs(value) < 9.2e18))
        throw access::overflow(function);
    return static_cast<long long>(value);
}

DateTime Call::moment(int i) const
{
    const int type = sqlite3_value_type(values_[i]);
    // Text is read first as a date, then as a number taken as a serial day count. Any other type
    // goes through number and then becomes a serial.
    if (type == SQLITE_TEXT) {
        const std::string_view t = rawText(i);
        if (auto moment = access::readDateText(t))
            return *moment;
        if (auto value = access::readNumberText(t))
            if (auto moment = access::momentOf(*value))
                return *moment;
        throw access::typeMismatch(t, "a date");
    }
    const double value = number(i);
    if (auto moment = access::momentOf(value))
        return *moment;
    throw access::typeMismatch(access::numberText(value), "a date of the years 100 to 9999");
}

std::string Call::text(int i) const
{
    switch (sqlite3_value_type(values_[i])) {
    case SQLITE_INTEGER: return std::to_string(sqlite3_value_int64(values_[i]));
    case SQLITE_FLOAT: return access::numberText(sqlite3_value_double(values_[i]));
    // Null reads as empty text here, whereas number throws for Null.
    case SQLITE_NULL: return "";
    default: return std::string(rawText(i));
    }
}

void Call::result(double value)
{
    // Infinity and NaN are refused. Thrown inside a body, this ValueError reaches runScalar and
    // becomes the statement's error.
    if (!std::isfinite(value))
        throw access::ValueError("Overflow");
    sqlite3_result_double(context_, value);
}

void Call::resultMoment(const DateTime& moment) { result(std::string_view(storageText(moment))); }

namespace {

// Runs the body kept as the function's user data; a refused argument becomes the statement's error.
void runScalar(sqlite3_context* context, int count, sqlite3_value** values)
{
    Call call(context, count, values);
    try {
        // The user data is the Body pointer that registerScalars stored, cast back to the same
        // function type.
        reinterpret_cast<Body>(sqlite3_user_data(context))(call);
    } catch (const access::ValueError& e) {
        // The length -1 makes the engine read the message up to its terminating zero.
        sqlite3_result_error(context, e.what(), -1);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    }
}

}  // namespace

int registerScalars(sqlite3* db, const std::vector<ScalarFunction>& functions)
{
    for (const ScalarFunction& f : functions) {
        const int rc =
            sqlite3_create_function_v2(db, f.name, f.arguments, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                       reinterpret_cast<void*>(f.body), runScalar, nullptr, nullptr, nullptr);
        // Registration stops at the first refusal and returns its code. Functions registered
        // earlier stay in place.
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

}  // namespace sqlfn

namespace {

using sqlfn::Call;

// ---- aggregates: StDev, StDevP, Var, VarP (Welford's running mean), First, Last -------------

struct Spread {
    // All three fields start at zero because the engine zeroes the aggregate context when it first
    // allocates it. squares is the running sum of squared deviations from the mean.
    long long count;
    double mean, squares;
};

void spreadStep(sqlite3_context* context, int, sqlite3_value** values)
{
    // Null rows are skipped before any context is allocated, so a group holding only Nulls
    // finishes with no context.
    if (sqlite3_value_type(values[0]) == SQLITE_NULL)
        return;
    auto* s = static_cast<Spread*>(sqlite3_aggregate_context(context, sizeof(Spread)));
    if (!s)
        return sqlite3_result_error_nomem(context);
    try {
        const double x = Call(context, 1, values).number(0);
        ++s->count;
        const double delta = x - s->mean;
        s->mean += delta / static_cast<double>(s->count);
        // Welford's update, traced for 2 then 4. The first row gives mean 2 and squares 0. The
        // second has delta 2, mean 3, and squares 2 * (4 - 3) = 2.
        s->squares += delta * (x - s->mean);
    } catch (const access::ValueError& e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

// `population`: divide by n, else by n - 1; `root`: the deviation, else the variance.
template <bool population, bool root>
void spreadFinal(sqlite3_context* context)
{
    // Size 0 returns the context only if a step allocated it; otherwise it returns null.
    auto* s = static_cast<Spread*>(sqlite3_aggregate_context(context, 0));
    const long long needed = population ? 1 : 2;
    // A sample needs at least two values and a population one; with fewer, the result is Null.
    if (!s || s->count < needed)
        return sqlite3_result_null(context);
    // With squares 2 over two values, Var gives 2 / 1 = 2, VarP gives 2 / 2 = 1, and StDev gives
    // the square root of 2.
    const double variance = s->squares / static_cast<double>(population ? s->count : s->count - 1);
    sqlite3_result_double(context, root ? std::sqrt(variance) : variance);
}

struct Kept {
    // value owns a copy made with sqlite3_value_dup. seen is set once a row has been kept, whether
    // that row was Null or not.
    sqlite3_value* value;
    bool seen;
};

template <bool last>
void keepStep(sqlite3_context* context, int, sqlite3_value** values)
{
    auto* k = static_cast<Kept*>(sqlite3_aggregate_context(context, sizeof(Kept)));
    if (!k)
        return sqlite3_result_error_nomem(context);
    // First keeps the first row's value, even a Null. Last replaces the kept value at every row.
    if (k->seen && !last)
        return;
    // The previous copy is freed before the new one is taken. On the first row value is still
    // zero, and freeing null does nothing.
    sqlite3_value_free(k->value);
    k->value = sqlite3_value_dup(values[0]);
    k->seen = true;
    // A failed copy leaves value null with seen set, so keepFinal then gives Null.
    if (!k->value)
        sqlite3_result_error_nomem(context);
}

void keepFinal(sqlite3_context* context)
{
    auto* k = static_cast<Kept*>(sqlite3_aggregate_context(context, 0));
    if (!k || !k->value)
        return sqlite3_result_null(context);
    // sqlite3_result_value copies the value, so the kept copy is freed right after and the pointer
    // is cleared.
    sqlite3_result_value(context, k->value);
    sqlite3_value_free(k->value);
    k->value = nullptr;
}

struct Aggregate {
    const char* name;
    void (*step)(sqlite3_context*, int, sqlite3_value**);
    void (*final)(sqlite3_context*);
};

// All six take one argument. StDev and Var divide by n - 1, while StDevP and VarP divide by n.
constexpr Aggregate kAggregates[] = {
    {fn::kStDev, spreadStep, spreadFinal<false, true>}, {fn::kStDevP, spreadStep, spreadFinal<true, true>},
    {fn::kVar, spreadStep, spreadFinal<false, false>},  {fn::kVarP, spreadStep, spreadFinal<true, false>},
    {fn::kFirst, keepStep<false>, keepFinal},           {fn::kLast, keepStep<true>, keepFinal},
};

// The engine passes lengths and raw bytes with no terminating zero. They are wrapped as views and
// ordered by compareText.
int compareTexts(void*, int aLength, const void* a, int bLength, const void* b)
{
    return access::compareText({static_cast<const char*>(a), static_cast<std::size_t>(aLength)},
                               {static_cast<const char*>(b), static_cast<std::size_t>(bLength)});
}

void check(sqlite3* db, int rc)
{
    if (rc != SQLITE_OK)
        throw EngineError(engineMessage(db));
}

}  // namespace

void registerDialectFunctions(sqlite3* db)
{
    // Each group is checked as it is registered, so a refusal throws before later groups, the
    // aggregates or the collation are added.
    check(db, sqlfn::registerScalars(db, sqlfn::dateFunctions()));
    check(db, sqlfn::registerScalars(db, sqlfn::numberFunctions()));
    check(db, sqlfn::registerScalars(db, sqlfn::textFunctions()));
    check(db, sqlfn::registerScalars(db, sqlfn::wordFunctions()));
    for (const Aggregate& a : kAggregates)
        check(db, sqlite3_create_function_v2(db, a.name, 1, SQLITE_UTF8, nullptr, nullptr, a.step, a.final, nullptr));
    check(db, sqlite3_create_collation_v2(db, fn::kTextOrder, SQLITE_UTF8, nullptr, compareTexts, nullptr));
}

}  // namespace store
