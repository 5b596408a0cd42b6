#pragma once

#include <QString>

#include <vector>

namespace brisola::checkdb {

// One thing in a reference file that some calculation of the program cannot use.
// row is the 0-based position in rowid order (the way the program addresses rows),
// or -1 when the problem is not about one row; column is empty when the problem is
// about the whole table.
struct Problem {
    QString table;
    qsizetype row = -1;
    QString column;
    QString message;
};

// "TABFsh, riga 3, colonna PORIZZ: <message>", leaving out the parts that do not apply.
QString formatProblem(const Problem &problem);

struct CheckResult {
    // False when the file could not be opened as an SQLite database; then openError
    // holds the engine's message and problems is empty.
    bool opened = false;
    QString openError;
    std::vector<Problem> problems;
};

// Checks a reference file against everything the program relies on: tables and
// columns, pick-list texts, row counts that link tables, and the cells that are read
// as numbers (numeric, factors within 0..1, positive irradiation). Opens the file
// read-only and never changes it.
CheckResult checkReferenceDatabase(const QString &path);

} // namespace brisola::checkdb
