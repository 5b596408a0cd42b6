#pragma once

#include "method/gtotclass.h"
#include "method/screens.h"

#include <string>

namespace brisola::calc {

// gtot of glass plus a screen parallel to the glazing from the values a seller
// has in hand: the solar transmittance τe,B and reflectance ρe,B of the fabric or
// slats (measured to UNI EN 14500) and the g and Ug of the actual glazing. The
// formulas are those of the parallel screen (parallelGtot); only the inputs come
// from the datasheets instead of the tables.

// The values of one datasheet calculation, as the main window keeps them once
// handed back and a job entry records them (its "schedaTecnica"). `position` is the UTF-8 text of
// the position list.
struct DatasheetValues {
    double g = 0.0;
    double Ug = 0.0; // W/(m²·K)
    double teb = 0.0; // τe,B
    double roeb = 0.0; // ρe,B
    std::string position;

    friend bool operator==(const DatasheetValues &, const DatasheetValues &) = default;
};

// Why a datasheet calculation gives no value: inputs no glazing or fabric can
// have, or a position without formula.
enum class DatasheetFault {
    None,
    GOutOfRange, // g outside (0, 1]
    UgNotPositive, // Ug ≤ 0
    TebOutOfRange, // τe,B outside [0, 1]
    RoebOutOfRange, // ρe,B outside [0, 1]
    TebPlusRoebAboveOne, // the fabric would send back more than it receives
    NoMethod, // a position outside the six of the method
};

// Which inputs lie outside the field of validity of the simplified method
// (τe,B 0…0.5, ρe,B 0.1…0.8, g 0.15…0.85, bounds included). The method still
// gives a value there, but only as an indication.
struct DatasheetValidity {
    bool teb = true;
    bool roeb = true;
    bool g = true;
};
DatasheetValidity datasheetValidity(double g, double teb, double roeb);

struct DatasheetResult {
    DatasheetFault fault = DatasheetFault::None;
    double gtot = 0.0; // meaningful only without fault
    DatasheetValidity validity;
};

// Checks the inputs in the order of DatasheetFault and computes gtot.
DatasheetResult datasheetGtot(double g, double Ug, double teb, double roeb, ScreenPosition position,
    const Conductances &G = {});

} // namespace brisola::calc
