// The gtot formulas of the screen dialogs, without windows or database.
#include "method/screens.h"
#include "numbers/numfmt.h"

#include <QTest>

using namespace brisola::calc;

// Table-driven checks of the functions in method/screens.h: text labels go in, and a GtotResult
// with a status and a value comes out. The parallel slots chain screenTeb, screenRoeb and
// screenPosition into parallelGtot, while factors() takes a multiplier from inclinedFactor or
// horizontalFactor and hands it to factorGtot. Most values are compared after formatFixed2, so its
// rounding is part of what is checked.
class TestScreens : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once per row, so
    // both names have to change together.
    void parallel_data();
    void parallel();
    void tebRoeb_data();
    void tebRoeb();
    void parallelRefusals_data();
    void parallelRefusals();
    void factors_data();
    void factors();
};

void TestScreens::parallel_data()
{
    QTest::addColumn<QString>("opacity");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("position");
    // Kept as text, since the check is on the two-decimal string rather than on the raw double.
    QTest::addColumn<QString>("expected");
    // Ug 1.0, g 0.5 throughout.
    // clang-format off
    QTest::newRow("esterna")       << "Opaco"             << "bianco"   << "Esterna"                              << "0.02";
    // Teb is 0.2 and Roeb 0.4 for this pair, as medio-pastello in tebRoeb_data() shows. The rows
    // ven-integrata and integrata-tie reuse the pair, so the three differ only by position.
    QTest::newRow("interna")       << "Trasparente medio" << "pastello" << "Interna"                              << "0.39";
    QTest::newRow("integrata")     << "Molto trasparente" << "nero"     << "Integrata tra due superfici vetrate"  << "0.27";
    QTest::newRow("ven-interna")   << "Opaco"             << "bianco"   << "Veneziana interna con alette a 45°"   << "0.36";
    QTest::newRow("ven-integrata") << "Trasparente medio" << "pastello" << "Veneziana integrata con alette a 45°" << "0.17";
    // The grouping leaves this double just above the tie 0.175.
    QTest::newRow("integrata-tie") << "Trasparente medio" << "pastello" << "Integrata tra due superfici vetrate"  << "0.18";
    QTest::newRow("ven-esterna")   << "Molto trasparente" << "scuro"    << "Veneziana esterna con alette a 45°"   << "0.21";
    // clang-format on
}

void TestScreens::parallel()
{
    QFETCH(QString, opacity);
    QFETCH(QString, colour);
    QFETCH(QString, position);
    QFETCH(QString, expected);
    const std::string o = opacity.toStdString();
    // Teb and Roeb come from the lookups and not from the table, so a changed entry there also
    // moves the gtot expected here.
    const double Teb = screenTeb(o);
    const double Roeb = screenRoeb(colour.toStdString(), o);
    const GtotResult r
        = parallelGtot(screenPosition(position.toStdString()), 1.0, 0.5, Teb, Roeb, {});
    QCOMPARE(r.status, GtotStatus::Ok);
    QCOMPARE(QString::fromStdString(formatFixed2(r.value)), expected);
    // currentDataTag() returns a char pointer; the QByteArray makes this a comparison of contents
    // instead of addresses.
    if (QTest::currentDataTag() == QByteArray("integrata-tie"))
        QCOMPARE(r.value, 0.17500000000000002);
    if (QTest::currentDataTag() == QByteArray("esterna")) {
        // Compared unrounded, at about 0.769 for Ug 1.0, because two decimals would hide a small
        // difference.
        const GtotResult gm = parallelGM(ScreenPosition::Esterna, 1.0, {});
        QCOMPARE(gm.value, 1.0 / 1.3);
    }
}

void TestScreens::tebRoeb_data()
{
    QTest::addColumn<QString>("opacity");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<double>("teb");
    QTest::addColumn<double>("roeb");
    // clang-format off
    QTest::newRow("opaco-bianco")    << "Opaco"             << "bianco"   << 0.0 << 0.7;
    QTest::newRow("medio-pastello")  << "Trasparente medio" << "pastello" << 0.2 << 0.4;
    QTest::newRow("molto-scuro")     << "Molto trasparente" << "scuro"    << 0.4 << 0.2;
    QTest::newRow("molto-bianco")    << "Molto trasparente" << "bianco"   << 0.4 << 0.4;
    // The colour nero yields 0.1 even for an opacity that has no entry, unlike bianco in the next
    // row.
    QTest::newRow("nero-any")        << "Seleziona"         << "nero"     << 0.0 << 0.1;
    // Teb 0.0 is also the answer for Opaco, so Teb alone does not tell an unknown opacity from an
    // opaque screen. With bianco, Roeb does: 0.0 here against 0.7 for Opaco.
    QTest::newRow("unknown-opacity") << "Semi-opaco"        << "bianco"   << 0.0 << 0.0;
    QTest::newRow("unknown-colour")  << "Opaco"             << "rosso"    << 0.0 << 0.0;
    QTest::newRow("case-sensitive")  << "opaco"             << "Bianco"   << 0.0 << 0.0;
    // clang-format on
}

void TestScreens::tebRoeb()
{
    QFETCH(QString, opacity);
    QFETCH(QString, colour);
    QFETCH(double, teb);
    QFETCH(double, roeb);
    // QCOMPARE allows doubles a tiny relative difference, but against an expected 0.0 nothing
    // except zero passes.
    QCOMPARE(screenTeb(opacity.toStdString()), teb);
    QCOMPARE(screenRoeb(colour.toStdString(), opacity.toStdString()), roeb);
}

void TestScreens::parallelRefusals_data()
{
    QTest::addColumn<QString>("position");
    QTest::addColumn<double>("ug");
    QTest::addColumn<int>("status");
    // clang-format off
    QTest::newRow("ug-zero-esterna")        << "Esterna"                              << 0.0   << int(GtotStatus::DivisionByZero);
    QTest::newRow("ug-zero-ven-integrata")  << "Veneziana integrata con alette a 45°" << 0.0   << int(GtotStatus::DivisionByZero);
    // 1/-30 + 1/30 is exactly zero.
    QTest::newRow("sum-zero-interna")       << "Interna"                              << -30.0 << int(GtotStatus::DivisionByZero);
    QTest::newRow("other-position")         << "Sopra"                                << 1.0   << int(GtotStatus::NoMethod);
    QTest::newRow("empty-position")         << ""                                     << 1.0   << int(GtotStatus::NoMethod);
    // Both refusals apply to this row; NoMethod has to win, so the position is judged before Ug.
    QTest::newRow("other-position-ug-zero") << "Sopra"                                << 0.0   << int(GtotStatus::NoMethod);
    // clang-format on
}

void TestScreens::parallelRefusals()
{
    QFETCH(QString, position);
    QFETCH(double, ug);
    QFETCH(int, status);
    // g, Teb and Roeb stay fixed at ordinary values, which leaves the position and Ug as the only
    // causes of a refusal.
    const GtotResult r
        = parallelGtot(screenPosition(position.toStdString()), ug, 0.5, 0.2, 0.4, {});
    QCOMPARE(int(r.status), status);
}

void TestScreens::factors_data()
{
    // False selects inclinedFactor, which takes no exposure, so those rows leave that column
    // empty.
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<QString>("opacity");
    QTest::addColumn<QString>("exposure");
    QTest::addColumn<QString>("expected"); // gtot for g 0.5; empty: no factor applies
    // 0.125, tie to even
    // clang-format off
    QTest::newRow("incl-opaco")          << false << "Opaco"             << ""              << "0.12";
    QTest::newRow("incl-medio")          << false << "Trasparente medio" << ""              << "0.17";
    QTest::newRow("incl-other")          << false << "Semi-opaco"        << ""              << "";
    QTest::newRow("incl-seleziona")      << false << "Seleziona"         << ""              << "";
    // 0.225
    QTest::newRow("oriz-opaco-sud")      << true  << "Opaco"             << "SUD"           << "0.23";
    QTest::newRow("oriz-opaco-ovest")    << true  << "Opaco"             << "OVEST"         << "0.30";
    // 0.2625, tie to even
    QTest::newRow("oriz-opaco-sudest")   << true  << "Opaco"             << "SUD-EST"       << "0.26";
    QTest::newRow("oriz-medio-sud")      << true  << "Trasparente medio" << "SUD"           << "0.29";
    QTest::newRow("oriz-medio-est")      << true  << "Trasparente medio" << "EST"           << "0.35";
    QTest::newRow("oriz-medio-sudovest") << true  << "Trasparente medio" << "SUD-OVEST"     << "0.32";
    // Opaco has a factor for SUD and OVEST, yet this exposure gets none: opacity and exposure must
    // both be known.
    QTest::newRow("oriz-orizzontale")    << true  << "Opaco"             << "P-ORIZZONTALE" << "";
    QTest::newRow("oriz-other-opacity")  << true  << "Semi-opaco"        << "SUD"           << "";
    // clang-format on
}

void TestScreens::factors()
{
    QFETCH(bool, horizontal);
    QFETCH(QString, opacity);
    QFETCH(QString, exposure);
    QFETCH(QString, expected);
    const double f = horizontal ? horizontalFactor(opacity.toStdString(), exposure.toStdString())
                                : inclinedFactor(opacity.toStdString());
    const GtotResult r = factorGtot(0.5, f);
    // Without a factor the lookup returns the marker kNoMethodFactor, and factorGtot must turn
    // that marker into NoMethod instead of multiplying by it. The return skips the comparison of a
    // value that has no meaning here.
    if (expected.isEmpty()) {
        QCOMPARE(f, kNoMethodFactor);
        QCOMPARE(r.status, GtotStatus::NoMethod);
        return;
    }
    QCOMPARE(r.status, GtotStatus::Ok);
    QCOMPARE(QString::fromStdString(formatFixed2(r.value)), expected);
}

// No application object is created, which is enough as long as the tests touch no widgets. The
// .moc include below supplies the meta-object code for a Q_OBJECT class defined in a .cpp file.
QTEST_APPLESS_MAIN(TestScreens)
#include "tst_screens.moc"
