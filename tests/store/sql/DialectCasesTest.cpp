// The table of dialect cases (tests/store/sql/cases.tsv) run through a query dataset on a
// real ledger file, each result written as plumeth-cli writes CSV.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "store/data/QueryDataset.h"
#include "store/engine/Connection.h"
#include "store/values/DateText.h"
#include "store/values/NumberText.h"
#include "tests/store/TempLedger.h"

using namespace store;

namespace {

// One case row: its name, the statement, the expected output (rows as run writes them, or text
// beginning "error: "), and optional parameter values.
struct DialectCase {
    std::string name, statement, expected;
    ParameterTexts parameters;
};

// "a=1|b=x" as the parameters' values.
ParameterTexts parameterTexts(const std::string& field)
{
    // Each '|'-separated piece splits at its first '=', so "a=b=c" names a with the value b=c; an
    // empty field gives no parameters.
    ParameterTexts texts;
    std::stringstream in(field);
    for (std::string pair; std::getline(in, pair, '|');) {
        const std::size_t equals = pair.find('=');
        texts.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
    }
    return texts;
}

// Setup statements keep their file order, since later ones may rely on earlier ones.
struct CaseFile {
    std::vector<std::string> setup;
    std::vector<DialectCase> cases;
};

// getline yields nothing after a final tab, so one empty field is appended. For example,
// "case\tn\tselect 1\t" gives four fields, the last (expected) empty, meaning no rows.
std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> out;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, '\t');)
        out.push_back(field);
    if (!line.empty() && line.back() == '\t')
        out.emplace_back();
    return out;
}

CaseFile readCases()
{
    CaseFile file;
    // The path is joined at compile time; if the file cannot be read, no line arrives and the
    // test's count check fails.
    std::ifstream in(PLUMETH_SOURCE_DIR "/tests/store/sql/cases.tsv");
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> f = fields(line);
        // Lines of any other shape, such as blanks or notes, are skipped; a case has a fifth field
        // only when it takes parameters.
        if (f.size() == 2 && f[0] == "setup")
            file.setup.push_back(f[1]);
        if ((f.size() == 4 || f.size() == 5) && f[0] == "case")
            file.cases.push_back({f[1], f[2], f[3], f.size() == 5 ? parameterTexts(f[4]) : ParameterTexts{}});
    }
    return file;
}

// A value as plumeth-cli --csv writes it.
std::string csvField(const Value& v)
{
    // Bools are written True/False, integers in decimal, doubles in general form with '.', and
    // texts as they are. Dates get a time part only when they have one, and any other alternative
    // leaves the field empty.
    std::string text;
    if (auto* b = std::get_if<bool>(&v))
        text = *b ? "True" : "False";
    else if (auto* i = std::get_if<std::int64_t>(&v))
        text = std::to_string(*i);
    else if (auto* d = std::get_if<double>(&v))
        text = formatGeneral(*d, '.');
    else if (auto* t = std::get_if<DateTime>(&v))
        text = formatDateTime(*t, t->hasTime() ? "yyyy-MM-dd HH:mm:ss" : "yyyy-MM-dd");
    else if (auto* s = std::get_if<std::string>(&v))
        text = *s;
    // Quoting is needed only for a comma, quote, CR or LF; inner quotes are doubled, so a"b,c is
    // written "a""b,c".
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// The rows of `statement`, "a,b; c,d", or "error: " and the message.
std::string run(Connection& db, const DialectCase& c)
{
    // Each case gets its own dataset on the shared connection, so one case's state does not carry
    // into the next.
    QueryDataset query("DAOQuery1", &db);
    query.sql = {c.statement};
    query.parameterTexts = c.parameters;
    std::string out;
    try {
        query.open();
        // Row r is read only after asking for r + 1 rows. Once the known count shows no row r, the
        // loop ends, so the total count is never needed up front.
        for (long long r = 0;; ++r) {
            query.fetchRows(r + 1);
            if (r >= query.knownRowCount())
                break;
            if (r)
                out += "; ";
            for (std::size_t f = 0; f < query.fields().size(); ++f)
                out += (f ? "," : "") + csvField(query.valueAt(r, static_cast<int>(f)));
        }
    } catch (const StoreError& e) {
        return std::string("error: ") + e.what();
    }
    return out;
}

}  // namespace

TEST(DialectCases, EachStatementGivesItsRows)
{
    const CaseFile file = readCases();
    // Guards against an unread or truncated cases file, which would otherwise pass with nothing
    // checked.
    ASSERT_GT(file.cases.size(), 100u);
    testutil::LedgerFolder folder;
    // The setup statements run as one raw batch, each ended by ';', before the connection is made.
    std::string setup;
    for (const std::string& sql : file.setup)
        setup += sql + ";";
    testutil::rawExec("db1.mdb", setup);
    Connection db("db1.mdb", "pakvun");
    for (const DialectCase& c : file.cases) {
        SCOPED_TRACE(c.name + ": " + c.statement);
        const std::string got = run(db, c);
        // An expected error matches when its text appears anywhere in the output; rows must match
        // exactly.
        if (c.expected.starts_with("error: "))
            EXPECT_NE(got.find(c.expected), std::string::npos) << got;
        else
            EXPECT_EQ(got, c.expected);
    }
}
