#include "tools/checkdb/checkdb.h"

#include "files/stdoutnote.h"
#include "files/terminaltext.h"

#include <cstring>
#include <iostream>
#include <string>

namespace {

const char kUsage[] = "Uso: brisola-checkdb PERCORSO_DEL_FILE\n"
                      "Controlla un file di dati di riferimento (SQLite) senza modificarlo.\n";

// Text that comes from the file or the command line, its control characters made visible.
std::string shown(const QString &text)
{
    return brisola::files::visibleControls(text).toStdString();
}

bool isOption(const char *arg, const char *shortName, const char *longName)
{
    return std::strcmp(arg, shortName) == 0 || std::strcmp(arg, longName) == 0;
}

} // namespace

// brisola-checkdb PATH: checks a reference file against everything the program relies on.
// Exit status: 0 the file is usable by every calculation, 1 problems found,
// 2 wrong usage or a file that cannot be opened as an SQLite database.
int main(int argc, char **argv)
{
    if (argc == 2 && isOption(argv[1], "-h", "--help")) {
        std::cout << kUsage
                  << "\n"
                     "Opzioni:\n"
                     "  -h, --help     Mostra questo aiuto ed esce.\n"
                     "  -v, --version  Mostra la versione ed esce.\n"
                     "\n"
                     "Stato di uscita: 0 file utilizzabile da tutti i calcoli, 1 problemi "
                     "trovati,\n"
                     "2 uso errato o file che non si apre come database SQLite.\n";
        return 0;
    }
    if (argc == 2 && isOption(argv[1], "-v", "--version")) {
        std::cout << "brisola-checkdb " BRISOLA_VERSION "\n";
        return 0;
    }
    // A path that starts with a dash is written ./-name, so no option is
    // mistaken for a file to open.
    if (argc != 2 || argv[1][0] == '-') {
        if (argc == 2)
            std::cerr << "brisola-checkdb: opzione sconosciuta: "
                      << shown(QString::fromLocal8Bit(argv[1])) << "\n";
        std::cerr << kUsage;
        return 2;
    }
    const auto run = brisola::checkdb::checkFile(QString::fromLocal8Bit(argv[1]));
    std::cerr << run.err.toStdString();
    brisola::files::writeOut(run.out);
    return run.status;
}
