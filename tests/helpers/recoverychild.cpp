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
    // Two entries the windows could have made (a copy holding others is set
    // aside as damaged).
    brisola::pratica::PraticaEntry entry;
    entry.province = "MI";
    entry.glassType = "Vetro singolo chiaro";
    entry.exposure = "SUD";
    entry.eer = "3.00";
    entry.area = "1.00";
    entry.gtot = "0.20";
    entry.savingText = "1.00";
    entry.saving = 1.0;
    entry.description = "Finestra 1";
    pratica.entries.push_back(entry);
    entry.description = "Finestra 2";
    pratica.entries.push_back(entry);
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
