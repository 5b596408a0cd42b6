#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace brisola::reports {

// Writes the lines as UTF-8 without byte-order mark, each followed by the
// platform's line end, into a temporary file that replaces the target only
// once everything has reached the disk. Writes go straight to the file, so a
// failure part way (disk full, file size limit) is seen and an existing file
// stays as it was. Gives the system's description of the failure, or nothing.
std::optional<QString> writeReportFile(const QString &path, const QStringList &lines);

} // namespace brisola::reports
