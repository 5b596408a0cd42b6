// The saving and the shading-factor lookup as the windows and the benchmark
// call them, without a window: each failure kind from a broken copy of the
// reference file, and the factors of the shading fixture.
#include "calc/numfmt.h"
#include "shadingfixture.h"
#include "support/fixtures.h"
#include "usecases/factorlookup.h"
#include "usecases/saving.h"

#include <QTest>

using brisola::calc::ShadingKind;
using brisola::test::WorkDir;
using brisola::usecases::FactorOutcome;
using brisola::usecases::FactorPlan;
using brisola::usecases::SavingOutcome;

Q_DECLARE_METATYPE(SavingOutcome::Kind)
Q_DECLARE_METATYPE(FactorOutcome::Kind)
Q_DECLARE_METATYPE(FactorPlan::Kind)
Q_DECLARE_METATYPE(ShadingKind)

namespace {

brisola::usecases::SavingForm southWindowOfMilan()
{
    brisola::usecases::SavingForm form;
    form.province = QStringLiteral("MI");
    form.glassType = QStringLiteral("Vetro doppio chiaro");
    form.exposure = QStringLiteral("SUD");
    form.provincePosition = 52;
    form.glassPosition = 1;
    form.tiltText = QStringLiteral("90.00");
    form.eerText = QStringLiteral("3.00");
    form.areaText = QStringLiteral("2.00");
    form.gtotText = QStringLiteral("0.35");
    form.factorTexts.fill(QStringLiteral("1.00"));
    return form;
}

} // namespace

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
};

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
    QTest::newRow("no-latitude")    << "DELETE FROM TABLATITUDINE WHERE Sigla = 'MI';" << "3.00" << K::NoLatitude << "" << false;
    QTest::newRow("null-latitude")  << "UPDATE TABLATITUDINE SET Latarrotondata = NULL WHERE Sigla = 'MI';" << "3.00" << K::NoLatitude << "" << false;
    QTest::newRow("text-latitude")  << "UPDATE TABLATITUDINE SET Latarrotondata = 'nord' WHERE Sigla = 'MI';" << "3.00" << K::CalculationFailed << "TABLATITUDINE, Latarrotondata di 'MI': 'nord' non è un numero" << false;
    QTest::newRow("latitude-query") << "DROP TABLE TABLATITUDINE;" << "3.00" << K::DatabaseError << "no such table: TABLATITUDINE" << false;
    QTest::newRow("table-query")    << "DROP TABLE TABFWVETROTRIPLO;" << "3.00" << K::DatabaseError << "no such table: TABFWVETROTRIPLO" << false;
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
    QVERIFY(dir.installReference(extraSql));
    brisola::usecases::SavingForm form = southWindowOfMilan();
    form.eerText = eer;
    const auto numbers = brisola::usecases::readSavingNumbers(form);
    QVERIFY(std::holds_alternative<brisola::usecases::SavingNumbers>(numbers));
    brisola::data::Database db(dir.filePath("data.sqlite"));
    QVERIFY(db.isOpen());

    const SavingOutcome outcome = brisola::usecases::computeSaving(
        db, form, std::get<brisola::usecases::SavingNumbers>(numbers));
    QCOMPARE(outcome.kind, kind);
    if (kind == SavingOutcome::Kind::CalculationFailed && !detail.isEmpty())
        QCOMPARE(QString::fromStdString(outcome.calcFailure.detail), detail);
    else if (kind == SavingOutcome::Kind::DatabaseError)
        QCOMPARE(outcome.detail, detail);
    QCOMPARE(outcome.thermalTotal.has_value(), thermalKept);
    if (kind == SavingOutcome::Kind::Saved) {
        QVERIFY(*outcome.thermalTotal > 0.0);
        QVERIFY(outcome.primarySaving > 0.0);
    }
    if (eer == QStringLiteral("0"))
        QCOMPARE(outcome.calcFailure.kind, brisola::calc::FailureKind::DivisionByZero);
}

void TestUseCases::fieldThatIsNoNumber()
{
    brisola::usecases::SavingForm form = southWindowOfMilan();
    form.gtotText = QStringLiteral("0,35");
    form.areaText = QStringLiteral("due");
    const auto numbers = brisola::usecases::readSavingNumbers(form);
    const auto *failure = std::get_if<brisola::calc::Failure>(&numbers);
    QVERIFY(failure);
    QCOMPARE(failure->kind, brisola::calc::FailureKind::Conversion);
    QCOMPARE(QString::fromStdString(failure->detail), QString("Superficie: 'due' non è un numero"));
}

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
    QTest::newRow("zero")             << ShadingKind::Obstruction << " 0.00 " << "SUD"           << P::Neutral << 0;
    QTest::newRow("fin-no-column")    << ShadingKind::Fin         << "30"     << "P-ORIZZONTALE" << P::Nothing << 0;
    QTest::newRow("overhang-37.5")    << ShadingKind::Overhang    << "37.5"   << "SUD"           << P::Lookup  << 3;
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
    const FactorPlan got = brisola::usecases::planFactorLookup(kind, angle, exposure);
    QCOMPARE(got.kind, plan);
    QCOMPARE(got.row, row);
}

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
    QTest::newRow("L2")             << "DD" << K::Found             << "" << shadingfixture::factors(1, 4);
    QTest::newRow("no-province")    << ""   << K::NoProvince        << "" << QStringList();
    QTest::newRow("no-row")         << "XX" << K::NoLatitude        << "" << QStringList();
    QTest::newRow("text-latitude")  << "TX" << K::LatitudeNotNumber << "abc" << QStringList();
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
    brisola::data::Database db(dir.filePath("data.sqlite"));
    QVERIFY(db.isOpen());
    const FactorPlan plan = brisola::usecases::planFactorLookup(ShadingKind::Overhang, "15", "SUD");
    const FactorOutcome outcome
        = brisola::usecases::lookUpFactors(db, ShadingKind::Overhang, plan, province);
    QCOMPARE(outcome.kind, kind);
    QCOMPARE(outcome.detail, detail);
    if (kind == FactorOutcome::Kind::Found) {
        QStringList shown;
        for (double factor : outcome.factors)
            shown << QString::fromStdString(brisola::calc::formatFixed2(factor));
        QCOMPARE(shown, factors);
    }
}

QTEST_GUILESS_MAIN(TestUseCases)
#include "tst_usecases.moc"
