// The program's own start-up, as app/main.cpp runs it (identity, reference
// file, Qt's Italian strings, style, icon), up to the main window built (lists
// filled from the reference file) and shown.
#include "app/startup.h"
#include "app/widget.h"
#include "startupprobe.h"
#include "widgets/windowsupport.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char *argv[])
{
    brisola::app::setApplicationIdentity();
    const brisola::data::ReferenceLocation reference
        = brisola::data::locateReferenceFile(brisola::app::executableDir());
    brisola::data::setReferenceFilePath(reference.path);

    QApplication app(argc, argv);
    QTranslator qtStrings;
    brisola::app::installQtTranslation(qtStrings, brisola::app::qtTranslationsDir());
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setWindowIcon(brisola::widgets::programIcon());
    Widget window;
    StartupProbe probe(&window);
    window.show();
    return app.exec();
}
