#include "app/startup.h"
#include "app/widget.h"
#include "widgets/windowsupport.h"

#include <QApplication>
#include <QTranslator>

#include <cstdio>

int main(int argc, char *argv[])
{
    brisola::app::setApplicationIdentity();

    // The reference file is chosen once, before anything reads it; --version
    // tells which one.
    const brisola::data::ReferenceLocation reference
        = brisola::data::locateReferenceFile(brisola::app::executableDir());
    brisola::data::setReferenceFilePath(reference.path);

    // Parsed before the application object exists, so that --help and
    // --version need no display.
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const brisola::app::CommandLine commandLine = brisola::app::parseCommandLine(args, reference);
    if (commandLine.action != brisola::app::CommandLine::Action::Run) {
        std::FILE *out
            = commandLine.action == brisola::app::CommandLine::Action::Print ? stdout : stderr;
        std::fputs(commandLine.text.toLocal8Bit().constData(), out);
        return commandLine.exitCode;
    }

    QApplication app(argc, argv);
    // Without Qt's Italian strings the program still runs, with those in English.
    QTranslator qtStrings;
    brisola::app::installQtTranslation(qtStrings, brisola::app::qtTranslationsDir());
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setWindowIcon(brisola::widgets::programIcon());
    Widget window;
    window.show();
    return app.exec();
}
