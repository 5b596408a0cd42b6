#pragma once

#include "reference/read.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

struct sqlite3;

namespace brisola::reference {

// One cell as SQLite stored it: the storage class is kept, so a reader can tell
// an integer 45 from a real 45.0 or a text "45".
struct Blob {
    QByteArray bytes;
};
using Cell = std::variant<std::monostate, qint64, double, QString, Blob>;
using Row = std::vector<Cell>;

// An SQLite connection opened read-only; closed when the object goes away, on
// every path. The program never writes the reference file, and reading it leaves
// no file behind. Errors that a user can act on (not a file, not readable, not a
// database, locked, damaged) come as Italian texts, others as the engine's text.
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

private:
    QString lastError() const;

    QString m_path;
    sqlite3 *m_db = nullptr;
    QString m_openError;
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
