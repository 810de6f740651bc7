// Parameters: declared by PARAMETERS with a type, or a bracketed name that is no column of
// the statement's tables. Each is ?N in the engine's text, numbered by first appearance, and
// takes the type of its declaration in expressions.
#include <algorithm>

#include "store/sql/DialectParser.h"
#include "store/sql/DialectTables.h"

namespace store::dialect {
namespace {

// The dialect's type of a declared parameter type; Unknown for none.
Type declaredType(const std::string& type)
{
    std::string name = type;
    if (name == "IEEEDOUBLE")
        name = "DOUBLE";
    if (name == "IEEESINGLE")
        name = "SINGLE";
    if (name.empty() || name == "VALUE")
        return Type::Unknown;
    const std::optional<FieldDef> field = fieldFromDeclaredType("", name);
    return field ? typeOf(field->kind) : Type::Unknown;
}

}  // namespace

bool isSingleType(std::string_view declaredType)
{
    std::string base = upperAscii(declaredType);
    base = base.substr(0, base.find_first_of(" ("));
    return base == "SINGLE" || base == "REAL" || base == "IEEESINGLE" || base == "FLOAT4";
}

std::size_t Parser::declareParameter(const std::string& name, const std::string& type)
{
    const auto found = std::find(parameters_.begin(), parameters_.end(), upperAscii(name));
    if (found != parameters_.end())
        return static_cast<std::size_t>(found - parameters_.begin());
    parameters_.push_back(upperAscii(name));
    parameterNames_.push_back(name);
    parameterTypes_.push_back(type);
    return parameters_.size() - 1;
}

Expr Parser::parameterReference(std::size_t index) const
{
    Expr e = make("?" + std::to_string(index + 1), kPrimary, declaredType(parameterTypes_[index]));
    e.isLeaf = true;
    e.single = isSingleType(parameterTypes_[index]);
    return e;
}

std::optional<Expr> Parser::undeclaredParameter(const std::string& name)
{
    if (readingOrder_ || !scope_)
        return std::nullopt;
    const std::string wanted = upperAscii(name);
    for (const Scope* scope = scope_; scope; scope = scope->outer)
        for (const ScopeTable& table : scope->tables) {
            if (!table.known)
                return std::nullopt;
            for (const ScopeColumn& column : table.columns)
                if (upperAscii(column.name) == wanted)
                    return std::nullopt;
        }
    return parameterReference(declareParameter(name, ""));
}

}  // namespace store::dialect
