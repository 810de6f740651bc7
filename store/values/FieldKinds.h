#pragma once
// Field kinds: how an engine column type becomes a field, how a field's value
// shows in a grid, and how a text set into a field becomes a value.
#include <optional>
#include <string>
#include <string_view>

#include "store/values/Locale.h"
#include "store/values/Value.h"

namespace store {

enum class FieldKind { Boolean, Smallint, Integer, Currency, Float, DateTime, Time, String, Memo, Blob, Guid };

struct FieldDef {
    std::string name;
    FieldKind kind;
    int size = 0;  // characters of a String field; 38 for a Guid; 0 otherwise
};

// The field for a column declared with an Access type name such as "TEXT(50)",
// "DOUBLE", "YESNO" or "LONG" (letter case ignored). Returns nullopt when the
// column is left out of the dataset: byte strings, big integers, fixed-length
// text, time stamps and every unknown or empty type.
std::optional<FieldDef> fieldFromDeclaredType(std::string name, std::string_view declaredType);

// Whether the kind holds a number: Smallint, Integer, Currency or Float (not Boolean).
constexpr bool isNumeric(FieldKind kind)
{
    return kind == FieldKind::Smallint || kind == FieldKind::Integer || kind == FieldKind::Currency ||
           kind == FieldKind::Float;
}

// The kind's name as a field class would carry it: "Memo", "Blob", "Float", ...
const char* kindName(FieldKind kind);

// The text a grid shows for a value of this field. Null shows as "", except
// that memo and blob fields show "(Memo)"/"(Blob)" for Null and
// "(MEMO)"/"(BLOB)" for a value. Never throws.
std::string displayText(const FieldDef& field, const Value& value, const Locale& locale);

// The value a text becomes when set into this field. A text field keeps at most
// `size` characters (UTF-8 code points, never split); a memo keeps it whole.
// Throws DatabaseError("Invalid value for field '<name>'") when it does not convert.
Value valueFromText(const FieldDef& field, std::string_view text, const Locale& locale);

}  // namespace store
