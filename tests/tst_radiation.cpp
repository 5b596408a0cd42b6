// The radiation factor of a tilted surface: beam ratio against closed forms
// worked out independently, the hour-angle bands, and which failure is
// reported first when the tables are broken.
#include "method/radiation.h"

#include <QTest>

#include <cmath>

using namespace brisola::calc;

namespace {

// Kept apart from kDegToRad, so the expected values rest on this file's own conversion wherever
// rad() is used.
constexpr double kPi = 3.14159265358979323846;

double rad(double degrees)
{
    return degrees * kPi / 180.0;
}

// Solves for the hour angle at which the sun's height is zero, in radians. At latitude 45.5 and
// declination 23.09 the product of tangents is about 0.434, giving about 115.7 degrees. A product
// outside -1 to 1 (polar day or night) would yield NaN, so callers must keep to latitudes where
// the sun sets.
double sunsetHourAngle(double phi, double delta)
{
    return std::acos(-std::tan(phi) * std::tan(delta));
}

// Integrates the sine of the sun's height from -ws to ws. The function is even about noon, hence
// twice the half-day integral. Constant factors are left out because the result only serves as a
// denominator.
double horizontalIntegral(double phi, double delta, double ws)
{
    return 2.0
        * (ws * std::sin(phi) * std::sin(delta) + std::cos(phi) * std::cos(delta) * std::sin(ws));
}

// Surface facing south with tilt beta: the horizontal plane at latitude
// phi - beta, with the sun cut off where it passes behind the surface.
double southBeamRatio(double phi, double beta, double delta, double ws)
{
    // With a positive declination a steep surface loses the sun before sunset. At latitude 45.5,
    // tilt 90 and declination 23.09 the surface limit is about 65 degrees against a sunset angle
    // of about 116. With a negative declination that same wall is limited by ws instead.
    const double wsp = std::min(ws, std::acos(-std::tan(phi - beta) * std::tan(delta)));
    const double seen = 2.0
        * (std::cos(phi - beta) * std::cos(delta) * std::sin(wsp)
            + wsp * std::sin(phi - beta) * std::sin(delta));
    return seen / horizontalIntegral(phi, delta, ws);
}

// A vertical surface facing east or west sees the sun for half the day; on it
// cos(theta) = cos(delta) |sin(omega)|.
double sideBeamRatio(double phi, double delta, double ws)
{
    // The integral of sin(omega) from 0 to ws is 1 - cos(ws). There is no factor 2, since only one
    // half of the day counts, and by symmetry one formula serves both east and west.
    return std::cos(delta) * (1.0 - std::cos(ws)) / horizontalIntegral(phi, delta, ws);
}

// The tolerance is absolute while the expected value is at most 1 in size and relative above that.
// A NaN on either side compares false, so it fails the check.
bool close(double actual, double expected)
{
    return std::abs(actual - expected) <= 1e-12 * std::max(1.0, std::abs(expected));
}

// Columns are named c1, c2 and so on, one above their index; the failure texts expected below cite
// these names. The column count is not checked against the row width, so callers must pass a
// matching number.
Table table(const char *name, std::vector<std::vector<double>> rows, std::size_t columns = 1)
{
    Table t;
    t.name = name;
    // Appended rather than "c" + text: g++ 12 at -O3 warns a false -Wrestrict
    // on that operator+.
    for (std::size_t c = 0; c < columns; ++c)
        t.columns.push_back(std::string("c").append(std::to_string(c + 1)));
    for (const auto &row : rows) {
        std::vector<Value> values;
        // Each cell carries the number and its text. std::to_string keeps six decimals, so the
        // text may be rounded while the number stays exact.
        for (double v : row)
            values.push_back({ v, std::to_string(v) });
        t.rows.push_back(values);
    }
    return t;
}

// The tables handed to monthlyRadiationFactors. fixture() returns a fresh set by value, so a test
// can damage its own without affecting another.
struct Fixture {
    Table declination;
    Table hourAngle;
    Table diffuse;
};

// Latitude 45.5 falls in colonna10; every other column holds 0, so a wrong
// band would divide by zero.
Fixture fixture()
{
    // Degrees, one row per month starting with January at row 0; the tests below depend on rows 5
    // to 7.
    const double decl[12]
        = { -20.9, -13.0, -2.4, 9.4, 18.8, 23.09, 21.18, 13.45, 2.2, -9.6, -18.9, -23.0 };
    Fixture f;
    std::vector<std::vector<double>> d, h;
    for (double value : decl) {
        d.push_back({ value });
        std::vector<double> row(11, 0.0);
        // Index 9 is the column named c10. The angle is converted back to degrees for the table,
        // so row 5 holds about 115.7.
        row[9] = sunsetHourAngle(rad(45.5), rad(value)) * 180.0 / kPi;
        h.push_back(row);
    }
    f.declination = table("Declinazionemediamensile", d);
    f.hourAngle = table("AngOrarioMedioMensile", h, 11);
    // The second row differs from the first in each column, so a wrong province position changes
    // the factors.
    f.diffuse = table("RapportoProspetto6", { { 0.3, 0.35, 0.4 }, { 0.5, 0.5, 0.5 } }, 3);
    return f;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data feeds its rows to the slot
// of the same name without that ending. Renaming one of a pair means renaming the other.
class TestRadiation : public QObject {
    Q_OBJECT

private slots:
    void verticalSurfaces_data();
    void verticalSurfaces();
    void tiltedSouth_data();
    void tiltedSouth();
    void monthlyFactors();
    void hourAngleBands_data();
    void hourAngleBands();
    void firstFailureReported_data();
    void firstFailureReported();
};

void TestRadiation::verticalSurfaces_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("declination");
    // Spelling out std::pair once fixes the element type for the bare braces that follow. The
    // declinations are all positive, so the south wall's own cut-off, not sunset, sets its limits.
    for (const auto &[lat, decl] : { std::pair { 45.5, 23.09 }, { 36.0, 10.0 }, { 47.0, 0.5 },
             { 40.0, 18.0 }, { 38.2, 13.45 } })
        QTest::addRow("lat%g-decl%g", lat, decl) << lat << decl;
}

void TestRadiation::verticalSurfaces()
{
    QFETCH(double, latitude);
    QFETCH(double, declination);
    const double phi = latitude * kDegToRad;
    const double delta = declination * kDegToRad;
    const double beta = 90.0 * kDegToRad;
    const double ws = sunsetHourAngle(phi, delta);

    // std::get throws if beamRatio returned something other than a BeamRatio, so a failure cannot
    // pass unnoticed.
    const auto south = std::get<BeamRatio>(beamRatio(phi, beta, 0.0, delta, ws));
    QVERIFY(south.omega1 == -south.omega2); // exact: limits symmetric about noon
    QVERIFY2(close(south.value, southBeamRatio(phi, beta, delta, ws)),
        qPrintable(QString::number(south.value, 'g', 17)));

    // Azimuth is 0 at south and negative towards east, and hour angles are negative before noon.
    // An east wall therefore runs from -ws to 0 and a west wall from 0 to ws. The limits are
    // compared exactly because they should be ws itself or zero, not recomputed values.
    const auto east = std::get<BeamRatio>(beamRatio(phi, beta, -90.0 * kDegToRad, delta, ws));
    QVERIFY(east.omega1 == -ws);
    QVERIFY(east.omega2 == 0.0);
    QVERIFY(close(east.value, sideBeamRatio(phi, delta, ws)));

    const auto west = std::get<BeamRatio>(beamRatio(phi, beta, 90.0 * kDegToRad, delta, ws));
    QVERIFY(west.omega1 == 0.0);
    QVERIFY(west.omega2 == ws);
    QVERIFY(close(west.value, sideBeamRatio(phi, delta, ws)));
}

void TestRadiation::tiltedSouth_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("tilt");
    QTest::addColumn<double>("declination");
    // clang-format off
    QTest::newRow("45-30-23") << 45.0 << 30.0 << 23.09;
    // Here the surface limit is about 84 degrees and sunset about 101, so the cut-off decides the
    // result.
    QTest::newRow("38-60-13") << 38.0 << 60.0 << 13.45;
    // At declination 0 both limits are 90 degrees and the ratio reduces to cos(46 - 75) / cos(46),
    // about 1.259.
    QTest::newRow("46-75-0")  << 46.0 << 75.0 << 0.0;
    // clang-format on
}

void TestRadiation::tiltedSouth()
{
    QFETCH(double, latitude);
    QFETCH(double, tilt);
    QFETCH(double, declination);
    const double phi = latitude * kDegToRad;
    const double beta = tilt * kDegToRad;
    const double delta = declination * kDegToRad;
    const double ws = sunsetHourAngle(phi, delta);
    const auto rb = std::get<BeamRatio>(beamRatio(phi, beta, 0.0, delta, ws));
    QVERIFY(close(rb.value, southBeamRatio(phi, beta, delta, ws)));
}

void TestRadiation::monthlyFactors()
{
    const Fixture f = fixture();
    // These repeat rows 5 to 7 of the fixture's declinations, and r repeats its first diffuse row;
    // change them together.
    const double decl[3] = { 23.09, 21.18, 13.45 };
    const double r[3] = { 0.3, 0.35, 0.4 };
    const double phi = rad(45.5);
    for (const double gamma : { 0.0, -90.0, 90.0 }) {
        const auto result
            = monthlyRadiationFactors(45.5, 90.0, gamma, f.declination, f.hourAngle, f.diffuse, 0);
        // The extra parentheses keep the comma in the template arguments from splitting the
        // macro's argument.
        QVERIFY((std::holds_alternative<std::array<double, 3>>(result)));
        const auto factors = std::get<std::array<double, 3>>(result);
        for (int m = 0; m < 3; ++m) {
            const double delta = rad(decl[m]);
            const double ws = sunsetHourAngle(phi, delta);
            const double rb = gamma == 0.0 ? southBeamRatio(phi, kPi / 2, delta, ws)
                                           : sideBeamRatio(phi, delta, ws);
            // A vertical surface sees half the sky and half the ground.
            const double expected = (1.0 - r[m]) * rb + r[m] * 0.5 + 0.2 * 0.5;
            QVERIFY2(close(factors[m], expected),
                qPrintable(QStringLiteral("gamma %1 month %2").arg(gamma).arg(m)));
        }
    }
    // The province position counts from the end when negative, as for an empty list.
    const auto last
        = monthlyRadiationFactors(45.5, 90.0, 0.0, f.declination, f.hourAngle, f.diffuse, -1);
    // With two diffuse rows, positions -1 and 1 both mean the second row.
    const auto second
        = monthlyRadiationFactors(45.5, 90.0, 0.0, f.declination, f.hourAngle, f.diffuse, 1);
    QCOMPARE(std::get<0>(last), std::get<0>(second));
}

void TestRadiation::hourAngleBands_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<int>("column");
    // clang-format off
    QTest::newRow("below-35") << 34.99 << 0;
    QTest::newRow("35")       << 35.0  << 0;
    QTest::newRow("37.49")    << 37.49 << 0;
    QTest::newRow("37.5")     << 37.5  << 1;
    QTest::newRow("41.9")     << 41.9  << 5;
    QTest::newRow("45.5")     << 45.5  << 9;
    QTest::newRow("46.49")    << 46.49 << 9;
    QTest::newRow("46.5")     << 46.5  << 10;
    QTest::newRow("north")    << 70.0  << 10;
    QTest::newRow("negative") << -10.0 << 0;
    // clang-format on
}

void TestRadiation::hourAngleBands()
{
    QFETCH(double, latitude);
    QFETCH(int, column);
    QCOMPARE(hourAngleColumn(latitude), static_cast<std::size_t>(column));
}

// "broken" lists damage steps separated by spaces. Rows with two steps check which failure wins,
// so the order of reading is part of what is tested.
void TestRadiation::firstFailureReported_data()
{
    QTest::addColumn<QString>("broken");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("detail");
    const int conversion = int(FailureKind::Conversion);
    const int index = int(FailureKind::Index);
    const int zero = int(FailureKind::DivisionByZero);
    const int other = int(FailureKind::Other);
    // Declinations are read before the hour angles, the diffuse shares only
    // after the three beam ratios.
    // clang-format off
    QTest::newRow("decl-short")             << "decl-short hour-null"   << index      << "Declinazionemediamensile: la riga 7 non esiste (righe lette: 7)";
    // Cutting to 7 rows leaves 0 to 6, so the missing row 7 would only be met after the NULL in
    // row 5.
    QTest::newRow("decl-null-before-short") << "decl5-null decl-short"  << conversion << "Declinazionemediamensile, riga 5, colonna c1: 'NULL' non è un numero";
    QTest::newRow("hour-null")              << "hour-null diffuse-null" << conversion << "AngOrarioMedioMensile, riga 6, colonna c10: 'NULL' non è un numero";
    // A sunset angle of 0 makes the horizontal integral 0, the divisor of the beam ratio. The
    // empty detail means only the kind is compared.
    QTest::newRow("hour-zero")              << "hour-zero diffuse-null" << zero       << "";
    QTest::newRow("diffuse-null")           << "diffuse-null"           << conversion << "RapportoProspetto6, riga 0, colonna c2: 'NULL' non è un numero";
    QTest::newRow("diffuse-missing")        << "diffuse-empty"          << index      << "RapportoProspetto6: la riga 0 non esiste (righe lette: 0)";
    QTest::newRow("decl-infinite")          << "decl-inf"               << other      << "risultato non finito nel calcolo di R_b (Luglio)";
    // clang-format on
}

void TestRadiation::firstFailureReported()
{
    QFETCH(QString, broken);
    QFETCH(int, kind);
    QFETCH(QString, detail);
    Fixture f = fixture();
    // Splitting makes contains() match whole step names rather than parts of the string.
    const QStringList steps = broken.split(' ');
    if (steps.contains("decl-short"))
        f.declination.rows.resize(7);
    // Row 5 still exists after the resize above, so the two steps can be combined.
    if (steps.contains("decl5-null"))
        f.declination.rows[5][0] = { std::nullopt, "NULL" };
    if (steps.contains("hour-null"))
        f.hourAngle.rows[6][9] = { std::nullopt, "NULL" };
    if (steps.contains("hour-zero"))
        f.hourAngle.rows[7][9] = { 0.0, "0" };
    if (steps.contains("diffuse-null"))
        f.diffuse.rows[0][1] = { std::nullopt, "NULL" };
    if (steps.contains("diffuse-empty"))
        f.diffuse.rows.clear();
    if (steps.contains("decl-inf"))
        f.declination.rows[6][0] = { HUGE_VAL, "inf" };

    const auto result
        = monthlyRadiationFactors(45.5, 90.0, 0.0, f.declination, f.hourAngle, f.diffuse, 0);
    QVERIFY(std::holds_alternative<Failure>(result));
    const Failure failure = std::get<Failure>(result);
    QCOMPARE(int(failure.kind), kind);
    // An empty expected text skips this comparison instead of demanding an empty detail.
    if (!detail.isEmpty())
        QCOMPARE(QString::fromStdString(failure.detail), detail);
}

QTEST_APPLESS_MAIN(TestRadiation)
#include "tst_radiation.moc"
