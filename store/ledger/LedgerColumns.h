#pragma once
// The names of the ledger's tables and columns as the file holds them (LedgerFile.cpp makes
// the tables, KeptRows.cpp the kept table). Every statement and every field looked up by
// name takes its name from here.
namespace store {

inline constexpr const char* kLedgerTable = "table1";        // the entries
inline constexpr const char* kLookupTable = "form2";         // the names and units offered
inline constexpr const char* kKeptTable = "table1_deleted";  // the deleted entries kept

namespace column {
// table1, in order; form2 has kName and kUnit.
inline constexpr const char* kName = "名称";
inline constexpr const char* kUnit = "单位";
inline constexpr const char* kPrice = "单价";
inline constexpr const char* kQuantity = "数量";
inline constexpr const char* kSubtotal = "小计";
inline constexpr const char* kIncome = "收支";
inline constexpr const char* kRemarks = "备注";
inline constexpr const char* kDate = "日期";
// table1_deleted: these two, then table1's columns.
inline constexpr const char* kKeptId = "编号";
inline constexpr const char* kDeletedAt = "删除时间";
}  // namespace column

}  // namespace store
