// brisola-pratica on jobs made in the main form: "ricalcola" gives back the
// savings the form computed, finds one that changed, names an entry that cannot
// be computed, and refuses a broken job file with the job window's message;
// "pdf" writes the job window's declaration; "da-csv" gives the form's entries
// from a spreadsheet and refuses what the form refuses.
#include "glazing/surface.h"
#include "mainwindow/widget.h"
#include "numbers/numfmt.h"
#include "pratica/praticafile.h"
#include "praticawindow/praticawindow.h"
#include "reference/referencedb.h"
#include "reference/referencefile.h"
#include "support/fixtures.h"
#include "support/guitestmain.h"
#include "support/modalwatcher.h"
#include "tools/pratica/cli.h"

#include <QFileDialog>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

using brisola::test::ModalWatcher;
using brisola::test::WorkDir;
namespace pratica = brisola::pratica;

namespace {

// The status starts at -1, a value no test expects, so a run that never set it cannot pass for a
// success or for one of the expected failures.
struct CliRun {
    int status = -1;
    QString out;
    QString err;
};

// Runs the tool inside the test process: the program name goes in front of the arguments, as
// argv[0] would, and the tool's two streams write into the strings of the result. Being in the
// same process, the tool shares the environment, the current folder, the settings and the
// reference file path with the test and the main form.
CliRun runCli(const QStringList &args)
{
    CliRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    brisola::praticacli::Streams io { out, err };
    run.status = brisola::praticacli::run(QStringList { "brisola-pratica" } + args, io);
    // Flushed by hand so that the strings are complete when they are returned, whatever the moment
    // the streams are destroyed.
    out.flush();
    err.flush();
    return run;
}

// Glazed surfaces as a user fills the main form, with the elements' angles as
// the angle dialogs hand them back.
struct FormCase {
    // Used only in formJob()'s warning; the entry's own description is what the tests look for in
    // the tool's output.
    const char *name;
    pratica::PraticaEntry entry;
};

// Fills the seven inputs a surface must have; the rest keeps PraticaEntry's defaults. Numbers are
// texts with a decimal point and two decimals. The description is province and exposure, for
// example "MI SUD", and it must stay different for each case, because da-csv refuses a sheet that
// repeats one.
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

// The order counts: ricalcolaFindsChanges() alters the cases at index 1 and 2 and sums the other
// indexes by number, and incentiviJson() expects the class of the first case. Put new cases at the
// end, and adjust the line and index numbers in ricalcolaFindsChanges() with them.
std::vector<FormCase> formCases()
{
    std::vector<FormCase> cases;
    cases.push_back({ "south, vertical",
        surface("MI", "Vetro singolo chiaro", "SUD", "3.00", "2.00", "0.25") });
    cases.push_back({ "horizontal plane",
        surface("PA", "Vetro doppio chiaro", "P-ORIZZONTALE", "2.50", "1.20", "0.10") });
    auto tilted = surface("RM", "Triplo vetro con rivestimento a bassa emissività", "SUD-OVEST",
        "4.20", "3.50", "0.35");
    // The tick and the angle go together: da-csv refuses an angle without the tick and a tick
    // without an angle. A tilted surface also has no overhangs or obstructions, which are for
    // vertical ones only.
    tilted.tiltTicked = true;
    tilted.tilt = "30.00";
    cases.push_back({ "tilted", tilted });
    auto shaded = surface("TO", "Vetro doppio chiaro con rivestimento a bassa emissività", "EST",
        "3.10", "1.80", "0.22");
    // The general flag has to accompany the single elements; a sheet row with an element but
    // without this flag is refused.
    shaded.elementsPresent = true;
    shaded.overhang = true;
    shaded.overhangAngle = "35.00";
    shaded.fin = true;
    shaded.finAngle = "20.00";
    shaded.finSide = "NORD";
    shaded.obstruction = true;
    shaded.obstructionAngle = "12.50";
    cases.push_back({ "all elements", shaded });
    // Large values on purpose: the area must stay below 100, and 0.70 is the highest gtot the
    // sheet accepts.
    auto overhang = surface("NA", "Vetro singolo chiaro", "SUD-EST", "2.80", "99.00", "0.70");
    overhang.elementsPresent = true;
    overhang.overhang = true;
    overhang.overhangAngle = "55.00";
    cases.push_back({ "overhang only", overhang });
    return cases;
}

// The PDF's text as pdftotext lays it out.
QString pdfText(const QString &path)
{
    // Needs the pdftotext program on the machine; "-" sends the text to standard output. When it
    // cannot start, takes over 30 seconds or fails, the result is empty. Two empty texts compare
    // equal, so the tests also look for known phrases in one of the papers.
    QProcess p;
    p.start("pdftotext", { "-layout", path, "-" });
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A sheet row of the main form's inputs, the texts written with the decimal
// comma for a ';' sheet.
QString csvRow(const pratica::PraticaEntry &e, QChar separator)
{
    // With ';' the text "3.00" becomes "3,00". With ',' it keeps the point, since the cells are
    // not quoted and a decimal comma would split one number into two cells.
    const auto number = [separator](const std::string &text) {
        const QString value = QString::fromStdString(text);
        return separator == u';' ? QString(value).replace(u'.', u',') : value;
    };
    const auto flag = [](bool on) { return on ? QStringLiteral("sì") : QStringLiteral("no"); };
    // The cells follow kCsvColumns one by one, seventeen in both. Inputs that do not apply become
    // empty cells rather than "no" or a zero angle: a vertical surface leaves both tilt cells
    // empty, and an angle is written only when its element is on. Only aggettiOstruzioni has a yes
    // or no in each row.
    const QStringList cells { QString::fromStdString(e.description),
        QString::fromStdString(e.province), QString::fromStdString(e.glassType),
        QString::fromStdString(e.exposure), number(e.eer), number(e.area), number(e.gtot),
        e.tiltTicked ? flag(true) : QString(), e.tiltTicked ? number(e.tilt) : QString(),
        flag(e.elementsPresent), e.overhang ? flag(true) : QString(),
        e.overhang ? number(e.overhangAngle) : QString(), e.fin ? flag(true) : QString(),
        e.fin ? number(e.finAngle) : QString(), QString::fromStdString(e.finSide),
        e.obstruction ? flag(true) : QString(),
        e.obstruction ? number(e.obstructionAngle) : QString() };
    return cells.join(separator);
}

// Must keep the order of the cells in csvRow(); a column added here needs its cell there at the
// same place.
const QStringList kCsvColumns { "descrizione", "provincia", "tipoVetro", "esposizione", "eer",
    "superficieVetro", "gtot", "inclinata", "inclinazione", "aggettiOstruzioni",
    "aggettoOrizzontale", "angoloAggettoOrizzontale", "aggettoVerticale", "angoloAggettoVerticale",
    "latoAggettoVerticale", "ostruzione", "angoloOstruzione" };

} // namespace

// Each test gets its own work folder and dialog watcher from init(), while the settings in the
// temporary home last for the whole run. The class is declared in a .cpp file with Q_OBJECT, so
// the .moc include at the end of the file is needed for it to build.
class TestPraticaCli : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void ricalcolaGivesTheFormsSavings();
    void ricalcolaFindsChanges();
    void ricalcolaBrokenJob();
    void pdfIsTheJobWindows();
    void schedaIsTheJobWindows();
    void daCsvGivesTheFormsEntries();
    void daCsvTemplate();
    void daCsvRefuses_data();
    void daCsvRefuses();
    void incentiviJson();
    void incentiviFaults();
    void usage_data();
    void usage();

private:
    // The entries as the main form computes them: loaded into the form, then
    // "CALCOLA".
    pratica::Pratica formJob();
    // The job, open from jobPath in the job window, exported to target with
    // the window's button and its save dialog (one box: the paper written).
    void exportFromWindow(const pratica::Pratica &job, const QString &jobPath, const char *button,
        const QString &target);

    // Lives as long as the test object, so what one test stores in the settings is still there for
    // the next; schedaIsTheJobWindows() removes the logo for this reason.
    QTemporaryDir m_home;
    // Held by pointer so that init() can make a new folder for each test and cleanup() can end it
    // at a known moment.
    std::unique_ptr<WorkDir> m_dir;
    std::unique_ptr<ModalWatcher> m_watcher;
};

// Uses a main window of its own and hands it the job directly, without going through the form. A
// check that fails in here leaves only this helper, not the calling test, though Qt Test still
// records the failure.
void TestPraticaCli::exportFromWindow(
    const pratica::Pratica &job, const QString &jobPath, const char *button, const QString &target)
{
    Widget window;
    brisola::app::PraticaWindow *praticaWindow = window.praticaWindow();
    praticaWindow->setPratica(job, jobPath, false);
    // Set before the click, because the save dialog opens while the click is being handled and
    // needs someone to answer it. The handler holds target by reference, so the dialog has to be
    // finished before this method returns.
    m_watcher->setDialogHandler([&target](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        QVERIFY(files);
        // With the name field focused, the dialog would take what it holds.
        if (auto *name = files->findChild<QLineEdit *>("fileNameEdit"))
            name->clearFocus();
        files->selectFile(target);
        dialog->accept();
    });
    // Announces the one message box that follows the export; the count is checked after the click,
    // so a missing box or a second one fails the test.
    m_watcher->expectBoxes(1);
    praticaWindow->findChild<QPushButton *>(button)->click();
    QCOMPARE(m_watcher->boxes().size(), 1);
}

// Runs once before the tests. Settings such as the company data written by pdfIsTheJobWindows()
// then go to a temporary home and leave the user's own configuration alone.
void TestPraticaCli::initTestCase()
{
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", m_home.filePath(".config").toUtf8());
}

// The reference file has to be in the folder before a test starts, since formJob() cannot compute
// a saving without it. If the check here fails, Qt Test does not run the test function.
void TestPraticaCli::init()
{
    m_dir = std::make_unique<WorkDir>();
    QVERIFY(m_dir->installReference());
    m_watcher = std::make_unique<ModalWatcher>();
}

// Qt Test calls this after a failed test too. The reference path is not a member of this class and
// would carry over to the next test, so it goes back to the plain file name here.
void TestPraticaCli::cleanup()
{
    m_watcher.reset();
    m_dir.reset();
    brisola::reference::setReferenceFilePath(QStringLiteral("data.sqlite"));
}

// Loads each case into one form, presses the button and reads the entry back, so the savings,
// factors and notes are the form's own results. The other tests take these entries as the expected
// values for the tool. One window serves all the cases, so each load also has to replace what the
// case before it left in the form.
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
        // The description is set from the case, whatever the form returns, because the tests find
        // rows and messages by it.
        computed.description = c.entry.description;
        // Only a warning: the entry is still added, so the indexes of the later entries do not
        // shift. ricalcolaGivesTheFormsSavings() is the test that fails on an empty saving.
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
    // The return value is an optional error, so an empty one means that the file was written.
    QVERIFY(!pratica::savePraticaFile(path, job));

    const CliRun run = runCli({ "ricalcola", path });
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QCOMPARE(run.status, 0);
    // Builds the whole expected table: the header, a row for each entry and the total, separated
    // by tabs. On an unchanged job the saved and the recomputed columns hold the same text, so
    // each value is written twice.
    QStringList expected { "Voce\tRisparmio salvato [kWh/anno]\tRisparmio ricalcolato [kWh/anno]" };
    for (const pratica::PraticaEntry &e : job.entries) {
        QVERIFY2(!e.savingText.empty(), e.description.c_str());
        const QString saving = QString::fromStdString(e.savingText);
        expected << QString::fromStdString(e.description) + '\t' + saving + '\t' + saving;
    }
    const QString total = QString::fromStdString(pratica::totalSavingText(job));
    expected << "Totale\t" + total + '\t' + total;
    // Compares the complete output, including the newline after the last row, so an extra line or
    // a changed order is found as well.
    QCOMPARE(run.out, expected.join('\n') + '\n');

    // The same on a reference file named on the command line, from elsewhere.
    const QString reference = m_dir->filePath("data.sqlite");
    QTemporaryDir elsewhere;
    // Moves the file away instead of copying it, so the run without the option finds no reference,
    // and the run with the option can only have used the file named there.
    QVERIFY(QFile::rename(reference, elsewhere.filePath("altro.sqlite")));
    const CliRun missing = runCli({ "ricalcola", path });
    // A missing reference does not stop the command as a usage error would, with status 2: it is
    // reported as an entry that cannot be computed, with status 1.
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
    // Text and number are changed together, as the comparison shows the text and the job total is
    // summed from the number.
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
    // An entry that cannot be computed keeps its saved value and has "-" in the recomputed column.
    QCOMPARE(lines.at(3),
        QString::fromStdString(job.entries[2].description) + '\t'
            + QString::fromStdString(job.entries[2].savingText) + "\t-");
    // One note for each of the two altered entries and none for the others. Empty parts are
    // skipped because the last newline would otherwise give a third, empty note. The notes count
    // from 1, so index 1 is "voce 2".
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
    // Index 2 is left out because it fails, and index 1 counts with the form's original value,
    // which the tool should find again, not with the altered 1.23.
    for (std::size_t i : { 0u, 1u, 3u, 4u })
        total += std::stod(i == 1 ? oldText : job.entries[i].savingText);
    // The saved total still includes the entries as they are in the file, the altered one and the
    // one that can no longer be computed; only the recomputed total leaves an entry out.
    QVERIFY(lines.at(6).startsWith(
        "Totale\t" + QString::fromStdString(pratica::totalSavingText(job)) + '\t'));
    // The sum of doubles is rounded to two decimals before it is compared with the printed number.
    // With savings of 0.1 and 0.2 the sum would be 0.30000000000000004, times 100 rounds to 30,
    // and 30 / 100 is the 0.30 that the text gives.
    QCOMPARE(lines.at(6).section('\t', 2).toDouble(), std::round(total * 100) / 100);
}

void TestPraticaCli::ricalcolaBrokenJob()
{
    // The JSON has no closing brace, so it cannot be parsed.
    QVERIFY(m_dir->installFile("rotta.brisola", R"({"formato": "brisola-pratica", "versione": 1)"));
    const QString path = m_dir->filePath("rotta.brisola");
    const auto loaded = pratica::loadPraticaFile(path);
    QVERIFY(std::holds_alternative<pratica::PraticaFileError>(loaded));
    const CliRun run = runCli({ "ricalcola", path });
    // For ricalcola an unreadable job is status 2, because 1 already means that a saving changed
    // or could not be computed. The pdf and incentivi commands answer 1 to the same fault.
    QCOMPARE(run.status, 2);
    QVERIFY(run.out.isEmpty());
    // The expected message is taken from loadPraticaFile() itself, so the test stays valid when
    // the wording changes, as long as the tool passes it on whole.
    QCOMPARE(run.err,
        "brisola-pratica ricalcola: Errore di Apertura: "
            + std::get<pratica::PraticaFileError>(loaded).message + '\n');
}

void TestPraticaCli::pdfIsTheJobWindows()
{
    // Company data as the job window's dialog stores them, with a logo.
    const QString logo = m_dir->filePath("logo.png");
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QVERIFY(image.save(logo));
    {
        // The braces end the settings object before the window and the tool read the company data,
        // so its values have been written by then.
        QSettings settings(QStringLiteral("Brisola"), QStringLiteral("Brisola"));
        settings.setValue("azienda/ragioneSociale", "Tende Bianchi S.r.l.");
        settings.setValue("azienda/indirizzo", "Via Roma 3, Forlì");
        settings.setValue("azienda/partitaIva", "01234567890");
        settings.setValue("azienda/telefono", "0543 123456");
        settings.setValue("azienda/email", "info@tendebianchi.it");
        settings.setValue("azienda/logo", logo);
    }
    pratica::Pratica job = formJob();
    job.indirizzo = "Via Verdi 1, Milano";
    job.note = "Secondo piano.";
    const QString path = m_dir->filePath("rossi.brisola");
    QVERIFY(!pratica::savePraticaFile(path, job));

    const QString fromWindow = m_dir->filePath("finestra.pdf");
    // The window's paper is made first and its text is what the tool's paper has to match; both
    // are made from the same job and the same settings.
    exportFromWindow(job, path, "pushButton_esportaPDF", fromWindow);
    const QString fromCli = m_dir->filePath("cli.pdf");
    const CliRun run = runCli({ "pdf", path, "-o", fromCli });
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));

    const QString windowText = pdfText(fromWindow);
    QVERIFY(windowText.contains("Tende Bianchi S.r.l."));
    QVERIFY(windowText.contains("P. IVA 01234567890"));
    // The papers give figures in the Italian format and the reference file by
    // its name, never by a folder of the machine.
    QVERIFY(windowText.contains(
        QString::fromStdString(brisola::calc::toItalian(job.entries.back().savingText)
                                   .value_or(job.entries.back().savingText))));
    QVERIFY(windowText.contains("File di riferimento: data.sqlite"));
    QVERIFY(!windowText.contains(m_dir->path()));
    // The text is compared and not the bytes, since two PDF files with the same content can
    // differ, for example in the creation time they carry.
    QCOMPARE(pdfText(fromCli), windowText);

    // A job that cannot be read writes nothing and leaves what was there.
    QVERIFY(m_dir->installFile("vuota.brisola", "{}"));
    // The target already holds the good paper of the earlier run, so its unchanged text shows that
    // the failed command did not touch it.
    const CliRun broken = runCli({ "pdf", m_dir->filePath("vuota.brisola"), "-o", fromCli });
    QCOMPARE(broken.status, 1);
    QVERIFY2(
        broken.err.startsWith("brisola-pratica pdf: Errore di Apertura: "), qPrintable(broken.err));
    QCOMPARE(pdfText(fromCli), windowText);
    // Nor is the reference file written over.
    const CliRun onReference = runCli({ "pdf", path, "-o", m_dir->filePath("./data.sqlite") });
    QCOMPARE(onReference.status, 1);
    // A query that still runs shows that the file is a database and was not replaced by a PDF.
    QVERIFY(brisola::test::execSql(m_dir->filePath("data.sqlite"), "SELECT 1"));
    // Nor a job file: the one read, another under a PDF's name, for either paper.
    const QByteArray jobBytes = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // A job with a PDF's name shows that the refusal depends on what the file holds and not on its
    // extension.
    QVERIFY(QFile::copy(path, m_dir->filePath("copia.pdf")));
    for (const QString &paper : { QStringLiteral("pdf"), QStringLiteral("scheda") }) {
        // Two papers and two targets give four runs, and after each one the target is read again
        // to see that it is byte for byte the same.
        for (const QString &target : { path, m_dir->filePath("copia.pdf") }) {
            const CliRun onJob = runCli({ paper, path, "-o", target });
            QCOMPARE(onJob.status, 1);
            QCOMPARE(onJob.err,
                "brisola-pratica " + paper + ": Errore di Salvataggio: «" + target
                    + "» è una pratica e non viene sovrascritta.\n");
            QFile file(target);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), jobBytes);
        }
    }
}

// Writes the form's entries as a sheet, lets da-csv make a job of it and compares that job with
// the form's, once for each separator. The second pass writes over the job file left by the first.
void TestPraticaCli::daCsvGivesTheFormsEntries()
{
    const pratica::Pratica form = formJob();
    const auto db = brisola::reference::connectReference();
    QVERIFY(db.ok());
    for (const QChar separator : { QChar(u';'), QChar(u',') }) {
        QStringList lines { kCsvColumns.join(separator) };
        for (const pratica::PraticaEntry &e : form.entries)
            lines << csvRow(e, separator);
        const QString sheet = m_dir->filePath("finestre.csv");
        // The sheet is UTF-8, which matters for the "sì" cells and for glass names with an accent.
        QVERIFY(m_dir->installFile("finestre.csv", lines.join('\n').toUtf8() + '\n'));
        const QString target = m_dir->filePath("da_csv.brisola");
        const CliRun run = runCli({ "da-csv", sheet, "-o", target, "--committente", "Rossi Mario",
            "--indirizzo", "Via Po 2" });
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out,
            QString("%1 voci scritte in %2, totale %3 kWh/anno\n")
                .arg(form.entries.size())
                .arg(target, QString::fromStdString(pratica::totalSavingText(form))));

        const auto loaded = pratica::loadPraticaFile(target);
        QVERIFY(std::holds_alternative<pratica::Pratica>(loaded));
        const pratica::Pratica &job = std::get<pratica::Pratica>(loaded);
        QCOMPARE(job.committente, std::string("Rossi Mario"));
        QCOMPARE(job.indirizzo, std::string("Via Po 2"));
        QCOMPARE(job.entries.size(), form.entries.size());
        for (std::size_t i = 0; i < job.entries.size(); ++i) {
            const pratica::PraticaEntry &got = job.entries[i];
            const pratica::PraticaEntry &want = form.entries[i];
            // A label for failure messages, for example "; MI SUD", which tells the separator and
            // the entry.
            const QByteArray which
                = QByteArray(separator == u';' ? "; " : ", ") + want.description.c_str();
            QVERIFY2(got.savingText == want.savingText, which + ": " + got.savingText.c_str());
            QVERIFY2(got.summerGainText == want.summerGainText, which);
            QVERIFY2(got.factors == want.factors, which);
            QVERIFY2(got.tilt == want.tilt, which);
            // The expected notes are worked out again from the reference file for the form's
            // surface, and are not read from the form's entry.
            QVERIFY2(got.provenance
                    == brisola::glazing::provenanceNotes(
                        *db.value(), brisola::glazing::entrySurface(want)),
                which);
            pratica::PraticaEntry surfaceOnly = got;
            // The copy takes the form entry's surface and keeps the rest of the new entry. It can
            // therefore differ from the new entry only in what setEntrySurface() writes, and
            // equality means that the sheet gave exactly the form's surface inputs.
            brisola::glazing::setEntrySurface(surfaceOnly, brisola::glazing::entrySurface(want));
            QVERIFY2(surfaceOnly == got, which);
            // An empty device area is no device data, as the form starts.
            QCOMPARE(got.deviceArea, 0.0);
        }
    }
}

// The shipped template is a sheet da-csv takes as it is, with both examples.
void TestPraticaCli::daCsvTemplate()
{
    const QString target = m_dir->filePath("modello.brisola");
    const CliRun run = runCli({ "da-csv",
        QStringLiteral(BRISOLA_SOURCE_DIR "/data/reference/templates/pratica_finestre.csv"), "-o",
        target });
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QCOMPARE(run.status, 0);
    const auto loaded = pratica::loadPraticaFile(target);
    QVERIFY(std::holds_alternative<pratica::Pratica>(loaded));
    const pratica::Pratica &job = std::get<pratica::Pratica>(loaded);
    QCOMPARE(job.entries.size(), 2u);
    QCOMPARE(job.entries[0].overhangAngle, std::string("30.00"));
    QCOMPARE(job.entries[0].regulation, pratica::Regulation::Motorizzata);
    // A cost is optional and an empty cell leaves it without a value, as in the second entry. An
    // empty device area has no such state and reads as 0.0.
    QCOMPARE(job.entries[0].cost, std::optional<double>(850.0));
    QCOMPARE(job.entries[1].tilt, std::string("35.00"));
    QCOMPARE(job.entries[1].deviceType, pratica::DeviceType::Interna);
    QCOMPARE(job.entries[0].deviceArea, 2.6);
    QCOMPARE(job.entries[1].deviceArea, 0.0);
    QVERIFY(!job.entries[1].cost);
}

void TestPraticaCli::daCsvRefuses_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("error");
    const QString head = "descrizione;provincia;tipoVetro;esposizione;eer;superficieVetro;gtot";
    const QString good = "A;MI;Vetro singolo chiaro;SUD;3,00;2,00;0,25";
    // clang-format off
    QTest::newRow("unknown column") << head + ";fob\n" + good + ";1\n" << "f.csv, riga 1, colonna 8 (fob): colonna sconosciuta";
    QTest::newRow("missing column") << "descrizione;provincia;tipoVetro;esposizione;eer;superficieVetro\nA;MI;Vetro singolo chiaro;SUD;3;2\n" << "f.csv, riga 1: manca la colonna «gtot»";
    QTest::newRow("repeated column") << head + ";eer\n" + good + ";3\n" << "f.csv, riga 1, colonna 8 (eer): colonna ripetuta";
    QTest::newRow("header only") << head + "\n" << "f.csv: nessuna superficie vetrata: il foglio ha solo l’intestazione";
    QTest::newRow("empty required") << head + "\n" + good + "\nB;MI;Vetro singolo chiaro;SUD;;2;0,2\n" << "f.csv, riga 3, colonna 5 (eer): il valore è obbligatorio";
    QTest::newRow("unknown province") << head + "\nA;XX;Vetro singolo chiaro;SUD;3;2;0,2\n" << "f.csv, riga 2, colonna 2 (provincia): «XX» non è tra i valori ammessi";
    QTest::newRow("placeholder") << head + "\nA;MI;Seleziona;SUD;3;2;0,2\n" << "f.csv, riga 2, colonna 3 (tipoVetro): «Seleziona» non è tra i valori ammessi";
    // The message quotes the cell as the sheet has it, "8,01" with the comma. The value is just
    // over the upper bound of 8.
    QTest::newRow("eer out of range") << head + "\nA;MI;Vetro singolo chiaro;SUD;8,01;2;0,2\n" << "f.csv, riga 2, colonna 5 (eer): «8,01»: Il valore deve essere compreso tra 0.6 e 8";
    QTest::newRow("area zero") << head + "\nA;MI;Vetro singolo chiaro;SUD;3;0;0,2\n" << "f.csv, riga 2, colonna 6 (superficieVetro): «0»: Il valore deve essere maggiore di 0 e inferiore a 100";
    QTest::newRow("gtot over") << head + "\nA;MI;Vetro singolo chiaro;SUD;3;2;0,71\n" << "f.csv, riga 2, colonna 7 (gtot): «0,71»: Il valore deve essere compreso tra 0 e 0.7";
    QTest::newRow("not a number") << head + "\nA;MI;Vetro singolo chiaro;SUD;tre;2;0,2\n" << "f.csv, riga 2, colonna 5 (eer): «tre»: Inserisci solo numeri decimali.";
    // 3,125 lies within the range for eer, so only the number of decimals can be the reason for
    // the refusal.
    QTest::newRow("three decimals") << head + "\nA;MI;Vetro singolo chiaro;SUD;3,125;2;0,2\n" << "f.csv, riga 2, colonna 5 (eer): «3,125»: al massimo due decimali, come nel modulo";
    QTest::newRow("tilt without box") << head + ";inclinazione\n" + good + ";30\n" << "f.csv, riga 2, colonna 8 (inclinazione): l’inclinazione si indica solo con «inclinata» sì";
    QTest::newRow("tilt on horizontal") << head + ";inclinata;inclinazione\nA;MI;Vetro singolo chiaro;P-ORIZZONTALE;3;2;0,2;sì;30\n" << "f.csv, riga 2, colonna 8 (inclinata): con l’esposizione P-ORIZZONTALE la superficie non si dichiara inclinata";
    QTest::newRow("tilt out of range") << head + ";inclinata;inclinazione\n" + good + ";si;80\n" << "f.csv, riga 2, colonna 9 (inclinazione): «80»: Il valore deve essere compreso tra 15 e 75";
    // Here the column exists and its cell is empty, so the message gives a column number. In the
    // next row the whole column is absent, and the message can name only the line. The rows around
    // also use "si", "vero" and "1" in place of "sì".
    QTest::newRow("tilt missing") << head + ";inclinata;inclinazione\n" + good + ";vero;\n" << "f.csv, riga 2, colonna 9 (inclinazione): il valore è obbligatorio";
    QTest::newRow("tilt column missing") << head + ";inclinata\n" + good + ";1\n" << "f.csv, riga 2: manca la colonna «inclinazione»";
    QTest::newRow("not yes or no") << head + ";inclinata\n" + good + ";forse\n" << "f.csv, riga 2, colonna 8 (inclinata): «forse» non è sì o no";
    QTest::newRow("elements on tilted") << head + ";inclinata;inclinazione;aggettiOstruzioni;ostruzione;angoloOstruzione\n" + good + ";sì;30;sì;sì;10\n" << "f.csv, riga 2, colonna 10 (aggettiOstruzioni): aggetti e ostruzioni si indicano solo per una superficie verticale (non inclinata, non orizzontale)";
    QTest::newRow("element without yes") << head + ";ostruzione;angoloOstruzione\n" + good + ";sì;10\n" << "f.csv, riga 2, colonna 8 (ostruzione): un aggetto o un’ostruzione si indica solo con «aggettiOstruzioni» sì";
    QTest::newRow("yes without element") << head + ";aggettiOstruzioni\n" + good + ";sì\n" << "f.csv, riga 2, colonna 8 (aggettiOstruzioni): Non hai inserito l'aggetto e/o l'ostruzione";
    // The overhang is declared, so its angle column is needed; the angle given for another element
    // does not replace it.
    QTest::newRow("angle without element") << head + ";aggettiOstruzioni;aggettoOrizzontale;angoloOstruzione\n" + good + ";sì;sì;10\n" << "f.csv, riga 2: manca la colonna «angoloAggettoOrizzontale»";
    QTest::newRow("obstruction too steep") << head + ";aggettiOstruzioni;ostruzione;angoloOstruzione\n" + good + ";1;1;40,5\n" << "f.csv, riga 2, colonna 10 (angoloOstruzione): «40,5»: Angolo caratteristico fuori range. Controlla l'inserimento dei cateti";
    // The sides allowed depend on the exposure: this surface faces SUD and can have a fin on EST
    // or OVEST, while the EST surface in formCases() has one on NORD.
    QTest::newRow("fin side") << head + ";aggettiOstruzioni;aggettoVerticale;angoloAggettoVerticale;latoAggettoVerticale\n" + good + ";sì;sì;20;NORD\n" << "f.csv, riga 2, colonna 11 (latoAggettoVerticale): «NORD» non è tra i valori ammessi (EST, OVEST)";
    QTest::newRow("side without fin") << head + ";latoAggettoVerticale\n" + good + ";EST\n" << "f.csv, riga 2, colonna 8 (latoAggettoVerticale): il lato si indica solo con «aggettoVerticale» sì";
    QTest::newRow("device area zero") << head + ";dispositivo.superficie\n" + good + ";0\n" << "f.csv, riga 2, colonna 8 (dispositivo.superficie): «0»: La superficie del dispositivo deve essere un numero maggiore di 0 e al massimo 1.000 m².";
    QTest::newRow("device area over") << head + ";dispositivo.superficie\n" + good + ";1000,01\n" << "f.csv, riga 2, colonna 8 (dispositivo.superficie): «1000,01»: La superficie del dispositivo deve essere un numero maggiore di 0 e al massimo 1.000 m².";
    QTest::newRow("device type") << head + ";dispositivo.tipo\n" + good + ";fuori\n" << "f.csv, riga 2, colonna 8 (dispositivo.tipo): «fuori» non è tra i valori ammessi (esterna, interna, integrata)";
    QTest::newRow("device cost") << head + ";dispositivo.costo\n" + good + ";-5\n" << "f.csv, riga 2, colonna 8 (dispositivo.costo): «-5»: Il costo deve essere un numero non negativo, oppure vuoto.";
    // Two equal descriptions could not be told apart in later messages, so the second is refused,
    // and the message points to the line that had it first.
    QTest::newRow("same description") << head + "\n" + good + "\n" + good + "\n" << "f.csv, riga 3, colonna 1 (descrizione): «A» descrive già la riga 2";
    // clang-format on
}

void TestPraticaCli::daCsvRefuses()
{
    QFETCH(QString, sheet);
    QFETCH(QString, error);
    QVERIFY(m_dir->installFile("f.csv", sheet.toUtf8()));
    // The target exists beforehand with known content, which must survive the refusal; a partly
    // written job would show up in the last comparison.
    QVERIFY(m_dir->installFile("esistente.brisola", "prima"));
    const QString target = m_dir->filePath("esistente.brisola");
    // The sheet is then named by its bare file name, which is how the expected messages begin.
    QDir::setCurrent(m_dir->path());
    const CliRun run = runCli({ "da-csv", "f.csv", "-o", target });
    QCOMPARE(run.status, 1);
    QVERIFY(run.out.isEmpty());
    // Only the start is compared, so the message may go on after the expected part.
    QVERIFY2(run.err.startsWith("brisola-pratica da-csv: " + error), qPrintable(run.err));
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("prima"));
}

// A job of the form with the data the incentives need: the JSON names the
// rules' edition and gives each entry's verdicts; the rules come from the
// program's file unless --regole names another.
void TestPraticaCli::incentiviJson()
{
    pratica::Pratica job = formJob();
    job.titolo = "proprietario";
    job.abitazionePrincipale = true;
    job.fineLavori = "2026-10-03";
    job.soggetto = "privato";
    job.categoriaCatastale = "A/2";
    // The glass C value of 0.30 is under the 0.35 limit and takes precedence over the window's own
    // gtot, so even the last case, with 0.70, is not above the Ecobonus limit. Cost and device
    // area are set for each entry, because the form's cases have neither.
    for (pratica::PraticaEntry &e : job.entries) {
        e.gtotGlassC = "0.30";
        e.cost = 1000.0;
        e.deviceArea = 2.0;
    }
    const QString path = m_dir->filePath("incentivi.brisola");
    QCOMPARE(pratica::savePraticaFile(path, job), std::nullopt);

    const CliRun run = runCli({ "incentivi", path, "--json" });
    QCOMPARE(run.status, 0);
    QVERIFY(run.err.isEmpty());
    const QJsonObject o = QJsonDocument::fromJson(run.out.toUtf8()).object();
    QCOMPARE(o["edizioneRegole"].toString(), QString("2025-12-16"));
    // Ninety days after the end of the works on 2026-10-03: 28 days are left in October, November
    // brings the count to 58, December to 89, and the ninetieth is 1 January 2027.
    QCOMPARE(o["scadenzaEnea"].toString(), QString("2027-01-01"));
    const QJsonArray voci = o["voci"].toArray();
    QCOMPARE(voci.size(), static_cast<qsizetype>(job.entries.size()));
    QCOMPARE(voci[0].toObject()["descrizione"].toString(),
        QString::fromStdString(job.entries[0].description));
    // The first entry has a gtot of 0.25, between the bounds 0.15 and 0.35, which is class 2.
    QCOMPARE(voci[0].toObject()["classe"].toInt(), 2);
    QCOMPARE(
        voci[0].toObject()["contoTermico"].toObject()["esito"].toString(), QString("non ammessa"));
    QCOMPARE(o["ecobonus"].toObject()["aliquota"].toDouble(), 0.5);
    QCOMPARE(o["contoTermico"].toObject()["esito"].toString(), QString("non ammessa"));
    // When the scheme does not admit the job, the amount is null and not zero.
    QVERIFY(o["contoTermico"].toObject()["incentivo"].isNull());

    // Another rules file: the 2026 rate of 40 % for the main residence.
    QFile shipped(QStringLiteral(BRISOLA_RULES_SOURCE));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    QByteArray rules = shipped.readAll();
    // A replacement that finds nothing changes nothing and reports nothing. If the shipped rules
    // are reworded, it is the checks for 0.4 and "prova" below that fail. The edition is changed
    // as well, to show which file the tool read.
    rules.replace("aliquota abitazione principale,50%,2025,2026",
        "aliquota abitazione principale,40%,2025,2026");
    rules.replace("regole,edizione,2025-12-16", "regole,edizione,prova");
    QVERIFY(m_dir->installFile("mie-regole.csv", rules));
    const CliRun other
        = runCli({ "incentivi", "--regole", m_dir->filePath("mie-regole.csv"), path, "--json" });
    QCOMPARE(other.status, 0);
    const QJsonObject p = QJsonDocument::fromJson(other.out.toUtf8()).object();
    QCOMPARE(p["edizioneRegole"].toString(), QString("prova"));
    QCOMPARE(p["ecobonus"].toObject()["aliquota"].toDouble(), 0.4);
}

void TestPraticaCli::incentiviFaults()
{
    pratica::Pratica job = formJob();
    const QString path = m_dir->filePath("incentivi.brisola");
    QCOMPARE(pratica::savePraticaFile(path, job), std::nullopt);
    // Only the header line: the file exists and its columns are right, but it holds no rules, and
    // the message names the first one missed.
    QVERIFY(m_dir->installFile("rotte.csv", "schema,voce,valore,valido_dal,valido_al,fonte\n"));
    CliRun run = runCli({ "incentivi", path, "--json", "--regole", m_dir->filePath("rotte.csv") });
    QCOMPARE(run.status, 1);
    QVERIFY(run.out.isEmpty());
    // The message gives the file's name without its folder, although the full path was on the
    // command line.
    QCOMPARE(run.err,
        QString("brisola-pratica incentivi: Il file delle regole degli incentivi «rotte.csv» non "
                "si può usare: manca la regola «regole / edizione».\n"));

    run = runCli({ "incentivi", path, "--json", "--regole", m_dir->filePath("nessuno.csv") });
    QCOMPARE(run.status, 1);
    QVERIFY(run.err.contains("«nessuno.csv»: il file non esiste."));

    QVERIFY(m_dir->installFile("rotta.brisola", R"({"formato": "brisola-pratica", "versione": 2)"));
    run = runCli({ "incentivi", m_dir->filePath("rotta.brisola"), "--json" });
    // An unreadable job is status 1 here, and nothing goes to standard output, so a program that
    // reads the JSON never gets half of it.
    QCOMPARE(run.status, 1);
    QVERIFY(run.out.isEmpty());
    QVERIFY(run.err.startsWith("brisola-pratica incentivi: Errore di Apertura: Impossibile aprire "
                               "la pratica \"rotta.brisola\""));
}

// The sheet for ENEA's portal from the command line is the job window's.
void TestPraticaCli::schedaIsTheJobWindows()
{
    // No logo (an earlier test may have named one in a folder now gone).
    QSettings(QStringLiteral("Brisola"), QStringLiteral("Brisola")).remove("azienda/logo");
    pratica::Pratica job = formJob();
    job.comune = "Milano";
    // The sheet has to turn this date into the deadline ninety days later: January gives 31 days,
    // February brings them to 59 and March to 90, hence 31/03/2027.
    job.fineLavori = "2026-12-31";
    // With this code filled in, the paper reports the entry as sent and quotes the code.
    job.cpid = "ENEA-2026-7";
    const QString path = m_dir->filePath("scheda.brisola");
    QVERIFY(!pratica::savePraticaFile(path, job));
    const QString fromWindow = m_dir->filePath("finestra_scheda.pdf");
    exportFromWindow(job, path, "pushButton_schedaEnea", fromWindow);
    const QString fromCli = m_dir->filePath("cli_scheda.pdf");
    const CliRun run = runCli({ "scheda", path, "-o", fromCli });
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QCOMPARE(run.out, "Scheda scritta in " + fromCli + "\n");
    const QString text = pdfText(fromCli);
    QVERIFY(text.contains("Scheda per il portale ENEA"));
    QVERIFY(text.contains("Comune: Milano"));
    QVERIFY(text.contains("Termine per l'invio: 31/03/2027"));
    QVERIFY(text.contains("Inviata (CPID ENEA-2026-7)"));
    // The phrases were checked first, so this equality cannot come from two empty texts.
    QCOMPARE(text, pdfText(fromWindow));
}

// Status 0 goes with standard output and 2 with standard error. The job names such as "a" and
// "a.brisola" belong to no file the tests create, so these rows also show that the arguments are
// judged before a job is opened.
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
    // Neither the reference nor the job exists, and the reference is the one reported, so it is
    // checked first.
    QTest::newRow("ricalcola missing reference") << QStringList { "ricalcola", "--riferimento", "nessuno.sqlite", "a" } << 2 << "brisola-pratica ricalcola: il file di riferimento «nessuno.sqlite» non esiste";
    QTest::newRow("pdf no output") << QStringList { "pdf", "a.brisola" } << 2 << "brisola-pratica pdf: manca il file PDF (-o FILE)";
    QTest::newRow("scheda no output") << QStringList { "scheda", "a.brisola" } << 2 << "brisola-pratica scheda: manca il file PDF (-o FILE)";
    QTest::newRow("scheda no job") << QStringList { "scheda", "-o", "s.pdf" } << 2 << "brisola-pratica scheda: manca il file della pratica";
    QTest::newRow("da-csv no sheet") << QStringList { "da-csv", "-o", "p.brisola" } << 2 << "brisola-pratica da-csv: manca il foglio CSV";
    QTest::newRow("da-csv no output") << QStringList { "da-csv", "f.csv" } << 2 << "brisola-pratica da-csv: manca il file della pratica (-o FILE)";
    QTest::newRow("incentivi no json") << QStringList { "incentivi", "a.brisola" } << 2 << "brisola-pratica incentivi: manca --json";
    QTest::newRow("incentivi no job") << QStringList { "incentivi", "--json" } << 2 << "brisola-pratica incentivi: manca il file della pratica";
    QTest::newRow("incentivi no rules value") << QStringList { "incentivi", "a.brisola", "--json", "--regole" } << 2 << "brisola-pratica incentivi: manca il valore dell’opzione --regole";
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
    // Only the first line is compared, because the help text goes on after it. The stream is
    // chosen by the expected status.
    QCOMPARE((status == 0 ? run.out : run.err).section('\n', 0, 0), first);
    // The other stream must stay empty: help never appears among the errors, and an error never
    // ends up in output that a script might read.
    QVERIFY((status == 0 ? run.err : run.out).isEmpty());
}

// The tests open real windows and dialogs, so they need a main with a GUI application, unlike
// tests of plain functions.
BRISOLA_GUI_TEST_MAIN(TestPraticaCli)
#include "tst_praticacli.moc"
