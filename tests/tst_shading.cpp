// The pure rules of the shading factors: angle classes, latitude bands,
// exposure columns, the angle from two legs and the fin's sides.
#include "method/shading.h"

#include <QStringList>
#include <QTest>

using namespace brisola::calc;

// Makes the enum usable as a test column type for addColumn and QFETCH. The macro belongs at
// global scope, with the full name, ahead of the first use.
Q_DECLARE_METATYPE(brisola::calc::ShadingKind)

class TestShading : public QObject {
    Q_OBJECT

private slots:
    void angleClasses_data();
    void angleClasses();
    void latitudeBands_data();
    void latitudeBands();
    void columns_data();
    void columns();
    void angleFromLegs_data();
    void angleFromLegs();
    void finSides_data();
    void finSides();
};

// Rows sit just below, on and just above the class limits, because a lower limit belongs to the
// class it opens: 37.49 is still row 2 and 37.5 is row 3.
void TestShading::angleClasses_data()
{
    QTest::addColumn<ShadingKind>("kind");
    QTest::addColumn<double>("angle");
    QTest::addColumn<int>("row");
    const auto A = ShadingKind::Overhang;
    const auto B = ShadingKind::Obstruction;
    // clang-format off
    QTest::newRow("A-small")    << A                << 0.01  << 0;
    QTest::newRow("A-below-15") << A                << 14.99 << 0;
    QTest::newRow("A-15")       << A                << 15.0  << 1;
    QTest::newRow("A-30")       << A                << 30.0  << 2;
    QTest::newRow("A-37.49")    << A                << 37.49 << 2;
    QTest::newRow("A-37.5")     << A                << 37.5  << 3;
    QTest::newRow("A-45")       << A                << 45.0  << 4;
    QTest::newRow("A-52.5")     << A                << 52.5  << 5;
    // The top limit is included, so 60 stays in row 5 while 60.01 drops to row 0. Row 0 therefore
    // holds the smallest angles as well as those outside the range, negative ones included.
    QTest::newRow("A-60")       << A                << 60.0  << 5;
    QTest::newRow("A-60.01")    << A                << 60.01 << 0;
    QTest::newRow("A-60.5")     << A                << 60.5  << 0;
    QTest::newRow("A-negative") << A                << -20.0 << 0;
    QTest::newRow("fin-uses-A") << ShadingKind::Fin << 52.5  << 5;
    QTest::newRow("B-4.99")     << B                << 4.99  << 0;
    QTest::newRow("B-5")        << B                << 5.0   << 1;
    // The obstruction rows follow steps of 5 degrees: 14.99 / 5 is 2.998, hence row 2, and 34.99 /
    // 5 is 6.998, hence row 6. The last class is wider at its end, as 40 / 5 would be 8 but stays
    // in row 7.
    QTest::newRow("B-14.99")    << B                << 14.99 << 2;
    QTest::newRow("B-25")       << B                << 25.0  << 5;
    QTest::newRow("B-34.99")    << B                << 34.99 << 6;
    QTest::newRow("B-35")       << B                << 35.0  << 7;
    QTest::newRow("B-40")       << B                << 40.0  << 7;
    QTest::newRow("B-40.01")    << B                << 40.01 << 0;
    QTest::newRow("B-60")       << B                << 60.0  << 0;
    QTest::newRow("B-negative") << B                << -5.0  << 0;
    // clang-format on
}

void TestShading::angleClasses()
{
    QFETCH(ShadingKind, kind);
    QFETCH(double, angle);
    QFETCH(int, row);
    QCOMPARE(angleClass(kind, angle), row);
}

// Bands count from 0 and are 2 degrees wide from 35 upwards: (40.5 - 35) / 2 is 2.75, hence band
// 2. The end point 47 would come to 6 but belongs to band 5, and latitudes outside 35 to 47 fall
// back to band 0.
void TestShading::latitudeBands_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<int>("band");
    // clang-format off
    QTest::newRow("34")       << 34.0  << 0;
    QTest::newRow("35")       << 35.0  << 0;
    QTest::newRow("36.99")    << 36.99 << 0;
    QTest::newRow("37")       << 37.0  << 1;
    QTest::newRow("40.5")     << 40.5  << 2;
    QTest::newRow("41")       << 41.0  << 3;
    QTest::newRow("44.99")    << 44.99 << 4;
    QTest::newRow("45")       << 45.0  << 5;
    QTest::newRow("47")       << 47.0  << 5;
    QTest::newRow("47.5")     << 47.5  << 0;
    QTest::newRow("negative") << -45.0 << 0;
    // clang-format on
}

void TestShading::latitudeBands()
{
    QFETCH(double, latitude);
    QFETCH(int, band);
    QCOMPARE(latitudeBand(latitude), band);
}

// A column is band times columns per band plus the exposure's offset. With 4 columns for an
// overhang, OVEST in band 2 gives 2 * 4 + 2 = 10; with 5 for a fin, EST in band 3 gives 3 * 5 + 2
// = 17.
void TestShading::columns_data()
{
    QTest::addColumn<ShadingKind>("kind");
    QTest::addColumn<QString>("exposure");
    QTest::addColumn<int>("band");
    // The -1 exists only in this table; the function itself reports the case with an empty
    // optional.
    QTest::addColumn<int>("column"); // -1: no lookup
    const auto H = ShadingKind::Overhang;
    const auto V = ShadingKind::Fin;
    const auto O = ShadingKind::Obstruction;
    // clang-format off
    QTest::newRow("H-sud-L1")         << H << "SUD"           << 0 << 0;
    QTest::newRow("H-sudest-L2")      << H << "SUD-EST"       << 1 << 5;
    QTest::newRow("H-ovest-L3")       << H << "OVEST"         << 2 << 10;
    QTest::newRow("H-nord-L6")        << H << "NORD"          << 5 << 23;
    QTest::newRow("H-nordest-is-S")   << H << "NORD-EST"      << 3 << 12;
    QTest::newRow("H-other-is-S")     << H << "P-ORIZZONTALE" << 4 << 16;
    // Names match by exact case, so this one counts as unknown and takes the S column, not SE_SO.
    QTest::newRow("H-lowercase-is-S") << H << "sud-est"       << 0 << 0;
    QTest::newRow("V-sudovest-L1")    << V << "SUD-OVEST"     << 0 << 1;
    QTest::newRow("V-est-L4")         << V << "EST"           << 3 << 17;
    QTest::newRow("V-nordovest-L5")   << V << "NORD-OVEST"    << 4 << 23;
    QTest::newRow("V-nord-L6")        << V << "NORD"          << 5 << 29;
    // A fin has no fallback to S: without a recognised side there is no column at all, whereas the
    // other two kinds read S for an unknown exposure.
    QTest::newRow("V-seleziona")      << V << "Seleziona"     << 0 << -1;
    QTest::newRow("V-empty")          << V << ""              << 0 << -1;
    QTest::newRow("O-est-L6")         << O << "EST"           << 5 << 17;
    QTest::newRow("O-sudest-L2")      << O << "SUD-EST"       << 1 << 4;
    QTest::newRow("O-other-is-S")     << O << "NORD-EST"      << 2 << 6;
    // No north column: S of the same band, never the next band's first column.
    QTest::newRow("O-nord-L3")        << O << "NORD"          << 2 << 6;
    QTest::newRow("O-nord-L6")        << O << "NORD"          << 5 << 15;
    // clang-format on
}

void TestShading::columns()
{
    QFETCH(ShadingKind, kind);
    QFETCH(QString, exposure);
    QFETCH(int, band);
    QFETCH(int, column);
    const std::optional<int> offset = exposureOffset(kind, exposure.toStdString());
    if (column < 0) {
        QVERIFY(!offset);
        return;
    }
    // QVERIFY leaves the function on failure, so the dereferences below are reached only with a
    // value present.
    QVERIFY(offset);
    // An offset as large as the band's width would land in the next band: for an obstruction in
    // band 2, offset 3 gives 2 * 3 + 3 = 9, the first column of band 3.
    QVERIFY(*offset < columnsPerBand(kind));
    QCOMPARE(shadingColumn(kind, band, *offset), column);
}

void TestShading::angleFromLegs_data()
{
    QTest::addColumn<QString>("opposite");
    QTest::addColumn<QString>("adjacent");
    // Largest angle accepted, in degrees. The rows mostly use 60 and 40, the upper limits that
    // angleClass has for overhangs and obstructions.
    QTest::addColumn<double>("largest");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    const int angle = int(LegsAngle::Status::Angle);
    const int outOfRange = int(LegsAngle::Status::OutOfRange);
    // clang-format off
    QTest::newRow("45")               << "1.00" << "1.00" << 60.0 << angle                                << "45.00";
    QTest::newRow("45-obstruction")   << "1.00" << "1.00" << 40.0 << outOfRange                           << "";
    // The angle is the arctangent of opposite over adjacent: 3 / 2 = 1.5 gives 56.31 degrees, and
    // the swapped legs of the next row give the complement, 33.69.
    QTest::newRow("56.31")            << "3.00" << "2.00" << 60.0 << angle                                << "56.31";
    QTest::newRow("33.69")            << "2.00" << "3.00" << 40.0 << angle                                << "33.69";
    // The test is on the unrounded angle: 60.0013 would show as 60.00.
    QTest::newRow("60.0013")          << "0.97" << "0.56" << 60.0 << outOfRange                           << "";
    QTest::newRow("59.995")           << "0.71" << "0.41" << 60.0 << angle                                << "60.00";
    QTest::newRow("40.002")           << "1.20" << "1.43" << 40.0 << outOfRange                           << "";
    QTest::newRow("39.9994")          << "0.73" << "0.87" << 40.0 << angle                                << "40.00";
    // The limit itself is accepted; only an angle above it is out of range.
    QTest::newRow("exactly-45-of-45") << "1"    << "1"    << 45.0 << angle                                << "45.00";
    QTest::newRow("empty-opposite")   << ""     << "1"    << 60.0 << int(LegsAngle::Status::MissingLeg)   << "";
    QTest::newRow("empty-adjacent")   << "1"    << ""     << 60.0 << int(LegsAngle::Status::MissingLeg)   << "";
    QTest::newRow("lone-point")       << "."    << "1"    << 60.0 << int(LegsAngle::Status::NotNumber)    << "";
    // A space is text that fails to parse, so it counts as NotNumber, while MissingLeg is kept for
    // an empty string.
    QTest::newRow("blank")            << " "    << "1"    << 60.0 << int(LegsAngle::Status::NotNumber)    << "";
    QTest::newRow("zero-adjacent")    << "1"    << "0.00" << 60.0 << int(LegsAngle::Status::ZeroAdjacent) << "";
    // A zero adjacent leg is refused before the division, even when the opposite leg is zero too.
    QTest::newRow("zero-both")        << "0"    << "0"    << 60.0 << int(LegsAngle::Status::ZeroAdjacent) << "";
    // clang-format on
}

void TestShading::angleFromLegs()
{
    QFETCH(QString, opposite);
    QFETCH(QString, adjacent);
    QFETCH(double, largest);
    QFETCH(int, status);
    QFETCH(QString, text);
    // The full qualification is needed, because inside this class the plain name finds the test
    // slot and hides the function under test.
    const LegsAngle result
        = brisola::calc::angleFromLegs(opposite.toStdString(), adjacent.toStdString(), largest);
    QCOMPARE(int(result.status), status);
    QCOMPARE(QString::fromStdString(result.text), text);
}

// The two sides lie 90 degrees to either side of the glazed exposure, as NORD-EST and SUD-OVEST do
// for SUD-EST. The entry Seleziona closes the list and is all that remains for an exposure without
// fin sides.
void TestShading::finSides_data()
{
    QTest::addColumn<QString>("glazed");
    QTest::addColumn<QStringList>("sides");
    // clang-format off
    QTest::newRow("sud")         << "SUD"           << QStringList { "EST", "OVEST", "Seleziona" };
    QTest::newRow("est")         << "EST"           << QStringList { "NORD", "SUD", "Seleziona" };
    QTest::newRow("ovest")       << "OVEST"         << QStringList { "NORD", "SUD", "Seleziona" };
    QTest::newRow("sud-est")     << "SUD-EST"       << QStringList { "NORD-EST", "SUD-OVEST", "Seleziona" };
    QTest::newRow("sud-ovest")   << "SUD-OVEST"     << QStringList { "NORD-OVEST", "SUD-EST", "Seleziona" };
    QTest::newRow("nord")        << "NORD"          << QStringList { "Seleziona" };
    QTest::newRow("orizzontale") << "P-ORIZZONTALE" << QStringList { "Seleziona" };
    QTest::newRow("lowercase")   << "sud"           << QStringList { "Seleziona" };
    // clang-format on
}

void TestShading::finSides()
{
    QFETCH(QString, glazed);
    QFETCH(QStringList, sides);
    QStringList got;
    for (const std::string &side : brisola::calc::finSides(glazed.toStdString()))
        got << QString::fromStdString(side);
    // List comparison respects order, so the sequence of the entries is checked along with their
    // names.
    QCOMPARE(got, sides);
}

QTEST_APPLESS_MAIN(TestShading)
#include "tst_shading.moc"
