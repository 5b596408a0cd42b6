/*
 * Replaces an SQLite file in one step, once the destination has passed a check. outputRefusal
 * reads paths, file metadata and the first bytes of an existing destination, and changes nothing.
 * OutputFile then goes in order: the constructor settles the real target, create copies the base
 * into a hidden sibling, the caller can edit that copy through temporaryPath, and commit renames
 * it into place. The destructor removes what was not committed, so an early return needs no
 * cleanup by the caller. Failures come back as Italian text, success as an empty optional.
 */
#include "tools/importa/outputfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brisola::importa {

namespace {

    // The array counts its closing NUL: 15 characters plus one make the 16 bytes that open an
    // SQLite database.
    constexpr char kSqliteHeader[] = "SQLite format 3";

    QByteArray encoded(const QString &path)
    {
        return QFile::encodeName(path);
    }

    bool sameFile(const struct stat &a, const struct stat &b)
    {
        // Inode numbers repeat across file systems, so the device has to match too.
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    }

    // The path with its folder made canonical, for a file that may not exist.
    QString canonicalInFolder(const QString &path)
    {
        const QFileInfo info(path);
        // canonicalFilePath gives an empty string for a path that does not exist, so only the
        // folder is resolved and the file name is put back unchanged. A missing folder gives an
        // empty result, which callers must test for.
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        return folder.isEmpty() ? QString() : QDir(folder).filePath(info.fileName());
    }

    // The file a write replaces: the path, or the file a symbolic link leads to.
    QString resolved(const QString &path)
    {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        return canonical.isEmpty() ? canonicalInFolder(path) : canonical;
    }

    QString kindOf(mode_t mode)
    {
        if (S_ISDIR(mode))
            return QStringLiteral("una cartella");
        if (S_ISFIFO(mode))
            return QStringLiteral("una pipe con nome (FIFO)");
        if (S_ISSOCK(mode))
            return QStringLiteral("un socket");
        if (S_ISCHR(mode) || S_ISBLK(mode))
            return QStringLiteral("un dispositivo");
        return QStringLiteral("qualcosa che non è un file regolare");
    }

    // Writes all of `size` bytes, resuming after a short write or a signal.
    bool writeAll(int fd, const char *data, std::size_t size)
    {
        while (size > 0) {
            // One write may take only part of the block: of 65536 bytes it may accept 40000, and
            // the next round starts 40000 bytes further with 25536 left.
            const ssize_t written = ::write(fd, data, size);
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            data += written;
            size -= static_cast<std::size_t>(written);
        }
        return true;
    }

    bool syncFolder(const QString &folder)
    {
        const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool ok = ::fsync(fd) == 0;
        // close stands first so that the descriptor is released even when fsync failed.
        return ::close(fd) == 0 && ok;
    }

} // namespace

QString systemErrorText(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("spazio esaurito sul disco");
    case EDQUOT:
        return QStringLiteral("quota del disco esaurita");
    case EACCES:
    case EPERM:
        return QStringLiteral("permesso negato");
    case EROFS:
        return QStringLiteral("file system in sola lettura");
    case EIO:
        return QStringLiteral("errore di ingresso/uscita del disco");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

std::optional<QString> outputRefusal(
    const QString &output, const QString &base, const QStringList &inputs)
{
    // SQLite names the files it keeps beside a database after the path it opened.
    const QString target = resolved(output);
    // With a base ref.db that links to /data/v2.db, both ref.db-wal and /data/v2.db-wal are
    // refused. This comes before the existence test because a companion file may not be there yet.
    for (const QString &name : { canonicalInFolder(base), resolved(base) })
        for (const char *companion : { "-journal", "-wal", "-shm" })
            if (!name.isEmpty() && target == name + QLatin1String(companion))
                return QStringLiteral("il file da scrivere è un file di SQLite accanto a quello "
                                      "di partenza: scegliere un altro nome");
    struct stat link { };
    if (::lstat(encoded(output).constData(), &link) != 0)
        return std::nullopt; // a new file; what else is wrong shows when it is written
    struct stat info { };
    // lstat sees the link itself and stat what it leads to, so passing the first and failing here
    // means a dangling link.
    if (::stat(encoded(output).constData(), &info) != 0)
        return QStringLiteral("il file da scrivere è un collegamento simbolico a un file che non "
                              "esiste: non viene sostituito");
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("il file da scrivere è %1, non un file: non viene sostituito")
            .arg(kindOf(info.st_mode));

    struct stat other { };
    if (::stat(encoded(base).constData(), &other) == 0 && sameFile(info, other))
        return QStringLiteral("il file da scrivere è quello di partenza: scegliere un altro nome");
    // A table that cannot be examined is passed over here; it does not make the destination wrong.
    for (const QString &input : inputs)
        if (::stat(encoded(input).constData(), &other) == 0 && sameFile(info, other))
            return QStringLiteral("il file da scrivere è la tabella %1, che va letta: scegliere "
                                  "un altro nome")
                .arg(input);

    // An empty file holds nothing to lose (SQLite reads it as an empty database).
    if (info.st_size == 0)
        return std::nullopt;
    QFile existing(output);
    if (!existing.open(QIODevice::ReadOnly))
        return QStringLiteral("il file da scrivere esiste e non si può leggere: ")
            + existing.errorString();
    // A file shorter than the header yields fewer bytes, so it compares unequal and is refused as
    // well.
    if (existing.read(sizeof kSqliteHeader) != QByteArray(kSqliteHeader, sizeof kSqliteHeader))
        return QStringLiteral("il file da scrivere esiste e non è un file SQLite: non viene "
                              "sostituito (manca forse il nome del file da scrivere prima "
                              "delle tabelle?)");
    return std::nullopt;
}

OutputFile::OutputFile(const QString &output)
    : m_target(resolved(output))
{
    // The folder could not be resolved: the path as given is kept, so that create has a name to
    // show in its error.
    if (m_target.isEmpty())
        m_target = output;
}

OutputFile::~OutputFile()
{
    // An empty name means that no temporary file was ever made; after a commit the name has
    // already moved to the target.
    if (m_committed || m_temporary.isEmpty())
        return;
    // SQLite may have left its own files beside the copy while it was being edited.
    for (const char *suffix : { "", "-journal", "-wal", "-shm" })
        ::unlink(encoded(m_temporary + QLatin1String(suffix)).constData());
}

std::optional<QString> OutputFile::create(const QString &base)
{
    const QFileInfo target(m_target);
    // For /d/ref.db the pattern is /d/.ref.db.XXXXXX, and mkstemp overwrites the X's in place with
    // the name it chose. Staying in the target's folder keeps both names on one file system, which
    // rename requires.
    QByteArray pattern = encoded(target.absolutePath() + QStringLiteral("/.") + target.fileName()
        + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return QStringLiteral("impossibile creare un file temporaneo nella cartella di '%1': %2")
            .arg(m_target, systemErrorText(errno));
    // Recorded before anything else can fail, so that the destructor finds the file on every later
    // return.
    m_temporary = QFile::decodeName(pattern);

    const int in = ::open(encoded(base).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        // close may change errno, so the cause is saved first.
        const int error = errno;
        ::close(fd);
        return QStringLiteral("impossibile leggere il file di partenza: ") + systemErrorText(error);
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // A negative count is a failed read; a positive one here means that writeAll failed. The
        // message below is chosen on the same test.
        if (got < 0 || (got > 0 && !writeAll(fd, buffer, static_cast<std::size_t>(got)))) {
            const int error = errno;
            ::close(in);
            ::close(fd);
            return (got < 0 ? QStringLiteral("impossibile leggere il file di partenza: ")
                            : QStringLiteral("scrittura non riuscita: "))
                + systemErrorText(error);
        }
        if (got == 0)
            break;
    }
    ::close(in);
    // Some file systems report a failed write only at close, so the copy counts as good only after
    // this.
    if (::close(fd) != 0)
        return QStringLiteral("scrittura non riuscita: ") + systemErrorText(errno);
    return std::nullopt;
}

std::optional<QString> OutputFile::commit()
{
    const QByteArray temporary = encoded(m_temporary);
    const QByteArray target = encoded(m_target);
    const int fd = ::open(temporary.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("scrittura non riuscita: ") + systemErrorText(errno);
    struct stat existing { };
    mode_t mode = 0;
    if (::stat(target.constData(), &existing) == 0) {
        // Permission bits with setuid, setgid and sticky, without the file type. mkstemp made the
        // copy private to its owner, and rename would carry that mode over.
        mode = existing.st_mode & 07777;
    } else {
        // The umask can be read only by setting it, so it is put back at once. With 022 a new file
        // gets 0666 & ~022 = 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // The contents must reach the disk before the rename, or a crash could leave the target's name
    // on incomplete data.
    const bool synced = ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    const int error = errno;
    // errno belongs to close only if the steps before it succeeded; otherwise the saved value
    // tells the cause.
    if (::close(fd) != 0 || !synced)
        return QStringLiteral("scrittura non riuscita: ") + systemErrorText(synced ? errno : error);
    if (::rename(temporary.constData(), target.constData()) != 0)
        return QStringLiteral("impossibile sostituire '%1': %2")
            .arg(m_target, systemErrorText(errno));
    // From here on the destructor must leave the files alone.
    m_committed = true;
    // The new name on disk too; the file is complete whatever this answers, and
    // some file systems cannot sync a folder.
    syncFolder(QFileInfo(m_target).absolutePath());
    return std::nullopt;
}

} // namespace brisola::importa
