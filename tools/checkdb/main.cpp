#include "checkdb.h"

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
    const std::string path = argv[1];
    const checkdb::CheckResult result = checkdb::checkReferenceDatabase(path);
    if (!result.opened) {
        std::cerr << "Impossibile aprire '" << path << "' come database SQLite: " << result.openError
                  << "\n";
        return 2;
    }
    if (result.problems.empty()) {
        std::cout << "Nessun problema: '" << path << "' è utilizzabile da tutti i calcoli.\n";
        return 0;
    }
    for (const auto &problem : result.problems)
        std::cout << checkdb::formatProblem(problem) << "\n";
    std::cout << result.problems.size()
              << (result.problems.size() == 1 ? " problema trovato" : " problemi trovati")
              << " (righe numerate da 0 nell'ordine di rowid).\n";
    return 1;
}
