#include "reports/textfile.h"

#include <QSaveFile>

namespace brisola::reports {

std::optional<QString> writeTextLines(const QString &path, const QStringList &lines)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return file.errorString();
    for (const QString &line : lines) {
        const QByteArray bytes = line.toUtf8() + '\n';
        if (file.write(bytes) != bytes.size()) {
            const QString error = file.errorString();
            file.cancelWriting();
            return error;
        }
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace brisola::reports
