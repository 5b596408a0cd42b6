#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace brisola::files {

// Writes the lines as UTF-8 without byte-order mark, each followed by the
// platform's line end. The text goes to a temporary file that replaces the
// target only once complete, so a failure leaves an existing file as it was.
// A target that exists and is not a regular file (a folder, a device, a named
// pipe, a socket) is refused and left alone; a symbolic link to a regular file
// is written through: its target is replaced and the link stays.
// Gives the description of the failure, or nothing on success.
std::optional<QString> writeTextLines(const QString &path, const QStringList &lines);

// Writes the bytes as they are, with the same all-or-nothing replacement and the
// same refusals.
std::optional<QString> writeFileAtomically(const QString &path, const QByteArray &bytes);

// Why the last part of `path` is no file name a save should accept: only blanks
// (apart from `defaultSuffix`, when the name ends with it), or longer than the
// file system allows. Nothing when it is a name.
std::optional<QString> fileNameProblem(const QString &path, const QString &defaultSuffix = {});

} // namespace brisola::files
