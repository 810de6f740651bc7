/*
 * Holds the names shared by function registration and by the SQL translator, so renaming one here
 * moves the registered function and every written call together. Each name is lower-case with the
 * acc_ prefix, and the constants are grouped by the file that implements them. kAllFunctions
 * repeats every function constant once, in declaration order, for code that walks them all.
 * kTextOrder is left out of that list because it names a collation, although its text equals
 * kText's.
 */
#pragma once
// The names under which the connection registers the dialect's functions (engine/functions/)
// and under which the translator (sql/) writes calls of them: both take every name from here.
// Each begins "acc_", so that none meets a function of the engine's own.
namespace store::fn {

// dates (SqlDateFunctions.cpp)
inline constexpr const char* kToDate = "acc_todate";
// Inline constexpr gives each of these pointer constants one definition across all translation
// units that include this header, so including it in many files adds no duplicate symbols.
inline constexpr const char* kCDate = "acc_cdate";
inline constexpr const char* kDateValue = "acc_datevalue";
inline constexpr const char* kTimeValue = "acc_timevalue";
inline constexpr const char* kSerial = "acc_serial";
inline constexpr const char* kDatePlus = "acc_date_plus";
inline constexpr const char* kDateMinus = "acc_date_minus";
// This name differs from kDateDiff's only by the underscore. They are two distinct names, each its
// own function, so swapping the constants calls the other one.
inline constexpr const char* kDateDifference = "acc_date_diff";
inline constexpr const char* kDateText = "acc_datetext";
inline constexpr const char* kDateAdd = "acc_dateadd";
inline constexpr const char* kDateDiff = "acc_datediff";
inline constexpr const char* kDatePart = "acc_datepart";
inline constexpr const char* kDateSerial = "acc_dateserial";
inline constexpr const char* kTimeSerial = "acc_timeserial";

// numbers, choices and operators (SqlNumberFunctions.cpp)
inline constexpr const char* kNumber = "acc_number";
inline constexpr const char* kInt = "acc_int";
inline constexpr const char* kFix = "acc_fix";
inline constexpr const char* kRound = "acc_round";
inline constexpr const char* kCInt = "acc_cint";
inline constexpr const char* kCLng = "acc_clng";
inline constexpr const char* kCByte = "acc_cbyte";
inline constexpr const char* kCSng = "acc_csng";
inline constexpr const char* kCDbl = "acc_cdbl";
inline constexpr const char* kCCur = "acc_ccur";
inline constexpr const char* kCBool = "acc_cbool";
inline constexpr const char* kSgn = "acc_sgn";
inline constexpr const char* kAbs = "acc_abs";
inline constexpr const char* kSqr = "acc_sqr";
inline constexpr const char* kExp = "acc_exp";
inline constexpr const char* kLog = "acc_log";
inline constexpr const char* kVal = "acc_val";
// "acc_str", kCStr's "acc_cstr" and kString's "acc_string" are three distinct names; a call
// written with one reaches only the function registered under it.
inline constexpr const char* kStr = "acc_str";
inline constexpr const char* kDivide = "acc_divide";
inline constexpr const char* kIntegerDivide = "acc_intdiv";
inline constexpr const char* kMod = "acc_mod";
inline constexpr const char* kPower = "acc_power";
inline constexpr const char* kAdd = "acc_add";
inline constexpr const char* kNot = "acc_not";
inline constexpr const char* kIsNumeric = "acc_isnumeric";
inline constexpr const char* kIsDate = "acc_isdate";
inline constexpr const char* kChooseIndex = "acc_choose_index";
inline constexpr const char* kBetween = "acc_between";

// texts (SqlTextFunctions.cpp)
inline constexpr const char* kText = "acc_text";
inline constexpr const char* kCStr = "acc_cstr";
inline constexpr const char* kLeft = "acc_left";
inline constexpr const char* kRight = "acc_right";
inline constexpr const char* kMid = "acc_mid";
inline constexpr const char* kLen = "acc_len";
inline constexpr const char* kInStr = "acc_instr";
inline constexpr const char* kLCase = "acc_lcase";
inline constexpr const char* kUCase = "acc_ucase";
inline constexpr const char* kSpace = "acc_space";
inline constexpr const char* kString = "acc_string";
inline constexpr const char* kAsc = "acc_asc";
inline constexpr const char* kChr = "acc_chr";
inline constexpr const char* kAscW = "acc_ascw";
inline constexpr const char* kChrW = "acc_chrw";
inline constexpr const char* kLike = "acc_like";
inline constexpr const char* kFormat = "acc_format";

// totals (DialectFunctions.cpp)
inline constexpr const char* kStDev = "acc_stdev";
inline constexpr const char* kStDevP = "acc_stdevp";
inline constexpr const char* kVar = "acc_var";
inline constexpr const char* kVarP = "acc_varp";
// These totals names sit in kAllFunctions beside the scalar ones, and that plain list of strings
// does not mark which names are totals.
inline constexpr const char* kFirst = "acc_first";
inline constexpr const char* kLast = "acc_last";

// words, months and grouping keys (SqlWordFunctions.cpp)
inline constexpr const char* kReplace = "acc_replace";
inline constexpr const char* kInStrRev = "acc_instrrev";
inline constexpr const char* kStrComp = "acc_strcomp";
inline constexpr const char* kStrConv = "acc_strconv";
inline constexpr const char* kMonthName = "acc_monthname";
inline constexpr const char* kWeekdayName = "acc_weekdayname";
inline constexpr const char* kPartition = "acc_partition";
// This is also the last entry of kAllFunctions, which follows the declaration order. A new
// constant needs its own entry there, since nothing builds that list from these declarations.
inline constexpr const char* kTextKey = "acc_textkey";

// The text order: a collation, of the same name as the function acc_text.
inline constexpr const char* kTextOrder = "acc_text";

// Every function above, the collation aside.
inline constexpr const char* kAllFunctions[] = {
    kToDate,      kCDate,         kDateValue, kTimeValue, kSerial,     kDatePlus,   kDateMinus,   kDateDifference,
    kDateText,    kDateAdd,       kDateDiff,  kDatePart,  kDateSerial, kTimeSerial, kNumber,      kInt,
    kFix,         kRound,         kCInt,      kCLng,      kCByte,      kCSng,       kCDbl,        kCCur,
    kCBool,       kSgn,           kAbs,       kSqr,       kExp,        kLog,        kVal,         kStr,
    kDivide,      kIntegerDivide, kMod,       kPower,     kAdd,        kNot,        kIsNumeric,   kIsDate,
    kChooseIndex, kBetween,       kText,      kCStr,      kLeft,       kRight,      kMid,         kLen,
    kInStr,       kLCase,         kUCase,     kSpace,     kString,     kAsc,        kChr,         kAscW,
    kChrW,        kLike,          kFormat,    kStDev,     kStDevP,     kVar,        kVarP,        kFirst,
    kLast,        kReplace,       kInStrRev,  kStrComp,   kStrConv,    kMonthName,  kWeekdayName, kPartition,
    kTextKey,
};

}  // namespace store::fn
