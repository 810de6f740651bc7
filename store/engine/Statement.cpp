/*
 * Wraps one prepared SQLite statement and the helpers that carry values across it. bind turns each
 * Value alternative into the engine's matching type. describeColumns fixes the fields of a result
 * before any row is read, and readColumn turns each cell back into a Value of its field's kind.
 * Errors from preparing or stepping become EngineError with the engine's message. A caller
 * prepares, binds parameters from 1, steps until step returns false, and may reset to run the
 * statement again.
 */
#include "store/engine/Statement.h"

#include <cmath>

#include "store/engine/Sqlite.h"
#include "store/values/DateText.h"
#include "store/values/Errors.h"

namespace store {

Statement::Statement(sqlite3* db, const std::string& sql) : db_(db)
{
    // The byte length is passed so the engine does not depend on a terminating zero. The null tail
    // means only the first statement of the text is prepared.
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
        std::string msg = engineMessage(db);
        // The engine's reader has a fixed depth; a statement nested beyond it is too complex.
        if (msg == "parser stack overflow" || msg.starts_with("Expression tree is too large"))
            msg = "The statement is too complex";
        // On failure the engine leaves stmt_ null, and finalizing null does nothing. The call
        // still frees any handle before the throw, because the destructor does not run when the
        // constructor throws.
        sqlite3_finalize(stmt_);
        throw EngineError(msg);
    }
    // Text holding only blanks or comments prepares without error but yields no statement, so a
    // null handle is refused here.
    if (!stmt_)
        throw EngineError("The statement is empty");
}

bool Statement::step()
{
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The message is taken first. Then reset returns the statement to its start, so it can be
    // stepped again after the caller catches the error.
    std::string msg = failureMessage(db_, rc);
    sqlite3_reset(stmt_);
    throw EngineError(msg);
}

void Statement::bind(int index, const Value& v)
{
    struct Binder {
        sqlite3_stmt* s;
        int i;
        void operator()(Null) const { sqlite3_bind_null(s, i); }
        // Truth is stored as -1 and 0, the same values that resultTruth gives the dialect's
        // functions.
        void operator()(bool b) const { sqlite3_bind_int(s, i, b ? -1 : 0); }
        void operator()(std::int64_t n) const { sqlite3_bind_int64(s, i, n); }
        void operator()(double d) const { sqlite3_bind_double(s, i, d); }
        void operator()(const DateTime& t) const
        {
            std::string text = storageText(t);
            // SQLITE_TRANSIENT makes the engine copy the bytes, since text is destroyed when this
            // call returns.
            sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        void operator()(const std::string& t) const
        {
            sqlite3_bind_text(s, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        }
    };
    // std::visit runs the overload for whichever alternative v holds. index counts from 1, as the
    // engine numbers parameters.
    std::visit(Binder{stmt_, index}, v);
}

void describeColumns(sqlite3_stmt* stmt, std::vector<FieldDef>& fields, std::vector<int>& columns,
                     const std::vector<std::optional<FieldDef>>& planned)
{
    fields.clear();
    columns.clear();
    int n = sqlite3_column_count(stmt);
    // The plan is used only when it has exactly one entry per column. A plan of any other length,
    // including the default empty one, is ignored entirely. Example: three columns with a plan of
    // {a, nullopt, c} yield fields {a, c} and columns {0, 2}.
    const bool usePlan = planned.size() == static_cast<std::size_t>(n);
    for (int i = 0; i < n; ++i) {
        std::string name = sqlite3_column_name(stmt, i);
        std::optional<FieldDef> def;
        if (usePlan) {
            def = planned[static_cast<std::size_t>(i)];
            if (def)
                def->name = name;
        } else if (const char* decl = sqlite3_column_decltype(stmt, i)) {
            def = fieldFromDeclaredType(name, decl);
        } else {
            def = FieldDef{name, FieldKind::String, 255};
        }
        // fields and columns grow together, so fields[k] always describes statement column
        // columns[k].
        if (def) {
            fields.push_back(*def);
            columns.push_back(i);
        }
    }
}

Value readColumn(sqlite3_stmt* stmt, int col, const FieldDef& def)
{
    const int type = sqlite3_column_type(stmt, col);
    if (type == SQLITE_NULL)
        return Null{};
    // A Blob field is read as raw bytes whatever the engine stored there.
    if (type == SQLITE_BLOB || def.kind == FieldKind::Blob) {
        const void* p = sqlite3_column_blob(stmt, col);
        return std::string(static_cast<const char*>(p), sqlite3_column_bytes(stmt, col));
    }
    if (type == SQLITE_TEXT) {
        const unsigned char* p = sqlite3_column_text(stmt, col);
        std::string t(reinterpret_cast<const char*>(p), sqlite3_column_bytes(stmt, col));
        // A text that does not read as a date stays text rather than failing.
        if (def.kind == FieldKind::DateTime || def.kind == FieldKind::Time) {
            if (auto dt = readDateTimeText(t))
                return *dt;
        }
        return t;
    }
    if (type == SQLITE_INTEGER) {
        const std::int64_t i = sqlite3_column_int64(stmt, col);
        switch (def.kind) {
        case FieldKind::Boolean: return i != 0;
        case FieldKind::Currency:
        case FieldKind::Float: return static_cast<double>(i);
        default: return i;
        }
    }
    const double d = sqlite3_column_double(stmt, col);
    // The bounds keep the cast to int64 defined. In an Integer field 3.0 becomes 3, while 2.5 or
    // 1e19 stays a double.
    const bool whole = d > -9.2e18 && d < 9.2e18 && d == std::trunc(d);
    switch (def.kind) {
    case FieldKind::Boolean:
        if (whole)
            return d != 0;
        return d;
    case FieldKind::Smallint:
    case FieldKind::Integer:
        if (whole)
            return static_cast<std::int64_t>(d);
        return d;
    default: return d;
    }
}

Value toEngineValue(const FieldDef& def, const Value& v)
{
    if (auto* s = std::get_if<std::string>(&v)) {
        // An empty text in a String or Memo field is handed to the engine as Null. Text in other
        // kinds passes unchanged.
        if (s->empty() && (def.kind == FieldKind::String || def.kind == FieldKind::Memo))
            return Null{};
    }
    return v;
}

std::string quoteName(const std::string& name)
{
    // Each embedded quote is doubled inside the surrounding quotes, so a"b becomes "a""b".
    std::string out = "\"";
    for (char c : name) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

void bindParameters(Statement& st, const std::vector<Value>& values)
{
    // values[0] goes to parameter ?1, values[1] to ?2, and so on.
    for (std::size_t i = 0; i < values.size(); ++i)
        st.bind(static_cast<int>(i + 1), values[i]);
}

void requireReadOnly(const Statement& st)
{
    // sqlite3_stmt_readonly is true only for a statement that makes no direct change to the file.
    if (!sqlite3_stmt_readonly(st.get()))
        throw StatementError("Only a single SELECT statement can be run here");
}

}  // namespace store
