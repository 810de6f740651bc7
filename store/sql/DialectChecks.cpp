// Kinds that never meet: a comparison or arithmetic between a text and a number, a Yes/No
// or a date is refused when the statement is read, from the kinds of its operands alone,
// instead of comparing texts with numbers row by row. In WHERE, HAVING and ON the refusal
// is worded as the criteria's; elsewhere as the conversion functions word it.
#include "store/sql/DialectParser.h"
#include "store/sql/DialectTables.h"
#include "store/values/AccessValues.h"
#include "store/values/Errors.h"

namespace store::dialect {
namespace {

enum class Kind { Open, Text, Number, Moment };

Kind kindOf(const Expr& e)
{
    if (e.truth)
        return Kind::Number;
    if (isTextual(e.type))
        return Kind::Text;
    if (isNumeric(e.type) || e.type == Type::Boolean)
        return Kind::Number;
    if (isMoment(e.type))
        return Kind::Moment;
    return Kind::Open;  // Null, Unknown (parameters without a type, untyped results), Other
}

}  // namespace

Expr Parser::parseCriteria()
{
    const bool outer = criteria_;
    criteria_ = true;
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{criteria_, outer};
    return parseExpression();
}

void Parser::requireMatchingKinds(const Expr& a, const Expr& b, bool arithmetic) const
{
    const Kind ka = kindOf(a), kb = kindOf(b);
    if (ka == Kind::Open || kb == Kind::Open || ka == kb)
        return;
    if (ka != Kind::Text && kb != Kind::Text)
        return;  // numbers, Yes/No and dates meet
    const Expr& text = ka == Kind::Text ? a : b;
    const Kind other = ka == Kind::Text ? kb : ka;
    if (text.text && other == Kind::Moment && access::readDateText(*text.text))
        return;
    if (text.text && other == Kind::Number && arithmetic && access::readNumberText(*text.text))
        return;
    if (criteria_)
        throw StatementError("Data type mismatch in criteria expression");
    const char* wanted = other == Kind::Moment ? "a date" : "a number";
    if (text.text)
        throw StatementError(access::typeMismatch(*text.text, wanted).what());
    throw StatementError(std::string("Type mismatch: a text is not ") + wanted);
}

void requireShownUnderDistinct(const OrderTerm& term, const ResolvedTerm& key, const Core& core)
{
    if (key.item || key.namesColumn)
        return;
    for (const SelectItem& item : core.items) {
        if (item.kind != SelectItem::Kind::Star)
            continue;
        if (!item.columnsKnown)
            return;  // what * brings is not known: the engine decides
        if (term.expr.isColumn)
            for (const ScopeColumn& column : item.columns)
                if (sameName(column.name, term.expr.columnName))
                    return;
    }
    throw StatementError("ORDER BY clause (" + term.written + ") conflicts with DISTINCT");
}

}  // namespace store::dialect
