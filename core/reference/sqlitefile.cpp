/*
 * Examines a database file with plain system calls before SQLite opens it, and words SQLite's
 * later errors for the user. inspectDatabaseFile looks at the path, then at the opened descriptor,
 * then at the header bytes, and stops at the first problem. Only a header in WAL mode leads on to
 * walHasCommittedFrames, whose answer decides between a refusal and an immutable open. The
 * Database constructor acts on that result, and describeEngineError serves failures of the open
 * and of the statements after it.
 */
#include "reference/sqlitefile.h"

#include <QFile>

#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brisola::reference {

namespace {

    QString quoted(const QString &path)
    {
        return u'\'' + path + u'\'';
    }

    // The last wording also covers a mode of zero, which is what a failed fstat leaves in a zeroed
    // struct.
    QString notAFile(const QString &path, mode_t mode)
    {
        QString what;
        if (S_ISDIR(mode))
            what = QStringLiteral("è una cartella");
        else if (S_ISFIFO(mode))
            what = QStringLiteral("è una pipe con nome (FIFO)");
        else if (S_ISSOCK(mode))
            what = QStringLiteral("è un socket");
        else if (S_ISCHR(mode) || S_ISBLK(mode))
            what = QStringLiteral("è un dispositivo");
        else
            what = QStringLiteral("non è un file regolare");
        return quoted(path) + QStringLiteral(" non è un file: ") + what;
    }

    // The callers copy errno before they build any text, since an allocation or another call could
    // change it.
    QString systemError(int error)
    {
        return QString::fromLocal8Bit(std::strerror(error));
    }

    quint32 bigEndian(const unsigned char *p)
    {
        // Each byte is widened before the shift: as a plain int, a first byte of 0x80 or more
        // would overflow into the sign bit.
        return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
    }

    quint32 littleEndian(const unsigned char *p)
    {
        return (quint32(p[3]) << 24) | (quint32(p[2]) << 16) | (quint32(p[1]) << 8) | quint32(p[0]);
    }

    // The running checksum of the WAL format: 32-bit words taken in pairs, in the
    // byte order the -wal header's magic number names.
    struct WalChecksum {
        bool bigEndianWords = false;
        quint32 s0 = 0;
        quint32 s1 = 0;

        void add(const unsigned char *data, qsizetype size)
        {
            // A tail shorter than 8 bytes would be left out, so sizes must be multiples of 8. The
            // callers pass 24, 8 and a page size that is a power of two from 512 up.
            for (qsizetype i = 0; i + 8 <= size; i += 8) {
                const quint32 x0 = bigEndianWords ? bigEndian(data + i) : littleEndian(data + i);
                const quint32 x1
                    = bigEndianWords ? bigEndian(data + i + 4) : littleEndian(data + i + 4);
                // The order matters, because s1 takes in the s0 just updated. From zero, the words
                // 1 and 2 give s0 = 1 and s1 = 3; the same pair again gives 5 and 10. Sums wrap at
                // 32 bits, as the format expects.
                s0 += x0 + s1;
                s1 += x1 + s0;
            }
        }
    };

    constexpr quint32 kWalMagic = 0x377f0682;
    constexpr qsizetype kWalHeaderSize = 32;
    constexpr qsizetype kWalFrameHeaderSize = 24;

} // namespace

// Reads the log from its start and answers true at the first intact commit frame, without looking
// further. A log that is absent, has a bad header, or breaks off before any commit gives false.
bool walHasCommittedFrames(const QString &walPath)
{
    // Non-blocking and regular only: a named pipe by that name must not stop the reader.
    const int fd
        = ::open(QFile::encodeName(walPath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    // Once open succeeds, the QFile owns the descriptor and closes it on every return below.
    QFile wal;
    if (!wal.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        return false;
    const QByteArray headerBytes = wal.read(kWalHeaderSize);
    if (headerBytes.size() != kWalHeaderSize)
        return false;
    const auto *header = reinterpret_cast<const unsigned char *>(headerBytes.constData());
    const quint32 magic = bigEndian(header);
    // The lowest bit is masked out because it only tells the byte order of the checksum words;
    // both values of it are valid.
    if ((magic & ~quint32(1)) != kWalMagic)
        return false;
    const quint32 pageSize = bigEndian(header + 8);
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, while 1000 & 999 is
    // 992. The check also bounds the size of each read in the loop.
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return false;
    // This one object runs on through the frames, so each frame's checksum depends on the header
    // and on every frame before it. It must not be reset in between.
    WalChecksum checksum;
    checksum.bigEndianWords = (magic & 1) != 0;
    // The sum covers the fields before the two stored checksums at 24 and 28. Those are stored
    // big-endian whatever order the words are summed in.
    checksum.add(header, 24);
    if (checksum.s0 != bigEndian(header + 24) || checksum.s1 != bigEndian(header + 28))
        return false; // SQLite ignores a -wal whose header does not check
    const quint32 salt1 = bigEndian(header + 16);
    const quint32 salt2 = bigEndian(header + 20);

    // Frames count while their salts match the header and the checksum chain holds;
    // SQLite replays them up to the last one that ends a transaction.
    for (;;) {
        // With 4096-byte pages a frame is 4120 bytes. A shorter read is the end of the log or a
        // half-written frame, and no commit was seen before it.
        const QByteArray frameBytes = wal.read(kWalFrameHeaderSize + pageSize);
        if (frameBytes.size() != kWalFrameHeaderSize + qsizetype(pageSize))
            return false;
        const auto *frame = reinterpret_cast<const unsigned char *>(frameBytes.constData());
        // SQLite changes the salts when it restarts the log, so frames left over from an earlier
        // round stop the scan here.
        if (bigEndian(frame + 8) != salt1 || bigEndian(frame + 12) != salt2)
            return false;
        // Only the page number and the size field of the frame header are summed, then the page
        // itself; the salts and the stored checksum stay out.
        checksum.add(frame, 8);
        checksum.add(frame + kWalFrameHeaderSize, pageSize);
        if (checksum.s0 != bigEndian(frame + 16) || checksum.s1 != bigEndian(frame + 20))
            return false;
        // This field holds the database size in pages on a commit frame and zero on the others.
        if (bigEndian(frame + 4) != 0)
            return true; // a commit frame
    }
}

FileInspection inspectDatabaseFile(const QString &path)
{
    FileInspection inspection;
    const QByteArray name = QFile::encodeName(path);
    struct stat info { };
    // stat follows symbolic links, so a link is judged by its target.
    if (::stat(name.constData(), &info) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            inspection.problem = quoted(path) + QStringLiteral(" non esiste");
        else if (error == EACCES)
            inspection.problem = quoted(path)
                + QStringLiteral(" non è leggibile: mancano i permessi su una delle cartelle");
        else
            inspection.problem
                = quoted(path) + QStringLiteral(" non è accessibile: ") + systemError(error);
        return inspection;
    }
    // The type is checked before the open because opening a device can have effects of its own.
    if (!S_ISREG(info.st_mode)) {
        inspection.problem = notAFile(path, info.st_mode);
        return inspection;
    }
    // Non-blocking, in case the file was swapped for a pipe since the check.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        inspection.problem = quoted(path)
            + (error == EACCES ? QStringLiteral(" non è leggibile: mancano i permessi di lettura")
                               : QStringLiteral(" non è leggibile: ") + systemError(error));
        return inspection;
    }
    std::array<unsigned char, 100> header {};
    struct stat opened { };
    const bool regular = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
    // A failed or short read is not reported here: fewer than 20 bytes just counts as no SQLite
    // header below, so an empty file is left to SQLite.
    const ssize_t got = regular ? ::pread(fd, header.data(), header.size(), 0) : -1;
    ::close(fd);
    if (!regular) {
        inspection.problem = notAFile(path, opened.st_mode);
        return inspection;
    }
    // Bytes 18 and 19 of an SQLite header hold 2 in WAL mode. Any other content is
    // left to SQLite, which reports a file that is not a database at the first read.
    static constexpr char kMagic[] = "SQLite format 3";
    // 20 bytes are the least that make header[18] and header[19] real file content rather than the
    // array's zeros.
    const bool sqlite
        = got >= 20 && std::memcmp(header.data(), kMagic, sizeof kMagic) == 0; // with its NUL
    if (!sqlite || (header[18] != 2 && header[19] != 2)) {
        // SQLite opens a journal it finds beside the file to see whether it is hot,
        // and would wait for ever on a named pipe by that name.
        const QString journal = path + QStringLiteral("-journal");
        struct stat journalInfo { };
        if (::stat(QFile::encodeName(journal).constData(), &journalInfo) == 0
            && !S_ISREG(journalInfo.st_mode))
            inspection.problem = notAFile(journal, journalInfo.st_mode);
        return inspection;
    }
    const QString wal = path + QStringLiteral("-wal");
    // An immutable open ignores the -wal file, so committed changes still waiting there would be
    // missed without a word. Such a file is refused instead.
    if (walHasCommittedFrames(wal)) {
        inspection.problem = quoted(path)
            + QStringLiteral(" ha modifiche non ancora riportate nel file, in %1: un altro "
                             "programma lo sta modificando o non lo ha chiuso correttamente. "
                             "Chiudi quel programma (o apri il file una volta con sqlite3) e "
                             "riprova.")
                  .arg(quoted(wal));
        return inspection;
    }
    // Nothing committed is waiting in the log, so the main file alone is complete.
    inspection.immutable = true;
    return inspection;
}

// An empty result means there is no wording for this code, and the Database methods then fall back
// to the engine's own text.
std::optional<QString> describeEngineError(const QString &path, int extendedCode)
{
    // The full code is compared first because these cases share the low byte of SQLITE_READONLY
    // and could not be told apart after the mask below.
    switch (extendedCode) {
    case SQLITE_READONLY_ROLLBACK:
        return quoted(path)
            + QStringLiteral(" ha un journal rimasto da una scrittura interrotta (%1): il "
                             "programma legge soltanto e non lo ripristina. Apri il file una "
                             "volta con un programma che può scriverlo (per esempio sqlite3) e "
                             "riprova.")
                  .arg(quoted(path + QStringLiteral("-journal")));
    case SQLITE_READONLY_RECOVERY:
    case SQLITE_READONLY_CANTINIT:
    case SQLITE_READONLY_CANTLOCK:
    case SQLITE_READONLY_DIRECTORY:
        return quoted(path)
            + QStringLiteral(" si potrebbe leggere solo scrivendo nella sua cartella, che "
                             "non è scrivibile");
    default:
        break;
    }
    // The low byte is the primary code, so variants fall in with their family:
    // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY.
    switch (extendedCode & 0xff) {
    case SQLITE_NOTADB:
        return quoted(path) + QStringLiteral(" non è un database SQLite");
    case SQLITE_CORRUPT:
        return quoted(path) + QStringLiteral(" è danneggiato: il database è troncato o rovinato");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return quoted(path)
            + QStringLiteral(" è bloccato da un altro programma che lo sta modificando: "
                             "riprova più tardi");
    case SQLITE_CANTOPEN:
        return quoted(path) + QStringLiteral(" non si può aprire in lettura");
    default:
        return std::nullopt;
    }
}

} // namespace brisola::reference
