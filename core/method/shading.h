#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brisola::calc {

// The three kinds of shading element whose reduction factors are tabulated by
// characteristic angle, latitude band and exposure (UNI/TS 11300-1, appendix D).
enum class ShadingKind { Overhang, Fin, Obstruction };

// Row of the overhang and fin tables for a characteristic angle in degrees:
// 0 < a < 15 is row 0, then 15, 30, 37.5, 45 and 52.5 open rows 1 to 5, and
// row 5 closes at 60 inclusive. Any other angle (negative, above 60) is row 0.
int angleClassA(double angle);

// Row of the obstruction tables: classes 5° wide from 0 to 40 (40 inclusive,
// row 7); any other angle is row 0.
int angleClassB(double angle);

int angleClass(ShadingKind kind, double angle);

// Latitude band index 0..5 (L1..L6) from the rounded latitude in degrees north:
// 2° bands from 35, the last one closed at 47. Latitudes outside 35..47 fall
// back to L1.
int latitudeBand(double latitude);

// Columns of one latitude band in the kind's tables: S, SE_SO, E_O, N for the
// overhang; S, SE_SO, E_O, NE_NO, N for the fin; S, SE_SO, E_O for the
// obstruction.
int columnsPerBand(ShadingKind kind);

// Offset of the exposure's column within a band. The overhang and the
// obstruction read column S for any exposure without a column of its own; the
// fin gives nothing, and its lookup stops. The obstruction tables have no north
// column, so "NORD" reads S as well: an offset of 3 would land in the next
// band's S column (or beyond the table for L6).
std::optional<int> exposureOffset(ShadingKind kind, std::string_view exposure);

// Column counted from 0 across all bands: band × columns per band + offset.
int shadingColumn(ShadingKind kind, int band, int offset);

// Characteristic angle in degrees of a right triangle with opposite leg H and
// adjacent leg D, both measured from the centre of the glazed surface.
double characteristicAngle(double opposite, double adjacent);

// The dialogs refuse an angle strictly above their largest one, tested on the
// unrounded value: exactly 60 passes, 60.0013 does not though it shows "60.00".
bool angleOutOfRange(double angle, double largest);

// Outcome of "CALCOLA" in the angle dialogs, from the two leg texts as typed.
struct LegsAngle {
    enum class Status { Angle, MissingLeg, NotNumber, ZeroAdjacent, OutOfRange };
    Status status = Status::Angle;
    double angle = 0.0;
    std::string text; // two decimals, set when status is Angle
};

LegsAngle angleFromLegs(std::string_view opposite, std::string_view adjacent, double largest);

// The sides a vertical fin can stand on, as offered for the exposure of the
// glazed surface, ending with the placeholder "Seleziona".
std::vector<std::string> finSides(std::string_view glazedExposure);

} // namespace brisola::calc
