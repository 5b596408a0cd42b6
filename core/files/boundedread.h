#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <variant>

namespace brisola::files {

// The most the program reads of any one file it is handed (a job file, a
// recovery copy, a logo, a CSV table): far above any real one, far below what
// would exhaust the memory.
inline constexpr qint64 kReadLimitBytes = 64 * 1024 * 1024;
// The longest a read may take before it is given up.
inline constexpr std::chrono::milliseconds kReadTimeLimit { 5000 };

// Why a file could not be read: one Italian sentence without the file's name,
// ready to follow "Impossibile aprire …: ".
struct ReadFailure {
    QString reason;
};

// Reads the whole of a regular file (a symbolic link is followed to one), or
// nothing: a folder, a named pipe, a device or a socket is refused without
// waiting on it, and so is a file larger than `limit` bytes or one that
// grows beyond it while it is read, or a read that takes longer than
// `timeLimit`.
std::variant<QByteArray, ReadFailure> readRegularFile(const QString &path,
    qint64 limit = kReadLimitBytes, std::chrono::milliseconds timeLimit = kReadTimeLimit);

// Checks that `path` leads to a regular file of at most `limit` bytes without
// reading it (for files a library opens itself, as an image); the reason when
// it does not.
std::variant<qint64, ReadFailure> regularFileSize(
    const QString &path, qint64 limit = kReadLimitBytes);

// "64 MB", the limit as the messages give it.
QString sizeText(qint64 bytes);

} // namespace brisola::files
