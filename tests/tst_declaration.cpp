// The job's PDF declaration: its text as a reader of the PDF finds it.
#include "declarations/declaration.h"
#include "numbers/numfmt.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace brisola::calc;
using namespace brisola::pratica;
using namespace brisola::declarations;

namespace {

// Builds a south-facing entry with fixed window data. The saving comes both as a number and as
// text, and nothing here ties the two, so callers must pass matching values such as 10.19 and
// "10.19". Cost, regulation, device type and datasheet keep their defaults, which other tests rely
// on: an untouched entry prints as "esterna" and "manuale".
PraticaEntry entry(const std::string &description, const std::string &gtot, double saving,
    const std::string &savingText)
{
    PraticaEntry e;
    e.description = description;
    e.province = "MI";
    e.glassType = "Vetro doppio chiaro";
    e.exposure = "SUD";
    e.tilt = "90.00";
    e.eer = "3.00";
    e.area = "2.00";
    e.gtot = gtot;
    e.deviceArea = 2.5;
    e.material = "Tessuto acrilico";
    e.saving = saving;
    e.savingText = savingText;
    return e;
}

// The job most tests start from and then alter. Its figures are expected literally elsewhere:
// savings 10.19 + 2.68 make the total 12,87, and gtot 0.12 and 0.40 give classes 3 and 1. Changing
// a value here breaks those expectations.
Pratica smallPratica()
{
    Pratica p;
    p.committente = "Rossi Mario";
    p.indirizzo = "Via Roma 1, Perugia";
    p.date = "2024-06-30";
    p.entries.push_back(entry("Soggiorno finestra 1", "0.12", 10.19, "10.19"));
    p.entries.push_back(entry("Cucina", "0.40", 2.68, "2.68"));
    // The last entry pushed is "Cucina", so only entry 2 has a cost and a motorised regulation;
    // entry 1 stays without a cost, which the ENEA sheet test needs.
    p.entries.back().cost = 850.0;
    p.entries.back().regulation = Regulation::Motorizzata;
    return p;
}

// Company and program data shared by the tests. No judge is set, so a test that needs verdicts
// assigns its own.
DeclarationInfo info()
{
    DeclarationInfo i;
    i.azienda.ragioneSociale = "Tende Bianchi S.r.l.";
    i.azienda.indirizzo = "Corso Italia 5, Assisi";
    i.azienda.partitaIva = "01234567890";
    i.azienda.telefono = "075 123456";
    i.azienda.email = "info@tendebianchi.example";
    // The path is a full one on purpose of the checks: the paper must show only "data.sqlite",
    // followed by the hash and the wording for a shipped file.
    i.reference = { "/opt/brisola/data.sqlite", "3fa4c2d19b07", true };
    i.program = "Brisola 3.00";
    return i;
}

// Runs pdftotext with its output sent to standard output and returns the text with the layout's
// blanks and a form feed at the end of each page. Any failure gives a null string, so a test that
// only checks for absent text must first prove that some text was read.
QString readPdfText(const QString &path)
{
    QProcess p;
    p.start("pdftotext", { "-layout", path, "-" });
    // waitForFinished is also false when the program could not start, so the exit code is looked
    // at only after a run that ended within 30 seconds.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text with runs of blanks made single, as the layout spacing varies.
QString simplified(const QString &text)
{
    QStringList lines;
    // QString::simplified treats newlines and form feeds as blanks too. Splitting first keeps the
    // line breaks that the ^ and $ patterns need, but page breaks are lost, so tests that work by
    // page split the raw text before calling this.
    for (const QString &line : text.split('\n'))
        lines << line.simplified();
    return lines.join('\n');
}

} // namespace

// QtTest runs initTestCase first and skips the other tests if it fails. Apart from the PDF read
// there, the tests build their own job and write under their own file names, so they do not depend
// on one another's results.
class TestDeclaration : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pdfText_data();
    void pdfText();
    void classNoteOnlyWhenNeeded_data();
    void classNoteOnlyWhenNeeded();
    void userTextsEscaped();
    void entryDetails();
    void datasheetAndProvenance();
    void pageNumbersOnLongJob();
    void failedWriteLeavesNothing();
    void signatureWithStatementAndTotal();
    void italianFigures_data();
    void italianFigures();
    void noFolderOfTheMachine();
    void cancelledExportLeavesNothing();
    void eneaGroups_data();
    void eneaGroups();
    void eneaSheet();
    void facadePage();

private:
    // Holds the PDFs, logos and other files written by the tests; the folder is removed with the
    // object.
    QTemporaryDir m_dir;
    // Simplified text of the small job's PDF, set once in initTestCase and read by the rows of
    // pdfText.
    QString m_text;
};

void TestDeclaration::initTestCase()
{
    // Checked before anything is written: without the tool readPdfText returns nothing, and the
    // failure would look like an empty PDF instead of a missing program.
    QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(),
        "pdftotext (poppler-utils) is missing: scripts/install-deps.sh installs it");
    const QString path = m_dir.filePath("Rossi_Mario_dichiarazione.pdf");
    // The writer returns an optional error text, so nullopt means that the file was written.
    QCOMPARE(writeDeclarationPdf(path, smallPratica(), info()), std::nullopt);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5) == "%PDF-");
    m_text = simplified(readPdfText(path));
    QVERIFY(!m_text.isEmpty());
}

// An expected text that starts with ^ is a pattern matched against single lines; the others are
// literal and may run over a line break.
void TestDeclaration::pdfText_data()
{
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("company")     << "Tende Bianchi S.r.l.";
    QTest::newRow("vat")         << "P. IVA 01234567890";
    QTest::newRow("committente") << "Committente: Rossi Mario";
    QTest::newRow("site")        << "Indirizzo del cantiere: Via Roma 1, Perugia";
    QTest::newRow("date")        << "Data: 30/06/2024";
    // Each row starts on one line: number, description, ..., gtot, class (with
    // the mark below class 2) and saving.
    QTest::newRow("row-1")       << "^1 Soggiorno .* 0,12 3 10,19$";
    // The blank before the mark is optional, because the extracted layout may or may not separate
    // the asterisk from the class number.
    QTest::newRow("row-2")       << "^2 Cucina .* 0,40 1 ?\\* 2,68$";
    QTest::newRow("finestra")    << "finestra 1";
    // 10.19 + 2.68 = 12.87, printed with the decimal comma.
    QTest::newRow("total")       << "Totale: 12,87 kWh/anno";
    QTest::newRow("class-note")  << "l'Ecobonus per le schermature solari richiede gtot ≤ 0,35 sul vetro C";
    QTest::newRow("method")      << "UNI/TS 11300-1, metodo mensile; mesi di giugno, luglio e agosto";
    QTest::newRow("reference")   << "File di riferimento: data.sqlite (SHA-256 3fa4c2d19b07), il file fornito con il programma";
    QTest::newRow("program")     << "Programma: Brisola 3.00";
    QTest::newRow("signature")   << "Il dichiarante (timbro e firma)";
    // clang-format on
}

void TestDeclaration::pdfText()
{
    QFETCH(QString, expected);
    // Patterns see the text with its line breaks, so ^ and $ hold at each line. For literal texts
    // the breaks become blanks, since a long sentence wraps on the page; the replacement works on
    // a copy because m_text serves the later rows too.
    const bool found = expected.startsWith('^')
        ? m_text.contains(QRegularExpression(expected, QRegularExpression::MultilineOption))
        : QString(m_text).replace('\n', ' ').contains(expected);
    QVERIFY2(found, qPrintable(expected + "\n---\n" + m_text));
}

void TestDeclaration::classNoteOnlyWhenNeeded_data()
{
    QTest::addColumn<QString>("gtot");
    QTest::addColumn<bool>("note");
    // clang-format off
    QTest::newRow("0.35")      << "0.35" << false;
    // The smallest two-decimal value over the limit; together with the row for 0.35 it shows that
    // the limit itself is still accepted.
    QTest::newRow("0.36")      << "0.36" << true;
    QTest::newRow("0.34")      << "0.34" << false;
    QTest::newRow("0.60")      << "0.60" << true;
    // An entry without a gtot gives nothing to compare, so no note is expected.
    QTest::newRow("no-number") << ""     << false;
    // clang-format on
}

void TestDeclaration::classNoteOnlyWhenNeeded()
{
    QFETCH(QString, gtot);
    QFETCH(bool, note);
    Pratica p = smallPratica();
    // The entries are replaced, not added to: "Cucina" with its 0.40 would bring the note in by
    // itself and hide the effect of the row's value.
    p.entries = { entry("Bagno", gtot.toStdString(), 1.0, "1.00") };
    DeclarationInfo i = info();
    // With a reference file that is not the shipped one the provenance line changes its wording,
    // which the last check of this test looks for.
    i.reference.shipped = false;
    const QString text = paperText(declarationPaper(p, i));
    QCOMPARE(text.contains("richiede gtot ≤ 0,35 sul vetro C"), note);
    QVERIFY(text.contains("diverso dal file fornito con il programma"));
}

// Names and descriptions are typed by the user and may hold markup characters. The text is read
// back from the finished document, so a tag taken as formatting would have vanished from it and
// the literal comparison would fail.
void TestDeclaration::userTextsEscaped()
{
    Pratica p = smallPratica();
    p.committente = "<b>Verdi</b> & figli";
    p.entries.front().description = "Finestra <1>";
    const QString text = paperText(declarationPaper(p, info()));
    QVERIFY(text.contains("Committente: <b>Verdi</b> & figli"));
    QVERIFY(text.contains("Finestra <1>"));
}

void TestDeclaration::entryDetails()
{
    // Cells of the table interleave in the PDF's text, so the device data and
    // the window's elements are read from the document itself.
    Pratica p = smallPratica();
    // The reference stays valid because no entry is added to the vector after this line.
    PraticaEntry &e = p.entries.front();
    e.overhang = true;
    e.overhangAngle = "25.00";
    e.fin = true;
    e.finAngle = "30.50";
    e.finSide = "EST";
    // Nine factors, three for each month from June to August: the first three print as "giu
    // 0,50/0,80/0,90", the next three as July, the last three as August.
    e.factors = { "0.50", "0.80", "0.90", "0.51", "0.81", "0.91", "0.52", "0.82", "0.92" };
    e.deviceType = DeviceType::Integrata;
    // Given in the order g, Ug, τe, ρe and position. The figures are padded when printed: 1.1
    // becomes 1,10 and 0.07 becomes 0,070.
    e.scheda = SchedaTecnica { 0.75, 1.1, 0.07, 0.63, "esterna" };
    const QString text = paperText(declarationPaper(p, info()));
    QVERIFY(text.contains(
        "esterna, superficie della schermatura 2,50 m², Tessuto acrilico, motorizzata, 850,00 €"));
    // Entry 1 has no cost, so its line ends with the datasheet values and no amount in euro,
    // unlike the line of entry 2 above.
    QVERIFY(text.contains("integrata, superficie della schermatura 2,50 m², Tessuto acrilico, "
                          "manuale, gtot da scheda tecnica (g 0,75, Ug 1,10, τe 0,070, ρe 0,630, "
                          "esterna)"));
    QVERIFY(text.contains("aggetto orizzontale 25,00°; aggetto verticale 30,50° (EST); Fob giu "
                          "0,50/0,80/0,90, lug 0,51/0,81/0,91, ago 0,52/0,82/0,92"));
    // Overhang and fin are set but no obstruction is, so the word must not appear at all.
    QVERIFY(!text.contains("ostruzione"));
}

void TestDeclaration::datasheetAndProvenance()
{
    // τe and ρe keep the third decimal a datasheet gives (22.5 % = 0.225); the
    // notes on estimated reference values are the entry's own, not the job's.
    Pratica p = smallPratica();
    PraticaEntry &e = p.entries.front();
    e.scheda = SchedaTecnica { 0.59, 1.2, 0.225, 0.577, "interna" };
    const std::string note = "Irradiazione stimata per la provincia: valore non tratto dalla UNI "
                             "10349";
    e.provenance = { note, "Altra <nota>" };
    const QString text = paperText(declarationPaper(p, info()));
    QVERIFY(text.contains("gtot da scheda tecnica (g 0,59, Ug 1,20, τe 0,225, ρe 0,577, interna)"));
    // Exactly one occurrence: the note belongs to entry 1, and a copy under entry 2 or among the
    // job's general notes would raise the count.
    QCOMPARE(text.count(QString::fromStdString(note)), 1);
    QVERIFY(text.contains("Altra <nota>"));
}

void TestDeclaration::pageNumbersOnLongJob()
{
    Pratica p = smallPratica();
    // The job already has two entries, so names start from 3 and the name's number equals the
    // row's: the last one reads "62 Finestra 62".
    for (int i = 0; i < 60; ++i)
        p.entries.push_back(entry("Finestra " + std::to_string(i + 3), "0.20", 1.0, "1.00"));
    DeclarationInfo i = info();
    QImage logo(120, 60, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    i.azienda.logoPath = m_dir.filePath("logo.png");
    // The logo must be on disk before the PDF is written, as the declaration gets only its path.
    QVERIFY(logo.save(i.azienda.logoPath));
    const QString path = m_dir.filePath("lunga.pdf");
    QCOMPARE(writeDeclarationPdf(path, p, i), std::nullopt);
    const QString raw = readPdfText(path);
    const QString text = simplified(raw);
    // pdftotext closes each page with a form feed, so the split leaves an empty last part, which
    // is dropped to keep the page count right.
    const QStringList pages = raw.split('\f', Qt::SkipEmptyParts);
    QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));
    // Every page ends with its number and the number of pages.
    for (int n = 0; n < pages.size(); ++n) {
        const QString page = simplified(pages.at(n)).trimmed();
        if (page.isEmpty())
            continue;
        QVERIFY2(page.endsWith(QStringLiteral("pagina %1 di %2").arg(n + 1).arg(pages.size())),
            qPrintable(page.right(40)));
    }
    QVERIFY(text.contains("62 Finestra 62"));
    // 12.87 from the two starting entries plus 60 entries of 1.00 each.
    QVERIFY(text.contains("Totale: 72,87 kWh/anno"));
}

// The folder "manca" is not created, so the file cannot be opened for writing. The writer must
// report an error and leave no file behind.
void TestDeclaration::failedWriteLeavesNothing()
{
    const QString path = m_dir.filePath("manca/dichiarazione.pdf");
    const std::optional<QString> error = writeDeclarationPdf(path, smallPratica(), info());
    QVERIFY(error.has_value());
    QVERIFY(!QFile::exists(path));
}

// For every job size from 1 to 60 entries (long descriptions, notes on some
// entries, so that blocks fall on every position of a page): the page with the
// signature holds the statement and the total, every page names the client,
// the date and its number, and each device's block is on one page.
void TestDeclaration::signatureWithStatementAndTotal()
{
    Pratica p = smallPratica();
    // The job starts empty and gains one entry per round, so each size is laid out and checked in
    // turn over the same output file.
    p.entries.clear();
    // Declared outside the loop because the final check counts the pages of the last and longest
    // job.
    QString raw;
    const QString path = m_dir.filePath("firma.pdf");
    for (int n = 1; n <= 60; ++n) {
        std::string description = "Finestra " + std::to_string(n);
        if (n % 3 == 0)
            description += " della camera da letto sul lato del giardino";
        // Every fourth entry gets gtot 0.40, which adds the mark and the class note to the page.
        // The saving of entry n is n + 0.25, for example 3.25 for the third, so it identifies the
        // end of that entry's block.
        PraticaEntry e
            = entry(description, n % 4 ? "0.12" : "0.40", n + 0.25, std::to_string(n) + ".25");
        if (n % 5 == 0)
            e.provenance = { "Irradiazione stimata per la provincia: valore non tratto dalla UNI "
                             "10349" };
        p.entries.push_back(e);
        QCOMPARE(writeDeclarationPdf(path, p, info()), std::nullopt);
        raw = readPdfText(path);
        const QStringList pages = raw.split(u'\f', Qt::SkipEmptyParts);
        QVERIFY(!pages.isEmpty());
        int signaturePage = -1;
        for (int i = 0; i < pages.size(); ++i) {
            const QString page = simplified(pages.at(i));
            QVERIFY2(page.contains("Committente: Rossi Mario – dichiarazione del 30/06/2024"),
                qPrintable(QString("%1 entries, page %2").arg(n).arg(i + 1)));
            QVERIFY2(
                page.trimmed().endsWith(QString("pagina %1 di %2").arg(i + 1).arg(pages.size())),
                qPrintable(QString("%1 entries, page %2").arg(n).arg(i + 1)));
            if (page.contains("Il dichiarante (timbro e firma)")) {
                // Still -1 unless an earlier page already held the signature, so this fails when
                // it is printed twice.
                QCOMPARE(signaturePage, -1);
                signaturePage = i;
            }
        }
        QVERIFY2(signaturePage >= 0, qPrintable(QString::number(n)));
        const QString last = simplified(pages.at(signaturePage));
        // The expected total comes from the program's own totalSavingText, so this checks the page
        // it is printed on and not the sum, which other tests compare with fixed figures.
        QVERIFY2(last.contains("Il sottoscritto") && last.contains("sono state fornite le")
                && last.contains(
                    QString("Totale: %1 kWh/anno")
                        .arg(QString::fromStdString(toItalian(totalSavingText(p)).value()))),
            qPrintable(QString("%1 entries:\n%2").arg(n).arg(last)));
        // A device's first line and its last line are on the same page.
        for (int k = 1; k <= n; ++k) {
            // The blank or line end after the number keeps entry 1 from matching "1 Finestra 10",
            // and the anchor keeps it from matching inside the row of entry 11.
            const QRegularExpression first(
                QString("^%1 Finestra %1( |$)").arg(k), QRegularExpression::MultilineOption);
            const QString end = QString("risparmio %1,25 kWh/anno.").arg(k);
            int firstPage = -1;
            int endPage = -1;
            for (int i = 0; i < pages.size(); ++i) {
                const QString page = simplified(pages.at(i));
                if (page.contains(first))
                    firstPage = i;
                // The closing words of a block can wrap, so line breaks become blanks for this
                // search; the first line is searched above with its breaks, because its pattern is
                // anchored.
                if (QString(page).replace(u'\n', u' ').contains(end))
                    endPage = i;
            }
            // Without the first condition an entry found nowhere would pass, as both pages would
            // be -1 and therefore equal.
            QVERIFY2(firstPage >= 0 && firstPage == endPage,
                qPrintable(QString("%1 entries, entry %2: pages %3 and %4")
                               .arg(n)
                               .arg(k)
                               .arg(firstPage)
                               .arg(endPage)));
        }
    }
    // 60 entries take more than one page, so the cases above crossed pages.
    QVERIFY(raw.count(u'\f') >= 2);
}

// Covers rounding to cents, grouping by thousands and the sign.
void TestDeclaration::italianFigures_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("euro");
    // clang-format off
    QTest::newRow("thousands")   << 1250.0      << "1.250,00 €";
    QTest::newRow("cents")       << 2.676       << "2,68 €";
    QTest::newRow("small")       << 0.5         << "0,50 €";
    QTest::newRow("million")     << 1234567.891 << "1.234.567,89 €";
    // Rounding carries into a new digit, so the thousands dot must be placed after rounding:
    // 999.999 gives 1.000,00 and not 1000,00.
    QTest::newRow("hundreds")    << 999.999     << "1.000,00 €";
    QTest::newRow("negative")    << -60000.0    << "-60.000,00 €";
    // clang-format on
}

// Amounts with thousands dots and the decimal comma, the other figures with
// the decimal comma; no decimal point reaches the paper.
void TestDeclaration::italianFigures()
{
    QFETCH(double, value);
    QFETCH(QString, euro);
    QCOMPARE(QString::fromStdString(formatEuro(value)), euro);
    Pratica p = smallPratica();
    // The amount goes into the entry that already has a cost, so it takes the same way to the
    // paper as a real price.
    p.entries.back().cost = value;
    QString text = paperText(declarationPaper(p, info()));
    QVERIFY2(text.contains(euro), qPrintable(text));
    // A decimal point between digits is a figure in the English format (the
    // program's version number aside).
    text.remove(info().program);
    // Matches a point followed by exactly two digits, as in 10.19. In 1.250,00 three digits follow
    // the point, so the thousands dot is not taken for a decimal one.
    const QRegularExpression point("\\d\\.\\d\\d(?!\\d)");
    QRegularExpressionMatch m = point.match(text);
    QVERIFY2(!m.hasMatch(), qPrintable(m.captured()));
}

// Neither the reference file's folder nor the logo's reaches the paper.
void TestDeclaration::noFolderOfTheMachine()
{
    DeclarationInfo i = info();
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    i.azienda.logoPath = m_dir.filePath("loghi/logo.png");
    // QImage::save does not create folders, so this has to come before the logo is saved.
    QVERIFY(QDir().mkpath(m_dir.filePath("loghi")));
    QVERIFY(logo.save(i.azienda.logoPath));
    const QString path = m_dir.filePath("percorsi.pdf");
    QCOMPARE(writeDeclarationPdf(path, smallPratica(), i), std::nullopt);
    const QString text = readPdfText(path);
    // Proves that the text was read and names the reference file; on an empty text the checks for
    // absent folders would pass without testing anything.
    QVERIFY(text.contains("data.sqlite"));
    // Finds an absolute path at a line start or after a blank, such as /opt/brisola/. The slash in
    // "kWh/anno" follows a letter and does not match.
    const QRegularExpression folder("(^|\\s)/[^\\s/]+/", QRegularExpression::MultilineOption);
    QVERIFY2(!text.contains(folder), qPrintable(text));
    QVERIFY(!text.contains(m_dir.path()));
    // Nor the sheet for ENEA's portal.
    const QString sheet = m_dir.filePath("percorsi_scheda.pdf");
    QCOMPARE(writeEneaSheetPdf(sheet, smallPratica(), i), std::nullopt);
    const QString sheetText = readPdfText(sheet);
    QVERIFY(sheetText.contains("Scheda per il portale ENEA"));
    QVERIFY2(!sheetText.contains(folder), qPrintable(sheetText));
    QVERIFY(!sheetText.contains(m_dir.path()));
}

// Stopped while it is painted, the export writes nothing: a new file is not
// made, an existing one keeps its bytes.
void TestDeclaration::cancelledExportLeavesNothing()
{
    Pratica p = smallPratica();
    // A long job makes the painting report its progress several times, so that it can be stopped
    // halfway.
    for (int i = 0; i < 200; ++i)
        p.entries.push_back(entry("Finestra " + std::to_string(i + 3), "0.20", 1.0, "1.00"));
    const QString fresh = m_dir.filePath("annullata.pdf");
    int calls = 0;
    // Progress callback: returning false asks the export to stop. It lets the work go on below 0.6
    // and counts its calls, so the test can tell that the painting had begun.
    const auto stopAt = [&calls](double done) {
        ++calls;
        return done < 0.6;
    };
    PaperOutcome outcome = writePaperPdf(fresh, declarationPaper(p, info()), stopAt);
    QVERIFY(outcome.cancelled);
    // A cancelled export is not a failure: the outcome carries the flag and no error text.
    QCOMPARE(outcome.error, std::nullopt);
    QVERIFY(calls > 1);
    QVERIFY(!QFile::exists(fresh));
    // The wildcard also catches a partial or temporary file left beside the target under the same
    // stem.
    QCOMPARE(QDir(m_dir.path()).entryList({ "annullata*" }, QDir::Files), QStringList());

    const QString existing = m_dir.filePath("esistente.pdf");
    {
        // The inner scope closes the file, so its bytes are on disk before the export is aimed at
        // the same path.
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("prima");
    }
    outcome = writePaperPdf(existing, declarationPaper(p, info()), [](double) { return false; });
    QVERIFY(outcome.cancelled);
    QFile file(existing);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("prima"));
}

void TestDeclaration::eneaGroups_data()
{
    // Two entries, the second changed as the row says; the groups expected.
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("groups");
    // clang-format off
    QTest::newRow("description only") << "description" << 1;
    QTest::newRow("gtot")             << "gtot"        << 2;
    // 0.40 and 0.4 are the same number, so the comparison must not be made on the text.
    QTest::newRow("same gtot, 0.4")   << "gtot-digits" << 1;
    QTest::newRow("glass-C gtot")     << "gtotC"       << 2;
    // Both figures are 0.40, but one refers to glass C and the other to the entry's own glass,
    // which keeps them apart.
    QTest::newRow("glass C vs own")   << "onlyC"       << 2;
    QTest::newRow("exposure")         << "exposure"    << 2;
    QTest::newRow("material")         << "material"    << 2;
    QTest::newRow("regulation")       << "regulation"  << 2;
    QTest::newRow("type")             << "type"        << 2;
    QTest::newRow("cost and areas")   << "cost"        << 1;
    QTest::newRow("non ammessa")      << "excluded"    << 1;
    // clang-format on
}

void TestDeclaration::eneaGroups()
{
    QFETCH(QString, change);
    QFETCH(int, groups);
    Pratica p;
    p.entries = { entry("Soggiorno", "0.40", 5.0, "5.00"), entry("Cucina", "0.40", 3.0, "3.00") };
    p.entries[0].cost = 1000.0;
    p.entries[1].cost = 250.5;
    PraticaEntry &second = p.entries[1];
    // The rows "description" and "excluded" match no branch: the two names already differ, and the
    // exclusion is made in the verdicts below.
    if (change == "gtot")
        second.gtot = "0.41";
    else if (change == "gtot-digits")
        second.gtot = "0.4";
    else if (change == "gtotC") {
        // Both entries get a glass-C value, so only the figures differ and not the kind of gtot.
        p.entries[0].gtotGlassC = "0.30";
        second.gtotGlassC = "0.31";
    } else if (change == "onlyC")
        second.gtotGlassC = "0.40";
    else if (change == "exposure")
        second.exposure = "OVEST";
    else if (change == "material")
        second.material = "Alluminio";
    else if (change == "regulation")
        second.regulation = Regulation::Automatica;
    else if (change == "type")
        second.deviceType = DeviceType::Interna;
    else if (change == "cost") {
        second.area = "1.25";
        second.deviceArea = 1.75;
    }
    JobVerdicts verdicts;
    // Verdicts go with entries by position, so there must be one for each entry before they are
    // set.
    verdicts.voci.resize(2);
    verdicts.voci[0].ecobonus.esito = esitoAmmessa;
    // An entry still to be verified stays in the groups; only one that is not admitted is left
    // out.
    verdicts.voci[1].ecobonus.esito = change == "excluded" ? esitoNonAmmessa : esitoDaVerificare;
    // The full name is needed because the test method of the same name hides the function inside
    // this class.
    const std::vector<EneaGroup> got = brisola::declarations::eneaGroups(p, &verdicts);
    QCOMPARE(int(got.size()), groups);
    if (groups == 1 && change != "excluded") {
        QCOMPARE(got[0].voci, std::vector<int>({ 1, 2 }));
        QCOMPARE(got[0].spesa, 1250.5);
        // The device areas add up to 2.5 + 2.5 = 5.0, or 2.5 + 1.75 = 4.25 in the "cost" row; the
        // window areas below to 2 + 2 = 4.0, or 2 + 1.25 = 3.25.
        QCOMPARE(got[0].superficieSchermatura, change == "cost" ? 4.25 : 5.0);
        QCOMPARE(got[0].superficieFinestrata, change == "cost" ? 3.25 : 4.0);
        // The group keeps the text of its first entry, also when the second one writes the value
        // as "0.4".
        QCOMPARE(got[0].gtot, std::string("0.40"));
        QVERIFY(!got[0].gtotSuVetroC);
    }
    if (change == "excluded")
        QCOMPARE(got[0].voci, std::vector<int>({ 1 }));
    if (change == "onlyC") {
        // Groups follow the order of the entries, so the second group is the one with the glass-C
        // value.
        QVERIFY(!got[0].gtotSuVetroC);
        QVERIFY(got[1].gtotSuVetroC);
    }
}

// The sheet as the client reads it: the general data, one row per group with
// the sums, the entries excluded apart with their reasons, the saving, the
// fees and what to keep.
void TestDeclaration::eneaSheet()
{
    Pratica p = smallPratica();
    p.entries.push_back(entry("Camera", "0.12", 4.0, "4.00"));
    p.entries.back().cost = 1200.0; // joins "Soggiorno finestra 1" (no cost)
    p.entries.back().description = "Camera";
    p.comune = "Perugia";
    p.unita = 2;
    p.inizioLavori = "2026-07-01";
    p.fineLavori = "2026-10-03";
    p.speseTecniche = 1250.0;
    p.cpid = "XK2026AB";
    p.dataInvio = "2026-11-15";
    DeclarationInfo i = info();
    // Stands in for the incentive rules with fixed verdicts, so the test covers only how the sheet
    // presents them.
    i.judge = [](const Pratica &job) {
        JobVerdicts v;
        v.voci.resize(job.entries.size());
        for (auto &e : v.voci)
            e.ecobonus.esito = esitoAmmessa;
        v.voci[1].ecobonus = { esitoNonAmmessa, { "gtot sul vetro C 0,40 > 0,35" } };
        // 10.19 + 4.00, leaving out the 2.68 of the excluded "Cucina".
        v.risparmioDaDichiarare = 14.19;
        v.scadenzaEnea = "2027-01-01";
        return std::optional<JobVerdicts>(v);
    };
    const QString path = m_dir.filePath("scheda.pdf");
    QCOMPARE(writeEneaSheetPdf(path, p, i), std::nullopt);
    const QString raw = readPdfText(path);
    const QString text = simplified(raw);
    const QString flat = QString(text).replace('\n', ' ');
    for (const QString &expected :
        { QString("Scheda per il portale ENEA"), QString("Comune: Perugia"),
            QString("Numero di unità immobiliari: 2"), QString("Inizio lavori: 01/07/2026"),
            QString("Fine lavori: 03/10/2026"), QString("Termine per l'invio: 01/01/2027"),
            QString("Impianto di raffrescamento presente: sì"),
            QString("Inviata il 15/11/2026 (CPID XK2026AB)"),
            QString("2. Cucina: gtot sul vetro C 0,40 > 0,35"),
            QString("Risparmio annuo stimato di energia primaria non rinnovabile: 14,19 kWh/anno"),
            QString("Spese professionali: 1.250,00 €"), QString("bonifico parlante"),
            QString("marcatura CE"), QString("la ricevuta dell'invio, con il CPID") })
        QVERIFY2(flat.contains(expected), qPrintable(expected + "\n---\n" + text));
    // One group: Soggiorno and Camera (same type, exposure, gtot, material,
    // regulation), areas and costs summed, the missing cost marked.
    const QRegularExpression group("^1 esterna 5,00 4,00 SUD 0,12 \\* Tessuto( acrilico)? manuale "
                                   "1.200,00 \\*\\* 1, 3$",
        QRegularExpression::MultilineOption);
    // The row sums 2.5 + 2.5 = 5,00 of device and 2 + 2 = 4,00 of window. Its cost is that of
    // "Camera" alone, hence the double mark, and "1, 3" are the entries' numbers in the job.
    QVERIFY2(text.contains(group), qPrintable(text));
    QVERIFY(!text.contains(QRegularExpression("^2 esterna", QRegularExpression::MultilineOption)));
    for (const QString &page : raw.split('\f', Qt::SkipEmptyParts))
        QVERIFY(simplified(page).contains("Committente: Rossi Mario"));

    // No cooling: nothing to declare, and the note says why.
    p.raffrescamento = false;
    // Without a judge the sheet must work out the deadline itself: 90 days after 3 October 2026 is
    // 1 January 2027.
    i.judge = nullptr;
    const QString noCooling = paperText(eneaSheetPaper(p, i));
    QVERIFY(noCooling.contains("non rinnovabile: 0,00 kWh/anno"));
    QVERIFY(noCooling.contains("nessun impianto di raffrescamento"));
    QVERIFY(noCooling.contains("Termine per l'invio: 01/01/2027 (fine lavori + 90 giorni)"));
}

// For a job Conto Termico does not exclude, the declaration ends with one
// table per façade of the entries it does not exclude, with their totals.
void TestDeclaration::facadePage()
{
    Pratica p = smallPratica();
    p.entries.push_back(entry("Studio", "0.10", 1.0, "1.00"));
    p.entries.back().exposure = "OVEST";
    p.entries.back().gtotGlassC = "0.09";
    // Gets no glass-C gtot, so its class in the façade table must read "non indicata" although its
    // own gtot is known.
    p.entries.push_back(entry("Bagno", "0.10", 1.0, "1.00"));
    p.entries.back().exposure = "OVEST";
    p.entries[0].gtotGlassC = "0.12";
    p.entries[0].deviceArea = 3.25;
    // Captured by reference in the judge, so changing it later alters the verdict on the job
    // without building a new judge.
    QString jobVerdict = esitoDaVerificare;
    DeclarationInfo i = info();
    i.judge = [&jobVerdict](const Pratica &job) {
        JobVerdicts v;
        v.voci.resize(job.entries.size());
        for (auto &e : v.voci)
            e.contoTermico.esito = esitoDaVerificare;
        v.voci[1].contoTermico = { esitoNonAmmessa, { "classe 1 sul vetro C" } };
        v.contoTermico.esito = jobVerdict;
        return std::optional<JobVerdicts>(v);
    };
    const QString path = m_dir.filePath("facciate.pdf");
    QCOMPARE(writeDeclarationPdf(path, p, i), std::nullopt);
    const QStringList pages = readPdfText(path).split('\f', Qt::SkipEmptyParts);
    QVERIFY(pages.size() >= 2);
    const QString last = simplified(pages.last());
    QVERIFY2(last.contains("Schermature per facciata"), qPrintable(last));
    QVERIFY(!last.contains("Il dichiarante"));
    // The column headings may take two or three lines, hence the optional last break. The south
    // total equals the single row of entry 1, which shows that the excluded "Cucina" is not
    // summed.
    QVERIFY2(last.contains(QRegularExpression(
                 "Facciata SUD\n.*\n.*\n.*\n?1 Soggiorno finestra 1 3,25 2,00 3 1,2\n"
                 "Totale della facciata 3,25 2,00\n")),
        qPrintable(last));
    QVERIFY(!last.contains("Cucina")); // excluded by Conto Termico
    QVERIFY2(last.contains("3 Studio 2,50 2,00 4 1,2")
            && last.contains("4 Bagno 2,50 2,00 non "
                             "indicata 1,2"),
        qPrintable(last));
    // Two west entries of 2.50 and 2.00 each; the one without a class still counts in the total.
    QVERIFY(last.contains("Totale della facciata 5,00 4,00"));

    // The same judge now excludes the whole job while its verdicts on the entries stay as they
    // were, so the tables must go because of the job's verdict alone.
    jobVerdict = esitoNonAmmessa;
    QVERIFY(!paperText(declarationPaper(p, i)).contains("Schermature per facciata"));
}

// The test class is defined in this source file, so its moc output has to be included here, after
// the class.
QTEST_MAIN(TestDeclaration)
#include "tst_declaration.moc"
