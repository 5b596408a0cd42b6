/*
 * Turns the geometry of an overhang, fin or obstruction into positions in shading tables. An angle
 * gives a class, while latitude band and exposure offset combine into a column through the number
 * of columns each kind has per band. A separate path builds the angle from two typed lengths and
 * reports what is wrong with them through a status. The class and band functions return 0 for
 * values outside their ranges, so a caller cannot tell these from the first class by the result.
 */
#include "method/shading.h"

#include "numbers/numfmt.h"
#include "numbers/vocabulary.h"

#include <cmath>
#include <numbers>

namespace brisola::calc {

// Steps are 15° wide up to 30 and 7.5° from there, so 40 gives class 3. The last class includes 60
// itself.
int angleClassA(double angle)
{
    if (angle > 0.0 && angle < 15.0)
        return 0;
    if (angle >= 15.0 && angle < 30.0)
        return 1;
    if (angle >= 30.0 && angle < 37.5)
        return 2;
    if (angle >= 37.5 && angle < 45.0)
        return 3;
    if (angle >= 45.0 && angle < 52.5)
        return 4;
    if (angle >= 52.5 && angle <= 60.0)
        return 5;
    return 0;
}

int angleClassB(double angle)
{
    if (angle > 0.0 && angle < 5.0)
        return 0;
    // Row n covers 5n up to but not including 5(n + 1), so 22 gives row 4. The last row, handled
    // below, also includes 40.
    for (int row = 1; row < 7; ++row) {
        if (angle >= 5.0 * row && angle < 5.0 * (row + 1))
            return row;
    }
    if (angle >= 35.0 && angle <= 40.0)
        return 7;
    return 0;
}

int angleClass(ShadingKind kind, double angle)
{
    return kind == ShadingKind::Obstruction ? angleClassB(angle) : angleClassA(angle);
}

// Bands are 2° wide from 35, so 41.9 falls in band 3 (41 to 43). The last one is closed so that 47
// still belongs to it.
int latitudeBand(double latitude)
{
    for (int band = 0; band < 5; ++band) {
        const double south = 35.0 + 2.0 * band;
        if (latitude >= south && latitude < south + 2.0)
            return band;
    }
    if (latitude >= 45.0 && latitude <= 47.0)
        return 5;
    return 0;
}

int columnsPerBand(ShadingKind kind)
{
    switch (kind) {
    case ShadingKind::Overhang:
        return 4;
    case ShadingKind::Fin:
        return 5;
    case ShadingKind::Obstruction:
        return 3;
    }
    return 0;
}

// South, the diagonals, and east or west have the same offsets for each kind; the kinds differ in
// the rest. For an overhang, north-east and north-west fall back to the south column, while a fin
// has columns for them and gives nullopt for an unknown text.
std::optional<int> exposureOffset(ShadingKind kind, std::string_view exposure)
{
    if (exposure == vocab::kSouth)
        return 0;
    if (exposure == vocab::kSouthEast || exposure == vocab::kSouthWest)
        return 1;
    if (exposure == vocab::kEast || exposure == vocab::kWest)
        return 2;
    const bool northEastWest = exposure == vocab::kNorthEast || exposure == vocab::kNorthWest;
    switch (kind) {
    case ShadingKind::Overhang:
        return exposure == vocab::kNorth ? 3 : 0;
    case ShadingKind::Fin:
        if (northEastWest)
            return 3;
        if (exposure == vocab::kNorth)
            return 4;
        return std::nullopt;
    case ShadingKind::Obstruction:
        // No north column in these tables: "NORD" is read like every other
        // exposure without a column of its own, from S of the same band.
        return 0;
    }
    return std::nullopt;
}

// Bands lie side by side in the table: a fin in band 3 facing east is at 3 * 5 + 2 = 17.
int shadingColumn(ShadingKind kind, int band, int offset)
{
    return band * columnsPerBand(kind) + offset;
}

double characteristicAngle(double opposite, double adjacent)
{
    return std::atan(opposite / adjacent) * (180.0 / std::numbers::pi);
}

bool angleOutOfRange(double angle, double largest)
{
    return angle > largest;
}

// Both texts must parse and the adjacent leg must not be zero before the division. Legs 1.5 and 2
// give about 36.87°. On OutOfRange the angle stays filled in but text is not set.
LegsAngle angleFromLegs(std::string_view opposite, std::string_view adjacent, double largest)
{
    LegsAngle out;
    if (opposite.empty() || adjacent.empty()) {
        out.status = LegsAngle::Status::MissingLeg;
        return out;
    }
    const std::optional<double> h = parseDecimal(opposite);
    const std::optional<double> d = parseDecimal(adjacent);
    if (!h || !d) {
        out.status = LegsAngle::Status::NotNumber;
        return out;
    }
    if (*d == 0.0) {
        out.status = LegsAngle::Status::ZeroAdjacent;
        return out;
    }
    out.angle = characteristicAngle(*h, *d);
    if (angleOutOfRange(out.angle, largest)) {
        out.status = LegsAngle::Status::OutOfRange;
        return out;
    }
    out.text = formatFixed2(out.angle);
    return out;
}

// The two sides are at right angles to the glazed exposure, and the placeholder entry comes last.
// An exposure without a pair gets the placeholder alone, so the list is not empty.
std::vector<std::string> finSides(std::string_view glazedExposure)
{
    using namespace vocab;
    const auto sides = [](std::string_view first, std::string_view second) {
        return std::vector<std::string> { std::string(first), std::string(second),
            std::string(kPlaceholder) };
    };
    if (glazedExposure == kSouth)
        return sides(kEast, kWest);
    if (glazedExposure == kEast || glazedExposure == kWest)
        return sides(kNorth, kSouth);
    if (glazedExposure == kSouthEast)
        return sides(kNorthEast, kSouthWest);
    if (glazedExposure == kSouthWest)
        return sides(kNorthWest, kSouthEast);
    return { std::string(kPlaceholder) };
}

} // namespace brisola::calc
