#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace brisola::reports {

// Writes the lines as UTF-8 without byte-order mark, each followed by the
// platform's line end. The text goes to a temporary file that replaces the
// target only once complete, so a failure leaves an existing file as it was.
// Gives the system's description of the failure, or nothing on success.
std::optional<QString> writeTextLines(const QString &path, const QStringList &lines);

// Writes the bytes as they are, with the same all-or-nothing replacement.
std::optional<QString> writeFileAtomically(const QString &path, const QByteArray &bytes);

} // namespace brisola::reports
