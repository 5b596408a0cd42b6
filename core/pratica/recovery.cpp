#include "pratica/recovery.h"

#include "files/boundedread.h"
#include "files/textfile.h"
#include "pratica/praticafile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QMutexLocker>
#include <QStandardPaths>

#include <algorithm>
#include <variant>

namespace brisola::pratica {

namespace {

    constexpr auto extraKey = "recupero";

    QString lockPathOf(const QString &copyPath)
    {
        return copyPath + QStringLiteral(".lock");
    }

    QByteArray copyBytes(const pratica::Pratica &pratica, const QString &originalFile)
    {
        // Serialised once: the job file with the extra object among its members.
        const PraticaFileExtra extra { extraKey,
            { { "fileOriginale", originalFile },
                { "scrittaIl", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) } } };
        return praticaToJson(pratica, &extra);
    }

    // The extra object is advisory: a copy without it (or with it damaged) is
    // still a readable job, dated by its file.
    void readExtra(const QByteArray &bytes, RecoveryCopy &copy)
    {
        const QJsonObject extra
            = QJsonDocument::fromJson(bytes).object().value(extraKey).toObject();
        copy.originalFile = extra.value("fileOriginale").toString();
        copy.writtenAt
            = QDateTime::fromString(extra.value("scrittaIl").toString(), Qt::ISODateWithMs);
        if (!copy.writtenAt.isValid())
            copy.writtenAt = QFileInfo(copy.path).lastModified().toUTC();
    }

} // namespace

struct RecoveryStore::Held {
    QString copyPath;
    QLockFile lock;

    explicit Held(const QString &path)
        : copyPath(path)
        , lock(lockPathOf(path))
    {
        // A lock of a program that ended without cleaning up counts as stale at
        // once (its process is gone); a lock file cut short by a power failure
        // carries no process, and is stale after this time.
        lock.setStaleLockTime(30 * 1000);
    }
};

RecoveryStore::RecoveryStore(QString folder)
    : m_folder(std::move(folder))
{
}

RecoveryStore::~RecoveryStore() = default;

QString RecoveryStore::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
        + QStringLiteral("/recupero");
}

quint64 RecoveryStore::removals() const
{
    const QMutexLocker locker(&m_mutex);
    return m_removals;
}

QString RecoveryStore::ownCopyPath() const
{
    const QMutexLocker locker(&m_mutex);
    return m_ownPath;
}

std::optional<QString> RecoveryStore::write(const pratica::Pratica &pratica,
    const QString &originalFile, std::optional<quint64> unlessRemovedSince)
{
    // The work is done outside the lock, so remove() waits at most for one
    // file's writing.
    const QByteArray bytes = copyBytes(pratica, originalFile);
    const QMutexLocker locker(&m_mutex);
    if (unlessRemovedSince && *unlessRemovedSince != m_removals)
        return std::nullopt; // the copy was given up while this one was being made
    if (!m_ownLock) {
        if (!QDir().mkpath(m_folder))
            return QStringLiteral("impossibile creare la cartella \"%1\"").arg(m_folder);
        // Time and process id: unique among running programs, and a later
        // program that happens to get the same process id does not write over
        // a copy still waiting to be offered.
        const QString path = QDir(m_folder).filePath(
            QStringLiteral("pratica-%1-%2.%3")
                .arg(QDateTime::currentDateTimeUtc().toString("yyyyMMddHHmmsszzz"))
                .arg(QCoreApplication::applicationPid())
                .arg(praticaSuffix));
        auto lock = std::make_unique<QLockFile>(lockPathOf(path));
        if (!lock->tryLock(0))
            return QStringLiteral("impossibile bloccare \"%1\"").arg(lockPathOf(path));
        m_ownLock = std::move(lock);
        m_ownPath = path;
    }
    return files::writeFileAtomically(m_ownPath, bytes);
}

void RecoveryStore::remove()
{
    const QMutexLocker locker(&m_mutex);
    ++m_removals;
    if (!m_ownLock)
        return;
    // The copy goes before its lock, so no other program can see it unlocked.
    QFile::remove(m_ownPath);
    m_ownLock->unlock();
    m_ownLock.reset();
    m_ownPath.clear();
}

RecoveryStore::Scan RecoveryStore::scanLeftovers()
{
    Scan scan;
    const QDir dir(m_folder);
    const QStringList names = dir.entryList({ QStringLiteral("*.") + praticaSuffix },
        QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        if (path == ownCopyPath())
            continue;
        auto held = std::make_unique<Held>(path);
        if (!held->lock.tryLock(0))
            continue; // a running program's copy, or one another program is offering
        // Bounded: a copy that is a link to a device or a pipe, or absurdly large,
        // is set aside like any damaged one, and the program starts.
        QByteArray bytes;
        std::variant<pratica::Pratica, PraticaFileError> read;
        auto got = files::readRegularFile(path);
        if (auto *failure = std::get_if<files::ReadFailure>(&got)) {
            read = PraticaFileError { failure->reason };
        } else {
            bytes = std::move(std::get<QByteArray>(got));
            read = praticaFromJson(bytes);
        }
        if (auto *error = std::get_if<PraticaFileError>(&read)) {
            DamagedRecoveryCopy damaged { path, QString(), error->message };
            const QString aside = path + QStringLiteral(".danneggiata-")
                + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
            if (QFile::rename(path, aside))
                damaged.setAsidePath = aside;
            scan.damaged.push_back(damaged);
            continue; // the lock goes with `held`
        }
        RecoveryCopy copy;
        copy.path = path;
        copy.pratica = std::move(std::get<pratica::Pratica>(read));
        readExtra(bytes, copy);
        scan.copies.push_back(std::move(copy));
        m_held.push_back(std::move(held));
    }
    // A lock without its copy is left when a program is killed between removing
    // its copy and its lock; once stale it is only clutter.
    const QStringList locks = dir.entryList(
        { QStringLiteral("*.%1.lock").arg(praticaSuffix) }, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : locks) {
        const QString path = dir.filePath(name);
        if (QFileInfo::exists(path.chopped(5)))
            continue;
        QLockFile stray(path);
        if (stray.tryLock(0))
            stray.unlock();
    }
    std::stable_sort(scan.copies.begin(), scan.copies.end(),
        [](const RecoveryCopy &a, const RecoveryCopy &b) { return a.writtenAt > b.writtenAt; });
    return scan;
}

bool RecoveryStore::discard(const RecoveryCopy &copy)
{
    const auto it = std::find_if(m_held.begin(), m_held.end(),
        [&](const std::unique_ptr<Held> &h) { return h->copyPath == copy.path; });
    if (it == m_held.end())
        return false; // not found by this store: never delete another program's copy
    const bool removed = QFile::remove(copy.path) || !QFileInfo::exists(copy.path);
    if (removed)
        m_held.erase(it); // unlocks, deleting the lock file
    return removed;
}

void RecoveryStore::releaseLeftovers()
{
    m_held.clear();
}

} // namespace brisola::pratica
