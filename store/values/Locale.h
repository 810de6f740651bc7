#pragma once
// The user's regional settings, handed in by the caller; the store never reads globals.
#include <string>

namespace store {

struct Locale {
    char decimalSeparator = '.';
    char thousandSeparator = ',';
    // Patterns in the Windows style: yyyy, M/MM, d/dd, H/HH, h/hh, mm, ss, tt.
    std::string shortDateFormat = "yyyy-M-d";
    std::string longTimeFormat = "H:mm:ss";
    std::string currencySymbol = "\xEF\xBF\xA5";  // fullwidth yen/yuan sign
    int currencyDecimals = 2;
    int currencyFormat = 0;     // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
    int negCurrencyFormat = 2;  // 2 "$-1" (Chinese default); see FieldKinds.cpp for the rest
};

// The settings of a Simplified-Chinese desktop, which the program assumes by default.
inline Locale chineseLocale() { return Locale{}; }

}  // namespace store
