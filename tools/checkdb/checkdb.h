#pragma once

#include <optional>
#include <string>
#include <vector>

namespace checkdb {

// One thing in a reference file that some calculation of the program cannot use.
// row is the 0-based position in rowid order (the way the program addresses rows),
// or -1 when the problem is not about one row; column is empty when the problem is
// about the whole table.
struct Problem {
    std::string table;
    long long row = -1;
    std::string column;
    std::string message;
};

// "TABFsh, riga 3, colonna PORIZZ: <message>", leaving out the parts that do not apply.
std::string formatProblem(const Problem &problem);

struct CheckResult {
    // False when the file could not be opened as an SQLite database; then openError
    // holds the engine's message and problems is empty.
    bool opened = false;
    std::string openError;
    std::vector<Problem> problems;
};

// Checks a reference file against everything the program relies on: tables and
// columns, pick-list texts, row counts that link tables, and the cells that are read
// as numbers (numeric, factors within 0..1, positive irradiation). Opens the file
// read-only and never changes it.
CheckResult checkReferenceDatabase(const std::string &path);

// The program's reading of a stored cell as a number: an INTEGER or REAL as it is, or
// a TEXT holding a decimal number with a point, blanks around it allowed.
std::optional<double> numberFromText(const std::string &text);

} // namespace checkdb
