// Number patterns of the Format function: 0 # . , % E+ E- and literal texts.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "store/values/FormatPattern.h"
#include "store/values/Locale.h"

namespace store::access {
namespace {

// |value| rounded half away from zero to `decimals` places, from its 15 significant
// digits: the integer digits without leading zeros ("" for none) and exactly `decimals`
// fraction digits.
void decimalDigits(double value, int decimals, std::string& whole, std::string& fraction)
{
    // The digits come from printf's %.14e, so only 15 significant digits of the value take part
    // and binary noise beyond them cannot reach the rounding below.
    whole.clear(), fraction.clear();
    std::string digits = "0";
    int point = 1;
    if (value != 0) {
        char buffer[40];
        // %.14e writes one digit, a point, 14 digits, 'e' and a signed exponent: 1234.5 prints as
        // 1.23450000000000e+03, so digits is 123450000000000 and atoi of "+03" makes point 4, the
        // count of digits before the decimal point.
        std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
        digits = std::string(1, buffer[0]) + std::string(buffer + 2, 14);
        point = std::atoi(buffer + 17) + 1;
    }
    // A point at or below zero puts every digit in the fraction after leading zeros: 0.012 has
    // point -1, giving fraction 012000… and no whole digits.
    if (point <= 0) {
        fraction = std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (point >= static_cast<int>(digits.size())) {
        whole = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
    } else {
        whole = digits.substr(0, static_cast<std::size_t>(point));
        fraction = digits.substr(static_cast<std::size_t>(point));
    }
    // Only the first dropped digit decides, which rounds half away from zero because the digits
    // are those of |value|.
    if (static_cast<int>(fraction.size()) > decimals) {
        const bool up = fraction[static_cast<std::size_t>(decimals)] >= '5';
        fraction.resize(static_cast<std::size_t>(decimals));
        if (up) {
            // The carry runs through whole and fraction as one string: 9.96 to one place gives
            // whole 9, fraction 9, and the carry turns both nines to 00.
            std::string all = whole + fraction;
            int i = static_cast<int>(all.size()) - 1;
            for (; i >= 0 && all[static_cast<std::size_t>(i)] == '9'; --i)
                all[static_cast<std::size_t>(i)] = '0';
            // A carry past the first digit adds a 1 in front and widens whole by one, so the split
            // below keeps the right count on each side: the 9.96 above ends as whole 10 and
            // fraction 0.
            if (i < 0)
                all.insert(all.begin(), '1'), whole.insert(whole.begin(), '0');
            else
                ++all[static_cast<std::size_t>(i)];
            whole = all.substr(0, whole.size());
            fraction = all.substr(whole.size());
        }
    }
    // Padding makes fraction exactly `decimals` characters long, as assemble expects.
    fraction.resize(static_cast<std::size_t>(decimals), '0');
    // Zero and values below one end with an empty whole; the places in the pattern decide whether
    // a 0 is shown.
    const std::size_t first = whole.find_first_not_of('0');
    whole = first == std::string::npos ? "" : whole.substr(first);
}

// Puts the separator before every digit that has a multiple of three digits to its right: 1234567
// becomes 1,234,567 with a comma.
std::string grouped(const std::string& digits, char separator)
{
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

// One section of a number pattern, read into pieces.
class NumberSection {
public:
    explicit NumberSection(std::string_view pattern) { read(pattern); }

    // Renders the magnitude only, after multiplying by 100 for each % and dividing by 1000 for
    // each scaling comma; formatNumber adds any sign.
    std::string render(double value) const
    {
        value = std::fabs(value) * std::pow(100.0, percents_) / std::pow(1000.0, scales_);
        std::string whole, fraction, exponentText;
        if (exponent_ >= 0) {
            const int wholeCount = std::max(1, wholePlaces_);
            int power = 0;
            if (value != 0) {
                // The power leaves the mantissa as many integer digits as there are whole places:
                // 12345 with 0.00E+00 gives power 4 and mantissa 1.2345, so whole is 1 and
                // fraction is 23.
                power = static_cast<int>(std::floor(std::log10(value))) - (wholeCount - 1);
                decimalDigits(value / std::pow(10.0, power), decimals_, whole, fraction);
                // Rounding can carry into an extra digit: 9.996 with 0.00E+00 first yields whole
                // 10, so the power becomes 1 and the mantissa 0.9996 rounds to 1.00.
                if (static_cast<int>(whole.size()) > wholeCount) {
                    ++power;
                    decimalDigits(value / std::pow(10.0, power), decimals_, whole, fraction);
                }
            } else {
                // Zero has no logarithm; it keeps power 0, an empty whole and zeroed places.
                fraction.assign(static_cast<std::size_t>(decimals_), '0');
            }
            exponentText = exponentPart(power);
        } else {
            decimalDigits(value, decimals_, whole, fraction);
        }
        return assemble(whole, fraction, exponentText);
    }

private:
    // One element of the pattern in order: literal text, one whole or fraction digit place, the
    // decimal point, or the whole exponent.
    struct Piece {
        enum class Kind { Literal, Whole, Fraction, Point, Exponent } kind;
        std::string text;  // Literal: the text; Whole/Fraction: "0" or "#"
    };

    void read(std::string_view p)
    {
        // Commas are only recorded while reading, because whether one groups or scales depends on
        // the whole places counted after it.
        std::vector<std::pair<std::size_t, int>> commas;  // (pieces before, whole places before)
        bool point = false;
        for (std::size_t i = 0; i < p.size();) {
            std::string literal;
            if (takeLiteral(p, i, literal)) {
                pieces_.push_back({Piece::Kind::Literal, literal});
                continue;
            }
            const char c = p[i];
            // Once an exponent is read, later 0 and # characters are no longer places; the
            // exponent branch consumes the ones right after E+ or E-, and any further ones fall to
            // the literal branch.
            if ((c == '0' || c == '#') && exponent_ < 0) {
                pieces_.push_back({point ? Piece::Kind::Fraction : Piece::Kind::Whole, std::string(1, c)});
                point ? ++decimals_ : ++wholePlaces_;
                if (c == '0' && !point && firstZero_ < 0)
                    firstZero_ = wholePlaces_ - 1;
                ++i;
            } else if (c == '.' && !point && exponent_ < 0) {
                point = true;
                pieces_.push_back({Piece::Kind::Point, "."});
                ++i;
            } else if (c == ',' && !point && exponent_ < 0) {
                commas.emplace_back(pieces_.size(), wholePlaces_);
                ++i;
            } else if ((c == 'E' || c == 'e') && i + 1 < p.size() && (p[i + 1] == '+' || p[i + 1] == '-') &&
                       exponent_ < 0) {
                exponentPlus_ = p[i + 1] == '+';
                exponentLetter_ = c;
                i += 2;
                exponent_ = 0;
                while (i < p.size() && (p[i] == '0' || p[i] == '#'))
                    exponentZeros_ += p[i++] == '0';
                pieces_.push_back({Piece::Kind::Exponent, ""});
            } else {
                if (c == '%')
                    ++percents_;
                std::string one;
                copyCharacter(p, i, one);
                pieces_.push_back({Piece::Kind::Literal, one});
            }
        }
        // A comma with a whole place after it turns on grouping, a comma after the last whole
        // place divides by 1000, and a comma before any place does nothing: #,##0 groups and 0,,
        // divides by a million.
        for (const auto& [at, placesBefore] : commas) {
            if (placesBefore == 0)
                continue;
            if (placesBefore < wholePlaces_)
                grouping_ = true;
            else
                ++scales_;
        }
    }

    std::string exponentPart(int power) const
    {
        std::string digits = std::to_string(std::abs(power));
        if (static_cast<int>(digits.size()) < exponentZeros_)
            digits.insert(0, static_cast<std::size_t>(exponentZeros_) - digits.size(), '0');
        // A negative exponent always shows its minus; a positive one shows + only for E+.
        std::string sign = power < 0 ? "-" : exponentPlus_ ? "+" : "";
        return std::string(1, exponentLetter_) + sign + digits;
    }

    std::string assemble(const std::string& whole, const std::string& fraction, const std::string& exponentText) const
    {
        const char separator = chineseLocale().thousandSeparator;
        // fractionPlaces has one entry per fraction place, as many as fraction has digits;
        // trailing zeros are dropped only while their places are #, so 0.0# with digits 50 keeps
        // just the 5.
        std::size_t keep = fraction.size();  // trailing zeros on '#' places are dropped
        std::vector<const Piece*> fractionPlaces;
        for (const Piece& piece : pieces_)
            if (piece.kind == Piece::Kind::Fraction)
                fractionPlaces.push_back(&piece);
        while (keep > 0 && fractionPlaces[keep - 1]->text == "#" && fraction[keep - 1] == '0')
            --keep;

        // Grouped digits are padded to the places from the first 0 on: #,##0 has firstZero_ 3, so
        // at least one digit appears.
        const int minDigits = firstZero_ < 0 ? 0 : wholePlaces_ - firstZero_;
        std::string digits = whole;
        if (static_cast<int>(digits.size()) < minDigits)
            digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
        std::string out;
        int wholeIndex = 0;
        std::size_t fractionIndex = 0;
        bool wholeWritten = false;
        for (const Piece& piece : pieces_) {
            switch (piece.kind) {
            case Piece::Kind::Literal: out += piece.text; break;
            case Piece::Kind::Whole: {
                // With grouping, all digits are written at the first whole place and later whole
                // places add nothing, so literals between places follow the digits.
                if (grouping_) {
                    if (!wholeWritten)
                        out += grouped(digits, separator);
                    wholeWritten = true;
                    break;
                }
                // Digits fill the places from the right; the first place takes any beyond them.
                const int fromRight = wholePlaces_ - wholeIndex;
                // Pattern 00 with whole 123: the first place writes the leading 1 and then 2, the
                // second writes 3; with #0 and whole 5, the # place writes nothing.
                const int at = static_cast<int>(whole.size()) - fromRight;
                if (wholeIndex == 0 && at > 0)
                    out += whole.substr(0, static_cast<std::size_t>(at));
                if (at >= 0)
                    out += whole[static_cast<std::size_t>(at)];
                else if (piece.text == "0")
                    out += '0';
                ++wholeIndex;
                break;
            }
            case Piece::Kind::Point:
                // A pattern without whole places still shows the integer digits, in front of the
                // point: .00 renders 12.5 as 12.50.
                if (wholePlaces_ == 0)
                    out += whole;
                out += '.';
                break;
            case Piece::Kind::Fraction:
                if (fractionIndex < keep)
                    out += fraction[fractionIndex];
                ++fractionIndex;
                break;
            case Piece::Kind::Exponent: out += exponentText; break;
            }
        }
        return out;
    }

    std::vector<Piece> pieces_;
    int wholePlaces_ = 0, decimals_ = 0, firstZero_ = -1, percents_ = 0, scales_ = 0;
    bool grouping_ = false;
    int exponent_ = -1, exponentZeros_ = 0;
    bool exponentPlus_ = false;
    char exponentLetter_ = 'E';
};

}  // namespace

std::optional<std::string> formatNumber(std::optional<double> value, std::string_view pattern)
{
    // A Null value uses only the fourth section, as literal text.
    const std::vector<std::string> parts = sections(pattern);
    if (!value) {
        if (parts.size() >= 4)
            return literalSection(parts[3]);
        return std::nullopt;
    }
    const double v = *value;
    // A second or third section that is present and not empty replaces the first for negatives or
    // zero. A negative rendered by the second section gets no minus, because render drops the
    // sign; one rendered by the first gets a minus prefixed.
    if (v < 0 && parts.size() >= 2 && !parts[1].empty())
        return NumberSection(parts[1]).render(v);
    if (v == 0 && parts.size() >= 3 && !parts[2].empty())
        return NumberSection(parts[2]).render(v);
    const std::string text = NumberSection(parts[0]).render(v);
    return v < 0 ? "-" + text : text;
}

}  // namespace store::access
