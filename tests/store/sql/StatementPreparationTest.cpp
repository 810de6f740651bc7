// Preparing a query dataset's statement lines: line breaks, parameter and macro markers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/sql/Dialect.h"
#include "store/sql/StatementPreparation.h"

using namespace store;

namespace {

TEST(StatementPreparation, PreparesLinesAndMarkers)
{
    // Each case gives the input lines, the expected text and the parameter names in order of first
    // appearance. Every line ends with two blanks, and a line break inside a line also becomes two
    // blanks. Each :name becomes [name], and the names are listed once in a "PARAMETERS [a] ,[b] ;
    // " prefix. Names differing only in case, such as n and N, are kept apart. A macro such as
    // %Min becomes 0, and macroChar picks which character starts a macro.
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string text;
        std::vector<std::string> parameters;
        char macroChar = '%';
    } cases[] = {
        {"one line ends with two blanks", {"select * from table1"}, "select * from table1  ", {}},
        {"no line at all", {}, "", {}},
        {"the third preset keeps its three blanks",
         {"select * from table1 where   名称='香烟'"},
         "select * from table1 where   名称='香烟'  ",
         {}},
        {"two lines become one", {"select *", "from table1"}, "select *  from table1  ", {}},
        {"a break inside a line becomes a blank", {"select *\r\nfrom table1"}, "select *  from table1  ", {}},
        {"a parameter",
         {"select * from table1 where 数量 > :n"},
         "PARAMETERS [n] ; select * from table1 where 数量 > [n]  ",
         {"n"}},
        {"two parameters, names ended by , and )",
         {"select * from t where a in (:a,:b)"},
         "PARAMETERS [a] ,[b] ; select * from t where a in ([a],[b])  ",
         {"a", "b"}},
        {"a parameter named twice",
         {"select * from t where a=:n or b=:N;"},
         "PARAMETERS [n] ,[N] ; select * from t where a=[n] or b=[N];  ",
         {"n", "N"}},
        {"a Chinese parameter name",
         {"select * from table1 where 名称=:名称"},
         "PARAMETERS [名称] ; select * from table1 where 名称=[名称]  ",
         {"名称"}},
        {"two colons in a row are kept", {"select * from t where a::b"}, "select * from t where a::b  ", {}},
        {"three colons: a pair, then a marker", {"select :::n"}, "PARAMETERS [n] ; select ::[n]  ", {"n"}},
        {"colon inside a date",
         {"select * from table1 where 日期 = #2008-7-20 15:00:00#"},
         "select * from table1 where 日期 = #2008-7-20 15:00:00#  ",
         {}},
        {"colon inside quotes",
         {"select * from table1 where 备注 = 'a:b' or 备注 = \"c:d\""},
         "select * from table1 where 备注 = 'a:b' or 备注 = \"c:d\"  ",
         {}},
        {"quote left open passes the rest over", {"select 'a :n"}, "select 'a :n  ", {}},
        {"a quoted text holding a marker's characters keeps them",
         {"select * from t where 备注=':n' or 数量=:n"},
         "PARAMETERS [n] ; select * from t where 备注=':n' or 数量=[n]  ",
         {"n"}},
        {"a macro gives 0", {"select * from table1 where 数量 > %Min"}, "select * from table1 where 数量 > 0  ", {}},
        {"two percent signs are kept", {"select 'a' from t where x%%y"}, "select 'a' from t where x%%y  ", {}},
        {"a percent sign inside quotes",
         {"select * from t where a like '100%'"},
         "select * from t where a like '100%'  ",
         {}},
        {"another macro character",
         {"select * from t where a > &m and b like '%'"},
         "select * from t where a > 0 and b like '%'  ",
         {},
         '&'},
        {"a macro and a parameter",
         {"select * from t where a > %m and b = :p"},
         "PARAMETERS [p] ; select * from t where a > 0 and b = [p]  ",
         {"p"}},
    };
    // SCOPED_TRACE puts the case name on any failure, so one failing row can be told from the
    // others.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Colons inside '...', "..." or #...# are left alone. A doubled colon or doubled macro
        // character is copied as it is. In ":::n" the first pair is kept and the third colon
        // starts the marker. A quote left open stops marking for the rest of the text.
        const PreparedStatement prepared = prepareStatement(c.lines, c.macroChar);
        EXPECT_EQ(prepared.text, c.text);
        EXPECT_EQ(prepared.parameters, c.parameters);
    }
}

// What preparation writes, the translator reads: the PARAMETERS prefix without
// types and the bracketed names become the statement's parameters.
TEST(StatementPreparation, PreparedParametersTranslate)
{
    // The two lines join to "select * from table1  where 数量 > :n and 名称 = :名称  ", so the prefix
    // becomes "PARAMETERS [n] ,[名称] ; ".
    const PreparedStatement prepared = prepareStatement({"select * from table1", "where 数量 > :n and 名称 = :名称"});
    const Translation translation = translateStatement(prepared.text);
    EXPECT_EQ(translation.parameters, (std::vector<std::string>{"n", "名称"}));
    // The bracketed names become ?1 and ?2 in prefix order, identifiers are quoted with backticks
    // and keywords are upper-cased.
    EXPECT_EQ(translation.sql, "SELECT * FROM `table1` WHERE `数量` > ?1 AND `名称` = ?2");
}

}  // namespace
