// Start-up recovery of a job left unsaved by a program that did not close
// normally.
#include "mainwindow/widget.h"

#include "pratica/recovery.h"
#include "praticawindow/autosave.h"
#include "praticawindow/praticawindow.h"
#include "praticawindow/recoveryprompt.h"

void Widget::offerRecovery()
{
    const std::optional<brisola::pratica::RecoveryCopy> chosen
        = brisola::app::offerLeftovers(this, *m_recovery);
    if (!chosen)
        return;
    brisola::app::PraticaWindow *praticaWin = praticaWindow();
    // Unsaved, under the name it had: "Salva" writes where the user meant to.
    praticaWin->setPratica(chosen->pratica, chosen->originalFile, true);
    // The old copy goes only once this program's own copy holds the job.
    if (m_autosave->writeNow())
        m_recovery->discard(*chosen);
    m_recovery->releaseLeftovers();
    press_pratica();
}
