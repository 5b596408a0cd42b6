// A second program on one job file, for the tests of two programs on one job.
//   praticachild FILE resta        opens FILE in a job window (marking it open),
//                                  says "aperta" and waits to be killed;
//   praticachild FILE scrivi TEXT  rewrites FILE with TEXT as committente, as a
//                                  program that knows nothing of the lock would.
#include "pratica/praticafile.h"
#include "praticawindow/praticawindow.h"

#include <QApplication>

#include <cstdio>
#include <variant>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const QString path = args.at(1);
    if (args.at(2) == QLatin1String("scrivi") && args.size() == 4) {
        auto read = brisola::pratica::loadPraticaFile(path);
        if (!std::holds_alternative<brisola::pratica::Pratica>(read))
            return 1;
        auto job = std::get<brisola::pratica::Pratica>(read);
        job.committente = args.at(3).toStdString();
        return brisola::pratica::savePraticaFile(path, job) ? 1 : 0;
    }
    if (args.at(2) != QLatin1String("resta"))
        return 2;
    brisola::app::PraticaWindow window;
    if (!window.openFile(path))
        return 1;
    std::printf("aperta\n");
    std::fflush(stdout);
    return app.exec();
}
