/*
 * Reads the name of every table and view, then each one's column names and declared types.
 * SchemaCache::of keeps that list for one handle. It compares the handle, the main file's name and
 * the engine's schema version with what it saw last, and reads the whole schema again only when
 * any of them differs. The returned reference stays valid until that next read.
 */
#include "store/data/SchemaReader.h"

#include <sqlite3.h>

#include "store/engine/Statement.h"

namespace store {
namespace {

std::string columnText(sqlite3_stmt* stmt, int column)
{
    // A Null column comes back as an empty string, never a null pointer.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? text : "";
}

}  // namespace

Schema readSchema(sqlite3* db)
{
    Schema schema;
    Statement tables(db, "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') ORDER BY name");
    while (tables.step())
        schema.push_back({columnText(tables.get(), 0), {}});
    for (SchemaTable& table : schema) {
        Statement columns(db, "PRAGMA table_info(" + quoteName(table.name) + ")");
        while (columns.step())
            table.columns.push_back({columnText(columns.get(), 1), columnText(columns.get(), 2)});
    }
    return schema;
}

int schemaVersion(sqlite3* db)
{
    Statement version(db, "PRAGMA schema_version");
    return version.step() ? sqlite3_column_int(version.get(), 0) : -1;
}

const Schema& SchemaCache::of(sqlite3* db)
{
    const char* file = sqlite3_db_filename(db, "main");
    const int version = schemaVersion(db);
    if (handle_ != db || file_ != (file ? file : "") || version_ != version) {
        schema_ = readSchema(db);
        handle_ = db;
        file_ = file ? file : "";
        version_ = version;
    }
    return schema_;
}

}  // namespace store
