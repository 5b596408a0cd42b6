#include "tools/pratica/cli.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

// brisola-pratica SOTTOCOMANDO ...: the job without a window. A subcommand that
// lays out text (the PDF) runs on Qt's offscreen platform, the others on a
// plain QCoreApplication; none needs a display.
int main(int argc, char **argv)
{
    const brisola::praticacli::Subcommand *sub
        = argc > 1 ? brisola::praticacli::findSubcommand(QString::fromLocal8Bit(argv[1])) : nullptr;
    std::unique_ptr<QCoreApplication> app;
    if (sub && sub->paints) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // The same name as the program's, so the same application data folders
    // are searched for the reference file.
    QCoreApplication::setApplicationName(QStringLiteral("brisola"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    brisola::praticacli::Streams io { out, err };
    const int status = brisola::praticacli::run(QCoreApplication::arguments(), io);
    out.flush();
    err.flush();
    return status;
}
