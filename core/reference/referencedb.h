#pragma once

// The reference file, read-only, through the one RAII class Database, and the
// SQL that reads it. The reference library uses the method and Qt Core, never
// a window.

#include "reference/read.h"
#include "reference/referencefile.h"
#include "reference/sqlitedb.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace brisola::reference {

// The reference file, resolved against the working directory at each access.
// The entry point sets the path it found at start-up (data/referencefile.h).
// Every reader and every check that concerns the reference file takes its path
// from here.
inline QString referenceFileName()
{
    return referenceFilePath();
}

// True when writing to `path` would replace the reference file or one of the
// files SQLite keeps beside it (-journal, -wal, -shm), whatever name leads there:
// the same canonical path through links and "..", or the same file by identity
// (a hard link).
bool isReferenceFile(const QString &path);

// Checks that the file exists (as a file or anything else by that name), then
// opens it: the open connection, or Missing, or OpenFailed with the engine's
// text. Nothing is cached: every operation opens and closes its own.
Read<std::unique_ptr<Database>> connectReference(const QString &fileName = referenceFileName());

// The first column of every row of a SELECT, in row order.
Read<QStringList> readFirstColumn(const Database &db, const QString &select);

// The first column of the table's last row: the SELECT with
// " ORDER BY rowid DESC LIMIT 1" appended; nothing when the table has no rows.
Read<std::optional<QString>> readLastRow(const Database &db, const QString &select);

enum class LatitudeColumn {
    Shown, // Latitudine: the degrees shown beside the province
    Rounded, // Latarrotondata: the degrees the calculations use
};

// The province's latitude cell from the first matching row, the code bound as
// a parameter; nothing when the province has no row. The callers decide what
// NULL or text means.
Read<std::optional<Cell>> readLatitude(
    const Database &db, const QString &province, LatitudeColumn column);

} // namespace brisola::reference
