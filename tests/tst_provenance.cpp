// The provenance of the default reference file against the statuses its
// generator logs, what one calculation rests on, and the checker's listing.
#include "reference/provenance.h"
#include "reference/shadingreads.h"
#include "support/fixtures.h"
#include "tools/checkdb/provenancesummary.h"
#include "tools/importa/csvtable.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using brisola::reference::CalculationInputs;
using brisola::reference::CellStatus;
using brisola::reference::Database;
using brisola::reference::ProvenanceTable;

// Needed before CellStatus can be a column type: addColumn<CellStatus>() and QFETCH(CellStatus, …)
// pass the value through Qt's metatype system. It has to stand outside any namespace, after the
// type is fully declared.
Q_DECLARE_METATYPE(CellStatus)

class TestProvenance : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this slot once before the others. If a check in it fails, the remaining tests
    // are not run. A slot ending in _data fills the table for the test of the same name, which
    // then runs once per table row.
    void initTestCase();
    void agreesWithGeneratorLogs_data();
    void agreesWithGeneratorLogs();
    void everyReadCellHasAStatus();
    void calculationRestsOn_data();
    void calculationRestsOn();
    void fileWithoutProvenance();
    void checkerListsEstimates();
    void checkerAcceptsFileWithoutProvenance();
    void laterRangeWins();
    void storedCellsReadAsTexts_data();
    void storedCellsReadAsTexts();

private:
    // The position of a code in this list serves as the province's row number in the provenance,
    // so the order the query returns is part of the result and the list must not be sorted.
    QStringList provinces();
    QString copyWithout(const QString &name);

    // Holds the altered copies of the reference file; the directory and its contents are deleted
    // together with the test object.
    QTemporaryDir m_dir;
    // Path of the unaltered file. provinces() and copyWithout() both depend on it, so it is set in
    // initTestCase() before either can run. Tests that write do so on a copy.
    QString m_default;
};

namespace {

// QStringLiteral accepts only a string literal, so the build must define this macro with its
// quotes.
const QString kReference = QStringLiteral(BRISOLA_REFERENCE_DB);

brisola::importa::CsvTable readSource(const QString &name)
{
    // The directory macro and the path after it are adjacent string literals that the compiler
    // joins, so the macro must be a quoted string too.
    const auto read = brisola::importa::readCsv(
        QStringLiteral(BRISOLA_SOURCE_DIR "/data/reference/sources/") + name);
    // A QVERIFY here would not compile, since it returns without a value on failure. qFatal ends
    // the process instead, so the dereference below is reached only with a table.
    if (!read.table)
        qFatal("%s", qPrintable(brisola::importa::formatError(read.error)));
    return *read.table;
}

QString field(const brisola::importa::CsvTable &csv, const brisola::importa::CsvRow &row,
    const QString &column)
{
    // A column missing from the header gives index -1, for which value() returns an empty string.
    // An empty status text then becomes Unknown in statusOfLog(), which agreesWithGeneratorLogs()
    // rejects.
    return row.fields.value(csv.header.indexOf(column));
}

// The generator's status texts: "published …", "published, … interpolated", "estimated: …".
CellStatus statusOfLog(const QString &text)
{
    if (text.startsWith(QLatin1String("estimated")))
        return CellStatus::Estimated;
    // Must come before the test for "published": an interpolated cell's text begins with that word
    // as well and would otherwise be taken for Published.
    if (text.contains(QLatin1String("interpolated")))
        return CellStatus::Interpolated;
    return text.startsWith(QLatin1String("published")) ? CellStatus::Published
                                                       : CellStatus::Unknown;
}

// Renders a cell as table, column, row and status, for instance "TABFsh SEI 2 interpolato". The
// expected strings of the tests below are compared with this exact form, so a change here has to
// be made there too.
QString describe(const brisola::reference::ReadCell &cell)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(cell.table, cell.column)
        .arg(cell.row)
        .arg(brisola::reference::statusName(cell.origin.status));
}

} // namespace

void TestProvenance::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_default = kReference;
}

QStringList TestProvenance::provinces()
{
    const Database db(m_default);
    QStringList codes;
    const auto rows = db.query(QStringLiteral("SELECT PROV FROM Provincie"));
    for (const auto &row : rows.value())
        codes << brisola::reference::cellToText(row.front());
    return codes;
}

// Makes a writable copy of the default file in m_dir and drops its Provenienza table. An empty
// string means that a step failed, so callers check for it before using the path.
QString TestProvenance::copyWithout(const QString &name)
{
    const QString path = m_dir.filePath(name);
    // QFile::copy() does not overwrite, so a copy left under the same name would make it fail.
    QFile::remove(path);
    // The order matters. The copy takes over the permissions of the original, so write access is
    // granted before the DROP, which would fail on a read-only file. The first failing step stops
    // the chain.
    if (!QFile::copy(m_default, path)
        || !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner)
        || !brisola::test::execSql(path, QStringLiteral("DROP TABLE Provenienza;")))
        return {};
    return path;
}

void TestProvenance::agreesWithGeneratorLogs_data()
{
    QTest::addColumn<QString>("log");
    // clang-format off
    QTest::newRow("climate") << "derived_province_climate.csv";
    QTest::newRow("shading") << "derived_shading_factors.csv";
    QTest::newRow("fsh")     << "derived_fsh.csv";
    // clang-format on
}

// Every status the generator logs for a cell is the status the file states for it.
void TestProvenance::agreesWithGeneratorLogs()
{
    QFETCH(QString, log);
    // The log's name, not the row's tag, decides below how its lines are turned into cells.
    const auto csv = readSource(log);
    const Database db(m_default);
    const auto table = ProvenanceTable::read(db);
    QVERIFY(table.present());
    const QStringList codes = provinces();

    // One cell and the status the log gives it. The line number only serves to point to the CSV
    // line when a check fails.
    struct Expected {
        QString table;
        QString column;
        qint64 row;
        CellStatus status;
        int line;
    };
    std::vector<Expected> expected;
    for (const auto &row : csv.rows) {
        if (log == QLatin1String("derived_province_climate.csv")) {
            // The log names a province by its code while the provenance counts rows, so the code
            // is turned into its position. A code the file does not have gives -1 and fails here.
            const qint64 province = codes.indexOf(field(csv, row, "sigla"));
            QVERIFY(province >= 0);
            const QString month = field(csv, row, "month");
            // Each line of this log carries two separate statuses, so it yields two cells in the
            // same row and month column: one for the irradiation table and one for the ratio
            // table.
            expected.push_back({ "RadsolarePORIZZ", month, province,
                statusOfLog(field(csv, row, "H_status")), row.line });
            expected.push_back({ "RapportoProspetto6", month, province,
                statusOfLog(field(csv, row, "ratio_status")), row.line });
        } else if (log == QLatin1String("derived_shading_factors.csv")) {
            // This log names table, column and row itself, so nothing has to be derived.
            expected.push_back({ field(csv, row, "table"), field(csv, row, "column"),
                field(csv, row, "row").toLongLong(), statusOfLog(field(csv, row, "status")),
                row.line });
        } else {
            // Rows from April; SE and SO are interpolated, the horizontal estimated.
            const qint64 r = field(csv, row, "month").toLongLong() - 4;
            // For this log the statuses are fixed by column here and not read from the CSV, which
            // only supplies the month. One line gives 4 interpolated, 1 estimated and 6 published
            // cells.
            for (const char *column : { "SE", "SEI", "SO", "SOI" })
                expected.push_back({ "TABFsh", column, r, CellStatus::Interpolated, row.line });
            expected.push_back({ "TABFsh", "PORIZZ", r, CellStatus::Estimated, row.line });
            for (const char *column : { "SUD", "SUDI", "EST", "ESTI", "OVEST", "OVESTI" })
                expected.push_back({ "TABFsh", column, r, CellStatus::Published, row.line });
        }
    }
    // Whichever branch ran, it added at least one cell per CSV line; fewer would mean that lines
    // were dropped.
    QVERIFY(expected.size() >= csv.rows.size());
    for (const auto &e : expected) {
        // Checked before the comparison because a cell that no range covers also has the status
        // Unknown. A log text that was not understood would otherwise match a missing entry.
        QVERIFY2(e.status != CellStatus::Unknown, qPrintable(QString::number(e.line)));
        const auto origin = table.origin(e.table, e.column, e.row);
        QVERIFY2(origin.status == e.status,
            qPrintable(QStringLiteral("%1 line %2: %3 %4 row %5 is %6")
                           .arg(log)
                           .arg(e.line)
                           .arg(e.table, e.column)
                           .arg(e.row)
                           .arg(brisola::reference::statusName(origin.status))));
        // A right status is not enough: the cell must also name its source and carry that source's
        // description.
        QVERIFY(!origin.source.isEmpty());
        QVERIFY(!origin.sourceText.isEmpty());
    }
}

// No cell a calculation can read is left without a status in the default file.
void TestProvenance::everyReadCellHasAStatus()
{
    const Database db(m_default);
    const auto table = ProvenanceTable::read(db);
    // The loop below runs from row 0 up to this count, so it is the last row that is left out.
    const qint64 provinceCount = provinces().size() - 1; // without "Seleziona"
    QStringList hourAngles;
    for (int i = 1; i <= 11; ++i)
        hourAngles << QStringLiteral("colonna%1").arg(i);
    // Stands for the block of cells formed by the given columns and the rows 0 to rows - 1.
    struct Read {
        QString table;
        QStringList columns;
        qint64 rows;
    };
    std::vector<Read> reads = {
        { "TABLATITUDINE", { "Latarrotondata" }, provinceCount },
        { "RadsolarePORIZZ", { "GIU", "LUG", "AGO" }, provinceCount },
        { "RapportoProspetto6", { "GIU", "LUG", "AGO" }, provinceCount },
        { "Declinazionemediamensile", { "Declinazionemediamensile" }, 12 },
        { "AngOrarioMedioMensile", hourAngles, 12 },
        { "TABVETROPARAM", { "Ug", "g" }, 4 },
        { "TABFsh",
            { "SUD", "EST", "OVEST", "SE", "SO", "PORIZZ", "SUDI", "ESTI", "OVESTI", "SEI", "SOI" },
            6 },
    };
    // The three glass tables share the same seven columns and six rows, so only the name varies.
    for (const char *fw : { "TABFWVETROSINGOLO", "TABFWTUTTIVETRIDOPPI", "TABFWVETROTRIPLO" })
        reads.push_back({ fw, { "SUD", "E_O", "SE_SO", "PORIZZ", "SUDI", "E_O_I", "SE_SO_I" }, 6 });
    // Table and column names come from the reference library's own functions, so tables added
    // there are checked here without a change. Only the row counts are fixed in the test: 8 for
    // obstructions, 6 for overhangs and fins.
    for (const auto kind : { brisola::calc::ShadingKind::Overhang, brisola::calc::ShadingKind::Fin,
             brisola::calc::ShadingKind::Obstruction })
        for (const QString &name : brisola::reference::shadingTables(kind))
            reads.push_back({ name, brisola::reference::shadingColumns(kind),
                kind == brisola::calc::ShadingKind::Obstruction ? 8 : 6 });
    // Stops at the first cell without a status and prints its table, column and row.
    for (const auto &read : reads)
        for (const QString &column : read.columns)
            for (qint64 r = 0; r < read.rows; ++r)
                QVERIFY2(table.origin(read.table, column, r).status != CellStatus::Unknown,
                    qPrintable(QStringLiteral("%1 %2 %3").arg(read.table, column).arg(r)));
}

// A row of this table is one calculation. "listed" names cells that must be reported, in the form
// describe() gives them, and "tablesNotListed" names tables of which no cell may be reported.
// Other reported cells are not checked against either list, so a row need not be exhaustive.
void TestProvenance::calculationRestsOn_data()
{
    QTest::addColumn<QString>("province");
    QTest::addColumn<QString>("exposure");
    QTest::addColumn<double>("overhang"); // below 0: not applied
    QTest::addColumn<double>("fin");
    QTest::addColumn<QString>("finSide");
    // "{P}" stands for the province's row.
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("tablesNotListed");

    // The two tables holding values per province. Most Milano rows forbid both, since its values
    // there are published and published cells are not reported.
    const QStringList climate = { "RadsolarePORIZZ", "RapportoProspetto6" };
    // Milano: latitude 45.47, hour-angle colonna9, shading band L6.
    // clang-format off
    QTest::newRow("MI-south") << "MI" << "SUD" << -1.0 << -1.0 << "" << QStringList { "AngOrarioMedioMensile colonna9 5 stimato", "AngOrarioMedioMensile colonna9 7 stimato" } << (climate + QStringList { "TABFsh", "TABFWTUTTIVETRIDOPPI" });
    // Palermo's own climate values are estimated, so its row number appears in the expected cells.
    // It is filled in at run time, which keeps the table valid if provinces are added or
    // reordered.
    QTest::newRow("PA-south") << "PA" << "SUD" << -1.0 << -1.0 << "" << QStringList { "RadsolarePORIZZ GIU {P} stimato", "RadsolarePORIZZ AGO {P} stimato", "RapportoProspetto6 LUG {P} stimato" } << QStringList { "TABFsh" };
    // Roma's global irradiation is published, its diffuse ratio is not.
    QTest::newRow("RM-south") << "RM" << "SUD" << -1.0 << -1.0 << "" << QStringList { "RapportoProspetto6 GIU {P} stimato" } << QStringList { "RadsolarePORIZZ" };
    // TABFsh counts its rows from April, so rows 2 and 4 are June and August. A south-east window
    // reads the SE columns, which are interpolated, whereas the south columns are published.
    QTest::newRow("MI-south-east") << "MI" << "SUD-EST" << -1.0 << -1.0 << "" << QStringList { "TABFsh SEI 2 interpolato", "TABFsh SEI 4 interpolato", "TABFWTUTTIVETRIDOPPI SE_SO_I 3 interpolato" } << climate;
    // The horizontal plane reads no diffuse ratio, declination or hour angle.
    QTest::newRow("MI-horizontal") << "MI" << "P-ORIZZONTALE" << -1.0 << -1.0 << "" << QStringList { "TABFsh PORIZZ 3 stimato" } << (climate + QStringList { "AngOrarioMedioMensile", "Declinazionemediamensile", "TABFWTUTTIVETRIDOPPI" });
    // An overhang of 30 is expected to read row 2 of band L6; the fin of 20 further down reads row
    // 1.
    QTest::newRow("MI-overhang-30") << "MI" << "SUD" << 30.0 << -1.0 << "" << QStringList { "TABAGGORIZZGIU L6S 2 interpolato", "TABAGGORIZZAGO L6S 2 interpolato" } << climate;
    // Palermo (38.12) lies in band L2, extrapolated from 44 and 46 N.
    QTest::newRow("PA-overhang-30") << "PA" << "SUD" << 30.0 << -1.0 << "" << QStringList { "TABAGGORIZZLUG L2S 2 stimato" } << QStringList();
    // The fin side selects the column, here the one shared by east and west. The overhang is
    // negative and so not applied, hence no overhang table may appear.
    QTest::newRow("PA-fin-east-side") << "PA" << "SUD" << -1.0 << 20.0 << "EST" << QStringList { "TABAGGVERTGIU L2E_O 1 stimato" } << QStringList { "TABAGGORIZZGIU" };
    // An angle of 0 and a fin side without a column read no table.
    QTest::newRow("PA-angle-0") << "PA" << "SUD" << 0.0 << -1.0 << "" << QStringList() << QStringList { "TABAGGORIZZGIU", "TABAGGORIZZLUG" };
    QTest::newRow("PA-fin-no-side") << "PA" << "SUD" << -1.0 << 20.0 << "Seleziona" << QStringList() << QStringList { "TABAGGVERTGIU" };
    // clang-format on
}

void TestProvenance::calculationRestsOn()
{
    QFETCH(QString, province);
    QFETCH(QString, exposure);
    QFETCH(double, overhang);
    QFETCH(double, fin);
    QFETCH(QString, finSide);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, tablesNotListed);

    CalculationInputs in;
    in.province = province;
    in.glassType = QStringLiteral("Vetro doppio chiaro");
    in.exposure = exposure;
    // The angle is left unset for a negative value, but 0 is passed on. "PA-angle-0" thus
    // exercises an angle that is given and still reads no table.
    if (overhang >= 0)
        in.overhangAngle = overhang;
    if (fin >= 0)
        in.finAngle = fin;
    in.finSide = finSide;
    const auto result = brisola::reference::calculationProvenance(m_default, in);
    QVERIFY2(result.ok, qPrintable(result.error));
    QVERIFY(result.provenanceKnown);

    QStringList seen;
    for (const auto &cell : result.cells) {
        // With the provenance known, the result holds only cells that need a remark, so a
        // published one among them is an error.
        QVERIFY(cell.origin.status != CellStatus::Published);
        // The notes are the texts for the user; a reported cell whose note is absent there would
        // go unexplained.
        QVERIFY(result.notes.contains(cell.note));
        seen << describe(cell);
    }
    const QString row = QString::number(provinces().indexOf(province));
    // The loop takes each string by value because replace() changes it in place; the failure
    // message then shows the real row number instead of the placeholder.
    for (QString cell : listed)
        QVERIFY2(seen.contains(cell.replace(QStringLiteral("{P}"), row)),
            qPrintable(cell + QStringLiteral(" not in:\n") + seen.join(u'\n')));
    // The space after the name makes the whole table name match, so a table whose name merely
    // begins the same way is not caught.
    for (const QString &table : tablesNotListed)
        for (const QString &cell : seen)
            QVERIFY2(!cell.startsWith(table + u' '), qPrintable(cell));
    // removeDuplicates() returns how many entries it removed, so 0 means that no cell was reported
    // twice. It alters the list, which is why it follows the other checks.
    QCOMPARE(seen.removeDuplicates(), 0);

    // Of the three provinces only Palermo's irradiation is estimated (Milano's and
    // Roma's are published).
    const bool estimatedIrradiation = province == QLatin1String("PA");
    // Comparing two booleans tests both directions: the note must be there for Palermo and must be
    // absent for the other provinces.
    QCOMPARE(result.notes.contains(QStringLiteral(
                 "Irradiazione stimata per la provincia: valore non tratto dalla UNI 10349")),
        estimatedIrradiation);
}

// Without the table every cell read has an unknown status and is listed, published or not.
void TestProvenance::fileWithoutProvenance()
{
    const QString path = copyWithout(QStringLiteral("senza.sqlite"));
    QVERIFY(!path.isEmpty());
    CalculationInputs in;
    in.province = QStringLiteral("MI");
    in.glassType = QStringLiteral("Vetro singolo chiaro");
    in.exposure = QStringLiteral("SUD");
    const auto result = brisola::reference::calculationProvenance(path, in);
    // A missing Provenienza table is not a failure: the call succeeds and reports the gap through
    // provenanceKnown.
    QVERIFY2(result.ok, qPrintable(result.error));
    QVERIFY(!result.provenanceKnown);
    QStringList seen;
    for (const auto &cell : result.cells) {
        QCOMPARE(cell.origin.status, CellStatus::Unknown);
        seen << describe(cell);
    }
    // This Milano cell is published in the default file and would not be listed there. Its
    // presence shows that unknown cells are not filtered out like published ones.
    QVERIFY(seen.contains(QStringLiteral("RadsolarePORIZZ GIU %1 sconosciuto")
                              .arg(provinces().indexOf(QStringLiteral("MI")))));
    // The glass is single in this test, so the single-glass table is read instead of the
    // double-glass one used in calculationRestsOn().
    QVERIFY(seen.contains(QStringLiteral("TABFWVETROSINGOLO SUDI 2 sconosciuto")));
    QVERIFY(result.notes.contains(QStringLiteral(
        "Irradiazione per la provincia: provenienza non indicata nel file di riferimento")));

    // An unknown province remains an error even in a file that states no provenance, so the two
    // cases must not be confused.
    in.province = QStringLiteral("XX");
    const auto unknown = brisola::reference::calculationProvenance(path, in);
    QVERIFY(!unknown.ok);
    QCOMPARE(unknown.error, QStringLiteral("Provincia 'XX' non presente nel file di riferimento."));
}

void TestProvenance::checkerListsEstimates()
{
    const Database db(m_default);
    const QStringList lines = brisola::checkdb::provenanceSummary(db);
    const QStringList codes = provinces();
    // Finds the one line that begins with the prefix. The prefix is escaped since it is plain
    // text, not a pattern. Several matches give an empty string just as none does, so a comparison
    // with an expected line also fails when that line is printed twice.
    const auto lineFor = [&](const QString &prefix) {
        const QStringList found
            = lines.filter(QRegularExpression(u'^' + QRegularExpression::escape(prefix)));
        return found.size() == 1 ? found.first() : QString();
    };
    // Months that share status and source are gathered in one entry, and a semicolon separates the
    // tables. The space after the code ends the prefix at the whole code.
    QCOMPARE(lineFor(QStringLiteral("Provincia PA ")),
        QStringLiteral("Provincia PA (riga %1): RadsolarePORIZZ GIU, LUG, AGO stimato "
                       "[STIMA-KT]; RapportoProspetto6 GIU, LUG, AGO stimato [STIMA-ERBS]")
            .arg(codes.indexOf(QStringLiteral("PA"))));
    // Roma's irradiation is published, so its table is missing from the line altogether and only
    // the ratio remains.
    QCOMPARE(lineFor(QStringLiteral("Provincia RM ")),
        QStringLiteral("Provincia RM (riga %1): RapportoProspetto6 GIU, LUG, AGO stimato "
                       "[STIMA-ERBS]")
            .arg(codes.indexOf(QStringLiteral("RM"))));
    // These twelve provinces have nothing to remark on and must get no line.
    for (const char *lombardy :
        { "MI", "BG", "BS", "CO", "CR", "LC", "LO", "MB", "MN", "PV", "SO", "VA" })
        QVERIFY2(lineFor(QStringLiteral("Provincia %1 ").arg(lombardy)).isEmpty(), lombardy);
    // Completes the check above: every code must have a line, except the placeholder "Seleziona"
    // and the twelve provinces just tested.
    QCOMPARE(lines.filter(QRegularExpression("^Provincia ")).size(), codes.size() - 1 - 12);
    // Shading tables are summed up per latitude band. The two numbers are the cells with this
    // status and the cells of the band, so here the whole band is estimated.
    QCOMPARE(lineFor(QStringLiteral("TABAGGORIZZGIU, fascia L1:")),
        QStringLiteral("TABAGGORIZZGIU, fascia L1: stimato [STIMA-LAT] 24 di 24 celle"));
    QCOMPARE(lineFor(QStringLiteral("TABOSTRAGO, fascia L4:")),
        QStringLiteral("TABOSTRAGO, fascia L4: stimato [STIMA-LAT] 24 di 24 celle"));
    QCOMPARE(lineFor(QStringLiteral("TABAGGVERTLUG, fascia L6:")),
        QStringLiteral("TABAGGVERTLUG, fascia L6: interpolato [S2-INTERP] 30 di 30 celle"));
    // Neighbouring rows with the same origin are joined into a range, written with an en dash.
    // Rows 2 to 4 are June to August.
    QCOMPARE(lineFor(QStringLiteral("TABFsh, colonna PORIZZ")),
        QStringLiteral("TABFsh, colonna PORIZZ: righe 2–4 stimato [STIMA-ORIZZ]"));
    // The column is published throughout, so the summary leaves it out.
    QVERIFY(lineFor(QStringLiteral("TABFsh, colonna SUDI")).isEmpty());
}

void TestProvenance::checkerAcceptsFileWithoutProvenance()
{
    // Uses its own file name, so it does not touch the copy made by fileWithoutProvenance().
    const QString path = copyWithout(QStringLiteral("senza-cli.sqlite"));
    QVERIFY(!path.isEmpty());
    QProcess checker;
    checker.start(QStringLiteral(BRISOLA_CHECKDB_EXE), { path });
    // Waits at most 60 seconds. The output and the exit code are read only afterwards, when both
    // are complete.
    QVERIFY(checker.waitForFinished(60000));
    const QString out = QString::fromUtf8(checker.readAllStandardOutput());
    // The missing table is mentioned in the output but does not make the file unusable, so the
    // checker still has to report success.
    QCOMPARE(checker.exitCode(), 0);
    QVERIFY2(out.contains(QStringLiteral("è utilizzabile da tutti i calcoli")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("non ha la tabella Provenienza, lo stato dei valori è "
                                         "sconosciuto")),
        qPrintable(out));
}

// Overlapping ranges, in any order: each cell takes the origin of the last row of
// Provenienza that covers it, as a scan of every row from the end would find.
// Random ranges (empty ones too) over three columns, every cell compared.
void TestProvenance::laterRangeWins()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("sovrapposti.sqlite"));
    QVERIFY(QFile::copy(QStringLiteral(BRISOLA_REFERENCE_DB), path));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    // Both ends are inclusive; a range whose last row is below its first covers nothing.
    struct Range {
        QString column;
        int first;
        int last;
        QString source;
    };
    std::vector<Range> ranges;
    QStringList sql { QStringLiteral("DELETE FROM Provenienza;") };
    // A fixed seed gives the same ranges in each run, so a failure can be repeated.
    quint32 seed = 2917u;
    // A linear congruential generator that relies on unsigned arithmetic wrapping at 32 bits. The
    // lowest 8 bits are dropped because they repeat after short periods in such a generator. The
    // result lies between 0 and bound - 1.
    const auto next = [&seed](int bound) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<quint32>(bound));
    };
    const QStringList columns { "GIU", "LUG", "AGO" };
    for (int i = 0; i < 300; ++i) {
        const int first = next(40);
        // Usually adds -2 to 5 to the first row: with first = 10 the range ends between 8 and 15,
        // and ends of 8 and 9 make it empty. Every tenth range may reach 37 rows past its start,
        // so it overlaps many others.
        const int last = first - 2 + next(i % 10 == 0 ? 40 : 8); // some empty, some long
        // The source is unique to the range, so comparing sources shows which row of Provenienza
        // won. The ranges are kept in the order of the INSERTs, on which the search from the end
        // below depends.
        ranges.push_back({ columns.at(next(3)), first, last, QStringLiteral("R%1").arg(i) });
        sql << QStringLiteral("INSERT INTO Provenienza VALUES ('TABFsh', '%1', %2, %3, "
                              "'stimato', '%4', '');")
                   .arg(ranges.back().column)
                   .arg(first)
                   .arg(last)
                   .arg(ranges.back().source);
    }
    QString error;
    QVERIFY2(brisola::test::execSql(path, sql.join(u'\n'), &error), qPrintable(error));

    const Database db(path);
    const ProvenanceTable table = ProvenanceTable::read(db);
    QVERIFY(table.ok());
    // Ranges start at row 0 or later, so rows -2 and -1 are never covered and check the answer
    // below the first range.
    for (const QString &column : columns)
        for (int row = -2; row < 50; ++row) {
            QString expected;
            // The plain search that the table's result is measured against: from the last range
            // back, ending at the first that covers the row. The text stays empty if none does,
            // which is also the source expected for an uncovered cell.
            for (auto it = ranges.rbegin(); it != ranges.rend() && expected.isEmpty(); ++it)
                if (it->column == column && it->first <= row && row <= it->last)
                    expected = it->source;
            const auto origin = table.origin(QStringLiteral("TABFsh"), column, row);
            QVERIFY2(origin.source == expected,
                qPrintable(QStringLiteral("%1 row %2: %3, expected %4")
                               .arg(column)
                               .arg(row)
                               .arg(origin.source, expected)));
            // The ranges were all written as 'stimato', so a covered cell must be estimated.
            QCOMPARE(
                origin.status, expected.isEmpty() ? CellStatus::Unknown : CellStatus::Estimated);
        }
}

void TestProvenance::storedCellsReadAsTexts_data()
{
    // SQL text for four cells in order: first row, last row, status and source.
    // storedCellsReadAsTexts() pastes it into an INSERT, so quotes and casts decide how each cell
    // is handed to SQLite.
    QTest::addColumn<QString>("values");
    QTest::addColumn<int>("row");
    QTest::addColumn<CellStatus>("status");
    QTest::addColumn<QString>("source");

    // A row of Provenienza for TABFsh SUDI, as its cells are stored; the row looked
    // at and the origin it must have.
    // clang-format off
    QTest::newRow("integers")            << "2, 4, 'stimato', 'S'"                  << 3 << CellStatus::Estimated << "S";
    // Row numbers given as text count as numbers, even with spaces around them. Looking at row 4
    // also shows that the last row belongs to the range.
    QTest::newRow("rows as texts")       << "' 2 ', '4', 'interpolato', 'S'"        << 4 << CellStatus::Interpolated << "S";
    // An end of 4.7 still covers row 4.
    QTest::newRow("rows as reals")       << "2.0, 4.7, 'stimato', 'S'"              << 4 << CellStatus::Estimated << "S";
    // Without a usable first row the entry covers nothing, so the source is empty as well. Compare
    // the bad statuses below, where the range holds and its source is kept.
    QTest::newRow("row null: no range")  << "NULL, 4, 'stimato', 'S'"               << 3 << CellStatus::Unknown << "";
    QTest::newRow("row a word: no range") << "'due', 4, 'stimato', 'S'"             << 3 << CellStatus::Unknown << "";
    QTest::newRow("status as blob")      << "2, 4, CAST('stimato' AS BLOB), 'S'"    << 2 << CellStatus::Estimated << "S";
    QTest::newRow("status a number")     << "2, 4, 5, 'S'"                          << 2 << CellStatus::Unknown << "S";
    // Status words are matched with their case: 'Stimato' is not 'stimato'.
    QTest::newRow("status unknown word") << "2, 4, 'Stimato', 'S'"                  << 2 << CellStatus::Unknown << "S";
    // A null source reads as empty text and does not affect the status.
    QTest::newRow("source null")         << "2, 4, 'stimato', NULL"                 << 2 << CellStatus::Estimated << "";
    QTest::newRow("source a number")     << "2, 4, 'stimato', 7"                    << 2 << CellStatus::Estimated << "7";
    QTest::newRow("source a real")       << "2, 4, 'stimato', 7.5"                  << 2 << CellStatus::Estimated << "7.5";
    // The accented letter takes more than one byte, so this shows that a blob's bytes are decoded
    // as text and not one by one.
    QTest::newRow("source a blob")       << "2, 4, 'stimato', CAST('Città' AS BLOB)" << 2 << CellStatus::Estimated << "Città";
    // clang-format on
}

// The cells of Provenienza are read in place: whatever their storage class, each
// reads as its text (or number) would. Rows around the one looked at repeat texts
// as a real table does, alternating between two sources and two descriptions.
void TestProvenance::storedCellsReadAsTexts()
{
    QFETCH(QString, values);
    QFETCH(int, row);
    QFETCH(CellStatus, status);
    QFETCH(QString, source);

    const QString path = m_dir.filePath(QStringLiteral("celle.sqlite"));
    // Each data row uses the same file name, so the copy of the row before has to go first.
    QFile::remove(path);
    QVERIFY(QFile::copy(QStringLiteral(BRISOLA_REFERENCE_DB), path));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    QStringList sql { QStringLiteral("DELETE FROM Provenienza;") };
    // Fills rows 20 to 31, clear of rows 2 to 4 that the tested entry uses. Even i gives a
    // published cell with source S2, odd i an estimated one with source Città. The marker %1
    // occurs twice and arg() replaces both, so each range is a single row.
    for (int i = 0; i < 12; ++i)
        sql << QStringLiteral("INSERT INTO Provenienza VALUES ('TABFsh', 'SUDI', %1, %1, "
                              "'%2', '%3', '%4');")
                   .arg(20 + i)
                   .arg(i % 2 ? QStringLiteral("stimato") : QStringLiteral("pubblicato"))
                   .arg(i % 2 ? QStringLiteral("Città") : QStringLiteral("S2"))
                   .arg(i % 2 ? QStringLiteral("stima") : QStringLiteral("fonte pubblicata"));
    sql << QStringLiteral("INSERT INTO Provenienza VALUES ('TABFsh', 'SUDI', %1, 'una riga');")
               .arg(values);
    // Written after the tested entry to show that an odd cell does not disturb the reading of
    // later rows. Its source and description repeat texts already met above.
    sql << QStringLiteral("INSERT INTO Provenienza VALUES ('TABFsh', 'SUDI', 40, 40, "
                          "'interpolato', 'Città', 'stima');");
    QString error;
    QVERIFY2(brisola::test::execSql(path, sql.join(u'\n'), &error), qPrintable(error));

    const Database db(path);
    const ProvenanceTable table = ProvenanceTable::read(db);
    // Unusual cells must not make the whole table fail; they only affect their own entry.
    QVERIFY2(table.ok(), qPrintable(table.error()));
    const auto origin = table.origin(QStringLiteral("TABFsh"), QStringLiteral("SUDI"), row);
    QCOMPARE(origin.status, status);
    QCOMPARE(origin.source, source);
    // Each neighbour must keep its own texts, so a value carried over from the row before would
    // show up here.
    for (int i = 0; i < 12; ++i) {
        const auto around = table.origin(QStringLiteral("TABFsh"), QStringLiteral("SUDI"), 20 + i);
        QCOMPARE(around.source, i % 2 ? QStringLiteral("Città") : QStringLiteral("S2"));
        QCOMPARE(around.sourceText,
            i % 2 ? QStringLiteral("stima") : QStringLiteral("fonte pubblicata"));
    }
    const auto last = table.origin(QStringLiteral("TABFsh"), QStringLiteral("SUDI"), 40);
    QCOMPARE(last.status, CellStatus::Interpolated);
    QCOMPARE(last.source, QStringLiteral("Città"));
}

// Creates a QCoreApplication instead of a GUI one, so the tests run without a display.
QTEST_GUILESS_MAIN(TestProvenance)
#include "tst_provenance.moc"
