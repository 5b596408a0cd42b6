#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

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
    // What the values rest on (see provenanceSummary), when asked for.
    QStringList provenance;
};

enum class Summary { Without, With };

// Checks a reference file against everything the program relies on: tables and
// columns, pick-list texts, row counts that link tables, and the cells that are read
// as numbers (numeric, factors within 0..1, positive irradiation). Opens the file
// read-only and never changes it. With the summary, the lines of provenanceSummary()
// as well, from the same reads: every table is read once.
CheckResult checkReferenceDatabase(const QString &path, Summary summary = Summary::Without);

// What brisola-checkdb prints for one file, made whole before it is written: its
// standard output and standard error, UTF-8, with the control characters of texts
// from the file or the command line made visible, and its exit status (0 usable by
// every calculation, 1 problems found, 2 not an SQLite database).
struct ToolOutput {
    int status = 2;
    QByteArray out;
    QByteArray err;
};
ToolOutput checkFile(const QString &path);

} // namespace brisola::checkdb
