#pragma once

#include "numbers/lookup.h"

#include <array>
#include <cstddef>
#include <numbers>

namespace brisola::calc {

// Every angle, of the form and of the tables, goes to radians through this one
// factor, so the same degrees always give the same bits.
inline constexpr double kDegToRad = std::numbers::pi / 180.0;
inline constexpr double kGroundReflectance = 0.2;

// Column of AngOrarioMedioMensile (0 for colonna1 ... 10 for colonna11) that
// holds the sunset hour angles of the band a latitude in degrees falls in.
std::size_t hourAngleColumn(double latitudeDeg);

// Daily beam irradiation on the surface over that on the horizontal plane, for
// one month. Angles in radians: latitude phi, tilt beta, azimuth gamma (0
// south, negative east), declination delta, sunset hour angle omegaS. The
// limits are the hour angles between which the surface sees the sun; both are
// 0 when it never does.
struct BeamRatio {
    double value = 0.0;
    double omega1 = 0.0;
    double omega2 = 0.0;
};
Outcome<BeamRatio> beamRatio(double phi, double beta, double gamma, double delta, double omegaS);

// Beam, sky-diffuse and ground-reflected parts together, for one month; r is
// the diffuse share of the horizontal irradiation, beta in radians.
double radiationFactor(double beamRatio, double diffuseRatio, double beta);

// R_m of June, July and August. Reads the declinations (rows 5 to 7), then
// the sunset hour angles of the latitude's band (rows 5 to 7), and after the
// three beam ratios the diffuse shares of the province's row (columns GIU,
// LUG, AGO); the first value that is missing or not a number stops it.
Outcome<std::array<double, 3>> monthlyRadiationFactors(double latitudeDeg, double betaDeg,
    double gammaDeg, const Table &declination, const Table &hourAngle, const Table &diffuseRatio,
    long long provincePosition);

namespace detail {
    BeamRatio beamRatioOrStop(
        double phi, double beta, double gamma, double delta, double omegaS, const char *month);
    std::array<double, 3> radiationFactorsOrStop(double latitudeDeg, double betaDeg,
        double gammaDeg, const Table &declination, const Table &hourAngle,
        const Table &diffuseRatio, long long provincePosition, CellReads *reads = nullptr);
} // namespace detail

} // namespace brisola::calc
