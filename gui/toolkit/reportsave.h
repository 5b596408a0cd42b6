#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace brisola::toolkit {

// How one kind of report is saved: its save dialog and its messages.
struct ReportSaveSettings {
    QString caption; // title of the save dialog
    QString proposedName; // file name proposed, before the job's name (reportFileName)
    QString filter; // name filters, ";;"-separated
    QString defaultSuffix; // added to a name typed without one; empty for none
    QString errorText; // text of the "Errore di Salvataggio" box, before "\n{error}"
    QString successTitle;
    std::function<QString(const QString &path)> successText;
};

// Asks where to save (the folder last used, with reportFileName proposed),
// then writes the lines that `buildLines` gives and tells the user how it went.
// Cancelling writes nothing and shows nothing.
void saveReport(QWidget *parent, const ReportSaveSettings &settings,
    const std::function<QStringList()> &buildLines);

// The folder where the program's save and open dialogs start: the one last
// used, kept in the program's settings while it exists, else Documents.
QString lastUsedFolder();
// Remembers the folder of a file just chosen in a save or open dialog.
void rememberFolder(const QString &filePath);

// The open job's name ("Rossi_Mario"), which the reports' proposed names start
// from; empty when no job with a client is open.
void setReportNamePrefix(const QString &prefix);
// "report_Schermatura_N.txt", or "Rossi_Mario_report_Schermatura_N.txt" while
// a job named so is open.
QString reportFileName(const QString &name);

} // namespace brisola::toolkit
