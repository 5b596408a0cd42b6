/*
 * Builds deliberately altered copies of the reference SQLite database and compares what the
 * checker says about them with written expectations. Most tests are pairs, where a data function
 * supplies SQL with the expected result and the test function applies that SQL to a fresh copy
 * made by copyWith(). Some tests call checkReferenceDatabase() in-process and look at its problem
 * list; others start the command-line tool and look at its exit code and output streams. The
 * copies share one temporary directory and derive from the default file that initTestCase() places
 * there, so that file has to stay unmodified throughout the run.
 */
#include "files/terminaltext.h"
#include "reference/sqlitedb.h"
#include "support/fixtures.h"
#include "tools/checkdb/checkdb.h"
#include "tools/checkdb/provenancesummary.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using brisola::checkdb::checkReferenceDatabase;
using brisola::checkdb::Problem;

// The default reference database (built from data/reference/data.sql) must pass the
// checker; each broken copy of it must be reported at the table, row and column that
// were broken.
class TestCheckdb : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this slot once before the test functions, so m_default is ready for them. A
    // slot whose name ends in _data is not a test itself: it fills the table of rows with which
    // the slot of the same name is then run, once per row.
    void initTestCase();
    void defaultDatabasePasses();
    void brokenCopyIsReported_data();
    void brokenCopyIsReported();
    void acceptedVariations_data();
    void acceptedVariations();
    void impossibleValueMessages_data();
    void impossibleValueMessages();
    void fileIsNotChanged();
    void unopenableFile_data();
    void unopenableFile();
    void commandLineExitStatus_data();
    void commandLineExitStatus();
    void viewsAndTriggersAreListed();
    void controlCharactersAreShownEscaped();
    void wholeOutput_data();
    void wholeOutput();
    void sharedReadsGiveTheSameSummary_data();
    void sharedReadsGiveTheSameSummary();
    void visibleControls_data();
    void visibleControls();

private:
    QString copyWith(const QString &name, const QByteArray &sql);

    // Deletes the directory with its contents when the test object is destroyed, so the tests do
    // not clean up their copies themselves.
    QTemporaryDir m_dir;
    // Path of the unmodified copy from which copyWith() starts. SQL must go to the copies and not
    // to this file, or the change would show up in the tests that follow.
    QString m_default;
};

namespace {

// Joins the problems with line breaks and adds none at the end. A list with a single problem
// therefore equals its formatted line exactly, which impossibleValueMessages() relies on;
// elsewhere the text serves as failure message.
QString listProblems(const std::vector<Problem> &problems)
{
    QStringList lines;
    for (const auto &p : problems)
        lines << brisola::checkdb::formatProblem(p);
    return lines.join('\n');
}

// Reads the whole file and hashes its bytes, so that two states of a file can be compared without
// keeping its contents. A file that cannot be opened gives an empty array instead of a digest.
QByteArray digestOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

void TestCheckdb::initTestCase()
{
    // Without a directory no copy can be made; failing here makes Qt Test skip the test functions
    // instead of letting each fail on its own.
    QVERIFY(m_dir.isValid());
    m_default = m_dir.filePath("default.sqlite");
    QVERIFY(QFile::copy(QStringLiteral(BRISOLA_REFERENCE_DB), m_default));
    // QFile::copy() carries the permissions of the source over to the copy. If the built database
    // is read-only, the copies made from m_default would be too, and the SQL meant to break them
    // could not be written.
    QVERIFY(QFile::setPermissions(m_default, QFile::ReadOwner | QFile::WriteOwner));
}

// Makes a new copy of the default database under the given name, runs the SQL on it and returns
// its path. Failure is reported as an empty string, so callers test the path before they use it.
// The name becomes a file name, which means that data tags passed here must not contain characters
// such as a slash.
QString TestCheckdb::copyWith(const QString &name, const QByteArray &sql)
{
    const QString path = m_dir.filePath(name + ".sqlite");
    // QFile::copy() refuses to overwrite an existing file. The same name does come back:
    // commandLineExitStatus() asks for "cli-broken" again on each of its data rows.
    QFile::remove(path);
    if (!QFile::copy(m_default, path))
        return {};
    QString error;
    // Empty SQL skips this step and yields a plain copy, as the row "default file" of
    // sharedReadsGiveTheSameSummary_data() needs.
    if (!sql.isEmpty() && !brisola::test::execSql(path, QString::fromUtf8(sql), &error)) {
        // The caller sees just an empty path, so the statement and the SQLite error are logged
        // here; otherwise a mistake in a row's SQL would be hard to tell from a failed copy.
        qWarning("%s: %s", sql.constData(), qPrintable(error));
        return {};
    }
    return path;
}

// The baseline for the other tests: a problem already present in the default file would also
// appear in every copy, and would fail acceptedVariations() and the check for problems elsewhere
// in brokenCopyIsReported().
void TestCheckdb::defaultDatabasePasses()
{
    const auto result = checkReferenceDatabase(m_default);
    // Checked before the problems, because a file that did not open also has an empty problem list
    // and would otherwise pass.
    QVERIFY2(result.opened, qPrintable(result.openError));
    QVERIFY2(result.problems.empty(), qPrintable(listProblems(result.problems)));
}

// Each row holds the SQL that does the damage and the place where it must be reported. Rows count
// from 0 in rowid order, so damage at rowid 3 is expected at row 2. Row -1 means that no single
// row is to blame: with an empty column the table as a whole is meant, with a column name that
// column.
void TestCheckdb::brokenCopyIsReported_data()
{
    QTest::addColumn<QByteArray>("sql");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("column");

    // Structure.
    // clang-format off
    QTest::newRow("table dropped") << QByteArray("DROP TABLE TABOSTRLUG") << "TABOSTRLUG" << -1 << "";
    // The view returns the same rows under the expected name, so reading the data would show no
    // difference; the kind of object has to be checked.
    QTest::newRow("view instead of table") << QByteArray("ALTER TABLE TABFsh RENAME TO old; CREATE VIEW TABFsh AS SELECT * FROM old") << "TABFsh" << -1 << "";
    QTest::newRow("column dropped") << QByteArray("ALTER TABLE TABFsh DROP COLUMN EST") << "TABFsh" << -1 << "EST";
    // The replacement keeps the name, the column and the province codes. What it loses is the
    // rowid, on which the order and the numbering of rows rest.
    QTest::newRow("table without rowid") << QByteArray("CREATE TABLE p2 (PROV TEXT PRIMARY KEY) WITHOUT ROWID; INSERT INTO p2 SELECT PROV FROM Provincie; DROP TABLE Provincie; ALTER TABLE p2 RENAME TO Provincie") << "Provincie" << -1 << "";
    // Square brackets quote a name with blanks in SQL. The expected column is the name that is now
    // absent, not the new one with underscores.
    QTest::newRow("column with blanks renamed") << QByteArray("ALTER TABLE Tipo_vetro RENAME COLUMN [Tipo di vetro] TO Tipo_di_vetro") << "Tipo_vetro" << -1 << "Tipo di vetro";
    // clang-format on

    // Pick lists.
    // clang-format off
    QTest::newRow("placeholder not last") << QByteArray("INSERT INTO Colore VALUES ('grigio')") << "Colore" << 5 << "Coloreschermatura";
    QTest::newRow("province placeholder missing") << QByteArray("DELETE FROM Provincie WHERE PROV = 'Seleziona'") << "Provincie" << 106 << "PROV";
    // A required text that is absent from a list has no row of its own, so the expectation is row
    // -1 with the column name. The same holds for the misspelt position below.
    QTest::newRow("exposure text changed") << QByteArray("UPDATE Esposizione SET Esposizione = 'SUD EST' WHERE Esposizione = 'SUD-EST'") << "Esposizione" << -1 << "Esposizione";
    QTest::newRow("position apostrophe-like typo") << QByteArray("UPDATE Posizione_scherm SET Posizione = 'Veneziana interna con alette a 45' WHERE rowid = 4") << "Posizione_scherm" << -1 << "Posizione";
    QTest::newRow("province entry null") << QByteArray("UPDATE Provincie SET PROV = NULL WHERE rowid = 3") << "Provincie" << 2 << "PROV";
    QTest::newRow("province entry empty text") << QByteArray("UPDATE Provincie SET PROV = '' WHERE rowid = 106") << "Provincie" << 105 << "PROV";
    // Deleting rowid 7 and inserting two entries gives 'NORD' rowid 7 and puts the placeholder
    // back at the end. The placeholder rule is thus still met, and the report must be about the
    // added exposure at row 6.
    QTest::newRow("exposure outside the screen factors") << QByteArray("DELETE FROM Esposizione WHERE rowid = 7;INSERT INTO Esposizione VALUES ('NORD'), ('Seleziona')") << "Esposizione" << 6 << "Esposizione";
    // Again the placeholder is put back last. The added entry takes rowid 3 and is expected at row
    // 2; an added entry in Opacita, in contrast, is accepted (see acceptedVariations_data()).
    QTest::newRow("inclined opacity without factor") << QByteArray("DELETE FROM Opacitainclinate WHERE rowid = 3;INSERT INTO Opacitainclinate VALUES ('Molto trasparente'), ('Seleziona')") << "Opacitainclinate" << 2 << "Opacitainclinate";
    QTest::newRow("position without formula") << QByteArray("UPDATE Posizione_scherm SET Posizione = NULL WHERE rowid = 2") << "Posizione_scherm" << 1 << "Posizione";
    // Both texts are still present, just in each other's place. Glass types are matched by
    // position, so the first mismatch, row 0, must be reported, whereas reordered exposures are
    // accepted.
    QTest::newRow("glass types swapped") << QByteArray("UPDATE Tipo_vetro SET [Tipo di vetro] = 'Vetro doppio chiaro' WHERE rowid = 1;UPDATE Tipo_vetro SET [Tipo di vetro] = 'Vetro singolo chiaro' WHERE rowid = 2") << "Tipo_vetro" << 0 << "Tipo di vetro";
    // clang-format on

    // Links between tables.
    // clang-format off
    QTest::newRow("latitude row missing") << QByteArray("DELETE FROM TABLATITUDINE WHERE Sigla = 'MI'") << "TABLATITUDINE" << -1 << "Sigla";
    // The row is chosen by its code and not by rowid; 79 is the place of 'RM' in rowid order.
    QTest::newRow("latitude null") << QByteArray("UPDATE TABLATITUDINE SET Latarrotondata = NULL WHERE Sigla = 'RM'") << "TABLATITUDINE" << 79 << "Latarrotondata";
    // The placeholder's latitude row may be left out altogether, but if it is there its value has
    // to be a number.
    QTest::newRow("placeholder latitude text") << QByteArray("UPDATE TABLATITUDINE SET Latarrotondata = 'n.d.' WHERE Sigla = 'Seleziona'") << "TABLATITUDINE" << 107 << "Latarrotondata";
    QTest::newRow("irradiation one row short") << QByteArray("DELETE FROM RadsolarePORIZZ WHERE rowid = (SELECT max(rowid) FROM RadsolarePORIZZ)") << "RadsolarePORIZZ" << -1 << "";
    // The row is taken from the middle, so the rows after it no longer line up by position. The
    // shortage is reported for the table and not for one of the shifted rows.
    QTest::newRow("diffuse ratio one row short") << QByteArray("DELETE FROM RapportoProspetto6 WHERE rowid = 50") << "RapportoProspetto6" << -1 << "";
    // No calculation of the saving has an F_W table for a fifth glass type, with or
    // without a parameter row for it.
    QTest::newRow("fifth glass type without parameters") << QByteArray("DELETE FROM Tipo_vetro WHERE rowid = 5;INSERT INTO Tipo_vetro VALUES ('Vetro stratificato'), ('Seleziona')") << "Tipo_vetro" << 4 << "Tipo di vetro";
    // Two tables change here, yet the problem is expected in Tipo_vetro alone: the extra row in
    // TABVETROPARAM must not be reported.
    QTest::newRow("fifth glass type with parameters") << QByteArray("DELETE FROM Tipo_vetro WHERE rowid = 5;INSERT INTO Tipo_vetro VALUES ('Vetro stratificato'), ('Seleziona');INSERT INTO TABVETROPARAM VALUES (1.1, 0.45)") << "Tipo_vetro" << 4 << "Tipo di vetro";
    // The screen dialogs read TABVETROPARAM and the pick lists without ORDER BY: an
    // index that covers the read changes the order of the rows they take by position.
    QTest::newRow("glass parameters in index order") << QByteArray("CREATE INDEX gOrder ON TABVETROPARAM (g)") << "TABVETROPARAM" << -1 << "";
    // Tipo_vetro has a single column, so an index on it is no narrower than the table. The added
    // column makes the table wider, which leads SQLite to read the texts from the index, in
    // alphabetical order instead of rowid order.
    QTest::newRow("glass types in index order") << QByteArray("ALTER TABLE Tipo_vetro ADD COLUMN Nota TEXT;CREATE INDEX typeOrder ON Tipo_vetro ([Tipo di vetro])") << "Tipo_vetro" << -1 << "";
    QTest::newRow("glass parameters short") << QByteArray("DELETE FROM TABVETROPARAM WHERE rowid = 4") << "TABVETROPARAM" << -1 << "";
    // Leaves rowids 1 to 7, one fewer than needed. Deleting just the rows after the eighth is
    // accepted, so the two rows together fix the minimum at eight.
    QTest::newRow("declination seven rows") << QByteArray("DELETE FROM Declinazionemediamensile WHERE rowid > 7") << "Declinazionemediamensile" << -1 << "";
    QTest::newRow("fsh four rows") << QByteArray("DELETE FROM TABFsh WHERE rowid > 4") << "TABFsh" << -1 << "";
    QTest::newRow("fw triple four rows") << QByteArray("DELETE FROM TABFWVETROTRIPLO WHERE rowid IN (3, 6)") << "TABFWVETROTRIPLO" << -1 << "";
    QTest::newRow("obstruction seven rows") << QByteArray("DELETE FROM TABOSTRAGO WHERE rowid = 8") << "TABOSTRAGO" << -1 << "";
    // clang-format on

    // Cells read as numbers.
    // clang-format off
    QTest::newRow("decimal comma") << QByteArray("UPDATE RadsolarePORIZZ SET LUG = '700,5' WHERE rowid = 3") << "RadsolarePORIZZ" << 2 << "LUG";
    QTest::newRow("zero irradiation") << QByteArray("UPDATE RadsolarePORIZZ SET GIU = 0 WHERE rowid = 1") << "RadsolarePORIZZ" << 0 << "GIU";
    QTest::newRow("diffuse ratio above one") << QByteArray("UPDATE RapportoProspetto6 SET AGO = 1.5 WHERE rowid = 107") << "RapportoProspetto6" << 106 << "AGO";
    QTest::newRow("g as word") << QByteArray("UPDATE TABVETROPARAM SET g = 'abc' WHERE rowid = 3") << "TABVETROPARAM" << 2 << "g";
    QTest::newRow("Ug zero") << QByteArray("UPDATE TABVETROPARAM SET Ug = 0 WHERE rowid = 1") << "TABVETROPARAM" << 0 << "Ug";
    QTest::newRow("declination of July null") << QByteArray("UPDATE Declinazionemediamensile SET Declinazionemediamensile = NULL WHERE rowid = 7") << "Declinazionemediamensile" << 6 << "Declinazionemediamensile";
    // Empty text must count as not a number; converting it quietly to 0 would hide the missing
    // value.
    QTest::newRow("hour angle empty text") << QByteArray("UPDATE AngOrarioMedioMensile SET colonna11 = '' WHERE rowid = 8") << "AngOrarioMedioMensile" << 7 << "colonna11";
    QTest::newRow("fsh August negative") << QByteArray("UPDATE TABFsh SET SOI = -0.1 WHERE rowid = 5") << "TABFsh" << 4 << "SOI";
    // The value is a blob of one zero byte, a storage type that has to be refused even where a
    // conversion to a number would succeed.
    QTest::newRow("fw horizontal blob") << QByteArray("UPDATE TABFWTUTTIVETRIDOPPI SET PORIZZ = x'00' WHERE rowid = 3") << "TABFWTUTTIVETRIDOPPI" << 2 << "PORIZZ";
    QTest::newRow("fin factor above one") << QByteArray("UPDATE TABAGGVERTGIU SET L3NE_NO = 1.2 WHERE rowid = 4") << "TABAGGVERTGIU" << 3 << "L3NE_NO";
    // Text that merely starts with a number is not a number: '0.7x' must not be read as 0.7.
    QTest::newRow("overhang last class text") << QByteArray("UPDATE TABAGGORIZZAGO SET L6N = '0.7x' WHERE rowid = 6") << "TABAGGORIZZAGO" << 5 << "L6N";
    // SQLite reads the literal 1e999, too large for a double, as infinity. It is stored as a real
    // number, so a check of the storage type alone would let it through.
    QTest::newRow("obstruction infinite") << QByteArray("UPDATE TABOSTRGIU SET L1S = 1e999 WHERE rowid = 1") << "TABOSTRGIU" << 0 << "L1S";
    // clang-format on

    // Values no place, glass or sky can have.
    // clang-format off
    QTest::newRow("latitude 1e308") << QByteArray("UPDATE TABLATITUDINE SET Latarrotondata = 1e308 WHERE Sigla = 'RM'") << "TABLATITUDINE" << 79 << "Latarrotondata";
    QTest::newRow("latitude below the south pole") << QByteArray("UPDATE TABLATITUDINE SET Latarrotondata = -90.5 WHERE Sigla = 'RM'") << "TABLATITUDINE" << 79 << "Latarrotondata";
    // Latitudine is a separate column from Latarrotondata, and a number in it is held to the same
    // range: 91 is refused here, 90 is accepted in acceptedVariations_data().
    QTest::newRow("shown latitude as number beyond the pole") << QByteArray("UPDATE TABLATITUDINE SET Latitudine = 91 WHERE Sigla = 'RM'") << "TABLATITUDINE" << 79 << "Latitudine";
    QTest::newRow("g above one") << QByteArray("UPDATE TABVETROPARAM SET g = 1.2 WHERE rowid = 2") << "TABVETROPARAM" << 1 << "g";
    QTest::newRow("g negative") << QByteArray("UPDATE TABVETROPARAM SET g = -0.5 WHERE rowid = 4") << "TABVETROPARAM" << 3 << "g";
    QTest::newRow("Ug negative") << QByteArray("UPDATE TABVETROPARAM SET Ug = -1.1 WHERE rowid = 2") << "TABVETROPARAM" << 1 << "Ug";
    QTest::newRow("Ug 1e308") << QByteArray("UPDATE TABVETROPARAM SET Ug = 1e308 WHERE rowid = 3") << "TABVETROPARAM" << 2 << "Ug";
    QTest::newRow("irradiation negative") << QByteArray("UPDATE RadsolarePORIZZ SET AGO = -726.7 WHERE rowid = 1") << "RadsolarePORIZZ" << 0 << "AGO";
    // Just above the limit: 1500.5 is refused while exactly 1500 is accepted, so the bound itself
    // belongs to the permitted range.
    QTest::newRow("irradiation beyond the atmosphere") << QByteArray("UPDATE RadsolarePORIZZ SET LUG = 1500.5 WHERE rowid = 2") << "RadsolarePORIZZ" << 1 << "LUG";
    QTest::newRow("diffuse ratio negative") << QByteArray("UPDATE RapportoProspetto6 SET GIU = -0.2 WHERE rowid = 1") << "RapportoProspetto6" << 0 << "GIU";
    QTest::newRow("declination beyond the tropics") << QByteArray("UPDATE Declinazionemediamensile SET Declinazionemediamensile = 40 WHERE rowid = 7") << "Declinazionemediamensile" << 6 << "Declinazionemediamensile";
    QTest::newRow("hour angle above 180") << QByteArray("UPDATE AngOrarioMedioMensile SET colonna3 = 200 WHERE rowid = 6") << "AngOrarioMedioMensile" << 5 << "colonna3";
    QTest::newRow("overhang factor 1e308") << QByteArray("UPDATE TABAGGORIZZLUG SET L2S = 1e308 WHERE rowid = 2") << "TABAGGORIZZLUG" << 1 << "L2S";
    // clang-format on
}

void TestCheckdb::brokenCopyIsReported()
{
    QFETCH(QByteArray, sql);
    QFETCH(QString, table);
    QFETCH(int, row);
    QFETCH(QString, column);

    // The data tag names the copy, so each row works on its own file and damage from one row
    // cannot reach the next.
    const QString path = copyWith(QTest::currentDataTag(), sql);
    QVERIFY(!path.isEmpty());
    const auto result = checkReferenceDatabase(path);
    QVERIFY(result.opened);
    const auto &problems = result.problems;
    // Table, row and column must match together. Further problems in the same table are tolerated,
    // because one change can upset several of its rows: swapping two glass types displaces both.
    const bool found = std::any_of(problems.begin(), problems.end(),
        [&](const Problem &p) { return p.table == table && p.row == row && p.column == column; });
    QVERIFY2(found, qPrintable("not reported; problems were:\n" + listProblems(problems)));
    // One fault, one place: nothing is reported elsewhere.
    const bool elsewhere = std::any_of(
        problems.begin(), problems.end(), [&](const Problem &p) { return p.table != table; });
    QVERIFY2(!elsewhere, qPrintable(listProblems(problems)));
}

// Changes that look suspicious but do not harm the calculations. A row belongs here if the checker
// has to report nothing at all; several rows are the counterpart of one in
// brokenCopyIsReported_data() and together they mark where the limit lies.
void TestCheckdb::acceptedVariations_data()
{
    QTest::addColumn<QByteArray>("sql");

    // clang-format off
    QTest::newRow("number as text with point and blanks") << QByteArray("UPDATE RadsolarePORIZZ SET LUG = ' 700.5 ' WHERE rowid = 3");
    QTest::newRow("integer factor") << QByteArray("UPDATE TABOSTRLUG SET L2E_O = 1 WHERE rowid = 1");
    QTest::newRow("integer latitude") << QByteArray("UPDATE TABLATITUDINE SET Latarrotondata = 45 WHERE Sigla = 'MI'");
    QTest::newRow("latitude text of a number") << QByteArray("UPDATE TABLATITUDINE SET Latarrotondata = '41.9' WHERE Sigla = 'RM'");
    // Only the pick list needs its placeholder; the latitude table may do without one.
    QTest::newRow("no placeholder latitude row") << QByteArray("DELETE FROM TABLATITUDINE WHERE Sigla = 'Seleziona'");
    // The same seven texts in another order, with the placeholder still last. Exposures are
    // recognised by their text, so their order does not matter.
    QTest::newRow("exposures reordered") << QByteArray("DELETE FROM Esposizione;INSERT INTO Esposizione VALUES ('P-ORIZZONTALE'), ('SUD-OVEST'), ('SUD-EST'), ('OVEST'), ('EST'), ('SUD'), ('Seleziona')");
    // Values in cells that no calculation reads are not judged. The column EST must still exist,
    // though: dropping it is a problem, filling it with NULL is not.
    QTest::newRow("unread fsh row and column") << QByteArray("UPDATE TABFsh SET SUDI = 'x' WHERE rowid = 1; UPDATE TABFsh SET EST = NULL");
    QTest::newRow("unread declination rows") << QByteArray("DELETE FROM Declinazionemediamensile WHERE rowid > 8");
    // New opacities and colours are allowed. The old placeholder is deleted first and inserted
    // again after the new entry, because a placeholder that is not last would be reported.
    QTest::newRow("extra opacity and colour") << QByteArray("DELETE FROM Opacita WHERE rowid = 4; DELETE FROM Colore WHERE rowid = 5;INSERT INTO Opacita VALUES ('Semi-opaco'), ('Seleziona');INSERT INTO Colore VALUES ('grigio'), ('Seleziona')");
    // An index is not a fault in itself. These leave the rows in the order in which they are
    // expected, while the index on g in brokenCopyIsReported_data() changes it.
    QTest::newRow("index in rowid order") << QByteArray("CREATE INDEX latitudeKey ON TABLATITUDINE (Sigla);CREATE INDEX gUg ON TABVETROPARAM (Ug DESC, g)");
    // The new row comes after those the calculations use, so neither its text in L1S nor the NULL
    // in its other columns matters.
    QTest::newRow("extra class rows") << QByteArray("INSERT INTO TABAGGORIZZGIU (L1S) VALUES ('x')");
    // The edges of what can exist are accepted.
    QTest::newRow("latitudes at the poles") << QByteArray("UPDATE TABLATITUDINE SET Latarrotondata = 90, Latitudine = 90 WHERE Sigla = 'MI'; UPDATE TABLATITUDINE SET Latarrotondata = -90 WHERE Sigla = 'RM'");
    // The exact upper bounds: 1500 for the irradiation, 10 for Ug and 1 for g. The nearby values
    // 1500.5 and 1.2 are refused in the other table.
    QTest::newRow("irradiation and Ug at their limits") << QByteArray("UPDATE RadsolarePORIZZ SET LUG = 1500 WHERE rowid = 2;UPDATE TABVETROPARAM SET Ug = 10, g = 1 WHERE rowid = 1");
    // clang-format on
}

void TestCheckdb::acceptedVariations()
{
    QFETCH(QByteArray, sql);
    const QString path = copyWith(QTest::currentDataTag(), sql);
    QVERIFY(!path.isEmpty());
    const auto result = checkReferenceDatabase(path);
    QVERIFY(result.opened);
    // The list has to be empty, so a harmless remark added to it for one of these files would fail
    // the test too.
    QVERIFY2(result.problems.empty(), qPrintable(listProblems(result.problems)));
}

// Each row has the SQL and the full line expected for it. The value found comes last in brackets,
// in the number's own notation, so 1e308 is printed as 1e+308. The minus sign in the range −90…90
// is the typographic one, while the value -0.9 has the plain hyphen.
void TestCheckdb::impossibleValueMessages_data()
{
    QTest::addColumn<QByteArray>("sql");
    QTest::addColumn<QString>("line");
    // clang-format off
    QTest::newRow("latitude") << QByteArray("UPDATE TABLATITUDINE SET Latarrotondata = 1e308 WHERE Sigla = 'RM'") << "TABLATITUDINE, riga 79, colonna Latarrotondata: latitudine fuori dall'intervallo −90…90 gradi (1e+308)";
    QTest::newRow("irradiation") << QByteArray("UPDATE RadsolarePORIZZ SET LUG = 2305.5 WHERE rowid = 2") << "RadsolarePORIZZ, riga 1, colonna LUG: irradiazione mensile oltre quella che arriva fuori dall'atmosfera (al massimo 1500 MJ/m²) (2305.5)";
    QTest::newRow("Ug") << QByteArray("UPDATE TABVETROPARAM SET Ug = 58 WHERE rowid = 1") << "TABVETROPARAM, riga 0, colonna Ug: trasmittanza di un vetro oltre il limite fisico (al massimo 10 W/(m²·K)) (58)";
    QTest::newRow("g") << QByteArray("UPDATE TABVETROPARAM SET g = -0.9 WHERE rowid = 1") << "TABVETROPARAM, riga 0, colonna g: deve essere maggiore di 0 e al massimo 1 (-0.9)";
    // clang-format on
}

// The line the user reads names the place and the physical limit, in Italian.
void TestCheckdb::impossibleValueMessages()
{
    QFETCH(QByteArray, sql);
    QFETCH(QString, line);
    const QString path = copyWith(QTest::currentDataTag(), sql);
    QVERIFY(!path.isEmpty());
    const auto result = checkReferenceDatabase(path);
    QVERIFY(result.opened);
    // Compares the whole list with one line, so a second problem caused by the same value would
    // fail the test as well.
    QCOMPARE(listProblems(result.problems), line);
}

void TestCheckdb::fileIsNotChanged()
{
    // A file with problems and a clean one: the check touches neither file nor directory.
    const QString broken = copyWith("unchanged", "UPDATE TABFsh SET SUDI = 'x' WHERE rowid = 3");
    QVERIFY(!broken.isEmpty());
    // The names in the directory are noted after the copy is made. A journal or another side file
    // left behind by SQLite would appear as an extra name in the comparison at the end.
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files, QDir::Name);
    for (const QString &path : { broken, m_default }) {
        const QByteArray digest = digestOf(path);
        // The digest would not notice a rewrite with identical bytes; the modification time would.
        const QDateTime modified = QFileInfo(path).lastModified();
        const auto result = checkReferenceDatabase(path);
        QVERIFY(result.opened);
        QCOMPARE(digestOf(path), digest);
        QCOMPARE(QFileInfo(path).lastModified(), modified);
    }
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files, QDir::Name), before);
}

// Each kind fails for a different reason: there is no file, its content is not SQLite's, or the
// path is a directory. unopenableFile() prepares the path according to this word.
void TestCheckdb::unopenableFile_data()
{
    QTest::addColumn<QString>("kind");
    // clang-format off
    QTest::newRow("missing")        << "missing";
    QTest::newRow("not a database") << "text";
    QTest::newRow("directory")      << "directory";
    // clang-format on
}

void TestCheckdb::unopenableFile()
{
    QFETCH(QString, kind);
    QString path = m_dir.filePath("unopenable-" + kind);
    if (kind == "text") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // SQLite takes a file of zero bytes for an empty database, so the file needs content.
        // Leaving the block destroys f, which closes it and writes the text out before the checker
        // opens the path.
        f.write("Questo non è un database SQLite, ma un file di testo abbastanza lungo.\n");
    } else if (kind == "directory") {
        QVERIFY(QDir().mkpath(path));
    }
    const auto result = checkReferenceDatabase(path);
    // A failure to open is kept apart from problems in the data: opened is false, openError gives
    // the reason and the problem list stays empty.
    QVERIFY(!result.opened);
    QVERIFY(!result.openError.isEmpty());
    QVERIFY(result.problems.empty());
    if (kind == "missing")
        QVERIFY(!QFileInfo::exists(path)); // read-only open never creates the file
}

// The words in capitals stand for paths that commandLineExitStatus() fills in. Status 0 means no
// problem, or help or version printed; 1 means problems found; 2 means that the file could not be
// opened or the arguments were wrong. An empty firstLine says that nothing may appear on standard
// output.
void TestCheckdb::commandLineExitStatus_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("firstLine");

    // clang-format off
    QTest::newRow("default")         << QStringList { "DEFAULT" }            << 0 << "Nessun problema";
    QTest::newRow("broken")          << QStringList { "BROKEN" }             << 1 << "TABFsh, riga 2, colonna SUDI: ";
    QTest::newRow("missing file")    << QStringList { "MISSING" }            << 2 << "";
    QTest::newRow("no argument")     << QStringList {}                       << 2 << "";
    QTest::newRow("two arguments")   << QStringList { "DEFAULT", "DEFAULT" } << 2 << "";
    QTest::newRow("--help")          << QStringList { "--help" }             << 0 << "Uso: brisola-checkdb";
    QTest::newRow("-h")              << QStringList { "-h" }                 << 0 << "Uso: brisola-checkdb";
    QTest::newRow("--version")       << QStringList { "--version" }          << 0 << "brisola-checkdb 3.";
    QTest::newRow("-v")              << QStringList { "-v" }                 << 0 << "brisola-checkdb 3.";
    QTest::newRow("unknown option")  << QStringList { "--nessuna" }          << 2 << "";
    // Help is valid only as the sole argument; together with a file it counts as wrong usage.
    QTest::newRow("help and a file") << QStringList { "--help", "DEFAULT" }  << 2 << "";
    // clang-format on
}

void TestCheckdb::commandLineExitStatus()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, firstLine);

    const QString broken = copyWith("cli-broken", "UPDATE TABFsh SET SUDI = '0,5' WHERE rowid = 3");
    QVERIFY(!broken.isEmpty());
    // QFETCH makes a local copy of the list, so replacing its words here does not alter the data
    // row.
    for (QString &a : arguments) {
        if (a == "DEFAULT")
            a = m_default;
        else if (a == "BROKEN")
            a = broken;
        else if (a == "MISSING")
            a = m_dir.filePath("does-not-exist.sqlite");
    }
    QProcess process;
    process.start(QStringLiteral(BRISOLA_CHECKDB_EXE), arguments);
    // The time limit turns a tool that hangs into a failure. The call also returns false if the
    // program could not be started.
    QVERIFY(process.waitForFinished(30000));
    // Comes before the exit code, because that code means nothing if the process crashed.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), status);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    // Errors must go to standard error alone, so a script that reads standard output does not take
    // a message for a result.
    if (firstLine.isEmpty()) {
        QVERIFY(out.isEmpty());
        QVERIFY(!process.readAllStandardError().isEmpty());
    } else {
        // Only the start is compared, which keeps the rows independent of the text that follows,
        // such as the rest of the version number. wholeOutput() compares complete output.
        QVERIFY2(out.startsWith(firstLine), qPrintable(out));
    }
}

// The whole tool on a file whose province list is a view that never ends, with a
// view and a trigger of its own: it finishes (nothing reads a view), names the
// view that stands in for the table and lists the others as unexpected.
void TestCheckdb::viewsAndTriggersAreListed()
{
    // The table is renamed first to free its name for the view. The recursive part has no end
    // condition, so reading a single full result would run forever, but creating the view does not
    // run it.
    const QString path = copyWith("views",
        "ALTER TABLE Provincie RENAME TO Provincie_tabella;"
        "CREATE VIEW Provincie AS WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n)"
        " SELECT Provincie_tabella.* FROM n, Provincie_tabella;"
        "CREATE VIEW riepilogo AS SELECT count(*) FROM TABFsh;"
        "CREATE TRIGGER registro AFTER UPDATE ON TABFsh BEGIN SELECT 1; END;");
    QVERIFY(!path.isEmpty());
    QProcess process;
    process.start(QStringLiteral(BRISOLA_CHECKDB_EXE), { path });
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 1);
    // Split into lines so that contains() below asks for a whole line and not for a piece of a
    // longer one.
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
    for (const QString &expected :
        { QStringLiteral("Provincie: non è una tabella ordinaria (è di tipo 'view')"),
            QStringLiteral("riepilogo: vista non prevista: il programma legge solo le tabelle e "
                           "non la usa"),
            QStringLiteral("registro: trigger non previsto (sulla tabella TABFsh): il programma "
                           "non scrive nel file e non lo usa") })
        QVERIFY2(lines.contains(expected), qPrintable(lines.join(u'\n')));
    // The view standing in for a table is listed once, as that table.
    QCOMPARE(lines.filter(QStringLiteral("Provincie:")).size(), 1);
}

// Texts from the file reach the terminal with their control characters as
// visible escapes: an escape sequence that would retitle the window, a carriage
// return that would overwrite the line.
void TestCheckdb::controlCharactersAreShownEscaped()
{
    // SQLite's char() builds the control characters inside the database: 27 is escape, 7 is the
    // bell and 13 the carriage return. The first exposure is thereby no longer a known text, so
    // the checker has to quote it in a problem.
    const QString path = copyWith("controls",
        "UPDATE Esposizione SET Esposizione = char(27) || ']0;titolo' || char(7) || char(13) "
        "|| 'SUD' WHERE rowid = (SELECT min(rowid) FROM Esposizione)");
    QVERIFY(!path.isEmpty());
    QProcess process;
    process.start(QStringLiteral(BRISOLA_CHECKDB_EXE), { path });
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 1);
    const QByteArray out = process.readAllStandardOutput();
    // The raw string literal holds real backslashes: the output must contain the four visible
    // characters \x1b in place of the single escape byte.
    QVERIFY2(out.contains(R"('\x1b]0;titolo\x07\x0dSUD')"), out.constData());
    // Checks the bytes themselves, since an escaped form in one place does not exclude a raw one
    // in another. On failure the output is percent-encoded, so the test log does not send the
    // control characters to the terminal either.
    for (const char control : { '\x1b', '\x07', '\r' })
        QVERIFY2(!out.contains(control), out.toPercentEncoding(" \n'").constData());
}

// Supplies complete outputs. In the last row, where no problem is expected, the province changed
// at rowid 4 appears as row 3, and its code is changed in both tables so that the link between
// them holds. The range 0 to 1 counts as 2 cells, and 'TABFsh' shows its range 2–3 directly.
// Estimated values do not raise the status above 0.
void TestCheckdb::wholeOutput_data()
{
    QTest::addColumn<QByteArray>("sql");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("expected");

    // The whole standard output, byte for byte (PATH is the file's path): files
    // without the table Provenienza, whose summary is one line, then one whose
    // summary has a few lines.
    const QByteArray without = "DROP TABLE Provenienza;";
    const QString unknown = QStringLiteral("Provenienza dei valori: il file non ha la tabella "
                                           "Provenienza, lo stato dei valori è sconosciuto.\n");
    QTest::newRow("no problem") << without << 0
                                << "Nessun problema: 'PATH' è utilizzabile da tutti i calcoli.\n"
            + unknown;
    QTest::newRow("one problem") << without + "UPDATE TABFsh SET SUDI = '0,5' WHERE rowid = 3" << 1
                                 << "TABFsh, riga 2, colonna SUDI: valore non numerico: '0,5'\n"
                                    "1 problema trovato (righe numerate da 0 nell'ordine di "
                                    "rowid).\n"
            + unknown;
    // The SQL damages TABFsh first, but RadsolarePORIZZ is expected first: the output follows the
    // checker's order and not that of the changes. The count line also switches to the plural
    // here.
    QTest::newRow("two problems")
        << without
            + "UPDATE TABFsh SET SUDI = '0,5' WHERE rowid = 3;"
              "UPDATE RadsolarePORIZZ SET GIU = 0 WHERE rowid = 1"
        << 1
        << "RadsolarePORIZZ, riga 0, colonna GIU: deve essere positivo (0)\n"
           "TABFsh, riga 2, colonna SUDI: valore non numerico: '0,5'\n"
           "2 problemi trovati (righe numerate da 0 nell'ordine di rowid).\n"
            + unknown;
    // The value contains a line feed. Printed raw it would split the problem over two lines; as
    // \x0a it stays on one.
    QTest::newRow("control characters")
        << without + "UPDATE TABFsh SET SUDI = char(27) || '[2J' || char(10) WHERE rowid = 3" << 1
        << "TABFsh, riga 2, colonna SUDI: valore non numerico: '\\x1b[2J\\x0a'\n"
           "1 problema trovato (righe numerate da 0 nell'ordine di rowid).\n"
            + unknown;
    // A % and a digit in a province code and in sources are printed as they are
    // (arg() would read them as place markers); every other range is published.
    QTest::newRow("place markers in texts")
        << QByteArray("UPDATE Provenienza SET Stato = 'pubblicato';"
                      "INSERT INTO Provenienza VALUES ('RadsolarePORIZZ', 'GIU', 3, 3, 'stimato', "
                      "'S%1', 'd'), ('TABAGGORIZZGIU', 'L1S', 0, 1, 'interpolato', 'I%1', 'd'), "
                      "('TABFsh', 'SUD', 2, 3, 'stimato', 'F%2', 'd');"
                      "UPDATE Provincie SET PROV = 'A%2B%1' WHERE rowid = 4;"
                      "UPDATE TABLATITUDINE SET Sigla = 'A%2B%1' WHERE rowid = 4")
        << 0
        << QStringLiteral("Nessun problema: 'PATH' è utilizzabile da tutti i calcoli.\n"
                          "Provenienza dei valori che non sono pubblicati (stato [fonte]):\n"
                          "Provincia A%2B%1 (riga 3): RadsolarePORIZZ GIU stimato [S%1]\n"
                          "TABAGGORIZZGIU, fascia L1: interpolato [I%1] 2 di 24 celle\n"
                          "TABFsh, colonna SUD: righe 2–3 stimato [F%2]\n");
}

// What the tool writes is whole and in order: the verdict or the problems with
// their count, then the summary; nothing on standard error.
void TestCheckdb::wholeOutput()
{
    QFETCH(QByteArray, sql);
    QFETCH(int, status);
    QFETCH(QString, expected);
    const QString path = copyWith(QStringLiteral("whole-") + QTest::currentDataTag(), sql);
    QVERIFY(!path.isEmpty());
    QProcess process;
    process.start(QStringLiteral(BRISOLA_CHECKDB_EXE), { path });
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), status);
    // The path is put in with replace() and not with arg(), since the expected texts contain %1
    // and %2 of their own, which arg() would fill. It works on a copy of the string.
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()),
        QString(expected).replace(QStringLiteral("PATH"), path));
    QCOMPARE(process.readAllStandardError(), QByteArray());
}

// Each row is a file on which two ways of reading could come to differ: mixed storage types,
// damaged text, duplicates, or tables and columns that the checks cannot read. Several rows
// contain problems on purpose; what counts is equal output, not a good verdict.
void TestCheckdb::sharedReadsGiveTheSameSummary_data()
{
    QTest::addColumn<QByteArray>("sql");
    // clang-format off
    QTest::newRow("default file")           << QByteArray();
    // Covers both directions: at rowid 5 the list is given a number and the latitude table a text,
    // at rowid 6 the reverse.
    QTest::newRow("codes as numbers")       << QByteArray("UPDATE Provincie SET PROV = 45 WHERE rowid = 5; UPDATE TABLATITUDINE SET Sigla = '45' WHERE rowid = 5; UPDATE Provincie SET PROV = '46' WHERE rowid = 6; UPDATE TABLATITUDINE SET Sigla = 46 WHERE rowid = 6");
    QTest::newRow("code with place markers") << QByteArray("UPDATE Provincie SET PROV = 'A%2B%1' WHERE rowid = 4; UPDATE TABLATITUDINE SET Sigla = 'A%2B%1' WHERE rowid = 4");
    QTest::newRow("code as blob")           << QByteArray("UPDATE Provincie SET PROV = CAST('MI' AS BLOB) WHERE rowid = 8");
    // The bytes are the letter M followed by ff, a byte that does not occur in valid UTF-8. The
    // same bytes go into both tables, so the codes still correspond.
    QTest::newRow("code not UTF-8")         << QByteArray("UPDATE Provincie SET PROV = CAST(x'4dff' AS TEXT) WHERE rowid = 10; UPDATE TABLATITUDINE SET Sigla = CAST(x'4dff' AS TEXT) WHERE rowid = 10");
    // With two rows for one code, both readings have to choose the same one.
    QTest::newRow("latitude twice")         << QByteArray("INSERT INTO TABLATITUDINE VALUES ('PA', 1, 1)");
    QTest::newRow("no placeholder")         << QByteArray("DELETE FROM Provincie WHERE PROV = 'Seleziona'");
    QTest::newRow("latitude column missing") << QByteArray("ALTER TABLE TABLATITUDINE DROP COLUMN Latarrotondata");
    QTest::newRow("code column renamed")    << QByteArray("ALTER TABLE TABLATITUDINE RENAME COLUMN Sigla TO S");
    QTest::newRow("province list a view")   << QByteArray("ALTER TABLE Provincie RENAME TO P2; CREATE VIEW Provincie AS SELECT * FROM P2");
    QTest::newRow("province list dropped")  << QByteArray("DROP TABLE Provincie");
    QTest::newRow("provenance a view")      << QByteArray("ALTER TABLE Provenienza RENAME TO P2; CREATE VIEW Provenienza AS SELECT * FROM P2");
    // Every range is repeated one row later and three rows longer at the end: a range 0–5 gets a
    // second one 1–8, so rows 1 to 5 are covered twice with different states.
    QTest::newRow("overlapping ranges")     << QByteArray("INSERT INTO Provenienza SELECT Tabella, Colonna, RigaDa + 1, RigaA + 3, 'interpolato', 'ZZ', 'd' FROM Provenienza");
    // clang-format on
}

// The tool summarises from the rows its checks read; the summary alone reads its
// own. Both give the same lines, whatever the file holds, and the tool prints them
// after its verdict.
void TestCheckdb::sharedReadsGiveTheSameSummary()
{
    QFETCH(QByteArray, sql);
    const QString path = copyWith(QStringLiteral("shared-") + QTest::currentDataTag(), sql);
    QVERIFY(!path.isEmpty());
    const auto checked = checkReferenceDatabase(path);
    QVERIFY(checked.opened);
    // Puts together the output the tool should print from the library's own results: the verdict
    // or the problems with their count, then the summary. A wording changed in the tool must be
    // changed here too.
    QString expected;
    if (checked.problems.empty())
        expected = QStringLiteral("Nessun problema: '%1' è utilizzabile da tutti i calcoli.\n")
                       .arg(path);
    for (const auto &problem : checked.problems)
        expected
            += brisola::files::visibleControls(brisola::checkdb::formatProblem(problem)) + u'\n';
    if (!checked.problems.empty())
        expected
            += QStringLiteral("%1 %2 (righe numerate da 0 nell'ordine di rowid).\n")
                   .arg(checked.problems.size())
                   .arg(checked.problems.size() == 1 ? "problema trovato" : "problemi trovati");
    // Opens the file anew and passes on nothing from the check above, so that this summary has to
    // do its own reading.
    const brisola::reference::Database db(path);
    const QStringList summary = brisola::checkdb::provenanceSummary(db);
    QVERIFY(!summary.isEmpty());
    // Escaping is done line by line, before the line break is added, because visibleControls()
    // would turn that break into \x0a as well.
    for (const QString &line : summary)
        expected += brisola::files::visibleControls(line) + u'\n';

    QProcess process;
    process.start(QStringLiteral(BRISOLA_CHECKDB_EXE), { path });
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), checked.problems.empty() ? 0 : 1);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    // Comparing line by line makes the failure message show the first line that differs instead of
    // two long texts. If one output is just the beginning of the other, all common lines agree and
    // the comparison of the sizes fails.
    if (out != expected) {
        const QStringList got = out.split(u'\n');
        const QStringList want = expected.split(u'\n');
        for (qsizetype i = 0; i < std::min(got.size(), want.size()); ++i)
            QCOMPARE(got.at(i), want.at(i));
        QCOMPARE(got.size(), want.size());
    }
}

// The one helper both tools print file texts through: printable text (accents,
// symbols, other scripts) passes as it is, every control character and every
// mark that turns the direction of text becomes a visible escape.
void TestCheckdb::visibleControls_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // clang-format off
    QTest::newRow("printable")       << QString::fromUtf8("Città 45°04' m² – ok") << QString::fromUtf8("Città 45°04' m² – ok");
    // Both sequences begin with the escape character; once that is visible, the rest is ordinary
    // text and stays as it is.
    QTest::newRow("escape sequence") << QString::fromUtf8("\x1b[2J\x1b]0;t\x07")   << QString::fromUtf8("\\x1b[2J\\x1b]0;t\\x07");
    // Line feed, carriage return and tab are escaped too, so the helper has to be given single
    // lines without their ending.
    QTest::newRow("line breaks")     << QString::fromUtf8("a\nb\rc\td")           << QString::fromUtf8("a\\x0ab\\x0dc\\x09d");
    // U+009B is a control character that terminals can take as the start of a sequence. It is
    // appended as a QChar, because the lone byte 9b would not be valid UTF-8.
    QTest::newRow("delete and C1")   << QString::fromUtf8("a\x7f") + QChar(0x9b) << QString::fromUtf8("a\\x7f\\x9b");
    QTest::newRow("direction marks") << QString(QChar(0x202e)) + QStringLiteral("abc") + QChar(0x2066) << QString::fromUtf8("\\u202eabc\\u2066");
    // Backslashes are not doubled, which keeps Windows paths readable. The result is meant for
    // display and cannot be turned back: a text that really contains \x1b looks the same as an
    // escaped control character.
    QTest::newRow("backslash kept")  << QString::fromUtf8("C:\\dati")               << QString::fromUtf8("C:\\dati");
    // clang-format on
}

void TestCheckdb::visibleControls()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(brisola::files::visibleControls(text), shown);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCheckdb)
#include "tst_checkdb.moc"
