#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace brisola::toolkit {

// One save of the program: the dialog, what it refuses, what it asks.
struct SaveDialogSettings {
    QString caption; // title of the dialog
    QString proposed; // the path proposed: folder and file name
    QString filter; // name filters, ";;"-separated
    QString defaultSuffix; // added to a name typed without one; empty for none
    QString errorText; // text of the "Errore di Salvataggio" box, before "\n{problem}"
    // Refusals of this save beyond those of every save (the open job for a
    // paper, say), in the words of the error box; nothing to go ahead.
    std::function<std::optional<QString>(const QString &path)> refusal;
    // A question of this save before a target is written (false: choose
    // again); asked over the dialog, before Qt asks whether to replace a file.
    std::function<bool(QWidget *dialog, const QString &path)> confirm;
};

// Why a save must not write to `path`, in the words of the error box: a name
// of blanks only or too long for the file system, the reference file the
// program reads (by any name) or one of its -journal, -wal and -shm
// companions, or the settings' own refusal. A target that is not a regular
// file is refused by the writer (files/textfile.h). Nothing when it may go.
std::optional<QString> saveTargetProblem(const SaveDialogSettings &settings, const QString &path);

// The save dialog of every save: Qt's own, with its state in the program's
// own folder (~/.config/brisola/QtProject.conf), refusing with the error box
// and staying open on a target saveTargetProblem refuses. The folder of the
// chosen file is remembered for the next dialog (lastUsedFolder). Gives the
// path chosen (checked again), or empty when the user cancels.
QString chooseSaveFile(QWidget *parent, const SaveDialogSettings &settings);

// One open of the program.
struct OpenDialogSettings {
    QString caption;
    QString folder; // where the dialog starts
    QString filter;
    QString errorText; // text of the "Errore di Apertura" box, before "\n{problem}"
    bool rememberFolder = true; // the folder of the file chosen becomes the folder last used
};

// The open dialog of every open: the same dialog state, an existing file
// only, and a target that is not a regular file (a named pipe, a device, a
// folder) or larger than the program reads refused with the error box while
// the dialog stays open. Gives the path chosen, or empty.
QString chooseOpenFile(QWidget *parent, const OpenDialogSettings &settings);

// The save of a paper (the reports, the PDF declaration, any other sheet of
// the job): the settings' dialog, which also refuses the job file open in the
// job window (`openJob`, by any name, or any job file whose lock this program
// holds) and any job file another program holds open, and asks a second
// question, naming it as a job, before it replaces any other job file. Gives
// the path chosen, or empty.
QString choosePaperFile(QWidget *parent, SaveDialogSettings settings, const QString &openJob);

// Whether two paths lead to the same file (links and hard links followed).
bool sameFile(const QString &a, const QString &b);

} // namespace brisola::toolkit
