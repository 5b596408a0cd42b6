#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

class QLockFile;

namespace brisola::pratica {

// Who holds a job file open, as its lock file tells.
struct LockHolder {
    qint64 pid = 0;
    QString host;
    QString program;
};

// The lock file that marks a job file open in one program: beside it, hidden,
// ".Rossi_Mario.brisola.lock". A lock left by a process that is gone (on the
// same computer) counts as stale and is taken over; a live one is never
// taken, however old.
class PraticaLock {
public:
    PraticaLock();
    ~PraticaLock();
    PraticaLock(const PraticaLock &) = delete;
    PraticaLock &operator=(const PraticaLock &) = delete;

    enum class Outcome {
        Locked, // this program holds the job file now
        HeldByOther, // another live program holds it (holder() says who)
        Unavailable, // no lock can be made there (a read-only folder): the job opens unmarked
    };

    // Lets go of any job file held before, then tries to mark this one.
    Outcome lock(const QString &jobPath);
    void unlock();

    // The job file this lock holds, or empty.
    QString path() const { return m_path; }
    bool isLocked() const { return static_cast<bool>(m_lock); }
    // After HeldByOther: who holds it.
    LockHolder holder() const { return m_holder; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    LockHolder m_holder;
};

QString lockFilePath(const QString &jobPath);

// The holder of the job file's lock when a live program other than this one
// holds it; nothing when it is free, stale or this program's own.
std::optional<LockHolder> otherHolder(const QString &jobPath);

// The holder of the job file's lock when a live program holds it, this one
// included; nothing when it is free or stale.
std::optional<LockHolder> liveHolder(const QString &jobPath);

// "Brisola, processo 4242 su officina"
QString holderText(const LockHolder &holder);

// What a job file was on disk when it was read or written: a save checks
// that it is still that file before replacing it.
struct DiskState {
    qint64 size = 0;
    QDateTime modified;
    QByteArray sha256;

    friend bool operator==(const DiskState &, const DiskState &) = default;
};

// The state of the file at `path` now; nothing when there is no regular
// file there, or it cannot be read.
std::optional<DiskState> diskStateOf(const QString &path);

// Whether the file at `path` is a job file: a regular file with the job
// file's suffix, or whose first bytes are a job's whatever its name.
bool isPraticaFile(const QString &path);

} // namespace brisola::pratica
