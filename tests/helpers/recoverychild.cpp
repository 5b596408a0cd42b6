// A second program for the recovery tests: writes a recovery copy of a small
// job into the folder it is given, says so on standard output, then either
// waits to be killed ("resta") or removes its copy and ends normally ("chiudi").
#include "pratica/recovery.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    brisola::pratica::Pratica pratica;
    pratica.committente = args.at(2).toStdString();
    pratica.date = "2026-12-16";
    pratica.entries.resize(2);
    brisola::pratica::RecoveryStore store(args.at(1));
    if (const auto error = store.write(pratica, QStringLiteral("/lavori/originale.brisola"))) {
        std::fprintf(stderr, "%s\n", qPrintable(*error));
        return 1;
    }
    std::printf("%s\n", qPrintable(store.ownCopyPath()));
    std::fflush(stdout);
    if (args.at(3) == QLatin1String("chiudi")) {
        store.remove();
        return 0;
    }
    return app.exec();
}
