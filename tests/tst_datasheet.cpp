// gtot from the datasheet values of fabric and glazing, without windows.
#include "method/datasheet.h"
#include "numbers/numfmt.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace brisola::calc;

// Checks the datasheet gtot calculation and the two helpers that present it, the class lookup and
// the fixed-decimal formatter, with no window involved. Each test slot is paired with a _data slot
// that fills a table of named rows; Qt Test runs the slot once per row and the slot fetches the
// columns by name. The cases go from computed values, through agreement with the parallel dialog's
// formula, to refused inputs, validity flags, class limits and rounding. The rows share nothing
// but the position texts, so one can be added without touching the others.
class TestDatasheet : public QObject {
    Q_OBJECT

private slots:
    void positions_data();
    void positions();
    void sameAsParallelDialog_data();
    void sameAsParallelDialog();
    void refusals_data();
    void refusals();
    void validity_data();
    void validity();
    void classes_data();
    void classes();
    void fixedDecimals_data();
    void fixedDecimals();
};

namespace {

// Rows pick a position by index, so the order matters: external at 0 and 1, internal at 2 and 3,
// integrated at 4 and 5, with the plain screen first and its 45° slats second. The degree sign
// goes through QString and toStdString as UTF-8, so the source must stay in that encoding.
const char *const kPositions[] = {
    "Esterna",
    "Veneziana esterna con alette a 45°",
    "Interna",
    "Veneziana interna con alette a 45°",
    "Integrata tra due superfici vetrate",
    "Veneziana integrata con alette a 45°",
};

} // namespace

void TestDatasheet::positions_data()
{
    QTest::addColumn<double>("g");
    QTest::addColumn<double>("ug");
    QTest::addColumn<double>("teb");
    QTest::addColumn<double>("roeb");
    QTest::addColumn<QString>("position");
    QTest::addColumn<double>("expected");
    // Kept beside the unrounded value because two positions can share a text: pub-integrata 0.2060
    // and pub-ven-integrata 0.2146 both show 0.21, and it is the expected column that tells them
    // apart.
    QTest::addColumn<QString>("shown");
    // Worked by hand in exact fractions. Internal fabric τe,B 0.225, ρe,B 0.577 on the
    // reference glazing g 0.59, Ug 1.2: "Interna" gives GM = 1/(1/1.2 + 1/30) = 15/13,
    // Alphaeb = 0.198, gtot = 0.59 × (1 − 0.59 × 0.577 − 0.198 × (15/13)/30)
    // = 0.384653…, the published 0.38 once shown with two decimals.
    // clang-format off
    QTest::newRow("pub-esterna")          << 0.59 << 1.2 << 0.225 << 0.577 << kPositions[0] << 0.1665              << "0.17";
    // Slats at 45° enter the plain external formula with altered properties: Teb becomes 0.65 ×
    // 0.225 + 0.15 × 0.577 = 0.2328 and Roeb 0.577 × (0.75 + 0.70 × 0.225) = 0.5236, which raises
    // the result from 0.1665 to 0.1757.
    QTest::newRow("pub-ven-esterna")      << 0.59 << 1.2 << 0.225 << 0.577 << kPositions[1] << 0.17568745588235293 << "0.18";
    QTest::newRow("pub-interna")          << 0.59 << 1.2 << 0.225 << 0.577 << kPositions[2] << 0.38465322307692307 << "0.38";
    QTest::newRow("pub-ven-interna")      << 0.59 << 1.2 << 0.225 << 0.577 << kPositions[3] << 0.4021980451346154  << "0.40";
    // With G = 1/(1/1.2 + 1/3) = 6/7 this is 0.59 × 0.225 + 0.59 × (0.198 + 0.41 × 0.577) ×
    // (6/7)/3 = 0.2060.
    QTest::newRow("pub-integrata")        << 0.59 << 1.2 << 0.225 << 0.577 << kPositions[4] << 0.20600608571428572 << "0.21";
    QTest::newRow("pub-ven-integrata")    << 0.59 << 1.2 << 0.225 << 0.577 << kPositions[5] << 0.21460150492857144 << "0.21";
    // Single clear glass and an opaque white fabric: Teb 0 leaves only the
    // absorbed share in the external formula.
    QTest::newRow("single-esterna")       << 0.85 << 5.7 << 0.0   << 0.7   << kPositions[0] << 0.06309963099630997 << "0.06";
    // The slats turn Teb 0 into 0.15 × 0.7 = 0.105 and Roeb 0.7 into 0.7 × 0.75 = 0.525, so some
    // energy passes directly even with an opaque fabric.
    QTest::newRow("single-ven-integrata") << 0.85 << 5.7 << 0.0   << 0.7   << kPositions[5] << 0.33915732758620687 << "0.34";
    // clang-format on
}

void TestDatasheet::positions()
{
    QFETCH(double, g);
    QFETCH(double, ug);
    QFETCH(double, teb);
    QFETCH(double, roeb);
    QFETCH(QString, position);
    QFETCH(double, expected);
    QFETCH(QString, shown);
    const DatasheetResult r
        = datasheetGtot(g, ug, teb, roeb, screenPosition(position.toStdString()));
    QCOMPARE(r.fault, DatasheetFault::None);
    // The message prints 17 significant digits, enough to identify the double exactly. A NaN fails
    // here too, since its comparison with the tolerance is false.
    QVERIFY2(std::abs(r.gtot - expected) < 1e-12, qPrintable(QString::number(r.gtot, 'g', 17)));
    QCOMPARE(QString::fromStdString(formatFixed2(r.gtot)), shown);
}

void TestDatasheet::sameAsParallelDialog_data()
{
    QTest::addColumn<QString>("opacity");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("shown");
    // The parallel dialog's cases on the glass row Ug 1.0, g 0.5.
    // clang-format off
    QTest::newRow("esterna")       << "Opaco"             << "bianco"   << kPositions[0] << "0.02";
    QTest::newRow("interna")       << "Trasparente medio" << "pastello" << kPositions[2] << "0.39";
    QTest::newRow("integrata")     << "Molto trasparente" << "nero"     << kPositions[4] << "0.27";
    QTest::newRow("ven-interna")   << "Opaco"             << "bianco"   << kPositions[3] << "0.36";
    QTest::newRow("ven-integrata") << "Trasparente medio" << "pastello" << kPositions[5] << "0.17";
    QTest::newRow("integrata-tie") << "Trasparente medio" << "pastello" << kPositions[4] << "0.18";
    QTest::newRow("ven-esterna")   << "Molto trasparente" << "scuro"    << kPositions[1] << "0.21";
    // clang-format on
}

// The tables' Teb and Roeb typed as datasheet values give the very double of
// the parallel dialog: both go through the same formulas.
void TestDatasheet::sameAsParallelDialog()
{
    QFETCH(QString, opacity);
    QFETCH(QString, colour);
    QFETCH(QString, position);
    QFETCH(QString, shown);
    const double teb = screenTeb(opacity.toStdString());
    const double roeb = screenRoeb(colour.toStdString(), opacity.toStdString());
    const ScreenPosition p = screenPosition(position.toStdString());
    // The two functions take Ug and g in opposite order, 1.0 then 0.5 here and 0.5 then 1.0 below.
    // Both are doubles, so a swap would compile silently.
    const GtotResult parallel = parallelGtot(p, 1.0, 0.5, teb, roeb, {});
    const DatasheetResult datasheet = datasheetGtot(0.5, 1.0, teb, roeb, p);
    QCOMPARE(parallel.status, GtotStatus::Ok);
    QCOMPARE(datasheet.fault, DatasheetFault::None);
    // QCOMPARE accepts doubles that differ by about one part in 10^12.
    QCOMPARE(datasheet.gtot, parallel.value);
    QCOMPARE(QString::fromStdString(formatFixed2(datasheet.gtot)), shown);
}

void TestDatasheet::refusals_data()
{
    QTest::addColumn<double>("g");
    QTest::addColumn<double>("ug");
    QTest::addColumn<double>("teb");
    QTest::addColumn<double>("roeb");
    QTest::addColumn<QString>("position");
    QTest::addColumn<int>("fault");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QString in = kPositions[2];
    // clang-format off
    QTest::newRow("g-zero")            << 0.0  << 1.2   << 0.2    << 0.5    << in               << int(DatasheetFault::GOutOfRange);
    QTest::newRow("g-above-1")         << 1.01 << 1.2   << 0.2    << 0.5    << in               << int(DatasheetFault::GOutOfRange);
    // NaN compares false with every number, so a check written as g <= 0 or g > 1 would let it
    // through.
    QTest::newRow("g-nan")             << nan  << 1.2   << 0.2    << 0.5    << in               << int(DatasheetFault::GOutOfRange);
    QTest::newRow("g-1")               << 1.0  << 1.2   << 0.2    << 0.5    << in               << int(DatasheetFault::None);
    QTest::newRow("ug-zero")           << 0.5  << 0.0   << 0.2    << 0.5    << in               << int(DatasheetFault::UgNotPositive);
    // In the internal formula −30 makes 1/Ug + 1/30 equal zero, a division by zero if the value
    // got that far.
    QTest::newRow("ug-negative")       << 0.5  << -30.0 << 0.2    << 0.5    << in               << int(DatasheetFault::UgNotPositive);
    QTest::newRow("teb-negative")      << 0.5  << 1.2   << -0.001 << 0.5    << in               << int(DatasheetFault::TebOutOfRange);
    // Roeb is 0 here, yet the sum is above 1 as well: the range of the single value must be
    // reported before the sum.
    QTest::newRow("teb-above-1")       << 0.5  << 1.2   << 1.001  << 0.0    << in               << int(DatasheetFault::TebOutOfRange);
    QTest::newRow("roeb-negative")     << 0.5  << 1.2   << 0.2    << -0.001 << in               << int(DatasheetFault::RoebOutOfRange);
    QTest::newRow("roeb-above-1")      << 0.5  << 1.2   << 0.0    << 1.001  << in               << int(DatasheetFault::RoebOutOfRange);
    QTest::newRow("sum-above-1")       << 0.5  << 1.2   << 0.5    << 0.501  << in               << int(DatasheetFault::TebPlusRoebAboveOne);
    // 0.5 + 0.5 is exact in binary, so this row sits precisely on the limit and shows that a sum
    // of 1 is accepted.
    QTest::newRow("sum-1")             << 0.5  << 1.2   << 0.5    << 0.5    << in               << int(DatasheetFault::None);
    QTest::newRow("teb-1")             << 0.5  << 1.2   << 1.0    << 0.0    << in               << int(DatasheetFault::None);
    QTest::newRow("other-position")    << 0.5  << 1.2   << 0.2    << 0.5    << "Sopra il vetro" << int(DatasheetFault::NoMethod);
    QTest::newRow("seleziona")         << 0.5  << 1.2   << 0.2    << 0.5    << "Seleziona"      << int(DatasheetFault::NoMethod);
    // The inputs are checked before the position.
    QTest::newRow("g-before-position") << 0.0  << 1.2   << 0.2    << 0.5    << "Seleziona"      << int(DatasheetFault::GOutOfRange);
    // clang-format on
}

void TestDatasheet::refusals()
{
    QFETCH(double, g);
    QFETCH(double, ug);
    QFETCH(double, teb);
    QFETCH(double, roeb);
    QFETCH(QString, position);
    QFETCH(int, fault);
    const DatasheetResult r
        = datasheetGtot(g, ug, teb, roeb, screenPosition(position.toStdString()));
    QCOMPARE(int(r.fault), fault);
    // gtot is examined for accepted rows alone, and must be a share of the incoming energy. For
    // g-1 that gives 1 − 0.5 − 0.3 × (15/13)/30 = 0.488.
    if (r.fault == DatasheetFault::None)
        QVERIFY(r.gtot > 0.0 && r.gtot <= 1.0);
}

void TestDatasheet::validity_data()
{
    QTest::addColumn<double>("g");
    QTest::addColumn<double>("teb");
    QTest::addColumn<double>("roeb");
    QTest::addColumn<bool>("gOk");
    QTest::addColumn<bool>("tebOk");
    QTest::addColumn<bool>("roebOk");
    // clang-format off
    QTest::newRow("inside")          << 0.59 << 0.225 << 0.577 << true  << true  << true;
    QTest::newRow("lower-bounds")    << 0.15 << 0.0   << 0.1   << true  << true  << true;
    // Teb stays at 0.2 because 0.5 beside Roeb 0.8 would add up to 1.3 and be refused; its upper
    // limit has the next row to itself.
    QTest::newRow("upper-bounds")    << 0.85 << 0.2   << 0.8   << true  << true  << true;
    QTest::newRow("teb-upper-bound") << 0.59 << 0.5   << 0.3   << true  << true  << true;
    QTest::newRow("teb-above")       << 0.59 << 0.501 << 0.3   << true  << false << true;
    QTest::newRow("roeb-below")      << 0.59 << 0.2   << 0.099 << true  << true  << false;
    QTest::newRow("roeb-above")      << 0.59 << 0.1   << 0.801 << true  << true  << false;
    QTest::newRow("g-below")         << 0.14 << 0.2   << 0.5   << false << true  << true;
    QTest::newRow("g-above")         << 0.86 << 0.2   << 0.5   << false << true  << true;
    // 0.6 + 0.05 stays below 1, so the three flags drop without the input being refused.
    QTest::newRow("all-outside")     << 0.9  << 0.6   << 0.05  << false << false << false;
    // clang-format on
}

// Outside the field of validity the value is still given, with the flags set.
void TestDatasheet::validity()
{
    QFETCH(double, g);
    QFETCH(double, teb);
    QFETCH(double, roeb);
    QFETCH(bool, gOk);
    QFETCH(bool, tebOk);
    QFETCH(bool, roebOk);
    const DatasheetResult r = datasheetGtot(g, 1.2, teb, roeb, ScreenPosition::Esterna);
    QCOMPARE(r.fault, DatasheetFault::None);
    QCOMPARE(r.validity.g, gOk);
    QCOMPARE(r.validity.teb, tebOk);
    QCOMPARE(r.validity.roeb, roebOk);
}

// The class number grows as gtot falls, with limits at 0.50, 0.35, 0.15 and 0.10. Each limit is
// paired with the value a hundredth below it, to catch a > written for a >=.
void TestDatasheet::classes_data()
{
    QTest::addColumn<double>("gtot");
    QTest::addColumn<int>("expected");
    // Each lower bound belongs to its class.
    // clang-format off
    QTest::newRow("1.00") << 1.0  << 0;
    QTest::newRow("0.50") << 0.50 << 0;
    QTest::newRow("0.49") << 0.49 << 1;
    QTest::newRow("0.35") << 0.35 << 1;
    QTest::newRow("0.34") << 0.34 << 2;
    QTest::newRow("0.15") << 0.15 << 2;
    QTest::newRow("0.14") << 0.14 << 3;
    QTest::newRow("0.10") << 0.10 << 3;
    QTest::newRow("0.09") << 0.09 << 4;
    QTest::newRow("0.00") << 0.0  << 4;
    // clang-format on
}

void TestDatasheet::classes()
{
    QFETCH(double, gtot);
    QFETCH(int, expected);
    QCOMPARE(gtotClass(gtot), expected);
}

void TestDatasheet::fixedDecimals_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("3-pad")            << 0.5    << 3 << "0.500";
    // 0.0625 is exact in binary, so it is a true tie between 0.062 and 0.063 and goes to the even
    // digit.
    QTest::newRow("3-tie-even")       << 0.0625 << 3 << "0.062";
    QTest::newRow("3-tie-up")         << 0.1875 << 3 << "0.188";
    QTest::newRow("3-percent")        << 0.225  << 3 << "0.225";
    QTest::newRow("2-same-as-fixed2") << 0.375  << 2 << "0.38";
    // A tie again, between 2 and 3; with no decimals the point disappears too.
    QTest::newRow("0")                << 2.5    << 0 << "2";
    // clang-format on
}

void TestDatasheet::fixedDecimals()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(formatFixed(value, decimals)), expected);
}

// Runs the slots without an application object, which is enough as nothing here needs an event
// loop or a window. The moc file follows because the Q_OBJECT class is declared in this source and
// not in a header.
QTEST_APPLESS_MAIN(TestDatasheet)
#include "tst_datasheet.moc"
