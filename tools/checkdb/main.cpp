#include "tools/checkdb/checkdb.h"
#include "tools/checkdb/provenancesummary.h"

#include <iostream>

// brisola-checkdb PATH: checks a reference file against everything the program relies on.
// Exit status: 0 the file is usable by every calculation, 1 problems found,
// 2 wrong usage or a file that cannot be opened as an SQLite database.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "Uso: brisola-checkdb PERCORSO_DEL_FILE\n"
                     "Controlla un file di dati di riferimento (SQLite) senza modificarlo.\n";
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const auto result = brisola::checkdb::checkReferenceDatabase(path);
    if (!result.opened) {
        std::cerr << "Impossibile aprire '" << argv[1]
                  << "' come database SQLite: " << result.openError.toStdString() << "\n";
        return 2;
    }
    // What the values rest on, after the verdict; it does not change the exit status.
    const auto printProvenance = [&path] {
        const brisola::data::Database db(path);
        for (const auto &line : brisola::checkdb::provenanceSummary(db))
            std::cout << line.toStdString() << "\n";
    };
    if (result.problems.empty()) {
        std::cout << "Nessun problema: '" << argv[1] << "' è utilizzabile da tutti i calcoli.\n";
        printProvenance();
        return 0;
    }
    for (const auto &problem : result.problems)
        std::cout << brisola::checkdb::formatProblem(problem).toStdString() << "\n";
    std::cout << result.problems.size()
              << (result.problems.size() == 1 ? " problema trovato" : " problemi trovati")
              << " (righe numerate da 0 nell'ordine di rowid).\n";
    printProvenance();
    return 1;
}
