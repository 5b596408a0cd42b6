#pragma once

#include "reference/read.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace brisola::reference {

// One cell as SQLite stored it: the storage class is kept, so a reader can tell
// an integer 45 from a real 45.0 or a text "45".
struct Blob {
    QByteArray bytes;
};
using Cell = std::variant<std::monostate, qint64, double, QString, Blob>;
using Row = std::vector<Cell>;

// How long one statement on a reference file may run; its reads take milliseconds.
inline constexpr int kReadTimeoutMs = 2000;

// What every connection to a reference file has, the importer's own included:
// an authorizer that refuses any access made on behalf of a view or a trigger
// (the first such name is kept), and a progress handler that interrupts a
// statement once its time is up.
struct ReadGuard {
    QString standIn; // the view or trigger of the last refusal
    qint64 deadline = 0; // steady clock, milliseconds; 0 for none
    bool interrupted = false;

    void install(sqlite3 *db);
    // Starts the clock of the next statement and forgets the last refusal.
    void start(int timeoutMs = kReadTimeoutMs);
    void stop() { deadline = 0; }
    // The Italian text for a failure the guard caused on `db`: the view or
    // trigger named, or noResponseText(); nothing for any other failure.
    std::optional<QString> failureText(sqlite3 *db);
};

// "il file di riferimento non risponde": a statement ran out of time.
QString noResponseText();

// The current row of a statement being run, read in place: its cells are valid
// until the next row. A reader that only compares or converts a cell reads it
// without making a Cell of it.
class RowView {
public:
    enum class Kind { Null, Integer, Real, Text, Blob };

    int size() const { return m_columns; }
    Kind kind(int column) const;
    qint64 integer(int column) const; // meaningful for Kind::Integer
    double real(int column) const; // meaningful for Kind::Real
    QByteArrayView bytes(int column) const; // the UTF-8 of a text, the bytes of a blob
    // The same for a cell whose kind (Text or Blob) was asked already.
    QByteArrayView bytes(int column, Kind kind) const;
    // The cell as Database::query stores it.
    Cell cell(int column) const;

private:
    friend class Database;
    RowView(sqlite3_stmt *statement, int columns)
        : m_statement(statement)
        , m_columns(columns)
    {
    }
    sqlite3_stmt *m_statement;
    int m_columns;
};

// An SQLite connection opened read-only; closed when the object goes away, on
// every path. The program never writes the reference file, and reading it leaves
// no file behind. Errors that a user can act on (not a file, not readable, not a
// database, locked, damaged) come as Italian texts, others as the engine's text.
//
// Only tables are read: a statement that would read through a view (or anything
// else a file can define to run when it is read) is refused when it is prepared,
// with a text that names it, so a view standing in for a table cannot make a read
// endless. Every statement is bounded in time as well: one that runs longer than
// reference::kReadTimeoutMs is interrupted and fails with noResponseText().
class Database {
public:
    // How long a read waits for a writer's lock before it fails.
    static constexpr int kBusyTimeoutMs = 2000;

    explicit Database(const QString &path);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    bool isOpen() const { return m_db != nullptr; }
    QString openError() const { return m_openError; }

    // Runs one statement with text parameters bound by position and returns
    // every row, in order, each with its cells in column order. A failure is
    // OpenFailed (the open's text) on a connection that did not open, Query
    // (the engine's text) otherwise.
    Read<std::vector<Row>> query(const QString &sql, const QStringList &params = {}) const;

    // The same statement run row by row: `row` sees each row in order, read in
    // place, and returns false to stop early. Gives the number of rows seen, or
    // the same failures as query().
    Read<qsizetype> each(const QString &sql, const QStringList &params,
        const std::function<bool(const RowView &)> &row) const;

private:
    QString lastError() const;

    QString m_path;
    sqlite3 *m_db = nullptr;
    QString m_openError;
    mutable ReadGuard m_guard;
};

bool isNull(const Cell &cell);

// A cell read as a number: an integer, a real, or a text holding a decimal
// number written with a point (blanks around it allowed). NULL, other texts,
// blobs and infinite reals are not numbers.
std::optional<double> cellToNumber(const Cell &cell);

// A cell as a user reads it: text as stored, an integer in decimal digits, a
// real in the shortest plain decimal form that reads back as the same value,
// with at least one digit after the point (45.0, not 45; 1000000.0, not
// 1e+06); NULL as the empty text.
QString cellToText(const Cell &cell);

} // namespace brisola::reference
