#pragma once

#include "pratica/pratica.h"

#include <QDateTime>
#include <QMutex>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QLockFile;

namespace brisola::pratica {

// A recovery copy left behind by a program that did not close normally.
struct RecoveryCopy {
    QString path;
    pratica::Pratica pratica;
    QString originalFile; // the job file the job was opened from or saved to, empty if none
    QDateTime writtenAt; // when the copy was written, in UTC
};

// A copy that could not be read, already renamed out of the way.
struct DamagedRecoveryCopy {
    QString path; // where it was
    QString setAsidePath; // where it is now
    QString reason;
};

// The recovery copies of unsaved jobs, one folder shared by every running
// program. Each program writes only its own copy, under a name of its own,
// and holds a lock file beside it for as long as the copy exists; a copy whose
// lock no live process holds was left by a program that ended without
// cleaning up, and is offered at the next start.
//
// A copy is a job file with one extra object, "recupero", that the job file
// reader ignores: the original file name and the time of writing.
class RecoveryStore {
public:
    explicit RecoveryStore(QString folder);
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore &) = delete;
    RecoveryStore &operator=(const RecoveryStore &) = delete;

    // The folder under the application's own data location.
    static QString defaultFolder();

    QString folder() const { return m_folder; }
    // This program's copy (it exists only between write() and remove()).
    QString ownCopyPath() const;

    // Writes this program's copy atomically, taking its lock on the first write.
    // Gives the system's description of a failure, or nothing on success.
    // write() and remove() may be called from different threads (the copy is
    // written on a worker): remove() waits for a write in progress. A write
    // given `unlessRemovedSince` (a count of removals()) writes nothing when
    // remove() ran since, so a copy given up is never brought back.
    std::optional<QString> write(const pratica::Pratica &pratica, const QString &originalFile,
        std::optional<quint64> unlessRemovedSince = std::nullopt);

    // Removes this program's copy and releases its lock.
    void remove();
    // How many times remove() has run.
    quint64 removals() const;

    struct Scan {
        std::vector<RecoveryCopy> copies; // newest first
        std::vector<DamagedRecoveryCopy> damaged;
    };

    // Every copy in the folder that no live process holds. The copies found stay
    // locked by this store until they are discarded or released, so a second
    // program starting at the same time does not offer them too. Copies that do
    // not read as a job are renamed (".danneggiata-<time>") and reported.
    Scan scanLeftovers();

    // Deletes a copy found by scanLeftovers() (after the user has said so).
    bool discard(const RecoveryCopy &copy);

    // Lets go of the copies found by scanLeftovers() that were neither adopted
    // nor discarded; they stay for the next start.
    void releaseLeftovers();

private:
    struct Held;

    QString m_folder;
    mutable QMutex m_mutex; // guards the own copy: its path, its lock, the removals
    quint64 m_removals = 0;
    QString m_ownPath;
    std::unique_ptr<QLockFile> m_ownLock;
    std::vector<std::unique_ptr<Held>> m_held;
};

} // namespace brisola::pratica
