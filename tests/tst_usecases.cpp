// The saving, the shading-factor lookup and the screen gtot as the windows and
// the benchmark call them, without a window: each failure kind from a broken
// copy of the reference file, and the factors of the shading fixture. The glass
// table's reader, which the screen dialogs share, with its two column sets.
#include "glazing/factorlookup.h"
#include "glazing/saving.h"
#include "glazing/screengtot.h"
#include "glazing/surface.h"
#include "method/saving.h"
#include "numbers/numfmt.h"
#include "reference/glassreads.h"
#include "reference/provenance.h"
#include "shadingfixture.h"
#include "support/fixtures.h"

#include <QStringList>
#include <QTest>

#include <set>

using brisola::calc::ShadingKind;
using brisola::glazing::FactorOutcome;
using brisola::glazing::FactorPlan;
using brisola::glazing::GlassRowOutcome;
using brisola::glazing::SavingOutcome;
using brisola::glazing::ScreenGtotOutcome;
using brisola::test::WorkDir;

// QTest keeps the values of a data table in QVariant, so a type used with addColumn and QFETCH has
// to be known to Qt's meta-type system. These declarations do that for the program's own types; a
// new column of another such type needs its own line here.
Q_DECLARE_METATYPE(SavingOutcome::Kind)
Q_DECLARE_METATYPE(FactorOutcome::Kind)
Q_DECLARE_METATYPE(FactorPlan::Kind)
Q_DECLARE_METATYPE(ShadingKind)
Q_DECLARE_METATYPE(ScreenGtotOutcome::Kind)
Q_DECLARE_METATYPE(GlassRowOutcome::Kind)
Q_DECLARE_METATYPE(brisola::reference::GlassColumns)

namespace {

// A form whose fields all convert to numbers. savingOutcomes and fieldThatIsNoNumber start from it
// and change only the fields they are about, so an unexpected failure points at the changed field
// or at the database. The numbers stay as text because readSavingNumbers does the converting.
brisola::glazing::SavingForm southWindowOfMilan()
{
    brisola::glazing::SavingForm form;
    form.province = QStringLiteral("MI");
    form.glassType = QStringLiteral("Vetro doppio chiaro");
    form.exposure = QStringLiteral("SUD");
    form.provincePosition = 52;
    form.glassPosition = 1;
    form.tiltText = QStringLiteral("90.00");
    form.eerText = QStringLiteral("3.00");
    form.areaText = QStringLiteral("2.00");
    form.gtotText = QStringLiteral("0.35");
    // The factors are texts too, so each needs a readable number for the conversion to get past
    // them.
    form.factorTexts.fill(QStringLiteral("1.00"));
    return form;
}

// A read as one line: "Ug/g" per row ("-" for a Ug not read), or the failure's
// kind and detail.
QString describe(const brisola::reference::Read<std::vector<brisola::reference::GlassRow>> &read)
{
    using brisola::reference::FailureKind;
    // ok() decides which half of the read may be asked for: failure() here, value() below.
    if (!read.ok()) {
        // A kind without a name here becomes "other", which no row of glassTable_data expects, so
        // a new or wrong kind shows up as a text mismatch.
        const FailureKind kind = read.failure().kind;
        const char *name = kind == FailureKind::Query ? "Query"
            : kind == FailureKind::NotNumber          ? "NotNumber"
            : kind == FailureKind::NullCell           ? "NullCell"
                                                      : "other";
        return QString::fromLatin1(name) + QStringLiteral(": ") + read.failure().detail;
    }
    // A table with no rows gives an empty string, not a failure. QString::number drops trailing
    // zeros, so a Ug of 2.0 appears as "2".
    QStringList rows;
    for (const brisola::reference::GlassRow &row : read.value())
        rows << (row.Ug ? QString::number(*row.Ug) : QStringLiteral("-")) + u'/'
                + QString::number(row.g);
    return rows.join(u' ');
}

} // namespace

// QTest runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name, which then runs once per row. The database tests make a new WorkDir
// on each run, so the SQL that breaks one copy cannot reach the next row.
class TestUseCases : public QObject {
    Q_OBJECT

private slots:
    void savingOutcomes_data();
    void savingOutcomes();
    void fieldThatIsNoNumber();
    void factorPlans_data();
    void factorPlans();
    void factorOutcomes_data();
    void factorOutcomes();
    void screenGtotOutcomes_data();
    void screenGtotOutcomes();
    void glassTable_data();
    void glassTable();
    void columnsRead();
    void cellsRead_data();
    void cellsRead();
};

// Each row breaks the reference copy with extraSql or changes the EER, and names the outcome
// expected. thermalKept tells whether the thermal total must still be there after the failure.
void TestUseCases::savingOutcomes_data()
{
    QTest::addColumn<QString>("extraSql");
    QTest::addColumn<QString>("eer");
    QTest::addColumn<SavingOutcome::Kind>("kind");
    QTest::addColumn<QString>("detail"); // the engine's text or the calculation's detail
    QTest::addColumn<bool>("thermalKept");
    using K = SavingOutcome::Kind;
    // clang-format off
    QTest::newRow("saved")          << "" << "3.00" << K::Saved << "" << true;
    // A missing province row and, in the next row, a NULL latitude must give the same outcome,
    // NoLatitude. A latitude that holds text is a different case: CalculationFailed, with the
    // table, column, key and cell text in the detail.
    QTest::newRow("no-latitude")    << "DELETE FROM TABLATITUDINE WHERE Sigla = 'MI';" << "3.00" << K::NoLatitude << "" << false;
    QTest::newRow("null-latitude")  << "UPDATE TABLATITUDINE SET Latarrotondata = NULL WHERE Sigla = 'MI';" << "3.00" << K::NoLatitude << "" << false;
    QTest::newRow("text-latitude")  << "UPDATE TABLATITUDINE SET Latarrotondata = 'nord' WHERE Sigla = 'MI';" << "3.00" << K::CalculationFailed << "TABLATITUDINE, Latarrotondata di 'MI': 'nord' non è un numero" << false;
    QTest::newRow("latitude-query") << "DROP TABLE TABLATITUDINE;" << "3.00" << K::DatabaseError << "no such table: TABLATITUDINE" << false;
    // The form's glass is "Vetro doppio chiaro", yet the loss of TABFWVETROTRIPLO must still stop
    // the saving as a database error, not pass unnoticed.
    QTest::newRow("table-query")    << "DROP TABLE TABFWVETROTRIPLO;" << "3.00" << K::DatabaseError << "no such table: TABFWVETROTRIPLO" << false;
    // "0" converts as a number, so the failure comes only in the calculation, after the thermal
    // total is known; that is why thermalKept is true here. The empty detail means that the text
    // isn't compared, and the test checks for DivisionByZero instead.
    QTest::newRow("eer-zero")       << "" << "0" << K::CalculationFailed << "" << true;
    // clang-format on
}

void TestUseCases::savingOutcomes()
{
    QFETCH(QString, extraSql);
    QFETCH(QString, eer);
    QFETCH(SavingOutcome::Kind, kind);
    QFETCH(QString, detail);
    QFETCH(bool, thermalKept);

    WorkDir dir;
    // The extra SQL goes in before the database is opened below, so computeSaving sees only the
    // finished state.
    QVERIFY(dir.installReference(extraSql));
    brisola::glazing::SavingForm form = southWindowOfMilan();
    form.eerText = eer;
    const auto numbers = brisola::glazing::readSavingNumbers(form);
    // std::get further down throws if the variant holds a Failure; this check ends the test first
    // with a readable message.
    QVERIFY(std::holds_alternative<brisola::glazing::SavingNumbers>(numbers));
    brisola::reference::Database db(dir.filePath("data.sqlite"));
    QVERIFY(db.isOpen());

    const SavingOutcome outcome = brisola::glazing::computeSaving(
        db, form, std::get<brisola::glazing::SavingNumbers>(numbers));
    QCOMPARE(outcome.kind, kind);
    // An empty detail on a CalculationFailed row means "not compared". The calculation's detail is
    // a std::string inside calcFailure, while the engine's text is in outcome.detail, hence the
    // two branches.
    if (kind == SavingOutcome::Kind::CalculationFailed && !detail.isEmpty())
        QCOMPARE(QString::fromStdString(outcome.calcFailure.detail), detail);
    else if (kind == SavingOutcome::Kind::DatabaseError)
        QCOMPARE(outcome.detail, detail);
    // QCOMPARE returns from the test when it fails, so on a Saved row, where thermalKept is true,
    // the dereference below is reached only with a value present.
    QCOMPARE(outcome.thermalTotal.has_value(), thermalKept);
    if (kind == SavingOutcome::Kind::Saved) {
        QVERIFY(*outcome.thermalTotal > 0.0);
        QVERIFY(outcome.primarySaving > 0.0);
    }
    if (eer == QStringLiteral("0"))
        QCOMPARE(outcome.calcFailure.kind, brisola::calc::FailureKind::DivisionByZero);
}

// Conversion needs no database. Two fields are changed: the gtot gets a decimal comma and the area
// a word. The failure expected is the area's, with its label and the text as typed.
void TestUseCases::fieldThatIsNoNumber()
{
    brisola::glazing::SavingForm form = southWindowOfMilan();
    form.gtotText = QStringLiteral("0,35");
    form.areaText = QStringLiteral("due");
    const auto numbers = brisola::glazing::readSavingNumbers(form);
    // get_if gives a null pointer when the variant holds numbers, so the check below has to come
    // before the pointer is used.
    const auto *failure = std::get_if<brisola::calc::Failure>(&numbers);
    QVERIFY(failure);
    QCOMPARE(failure->kind, brisola::calc::FailureKind::Conversion);
    QCOMPARE(QString::fromStdString(failure->detail), QString("Superficie: 'due' non è un numero"));
}

// The plan is made from the kind, the angle text and the exposure alone. Nothing means there is no
// angle or no column to use, Neutral is an angle of zero, and Lookup carries the table row to
// read.
void TestUseCases::factorPlans_data()
{
    QTest::addColumn<ShadingKind>("kind");
    QTest::addColumn<QString>("angle");
    QTest::addColumn<QString>("exposure");
    QTest::addColumn<FactorPlan::Kind>("plan");
    QTest::addColumn<int>("row");
    using P = FactorPlan::Kind;
    // clang-format off
    QTest::newRow("blank")            << ShadingKind::Overhang    << " "      << "SUD"           << P::Nothing << 0;
    QTest::newRow("text")             << ShadingKind::Overhang    << "abc"    << "SUD"           << P::Nothing << 0;
    // The blanks around the number are ignored, and zero counts as a real angle: it gives Neutral,
    // unlike the blank text above, which gives Nothing.
    QTest::newRow("zero")             << ShadingKind::Obstruction << " 0.00 " << "SUD"           << P::Neutral << 0;
    // The angle is good here, but a fin has no column for a horizontal surface, so there is
    // nothing to look up.
    QTest::newRow("fin-no-column")    << ShadingKind::Fin         << "30"     << "P-ORIZZONTALE" << P::Nothing << 0;
    // An overhang of 15° is row 1 in factorOutcomes and 30° is row 2 in cellsRead; 37.5° must
    // already give row 3.
    QTest::newRow("overhang-37.5")    << ShadingKind::Overhang    << "37.5"   << "SUD"           << P::Lookup  << 3;
    // 40° gives row 7 for an obstruction while 37.5° gives row 3 for an overhang, so the step from
    // angle to row depends on the kind.
    QTest::newRow("obstruction-40")   << ShadingKind::Obstruction << "40"     << "NORD"          << P::Lookup  << 7;
    // clang-format on
}

void TestUseCases::factorPlans()
{
    QFETCH(ShadingKind, kind);
    QFETCH(QString, angle);
    QFETCH(QString, exposure);
    QFETCH(FactorPlan::Kind, plan);
    QFETCH(int, row);
    const FactorPlan got = brisola::glazing::planFactorLookup(kind, angle, exposure);
    QCOMPARE(got.kind, plan);
    // The row is compared for every plan, so one that is not a Lookup must leave it at 0.
    QCOMPARE(got.row, row);
}

// Only the province changes from row to row. An empty province, one without a latitude row and one
// whose latitude is no number are three separate outcomes.
void TestUseCases::factorOutcomes_data()
{
    QTest::addColumn<QString>("province");
    QTest::addColumn<FactorOutcome::Kind>("kind");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QStringList>("factors");
    using K = FactorOutcome::Kind;
    // An overhang of 15° facing south: row 1, column S of the province's band.
    // clang-format off
    QTest::newRow("L6")             << "MI" << K::Found             << "" << shadingfixture::factors(1, 20);
    // Same angle and exposure as the row above, so the same table row 1, but the other province's
    // latitude band moves the column from 20 to 4.
    QTest::newRow("L2")             << "DD" << K::Found             << "" << shadingfixture::factors(1, 4);
    QTest::newRow("no-province")    << ""   << K::NoProvince        << "" << QStringList();
    QTest::newRow("no-row")         << "XX" << K::NoLatitude        << "" << QStringList();
    QTest::newRow("text-latitude")  << "TX" << K::LatitudeNotNumber << "abc" << QStringList();
    // NULL shares its kind with the text latitude above; only the detail tells them apart, empty
    // here and the cell's text there.
    QTest::newRow("null-latitude")  << "NU" << K::LatitudeNotNumber << "" << QStringList();
    // clang-format on
}

void TestUseCases::factorOutcomes()
{
    QFETCH(QString, province);
    QFETCH(FactorOutcome::Kind, kind);
    QFETCH(QString, detail);
    QFETCH(QStringList, factors);

    WorkDir dir;
    QVERIFY(dir.installDatabase(shadingfixture::sql()));
    brisola::reference::Database db(dir.filePath("data.sqlite"));
    QVERIFY(db.isOpen());
    // The plan is the same for all the provinces and is made before any latitude is read;
    // lookUpFactors adds the band from the province.
    const FactorPlan plan = brisola::glazing::planFactorLookup(ShadingKind::Overhang, "15", "SUD");
    const FactorOutcome outcome
        = brisola::glazing::lookUpFactors(db, ShadingKind::Overhang, plan, province);
    QCOMPARE(outcome.kind, kind);
    QCOMPARE(outcome.detail, detail);
    // Factors are compared as the two-decimal texts that formatFixed2 gives, which avoids
    // comparing doubles exactly. Comparing whole lists also checks how many factors came back and
    // their order.
    if (kind == FactorOutcome::Kind::Found) {
        QStringList shown;
        for (double factor : outcome.factors)
            shown << QString::fromStdString(brisola::calc::formatFixed2(factor));
        QCOMPARE(shown, factors);
    }
}

// glassRow counts from 0 while SQLite's rowid counts from 1: glassRow 1 is the row with rowid 2.
// glassKind is the result of reading the glass, kind that of the whole computation, which can fail
// even when the glass was found.
void TestUseCases::screenGtotOutcomes_data()
{
    QTest::addColumn<QString>("screen"); // par (opacity, "bianco", "Esterna"), incl, oriz
    QTest::addColumn<QString>("opacity");
    QTest::addColumn<QString>("exposure");
    QTest::addColumn<QString>("extraSql");
    QTest::addColumn<int>("glassRow");
    QTest::addColumn<ScreenGtotOutcome::Kind>("kind");
    QTest::addColumn<GlassRowOutcome::Kind>("glassKind");
    // The engine's text, "null" for a NULL g, or how the detail of a cell that is no number starts.
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("factor"); // empty: none given back
    QTest::addColumn<QString>("gtot");
    using K = ScreenGtotOutcome::Kind;
    using G = GlassRowOutcome::Kind;
    // Row 1 holds Ug 1.0 and g 0.5. The inclined and horizontal screens read g
    // alone, so a broken Ug stops only the parallel one.
    const QString textUg = "UPDATE TABVETROPARAM SET Ug = 'abc' WHERE rowid = 1;";
    // This breaks rowid 3 although the rows using it pick rowid 2, as textUg breaks rowid 1: one
    // bad cell in a column that is read stops the whole table.
    const QString nullG = "UPDATE TABVETROPARAM SET g = NULL WHERE rowid = 3;";
    // Zero is a valid number, so the read accepts it and the failure comes only when the parallel
    // screen divides. It therefore has to be set on the picked row.
    const QString zeroUg = "UPDATE TABVETROPARAM SET Ug = 0 WHERE rowid = 2;";
    const QString empty = "DELETE FROM TABVETROPARAM;";
    const QString dropped = "DROP TABLE TABVETROPARAM;";
    // clang-format off
    QTest::newRow("par")            << "par"  << "Opaco"     << ""     << ""      << 1  << K::Computed       << G::Found       << ""         << ""        << "0.02";
    QTest::newRow("par-text-ug")    << "par"  << "Opaco"     << ""     << textUg  << 1  << K::GlassFailed    << G::NotNumber   << "Ug='abc', g='0.85'." << ""        << "";
    // The factor 0.25 times g 0.5 is 0.125, expected as "0.12". In oriz-sud below, 0.45 times 0.5
    // is 0.225, expected as "0.23": 0.125 is an exact tie in binary, while the double for 0.45
    // lies slightly above it.
    QTest::newRow("incl-text-ug")   << "incl" << "Opaco"     << ""     << textUg  << 1  << K::Computed       << G::Found       << ""         << "0.25"    << "0.12";
    QTest::newRow("par-empty")      << "par"  << "Opaco"     << ""     << empty   << 1  << K::GlassFailed    << G::TableEmpty  << ""         << ""        << "";
    // With no rows at all the outcome is TableEmpty whichever row is asked for, so this case comes
    // before the NoRow one.
    QTest::newRow("incl-empty")     << "incl" << "Opaco"     << ""     << empty   << 0  << K::GlassFailed    << G::TableEmpty  << ""         << ""        << "";
    // -1 stands for no glass picked. Against a table that has rows it gives NoRow, as does index 4
    // in the next row, the first past the four rows 0 to 3.
    QTest::newRow("par-no-glass")   << "par"  << "Opaco"     << ""     << ""      << -1 << K::GlassFailed    << G::NoRow       << ""         << ""        << "";
    QTest::newRow("oriz-fifth-row") << "oriz" << "Opaco"     << "SUD"  << ""      << 4  << K::GlassFailed    << G::NoRow       << ""         << ""        << "";
    QTest::newRow("oriz-null-g")    << "oriz" << "Opaco"     << "SUD"  << nullG   << 1  << K::GlassFailed    << G::NotNumber   << "null"     << ""        << "";
    QTest::newRow("query")          << "oriz" << "Opaco"     << "SUD"  << dropped << 1  << K::GlassFailed    << G::QueryFailed << "no such table: TABVETROPARAM" << "" << "";
    // An inclined screen without a choice still gives back a factor, 1000.00, but no gtot is
    // computed. The parallel screen in the same state, par-seleziona below, gives back no factor.
    QTest::newRow("incl-seleziona") << "incl" << "Seleziona" << ""     << ""      << 1  << K::Unselected     << G::Found       << ""         << "1000.00" << "";
    QTest::newRow("oriz-sud")       << "oriz" << "Opaco"     << "SUD"  << ""      << 1  << K::Computed       << G::Found       << ""         << "0.45"    << "0.23";
    // The horizontal screen has a factor for SUD but none for NORD: the glass is found, and the
    // outcome is NoMethod with the same 1000.00.
    QTest::newRow("oriz-nord")      << "oriz" << "Opaco"     << "NORD" << ""      << 1  << K::NoMethod       << G::Found       << ""         << "1000.00" << "";
    QTest::newRow("par-seleziona")  << "par"  << "Seleziona" << ""     << ""      << 1  << K::Unselected     << G::Found       << ""         << ""        << "";
    QTest::newRow("par-ug-zero")    << "par"  << "Opaco"     << ""     << zeroUg  << 1  << K::DivisionByZero << G::Found       << ""         << ""        << "";
    // clang-format on
}

void TestUseCases::screenGtotOutcomes()
{
    QFETCH(QString, screen);
    QFETCH(QString, opacity);
    QFETCH(QString, exposure);
    QFETCH(QString, extraSql);
    QFETCH(int, glassRow);
    QFETCH(ScreenGtotOutcome::Kind, kind);
    QFETCH(GlassRowOutcome::Kind, glassKind);
    QFETCH(QString, detail);
    QFETCH(QString, factor);
    QFETCH(QString, gtot);

    WorkDir dir;
    // The columns have no declared type, so SQLite stores text, NULL and numbers as they are given
    // and the broken cells stay broken. extraSql runs after the INSERT because it refers to the
    // rowids made there.
    QVERIFY(dir.installDatabase(
        "CREATE TABLE TABVETROPARAM (Ug, g);"
        "INSERT INTO TABVETROPARAM VALUES (5.7, 0.85), (1.0, 0.5), (1.6, 0.67), (0.8, 0.4);"
        + extraSql));
    brisola::reference::Database db(dir.filePath("data.sqlite"));
    QVERIFY(db.isOpen());

    // The selections are a variant, and the alternative put in it is what tells screenGtot which
    // kind of screen to compute.
    brisola::glazing::ScreenSelections selections;
    if (screen == "incl")
        selections = brisola::glazing::InclinedScreen { opacity };
    else if (screen == "oriz")
        selections = brisola::glazing::HorizontalScreen { opacity, exposure, {} };
    else
        selections = brisola::glazing::ParallelScreen { opacity, "bianco", "Esterna", {} };
    const ScreenGtotOutcome outcome = brisola::glazing::screenGtot(db, glassRow, selections);

    QCOMPARE(outcome.kind, kind);
    QCOMPARE(outcome.glass.kind, glassKind);
    // "null" is a marker of this test, not a message, so its branch has to come before the one
    // that compares the start of the detail.
    if (glassKind == GlassRowOutcome::Kind::QueryFailed)
        QCOMPARE(outcome.glass.detail, detail);
    else if (glassKind == GlassRowOutcome::Kind::NotNumber && detail == "null")
        QVERIFY(outcome.glass.nullCell);
    else if (glassKind == GlassRowOutcome::Kind::NotNumber)
        QVERIFY2(outcome.glass.detail.startsWith(detail), qPrintable(outcome.glass.detail));
    // An absent factor becomes an empty string, which matches the empty factor column; a factor
    // given back where none is expected fails too.
    QCOMPARE(outcome.factor ? QString::fromStdString(brisola::calc::formatFixed2(*outcome.factor))
                            : QString(),
        factor);
    // Only a Computed outcome has a gtot to compare; the other rows leave that column empty.
    if (kind == ScreenGtotOutcome::Kind::Computed)
        QCOMPARE(QString::fromStdString(brisola::calc::formatFixed2(outcome.gtot)), gtot);
}

// Success and failure share one column, in the form describe() writes, so a row that should fail
// but is read shows its values in the mismatch.
void TestUseCases::glassTable_data()
{
    QTest::addColumn<QString>("sql"); // applied to a table of two rows: (5.7, 0.85), (2.8, 0.75)
    QTest::addColumn<brisola::reference::GlassColumns>("columns");
    QTest::addColumn<QString>("expected");
    using C = brisola::reference::GlassColumns;
    // The middle of the message when both columns are read; each row adds the cells before it and
    // the reason after it. The read of g alone has a shorter message without this part, as
    // null-g-g-read shows.
    const QString why = QStringLiteral(".\nImpossibile continuare.\n(il valore di ");
    // clang-format off
    QTest::newRow("both")            << "" << C::UgAndG << "5.7/0.85 2.8/0.75";
    QTest::newRow("g-only")          << "" << C::G << "-/0.85 -/0.75";
    // Numbers stored as text are accepted, blanks around them included: ' 2.0 ' is read as 2.
    QTest::newRow("texts")           << "UPDATE TABVETROPARAM SET Ug = ' 2.0 ', g = '0.6' WHERE rowid = 2;" << C::UgAndG << "5.7/0.85 2/0.6";
    // An empty table is a successful read of no rows here; it is screenGtot that turns it into
    // TableEmpty.
    QTest::newRow("empty")           << "DELETE FROM TABVETROPARAM;" << C::UgAndG << "";
    QTest::newRow("no-table")        << "DROP TABLE TABVETROPARAM;" << C::G << "Query: no such table: TABVETROPARAM";
    // The g read takes no Ug: neither a bad Ug cell nor a missing Ug column stops it.
    QTest::newRow("bad-ug-g-read")   << "UPDATE TABVETROPARAM SET Ug = 'x' WHERE rowid = 2;" << C::G << "-/0.85 -/0.75";
    QTest::newRow("no-ug-g-read")    << "ALTER TABLE TABVETROPARAM DROP COLUMN Ug;" << C::G << "-/0.85 -/0.75";
    // The same missing column that the g read above ignores makes this query fail, since it names
    // Ug.
    QTest::newRow("no-ug-both")      << "ALTER TABLE TABVETROPARAM DROP COLUMN Ug;" << C::UgAndG << "Query: no such column: Ug";
    // Every row is converted, whichever one a caller picks; Ug is told before g.
    QTest::newRow("bad-ug")          << "UPDATE TABVETROPARAM SET Ug = 'x', g = NULL WHERE rowid = 2;" << C::UgAndG << "NotNumber: Ug='x', g=''" + why + "Ug 'x' non è un numero decimale con il punto)";
    QTest::newRow("null-ug")         << "UPDATE TABVETROPARAM SET Ug = NULL WHERE rowid = 2;" << C::UgAndG << "NullCell: Ug='', g='0.75'" + why + "Ug è vuoto (NULL))";
    QTest::newRow("null-g")          << "UPDATE TABVETROPARAM SET g = NULL WHERE rowid = 2;" << C::UgAndG << "NullCell: Ug='2.8', g=''" + why + "g è vuoto (NULL))";
    QTest::newRow("null-g-g-read")   << "UPDATE TABVETROPARAM SET g = NULL WHERE rowid = 2;" << C::G << "NullCell: g='' (il valore di g è vuoto (NULL))";
    // An empty text is not NULL: it gives NotNumber, while the NULL cell above gives NullCell.
    QTest::newRow("empty-text-g")    << "UPDATE TABVETROPARAM SET g = '' WHERE rowid = 2;" << C::G << "NotNumber: g='' (il valore di g '' non è un numero decimale con il punto)";
    // The glass table takes only the decimal point, so "0,75" is refused even though it would be a
    // readable number with a comma.
    QTest::newRow("comma-g")         << "UPDATE TABVETROPARAM SET g = '0,75' WHERE rowid = 2;" << C::G << "NotNumber: g='0,75' (il valore di g '0,75' non è un numero decimale con il punto)";
    // The blob's single byte shows as "0" in the message, but the cell is refused for its type,
    // whatever its bytes would read as.
    QTest::newRow("blob-g")          << "UPDATE TABVETROPARAM SET g = X'30' WHERE rowid = 1;" << C::UgAndG << "NotNumber: Ug='5.7', g='0'" + why + "g è un dato binario)";
    // clang-format on
}

void TestUseCases::glassTable()
{
    QFETCH(QString, sql);
    QFETCH(brisola::reference::GlassColumns, columns);
    QFETCH(QString, expected);

    WorkDir dir;
    QVERIFY(dir.installDatabase(
        "CREATE TABLE TABVETROPARAM (Ug, g); INSERT INTO TABVETROPARAM VALUES (5.7, 0.85), "
        "(2.8, 0.75);"
        + sql));
    const brisola::reference::Database db(dir.filePath("data.sqlite"));
    QVERIFY(db.isOpen());
    QCOMPARE(describe(brisola::reference::readGlassTable(db, columns)), expected);
}

// The columns of TABFsh and of the F_W tables that brisola-checkdb checks and
// reports on are those some exposure, tilted or not, makes the saving read.
void TestUseCases::columnsRead()
{
    namespace vocab = brisola::vocab;
    // Sets, because many exposures share a column, and neither the order nor the repeats matter to
    // the comparison.
    std::set<std::size_t> fsh;
    std::set<std::size_t> fw;
    // The placeholder is walked as well, since exposureSettings gives columns for it too. An
    // exposure added to the vocabulary must be added here, or its columns go unchecked.
    for (const std::string_view exposure : { vocab::kSouth, vocab::kEast, vocab::kWest,
             vocab::kSouthEast, vocab::kSouthWest, vocab::kNorth, vocab::kNorthEast,
             vocab::kNorthWest, vocab::kHorizontalPlane, vocab::kPlaceholder }) {
        for (const bool tilted : { false, true }) {
            const auto settings = brisola::calc::exposureSettings(exposure, tilted);
            fsh.insert(settings.fshColumn);
            fw.insert(settings.fwColumn);
        }
    }
    const auto &fshRead = brisola::calc::kFshColumnsRead;
    const auto &fwRead = brisola::calc::kFwColumnsRead;
    // Equal sets check both directions: a column that is read but not listed fails, and so does
    // one listed that no exposure reads.
    QCOMPARE(fsh, std::set<std::size_t>(fshRead.begin(), fshRead.end()));
    QCOMPARE(fw, std::set<std::size_t>(fwRead.begin(), fwRead.end()));
}

// Starts the tests with a QCoreApplication, so no display is needed. The slots defined below still
// run, because the class already declares them.
QTEST_GUILESS_MAIN(TestUseCases)
// The cells a surface's computation notes are those it read: the tables of its
// case and no other, the factors' cells of each element applied; their notes
// are the ones the program has always given for these inputs, in the same order.
void TestUseCases::cellsRead_data()
{
    QTest::addColumn<QString>("province");
    QTest::addColumn<QString>("exposure");
    QTest::addColumn<QString>("tilt"); // empty: not ticked
    QTest::addColumn<QString>("overhang"); // empty: not applied
    QTest::addColumn<QString>("fin");
    QTest::addColumn<QString>("finSide");
    QTest::addColumn<QStringList>("read"); // "table column row" cells that must be noted
    QTest::addColumn<QStringList>("notRead"); // tables that must not
    // clang-format off
    QTest::newRow("MI-south") << "MI" << "SUD" << "" << "" << "" << "" << QStringList { "TABFsh SUDI 2", "TABFsh SUDI 4", "Declinazionemediamensile Declinazionemediamensile 5" } << QStringList { "TABAGGORIZZGIU", "TABOSTRGIU" };
    // A horizontal surface must not touch the tables of the vertical case, such as
    // Declinazionemediamensile, which the tilted one below does read.
    QTest::newRow("PA-horizontal") << "PA" << "P-ORIZZONTALE" << "" << "" << "" << "" << QStringList { "TABFsh PORIZZ 3", "TABLATITUDINE Latarrotondata -1" } << QStringList { "AngOrarioMedioMensile", "Declinazionemediamensile", "RapportoProspetto6", "TABAGGORIZZGIU" };
    QTest::newRow("RM-tilted-east") << "RM" << "EST" << "30.00" << "" << "" << "" << QStringList { "Declinazionemediamensile Declinazionemediamensile 7", "TABFsh ESTI 3" } << QStringList { "TABAGGORIZZGIU" };
    // Overhang and fin each note cells from their own table, and the fin's side chooses its
    // column. The fin angle has a comma on purpose, to take the typed form through the whole
    // computation.
    QTest::newRow("PA-overhang-fin") << "PA" << "SUD" << "" << "30.00" << "20,00" << "EST" << QStringList { "TABAGGORIZZLUG L2S 2", "TABAGGVERTAGO L2E_O 1" } << QStringList { "TABOSTRGIU" };
    // An angle of 0.00 is applied, unlike an empty one, but it is neutral: no factor is looked up,
    // so neither overhang table may be noted.
    QTest::newRow("MI-overhang-0") << "MI" << "SUD" << "" << "0.00" << "" << "" << QStringList { "TABFsh SUDI 3" } << QStringList { "TABAGGORIZZGIU", "TABAGGORIZZLUG" };
    // clang-format on
}

void TestUseCases::cellsRead()
{
    QFETCH(QString, province);
    QFETCH(QString, exposure);
    QFETCH(QString, tilt);
    QFETCH(QString, overhang);
    QFETCH(QString, fin);
    QFETCH(QString, finSide);
    QFETCH(QStringList, read);
    QFETCH(QStringList, notRead);

    WorkDir dir;
    QVERIFY(dir.installReference());
    const brisola::reference::Database db(dir.filePath("data.sqlite"));
    QVERIFY(db.isOpen());
    brisola::glazing::GlazedSurface s;
    s.province = province;
    s.glassType = QStringLiteral("Vetro doppio chiaro");
    s.exposure = exposure;
    // An empty text in the data row stands for a box that is not ticked; the same rule sets the
    // overhang and the fin below.
    s.tiltTicked = !tilt.isEmpty();
    s.tilt = tilt;
    s.eer = QStringLiteral("3.00");
    s.area = QStringLiteral("2.00");
    s.gtot = QStringLiteral("0.25");
    s.elementsPresent = !overhang.isEmpty() || !fin.isEmpty();
    s.overhang = !overhang.isEmpty();
    s.overhangAngle = overhang;
    s.fin = !fin.isEmpty();
    s.finAngle = fin;
    s.finSide = finSide;
    const brisola::glazing::SurfaceSaving saving = brisola::glazing::computeSurfaceSaving(db, s);
    QVERIFY2(saving.ok, qPrintable(saving.failure.text));

    QStringList noted;
    // Cells become "table column row" texts so that the lists in the data rows can be searched
    // directly.
    for (const brisola::reference::CellRef &cell : saving.cells)
        noted << QStringLiteral("%1 %2 %3").arg(cell.table, cell.column).arg(cell.row);
    // The latitude is read first, and by its key and not by position: its row is -1 and the key
    // holds the province.
    QCOMPARE(noted.front(), QStringLiteral("TABLATITUDINE Latarrotondata -1")); // read by province
    QCOMPARE(saving.cells.front().key, province);
    for (const QString &cell : read)
        QVERIFY2(noted.contains(cell),
            qPrintable(cell + QStringLiteral(" not in:\n") + noted.join(u'\n')));
    // The space after the table name keeps a table from matching another whose longer name merely
    // begins the same way.
    for (const QString &table : notRead)
        for (const QString &cell : noted)
            QVERIFY2(!cell.startsWith(table + u' '), qPrintable(cell));

    // The notes of these cells are those listed for the same inputs by the
    // walk over the cells a calculation of them reads.
    brisola::reference::CalculationInputs in;
    in.province = province;
    in.glassType = s.glassType;
    in.exposure = exposure;
    // Without a ticked tilt the walk still needs one, so it gets the tilt that belongs to the
    // exposure.
    in.tiltText = s.tiltTicked ? tilt : brisola::glazing::tiltForExposure(exposure);
    if (s.overhang)
        in.overhangAngle = overhang.toDouble();
    if (s.fin)
        in.finAngle = QString(fin).replace(u',', u'.').toDouble();
    in.finSide = finSide;
    // This walk lists the cells from the inputs alone, without the cells noted by the computation,
    // so the two lists check each other.
    const auto walked = brisola::reference::calculationProvenance(db, in);
    QVERIFY2(walked.ok, qPrintable(walked.error));
    const auto fromCells = brisola::reference::cellProvenance(db, saving.cells);
    QVERIFY2(fromCells.ok, qPrintable(fromCells.error));
    // Two empty lists would compare equal below, so an empty result has to fail here.
    QVERIFY(!fromCells.notes.isEmpty());
    // The notes must agree in text and in order; for the cells only the number is compared.
    QCOMPARE(fromCells.notes, walked.notes);
    QCOMPARE(fromCells.cells.size(), walked.cells.size());
}

#include "tst_usecases.moc"
