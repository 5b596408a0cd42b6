// A reference file that cannot be read as it is: each kind of bad path gets its
// own message from a pick-list read, nothing waits for ever, and reading leaves
// no file behind in the folder.
#include "reference/sqlitedb.h"
#include "support/fixtures.h"
#include "support/guitestmain.h"
#include "support/modalwatcher.h"
#include "toolkit/referencedata.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <sqlite3.h>

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using brisola::test::describe;
using brisola::test::folderEntries;
using brisola::test::ModalWatcher;
using brisola::test::WorkDir;

namespace {

const brisola::toolkit::PickListSource kProvinces {
    brisola::reference::kProvinceList,
    QStringLiteral("Lettura delle province:"),
    QStringLiteral("Lettura dell’ultima provincia:"),
};

// A Unix-domain socket bound at a path, closed with the object.
struct BoundSocket {
    int fd = -1;
    ~BoundSocket()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool bind(const QString &path)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (name.size() >= qsizetype(sizeof address.sun_path))
            return false;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        return fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
};

struct Connection {
    sqlite3 *db = nullptr;
    ~Connection() { sqlite3_close(db); }
    bool open(const QString &path)
    {
        return sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
            == SQLITE_OK;
    }
    bool exec(const char *sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == 0; }
};

// Turns the file into WAL mode. With `keepFrames`, a change is committed to the
// -wal and the connection closes without copying it into the file, as when the
// writer is still running or was killed.
bool makeWal(const QString &path, bool keepFrames)
{
    Connection c;
    if (!c.open(path) || !c.exec("PRAGMA journal_mode=WAL"))
        return false;
    if (!keepFrames)
        return true;
    return sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr) == SQLITE_OK
        && c.exec("CREATE TABLE nota(x); INSERT INTO nota VALUES (1)");
}

// Leaves the file as a writer that crashed in the middle of a transaction does:
// changed pages already in the file, their old contents in the journal beside it.
// A small cache makes the writer spill its changes before it commits.
bool makeHotJournal(const QString &path)
{
    const QString writer = path + ".writer";
    if (!QFile::copy(path, writer))
        return false;
    bool copied = false;
    {
        Connection c;
        if (!c.open(writer)
            || !c.exec("PRAGMA cache_size = 1; BEGIN; UPDATE Provincie SET PROV = PROV || '';"
                       "CREATE TABLE grande(x); INSERT INTO grande SELECT randomblob(1000) "
                       "FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                       "WHERE i < 500) SELECT i FROM n)"))
            return false;
        copied = QFile::remove(path) && QFile::copy(writer, path)
            && QFile::copy(writer + "-journal", path + "-journal");
        c.exec("ROLLBACK");
    }
    return QFile::remove(writer) && copied;
}

// Runs brisola-checkdb on the file with its folder read-only: a read-only bind
// mount in a private mount namespace for root (who writes in any folder), the
// folder's permissions for anyone else.
bool runCheckdbReadOnly(const QString &folder, const QString &file, QProcess &process)
{
    if (::geteuid() == 0) {
        process.start(QStringLiteral("unshare"),
            { QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                QStringLiteral("mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" "
                               "&& exec \"$2\" \"$3\""),
                QStringLiteral("sh"), folder, QStringLiteral(BRISOLA_CHECKDB_EXE), file });
    } else {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        process.start(QStringLiteral(BRISOLA_CHECKDB_EXE), { file });
    }
    const bool finished = process.waitForFinished(30000);
    QFile::setPermissions(
        folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); // for the clean-up
    return finished;
}

} // namespace

class TestReferenceFile : public QObject {
    Q_OBJECT

private slots:
    void longReadIsInterrupted();
    void badPaths_data();
    void badPaths();
    void lockedFileWaitsFirst();
    void readOnlyFolder_data();
    void readOnlyFolder();
};

void TestReferenceFile::badPaths_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QStringList>("expected");

    const QString connection = "critical|Errore Database|Errore di connessione al database:\n";
    const QString query = "warning|Errore Query|Lettura delle province:\n";
    // clang-format off
    QTest::newRow("missing") << "none" << QStringList { "warning|Attenzione|Il database 'data.sqlite' non esiste." };
    QTest::newRow("dangling-link") << "dangling-link" << QStringList { "warning|Attenzione|Il database 'data.sqlite' non esiste." };
    QTest::newRow("folder") << "folder" << QStringList { connection + "'data.sqlite' non è un file: è una cartella" };
    QTest::newRow("fifo") << "fifo" << QStringList { connection + "'data.sqlite' non è un file: è una pipe con nome (FIFO)" };
    QTest::newRow("socket") << "socket" << QStringList { connection + "'data.sqlite' non è un file: è un socket" };
    QTest::newRow("device") << "device" << QStringList { connection + "'data.sqlite' non è un file: è un dispositivo" };
    QTest::newRow("unreadable") << "unreadable" << QStringList { connection + "'data.sqlite' non è leggibile: mancano i permessi di lettura" };
    QTest::newRow("text") << "text" << QStringList { query + "'data.sqlite' non è un database SQLite" };
    QTest::newRow("truncated") << "truncated" << QStringList { query + "'data.sqlite' è danneggiato: il database è troncato o rovinato" };
    QTest::newRow("wal-with-frames") << "wal-frames" << QStringList { connection + "'data.sqlite' ha modifiche non ancora riportate nel file, in 'data.sqlite-wal': un altro programma lo sta modificando o non lo ha chiuso correttamente. Chiudi quel programma (o apri il file una volta con sqlite3) e riprova." };
    QTest::newRow("hot-journal") << "hot-journal" << QStringList { query + "'data.sqlite' ha un journal rimasto da una scrittura interrotta ('data.sqlite-journal'): il programma legge soltanto e non lo ripristina. Apri il file una volta con un programma che può scriverlo (per esempio sqlite3) e riprova." };
    QTest::newRow("journal-fifo") << "journal-fifo" << QStringList { connection + "'data.sqlite-journal' non è un file: è una pipe con nome (FIFO)" };
    // Read in full; SQLite would otherwise leave -wal and -shm beside it.
    QTest::newRow("wal-without-frames") << "wal" << QStringList();
    QTest::newRow("wal-fifo") << "wal-fifo" << QStringList();
    QTest::newRow("link-to-file") << "link" << QStringList();
    // clang-format on
}

void TestReferenceFile::badPaths()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, expected);
    WorkDir dir;
    const QString file = dir.filePath("data.sqlite");
    if (setup == "dangling-link") {
        QVERIFY(QFile::link(dir.filePath("gone.sqlite"), file));
    } else if (setup == "folder") {
        QVERIFY(QDir(dir.path()).mkdir("data.sqlite"));
    } else if (setup == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else if (setup == "device") {
        // Only read, never written: a link to the null device.
        QVERIFY(QFile::link("/dev/null", file));
    } else if (setup == "text") {
        QVERIFY(dir.installFile("data.sqlite", QByteArray(4096, 'x')));
    } else if (setup != "none" && setup != "socket") {
        QVERIFY(dir.installReference());
    }
    BoundSocket socket;
    if (setup == "socket") {
        QVERIFY(socket.bind(file));
    } else if (setup == "unreadable") {
        if (::geteuid() == 0)
            QSKIP("root reads a file without read permission");
        QVERIFY(QFile::setPermissions(file, QFile::WriteOwner));
    } else if (setup == "truncated") {
        // The schema survives, the tables' pages do not.
        QVERIFY(QFile::resize(file, 4096));
    } else if (setup == "wal" || setup == "wal-frames") {
        QVERIFY(makeWal(file, setup == "wal-frames"));
        QCOMPARE(QFileInfo::exists(file + "-wal"), setup == "wal-frames");
    } else if (setup == "journal-fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(file + "-journal").constData(), 0600), 0);
    } else if (setup == "wal-fifo") {
        QVERIFY(makeWal(file, false));
        QCOMPARE(::mkfifo(QFile::encodeName(file + "-wal").constData(), 0600), 0);
    } else if (setup == "hot-journal") {
        QVERIFY(makeHotJournal(file));
    } else if (setup == "link") {
        QVERIFY(QFile::rename(file, dir.filePath("real.sqlite")));
        QVERIFY(QFile::link("real.sqlite", file));
    }
    const QStringList before = folderEntries(dir.path());

    ModalWatcher watcher;
    watcher.expectBoxes(int(expected.size()));
    const QStringList entries = brisola::toolkit::readPickEntries(nullptr, kProvinces);
    QCOMPARE(describe(watcher.seen()), expected);
    QCOMPARE(entries.isEmpty(), !expected.isEmpty());
    if (expected.isEmpty())
        QCOMPARE(entries.constLast(), QString("Seleziona"));
    QCOMPARE(folderEntries(dir.path()), before);
}

void TestReferenceFile::lockedFileWaitsFirst()
{
    WorkDir dir;
    QVERIFY(dir.installReference());
    Connection writer;
    QVERIFY(writer.open(dir.filePath("data.sqlite")));
    QVERIFY(writer.exec("BEGIN EXCLUSIVE"));

    ModalWatcher watcher;
    watcher.expectBoxes(1);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(brisola::toolkit::readPickEntries(nullptr, kProvinces).isEmpty());
    QVERIFY2(clock.elapsed() >= 1500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(describe(watcher.seen()),
        QStringList { "warning|Errore Query|Lettura delle province:\n'data.sqlite' è bloccato "
                      "da un altro programma che lo sta modificando: riprova più tardi" });

    // Once the writer lets go, the same read succeeds.
    QVERIFY(writer.exec("ROLLBACK"));
    watcher.clear();
    QVERIFY(!brisola::toolkit::readPickEntries(nullptr, kProvinces).isEmpty());
    QVERIFY(watcher.seen().isEmpty());
}

void TestReferenceFile::readOnlyFolder_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    // clang-format off
    QTest::newRow("wal-without-frames") << "wal"         << 0 << "Nessun problema";
    QTest::newRow("wal-with-frames")    << "wal-frames"  << 2 << "ha modifiche non ancora riportate";
    QTest::newRow("hot-journal")        << "hot-journal" << 2 << "ha un journal rimasto da una scrittura interrotta";
    // clang-format on
}

// brisola-checkdb reads through the same class as the program, in a folder where
// nothing can be written.
void TestReferenceFile::readOnlyFolder()
{
    QFETCH(QString, setup);
    QFETCH(int, status);
    QFETCH(QString, message);
    WorkDir dir;
    // Characters with a meaning in an SQLite URI, which an immutable open needs.
    const QString folder = dir.filePath("sola lettura #1?%");
    QVERIFY(QDir(dir.path()).mkdir("sola lettura #1?%"));
    const QString file = folder + "/data.sqlite";
    QVERIFY(QFile::copy(QStringLiteral(BRISOLA_REFERENCE_DB), file));
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    if (setup == "hot-journal")
        QVERIFY(makeHotJournal(file));
    else
        QVERIFY(makeWal(file, setup == "wal-frames"));
    const QStringList before = folderEntries(folder);

    QProcess process;
    QVERIFY(runCheckdbReadOnly(folder, file, process));
    const QString output
        = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    if (::geteuid() == 0 && output.contains("mount"))
        QSKIP(qPrintable("no private mount namespace here: " + output));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(output.contains(message), qPrintable(output));
    QCOMPARE(process.exitCode(), status);
    QCOMPARE(folderEntries(folder), before);

    // In a writable folder the same reader leaves nothing behind either.
    process.start(QStringLiteral(BRISOLA_CHECKDB_EXE), { file });
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), status);
    QCOMPARE(folderEntries(folder), before);
}

// A statement that would run for days (a cross join of the irradiation table,
// a row per province, with itself six times) is interrupted once its time is up, with the text the
// boxes show, and the connection goes on reading.
void TestReferenceFile::longReadIsInterrupted()
{
    WorkDir dir;
    QVERIFY(dir.installReference());
    const brisola::reference::Database db(dir.filePath("data.sqlite"));
    QString from = QStringLiteral("RadsolarePORIZZ t0");
    for (int i = 1; i < 6; ++i)
        from += QStringLiteral(", RadsolarePORIZZ t%1").arg(i);
    const auto endless = db.query(QStringLiteral("SELECT count(*) FROM ") + from);
    QVERIFY(!endless.ok());
    QCOMPARE(endless.failure().kind, brisola::reference::FailureKind::Query);
    QCOMPARE(endless.failure().detail, QStringLiteral("il file di riferimento non risponde"));
    const auto next = db.query(QStringLiteral("SELECT count(*) FROM TABFsh"));
    QVERIFY2(next.ok(), next.ok() ? "" : qPrintable(next.failure().detail));
}

BRISOLA_GUI_TEST_MAIN(TestReferenceFile)
#include "tst_referencefile.moc"
