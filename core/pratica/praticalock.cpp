#include "pratica/praticalock.h"

#include "files/boundedread.h"
#include "pratica/praticafile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace brisola::pratica {

namespace {

    void neverStaleByAge(QLockFile &lock)
    {
        // A job stays open for hours: only a lock whose process is gone is stale.
        lock.setStaleLockTime(0);
    }

} // namespace

QString lockFilePath(const QString &jobPath)
{
    // Beside the file itself, however it is reached (a link, "..").
    const QString canonical = QFileInfo(jobPath).canonicalFilePath();
    const QFileInfo info(canonical.isEmpty() ? jobPath : canonical);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".lock");
}

PraticaLock::PraticaLock() = default;

PraticaLock::~PraticaLock() = default;

PraticaLock::Outcome PraticaLock::lock(const QString &jobPath)
{
    unlock();
    m_holder = {};
    auto lock = std::make_unique<QLockFile>(lockFilePath(jobPath));
    neverStaleByAge(*lock);
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        m_path = jobPath;
        return Outcome::Locked;
    }
    if (lock->error() == QLockFile::LockFailedError) {
        lock->getLockInfo(&m_holder.pid, &m_holder.host, &m_holder.program);
        return Outcome::HeldByOther;
    }
    return Outcome::Unavailable;
}

void PraticaLock::unlock()
{
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
    m_path.clear();
}

std::optional<LockHolder> liveHolder(const QString &jobPath)
{
    const QString lockPath = lockFilePath(jobPath);
    if (!QFileInfo::exists(lockPath))
        return std::nullopt;
    QLockFile probe(lockPath);
    neverStaleByAge(probe);
    LockHolder holder;
    if (!probe.getLockInfo(&holder.pid, &holder.host, &holder.program))
        return std::nullopt;
    if (holder.pid == QCoreApplication::applicationPid())
        return holder;
    // Taking it for a moment tells a live holder from a stale lock; a stale one
    // is removed on the way, which is what its next opener would do.
    if (probe.tryLock(0)) {
        probe.unlock();
        return std::nullopt;
    }
    if (probe.error() != QLockFile::LockFailedError)
        return std::nullopt;
    return holder;
}

std::optional<LockHolder> otherHolder(const QString &jobPath)
{
    auto holder = liveHolder(jobPath);
    if (holder && holder->pid == QCoreApplication::applicationPid())
        return std::nullopt;
    return holder;
}

QString holderText(const LockHolder &holder)
{
    const QString program
        = holder.program.isEmpty() ? QStringLiteral("un programma") : holder.program;
    if (holder.host.isEmpty())
        return QStringLiteral("%1, processo %2").arg(program).arg(holder.pid);
    return QStringLiteral("%1, processo %2 su %3").arg(program).arg(holder.pid).arg(holder.host);
}

std::optional<DiskState> diskStateOf(const QString &path)
{
    const auto bytes = files::readRegularFile(path);
    if (!std::holds_alternative<QByteArray>(bytes))
        return std::nullopt;
    const QByteArray &content = std::get<QByteArray>(bytes);
    const QFileInfo info(path);
    return DiskState { content.size(), info.lastModified().toUTC(),
        QCryptographicHash::hash(content, QCryptographicHash::Sha256) };
}

bool isPraticaFile(const QString &path)
{
    // A named pipe or a device is no job, whatever its name.
    if (!std::holds_alternative<qint64>(files::regularFileSize(path)))
        return false;
    if (QFileInfo(path).suffix().compare(QLatin1String(praticaSuffix), Qt::CaseInsensitive) == 0)
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4096);
    return head.contains(QByteArray("\"formato\": \"") + praticaFormatName + '"');
}

} // namespace brisola::pratica
