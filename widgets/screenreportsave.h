#pragma once

#include "reports/screenreport.h"

#include <functional>

class QWidget;

namespace brisola::widgets {

// "REPORT" of the three screen dialogs: the time stamp of the click, the save
// dialog of the variant (no default suffix), the texts read from the dialog
// once a file is chosen, and the declaration written there.
void saveScreenReport(QWidget *dialog, reports::ScreenVariant variant,
    const std::function<reports::ScreenReportTexts()> &readTexts);

} // namespace brisola::widgets
