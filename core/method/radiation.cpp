/*
 * Turns horizontal irradiation into a factor for a tilted surface, for June, July and August.
 * Latitude picks a column of the hour-angle table, the table angles feed the beam geometry of each
 * month, and the beam ratio is then blended with the sky and ground parts. The working functions
 * in detail throw a Stop at the first bad value, and the two public wrappers catch it and hand
 * back its failure as the Outcome. Steps run in a fixed order, so that order decides which of
 * several bad inputs is reported.
 */
#include "method/radiation.h"

#include <cmath>
#include <string>

namespace brisola::calc {

namespace {

    // Used for failure texts. Index m matches both the row offset from kFirstSummerMonthRow and
    // the column of the diffuse table.
    constexpr const char *kMonths[3] = { "Giugno", "Luglio", "Agosto" };

    // Mean-day tables hold January in row 0; June, July and August are rows 5 to 7.
    constexpr long long kFirstSummerMonthRow = 5;

} // namespace

// Bands are half-open, so a latitude on a limit belongs to the band that starts there: 41.5 gives
// column 5, 41.49 column 4.
std::size_t hourAngleColumn(double latitudeDeg)
{
    struct Band {
        double from;
        double to;
        std::size_t column;
    };
    static constexpr Band bands[] = {
        { 35.0, 37.5, 0 },
        { 37.5, 38.5, 1 },
        { 38.5, 39.5, 2 },
        { 39.5, 40.5, 3 },
        { 40.5, 41.5, 4 },
        { 41.5, 42.5, 5 },
        { 42.5, 43.5, 6 },
        { 43.5, 44.5, 7 },
        { 44.5, 45.5, 8 },
        { 45.5, 46.5, 9 },
    };
    for (const Band &band : bands) {
        if (band.from <= latitudeDeg && latitudeDeg < band.to)
            return band.column;
    }
    if (latitudeDeg >= 46.5)
        return 10;
    // Latitudes below 35 land here, and so does NaN, which fails each comparison above.
    return 0;
}

namespace detail {

    // At hour angle w the cosine of incidence on the surface is t + u cos w + v sin w. The method
    // finds the part of the day where it is positive, integrates it there, and divides by the same
    // integral for the horizontal plane between -omegaS and omegaS.
    BeamRatio beamRatioOrStop(
        double phi, double beta, double gamma, double delta, double omegaS, const char *month)
    {
        using std::atan;
        using std::cos;
        using std::sin;
        using std::sqrt;
        // Products and sums left to right, as written: the last bits decide the
        // limits of a surface facing east or west.
        const double t = sin(delta) * (sin(phi) * cos(beta) - cos(phi) * sin(beta) * cos(gamma));
        const double th = sin(delta) * sin(phi);
        const double u = cos(delta) * (cos(phi) * cos(beta) + sin(phi) * sin(beta) * cos(gamma));
        const double uh = cos(delta) * cos(phi);
        const double v = cos(delta) * (sin(beta) * sin(gamma));
        const double denominator = 2.0 * (th * omegaS + uh * sin(omegaS));
        const double discriminant = u * u + v * v - t * t;
        const std::string what = std::string("R_b (") + month + ")";
        // Checked before the branches: a NaN discriminant would compare false with 0 and slip into
        // the crossing branch.
        for (double value : { t, u, v, denominator, discriminant })
            finite(value, what);

        BeamRatio result;
        // At noon (w = 0) the cosine is t + u, and without a crossing its sign holds for the whole
        // day. The early return leaves value and both limits at 0.
        if (discriminant <= 0.0) {
            // The daily path never crosses the surface's plane: all day or never.
            if (!(t + u > 0.0))
                return result;
            result.omega1 = -omegaS;
            result.omega2 = omegaS;
        } else {
            const double difference = t - u;
            if (difference == 0.0)
                fail(FailureKind::DivisionByZero, "t - u = 0 in " + what);
            const double root = sqrt(discriminant);
            // Substituting x = tan(w/2) turns "cosine = 0" into (t - u)x² + 2vx + (t + u) = 0,
            // whose roots give the crossings. A vertical south surface at latitude 45°,
            // declination 23°, gives about -64.9° and +64.9°; sunset there is near 115.1°, so the
            // crossings and not sunrise and sunset become the limits.
            const double cross1 = 2.0 * atan((-1.0 * v + root) / difference);
            const double cross2 = 2.0 * atan((-1.0 * v - root) / difference);
            // On a tie the crossing wins.
            result.omega1 = -omegaS > cross1 ? -omegaS : cross1;
            result.omega2 = omegaS < cross2 ? omegaS : cross2;
        }
        const double w1 = result.omega1;
        const double w2 = result.omega2;
        // Closed form of the integral of t + u cos w + v sin w from w1 to w2.
        const double numerator = t * (w2 - w1) + u * (sin(w2) - sin(w1)) - v * (cos(w2) - cos(w1));
        if (denominator == 0.0)
            fail(FailureKind::DivisionByZero, "denominatore nullo in " + what);
        result.value = finite(numerator / denominator, what);
        return result;
    }

    std::array<double, 3> radiationFactorsOrStop(double latitudeDeg, double betaDeg,
        double gammaDeg, const Table &declination, const Table &hourAngle,
        const Table &diffuseRatio, long long provincePosition, CellReads *reads)
    {
        const double phi = latitudeDeg * kDegToRad;
        const double beta = betaDeg * kDegToRad;
        const double gamma = gammaDeg * kDegToRad;

        std::array<double, 3> delta {};
        for (std::size_t m = 0; m < 3; ++m) {
            const long long row = kFirstSummerMonthRow + static_cast<long long>(m);
            delta[m] = numberOf(readCell(declination, row, 0, reads), where(declination, row, 0))
                * kDegToRad;
        }
        // Takes the latitude in degrees, not phi, because the bands are in degrees.
        const std::size_t column = hourAngleColumn(latitudeDeg);
        std::array<double, 3> omegaS {};
        for (std::size_t m = 0; m < 3; ++m) {
            const long long row = kFirstSummerMonthRow + static_cast<long long>(m);
            omegaS[m]
                = numberOf(readCell(hourAngle, row, column, reads), where(hourAngle, row, column))
                * kDegToRad;
        }
        // Done before the diffuse shares are read, so a failure in the geometry is reported ahead
        // of a missing share.
        std::array<double, 3> beam {};
        for (std::size_t m = 0; m < 3; ++m)
            beam[m] = beamRatioOrStop(phi, beta, gamma, delta[m], omegaS[m], kMonths[m]).value;
        std::array<double, 3> diffuse {};
        for (std::size_t m = 0; m < 3; ++m)
            diffuse[m] = numberOf(readCell(diffuseRatio, provincePosition, m, reads),
                where(diffuseRatio, provincePosition, m));
        std::array<double, 3> factors {};
        for (std::size_t m = 0; m < 3; ++m)
            factors[m] = finite(radiationFactor(beam[m], diffuse[m], beta),
                std::string("R_m (") + kMonths[m] + ")");
        return factors;
    }

} // namespace detail

// The sky part weighs with (1 + cos beta)/2 and the ground part with (1 - cos beta)/2. A vertical
// surface with beam ratio 0.5 and diffuse share 0.4 gets 0.3 + 0.2 + 0.1 = 0.6; a horizontal one
// with beam ratio 1 gets 1.
double radiationFactor(double beamRatio, double diffuseRatio, double beta)
{
    return (1.0 - diffuseRatio) * beamRatio + diffuseRatio * ((1.0 + std::cos(beta)) / 2.0)
        + kGroundReflectance * ((1.0 - std::cos(beta)) / 2.0);
}

// The caller gives no month, so failure texts carry the generic "mese". Exceptions other than Stop
// pass through.
Outcome<BeamRatio> beamRatio(double phi, double beta, double gamma, double delta, double omegaS)
{
    try {
        return detail::beamRatioOrStop(phi, beta, gamma, delta, omegaS, "mese");
    } catch (const detail::Stop &stop) {
        return stop.failure;
    }
}

Outcome<std::array<double, 3>> monthlyRadiationFactors(double latitudeDeg, double betaDeg,
    double gammaDeg, const Table &declination, const Table &hourAngle, const Table &diffuseRatio,
    long long provincePosition)
{
    try {
        return detail::radiationFactorsOrStop(
            latitudeDeg, betaDeg, gammaDeg, declination, hourAngle, diffuseRatio, provincePosition);
    } catch (const detail::Stop &stop) {
        return stop.failure;
    }
}

} // namespace brisola::calc
