#include "praticawindow/autosave.h"

#include "pratica/recovery.h"
#include "praticawindow/praticawindow.h"
#include "toolkit/messages.h"

#include <memory>

namespace brisola::app {

PraticaAutosave::PraticaAutosave(PraticaWindow *window, pratica::RecoveryStore *store)
    : QObject(window)
    , m_window(window)
    , m_store(store)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        if (m_writing)
            m_again = true; // copied as soon as the copy on the worker is done
        else
            startCopy();
    });
    // One thread, so copies are written in the order they were taken.
    m_worker.setMaxThreadCount(1);
    connect(window, &PraticaWindow::praticaChanged, this, &PraticaAutosave::praticaChanged);
}

PraticaAutosave::~PraticaAutosave()
{
    stop();
}

void PraticaAutosave::stop()
{
    m_deadline.stop();
    m_again = false;
    ++m_epoch;
    m_worker.waitForDone();
}

void PraticaAutosave::praticaChanged(bool modified)
{
    if (modified) {
        // The first change not yet in a copy sets the deadline; later ones
        // do not move it.
        if (!m_deadline.isActive())
            m_deadline.start(m_delayMs);
        return;
    }
    // Saved, or replaced by a job without changes (a new one, or one opened
    // after the changes were discarded): nothing is left to recover. The store
    // waits for a copy being written, and one not yet started writes nothing.
    m_deadline.stop();
    m_again = false;
    ++m_epoch;
    m_store->remove();
}

void PraticaAutosave::startCopy()
{
    m_deadline.stop(); // every change so far is in this copy
    m_again = false;
    if (!m_window->isModified())
        return;
    m_writing = true;
    // The only work on the window's thread: a copy of the job model.
    auto job = std::make_shared<const pratica::Pratica>(m_window->pratica());
    const QString original = m_window->filePath();
    const quint64 ticket = m_store->removals();
    const quint64 epoch = m_epoch;
    pratica::RecoveryStore *store = m_store;
    m_worker.start([this, store, job, original, ticket, epoch] {
        const std::optional<QString> error = store->write(*job, original, ticket);
        QMetaObject::invokeMethod(
            this, [this, epoch, error] { copyDone(epoch, error); }, Qt::QueuedConnection);
    });
}

void PraticaAutosave::copyDone(quint64 epoch, const std::optional<QString> &error)
{
    m_writing = false;
    if (epoch == m_epoch) {
        const bool written = report(error);
        emit copyFinished(written);
    }
    if (m_again)
        startCopy();
}

bool PraticaAutosave::writeNow()
{
    m_deadline.stop();
    m_again = false;
    ++m_epoch;
    m_worker.waitForDone();
    if (!m_window->isModified())
        return true;
    return report(m_store->write(m_window->pratica(), m_window->filePath()));
}

bool PraticaAutosave::report(const std::optional<QString> &error)
{
    if (!error) {
        m_failureShown = false;
        return true;
    }
    if (!m_failureShown) {
        m_failureShown = true;
        toolkit::showMessage(m_window, toolkit::MessageKind::Warning,
            QStringLiteral("Copia di recupero"),
            QStringLiteral(
                "Impossibile scrivere la copia di recupero della pratica in \"%1\":\n%2\n"
                "Le modifiche non salvate andrebbero perse se il programma si "
                "chiudesse in modo imprevisto.")
                .arg(m_store->folder(), *error));
    }
    return false;
}

} // namespace brisola::app
