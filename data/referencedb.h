#pragma once

#include "data/referencefile.h"
#include "data/sqlitedb.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace brisola::data {

// The reference file, resolved against the working directory at each access.
// The entry point sets the path it found at start-up (data/referencefile.h).
inline QString referenceFileName()
{
    return referenceFilePath();
}

enum class ConnectFailure { None, Missing, OpenFailed };

struct Connection {
    std::unique_ptr<Database> db; // set only when failure == None
    ConnectFailure failure = ConnectFailure::None;
    QString error; // the engine's text for OpenFailed
};

// Checks that the file exists (as a file or anything else by that name), then
// opens it. Nothing is cached: every operation opens and closes its own.
Connection connectReference(const QString &fileName = referenceFileName());

struct TextsRead {
    bool ok = false;
    QString error;
    QStringList texts;
};

// The first column of every row of a SELECT, in row order.
TextsRead readFirstColumn(const Database &db, const QString &select);

struct LastTextRead {
    bool ok = false;
    QString error;
    std::optional<QString> text; // empty when the table has no rows
};

// The first column of the table's last row: the SELECT with
// " ORDER BY rowid DESC LIMIT 1" appended.
LastTextRead readLastRow(const Database &db, const QString &select);

struct LatitudeCell {
    bool ok = false;
    QString error; // the engine's text when !ok
    std::optional<Cell> cell; // empty when the province has no row
};

// Latarrotondata of the province from TABLATITUDINE (first matching row), the
// code bound as a parameter. The callers decide what NULL or text means.
LatitudeCell readLatarrotondata(const Database &db, const QString &province);

} // namespace brisola::data
