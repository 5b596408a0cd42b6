#include "reports/textfile.h"

#include <QSaveFile>

namespace brisola::reports {

std::optional<QString> writeTextLines(const QString &path, const QStringList &lines)
{
    // Unbuffered: with a write buffer, QSaveFile (Qt 6.4) flushes only while
    // committing, ignores a failure of that flush and renames the cut-short
    // temporary file over the target.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Unbuffered))
        return file.errorString();
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + '\n';
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace brisola::reports
