// Start-up recovery of a job left unsaved by a program that did not close
// normally.
#include "app/widget.h"

#include "app/autosave.h"
#include "app/practicewindow.h"
#include "app/recoveryprompt.h"
#include "reports/recovery.h"

void Widget::offerRecovery()
{
    const std::optional<brisola::reports::RecoveryCopy> chosen
        = brisola::app::offerLeftovers(this, *m_recovery);
    if (!chosen)
        return;
    brisola::app::PracticeWindow *practice = practiceWindow();
    // Unsaved, under the name it had: "Salva" writes where the user meant to.
    practice->setPratica(chosen->pratica, chosen->originalFile, true);
    // The old copy goes only once this program's own copy holds the job.
    if (m_autosave->writeNow())
        m_recovery->discard(*chosen);
    m_recovery->releaseLeftovers();
    press_pratica();
}
