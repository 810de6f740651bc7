#pragma once
// What a query dataset does to its statement lines before the statement is
// translated: the lines are joined into one, parameter markers (":name") become
// bracketed names declared in a PARAMETERS prefix, and macro markers ("%name")
// become their value, which is always "0" since nothing ever sets one.
#include <string>
#include <vector>

namespace store {

struct PreparedStatement {
    std::string text;                     // the statement as the translator receives it
    std::vector<std::string> parameters;  // parameter names in order of appearance, repeats included
};

// Prepares `lines`:
//  - every line is followed by CR LF, and then every CR and LF becomes a blank, so a
//    statement of one line ends with two blanks;
//  - ':' and `macroChar` mark a parameter and a macro, except inside text between
//    two ', two " or two #, and except when doubled (both characters are kept);
//    the name runs to the next blank , ; ) or the end, quotes inside it included;
//  - each macro marker with its name becomes "0" and each parameter marker with
//    its name becomes "[name]", where it stands;
//  - with parameters, the text is prefixed by "PARAMETERS [a] ,[b] ; ".
PreparedStatement prepareStatement(const std::vector<std::string>& lines, char macroChar = '%');

}  // namespace store
