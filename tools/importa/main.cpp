#include "tools/importa/importa.h"

#include "files/terminaltext.h"

#include <QStringList>

#include <cstring>
#include <iostream>

// brisola-importa ORIGINE DESTINAZIONE TABELLA.csv...: writes DESTINAZIONE, a copy of
// the reference file ORIGINE with the values of the user's tables in place of its own.
// Exit status: 0 written, 1 a table or a file at fault (nothing written), 2 wrong usage.
int main(int argc, char **argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        std::cout << "Uso: brisola-importa ORIGINE DESTINAZIONE TABELLA.csv [TABELLA.csv ...]\n"
                     "Scrive DESTINAZIONE: il file di riferimento ORIGINE con i valori delle "
                     "tabelle CSV al posto dei suoi,\nsegnati come \"fornito dall'utente\". "
                     "ORIGINE non viene modificato.\n"
                     "\n"
                     "Opzioni:\n"
                     "  -h, --help     Mostra questo aiuto ed esce.\n"
                     "  -v, --version  Mostra la versione ed esce.\n"
                     "\n"
                     "Stato di uscita: 0 file scritto, 1 una tabella o un file con errori "
                     "(nulla scritto), 2 uso errato.\n";
        return 0;
    }
    if (argc == 2 && (std::strcmp(argv[1], "-v") == 0 || std::strcmp(argv[1], "--version") == 0)) {
        std::cout << "brisola-importa " BRISOLA_VERSION "\n";
        return 0;
    }
    if (argc < 4) {
        std::cerr << "Uso: brisola-importa ORIGINE DESTINAZIONE TABELLA.csv [TABELLA.csv ...]\n"
                     "Scrive DESTINAZIONE: il file di riferimento ORIGINE con i valori delle "
                     "tabelle CSV\n(modelli in data/reference/templates) al posto dei suoi, "
                     "segnati come \"fornito dall'utente\".\nORIGINE non viene modificato.\n";
        return 2;
    }
    QStringList tables;
    for (int i = 3; i < argc; ++i)
        tables << QString::fromLocal8Bit(argv[i]);
    const auto result = brisola::importa::importTables(
        QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), tables);
    if (!result.ok) {
        // Cells and names from the user's files, their control characters made visible.
        std::cerr << "Errore: "
                  << brisola::files::visibleControls(brisola::importa::formatError(result.error))
                         .toStdString()
                  << "\nNessun file scritto.\n";
        return 1;
    }
    std::cout << "Scritto '"
              << brisola::files::visibleControls(QString::fromLocal8Bit(argv[2])).toStdString()
              << "': " << result.values
              << (result.values == 1 ? " valore fornito" : " valori forniti") << " dall'utente.\n";
    return 0;
}
