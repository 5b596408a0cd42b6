// Recovery copies: one per running program, left behind only by a program that
// did not close normally, offered once to the next one, and a damaged copy set
// aside rather than lost. The other programs are real child processes, killed
// without any chance to clean up.
#include "pratica/praticafile.h"
#include "pratica/recovery.h"
#include "support/samplepratica.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

using namespace brisola::calc;
using namespace brisola::pratica;
using brisola::test::samplePratica;

namespace {

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QStringList committenti(const RecoveryStore::Scan &scan)
{
    QStringList out;
    for (const RecoveryCopy &c : scan.copies)
        out << QString::fromStdString(c.pratica.committente);
    out.sort();
    return out;
}

// A child program that writes its copy and then either waits or ends normally.
class Child {
public:
    Child(const QString &folder, const QString &committente, const QString &mode)
    {
        m_process.start(QStringLiteral(BRISOLA_RECOVERY_CHILD), { folder, committente, mode });
    }
    ~Child()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    // The path of the copy it wrote, once it has said so.
    QString copyPath()
    {
        while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) { }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    // SIGKILL: the child gets no chance to remove its copy or its lock.
    bool kill()
    {
        m_process.kill();
        return m_process.waitForFinished(10000) && m_process.exitStatus() == QProcess::CrashExit;
    }
    bool finishedNormally()
    {
        return m_process.waitForFinished(10000) && m_process.exitStatus() == QProcess::NormalExit
            && m_process.exitCode() == 0;
    }

private:
    QProcess m_process;
};

} // namespace

class TestRecovery : public QObject {
    Q_OBJECT

private slots:
    void copyOfAKilledProgramIsOfferedWhole();
    void normalEndLeavesNothing();
    void twoProgramsKeepTwoCopies();
    void leftoverIsOfferedToOneProgramOnly();
    void damagedCopyIsSetAside_data();
    void damagedCopyIsSetAside();
    void hostileCopyIsSetAside_data();
    void hostileCopyIsSetAside();
    void ownCopyFollowsTheJob();
};

void TestRecovery::copyOfAKilledProgramIsOfferedWhole()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("recupero");
    Child child(folder, "Verdi Anna", "resta");
    const QString path = child.copyPath();
    QVERIFY(QFile::exists(path));

    RecoveryStore next(folder);
    QVERIFY(next.scanLeftovers().copies.empty()); // the child is alive: its copy is not ours
    next.releaseLeftovers();

    const QDateTime beforeKill = QDateTime::currentDateTimeUtc();
    QVERIFY(child.kill());
    QVERIFY(QFile::exists(path));
    const RecoveryStore::Scan scan = next.scanLeftovers();
    QVERIFY(scan.damaged.empty());
    QCOMPARE(scan.copies.size(), 1u);
    const RecoveryCopy &copy = scan.copies.front();
    QCOMPARE(copy.path, path);
    QCOMPARE(copy.pratica.committente, std::string("Verdi Anna"));
    QCOMPARE(copy.pratica.entries.size(), 2u);
    QCOMPARE(copy.originalFile, QStringLiteral("/lavori/originale.brisola"));
    QVERIFY(copy.writtenAt.isValid());
    QVERIFY(copy.writtenAt <= beforeKill);
    QVERIFY(copy.writtenAt > beforeKill.addSecs(-60));

    QVERIFY(next.discard(copy));
    QCOMPARE(filesIn(folder), QStringList());
}

void TestRecovery::normalEndLeavesNothing()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("recupero");
    Child child(folder, "Verdi Anna", "chiudi");
    QVERIFY(!child.copyPath().isEmpty());
    QVERIFY(child.finishedNormally());
    QCOMPARE(filesIn(folder), QStringList());
}

void TestRecovery::twoProgramsKeepTwoCopies()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("recupero");
    Child first(folder, "Primo", "resta");
    Child second(folder, "Secondo", "resta");
    const QString firstPath = first.copyPath();
    const QString secondPath = second.copyPath();
    QVERIFY(!firstPath.isEmpty());
    QVERIFY(!secondPath.isEmpty());
    QVERIFY(firstPath != secondPath);
    QCOMPARE(filesIn(folder).filter(".brisola.lock").size(), 2);

    RecoveryStore next(folder);
    QVERIFY(first.kill());
    RecoveryStore::Scan scan = next.scanLeftovers();
    QCOMPARE(committenti(scan), QStringList { "Primo" }); // the second is still running
    next.releaseLeftovers();

    QVERIFY(second.kill());
    scan = next.scanLeftovers();
    QCOMPARE(committenti(scan), (QStringList { "Primo", "Secondo" }));
    QVERIFY(scan.copies.front().writtenAt >= scan.copies.back().writtenAt); // newest first
}

void TestRecovery::leftoverIsOfferedToOneProgramOnly()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("recupero");
    {
        Child child(folder, "Verdi Anna", "resta");
        QVERIFY(!child.copyPath().isEmpty());
        QVERIFY(child.kill());
    }
    RecoveryStore first(folder);
    RecoveryStore second(folder);
    const RecoveryStore::Scan found = first.scanLeftovers();
    QCOMPARE(found.copies.size(), 1u);
    // While the first program asks about it, a program starting meanwhile
    // neither offers it nor may delete it.
    QVERIFY(second.scanLeftovers().copies.empty());
    QVERIFY(!second.discard(found.copies.front()));
    QVERIFY(QFile::exists(found.copies.front().path));

    first.releaseLeftovers(); // "Più tardi"
    QCOMPARE(second.scanLeftovers().copies.size(), 1u);
}

void TestRecovery::damagedCopyIsSetAside_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // clang-format off
    QTest::newRow("empty")         << QByteArray();
    QTest::newRow("not-json")      << QByteArray("\x00\x01garbage", 9);
    QTest::newRow("cut-short")     << QByteArray("{\"formato\": \"brisola-pratica\", \"versione\": 1, \"comm");
    QTest::newRow("foreign")       << QByteArray("{\"formato\": \"altro\", \"versione\": 1}");
    QTest::newRow("missing-field") << QByteArray("{\"formato\": \"brisola-pratica\", \"versione\": 1}");
    // clang-format on
}

void TestRecovery::damagedCopyIsSetAside()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString folder = dir.filePath("recupero");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/pratica-20261216101010000-4242.brisola";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    RecoveryStore next(folder);
    const RecoveryStore::Scan scan = next.scanLeftovers();
    QVERIFY(scan.copies.empty());
    QCOMPARE(scan.damaged.size(), 1u);
    const DamagedRecoveryCopy &damaged = scan.damaged.front();
    QCOMPARE(damaged.path, path);
    QVERIFY(!damaged.reason.isEmpty());
    QVERIFY(!QFile::exists(path));
    QVERIFY(damaged.setAsidePath.startsWith(path + ".danneggiata-"));
    QFile aside(damaged.setAsidePath);
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), bytes);

    // Reported once: the next start finds nothing to offer or report.
    next.releaseLeftovers();
    RecoveryStore later(folder);
    const RecoveryStore::Scan again = later.scanLeftovers();
    QVERIFY(again.copies.empty());
    QVERIFY(again.damaged.empty());
    QCOMPARE(filesIn(folder), QStringList { QFileInfo(damaged.setAsidePath).fileName() });
}

void TestRecovery::hostileCopyIsSetAside_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // clang-format off
    QTest::newRow("zero-link") << "zero-link" << "non è un file ma è un dispositivo";
    QTest::newRow("fifo")      << "fifo"      << "non è un file ma è una pipe con nome (FIFO)";
    QTest::newRow("oversized") << "oversized" << "il file è più grande di 64 MB, il massimo che il programma legge";
    QTest::newRow("refused")   << "refused"   << "il campo \"gtot\" della voce 1 ha il valore \"abc\"";
    // clang-format on
}

void TestRecovery::hostileCopyIsSetAside()
{
    // A copy that is no file, or too large to read, or holds values the windows
    // refuse: set aside at once like a damaged one, so the program starts.
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString folder = dir.filePath("recupero");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/pratica-20261216101010000-4243.brisola";
    if (kind == "zero-link") {
        QVERIFY(QFile::link("/dev/zero", path));
    } else if (kind == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (kind == "oversized") {
            QVERIFY(file.resize(64 * 1024 * 1024 + 1));
        } else {
            brisola::pratica::Pratica job = samplePratica();
            job.entries[0].gtot = "abc";
            file.write(praticaToJson(job));
        }
    }

    RecoveryStore next(folder);
    const RecoveryStore::Scan scan = next.scanLeftovers();
    QVERIFY(scan.copies.empty());
    QCOMPARE(scan.damaged.size(), 1u);
    QVERIFY2(
        scan.damaged.front().reason.startsWith(reason), qPrintable(scan.damaged.front().reason));
    QVERIFY(scan.damaged.front().setAsidePath.startsWith(path + ".danneggiata-"));
    QVERIFY(!QFileInfo::exists(path) && !QFileInfo(path).isSymLink());
}

void TestRecovery::ownCopyFollowsTheJob()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("recupero");
    auto store = std::make_unique<RecoveryStore>(folder);
    Pratica job = samplePratica();
    QVERIFY(!store->write(job, QString()));
    const QString path = store->ownCopyPath();
    job.committente = "Bianchi Lucia e Marco";
    QVERIFY(!store->write(job, "/lavori/Bianchi_Lucia.brisola"));
    QCOMPARE(store->ownCopyPath(), path); // one copy per program, rewritten in place
    QCOMPARE(filesIn(folder).size(), 2); // the copy and its lock

    // A program that ends without removing its copy (its lock file is released
    // with it) leaves the latest state, equal field by field.
    store.reset();
    RecoveryStore next(folder);
    const RecoveryStore::Scan scan = next.scanLeftovers();
    QCOMPARE(scan.copies.size(), 1u);
    QVERIFY(scan.copies.front().pratica == job);
    QCOMPARE(scan.copies.front().originalFile, QStringLiteral("/lavori/Bianchi_Lucia.brisola"));
    QVERIFY(next.discard(scan.copies.front()));

    RecoveryStore saved(folder);
    QVERIFY(!saved.write(job, QString()));
    saved.remove();
    QCOMPARE(filesIn(folder), QStringList());
    QVERIFY(saved.ownCopyPath().isEmpty());
    saved.remove(); // nothing left to remove

    // A copy taken before a removal, written after it (a worker late with the
    // job already saved), brings nothing back; one taken after it writes.
    const quint64 before = saved.removals();
    QVERIFY(!saved.write(job, QString(), before));
    QCOMPARE(filesIn(folder).size(), 2);
    saved.remove();
    QVERIFY(!saved.write(job, QString(), before));
    QCOMPARE(filesIn(folder), QStringList());
    QVERIFY(!saved.write(job, QString(), saved.removals()));
    QCOMPARE(filesIn(folder).size(), 2);
    saved.remove();
}

QTEST_GUILESS_MAIN(TestRecovery)
#include "tst_recovery.moc"
