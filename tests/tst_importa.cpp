// The user's own tables: each kind of faulty CSV is refused with its file, line
// and column and writes nothing; accepted tables land in a new reference file,
// marked as the user's, and move the result of "CALCOLA" as they should.
#include "mainwindow/widget.h"
#include "reference/provenance.h"
#include "support/fixtures.h"
#include "support/guitestmain.h"
#include "support/modalwatcher.h"
#include "tools/checkdb/checkdb.h"
#include "tools/checkdb/provenancesummary.h"
#include "tools/importa/importa.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

using brisola::importa::formatError;
using brisola::importa::importTables;
using brisola::reference::CellStatus;
using brisola::reference::Database;

// Writes small CSV tables into a temporary folder, imports them into a copy of the reference file,
// through importTables() or the command-line tool, and compares messages, file digests, cells and
// provenance. The folder, m_base and the output path are shared by the tests: initTestCase() makes
// the copy once and init() removes the previous output before each test and data row. Shared files
// must therefore stay as they are, and tests that need a spoilt base or an exact folder listing
// work in a temporary folder of their own. Others go further and run the main window on the
// result.
class TestImporta : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void faultyTableWritesNothing_data();
    void faultyTableWritesNothing();
    void hostileTables_data();
    void hostileTables();
    void acceptedForms_data();
    void acceptedForms();
    void roundTrip();
    void cellGivenTwice();
    void rowOrderDoesNotMatter();
    void shippedTemplatesFilledIn();
    void calcolaFollowsImport_data();
    void calcolaFollowsImport();
    void baseIsNeverTheOutput();
    void commandLine();
    void outputRefused_data();
    void outputRefused();
    void forgottenDestinationReplacesNothing();
    void fullDisk_data();
    void fullDisk();
    void endlessViewIsRefused_data();
    void endlessViewIsRefused();
    void controlCharactersAreShownEscaped();
    void triggersDoNotFire();

private:
    QString write(const QString &name, const QByteArray &bytes);
    // One fixed path for the tests that share m_dir; init() clears it, so a file found here was
    // written by the running test or row.
    QString output() const { return m_dir.filePath(QStringLiteral("mio.sqlite")); }

    QTemporaryDir m_dir;
    QString m_base;
};

namespace {

const QByteArray kFactorHeader = "Fattore;Mese;Esposizione;Valore [-]\n";
const QByteArray kShadingHeader
    = "Elemento;Mese;Fascia;Esposizione;Angolo da [°];Angolo a [°];Valore [-]\n";

// Gives an empty array, not a digest, when the file cannot be opened.
QByteArray digestOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Seventeen significant digits are enough to read back the same double, so scaled values lose
// nothing on their way through the CSV. It writes a decimal point, which the importer takes in a
// semicolon file as well as the comma.
QString number(double v)
{
    return QString::number(v, 'g', 17);
}

// The irradiation table of every province from the default file, the monthly
// totals times `scale` (divided by the month's days when `daily`), one province
// line changed by `edit` when given.
QByteArray irradiationTable(
    double scale, bool daily = false, const std::function<void(QStringList &)> &edit = {})
{
    // The three queries are joined by position: in rowid order, row p of each table belongs to the
    // same province. Ordering one of them differently would give provinces each other's values.
    const Database db { QStringLiteral(BRISOLA_REFERENCE_DB) };
    const auto codes = db.query(QStringLiteral("SELECT PROV FROM Provincie ORDER BY rowid"));
    const auto h
        = db.query(QStringLiteral("SELECT GIU, LUG, AGO FROM RadsolarePORIZZ ORDER BY rowid"));
    const auto r
        = db.query(QStringLiteral("SELECT GIU, LUG, AGO FROM RapportoProspetto6 ORDER BY rowid"));
    const QString unit = daily ? QStringLiteral("MJ/m² al giorno") : QStringLiteral("MJ/m²");
    // arg() replaces all three %1 in the header with the same unit.
    QStringList lines { QStringLiteral("Provincia;Irradiazione GIU [%1];Irradiazione LUG [%1];"
                                       "Irradiazione AGO [%1];Diffusa/globale GIU [-];"
                                       "Diffusa/globale LUG [-];Diffusa/globale AGO [-]")
                            .arg(unit) };
    // June, July and August. A June total of 600 is written as 600 / 30 = 20 when daily means are
    // asked for.
    const double days[3] = { 30, 31, 31 };
    QStringList rows;
    // The last row of Provincie is left out, which gives the 107 lines the tests count on. Writing
    // p + 1 < size instead of p < size - 1 avoids the wrap of an unsigned size when the list is
    // empty.
    for (std::size_t p = 0; p + 1 < codes.value().size(); ++p) {
        QStringList cells { brisola::reference::cellToText(codes.value()[p].front()) };
        for (std::size_t m = 0; m < 3; ++m) {
            // cellToNumber gives an optional that is used unchecked here, so the reference cells
            // must hold numbers.
            const double v = *brisola::reference::cellToNumber(h.value()[p][m]) * scale;
            cells << number(daily ? v / days[m] : v);
        }
        for (std::size_t m = 0; m < 3; ++m)
            cells << number(*brisola::reference::cellToNumber(r.value()[p][m]));
        rows << cells.join(u';');
    }
    if (edit)
        edit(rows);
    return (lines + rows).join(u'\n').toUtf8() + '\n';
}

// Reads the first column of the first row. A failed query or an empty result gives no value, so a
// comparison with a number fails as a normal check; where the result is used with *, the row must
// exist.
std::optional<double> cell(const QString &path, const QString &sql)
{
    const Database db(path);
    const auto read = db.query(sql);
    if (!read.ok() || read.value().empty())
        return std::nullopt;
    return brisola::reference::cellToNumber(read.value().front().front());
}

} // namespace

// Imports start from this copy, so its digest can be compared before and after without touching
// the default file. If this fails, Qt Test runs none of the tests.
void TestImporta::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_base = m_dir.filePath(QStringLiteral("data.sqlite"));
    QVERIFY(QFile::copy(QStringLiteral(BRISOLA_REFERENCE_DB), m_base));
}

// Runs before each data row too. Removing a file that is not there just returns false, which is
// fine here.
void TestImporta::init()
{
    QFile::remove(output());
}

// Replaces what an earlier row left under the same name. An empty path stands for a failure,
// including a write cut short; some callers check it before going on.
QString TestImporta::write(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

void TestImporta::faultyTableWritesNothing_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("error"); // after "{file}, "

    // clang-format off
    QTest::newRow("missing-column") << QByteArray("Fattore;Mese;Valore [-]\nF_sh;GIU;0,5\n") << "riga 1, colonna Esposizione: manca la colonna \"Esposizione\"";
    QTest::newRow("text-in-number") << kFactorHeader + "F_sh;GIU;SUD;0,5\nF_sh;LUG;SUD;alto\n" << "riga 3, colonna 4 (Valore [-]): \"alto\" non è un numero";
    QTest::newRow("grouped-number") << kFactorHeader + "F_sh;GIU;SUD;1.000,5\n" << "riga 2, colonna 4 (Valore [-]): \"1.000,5\" non è un numero";
    QTest::newRow("empty-cell") << kFactorHeader + "F_sh;GIU;SUD;\n" << "riga 2, colonna 4 (Valore [-]): cella vuota: serve un numero";
    // Just above the upper limit of 1; the message repeats the number with the comma, as typed.
    QTest::newRow("out-of-range") << kFactorHeader + "F_W vetro singolo;AGO;EST/OVEST;1,05\n" << "riga 2, colonna 4 (Valore [-]): valore 1,05 fuori dall'intervallo 0–1";
    QTest::newRow("unit-missing") << QByteArray("Fattore;Mese;Esposizione;Valore\nF_sh;GIU;SUD;0,5\n") << "riga 1, colonna 4 (Valore): manca l'unità di misura: scrivere \"Valore [-]\"";
    QTest::newRow("unknown-exposure") << kFactorHeader + "F_W vetri doppi;GIU;EST;0,5\n" << "riga 2, colonna 3 (Esposizione): \"EST\" non è un'esposizione di F_W vetri doppi (ammessi: SUD, EST/OVEST, SUD-EST/SUD-OVEST, ORIZZONTALE)";
    // The two rows are spelt differently, but giugno and sud are read as GIU and SUD, so they name
    // the same cell with two values.
    QTest::newRow("duplicate-cell") << kFactorHeader + "F_sh;GIU;SUD;0,5\nF_sh;giugno;sud;0,6\n" << "riga 3: F_sh GIU SUD ripetuto (già alla riga 2)";
    QTest::newRow("tab-separated") << QByteArray("Fattore\tMese\tEsposizione\tValore [-]\n") << "riga 1: separatore non riconosciuto: le colonne vanno separate da ';' (punto e virgola) o da ',' (virgola)";
    // In a comma file the unquoted 0,5 becomes two cells, which makes five against the four of the
    // header; hence the hint about the decimal comma.
    QTest::newRow("comma-file-decimal-comma") << QByteArray("Fattore,Mese,Esposizione,Valore [-]\nF_sh,GIU,SUD,0,5\n") << "riga 2: la riga ha 5 colonne, l'intestazione ne ha 4 (numeri con la virgola decimale in un file separato da virgole? usare ';' come separatore)";
    // A lone byte B0 is the degree sign in Latin-1 and is not valid UTF-8.
    QTest::newRow("latin1") << QByteArray("Elemento;Mese;Fascia;Esposizione;Angolo da [\xB0];Angolo a [\xB0];Valore [-]\n") << "riga 1, colonna 5: il testo non è in codifica UTF-8: salvare il file come \"CSV UTF-8\"";
    // The length is given because the text holds zero bytes, at which a plain string would end.
    // The literal is split before F since F is a hexadecimal digit and would be taken into the
    // escape; the same goes for the D in "not-utf8-in-a-row".
    QTest::newRow("utf16") << QByteArray("\xFF\xFE" "F\0a\0", 6) << "riga 1: il file è in codifica UTF-16: salvarlo come \"CSV UTF-8\"";
    QTest::newRow("unclosed-quote") << kFactorHeader + "F_sh;GIU;SUD;\"0,5\n" << "riga 2: virgolette aperte e non chiuse";
    QTest::newRow("not-utf8-in-a-row") << kFactorHeader + "F_sh;GIU;SUD;0,5\nF_sh;LUG;S\xff" "D;0,5\n" << "riga 3, colonna 3: il testo non è in codifica UTF-8: salvare il file come \"CSV UTF-8\"";
    QTest::newRow("obstruction-north") << kShadingHeader + "ostruzione;LUG;L3;NORD;5;10;0,9\n" << "riga 2, colonna 4 (Esposizione): \"NORD\" non è un'esposizione per ostruzione (ammessi: SUD, SUD-EST/SUD-OVEST, EST/OVEST)";
    // Angle limits must match a listed class exactly: 0–10 lies inside 0–15 and is refused all the
    // same.
    QTest::newRow("angle-class") << kShadingHeader + "aggetto orizzontale;GIU;L1;SUD;0;10;0,9\n" << "riga 2, colonna 5 (Angolo da [°]): classe di angolo 0–10 non prevista per aggetto orizzontale (classi: 0–15, 15–30, 30–37.5, 37.5–45, 45–52.5, 52.5–60)";
    QTest::newRow("band") << kShadingHeader + "aggetto verticale;GIU;L7;SUD;0;15;0,9\n" << "riga 2, colonna 3 (Fascia): \"L7\" non è una fascia di latitudine (ammessi: L1, L2, L3, L4, L5, L6)";
    QTest::newRow("unknown-template") << QByteArray("Regione;GIU\nLombardia;1\n") << "riga 1, colonna 1 (Regione): intestazione non riconosciuta: la prima colonna deve essere \"Provincia\", \"Fattore\" o \"Elemento\", come nei modelli";
    QTest::newRow("unnamed-middle-column") << QByteArray("Fattore;Mese;;Esposizione;Valore [-]\nF_sh;GIU;;SUD;0,5\n") << "riga 1, colonna 3: colonna senza nome nell'intestazione: scrivere il nome della colonna o toglierla";
    QTest::newRow("unnamed-first-column") << QByteArray(";Fattore;Mese;Esposizione;Valore [-]\n;F_sh;GIU;SUD;0,5\n") << "riga 1, colonna 1: colonna senza nome nell'intestazione: scrivere il nome della colonna o toglierla";
    QTest::newRow("cell-under-unnamed-column") << QByteArray("Fattore;Mese;Esposizione;Valore [-];;\nF_sh;GIU;SUD;0,5;;\nF_sh;LUG;SUD;0,5;;nota\n") << "riga 3, colonna 6: \"nota\" in una colonna senza nome: scrivere il nome della colonna nell'intestazione o svuotare la cella";
    // The width asked for counts the named columns: four, although the header line splits into
    // five cells.
    QTest::newRow("row-short-of-named-columns") << QByteArray("Fattore;Mese;Esposizione;Valore [-];\nF_sh;GIU;SUD\n") << "riga 2: la riga ha 3 colonne, l'intestazione ne ha 4";
    // The split 0,5 puts a 5 under the unnamed last column. The message is the one about the
    // decimal comma, as without that column, and not the one about a cell without a name.
    QTest::newRow("row-past-unnamed-columns") << QByteArray("Fattore,Mese,Esposizione,Valore [-],\nF_sh,GIU,SUD,0,5\n") << "riga 2: la riga ha 5 colonne, l'intestazione ne ha 4 (numeri con la virgola decimale in un file separato da virgole? usare ';' come separatore)";
    QTest::newRow("header-of-empty-names") << QByteArray(";;;\nF_sh;GIU;SUD;0,5\n") << "riga 1: manca la riga di intestazione";
    // clang-format on

    const int miLine = 2 + 52; // MI is the 53rd province in alphabetical order
    // clang-format off
    QTest::newRow("duplicate-province") << irradiationTable(1.0, false, [](QStringList &rows) { rows.append(rows.at(52)); }) << QStringLiteral("riga %1, colonna 1 (Provincia): provincia MI ripetuta (già alla riga %2)") .arg(2 + 107) .arg(miLine);
    // Matches the code together with its separator, so just the line of PA goes.
    QTest::newRow("missing-province") << irradiationTable(1.0, false, [](QStringList &rows) { rows.removeIf([](const QString &r) { return r.startsWith("PA;"); }); }) << "colonna Provincia: ogni provincia deve comparire una volta; mancano: PA";
    QTest::newRow("unknown-province") << irradiationTable(1.0, false, [](QStringList &rows) { rows[0].replace(0, 2, QStringLiteral("ZZ")); }) << "riga 2, colonna 1 (Provincia): \"ZZ\" non è una provincia del file di riferimento (ammessi: " + QStringLiteral("AG, AL");
    // Values thirty times too small for a monthly total, as if daily means had been given under
    // the monthly unit. The text stops before the number, which depends on the reference file.
    QTest::newRow("daily-under-monthly-unit") << irradiationTable(1.0 / 30, false) << "riga 2, colonna 2 (Irradiazione GIU [MJ/m²]): valore ";
    // The edit leaves the rows alone; the unit is changed afterwards in the finished bytes, in the
    // third column of the header.
    QTest::newRow("wrong-unit") << irradiationTable(1.0, false, [](QStringList &) {}) .replace("Irradiazione LUG [MJ/m²]", "Irradiazione LUG [kWh/m²]") << "riga 1, colonna 3 (Irradiazione LUG [kWh/m²]): unità di misura \"kWh/m²\" non ammessa: scrivere \"Irradiazione LUG [MJ/m²]\"";
    QTest::newRow("diffuse-ratio-out-of-range") << irradiationTable(1.0, false, [](QStringList &rows) { QStringList cells = rows[3].split(u';'); cells[5] = QStringLiteral("1,2"); rows[3] = cells.join(u';'); }) << "riga 5, colonna 6 (Diffusa/globale LUG [-]): valore 1,2 fuori dall'intervallo 0–1";
    // clang-format on
}

void TestImporta::faultyTableWritesNothing()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, error);
    const QString good = write(QStringLiteral("buono.csv"), kFactorHeader + "F_sh;GIU;SUD;0,5\n");
    const QString bad = write(QStringLiteral("tabella.csv"), csv);
    QVERIFY(!good.isEmpty() && !bad.isEmpty());
    const QByteArray baseBefore = digestOf(m_base);

    // Nothing written where there was nothing...
    auto result = importTables(m_base, output(), { good, bad });
    // The sound table comes first in the list, so this shows that one faulty table stops the whole
    // import and not just its own part.
    QVERIFY(!result.ok);
    const QString message = formatError(result.error);
    QVERIFY2(message.startsWith(bad + QStringLiteral(", ") + error), qPrintable(message));
    QVERIFY(!QFile::exists(output()));

    // ...and a file written before keeps what it held.
    QVERIFY(importTables(m_base, output(), { good }).ok);
    // The output now holds a valid import, which the next, refused one must leave byte for byte
    // the same.
    const QByteArray before = digestOf(output());
    result = importTables(m_base, output(), { bad });
    QVERIFY(!result.ok);
    QCOMPARE(digestOf(output()), before);
    QCOMPARE(digestOf(m_base), baseBefore);
    // The pattern also matches names such as mio.sqlite-journal, so a leftover of SQLite or of the
    // importer would show. It needs m_dir to hold no other reference file, which is why
    // rowOrderDoesNotMatter() removes the one it adds.
    QCOMPARE(QDir(m_dir.path()).entryList({ QStringLiteral("*.sqlite*") }),
        QStringList({ "data.sqlite", "mio.sqlite" }));
}

void TestImporta::hostileTables_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // clang-format off
    QTest::newRow("fifo")      << "fifo"      << "non è un file ma è una pipe con nome (FIFO)";
    QTest::newRow("zero-link") << "zero-link" << "non è un file ma è un dispositivo";
    QTest::newRow("oversized") << "oversized" << "il file è più grande di 64 MB, il massimo che il programma legge";
    // clang-format on
}

void TestImporta::hostileTables()
{
    // A table that is no file, or too large, is refused at once: nothing waits
    // on a pipe, nothing reads a device without end, nothing is written.
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString path = m_dir.filePath(QStringLiteral("ostile.csv"));
    // The rows share one path, so whatever an interrupted row left there has to go before the next
    // object is made.
    QFile::remove(path);
    if (kind == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "zero-link") {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One byte above the limit of 64 MB. Setting the length avoids holding or writing that
        // much data in the test.
        QVERIFY(f.resize(64 * 1024 * 1024 + 1));
    }
    const auto result = importTables(m_base, output(), { path });
    QVERIFY(!result.ok);
    // Without a line or column, unlike the faults in a table's content: the file is refused before
    // it is read as CSV.
    QCOMPARE(formatError(result.error),
        path + QStringLiteral(": impossibile leggere il file: ") + reason);
    QVERIFY(!QFile::exists(output()));
    // Removes the link and not /dev/zero, which it points to.
    QFile::remove(path);
}

// Each row is a different way to write the same single value, 0.5 for F_sh, June, SUD, so
// acceptedForms() can check them all alike.
void TestImporta::acceptedForms_data()
{
    QTest::addColumn<QByteArray>("csv");
    // clang-format off
    QTest::newRow("semicolon-decimal-comma") << kFactorHeader + "F_sh;GIU;SUD;0,5\n";
    QTest::newRow("comma-decimal-point") << QByteArray("Fattore,Mese,Esposizione,Valore [-]\nF_sh,GIU,SUD,0.5\n");
    QTest::newRow("comma-quoted-decimal-comma") << QByteArray("Fattore,Mese,Esposizione,Valore [-]\n\"F_sh\",GIU,SUD,\"0,5\"\n");
    // Many tolerances at once: a byte order mark, CRLF line ends, spaces around cells, the month
    // in full, mixed case, a trailing zero, a line of separators and a blank one.
    QTest::newRow("bom-crlf-blank-lines") << QByteArray("\xEF\xBB\xBF") + QByteArray(kFactorHeader).replace("\n", "\r\n") + "F_sh; giugno ; Sud ; 0,50 \r\n;;;\r\n\r\n";
    // Columns are found by name and not by position, the name in any case and with spaces inside
    // the unit; .5 needs no leading zero.
    QTest::newRow("columns-reordered") << QByteArray("Fattore;Esposizione;Mese;VALORE [ - ]\nF_sh;SUD;GIU;.5\n");
    QTest::newRow("unnamed-trailing-columns") << QByteArray("Fattore;Mese;Esposizione;Valore [-];;\nF_sh;GIU;SUD;0,5;;\n");
    QTest::newRow("comma-unnamed-trailing-columns") << QByteArray("Fattore,Mese,Esposizione,Valore [-],,\nF_sh,GIU,SUD,0.5,,\n");
    QTest::newRow("unnamed-trailing-dropped") << QByteArray("Fattore;Mese;Esposizione;Valore [-];;;\r\nF_sh;GIU;SUD;0,5\r\n;;\r\n");
    // The header splits into seven cells, four named, and the row into five, the last one empty.
    // The counts need not agree as long as the named columns are filled and the rest is empty.
    QTest::newRow("unnamed-trailing-partly-dropped") << QByteArray("Fattore;Mese;Esposizione;Valore [-];;;\nF_sh;GIU;SUD;0,5;\n");
    QTest::newRow("row-longer-with-empties") << QByteArray("Fattore;Mese;Esposizione;Valore [-]\nF_sh;GIU;SUD;0,5;;\n");
    // clang-format on
}

void TestImporta::acceptedForms()
{
    QFETCH(QByteArray, csv);
    const QString path = write(QStringLiteral("forma.csv"), csv);
    const auto result = importTables(m_base, output(), { path });
    QVERIFY2(result.ok, qPrintable(formatError(result.error)));
    // Counts the values taken from the CSV, not the database columns changed: one value here goes
    // into two columns.
    QCOMPARE(result.values, 1);
    // June is row 2 of TABFsh; the plain column and the one for vertical surfaces both change.
    QCOMPARE(cell(output(), "SELECT SUD FROM TABFsh ORDER BY rowid LIMIT 1 OFFSET 2"), 0.5);
    QCOMPARE(cell(output(), "SELECT SUDI FROM TABFsh ORDER BY rowid LIMIT 1 OFFSET 2"), 0.5);
}

// Values, neighbours and provenance after one import of the three families.
void TestImporta::roundTrip()
{
    const QString irradiation = write(QStringLiteral("irr.csv"), irradiationTable(1.4));
    const QString factors = write(QStringLiteral("fattori.csv"),
        kFactorHeader + "F_sh;LUG;SUD-OVEST;0,61\nF_W vetro triplo;AGO;SUD-EST/SUD-OVEST;0,93\n");
    const QString shading = write(QStringLiteral("ombre.csv"),
        kShadingHeader
            + "aggetto orizzontale;GIU;L2;SUD;30;37,5;0,71\n"
              "ostruzione;AGO;L1;EST/OVEST;35;40;0,52\n");
    const auto result = importTables(m_base, output(), { irradiation, factors, shading });
    QVERIFY2(result.ok, qPrintable(formatError(result.error)));
    // Six values for each of 107 provinces, 642, plus two factors and two shading values: 646.
    QCOMPARE(result.values, 107 * 6 + 2 + 2);

    const QString base = m_base;
    const QString out = output();
    // Rows count from 0 in rowid order. Column and table are replaced in one call, so a marker
    // inside one of them would not be filled by the other.
    const auto at = [](const QString &table, const QString &column, int row) {
        return QStringLiteral("SELECT [%1] FROM [%2] ORDER BY rowid LIMIT 1 OFFSET %3")
            .arg(column, table)
            .arg(row);
    };
    const int pa = 61; // PA in alphabetical order
    QCOMPARE(*cell(out, at("RadsolarePORIZZ", "LUG", pa)),
        1.4 * *cell(base, at("RadsolarePORIZZ", "LUG", pa)));
    // June is row 2 of this table, so July is row 3. Like SUD, the single exposure SUD-OVEST goes
    // to a plain column and to the one for vertical surfaces.
    QCOMPARE(*cell(out, at("TABFsh", "SO", 3)), 0.61);
    QCOMPARE(*cell(out, at("TABFsh", "SOI", 3)), 0.61);
    // The neighbours matter as much as the new values: an update that hits a whole column or the
    // wrong row would change June here.
    QCOMPARE(*cell(out, at("TABFsh", "SOI", 2)), *cell(base, at("TABFsh", "SOI", 2)));
    QCOMPARE(*cell(out, at("TABFWVETROTRIPLO", "SE_SO_I", 4)), 0.93);
    QCOMPARE(*cell(out, at("TABFWVETROSINGOLO", "SE_SO_I", 4)),
        *cell(base, at("TABFWVETROSINGOLO", "SE_SO_I", 4)));
    // 30–37,5 is the third angle class, after 0–15 and 15–30, so it is row 2; this table has no
    // rows before the first class.
    QCOMPARE(*cell(out, at("TABAGGORIZZGIU", "L2S", 2)), 0.71);
    QCOMPARE(
        *cell(out, at("TABAGGORIZZGIU", "L2S", 3)), *cell(base, at("TABAGGORIZZGIU", "L2S", 3)));
    QCOMPARE(*cell(out, at("TABOSTRAGO", "L1E_O", 7)), 0.52);

    const Database db(out);
    const auto provenance = brisola::reference::ProvenanceTable::read(db);
    // The row counts from 0, as in at(), so values and provenance can be compared by the same
    // number.
    const auto status = [&](const char *table, const char *column, int row) {
        return provenance.origin(table, column, row).status;
    };
    QCOMPARE(status("RadsolarePORIZZ", "GIU", pa), CellStatus::UserSupplied);
    QCOMPARE(status("RadsolarePORIZZ", "AGO", 0), CellStatus::UserSupplied);
    QCOMPARE(status("RapportoProspetto6", "LUG", 106), CellStatus::UserSupplied);
    QCOMPARE(status("TABFsh", "SOI", 3), CellStatus::UserSupplied);
    // Rows 2 and 4, on either side of the new value, keep their old status: a provenance range
    // that covered row 3 along with others must be split around it, not replaced whole.
    QCOMPARE(status("TABFsh", "SOI", 2), CellStatus::Interpolated);
    QCOMPARE(status("TABFsh", "SOI", 4), CellStatus::Interpolated);
    QCOMPARE(status("TABAGGORIZZGIU", "L2S", 2), CellStatus::UserSupplied);
    QCOMPARE(status("TABAGGORIZZGIU", "L2S", 1), CellStatus::Estimated);
    QCOMPARE(status("TABAGGORIZZGIU", "L2S", 3), CellStatus::Estimated);
    QCOMPARE(status("TABOSTRAGO", "L1E_O", 7), CellStatus::UserSupplied);
    QCOMPARE(status("TABOSTRAGO", "L1E_O", 6), CellStatus::Estimated);
    // The source text holds the file name without its folder.
    QCOMPARE(provenance.origin("TABFsh", "SOI", 3).sourceText,
        QStringLiteral("tabella dell'utente, file fattori.csv"));
    // No range overlaps another: every cell has exactly one.
    for (std::size_t i = 0; i < provenance.ranges().size(); ++i)
        for (std::size_t j = i + 1; j < provenance.ranges().size(); ++j) {
            // Ranges include both ends. Rows 2–2, 3–3 and 4–4 of one column pass; 2–4 next to 3–3
            // fails, as it would give row 3 two origins.
            const auto &a = provenance.ranges()[i];
            const auto &b = provenance.ranges()[j];
            QVERIFY(
                a.table != b.table || a.column != b.column || a.last < b.first || b.last < a.first);
        }

    // A user's irradiation for Palermo is no estimate any more.
    brisola::reference::CalculationInputs in;
    // A calculation that reads the irradiation of PA, to see that the note shown to the user
    // follows the new provenance: the line for supplied data appears and the one for estimated
    // data is gone.
    in.province = QStringLiteral("PA");
    in.glassType = QStringLiteral("Vetro singolo chiaro");
    in.exposure = QStringLiteral("SUD");
    const auto rests = brisola::reference::calculationProvenance(out, in);
    QVERIFY(rests.ok);
    QVERIFY(
        rests.notes.contains(QStringLiteral("Irradiazione fornita dall'utente per la provincia")));
    QVERIFY(!rests.notes.contains(QStringLiteral(
        "Irradiazione stimata per la provincia: valore non tratto dalla UNI 10349")));

    // The checker tells the user's cells from their neighbours.
    const QStringList summary = brisola::checkdb::provenanceSummary(db);
    QVERIFY(summary.contains(QStringLiteral(
        "TABFsh, colonna SOI: righe 2, 4 interpolato [S2-INTERP]; riga 3 fornito dall'utente "
        "[UTENTE]")));
    // One cell of the 24 was given, so 23 remain estimated and the band is summed up by counts.
    QVERIFY(summary.contains(
        QStringLiteral("TABAGGORIZZGIU, fascia L2: fornito dall'utente [UTENTE] 1, stimato "
                       "[STIMA-LAT] 23 di 24 celle")));
    // Each province got all six of its values from irr.csv, so no province line may still speak of
    // an estimate.
    QVERIFY(summary.filter(QRegularExpression(QStringLiteral("^Provincia .*stimato"))).isEmpty());
    QVERIFY(summary.contains(
        QStringLiteral("Provincia PA (riga 61): RadsolarePORIZZ GIU, LUG, AGO fornito dall'utente "
                       "[UTENTE]; RapportoProspetto6 GIU, LUG, AGO fornito dall'utente [UTENTE]")));

    // The new file must also pass the same check as any reference file, not just hold the expected
    // cells.
    const auto check = brisola::checkdb::checkReferenceDatabase(out);
    QVERIFY(check.opened);
    QVERIFY(check.problems.empty());
}

// A cell given again, by another table or by the same one, is refused at the
// first line that gives it again, naming the line that gave it first (a file
// name holding a % and a digit as it is); nothing is written.
void TestImporta::cellGivenTwice()
{
    // The %2 in the name would be taken for a marker if the message were filled in by chained
    // arg() calls, and the second name would end up inside the first.
    const QString first = write(
        QStringLiteral("primo%2.csv"), kFactorHeader + "F_sh;GIU;SUD;0,5\nF_sh;LUG;SUD;0,5\n");
    const QString second = write(QStringLiteral("secondo.csv"),
        kFactorHeader + "F_sh;AGO;SUD;0,4\nF_sh;LUG;sud;0,6\nF_sh;GIU;SUD;0,6\n");
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    auto result = importTables(m_base, output(), { first, second });
    QVERIFY(!result.ok);
    QCOMPARE(formatError(result.error),
        second + QStringLiteral(", riga 3: valore già fornito da ") + first
            + QStringLiteral(", riga 3"));
    result = importTables(m_base, output(), { second, second });
    QVERIFY(!result.ok);
    QCOMPARE(formatError(result.error),
        second + QStringLiteral(", riga 2: valore già fornito da ") + second
            + QStringLiteral(", riga 2"));
    QVERIFY(!QFile::exists(output()));
}

// The provinces may come in any order and their codes in any case: the values
// and the provenance written are the same as from the table in the file's order.
void TestImporta::rowOrderDoesNotMatter()
{
    // Two folders, so that both tables can be called irr.csv: the file name is part of the
    // provenance text, and different names would make the Provenienza tables differ.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("a")));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("b")));
    const QString inOrder = write(QStringLiteral("a/irr.csv"), irradiationTable(1.2));
    const QString mixed
        = write(QStringLiteral("b/irr.csv"), irradiationTable(1.2, false, [](QStringList &rows) {
              // Reversing 107 rows and rotating them by 40 puts the row with index 66 first, then
              // 65 and so on down, with the wrap in the middle. Neither the file's order nor its
              // plain reverse is left.
              std::reverse(rows.begin(), rows.end());
              std::rotate(rows.begin(), rows.begin() + 40, rows.end());
              // Lowers the code of the provinces beginning with M, MI to mi for example, and
              // leaves the rest of the line alone.
              for (QString &row : rows)
                  if (row.startsWith(u'M'))
                      row = row.left(2).toLower() + row.mid(2);
          }));
    QVERIFY(!inOrder.isEmpty() && !mixed.isEmpty());
    const QString other = m_dir.filePath(QStringLiteral("mio2.sqlite"));
    QFile::remove(other);
    QVERIFY(importTables(m_base, output(), { inOrder }).ok);
    QVERIFY(importTables(m_base, other, { mixed }).ok);
    // Turns a whole table into text, one string for each row, so that QCOMPARE covers the columns
    // and the row order in one go.
    const auto rows = [](const QString &path, const QString &table) {
        QStringList out;
        const Database db(path);
        const auto read = db.query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
        for (const auto &row : read.value()) {
            QStringList cells;
            for (const auto &c : row)
                cells << brisola::reference::cellToText(c);
            out << cells.join(u'|');
        }
        return out;
    };
    for (const char *table : { "RadsolarePORIZZ", "RapportoProspetto6", "Provenienza" })
        QCOMPARE(rows(other, table), rows(output(), table));
    // One range, 0 to 106, covers the 107 rows. Rows arriving in mixed order must be joined into
    // the same range and not leave many short ones.
    QVERIFY(rows(output(), "Provenienza")
                .contains(QStringLiteral("RadsolarePORIZZ|GIU|0|106|fornito dall'utente|UTENTE|"
                                         "tabella dell'utente, file irr.csv")));
    // faultyTableWritesNothing() expects just two reference files in m_dir.
    QFile::remove(other);
}

// The shipped templates, every empty value cell filled, are accepted as they are.
void TestImporta::shippedTemplatesFilledIn()
{
    QStringList paths;
    int expected = 0;
    for (const char *name :
        { "irradiazione_provincia.csv", "fattori_fsh_fw.csv", "fattori_ombreggiatura.csv" }) {
        QFile f(QStringLiteral(BRISOLA_SOURCE_DIR "/data/reference/templates/") + name);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = f.readAll().split('\n');
        // Starts after the header. The final newline gives an empty last element, which is skipped
        // and put back by the join.
        for (int i = 1; i < lines.size(); ++i) {
            if (lines[i].isEmpty())
                continue;
            // Each template row must end in an empty value cell, or the text appended below would
            // run into an existing value.
            QVERIFY(lines[i].endsWith(';'));
            // An irradiation row, a code with six empty cells. The six separators are cut and
            // written again with the values: "PA;;;;;;" becomes "PA;700;710,5;650;0,3;0,28;0,31".
            if (lines[i].endsWith(";;;;;;")) {
                lines[i].chop(6);
                lines[i] += ";700;710,5;650;0,3;0,28;0,31";
                expected += 6;
            } else {
                lines[i] += "0,5";
                ++expected;
            }
        }
        paths << write(QString::fromLatin1(name), lines.join('\n'));
    }
    const auto result = importTables(m_base, output(), paths);
    QVERIFY2(result.ok, qPrintable(formatError(result.error)));
    QCOMPARE(result.values, expected);
    // The count kept in the loop is compared with fixed numbers, 2100 in all. Without this, a
    // template that lost rows would still pass, as expected and imported values would shrink
    // together.
    QCOMPARE(expected, 107 * 6 + 18 + 36 + 1404);
}

void TestImporta::calcolaFollowsImport_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("province");
    QTest::addColumn<double>("factor"); // expected result over the default one; 0: "0.00"
    // clang-format off
    QTest::newRow("irradiation-scaled")          << irradiationTable(1.4)                                              << "PA" << 1.4;
    // Daily means times the days of the month must give back the monthly totals, so the result
    // stays the same.
    QTest::newRow("irradiation-daily-means")     << irradiationTable(1.0, true)                                        << "PA" << 1.0;
    QTest::newRow("irradiation-halved-lombardy") << irradiationTable(0.5)                                              << "MI" << 0.5;
    // With the device never in use the shaded and bare glass let the same heat in.
    QTest::newRow("fsh-zero")                    << kFactorHeader + "F_sh;GIU;SUD;0\nF_sh;LUG;SUD;0\nF_sh;AGO;SUD;0\n" << "MI" << 0.0;
    // clang-format on
}

// The main window on the default file and on the imported one.
void TestImporta::calcolaFollowsImport()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, province);
    QFETCH(double, factor);
    const QString path = write(QStringLiteral("calcola.csv"), csv);
    QVERIFY(importTables(m_base, output(), { path }).ok);

    const auto calcola = [&](const QString &reference) {
        // Declared first and so destroyed last: the folder with the installed reference file
        // outlives the window that uses it.
        brisola::test::WorkDir dir;
        QFile file(reference);
        if (!file.open(QIODevice::ReadOnly) || !dir.installFile("data.sqlite", file.readAll()))
            return QString();
        brisola::test::ModalWatcher watcher;
        watcher.expectBoxes(1); // a failure is part of the comparison
        Widget window;
        window.findChild<QComboBox *>("comboBox_Prov")->setCurrentText(province);
        window.findChild<QComboBox *>("comboBox_tipovetro")->setCurrentText("Vetro doppio chiaro");
        window.findChild<QComboBox *>("comboBox_esposizionesupvetr")->setCurrentText("SUD");
        // The numbers go in after the choices: a change of exposure empties lineEdit_gtotmain, so
        // writing it earlier would lose the 0.30.
        window.findChild<QLineEdit *>("lineEdit_EER")->setText("3.00");
        window.findChild<QLineEdit *>("lineEdit_SUP")->setText("2.00");
        window.findChild<QLineEdit *>("lineEdit_gtotmain")->setText("0.30");
        window.findChild<QPushButton *>("pushButton_CALCOLAMAIN")->click();
        // The prefix keeps a message from being read as a number, and the text then appears in the
        // failure output.
        if (!watcher.seen().isEmpty())
            return QStringLiteral("message: ") + watcher.seen().first().text;
        return window.findChild<QLineEdit *>("lineEdit_Risparmio")->text();
    };
    const QString before = calcola(m_base);
    const QString after = calcola(output());
    bool ok = false;
    const double b = before.toDouble(&ok);
    // A result above 1 also makes the comparison mean something: with a default near zero, nearly
    // any factor would fit within the rounding.
    QVERIFY2(ok && b > 1.0, qPrintable(before));
    // A zero result has no useful ratio, so the text itself is compared.
    if (factor == 0.0) {
        QCOMPARE(after, QStringLiteral("0.00"));
        return;
    }
    // Each result may be off by 0.005, and the error of the first is multiplied by the factor.
    // With 1.4 the allowed difference is 0.005 + 0.007 = 0.012.
    const double a = after.toDouble(&ok);
    QVERIFY2(ok, qPrintable(after));
    // Both results are rounded to 0.01.
    QVERIFY2(std::abs(a - factor * b) <= 0.005 + factor * 0.005,
        qPrintable(QStringLiteral("%1 then %2").arg(before, after)));
}

void TestImporta::baseIsNeverTheOutput()
{
    const QString path = write(QStringLiteral("stesso.csv"), kFactorHeader + "F_sh;GIU;SUD;0,5\n");
    const QByteArray before = digestOf(m_base);
    // Another spelling of the same path: comparing the two strings would not notice that they name
    // one file.
    const QString sameFile = m_dir.path() + QStringLiteral("/./data.sqlite");
    const auto result = importTables(m_base, sameFile, { path });
    QVERIFY(!result.ok);
    QCOMPARE(formatError(result.error),
        sameFile
            + QStringLiteral(
                ": il file da scrivere è quello di partenza: scegliere un altro nome"));
    QCOMPARE(digestOf(m_base), before);
}

void TestImporta::commandLine()
{
    const QString bad = write(QStringLiteral("cli.csv"), kFactorHeader + "F_sh;GIU;SUD;x\n");
    const QString good = write(QStringLiteral("cli-ok.csv"), kFactorHeader + "F_sh;GIU;SUD;0,4\n");
    QProcess tool;
    tool.start(QStringLiteral(BRISOLA_IMPORTA_EXE), { m_base, output(), bad });
    QVERIFY(tool.waitForFinished(60000));
    // Exit code 1 goes with a refused import, 0 with a file written and 2 with missing arguments.
    QCOMPARE(tool.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(tool.readAllStandardError()),
        QStringLiteral("Errore: %1, riga 2, colonna 4 (Valore [-]): \"x\" non è un numero\n"
                       "Nessun file scritto.\n")
            .arg(bad));
    QVERIFY(!QFile::exists(output()));

    // The same QProcess can be started again because the previous run has finished; the output
    // read below belongs to the new one.
    tool.start(QStringLiteral(BRISOLA_IMPORTA_EXE), { m_base, output(), good });
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()),
        QStringLiteral("Scritto '%1': 1 valore fornito dall'utente.\n").arg(output()));
    QCOMPARE(cell(output(), "SELECT SUDI FROM TABFsh ORDER BY rowid LIMIT 1 OFFSET 2"), 0.4);

    // Neither a destination nor a table is given, which is a wrong call and not a faulty table.
    tool.start(QStringLiteral(BRISOLA_IMPORTA_EXE), { m_base });
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 2);
}

namespace {

// System entries take in pipes and links to nothing, and hidden ones a temporary file whose name
// starts with a dot; without these flags they would be missed. Sorting by name makes two listings
// comparable.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// What stands at a path, for a before-and-after comparison: the kind of file and,
// for a regular one, its content.
QByteArray state(const QString &path)
{
    // lstat describes the link itself, where stat would follow it to its target. A link replaced
    // by a copy of its target therefore shows as a change.
    struct stat info { };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return "nothing";
    if (S_ISLNK(info.st_mode))
        return "link to " + QFile::encodeName(QFile::symLinkTarget(path));
    // For pipes and folders the mode, in octal, holds both type and permissions; they have no
    // content to digest here.
    if (!S_ISREG(info.st_mode))
        return "mode " + QByteArray::number(info.st_mode, 8);
    return "file " + digestOf(path).toHex();
}

} // namespace

// Each target the importer must not write: it is refused with the reason, and it,
// the reference file it starts from, the user's tables and the folder stay as
// they were (no temporary file left behind).
void TestImporta::outputRefused_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");
    // Shared by the rows that reach the base in different ways. In the table message %1 stays
    // open, since the folder of the CSV is made by the test later.
    const QString base = QStringLiteral("il file da scrivere è quello di partenza: scegliere un "
                                        "altro nome");
    const QString table = QStringLiteral("il file da scrivere è la tabella %1, che va letta: "
                                         "scegliere un altro nome");
    // clang-format off
    QTest::newRow("base by a hard link")       << "hard-base" << base;
    QTest::newRow("base by a symbolic link")   << "link-base" << base;
    QTest::newRow("base through ..")           << "dots-base" << base;
    QTest::newRow("base's journal")            << "journal"   << "il file da scrivere è un file di SQLite accanto a quello di partenza: scegliere un altro nome";
    QTest::newRow("the user's table")          << "table"     << table;
    QTest::newRow("the table by a hard link")  << "hard-table" << table;
    QTest::newRow("named pipe")                << "fifo"      << "il file da scrivere è una pipe con nome (FIFO), non un file: non viene sostituito";
    QTest::newRow("device through a link")     << "device"    << "il file da scrivere è un dispositivo, non un file: non viene sostituito";
    QTest::newRow("folder")                    << "folder"    << "il file da scrivere è una cartella, non un file: non viene sostituito";
    QTest::newRow("link to nothing")           << "dangling"  << "il file da scrivere è un collegamento simbolico a un file che non esiste: non viene sostituito";
    QTest::newRow("a text file")               << "text"      << "il file da scrivere esiste e non è un file SQLite: non viene sostituito (manca forse il nome del file da scrivere prima delle tabelle?)";
    // clang-format on
}

void TestImporta::outputRefused()
{
    QFETCH(QString, target);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A folder for this row alone, so that its full listing can be compared before and after.
    const QString base = dir.filePath(QStringLiteral("data.sqlite"));
    QVERIFY(QFile::copy(m_base, base));
    const QString csv = dir.filePath(QStringLiteral("fattori.csv"));
    {
        // The scope closes the file, and so flushes it, before its state is taken and the importer
        // reads it.
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kFactorHeader + "F_sh;GIU;SUD;0,5\n");
    }
    QString output = dir.filePath(QStringLiteral("mio.sqlite"));
    // The bytes of the default output path. The branches that use it leave output unchanged; the
    // others point output somewhere else.
    const QByteArray out = QFile::encodeName(output);
    // Each branch either puts something at the output path or makes the path name a file that must
    // not be written.
    if (target == "hard-base")
        QCOMPARE(::link(QFile::encodeName(base).constData(), out.constData()), 0);
    else if (target == "link-base")
        QVERIFY(QFile::link(base, output));
    else if (target == "dots-base") {
        // The folder sotto has to exist, since the system resolves it before stepping back up with
        // "..".
        output = dir.filePath(QStringLiteral("sotto/../data.sqlite"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sotto")));
    } else if (target == "journal")
        output = base + QStringLiteral("-journal");
    else if (target == "table")
        output = csv;
    else if (target == "hard-table")
        QCOMPARE(::link(QFile::encodeName(csv).constData(), out.constData()), 0);
    else if (target == "fifo")
        QCOMPARE(::mkfifo(out.constData(), 0600), 0);
    else if (target == "device")
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), output));
    else if (target == "folder")
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("mio.sqlite")));
    else if (target == "dangling")
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("manca.sqlite")), output));
    else if (target == "text")
        QVERIFY(QFile::copy(csv, output));

    // Taken after the target is prepared, so the comparisons below see just what the importer
    // does.
    const QStringList folder = entries(dir.path());
    const QByteArray before[] = { state(output), state(base), state(csv) };
    const auto result = importTables(base, output, { csv });
    QVERIFY(!result.ok);
    // Filled in where a marker exists; arg() on a text without one would print a warning.
    if (message.contains(QStringLiteral("%1")))
        message = message.arg(csv);
    QCOMPARE(formatError(result.error), output + QStringLiteral(": ") + message);
    // For a link this compares the link and where it points, so a refused target has to remain a
    // link and not become a file.
    QCOMPARE(state(output), before[0]);
    QCOMPARE(state(base), before[1]);
    QCOMPARE(state(csv), before[2]);
    QCOMPARE(entries(dir.path()), folder);
}

// The destination left out: the first table stands where the new reference file
// should, and it is neither replaced nor read as an output.
void TestImporta::forgottenDestinationReplacesNothing()
{
    const QString irradiation = write(QStringLiteral("irradiazione.csv"), irradiationTable(1.0));
    const QString factors
        = write(QStringLiteral("fattori.csv"), kFactorHeader + "F_sh;GIU;SUD;0,5\n");
    const QByteArray before = digestOf(irradiation);
    QProcess tool;
    // The arguments are base, destination and tables, so the irradiation table falls into the
    // destination's place and the factors are the one table left.
    tool.start(QStringLiteral(BRISOLA_IMPORTA_EXE), { m_base, irradiation, factors });
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(tool.readAllStandardError()),
        QStringLiteral("Errore: %1: il file da scrivere esiste e non è un file SQLite: non viene "
                       "sostituito (manca forse il nome del file da scrivere prima delle "
                       "tabelle?)\nNessun file scritto.\n")
            .arg(irradiation));
    QVERIFY(tool.readAllStandardOutput().isEmpty());
    QCOMPARE(digestOf(irradiation), before);
}

// A disk that fills up while the new file is written: a tmpfs a little larger
// than one reference file, mounted in a private mount namespace, holding the
// previous output (or nothing). The tool says so, exits 1, leaves the previous
// output as it was and no temporary file.
void TestImporta::fullDisk_data()
{
    QTest::addColumn<bool>("previous");
    QTest::newRow("over a previous output") << true;
    QTest::newRow("a new output") << false;
}

void TestImporta::fullDisk()
{
    QFETCH(bool, previous);
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        QSKIP("no unshare(1) to make a private mount namespace");
    const QString factors
        = write(QStringLiteral("pieno.csv"), kFactorHeader + "F_sh;GIU;SUD;0,5\n");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString disk = dir.filePath(QStringLiteral("disco"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("disco")));
    // With a reference file of 1 MiB the disk gets 1024 + 512 + 4 = 1540 KiB over a previous
    // output, and 516 KiB for a new one. Either way a second full file does not fit, while the
    // copy made first does.
    const qint64 size = QFileInfo(m_base).size();
    // Room for the previous output and half of a new one (a new output: half of one).
    const qint64 kib = ((previous ? size : 0) + size / 2) / 1024 + 4;
    // $1 is the disk, $2 the tool, $3 the base, $4 the table and $5 tells whether a previous
    // output is wanted. Exit code 77 means that the mount was refused and 78 that the copy failed.
    // The tool's own exit code is printed, because the commands after it would hide it; the
    // listing and the digest must run inside the script, as the mount cannot be seen from outside
    // its namespace.
    const QString script
        = QStringLiteral("mount -t tmpfs -o size=%1k tmpfs \"$1\" || exit 77\n"
                         "if [ \"$5\" = 1 ]; then cp \"$3\" \"$1/mio.sqlite\" || exit 78; fi\n"
                         "\"$2\" \"$3\" \"$1/mio.sqlite\" \"$4\"\n"
                         "echo \"rc=$?\"\n"
                         "ls -A \"$1\"\n"
                         "if [ -e \"$1/mio.sqlite\" ]; then sha256sum < \"$1/mio.sqlite\"; fi\n")
              .arg(kib);
    // -m gives the script mounts of its own, which vanish with it, so nothing has to be unmounted.
    // Mounting needs root; -r maps an ordinary user to root in a new user namespace.
    QStringList arguments { QStringLiteral("-m") };
    if (::geteuid() != 0)
        arguments.prepend(QStringLiteral("-r"));
    // The second sh becomes $0 of the script, so the disk is $1.
    arguments << QStringLiteral("sh") << QStringLiteral("-c") << script << QStringLiteral("sh")
              << disk << QStringLiteral(BRISOLA_IMPORTA_EXE) << m_base << factors
              << QString::number(previous ? 1 : 0);
    QProcess run;
    run.start(unshare, arguments);
    QVERIFY(run.waitForFinished(60000));
    const QString err = QString::fromUtf8(run.readAllStandardError());
    // A system that does not allow such namespaces or mounts says nothing about the importer, so
    // the test is skipped. A failed copy, 78, does not match and fails at the next check.
    if (run.exitCode() == 77 || (run.exitCode() != 0 && err.contains(QStringLiteral("unshare"))))
        QSKIP(qPrintable(QStringLiteral("no private tmpfs can be mounted here: ") + err.trimmed()));
    QCOMPARE(run.exitCode(), 0);
    const QStringList lines
        = QString::fromUtf8(run.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // The previous output is a copy of the base, hence the base's digest; sha256sum prints "-" as
    // the name when it reads standard input. Without a previous output the listing is empty and
    // "rc=1" is the single line left.
    QStringList expected { QStringLiteral("rc=1") };
    if (previous)
        expected << QStringLiteral("mio.sqlite")
                 << QString::fromLatin1(digestOf(m_base).toHex() + "  -");
    QCOMPARE(lines, expected);
    QVERIFY2(err.startsWith(QStringLiteral("Errore: %1/mio.sqlite: ").arg(disk)), qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("spazio esaurito sul disco")), qPrintable(err));
    QVERIFY2(err.endsWith(QStringLiteral("\nNessun file scritto.\n")), qPrintable(err));
}

// A view that never ends in place of a table the importer reads (the provinces of
// the base, the rows of the table it writes) is refused by name; nothing is written.
void TestImporta::endlessViewIsRefused_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("province list") << "Provincie";
    QTest::newRow("the table written") << "TABFsh";
}

void TestImporta::endlessViewIsRefused()
{
    QFETCH(QString, table);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString base = dir.filePath(QStringLiteral("vista.sqlite"));
    QVERIFY(QFile::copy(m_base, base));
    // QFile::copy takes over the permissions of the source, and the SQL below needs a writable
    // file.
    QVERIFY(QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner));
    QString error;
    // The table is renamed and a view takes its old name. The recursive n counts without end and
    // the join repeats the table's rows for each number, so the columns look right but a full read
    // would not finish.
    QVERIFY2(brisola::test::execSql(base,
                 QStringLiteral("ALTER TABLE [%1] RENAME TO [%1_tabella]; CREATE VIEW [%1] AS "
                                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n) "
                                "SELECT [%1_tabella].* FROM n, [%1_tabella];")
                     .arg(table),
                 &error),
        qPrintable(error));
    const QString csv = write(QStringLiteral("vista.csv"), kFactorHeader + "F_sh;GIU;SUD;0,5\n");
    const QString output = dir.filePath(QStringLiteral("mio.sqlite"));
    const auto result = importTables(base, output, { csv });
    QVERIFY(!result.ok);
    QVERIFY2(formatError(result.error)
                 .contains(QStringLiteral("\"%1\" è una vista, non una tabella: del file di "
                                          "riferimento si leggono solo le tabelle")
                               .arg(table)),
        qPrintable(formatError(result.error)));
    // The CSV is written to m_dir and not here, so the base is the one file expected: no output
    // and no temporary file.
    QCOMPARE(entries(dir.path()), QStringList { QStringLiteral("vista.sqlite") });
}

// A cell holding an escape sequence reaches the terminal as visible text.
void TestImporta::controlCharactersAreShownEscaped()
{
    // Quoted, with escape and bell characters inside: they clear a terminal's screen and set its
    // title if they reach it unchanged.
    const QString csv = write(
        QStringLiteral("controlli.csv"), kFactorHeader + "F_sh;GIU;SUD;\"\x1b[2J\x1b]0;x\x07\"\n");
    QProcess tool;
    tool.start(QStringLiteral(BRISOLA_IMPORTA_EXE), { m_base, output(), csv });
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 1);
    const QByteArray err = tool.readAllStandardError();
    // A raw string, so this is a visible backslash, x and two digits, not the control character
    // itself.
    QVERIFY2(err.contains(R"("\x1b[2J\x1b]0;x\x07" non è un numero)"), err.constData());
    // The failure text is percent-encoded, so that a failing test does not send the control
    // characters to the terminal either.
    QVERIFY2(
        !err.contains('\x1b') && !err.contains('\x07'), err.toPercentEncoding(" \n").constData());
}

// A trigger of the base on the table written (here one that would double the
// table at every change) never fires while the user's cells go in.
void TestImporta::triggersDoNotFire()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString base = dir.filePath(QStringLiteral("trigger.sqlite"));
    QVERIFY(QFile::copy(m_base, base));
    QVERIFY(QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner));
    QString error;
    // If it fired, the update of one cell would copy each row of TABFsh back into it, and the
    // count below would be at least twice that of the base.
    QVERIFY2(brisola::test::execSql(base,
                 QStringLiteral("CREATE TRIGGER raddoppia AFTER UPDATE ON TABFsh BEGIN "
                                "INSERT INTO TABFsh SELECT * FROM TABFsh; END;"),
                 &error),
        qPrintable(error));
    const QString csv = write(QStringLiteral("trigger.csv"), kFactorHeader + "F_sh;GIU;SUD;0,5\n");
    const QString output = dir.filePath(QStringLiteral("mio.sqlite"));
    const auto result = importTables(base, output, { csv });
    QVERIFY2(result.ok, qPrintable(formatError(result.error)));
    QCOMPARE(
        cell(output, "SELECT count(*) FROM TABFsh"), cell(base, "SELECT count(*) FROM TABFsh"));
    // The count alone would also match if nothing had been written, so the value is checked too.
    QCOMPARE(cell(output, "SELECT SUD FROM TABFsh ORDER BY rowid LIMIT 1 OFFSET 2"), 0.5);
}

// A GUI main is needed here as well, since calcolaFollowsImport() builds the main window.
BRISOLA_GUI_TEST_MAIN(TestImporta)
#include "tst_importa.moc"
