// The job's recovery copy through the real windows: a change typed in a
// program that is then killed comes back at the next start, whole; saving,
// discarding or closing normally leaves no copy; steady typing is copied at
// least every delay; a copy that cannot be written says so once per run of
// failures; the start-up question's answers and a damaged copy. The delay is
// shortened where the test is about what is copied rather than when.
#include "mainwindow/widget.h"
#include "pratica/praticafile.h"
#include "pratica/recovery.h"
#include "praticawindow/autosave.h"
#include "praticawindow/praticawindow.h"
#include "support/fixtures.h"
#include "support/guitestmain.h"
#include "support/modalwatcher.h"
#include "support/samplepratica.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using brisola::app::PraticaAutosave;
using brisola::app::PraticaWindow;
using brisola::pratica::Pratica;
using brisola::pratica::RecoveryStore;
using brisola::test::ModalWatcher;
using brisola::test::samplePratica;
using brisola::test::WorkDir;

class TestAutosave : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void killedProgramsJobComesBack();
    void copyFollowsTheJob_data();
    void copyFollowsTheJob();
    void steadyTypingIsCopied_data();
    void steadyTypingIsCopied();
    void failureShownOncePerRun();
    void startupAnswers_data();
    void startupAnswers();
    void startupWithoutUsableCopy_data();
    void startupWithoutUsableCopy();

private:
    QStringList copies() const { return QDir(m_folder).entryList({ "*.brisola" }, QDir::Files); }
    // A copy left by a program that ended without cleaning up.
    void leaveCopy(const Pratica &job)
    {
        RecoveryStore other(m_folder);
        QVERIFY(!other.write(job, QString()));
    }
    PraticaWindow *praticaWin() const { return m_window->findChild<PraticaWindow *>(); }
    // The job window, created, with its autosave's deadline set to `delayMs`.
    PraticaWindow *jobWithDelay(int delayMs)
    {
        PraticaWindow *job = m_window->praticaWindow();
        job->findChild<PraticaAutosave *>()->setDelay(delayMs);
        return job;
    }
    void type(const char *field, const QString &text)
    {
        auto *edit = praticaWin()->findChild<QLineEdit *>(field);
        edit->setFocus();
        edit->end(false);
        QTest::keyClicks(edit, text);
    }

    QTemporaryDir m_home;
    QString m_folder;
    std::unique_ptr<WorkDir> m_dir;
    std::unique_ptr<ModalWatcher> m_watcher;
    std::unique_ptr<Widget> m_window;
};

void TestAutosave::initTestCase()
{
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", m_home.filePath(".config").toUtf8());
    qputenv("XDG_DATA_HOME", m_home.filePath("data").toUtf8());
    QCoreApplication::setApplicationName("brisola");
    m_folder = RecoveryStore::defaultFolder();
    QVERIFY(m_folder.startsWith(m_home.path()));
}

void TestAutosave::init()
{
    QDir(m_folder).removeRecursively();
    m_dir = std::make_unique<WorkDir>();
    QVERIFY(m_dir->installReference());
    m_watcher = std::make_unique<ModalWatcher>();
    m_window = std::make_unique<Widget>();
    m_window->show();
}

void TestAutosave::cleanup()
{
    m_window.reset();
    m_watcher.reset();
    m_dir.reset();
}

void TestAutosave::killedProgramsJobComesBack()
{
    QProcess child;
    child.setWorkingDirectory(m_dir->path());
    child.start(BRISOLA_AUTOSAVE_CHILD, { " e Marco", "300" });
    while (!child.canReadLine() && child.waitForReadyRead(20000)) { }
    const QString childCopy = QString::fromUtf8(child.readLine()).trimmed();
    QVERIFY2(QFile::exists(childCopy), qPrintable(child.readAllStandardError()));

    // While it runs, its copy is its own and nobody else's.
    m_window->offerRecovery();
    QVERIFY(m_watcher->seen().isEmpty());

    child.kill();
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QVERIFY(QFile::exists(childCopy));

    m_watcher->setBoxAnswer(QMessageBox::Yes);
    m_watcher->expectBoxes(1);
    m_window->offerRecovery();
    QCOMPARE(m_watcher->seen().size(), 1);
    QCOMPARE(m_watcher->seen().at(0).kind, QStringLiteral("question"));
    QVERIFY2(
        QRegularExpression("^È stata trovata una pratica non salvata \\(Bianchi Lucia e Marco, "
                           "\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d, 2 finestre\\)\\. Recuperarla\\?$")
            .match(m_watcher->seen().at(0).text)
            .hasMatch(),
        qPrintable(m_watcher->seen().at(0).text));

    PraticaWindow *job = praticaWin();
    QVERIFY(job);
    QVERIFY(job->isVisible());
    Pratica expected = samplePratica();
    expected.committente += " e Marco";
    QVERIFY(job->pratica() == expected);
    QCOMPARE(job->findChild<QLineEdit *>("lineEdit_committente")->text(),
        QStringLiteral("Bianchi Lucia e Marco"));
    QCOMPARE(job->findChild<QLineEdit *>("lineEdit_indirizzo")->text(),
        QStringLiteral("Piazza dell’Unità 1, Forlì"));
    QCOMPARE(job->findChild<QTableWidget *>("tableWidget_voci")->rowCount(), 2);
    QCOMPARE(job->filePath(), QStringLiteral("/lavori/Bianchi_Lucia.brisola"));
    QVERIFY(job->isModified());
    QVERIFY(job->isWindowModified());
    QVERIFY(job->windowTitle().contains("Bianchi_Lucia.brisola[*]"));

    // The job is now this program's: its own copy replaces the killed one's.
    QVERIFY(!QFile::exists(childCopy));
    QCOMPARE(copies().size(), 1);
    // Neither program wrote anything beside the reference file.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList { "data.sqlite" });
}

void TestAutosave::copyFollowsTheJob_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("answer"); // to "Salvare le modifiche alla pratica?"
    QTest::addColumn<bool>("kept");

    // clang-format off
    QTest::newRow("salva")         << "salva" << 0                        << false;
    QTest::newRow("nuova-discard") << "nuova" << int(QMessageBox::No)     << false;
    QTest::newRow("nuova-cancel")  << "nuova" << int(QMessageBox::Cancel) << true;
    QTest::newRow("close-discard") << "close" << int(QMessageBox::No)     << false;
    QTest::newRow("close-save")    << "close" << int(QMessageBox::Yes)    << false;
    QTest::newRow("close-cancel")  << "close" << int(QMessageBox::Cancel) << true;
    // clang-format on
}

void TestAutosave::copyFollowsTheJob()
{
    QFETCH(QString, action);
    QFETCH(int, answer);
    QFETCH(bool, kept);

    const QString file = m_dir->filePath("Bianchi_Lucia.brisola");
    PraticaWindow *job = jobWithDelay(1000);
    job->setPratica(samplePratica(), file, false);
    job->show();
    type("lineEdit_indirizzo", " (scala B)");
    QVERIFY(copies().isEmpty()); // written after a pause, not on every key
    QTRY_COMPARE_WITH_TIMEOUT(copies().size(), 1, 10000);
    const auto copy = brisola::pratica::loadPraticaFile(m_folder + '/' + copies().at(0));
    QVERIFY(std::holds_alternative<Pratica>(copy));
    QVERIFY(std::get<Pratica>(copy) == job->pratica());

    m_watcher->setBoxAnswer(answer);
    m_watcher->expectBoxes(answer ? 1 : 0);
    if (action == "salva")
        job->findChild<QPushButton *>("pushButton_salva")->click();
    else if (action == "nuova")
        job->findChild<QPushButton *>("pushButton_nuova")->click();
    else
        m_window->close();
    QCOMPARE(copies().size(), kept ? 1 : 0);
    QCOMPARE(QFile::exists(file), action == "salva" || answer == QMessageBox::Yes);
    m_window.reset();
    QVERIFY(copies().isEmpty()); // and the program's end takes the rest
}

void TestAutosave::steadyTypingIsCopied_data()
{
    QTest::addColumn<int>("delay"); // the autosave's deadline
    QTest::addColumn<int>("interval"); // between two keys
    QTest::addColumn<int>("duration"); // of the typing
    QTest::addColumn<int>("bound"); // the oldest a change not in the copy may be

    // clang-format off
    QTest::newRow("scaled")    <<  250 <<  40 <<  3000 << 1250;
    QTest::newRow("realistic") << 2000 << 300 << 10000 << 2500;
    // clang-format on
}

void TestAutosave::steadyTypingIsCopied()
{
    // A key every `interval`, never a pause as long as the delay: at every key
    // the copy on disk (what a kill would leave) holds every key older than
    // `bound`, so it is written within the delay of the first change and then
    // again at least every delay.
    QFETCH(int, delay);
    QFETCH(int, interval);
    QFETCH(int, duration);
    QFETCH(int, bound);

    PraticaWindow *job = jobWithDelay(delay);
    job->setPratica(samplePratica(), m_dir->filePath("Bianchi_Lucia.brisola"), false);
    job->show();
    auto *edit = job->findChild<QLineEdit *>("lineEdit_committente");
    edit->setFocus();
    edit->end(false);
    const qsizetype start = edit->text().size();

    QElapsedTimer clock;
    QList<qint64> typedAt; // when each key went in
    QString fault;
    QSet<qsizetype> copiesSeen; // the different copies met, by keys held
    auto heldNow = [&] { // the keys in the copy on disk
        if (copies().size() != 1)
            return qsizetype(0);
        const auto copy = brisola::pratica::loadPraticaFile(m_folder + '/' + copies().at(0));
        const auto *p = std::get_if<Pratica>(&copy);
        return p ? qsizetype(p->committente.size()) - start : qsizetype(-1);
    };
    auto check = [&] {
        const qint64 now = clock.elapsed();
        const qsizetype held = heldNow();
        copiesSeen.insert(held);
        for (qsizetype k = held; k < typedAt.size(); ++k) {
            if (now - typedAt.at(k) > bound && fault.isEmpty())
                fault = QStringLiteral("at %1 ms the copy holds %2 of %3 keys; key %4 is %5 ms old")
                            .arg(now)
                            .arg(held)
                            .arg(typedAt.size())
                            .arg(k + 1)
                            .arg(now - typedAt.at(k));
        }
    };
    QTimer keys;
    keys.setTimerType(Qt::PreciseTimer);
    keys.setInterval(interval);
    connect(&keys, &QTimer::timeout, this, [&] {
        check();
        if (clock.elapsed() >= duration) {
            keys.stop();
            return;
        }
        typedAt << clock.elapsed();
        QTest::keyClick(edit, 'x');
    });
    clock.start();
    typedAt << 0;
    QTest::keyClick(edit, 'x');
    keys.start();
    QTRY_VERIFY_WITH_TIMEOUT(!keys.isActive(), duration + 10000);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // Written again and again while the keys came, not once at the end.
    QVERIFY2(copiesSeen.size() >= duration / bound, qPrintable(QString::number(copiesSeen.size())));
    // And the last key is copied once the typing stops.
    QTRY_COMPARE_WITH_TIMEOUT(heldNow(), typedAt.size(), delay + 5000);
    QVERIFY(std::get<Pratica>(brisola::pratica::loadPraticaFile(m_folder + '/' + copies().at(0)))
        == job->pratica());
}

void TestAutosave::failureShownOncePerRun()
{
    // The recovery folder cannot be made (a file stands where it should be):
    // one box for the run of failing copies, and one again for a new run after
    // a copy was written.
    QVERIFY(QDir().mkpath(QFileInfo(m_folder).path()));
    QFile blocker(m_folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    PraticaWindow *job = jobWithDelay(100);
    job->setPratica(samplePratica(), QString(), false);
    job->show();
    auto *autosave = job->findChild<PraticaAutosave *>();
    QSignalSpy finished(autosave, &PraticaAutosave::copyFinished);
    m_watcher->expectBoxesTitled({ "Copia di recupero" });
    for (int run = 0; run < 3; ++run) {
        type("lineEdit_indirizzo", "x");
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), run + 1, 10000);
        QCOMPARE(finished.last().at(0).toBool(), false);
    }
    QCOMPARE(m_watcher->boxes().size(), 1);
    QCOMPARE(m_watcher->boxes().at(0).kind, QStringLiteral("warning"));
    QVERIFY(m_watcher->boxes().at(0).text.startsWith(
        "Impossibile scrivere la copia di recupero della pratica in \"" + m_folder + "\":\n"));

    QVERIFY(QFile::remove(m_folder));
    type("lineEdit_indirizzo", "y");
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 4, 10000);
    QCOMPARE(finished.last().at(0).toBool(), true);
    QCOMPARE(copies().size(), 1);

    QVERIFY(QDir(m_folder).removeRecursively());
    QFile again(m_folder);
    QVERIFY(again.open(QIODevice::WriteOnly));
    again.close();
    type("lineEdit_indirizzo", "z");
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 5, 10000);
    QCOMPARE(finished.last().at(0).toBool(), false);
    QCOMPARE(m_watcher->boxes().size(), 2);
    m_watcher->expectBoxesTitled({});
    QVERIFY(QFile::remove(m_folder));
}

void TestAutosave::startupAnswers_data()
{
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<bool>("kept");

    // clang-format off
    QTest::newRow("piu-tardi")    << QList<int> { QMessageBox::Cancel }               << 1 << true;
    QTest::newRow("no-confirmed") << QList<int> { QMessageBox::No, QMessageBox::Yes } << 2 << false;
    QTest::newRow("no-withdrawn") << QList<int> { QMessageBox::No, QMessageBox::No }  << 2 << true;
    // clang-format on
}

void TestAutosave::startupAnswers()
{
    QFETCH(QList<int>, answers);
    QFETCH(int, boxes);
    QFETCH(bool, kept);

    leaveCopy(samplePratica());
    const QStringList before = copies();
    QCOMPARE(before.size(), 1);
    m_watcher->setBoxAnswers(answers);
    m_watcher->expectBoxes(boxes);
    m_window->offerRecovery();
    QCOMPARE(m_watcher->boxes().size(), boxes);
    QVERIFY(m_watcher->boxes().at(0).text.contains("(Bianchi Lucia, "));
    QCOMPARE(copies(), kept ? before : QStringList());
    QVERIFY(!praticaWin() || !praticaWin()->isVisible());

    // Kept means offered again at the next start.
    m_watcher->clear();
    m_watcher->setBoxAnswer(QMessageBox::Cancel);
    m_watcher->expectBoxes(kept ? 1 : 0);
    m_window->offerRecovery();
    QCOMPARE(m_watcher->boxes().size(), kept ? 1 : 0);
}

void TestAutosave::startupWithoutUsableCopy_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no copy at all

    // clang-format off
    QTest::newRow("none")    << QByteArray();
    QTest::newRow("damaged") << QByteArray("{\"formato\": \"brisola-pratica\", \"versione\": 1");
    // clang-format on
}

void TestAutosave::startupWithoutUsableCopy()
{
    QFETCH(QByteArray, bytes);

    const QString path = m_folder + "/pratica-20261216090000000-77.brisola";
    if (!bytes.isEmpty()) {
        QVERIFY(QDir().mkpath(m_folder));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    m_watcher->expectBoxes(bytes.isEmpty() ? 0 : 1);
    m_window->offerRecovery();
    if (bytes.isEmpty()) {
        QVERIFY(m_watcher->seen().isEmpty());
    } else {
        QCOMPARE(m_watcher->boxes().size(), 1);
        QCOMPARE(m_watcher->boxes().at(0).kind, QStringLiteral("warning"));
        QCOMPARE(m_watcher->boxes().at(0).title, QStringLiteral("Copia di recupero danneggiata"));
        QVERIFY(m_watcher->boxes().at(0).text.contains(path + ".danneggiata-"));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(QDir(m_folder).entryList({ "*.danneggiata-*" }, QDir::Files).size(), 1);
    }
    // The program carries on as usual.
    QVERIFY(m_window->isVisible());
    QVERIFY(!praticaWin());
}

BRISOLA_GUI_TEST_MAIN(TestAutosave)
#include "tst_autosave.moc"
