/*
 * Splits a statement in one forward pass over pos_, the only state. run skips blanks and hands
 * each position to next. next tries the quoted forms of kQuoteForms first, then names, then
 * numbers, then the two-character operators, and finally any single character as a symbol. Texts,
 * bracketed names and dates share one reader driven by their table row.
 */
#include "store/sql/SqlTokenizer.h"

#include "store/values/Errors.h"

namespace store {
namespace {

// The quoted forms of the dialect. A new form is a new row.
struct QuoteForm {
    char open;
    char close;
    SqlTokenKind kind;
    bool doubledCloseIsEscape;  // '' inside '...' stands for one quote
    const char* unclosedMessage;
};

// Each row has its own opening character, so the first row whose opener matches decides the token
// kind.
constexpr QuoteForm kQuoteForms[] = {
    {'\'', '\'', SqlTokenKind::Text, true, "Syntax error: a text is not closed by a quote"},
    {'"', '"', SqlTokenKind::Text, true, "Syntax error: a text is not closed by a double quote"},
    {'[', ']', SqlTokenKind::QuotedName, false, "Syntax error: a name is not closed by ']'"},
    {'#', '#', SqlTokenKind::Date, false, "Syntax error: a date is not closed by '#'"},
};

// Operators of more than one character; everything else is a one-character symbol.
constexpr std::string_view kLongSymbols[] = {"<>", "<=", ">="};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameStart(char c)
{
    auto u = static_cast<unsigned char>(c);
    // Every byte of 0x80 or above counts, so all bytes of a UTF-8 multibyte character stay inside
    // one name token.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || u >= 0x80;
}
bool isNameChar(char c) { return isNameStart(c) || isDigit(c); }

class Tokenizer {
public:
    explicit Tokenizer(std::string_view sql) : sql_(sql) {}

    std::vector<SqlToken> run()
    {
        std::vector<SqlToken> tokens;
        for (;;) {
            while (pos_ < sql_.size() && isBlank(sql_[pos_]))
                ++pos_;
            if (pos_ >= sql_.size())
                break;
            tokens.push_back(next());
        }
        // The End token carries the statement's length as its offset, so it points just past the
        // last character.
        tokens.push_back({SqlTokenKind::End, {}, sql_.size()});
        return tokens;
    }

private:
    SqlToken next()
    {
        const std::size_t start = pos_;
        const char c = sql_[pos_];
        for (const QuoteForm& form : kQuoteForms)
            if (c == form.open)
                return quoted(form, start);
        if (isNameStart(c)) {
            while (pos_ < sql_.size() && isNameChar(sql_[pos_]))
                ++pos_;
            return {SqlTokenKind::Name, std::string(sql_.substr(start, pos_ - start)), start};
        }
        // A point followed by a digit starts a number such as ".5". A point with no digit after it
        // stays a symbol, as in "t.col".
        if (isDigit(c) || (c == '.' && pos_ + 1 < sql_.size() && isDigit(sql_[pos_ + 1])))
            return number(start);
        // Checked before the one-character fallback so "<=" becomes one token instead of "<" and
        // "=".
        for (std::string_view symbol : kLongSymbols) {
            if (sql_.substr(pos_, symbol.size()) == symbol) {
                pos_ += symbol.size();
                return {SqlTokenKind::Symbol, std::string(symbol), start};
            }
        }
        ++pos_;
        return {SqlTokenKind::Symbol, std::string(1, c), start};
    }

    SqlToken quoted(const QuoteForm& form, std::size_t start)
    {
        std::string value;
        ++pos_;
        for (;;) {
            // For texts, a doubled closing character is copied once and the search goes on, so
            // 'it''s' yields it's. Brackets and dates stop at the first closing character, so they
            // can never contain it.
            std::size_t close = sql_.find(form.close, pos_);
            if (close == std::string_view::npos)
                throw StatementError(form.unclosedMessage);
            value.append(sql_.substr(pos_, close - pos_));
            pos_ = close + 1;
            if (form.doubledCloseIsEscape && pos_ < sql_.size() && sql_[pos_] == form.close) {
                value.push_back(form.close);
                ++pos_;
                continue;
            }
            break;
        }
        // An empty text such as '' is allowed; only an empty bracketed name is refused.
        if (form.kind == SqlTokenKind::QuotedName && value.empty())
            throw StatementError("Syntax error: a name in brackets is empty");
        return {form.kind, std::move(value), start};
    }

    SqlToken number(std::size_t start)
    {
        while (pos_ < sql_.size() && isDigit(sql_[pos_]))
            ++pos_;
        if (pos_ < sql_.size() && sql_[pos_] == '.') {
            ++pos_;
            while (pos_ < sql_.size() && isDigit(sql_[pos_]))
                ++pos_;
        }
        // The exponent is taken only when a digit follows the e and its optional sign. Otherwise
        // the e is left for the next token, so "2e" gives the number 2 and the name e.
        if (pos_ < sql_.size() && (sql_[pos_] == 'e' || sql_[pos_] == 'E')) {
            std::size_t p = pos_ + 1;
            if (p < sql_.size() && (sql_[p] == '+' || sql_[p] == '-'))
                ++p;
            if (p < sql_.size() && isDigit(sql_[p])) {
                pos_ = p;
                while (pos_ < sql_.size() && isDigit(sql_[pos_]))
                    ++pos_;
            }
        }
        return {SqlTokenKind::Number, std::string(sql_.substr(start, pos_ - start)), start};
    }

    std::string_view sql_;
    std::size_t pos_ = 0;
};

}  // namespace

std::vector<SqlToken> tokenizeSql(std::string_view sql) { return Tokenizer(sql).run(); }

}  // namespace store
