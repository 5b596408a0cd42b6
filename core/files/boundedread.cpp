/*
 * Reads files, or just checks their size, under limits on kind, size and time. Both public
 * functions open the path through the same helper, which accepts only regular files, and then hand
 * the descriptor to an owner that closes it on every return. The size is first judged from the
 * file's metadata; a full read then applies the limit again to the bytes that really arrive.
 * Failures come back as values holding an Italian reason.
 */
#include "files/boundedread.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brisola::files {

namespace {

    QString systemError(int error)
    {
        return QString::fromLocal8Bit(std::strerror(error));
    }

    // What kind of thing a non-regular file is, in the words of the messages.
    QString kindOf(mode_t mode)
    {
        if (S_ISDIR(mode))
            return QStringLiteral("è una cartella");
        if (S_ISFIFO(mode))
            return QStringLiteral("è una pipe con nome (FIFO)");
        if (S_ISSOCK(mode))
            return QStringLiteral("è un socket");
        if (S_ISCHR(mode) || S_ISBLK(mode))
            return QStringLiteral("è un dispositivo");
        return QStringLiteral("non è un file regolare");
    }

    ReadFailure tooLarge(qint64 limit)
    {
        return { QStringLiteral("il file è più grande di %1, il massimo che il programma legge")
                     .arg(sizeText(limit)) };
    }

    ReadFailure notRegular(mode_t mode)
    {
        return { QStringLiteral("non è un file ma ") + kindOf(mode) };
    }

    // Owns an open descriptor and closes it when the scope ends. Copying is deleted because two
    // owners would close the same number twice, possibly hitting a file opened in between.
    class Descriptor {
    public:
        explicit Descriptor(int fd)
            : m_fd(fd)
        {
        }
        ~Descriptor()
        {
            if (m_fd >= 0)
                ::close(m_fd);
        }
        Descriptor(const Descriptor &) = delete;
        Descriptor &operator=(const Descriptor &) = delete;
        int get() const { return m_fd; }

    private:
        int m_fd;
    };

    // Opens without blocking: opening a named pipe for reading would otherwise
    // wait for a writer that may never come. The type is checked on the open
    // descriptor, so a file swapped in between cannot slip past.
    std::variant<int, ReadFailure> openRegular(const QString &path, struct stat &info)
    {
        const QByteArray name = QFile::encodeName(path);
        // O_CLOEXEC keeps the descriptor from programs started later, and O_NOCTTY keeps a
        // terminal device from becoming the controlling terminal before its type is checked.
        const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            return ReadFailure { systemError(errno) };
        if (::fstat(fd, &info) != 0) {
            // Saved first, since close() may overwrite errno.
            const int error = errno;
            ::close(fd);
            return ReadFailure { systemError(error) };
        }
        if (!S_ISREG(info.st_mode)) {
            ::close(fd);
            return notRegular(info.st_mode);
        }
        // From here the caller owns the descriptor and must close it; `info` describes that same
        // open file.
        return fd;
    }

} // namespace

// Uses the largest unit that divides the size exactly, so no figure is rounded: 67108864 gives "64
// MB", 2048 gives "2 kB" and 1536 stays "1536 byte". Zero gives "0 MB".
QString sizeText(qint64 bytes)
{
    if (bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
    if (bytes % 1024 == 0)
        return QStringLiteral("%1 kB").arg(bytes / 1024);
    return QStringLiteral("%1 byte").arg(bytes);
}

std::variant<QByteArray, ReadFailure> readRegularFile(
    const QString &path, qint64 limit, std::chrono::milliseconds timeLimit)
{
    struct stat info { };
    auto opened = openRegular(path, info);
    if (auto *failure = std::get_if<ReadFailure>(&opened))
        return *failure;
    const Descriptor fd(std::get<int>(opened));
    // Checked before the buffer is reserved, so an oversized file costs no allocation. A file of
    // exactly `limit` bytes is accepted.
    if (info.st_size > limit)
        return tooLarge(limit);

    QElapsedTimer clock;
    clock.start();
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(info.st_size));
    constexpr qsizetype chunk = 1 << 16;
    char buffer[chunk];
    // Runs until read() reports the end of the file, not until `st_size` bytes: the recorded size
    // only serves to reserve memory, and the file may have changed since.
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            // A signal interrupted the call before any data arrived; it is repeated and does not
            // count as a failure.
            if (errno == EINTR)
                continue;
            return ReadFailure { systemError(errno) };
        }
        if (got == 0)
            break;
        // A file that grows while it is read is held to the same limit.
        if (bytes.size() + got > limit)
            return tooLarge(limit);
        bytes.append(buffer, got);
        // Checked after each chunk is added. On a timeout the bytes read so far are dropped, and
        // the default of 5000 ms is reported as 5 seconds.
        if (clock.elapsed() > timeLimit.count())
            return ReadFailure { QStringLiteral("la lettura del file non è finita entro %1 secondi")
                                     .arg(timeLimit.count() / 1000) };
    }
    return bytes;
}

std::variant<qint64, ReadFailure> regularFileSize(const QString &path, qint64 limit)
{
    struct stat info { };
    auto opened = openRegular(path, info);
    if (auto *failure = std::get_if<ReadFailure>(&opened))
        return *failure;
    const Descriptor fd(std::get<int>(opened));
    if (info.st_size > limit)
        return tooLarge(limit);
    return static_cast<qint64>(info.st_size);
}

} // namespace brisola::files
