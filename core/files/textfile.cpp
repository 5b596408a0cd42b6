/*
 * Saves texts and bytes by replacing the target in one step, and judges beforehand whether a file
 * name can be used. Both save functions go through one routine, which first finds out what the
 * path leads to, then writes a temporary file and commits it. Every function returns an empty
 * optional for success and an Italian or system message for failure. The name check is separate:
 * the save functions do not call it.
 */
#include "files/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <climits>

#include <sys/stat.h>
#include <unistd.h>

namespace brisola::files {

namespace {

    QString quoted(const QString &path)
    {
        return u'\'' + path + u'\'';
    }

    // The file the save replaces: the path itself, or the regular file a symbolic
    // link leads to. Nothing, with the reason, when the save must not go ahead.
    struct Target {
        QString path;
        // When set, the save stops and `path` is merely the path as given.
        std::optional<QString> refusal;
    };

    Target resolveTarget(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        struct stat link { };
        // lstat() describes the link itself rather than what it leads to, which lets links be told
        // apart below.
        if (::lstat(name.constData(), &link) != 0)
            return { path, std::nullopt }; // a new file; opening it reports what else is wrong
        QString target = path;
        struct stat info = link;
        if (S_ISLNK(link.st_mode)) {
            // Follows the whole chain of links and gives an empty text when it leads nowhere. Such
            // a link is refused instead of creating the missing file. Otherwise `info` now
            // describes the final target, so the type checks below apply to that.
            target = QFileInfo(path).canonicalFilePath();
            if (target.isEmpty() || ::stat(QFile::encodeName(target).constData(), &info) != 0)
                return { path,
                    quoted(path)
                        + QStringLiteral(" è un collegamento simbolico a un file che non esiste") };
        }
        if (S_ISREG(info.st_mode))
            return { target, std::nullopt };
        QString what;
        if (S_ISDIR(info.st_mode))
            what = QStringLiteral("è una cartella");
        else if (S_ISFIFO(info.st_mode))
            what = QStringLiteral("è una pipe con nome (FIFO)");
        else if (S_ISSOCK(info.st_mode))
            what = QStringLiteral("è un socket");
        else if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
            what = QStringLiteral("è un dispositivo");
        else
            what = QStringLiteral("non è un file regolare");
        return { path,
            quoted(path) + QStringLiteral(" non è un file ma ") + what
                + QStringLiteral(": non viene sostituito") };
    }

    std::optional<QString> writeAtomically(
        const QString &path, const QByteArray &bytes, QIODevice::OpenMode mode)
    {
        // Resolved before QSaveFile is opened, so a refused target leaves no temporary file
        // behind.
        const Target target = resolveTarget(path);
        if (target.refusal)
            return target.refusal;
        // Unbuffered: with a write buffer, QSaveFile (Qt 6.4) flushes only while
        // committing, ignores a failure of that flush and renames the cut-short
        // temporary file over the target.
        QSaveFile file(target.path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered | mode))
            return file.errorString();
        // A short write counts as a failure. The message is taken before cancelling so that it
        // describes the write, and without a commit the temporary file is discarded.
        if (file.write(bytes) != bytes.size()) {
            const QString error = file.errorString();
            file.cancelWriting();
            return error;
        }
        // Only here does the new content take the target's place; until then the old file is
        // intact.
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
    // Text mode turns each '\n' into the platform's line end. An empty list produces an empty
    // file.
    return writeAtomically(path, bytes, QIODevice::Text);
}

std::optional<QString> writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    // NotOpen is zero and adds no flag, so no line end is translated.
    return writeAtomically(path, bytes, QIODevice::NotOpen);
}

std::optional<QString> fileNameProblem(const QString &path, const QString &defaultSuffix)
{
    const QFileInfo info(path);
    QString name = info.fileName();
    const QString suffix = u'.' + defaultSuffix;
    // An empty default suffix would make `suffix` a lone dot and cut it from names that end with
    // one. With "txt", both ".txt" and "  .txt" are reduced to nothing but blanks and refused. The
    // comparison is case-sensitive.
    if (!defaultSuffix.isEmpty() && name.endsWith(suffix))
        name.chop(suffix.size());
    if (name.trimmed().isEmpty())
        return QStringLiteral("il nome del file è vuoto o fatto solo di spazi: scegli un nome");

    // The limits of the folder's file system, in bytes of the encoded name.
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    errno = 0;
    long nameMax = ::pathconf(folder.constData(), _PC_NAME_MAX);
    // pathconf() gives -1 both on error, as for a folder that does not exist, and when there is no
    // fixed limit; the system constant then applies.
    if (nameMax <= 0)
        nameMax = NAME_MAX;
    long pathMax = ::pathconf(folder.constData(), _PC_PATH_MAX);
    if (pathMax <= 0)
        pathMax = PATH_MAX;
    // Measures the full name, suffix included, in encoded bytes: in UTF-8 an "è" takes two, so 128
    // of them exceed a limit of 255.
    if (QFile::encodeName(info.fileName()).size() > nameMax)
        return QStringLiteral("il nome del file è troppo lungo per il file system (al massimo "
                              "%1 byte): scegli un nome più corto")
            .arg(nameMax);
    // The path limit includes the terminating zero byte, hence `>=` and the `- 1` in the message:
    // with 4096, at most 4095 bytes fit.
    if (QFile::encodeName(info.absoluteFilePath()).size() >= pathMax)
        return QStringLiteral("il percorso del file è troppo lungo per il file system (al "
                              "massimo %1 byte): scegli un nome o una cartella più corti")
            .arg(pathMax - 1);
    return std::nullopt;
}

} // namespace brisola::files
