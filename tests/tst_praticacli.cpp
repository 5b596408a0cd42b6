// brisola-pratica on jobs made in the main form: "ricalcola" gives back the
// savings the form computed, finds one that changed, names an entry that cannot
// be computed, and refuses a broken job file with the job window's message.
#include "mainwindow/widget.h"
#include "pratica/praticafile.h"
#include "reference/referencefile.h"
#include "support/fixtures.h"
#include "support/guitestmain.h"
#include "support/modalwatcher.h"
#include "tools/pratica/cli.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using brisola::test::ModalWatcher;
using brisola::test::WorkDir;
namespace pratica = brisola::pratica;

namespace {

struct CliRun {
    int status = -1;
    QString out;
    QString err;
};

CliRun runCli(const QStringList &args)
{
    CliRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    brisola::praticacli::Streams io { out, err };
    run.status = brisola::praticacli::run(QStringList { "brisola-pratica" } + args, io);
    out.flush();
    err.flush();
    return run;
}

// Glazed surfaces as a user fills the main form, with the elements' angles as
// the angle dialogs hand them back.
struct FormCase {
    const char *name;
    pratica::PraticaEntry entry;
};

pratica::PraticaEntry surface(const char *province, const char *glass, const char *exposure,
    const char *eer, const char *area, const char *gtot)
{
    pratica::PraticaEntry e;
    e.description = std::string(province) + " " + exposure;
    e.province = province;
    e.glassType = glass;
    e.exposure = exposure;
    e.eer = eer;
    e.area = area;
    e.gtot = gtot;
    return e;
}

std::vector<FormCase> formCases()
{
    std::vector<FormCase> cases;
    cases.push_back({ "south, vertical",
        surface("MI", "Vetro singolo chiaro", "SUD", "3.00", "2.00", "0.25") });
    cases.push_back({ "horizontal plane",
        surface("PA", "Vetro doppio chiaro", "P-ORIZZONTALE", "2.50", "1.20", "0.10") });
    auto tilted = surface("RM", "Triplo vetro con rivestimento a bassa emissività", "SUD-OVEST",
        "4.20", "3.50", "0.35");
    tilted.tiltTicked = true;
    tilted.tilt = "30.00";
    cases.push_back({ "tilted", tilted });
    auto shaded = surface("TO", "Vetro doppio chiaro con rivestimento a bassa emissività", "EST",
        "3.10", "1.80", "0.22");
    shaded.elementsPresent = true;
    shaded.overhang = true;
    shaded.overhangAngle = "35.00";
    shaded.fin = true;
    shaded.finAngle = "20.00";
    shaded.finSide = "NORD";
    shaded.obstruction = true;
    shaded.obstructionAngle = "12.50";
    cases.push_back({ "all elements", shaded });
    auto overhang = surface("NA", "Vetro singolo chiaro", "SUD-EST", "2.80", "99.00", "0.70");
    overhang.elementsPresent = true;
    overhang.overhang = true;
    overhang.overhangAngle = "55.00";
    cases.push_back({ "overhang only", overhang });
    return cases;
}

} // namespace

class TestPraticaCli : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void ricalcolaGivesTheFormsSavings();
    void ricalcolaFindsChanges();
    void ricalcolaBrokenJob();
    void usage_data();
    void usage();

private:
    // The entries as the main form computes them: loaded into the form, then
    // "CALCOLA".
    pratica::Pratica formJob();

    QTemporaryDir m_home;
    std::unique_ptr<WorkDir> m_dir;
    std::unique_ptr<ModalWatcher> m_watcher;
};

void TestPraticaCli::initTestCase()
{
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", m_home.filePath(".config").toUtf8());
}

void TestPraticaCli::init()
{
    m_dir = std::make_unique<WorkDir>();
    QVERIFY(m_dir->installReference());
    m_watcher = std::make_unique<ModalWatcher>();
}

void TestPraticaCli::cleanup()
{
    m_watcher.reset();
    m_dir.reset();
    brisola::reference::setReferenceFilePath(QStringLiteral("data.sqlite"));
}

pratica::Pratica TestPraticaCli::formJob()
{
    pratica::Pratica job;
    job.committente = "Rossi Mario";
    job.date = "2026-12-18";
    Widget window;
    window.show();
    for (const FormCase &c : formCases()) {
        window.loadPraticaEntry(c.entry);
        window.findChild<QPushButton *>("pushButton_CALCOLAMAIN")->click();
        pratica::PraticaEntry computed = window.currentPraticaEntry();
        computed.description = c.entry.description;
        if (computed.savingText.empty())
            qWarning("the form computed nothing for %s", c.name);
        job.entries.push_back(computed);
    }
    return job;
}

void TestPraticaCli::ricalcolaGivesTheFormsSavings()
{
    const pratica::Pratica job = formJob();
    QCOMPARE(job.entries.size(), formCases().size());
    const QString path = m_dir->filePath("rossi.brisola");
    QVERIFY(!pratica::savePraticaFile(path, job));

    const CliRun run = runCli({ "ricalcola", path });
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QCOMPARE(run.status, 0);
    QStringList expected { "Voce\tRisparmio salvato [kWh/anno]\tRisparmio ricalcolato [kWh/anno]" };
    for (const pratica::PraticaEntry &e : job.entries) {
        QVERIFY2(!e.savingText.empty(), e.description.c_str());
        const QString saving = QString::fromStdString(e.savingText);
        expected << QString::fromStdString(e.description) + '\t' + saving + '\t' + saving;
    }
    const QString total = QString::fromStdString(pratica::totalSavingText(job));
    expected << "Totale\t" + total + '\t' + total;
    QCOMPARE(run.out, expected.join('\n') + '\n');

    // The same on a reference file named on the command line, from elsewhere.
    const QString reference = m_dir->filePath("data.sqlite");
    QTemporaryDir elsewhere;
    QVERIFY(QFile::rename(reference, elsewhere.filePath("altro.sqlite")));
    const CliRun missing = runCli({ "ricalcola", path });
    QCOMPARE(missing.status, 1);
    QVERIFY2(missing.err.contains("non calcolabile: Il database"), qPrintable(missing.err));
    const CliRun named
        = runCli({ "ricalcola", "--riferimento", elsewhere.filePath("altro.sqlite"), path });
    QCOMPARE(named.status, 0);
    QCOMPARE(named.out, run.out);
}

void TestPraticaCli::ricalcolaFindsChanges()
{
    pratica::Pratica job = formJob();
    const std::string oldText = job.entries[1].savingText;
    job.entries[1].savingText = "1.23";
    job.entries[1].saving = 1.23;
    job.entries[2].province = "XX"; // not in the reference file
    const QString path = m_dir->filePath("cambiata.brisola");
    QVERIFY(!pratica::savePraticaFile(path, job));

    const CliRun run = runCli({ "ricalcola", path });
    QCOMPARE(run.status, 1);
    const QStringList lines = run.out.split('\n');
    QCOMPARE(lines.at(2),
        QString::fromStdString(job.entries[1].description) + "\t1.23\t"
            + QString::fromStdString(oldText));
    QCOMPARE(lines.at(3),
        QString::fromStdString(job.entries[2].description) + '\t'
            + QString::fromStdString(job.entries[2].savingText) + "\t-");
    const QStringList notes = run.err.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(notes.size(), 2);
    QCOMPARE(notes.at(0),
        QString("brisola-pratica ricalcola: voce 2 «%1»: risparmio salvato 1.23, ricalcolato %2")
            .arg(QString::fromStdString(job.entries[1].description),
                QString::fromStdString(oldText)));
    QVERIFY2(notes.at(1).startsWith(QString("brisola-pratica ricalcola: voce 3 «%1»: non "
                                            "calcolabile: ")
                                        .arg(QString::fromStdString(job.entries[2].description))),
        qPrintable(notes.at(1)));
    // The total of the recomputed entries leaves out the one that failed.
    double total = 0.0;
    for (std::size_t i : { 0u, 1u, 3u, 4u })
        total += std::stod(i == 1 ? oldText : job.entries[i].savingText);
    QVERIFY(lines.at(6).startsWith(
        "Totale\t" + QString::fromStdString(pratica::totalSavingText(job)) + '\t'));
    QCOMPARE(lines.at(6).section('\t', 2).toDouble(), std::round(total * 100) / 100);
}

void TestPraticaCli::ricalcolaBrokenJob()
{
    QVERIFY(m_dir->installFile("rotta.brisola", R"({"formato": "brisola-pratica", "versione": 1)"));
    const QString path = m_dir->filePath("rotta.brisola");
    const auto loaded = pratica::loadPraticaFile(path);
    QVERIFY(std::holds_alternative<pratica::PraticaFileError>(loaded));
    const CliRun run = runCli({ "ricalcola", path });
    QCOMPARE(run.status, 2);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(run.err,
        "brisola-pratica ricalcola: Errore di Apertura: "
            + std::get<pratica::PraticaFileError>(loaded).message + '\n');
}

void TestPraticaCli::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("first"); // first line on stdout (status 0) or stderr
    // clang-format off
    QTest::newRow("help") << QStringList { "--help" } << 0 << "Uso: brisola-pratica SOTTOCOMANDO [opzioni] [argomenti]";
    QTest::newRow("version") << QStringList { "-v" } << 0 << "brisola-pratica 3.0";
    QTest::newRow("nothing") << QStringList {} << 2 << "brisola-pratica: manca il sottocomando";
    QTest::newRow("unknown") << QStringList { "calcola" } << 2 << "brisola-pratica: sottocomando sconosciuto: calcola";
    QTest::newRow("unknown option") << QStringList { "--nessuna" } << 2 << "brisola-pratica: opzione sconosciuta: --nessuna";
    QTest::newRow("ricalcola help") << QStringList { "ricalcola", "-h" } << 0 << "Uso: brisola-pratica ricalcola [opzioni] PRATICA.brisola";
    QTest::newRow("ricalcola no job") << QStringList { "ricalcola" } << 2 << "brisola-pratica ricalcola: manca il file della pratica";
    QTest::newRow("ricalcola two jobs") << QStringList { "ricalcola", "a", "b" } << 2 << "brisola-pratica ricalcola: argomento non previsto: b";
    QTest::newRow("ricalcola option") << QStringList { "ricalcola", "-x", "a" } << 2 << "brisola-pratica ricalcola: opzione sconosciuta: -x";
    QTest::newRow("ricalcola no value") << QStringList { "ricalcola", "a", "--riferimento" } << 2 << "brisola-pratica ricalcola: manca il valore dell’opzione --riferimento";
    QTest::newRow("ricalcola missing reference") << QStringList { "ricalcola", "--riferimento", "nessuno.sqlite", "a" } << 2 << "brisola-pratica ricalcola: il file di riferimento «nessuno.sqlite» non esiste";
    QTest::newRow("pdf no output") << QStringList { "pdf", "a.brisola" } << 2 << "brisola-pratica pdf: manca il file PDF (-o FILE)";
    QTest::newRow("pdf value of a flag") << QStringList { "pdf", "--help=1" } << 2 << "brisola-pratica pdf: l’opzione --help non accetta un valore";
    // clang-format on
}

void TestPraticaCli::usage()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, first);
    const CliRun run = runCli(args);
    QCOMPARE(run.status, status);
    QCOMPARE((status == 0 ? run.out : run.err).section('\n', 0, 0), first);
    QVERIFY((status == 0 ? run.err : run.out).isEmpty());
}

BRISOLA_GUI_TEST_MAIN(TestPraticaCli)
#include "tst_praticacli.moc"
