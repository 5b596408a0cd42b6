/*
 * Finds the rules file on disk and hands its bytes to parseRules. loadDefaultRules chains the
 * steps: directory of the running program, search, load. A search without result gives an empty
 * path, which loadRulesFile turns into a message, so callers meet one kind of error.
 */
#include "incentivi/rulesfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace brisola::incentivi {

namespace {

    // A rules file is a few kilobytes; anything much larger is not one.
    constexpr qint64 kMaxSize = 1024 * 1024;

    QString runningProgramDir()
    {
        // On Linux this link leads to the running binary. If it cannot be resolved the result is
        // empty, and locateRulesFile then skips that directory.
        const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        return exe.isEmpty() ? QString() : QFileInfo(exe).absolutePath();
    }

} // namespace

// The first hit wins, so a copy in the working directory takes precedence over an installed one.
QString locateRulesFile(const QString &executableDir)
{
    const QString name = QString::fromUtf8(rulesFileName);
    const QFileInfo local(name);
    if (local.exists())
        return local.absoluteFilePath();
    const QString installed = QStandardPaths::locate(QStandardPaths::AppDataLocation, name);
    if (!installed.isEmpty())
        return QFileInfo(installed).absoluteFilePath();
    if (!executableDir.isEmpty()) {
        const QFileInfo beside(QDir(executableDir).filePath(name));
        if (beside.isFile())
            return beside.absoluteFilePath();
    }
    return QString();
}

std::variant<Rules, RulesError> loadRulesFile(const QString &path)
{
    if (path.isEmpty())
        return RulesError { std::string("Il file delle regole degli incentivi «") + rulesFileName
            + "» non è stato trovato (né nella cartella di lavoro, né tra i dati del programma, "
              "né accanto al programma)." };
    const std::string name = QFileInfo(path).fileName().toStdString();
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return RulesError { "Impossibile leggere il file delle regole degli incentivi «" + name
            + "»: "
            + (QFileInfo(path).exists() ? file.errorString() : QStringLiteral("il file non esiste"))
                  .toStdString()
            + "." };
    // Checked before readAll, so an oversized file is not loaded into memory.
    if (file.size() > kMaxSize)
        return RulesError { "Il file delle regole degli incentivi «" + name
            + "» non si può usare: è troppo grande per essere un file di regole." };
    const QByteArray bytes = file.readAll();
    // The view borrows from `bytes`, which outlives the call; the returned Rules holds its own
    // strings.
    return parseRules(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), name);
}

std::variant<Rules, RulesError> loadDefaultRules()
{
    return loadRulesFile(locateRulesFile(runningProgramDir()));
}

} // namespace brisola::incentivi
