#pragma once

#include "reference/referencefile.h"

#include <QString>
#include <QStringList>

#include <functional>

class QTranslator;
class QWidget;

namespace brisola::app {

// The one application id of the desktop entry, the icon, the AppStream
// metainfo and QGuiApplication::desktopFileName().
inline QString applicationId()
{
    return QStringLiteral("it.brisola.Brisola");
}

// Name and version of the application object; the name also picks the
// application data folder (…/share/brisola) where the reference file is looked
// for. Works before the application object exists.
void setApplicationIdentity();

// What the command line asks for. Qt's own options (-platform, -style, …) are
// accepted and left to the application object.
struct CommandLine {
    enum class Action { Run, Print, Fail };
    Action action = Action::Run;
    QString text; // what to print: to stdout for Print, to stderr for Fail
    int exitCode = 0; // for Print and Fail
    // For Run: the job file to open in the job window, as given; empty for none.
    QString praticaFile;
};

// args[0] is the program; reference is where the reference file was found.
// One argument that is not an option is a job file to open: a name ending in
// ".brisola", or anything that exists (a folder or a damaged file is told by
// the job window); any other, and a second one, are refused.
// Needs no application object, so --help and --version work without a display.
CommandLine parseCommandLine(
    const QStringList &args, const reference::ReferenceLocation &reference);

// Loads Qt's own Italian strings (qtbase_it) from directory into translator
// and installs it; false, and nothing installed, when the file is missing.
// The user interface is Italian whatever the system locale says.
bool installQtTranslation(QTranslator &translator, const QString &directory);

// Qt's translations folder (QLibraryInfo::TranslationsPath).
QString qtTranslationsDir();

// The whole program, as main() runs it: identity, reference file, command
// line, application object, Qt's Italian strings, style, icon, the main window
// shown, the recovery offer, the job file of the command line, the event loop. beforeShow, if
// given, gets the main window once it is built and before it is shown (the start-up benchmark
// watches its first frame from there).
int runProgram(int &argc, char **argv, const std::function<void(QWidget &)> &beforeShow = {});

} // namespace brisola::app
