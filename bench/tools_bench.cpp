// brisola-checkdb and brisola-importa on reference files with 1, 10, 30 and 100
// times the provinces of the development database, each beside its SQLite floor
// measured in the same run:
//  - the checker (the checks, the provenance summary and the output made whole,
//    as the tool runs them short of the one write) against reading every row of
//    every table of the file once through the C API;
//  - the importer (an irradiation table of every province) against the same
//    database work done by hand: the rows it reads from the base, the CSV's
//    bytes, the copy of the base beside the output, one prepared UPDATE per table
//    and column run for every cell, the provenance table written again with as
//    many ranges, one transaction, fsync and rename.
// Prints the medians of the repetitions (wall time and the process's processor
// time, which load on the machine moves less), the ratios to the floor and the
// growth exponent (log of the time ratio over log of the size ratio) of each.
//
// bench_tools [data.sqlite] (default: BRISOLA_BENCH_DB, else ./data.sqlite); REPS=n
// repetitions (5), SIZES="30 100" some of the multiples only.
#include "tools/checkdb/checkdb.h"
#include "tools/importa/importa.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Every helper reports trouble through this and the process ends with status 1, so callers need no
// error paths. The optional detail, a path or an SQL message, follows the fixed text.
[[noreturn]] void die(const char *what, const QString &detail = {})
{
    std::fprintf(stderr, "bench_tools: %s %s\n", what, qPrintable(detail));
    std::exit(1);
}

// Owns one connection from construction to the end of the enclosing block. Callers use short
// blocks to decide when a database is closed, for instance before its file is copied, synced or
// renamed.
struct Db {
    sqlite3 *db = nullptr;
    // The default flags leave out SQLITE_OPEN_CREATE, so a wrong path ends the run instead of
    // producing an empty database.
    explicit Db(const QString &path, int flags = SQLITE_OPEN_READWRITE)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK)
            die("cannot open", path);
    }
    // sqlite3_close refuses to close while a prepared statement is still open, so each function
    // finalizes its statements before its Db goes out of scope.
    ~Db() { sqlite3_close(db); }
    // Takes several statements separated by semicolons and stops at the first that fails. The
    // message quotes only the first 200 characters of the SQL, because the scripts here are long.
    void exec(const QString &sql) const
    {
        char *error = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
            die("SQL failed:", QString::fromUtf8(error) + QStringLiteral(" in ") + sql.left(200));
    }
    // Gives the first column of the first row, or -1 when the query yields no row, a value that
    // count(*) cannot return.
    qint64 scalar(const QString &sql) const
    {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr);
        const qint64 value = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
        sqlite3_finalize(s);
        return value;
    }
};

// A copy of the base with `times` the provinces: each province again under a
// new code, with its irradiation, diffuse ratio, latitude and provenance ranges.
void scale(const QString &base, const QString &path, int times)
{
    // QFile::copy does not overwrite an existing file, so an earlier one has to go first.
    QFile::remove(path);
    if (!QFile::copy(base, path))
        die("cannot copy", base);
    // The copy inherits the permissions of the base. A read-only base would otherwise give a file
    // that cannot be opened for writing just below.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const Db db(path);
    // The 'Seleziona' row is a placeholder and not a province, so it is left out: 111 rows count
    // as 110 provinces. It must be counted before the placeholder is deleted further down.
    const qint64 provinces = db.scalar("SELECT count(*) FROM Provincie") - 1;
    db.exec("BEGIN");
    // The temporary tables freeze the original rows, so each pass below adds one copy of the base
    // and does not copy the copies. A new row gets the rowid after the highest one, and the tables
    // are joined by rowid. A placeholder left at the end of Provincie would take up a number and
    // shift the new provinces against their irradiation rows, so it is deleted here and put back
    // last.
    db.exec("CREATE TEMP TABLE p AS SELECT PROV FROM Provincie WHERE PROV <> 'Seleziona' "
            "ORDER BY rowid;"
            "CREATE TEMP TABLE r AS SELECT * FROM RadsolarePORIZZ ORDER BY rowid;"
            "CREATE TEMP TABLE d AS SELECT * FROM RapportoProspetto6 ORDER BY rowid;"
            "CREATE TEMP TABLE l AS SELECT * FROM TABLATITUDINE WHERE Sigla <> 'Seleziona' "
            "ORDER BY rowid;"
            "CREATE TEMP TABLE v AS SELECT * FROM Provenienza WHERE Tabella IN "
            "('RadsolarePORIZZ', 'RapportoProspetto6') ORDER BY rowid;"
            "DELETE FROM Provincie WHERE PROV = 'Seleziona';"
            "DELETE FROM TABLATITUDINE WHERE Sigla = 'Seleziona';");
    // The base itself is the first copy, so the loop starts at 1. With times = 1 nothing is added
    // and only the placeholder is taken out and inserted again.
    for (int c = 1; c < times; ++c) {
        // The quotes belong to the SQL: the suffix is a string literal that || appends to the
        // code, so that in pass 2 a code AA becomes AAx2 and stays distinct from the other copies.
        const QString suffix = QStringLiteral("'x%1'").arg(c);
        // The provenance ranges hold row numbers, so they move by the rows already present. With
        // 110 provinces, a range 1 to 110 becomes 221 to 330 in pass 2. The other rows are
        // appended in their original order, which keeps the same rowid for the same province
        // across the tables.
        db.exec(QStringLiteral("INSERT INTO Provincie SELECT PROV || %1 FROM p ORDER BY rowid;"
                               "INSERT INTO RadsolarePORIZZ SELECT * FROM r ORDER BY rowid;"
                               "INSERT INTO RapportoProspetto6 SELECT * FROM d ORDER BY rowid;"
                               "INSERT INTO TABLATITUDINE SELECT Sigla || %1, Latitudine, "
                               "Latarrotondata FROM l ORDER BY rowid;"
                               "INSERT INTO Provenienza SELECT Tabella, Colonna, RigaDa + %2, "
                               "RigaA + %2, Stato, Fonte, Descrizione FROM v ORDER BY rowid;")
                    .arg(suffix)
                    .arg(c * provinces));
    }
    // The placeholder goes back after the last province. The COMMIT closes the single transaction
    // that covers all the copies.
    db.exec("INSERT INTO Provincie VALUES ('Seleziona');"
            "INSERT INTO TABLATITUDINE VALUES ('Seleziona', NULL, NULL);"
            "COMMIT");
}

// The irradiation table of every province of the file, as the template has it.
QByteArray irradiationCsv(const QString &path)
{
    const Db db(path, SQLITE_OPEN_READONLY);
    QByteArray csv = "Provincia;Irradiazione GIU [MJ/m²];Irradiazione LUG [MJ/m²];"
                     "Irradiazione AGO [MJ/m²];Diffusa/globale GIU [-];Diffusa/globale LUG [-];"
                     "Diffusa/globale AGO [-]\n";
    sqlite3_stmt *s = nullptr;
    // The irradiation and ratio tables are matched to the province by row position alone, which is
    // why scale() has to keep the tables aligned.
    sqlite3_prepare_v2(db.db,
        "SELECT p.PROV, r.GIU, r.LUG, r.AGO, d.GIU, d.LUG, d.AGO FROM Provincie p "
        "JOIN RadsolarePORIZZ r ON r.rowid = p.rowid JOIN RapportoProspetto6 d "
        "ON d.rowid = p.rowid WHERE p.PROV <> 'Seleziona' ORDER BY p.rowid",
        -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        csv += reinterpret_cast<const char *>(sqlite3_column_text(s, 0));
        // Columns 1 to 3 are irradiations and are lowered by 2 %, so 20 is written as 19.6 and the
        // import brings values that differ from the base. Columns 4 to 6 are ratios and pass
        // unchanged. QByteArray::number writes a decimal point whatever the locale.
        for (int c = 1; c < 7; ++c)
            csv += ';'
                + QByteArray::number(sqlite3_column_double(s, c) * (c < 4 ? 0.98 : 1.0), 'g', 10);
        csv += '\n';
    }
    sqlite3_finalize(s);
    return csv;
}

// The checker's floor: every row of every table read once, every cell touched.
void readEverything(const QString &path)
{
    const Db db(path, SQLITE_OPEN_READONLY);
    QStringList tables;
    sqlite3_stmt *s = nullptr;
    // The names are gathered and this statement finalized before the tables are read, since the
    // same handle is used again for each of them.
    sqlite3_prepare_v2(
        db.db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    // Being volatile, the sum has to be carried out, so the compiler cannot drop the reads whose
    // results nobody uses.
    volatile qint64 sink = 0;
    for (const QString &table : tables) {
        // The brackets quote the table name, so a name with spaces or a reserved word still works.
        const QByteArray sql
            = QStringLiteral("SELECT * FROM [%1] ORDER BY rowid").arg(table).toUtf8();
        sqlite3_prepare_v2(db.db, sql.constData(), -1, &s, nullptr);
        const int columns = sqlite3_column_count(s);
        // Asking for the byte length of a numeric cell makes SQLite convert it to text, so numbers
        // cost a conversion here as well as a read.
        while (sqlite3_step(s) == SQLITE_ROW)
            for (int c = 0; c < columns; ++c)
                sink = sink + sqlite3_column_type(s, c) + sqlite3_column_bytes(s, c);
        sqlite3_finalize(s);
    }
}

// Copies in blocks of 64 KiB with plain system calls. A short write ends the run, as does an error
// reported by the closing of the output, where some file systems first announce a failed write.
void copyFile(const QString &from, const QString &to)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY);
    // O_TRUNC empties a file already at this path, so no old bytes remain after a shorter copy.
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char buffer[1 << 16];
    ssize_t got = 0;
    while ((got = ::read(in, buffer, sizeof buffer)) > 0)
        if (::write(out, buffer, static_cast<size_t>(got)) != got)
            die("write failed");
    ::close(in);
    if (::close(out) != 0)
        die("close failed");
}

// The importer's floor (see the head of the file); `ranges` is the number of
// provenance rows the importer wrote.
void importFloor(const QString &base, const QString &csvPath, const QString &output, qint64 ranges)
{
    {
        // The block closes this read-only connection before the base is copied.
        const Db db(base, SQLITE_OPEN_READONLY);
        for (const char *sql : { "SELECT PROV FROM Provincie ORDER BY rowid",
                 "SELECT * FROM Provenienza ORDER BY rowid" }) {
            sqlite3_stmt *s = nullptr;
            sqlite3_prepare_v2(db.db, sql, -1, &s, nullptr);
            volatile qint64 sink = 0;
            while (sqlite3_step(s) == SQLITE_ROW)
                sink = sink + sqlite3_column_bytes(s, 0);
            sqlite3_finalize(s);
        }
    }
    QFile csv(csvPath);
    if (!csv.open(QIODevice::ReadOnly) || csv.readAll().isEmpty())
        die("cannot read", csvPath);
    // The work is done in a file in the same folder as the output, because rename() replaces its
    // target in one step only within one file system.
    const QString temporary = output + QStringLiteral(".floor");
    copyFile(base, temporary);
    {
        const Db db(temporary);
        // No journal file is written and SQLite does not sync by itself. The output is untouched
        // until the rename, so a crash could spoil only the temporary file, and the one fsync
        // below is the only wait for the disk.
        db.exec("PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF; BEGIN");
        // This count serves both tables and the updates address rowids 1 to rows, which relies on
        // the two tables having the same number of rows, numbered without gaps.
        const qint64 rows = db.scalar("SELECT count(*) FROM RadsolarePORIZZ");
        for (const char *table : { "RadsolarePORIZZ", "RapportoProspetto6" })
            for (const char *column : { "GIU", "LUG", "AGO" }) {
                sqlite3_stmt *s = nullptr;
                const QByteArray sql = QStringLiteral("UPDATE [%1] SET [%2] = ?1 WHERE rowid = ?2")
                                           .arg(table, column)
                                           .toUtf8();
                // Each statement is compiled once and run for all rows. Two tables by three
                // columns make six statements, so 110 rows give 660 updates.
                sqlite3_prepare_v2(db.db, sql.constData(), -1, &s, nullptr);
                for (qint64 r = 1; r <= rows; ++r) {
                    sqlite3_bind_double(s, 1, 0.5);
                    sqlite3_bind_int64(s, 2, r);
                    sqlite3_step(s);
                    // A statement that has been stepped must be reset before new values can be
                    // bound to it.
                    sqlite3_reset(s);
                }
                sqlite3_finalize(s);
            }
        db.exec("DROP TABLE Provenienza; CREATE TABLE Provenienza (Tabella TEXT, Colonna TEXT, "
                "RigaDa INTEGER, RigaA INTEGER, Stato TEXT, Fonte TEXT, Descrizione TEXT)");
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(
            db.db, "INSERT INTO Provenienza VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)", -1, &s, nullptr);
        // Only the number of rows matters for the cost, so the same texts are written each time,
        // with the loop counter as both ends of the range.
        for (qint64 r = 0; r < ranges; ++r) {
            // SQLITE_STATIC tells SQLite not to copy the text, which is allowed because string
            // literals outlive the statement.
            sqlite3_bind_text(s, 1, "RadsolarePORIZZ", -1, SQLITE_STATIC);
            sqlite3_bind_text(s, 2, "GIU", -1, SQLITE_STATIC);
            sqlite3_bind_int64(s, 3, r);
            sqlite3_bind_int64(s, 4, r);
            sqlite3_bind_text(s, 5, "fornito dall'utente", -1, SQLITE_STATIC);
            sqlite3_bind_text(s, 6, "UTENTE", -1, SQLITE_STATIC);
            sqlite3_bind_text(
                s, 7, "tabella dell'utente, file irradiazione.csv", -1, SQLITE_STATIC);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        db.exec("COMMIT");
    }
    // The connection is closed by now, so the fsync covers everything SQLite wrote. It works on
    // the file and not on the descriptor, so opening it anew is enough. It must precede the
    // rename, so that the output name never points to data not yet on disk.
    const int fd = ::open(QFile::encodeName(temporary).constData(), O_RDWR);
    if (fd < 0 || ::fsync(fd) != 0 || ::close(fd) != 0)
        die("fsync failed");
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(output).constData())
        != 0)
        die("rename failed");
}

// Wall and processor time of one run, milliseconds.
struct Time {
    double wall = 0;
    double cpu = 0;
};

// Counts user and system time of all threads of this process, so its differences can exceed the
// wall time if the work runs in parallel.
double cpuNowMs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The medians of the wall and of the processor times.
Time median(int repetitions, const std::function<void()> &run)
{
    // The two lists are sorted separately, so the wall and the processor median may come from
    // different repetitions.
    std::vector<double> walls;
    std::vector<double> cpus;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = Clock::now();
        const double cpu = cpuNowMs();
        run();
        // The processor time is read before the wall clock here and after it at the start, so the
        // wall interval encloses the processor one.
        cpus.push_back(cpuNowMs() - cpu);
        walls.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    // With an even number of repetitions this takes the upper of the two middle values: of 4 runs,
    // the third fastest. At least one repetition is needed, which main() ensures.
    return { walls[walls.size() / 2], cpus[cpus.size() / 2] };
}

// The results for one multiple. main() keeps one per size, prints it at once and later compares
// neighbours for the growth.
struct Figures {
    int times;
    qint64 provinces;
    Time check, checkFloor, import, importFloor;
};

// The power of n with which the time grows. From 110 to 1100 provinces, 10 ms becoming 100 ms
// gives 1 (linear) and 10 ms becoming 1000 ms gives 2 (quadratic). The two sizes must differ, or
// the divisor is zero.
double exponent(double t1, double t2, double n1, double n2)
{
    return std::log(t2 / t1) / std::log(n2 / n1);
}

} // namespace

int main(int argc, char **argv)
{
    const char *env = std::getenv("BRISOLA_BENCH_DB");
    // The command line argument wins over the environment variable, and the file in the current
    // folder is the last resort.
    const QString source = QString::fromLocal8Bit(argc > 1 ? argv[1] : env ? env : "data.sqlite");
    if (!QFile::exists(source))
        die("no reference file at", source);
    // A REPS that is not a number reads as 0 and is raised to 1, so the medians always have a
    // value to pick.
    const int repetitions = std::max(1, std::atoi(std::getenv("REPS") ? std::getenv("REPS") : "5"));
    // The folder is made in the current directory, so the timings depend on the disk the program
    // is started from. It is deleted with its contents when main() returns.
    QTemporaryDir work(QDir::currentPath() + QStringLiteral("/bench-tools-XXXXXX"));
    if (!work.isValid())
        die("no temporary folder");

    // SIZES="30 100" measures those multiples only.
    std::vector<int> sizes { 1, 10, 30, 100 };
    if (const char *chosen = std::getenv("SIZES")) {
        sizes.clear();
        // The order given is kept, and the growth lines compare each size with the one before it.
        for (const QString &word : QString::fromLatin1(chosen).split(u' ', Qt::SkipEmptyParts))
            sizes.push_back(word.toInt());
    }
    std::vector<Figures> rows;
    for (const int times : sizes) {
        const QString base = work.filePath(QStringLiteral("base-%1.sqlite").arg(times));
        scale(source, base, times);
        const QString csv = work.filePath(QStringLiteral("irradiazione-%1.csv").arg(times));
        {
            // The block closes the file, and so flushes it, before the importer reads it.
            QFile f(csv);
            if (!f.open(QIODevice::WriteOnly) || f.write(irradiationCsv(base)) < 0)
                die("cannot write", csv);
        }
        const QString output = work.filePath(QStringLiteral("mio-%1.sqlite").arg(times));
        Figures f { times, 0, {}, {}, {}, {} };
        f.provinces = Db(base, SQLITE_OPEN_READONLY).scalar("SELECT count(*) FROM Provincie") - 1;

        // A failed check or an output of fewer than three lines ends the run, so a checker that
        // stopped early cannot pass for a fast one.
        f.check = median(repetitions, [&] {
            const auto run = brisola::checkdb::checkFile(base);
            if (run.status != 0)
                die("the scaled file does not pass the checker:",
                    QString::fromUtf8(run.err + run.out.left(300)));
            if (run.out.count('\n') < 3)
                die("no provenance summary");
        });
        f.checkFloor = median(repetitions, [&] { readEverything(base); });
        f.import = median(repetitions, [&] {
            const auto result = brisola::importa::importTables(base, output, { csv });
            if (!result.ok)
                die("import failed:", brisola::importa::formatError(result.error));
        });
        // Read from the file the importer has just written, so the import has to be timed before
        // its floor. The floor then writes as many provenance rows as the importer did.
        const qint64 ranges
            = Db(output, SQLITE_OPEN_READONLY).scalar("SELECT count(*) FROM Provenienza");
        const QString floorOutput = work.filePath(QStringLiteral("floor-%1.sqlite").arg(times));
        f.importFloor = median(repetitions, [&] { importFloor(base, csv, floorOutput, ranges); });
        rows.push_back(f);
        std::printf(
            "%4d× (%6lld provinces): checkdb %8.2f ms (cpu %8.2f), floor %7.2f (cpu %7.2f), "
            "ratio %4.2f (cpu %4.2f) | importa %8.2f ms (cpu %8.2f), floor %7.2f (cpu %7.2f), "
            "ratio %4.2f (cpu %4.2f)\n",
            f.times, static_cast<long long>(f.provinces), f.check.wall, f.check.cpu,
            f.checkFloor.wall, f.checkFloor.cpu, f.check.wall / f.checkFloor.wall,
            f.check.cpu / f.checkFloor.cpu, f.import.wall, f.import.cpu, f.importFloor.wall,
            f.importFloor.cpu, f.import.wall / f.importFloor.wall,
            f.import.cpu / f.importFloor.cpu);
        // The larger sizes can take long, so each line is pushed out at once even when the output
        // goes to a pipe or a file.
        std::fflush(stdout);
    }
    // Starts from the second size because each line needs a predecessor. With a single size no
    // growth is printed.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const Figures &a = rows[i - 1];
        const Figures &b = rows[i];
        const double n1 = static_cast<double>(a.provinces);
        const double n2 = static_cast<double>(b.provinces);
        // The pointer to member picks which of the four measurements to compare, so one lambda
        // serves them all for the wall time and its twin for the processor time.
        const auto grows
            = [&](Time Figures::*what) { return exponent((a.*what).wall, (b.*what).wall, n1, n2); };
        const auto growsCpu
            = [&](Time Figures::*what) { return exponent((a.*what).cpu, (b.*what).cpu, n1, n2); };
        std::printf("growth %d×→%d× (wall; cpu): checkdb n^%.2f; n^%.2f (floor n^%.2f; n^%.2f), "
                    "importa n^%.2f; n^%.2f (floor n^%.2f; n^%.2f)\n",
            a.times, b.times, grows(&Figures::check), growsCpu(&Figures::check),
            grows(&Figures::checkFloor), growsCpu(&Figures::checkFloor), grows(&Figures::import),
            growsCpu(&Figures::import), grows(&Figures::importFloor),
            growsCpu(&Figures::importFloor));
    }
    return 0;
}
