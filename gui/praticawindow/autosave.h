#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <optional>

namespace brisola::pratica {
class RecoveryStore;
}

namespace brisola::app {

class PraticaWindow;

// Keeps the recovery copy of the job window's job while it has unsaved
// changes: a copy is on disk at most delay() after the first change that is
// not yet in one (a deadline, not restarted by the changes after it, so steady
// typing is copied too), and removed as soon as the job is saved, replaced or
// its changes are discarded.
//
// The window's thread only takes a copy of the job; serialising, writing and
// syncing run on a worker thread, one copy at a time.
class PraticaAutosave : public QObject {
    Q_OBJECT

public:
    static constexpr int defaultDelayMs = 2000;

    // Lives as a child of the window; the store outlives it.
    PraticaAutosave(PraticaWindow *window, pratica::RecoveryStore *store);
    ~PraticaAutosave() override; // waits for a copy being written

    // The deadline, for the tests (default two seconds).
    void setDelay(int ms) { m_delayMs = ms; }
    int delay() const { return m_delayMs; }

    // Writes the copy at once, on the calling thread, if the job has unsaved
    // changes; false when the write failed (already reported to the user).
    bool writeNow();

    // No copy is written after this returns (the program's end): a copy on the
    // worker is waited for; one on disk stays for the store to remove.
    void stop();

signals:
    // A copy written by the worker has been handled: `written` false when it
    // failed (reported to the user once per run of failures).
    void copyFinished(bool written);

private:
    void praticaChanged(bool modified);
    void startCopy();
    void copyDone(quint64 epoch, const std::optional<QString> &error);
    bool report(const std::optional<QString> &error);

    PraticaWindow *m_window;
    pratica::RecoveryStore *m_store;
    int m_delayMs = defaultDelayMs;
    QTimer m_deadline;
    QThreadPool m_worker;
    bool m_writing = false; // a copy is on the worker
    bool m_again = false; // the deadline passed while it was: copy again when it is done
    quint64 m_epoch = 0; // copies started before the last give-up are not reported
    bool m_failureShown = false; // one box per run of failures, not one per change
};

} // namespace brisola::app
