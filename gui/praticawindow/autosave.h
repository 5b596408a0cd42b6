#pragma once

#include <QObject>
#include <QTimer>

namespace brisola::pratica {
class RecoveryStore;
}

namespace brisola::app {

class PraticaWindow;

// Keeps the recovery copy of the job window's job while it has unsaved
// changes: written a short while after the last change (a timer restarted on
// each change, so typing never waits on the disk), removed as soon as the job
// is saved, replaced or its changes are discarded.
class PraticaAutosave : public QObject {
    Q_OBJECT

public:
    static constexpr int delayMs = 2000;

    // Lives as a child of the window; the store outlives it.
    PraticaAutosave(PraticaWindow *window, pratica::RecoveryStore *store);

    // Writes the copy at once if the job has unsaved changes; false when the
    // write failed (already reported to the user).
    bool writeNow();

private:
    void praticaChanged(bool modified);

    PraticaWindow *m_window;
    pratica::RecoveryStore *m_store;
    QTimer m_timer;
    bool m_failureShown = false; // one box per run of failures, not one per change
};

} // namespace brisola::app
