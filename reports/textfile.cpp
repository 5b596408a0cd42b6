#include "reports/textfile.h"

#include <QSaveFile>

namespace brisola::reports {

namespace {

    std::optional<QString> writeAtomically(
        const QString &path, const QByteArray &bytes, QIODevice::OpenMode mode)
    {
        // Unbuffered: with a write buffer, QSaveFile (Qt 6.4) flushes only while
        // committing, ignores a failure of that flush and renames the cut-short
        // temporary file over the target.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered | mode))
            return file.errorString();
        if (file.write(bytes) != bytes.size()) {
            const QString error = file.errorString();
            file.cancelWriting();
            return error;
        }
        if (!file.commit())
            return file.errorString();
        return std::nullopt;
    }

} // namespace

std::optional<QString> writeTextLines(const QString &path, const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + '\n';
    return writeAtomically(path, bytes, QIODevice::Text);
}

std::optional<QString> writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    return writeAtomically(path, bytes, QIODevice::NotOpen);
}

} // namespace brisola::reports
