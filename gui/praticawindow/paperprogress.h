#pragma once

#include "declarations/paper.h"

#include <QString>

#include <functional>

class QWidget;

namespace brisola::app {

// Runs work (making a paper) on a worker thread while the window goes on
// drawing itself; its buttons and fields are disabled until the work ends.
// After half a second a progress box with "Annulla" appears beside the
// window; "Annulla" makes the progress handed to work return false. False
// when the user stopped it.
bool runWithProgress(QWidget *window, const QString &label,
    const std::function<void(const declarations::PaperProgress &)> &work);

} // namespace brisola::app
