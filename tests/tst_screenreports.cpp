// The gtot declaration reports of the three screen dialogs: the 43 lines of
// each variant and the save flow through Qt's own file dialog.
#include "declarations/screenreport.h"
#include "declarations/timestamp.h"
#include "dialogs/infodialogschermincl.h"
#include "dialogs/infodialogschermoriz.h"
#include "dialogs/infodialogschermvert.h"
#include "support/fixtures.h"
#include "support/guitestmain.h"
#include "support/modalwatcher.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

using brisola::declarations::ScreenReportTexts;
using brisola::declarations::ScreenVariant;
using brisola::test::ModalWatcher;
using brisola::test::StdoutCapture;
using brisola::test::WorkDir;

namespace {

// The list tables each end in a "Seleziona" row. The texts that the tests select, such as "Opaco"
// or "bianco", must stay in these lists, because a combo box that is not editable ignores
// setCurrentText for a text it does not hold. The glass row (1.0, 0.5) carries the Ug and g on
// which the expected reports rest.
const QString kListsSql = QStringLiteral(R"(
CREATE TABLE Opacita (Opacita TEXT);
INSERT INTO Opacita VALUES ('Opaco'), ('Trasparente medio'), ('Molto trasparente'), ('Seleziona');
CREATE TABLE Colore (Coloreschermatura TEXT);
INSERT INTO Colore VALUES ('bianco'), ('pastello'), ('scuro'), ('nero'), ('Seleziona');
CREATE TABLE Posizione_scherm (Posizione TEXT);
INSERT INTO Posizione_scherm VALUES ('Esterna'), ('Interna'), ('Veneziana interna con alette a 45°'),
    ('Seleziona');
CREATE TABLE Opacitainclinate (Opacitainclinate TEXT);
INSERT INTO Opacitainclinate VALUES ('Opaco'), ('Trasparente medio'), ('Seleziona');
CREATE TABLE TABVETROPARAM (Ug, g);
INSERT INTO TABVETROPARAM VALUES (5.7, 0.85), (1.0, 0.5), (1.6, 0.67), (0.8, 0.4);
)");

// This array and the two after it are indexed by the integer value of ScreenVariant: 0 parallel, 1
// inclined, 2 horizontal. Their entries must keep that order.
const char *const kOpacityList[]
    = { "comboBox_opacschervert", "comboBox_opacscherincl", "comboBox_opacscheroriz" };
const char *const kCalcola[] = { "pushButton_CALCOLAGTOTschervert",
    "pushButton_CALCOLAGTOTscherincl", "pushButton_CALCOLAGTOTscheroriz" };
const char *const kReport[]
    = { "pushButton_REPORTschervert", "pushButton_REPORTscherincl", "pushButton_REPORTscheroriz" };

// Searches the whole tree below the window by object name and type. A miss ends the program
// through qFatal, so callers use the result without a null check. The widget still belongs to its
// window.
template <typename T> T *child(QObject *window, const char *name)
{
    T *found = window->findChild<T *>(name);
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// A dialog with "Vetro doppio chiaro" (g 0.5, Ug 1.0), the given opacity (and
// for the parallel screen "bianco", "Veneziana interna con alette a 45°"),
// after a good "CALCOLA".
std::unique_ptr<QDialog> computedDialog(
    int variant, QLineEdit *target, const QString &opacity, const QString &exposure)
{
    // The setters are called on the concrete types, so each branch builds its own dialog and only
    // then hands it over as a QDialog. Callers declare the target before the dialog, so the line
    // edit outlives the dialog that holds its pointer.
    std::unique_ptr<QDialog> dialog;
    const QString glass = QStringLiteral("Vetro doppio chiaro");
    if (variant == int(ScreenVariant::Parallel)) {
        // The exposure is not used for this variant; the data rows pass an empty text for it.
        auto d = std::make_unique<InfoDialog_Schermvert>(target, nullptr);
        d->setGlassType(glass);
        child<QComboBox>(d.get(), "comboBox_coloreschervert")->setCurrentText("bianco");
        child<QComboBox>(d.get(), "comboBox_posizioneschervert")
            ->setCurrentText("Veneziana interna con alette a 45°");
        dialog = std::move(d);
    } else if (variant == int(ScreenVariant::Inclined)) {
        auto d = std::make_unique<InfoDialog_Schermincl>(target, nullptr);
        d->setGlassType(glass);
        d->setExposure(exposure);
        dialog = std::move(d);
    } else {
        auto d = std::make_unique<InfoDialog_Schermoriz>(target, nullptr);
        d->setGlassType(glass);
        d->setExposure(exposure);
        dialog = std::move(d);
    }
    child<QComboBox>(dialog.get(), kOpacityList[variant])->setCurrentText(opacity);
    // Comes last, since the calculation needs the inputs set above. click() does nothing on a
    // disabled button.
    child<QPushButton>(dialog.get(), kCalcola[variant])->click();
    return dialog;
}

// The file's bytes with the time stamp of line 41 replaced by {STAMP}; the
// stamp itself in *stamp.
QByteArray withStampMarked(QByteArray bytes, QString *stamp)
{
    // Both line ends are part of the pattern, so only a whole line matches. A stamp ending in "
    // (Locale)" does not match: the bytes then come back unchanged, the stamp stays empty and the
    // comparison in save() fails.
    static const QRegularExpression line41(
        QStringLiteral("\nData: (\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d)\n"));
    // Latin-1 turns each byte into one character, so the match positions are also byte positions.
    // Decoding as UTF-8 would make the two bytes of a "°" one character and shift every position
    // after it.
    const QRegularExpressionMatch m = line41.match(QString::fromLatin1(bytes));
    if (!m.hasMatch())
        return bytes;
    *stamp = m.captured(1);
    return bytes.replace(m.capturedStart(0), m.capturedLength(0), "\nData: {STAMP}\n");
}

// A file that cannot be opened gives the same empty result as an empty file, so tests must check
// for emptiness where the difference from real content matters.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An expected report from tests/data, with its time stamp written as {STAMP}.
QByteArray expectedReport(const QString &name)
{
    // A data file that is not found ends up as an empty array, which the callers reject before
    // comparing anything.
    return readAll(QFINDTESTDATA("data/" + name));
}

} // namespace

// Qt Test calls initTestCase() once, then runs init() and cleanup() around every data row. The
// save dialog's handler writes the recorded fields while a click on the report button is still
// running, and the test reads them after that click returns.
class TestScreenReports : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void lines_data();
    void lines();
    void save_data();
    void save();
    void cancel();
    void replaceAndFailures();
    void timestamp_data();
    void timestamp();

private:
    // Drives the save dialog: records what it proposes, then saves to `path`
    // (or cancels when `path` is empty).
    void answerSaveDialog(const QString &path);

    QTemporaryDir m_home;
    std::unique_ptr<WorkDir> m_dir;
    std::unique_ptr<ModalWatcher> m_watcher;
    // This field and the three after it hold what the save dialog showed when it last opened; each
    // opening overwrites them.
    QString m_caption;
    QStringList m_filters;
    QString m_suffix;
    QString m_proposed;
};

void TestScreenReports::initTestCase()
{
    // A home of our own with a Documents folder, where the save dialog starts.
    QVERIFY(m_home.isValid());
    QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("Documents")));
    // Must happen before a save dialog opens, because Qt takes the home folder from this variable
    // on Unix.
    qputenv("HOME", m_home.path().toLocal8Bit());
    // A user-dirs.dirs file in the real configuration folder could move Documents elsewhere. The
    // new folder has none, so the proposal stays below m_home.
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral(".config")).toLocal8Bit());
}

void TestScreenReports::init()
{
    m_dir = std::make_unique<WorkDir>();
    QVERIFY(m_dir->installDatabase(kListsSql));
    m_watcher = std::make_unique<ModalWatcher>();
    m_caption.clear();
    m_filters.clear();
    // Not empty on purpose: save() expects an empty suffix, and this start value makes that check
    // fail if the dialog was never seen.
    m_suffix = QStringLiteral("unset");
    m_proposed.clear();
}

void TestScreenReports::cleanup()
{
    // The reverse of init(): the watcher goes before the folder.
    m_watcher.reset();
    m_dir.reset();
}

// Call it before the click, because the click does not return until the modal dialog is closed.
// The handler outlives m_watcher->clear() and answers later openings too, which the second save in
// replaceAndFailures() relies on.
void TestScreenReports::answerSaveDialog(const QString &path)
{
    // The path is captured by value, since the handler runs after this function has returned.
    m_watcher->setDialogHandler([this, path](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        if (!files) {
            // Any other dialog is closed at once, so that it cannot hold up the test.
            dialog->reject();
            return;
        }
        // Recorded before the dialog is answered, because selectFile would replace the proposed
        // name.
        m_caption = files->windowTitle();
        m_filters = files->nameFilters();
        m_suffix = files->defaultSuffix();
        // value(0) gives an empty string for an empty list, where first() would not be allowed.
        m_proposed = files->selectedFiles().value(0);
        if (path.isEmpty()) {
            files->reject();
            return;
        }
        // selectFile leaves a focused file-name field as it is.
        if (QWidget *focused = files->focusWidget())
            focused->clearFocus();
        files->selectFile(path);
        // For a file that already exists, accepting first raises the dialog's own question about
        // replacing it. That box counts among those the tests expect.
        static_cast<QDialog *>(files)
            ->accept(); // QFileDialog::accept, reached through the public base
    });
}

void TestScreenReports::lines_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<QString>("opacity");
    QTest::addColumn<QString>("exposure");
    // The expected files are shared with save(), where the dialog works out the value itself. So
    // 0.36, 0.17 and 0.23 are also the results the dialogs must reach from the same inputs.
    QTest::addColumn<QString>("gtot");
    QTest::addColumn<QString>("expectedFile");
    // clang-format off
    QTest::newRow("parallel")   << int(ScreenVariant::Parallel)   << "Opaco"             << ""      << "0.36" << "screenreport_parallel.txt";
    QTest::newRow("inclined")   << int(ScreenVariant::Inclined)   << "Trasparente medio" << "OVEST" << "0.17" << "screenreport_inclined.txt";
    QTest::newRow("horizontal") << int(ScreenVariant::Horizontal) << "Opaco"             << "SUD"   << "0.23" << "screenreport_horizontal.txt";
    // clang-format on
}

// Checks the report text without a dialog, by filling the texts by hand.
void TestScreenReports::lines()
{
    QFETCH(int, variant);
    QFETCH(QString, opacity);
    QFETCH(QString, exposure);
    QFETCH(QString, gtot);
    QFETCH(QString, expectedFile);
    const QByteArray expected = expectedReport(expectedFile);
    QVERIFY2(!expected.isEmpty(), qPrintable(expectedFile));
    ScreenReportTexts texts;
    texts.opacita = opacity;
    texts.colore = QStringLiteral("bianco");
    texts.posizione = QStringLiteral("Veneziana interna con alette a 45°");
    texts.esposizione = exposure;
    texts.gtot = gtot;
    texts.tipoVetro = QStringLiteral("Vetro doppio chiaro");
    // A fixed stamp keeps the result repeatable; it is put in place of {STAMP} in the expected
    // file below.
    texts.dataOra = QStringLiteral("01/08/2024 14:05:09");
    const QStringList lines
        = brisola::declarations::screenReportLines(ScreenVariant(variant), texts);
    QCOMPARE(lines.size(), 43);
    // join() puts line ends only between lines, so the last one is added to reach 43. The expected
    // bytes are copied first because replace() changes its object in place.
    QCOMPARE((lines.join(u'\n') + u'\n').toUtf8(),
        QByteArray(expected).replace("{STAMP}", texts.dataOra.toUtf8()));

    // A longer value is written whole and moves the bar to the right.
    texts.gtot = QStringLiteral("500.00");
    // The padding is a fixed number of spaces after the value. For the parallel screen the six
    // characters of "500.00" and 11 spaces put the bar at index 17, where "0.36" puts it at 15;
    // the other variants give 15 and 13.
    const QString bar
        = variant == int(ScreenVariant::Parallel) ? QString(11, u' ') : QString(9, u' ');
    // Index 32 counts from zero, so this is the 33rd line of the report.
    QCOMPARE(brisola::declarations::screenReportLines(ScreenVariant(variant), texts).at(32),
        "500.00" + bar + "| Vetro doppio chiaro");
}

void TestScreenReports::save_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<QString>("opacity");
    QTest::addColumn<QString>("exposure");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("proposedName");
    QTest::addColumn<QString>("expectedFile");
    // clang-format off
    QTest::newRow("parallel")   << int(ScreenVariant::Parallel)   << "Opaco"             << ""      << "Salva Report"             << "Report_Schermatura_Verticale.txt"   << "screenreport_parallel.txt";
    QTest::newRow("inclined")   << int(ScreenVariant::Inclined)   << "Trasparente medio" << "OVEST" << "Salva Report Obliquo"     << "Report_Schermatura_Obliqua.txt"     << "screenreport_inclined.txt";
    QTest::newRow("horizontal") << int(ScreenVariant::Horizontal) << "Opaco"             << "SUD"   << "Salva Report Orizzontale" << "Report_Schermatura_Orizzontale.txt" << "screenreport_horizontal.txt";
    // clang-format on
}

void TestScreenReports::save()
{
    QFETCH(int, variant);
    QFETCH(QString, opacity);
    QFETCH(QString, exposure);
    QFETCH(QString, caption);
    QFETCH(QString, proposedName);
    QFETCH(QString, expectedFile);
    const QByteArray expected = expectedReport(expectedFile);
    QVERIFY2(!expected.isEmpty(), qPrintable(expectedFile));
    QLineEdit target;
    const auto dialog = computedDialog(variant, &target, opacity, exposure);
    dialog->show();
    // The calculation must have enabled the button, otherwise the click below would do nothing.
    QVERIFY(child<QPushButton>(dialog.get(), kReport[variant])->isEnabled());
    const QString path = m_dir->filePath(QStringLiteral("dichiarazione.txt"));
    answerSaveDialog(path);
    // Drops the boxes recorded so far, so that the count and first() below refer to this save
    // alone.
    m_watcher->clear();
    m_watcher->expectBoxes(1);
    const QDateTime before = QDateTime::currentDateTime();
    // Returns only after the save dialog and the completion box have been closed, so the results
    // can be checked straight away.
    child<QPushButton>(dialog.get(), kReport[variant])->click();
    const QDateTime after = QDateTime::currentDateTime();

    QCOMPARE(m_caption, caption);
    QCOMPARE(m_filters, QStringList({ "File di testo (*.txt)", "Tutti i file (*.*)" }));
    QVERIFY(m_suffix.isEmpty());
    QCOMPARE(m_proposed, m_home.filePath("Documents/" + proposedName));
    QCOMPARE(m_watcher->boxes().size(), 1);
    QCOMPARE(m_watcher->boxes().first().kind, QString("information"));
    QCOMPARE(m_watcher->boxes().first().title, QString("Salvataggio completato"));
    QCOMPARE(m_watcher->boxes().first().text, "Report salvato con successo in:\n" + path);

    QString stamp;
    // Also fills the stamp, which the time check below needs.
    QCOMPARE(withStampMarked(readAll(path), &stamp), expected);
    const QTimeZone rome("Europe/Rome");
    const QDateTime stamped = QDateTime::fromString(stamp, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    // The stamp has whole seconds only: a save begun at 10:00:00.700 may be stamped 10:00:00,
    // before its own start, hence the second of slack. Cutting off the fraction never makes it
    // later, so the upper bound needs none. Reading it as Rome time makes the comparison
    // independent of the machine's zone.
    QVERIFY2(QDateTime(stamped.date(), stamped.time(), rome) >= before.addSecs(-1)
            && QDateTime(stamped.date(), stamped.time(), rome) <= after,
        qPrintable(stamp));
    // The report changes nothing in the dialog.
    QVERIFY(child<QPushButton>(dialog.get(), kReport[variant])->isEnabled());
}

void TestScreenReports::cancel()
{
    QLineEdit target;
    const auto dialog = computedDialog(int(ScreenVariant::Inclined), &target, "Opaco", "SUD");
    answerSaveDialog(QString());
    m_watcher->clear();
    child<QPushButton>(dialog.get(), kReport[1])->click();
    // Shows that the save dialog did open; without this, the two checks below would also pass if
    // the click had done nothing.
    QCOMPARE(m_caption, QString("Salva Report Obliquo"));
    QVERIFY(m_watcher->boxes().isEmpty());
    // Only the database from init() may be in the folder, so a cancelled save leaves no file
    // behind, not even a temporary one.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList { "data.sqlite" });
}

void TestScreenReports::replaceAndFailures()
{
    QLineEdit target;
    const auto dialog = computedDialog(int(ScreenVariant::Horizontal), &target, "Opaco", "SUD");
    // One dialog serves all the cases below, so each also shows that the button still works after
    // the save or failure before it.
    auto *report = child<QPushButton>(dialog.get(), kReport[2]);

    // No suffix is added to a name typed without one.
    const QString bare = m_dir->filePath(QStringLiteral("dichiarazione"));
    answerSaveDialog(bare);
    m_watcher->expectBoxes(1); // the completion
    report->click();
    QVERIFY(QFile::exists(bare));
    QVERIFY(!QFile::exists(bare + ".txt"));

    // A second save to the same name asks, and replaces the file.
    QVERIFY(QFile::resize(bare, 3));
    // Stays in force to the end of the test, where the last case has to agree to a replacement
    // again.
    m_watcher->setBoxAnswer(QMessageBox::Yes);
    m_watcher->clear();
    m_watcher->expectBoxes(2);
    report->click();
    QCOMPARE(m_watcher->boxes().size(), 2);
    QCOMPARE(m_watcher->boxes().first().kind, QString("warning")); // the dialog's own question
    QCOMPARE(m_watcher->boxes().last().title, QString("Salvataggio completato"));
    QVERIFY(readAll(bare).startsWith("ZEPA-KORV-TLN-VRM\n"));
    QCOMPARE(readAll(bare).count('\n'), 43);

    // A folder that does not exist.
    const QString nowhere = m_dir->filePath(QStringLiteral("manca/dichiarazione.txt"));
    answerSaveDialog(nowhere);
    m_watcher->clear();
    m_watcher->expectBoxes(1);
    report->click();
    QCOMPARE(m_watcher->boxes().size(), 1);
    QCOMPARE(m_watcher->boxes().first().kind, QString("critical"));
    QCOMPARE(m_watcher->boxes().first().title, QString("Errore di Salvataggio"));
    // The fixed text is 29 characters long with its line end, so a greater size means that a
    // reason follows it.
    QVERIFY2(m_watcher->boxes().first().text.startsWith("Impossibile salvare il file:\n")
            && m_watcher->boxes().first().text.size() > 29,
        qPrintable(m_watcher->boxes().first().text));
    QVERIFY(!QFile::exists(nowhere));

    // A failed write leaves an existing file as it was: with a name of the
    // longest length allowed, the temporary file beside it cannot be made.
    const QString longest = m_dir->filePath(QString(251, u'r') + ".txt");
    QVERIFY(m_dir->installFile(QFileInfo(longest).fileName(), "vecchio report\n"));
    answerSaveDialog(longest);
    m_watcher->clear();
    // The question about replacing the file, then the error.
    m_watcher->expectBoxes(2);
    report->click();
    QCOMPARE(m_watcher->boxes().size(), 2);
    QCOMPARE(m_watcher->boxes().last().title, QString("Errore di Salvataggio"));
    QCOMPARE(readAll(longest), QByteArray("vecchio report\n"));
    QVERIFY(report->isEnabled());
}

BRISOLA_GUI_TEST_MAIN(TestScreenReports)
void TestScreenReports::timestamp_data()
{
    QTest::addColumn<QByteArray>("zone");
    // The enum travels as an int, a type Qt Test can store without registration, and is cast back
    // in timestamp().
    QTest::addColumn<int>("note");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("expected"); // empty: the local time with " (Locale)"
    QTest::addColumn<QString>("stdoutNote");

    using brisola::declarations::StampNote;
    // Rome is two hours ahead of UTC in July, so 08:04:03 becomes 10:04:03.
    const QDateTime summer(QDate(2024, 7, 5), QTime(8, 4, 3), Qt::UTC);
    // Daylight saving time follows the zone, and the date turns with it.
    // clang-format off
    QTest::newRow("rome-summer") << QByteArray("Europe/Rome") << int(StampNote::ScreenReport) << summer << "05/07/2024 10:04:03" << "";
    // One hour ahead in winter: 23:30 on 31 December becomes 00:30 on 1 January, so day, month and
    // year all change.
    QTest::newRow("rome-winter") << QByteArray("Europe/Rome") << int(StampNote::ScreenReport) << QDateTime(QDate(2023, 12, 31), QTime(23, 30, 0), Qt::UTC) << "01/01/2024 00:30:00" << "";
    // An unknown zone gives the same local stamp for both kinds of note; only the end of the
    // printed message differs.
    QTest::newRow("no-zone-screen") << QByteArray("Europe/Nowhere") << int(StampNote::ScreenReport) << summer << "" << "Errore nel recupero del fuso orario: Fuso orario 'Europe/Nowhere' non valido.\n";
    QTest::newRow("no-zone-savings") << QByteArray("Europe/Nowhere") << int(StampNote::SavingsReport) << summer << "" << "Errore nel recupero del fuso orario: Fuso orario 'Europe/Nowhere' non valido.. Uso l'ora locale.\n";
    // clang-format on
}

void TestScreenReports::timestamp()
{
    QFETCH(QByteArray, zone);
    QFETCH(int, note);
    QFETCH(QDateTime, now);
    QFETCH(QString, expected);
    QFETCH(QString, stdoutNote);

    // Must exist before the call, so that the message printed during it is caught.
    StdoutCapture out;
    const QString stamp
        = brisola::declarations::reportTimestamp(brisola::declarations::StampNote(note), zone, now);
    // The local time depends on the machine, so it cannot be written in the table and is worked
    // out here. QFETCH made a local copy, so the row itself is not changed.
    if (expected.isEmpty())
        expected = now.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
            + QStringLiteral(" (Locale)");
    QCOMPARE(stamp, expected);
    // For a valid zone the expected note is empty, so this also checks that nothing is printed.
    QCOMPARE(out.text(), stdoutNote);
}

#include "tst_screenreports.moc"
