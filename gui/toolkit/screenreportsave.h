#pragma once

#include "declarations/screenreport.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace brisola::toolkit {

// "REPORT" of the screen dialogs: the time stamp of the click, the save dialog
// with the given caption and proposed name (no default suffix), the lines
// built with the stamp once a file is chosen, and the declaration written there.
void saveDeclarationReport(QWidget *dialog, const QString &caption, const QString &fileName,
    const std::function<QStringList(const QString &stamp)> &buildLines);

// The same for the three screen dialogs, with the texts read from the dialog
// once a file is chosen.
void saveScreenReport(QWidget *dialog, declarations::ScreenVariant variant,
    const std::function<declarations::ScreenReportTexts()> &readTexts);

} // namespace brisola::toolkit
