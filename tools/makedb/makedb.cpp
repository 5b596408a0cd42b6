// Builds an SQLite file from an SQL script: brisola-makedb OUTPUT SCRIPT.
// The output is written to a temporary name first and renamed at the end,
// so a failed build never leaves a half-filled database behind.
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: brisola-makedb OUTPUT SCRIPT\n");
        return 2;
    }
    const std::string output = argv[1];
    const std::string partial = output + ".partial";
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "brisola-makedb: cannot read %s\n", argv[2]);
        return 1;
    }
    std::stringstream script;
    script << in.rdbuf();

    std::remove(partial.c_str());
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(
        partial.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    char *error = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, script.str().c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::fprintf(stderr, "brisola-makedb: %s\n", error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        sqlite3_close(db);
        std::remove(partial.c_str());
        return 1;
    }
    sqlite3_close(db);
    if (std::rename(partial.c_str(), output.c_str()) != 0) {
        std::perror("brisola-makedb: rename");
        return 1;
    }
    return 0;
}
