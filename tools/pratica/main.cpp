#include "tools/pratica/cli.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

// brisola-pratica SOTTOCOMANDO ...: the job without a window. The program runs
// on a plain QCoreApplication; a subcommand that lays out text (the PDF) has
// it replaced by a QGuiApplication on Qt's offscreen platform just before, so
// no subcommand needs a display.
int main(int argc, char **argv)
{
    // The same name as the program's, so the same application data folders
    // are searched for the reference file.
    QCoreApplication::setApplicationName(QStringLiteral("brisola"));
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    auto app = std::make_unique<QCoreApplication>(argc, argv);

    QTextStream out(stdout);
    QTextStream err(stderr);
    brisola::praticacli::Streams io { out, err, [&app, &argc, argv] {
                                         if (qobject_cast<QGuiApplication *>(app.get()))
                                             return;
                                         app.reset();
                                         qputenv("QT_QPA_PLATFORM", "offscreen");
                                         app = std::make_unique<QGuiApplication>(argc, argv);
                                     } };
    const int status = brisola::praticacli::run(args, io);
    out.flush();
    err.flush();
    return status;
}
