#pragma once

#include <QString>

#include <optional>

namespace brisola::reference {

// What a read-only reader finds at a path before it hands the path to SQLite.
struct FileInspection {
    // Why the path cannot be read as a database file, in Italian; empty when it can.
    std::optional<QString> problem;
    // A file in WAL mode whose -wal holds no committed change: read as an immutable
    // file, so SQLite neither creates -wal and -shm beside it nor needs to write in
    // its folder.
    bool immutable = false;
};

// Checks that the path names a regular, readable file (following links) without
// blocking on a named pipe or a device, and looks at the WAL state of an SQLite
// file: a -wal with committed frames would be read only in part by an immutable
// reader and cannot be read otherwise without writing beside the file, so it is a
// problem.
FileInspection inspectDatabaseFile(const QString &path);

// True when the -wal file holds at least one valid committed frame for its header
// (the frames SQLite would replay); a missing or unreadable -wal has none.
bool walHasCommittedFrames(const QString &walPath);

// The Italian text for an SQLite error met while reading the file at `path`, by the
// engine's extended result code; empty for errors whose engine text says enough
// (a missing table or column, a syntax error).
std::optional<QString> describeEngineError(const QString &path, int extendedCode);

} // namespace brisola::reference
