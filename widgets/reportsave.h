#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace brisola::widgets {

// How one kind of report is saved: its save dialog and its messages.
struct ReportSaveSettings {
    QString caption; // title of the save dialog
    QString proposedName; // file name proposed in the Documents folder
    QString filter; // name filters, ";;"-separated
    QString defaultSuffix; // added to a name typed without one; empty for none
    QString errorText; // text of the "Errore di Salvataggio" box, before "\n{error}"
    QString successTitle;
    std::function<QString(const QString &path)> successText;
};

// Asks where to save (Documents folder proposed), then writes the lines that
// `buildLines` gives and tells the user how it went. Cancelling writes nothing
// and shows nothing.
void saveReport(QWidget *parent, const ReportSaveSettings &settings,
    const std::function<QStringList()> &buildLines);

} // namespace brisola::widgets
