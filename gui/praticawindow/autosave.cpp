#include "praticawindow/autosave.h"

#include "pratica/recovery.h"
#include "praticawindow/praticawindow.h"
#include "toolkit/messages.h"

namespace brisola::app {

PraticaAutosave::PraticaAutosave(PraticaWindow *window, pratica::RecoveryStore *store)
    : QObject(window)
    , m_window(window)
    , m_store(store)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(delayMs);
    connect(&m_timer, &QTimer::timeout, this, &PraticaAutosave::writeNow);
    connect(window, &PraticaWindow::praticaChanged, this, &PraticaAutosave::praticaChanged);
}

void PraticaAutosave::praticaChanged(bool modified)
{
    if (modified) {
        m_timer.start();
        return;
    }
    // Saved, or replaced by a job without changes (a new one, or one opened
    // after the changes were discarded): nothing is left to recover.
    m_timer.stop();
    m_store->remove();
}

bool PraticaAutosave::writeNow()
{
    m_timer.stop();
    if (!m_window->isModified())
        return true;
    const auto error = m_store->write(m_window->pratica(), m_window->filePath());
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
