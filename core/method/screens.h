#pragma once

#include <string_view>

namespace brisola::calc {

// gtot of glass plus solar screen by the simplified methods: a parallel screen
// (UNI EN ISO 52022-1) and inclined or horizontal external screens (UNI EN 14500).
// Texts are the UTF-8 entries of the dialogs' pick lists, compared exactly.

// Thermal conductances of the simplified method, W/(m²·K).
struct Conductances {
    double G1 = 5.0; // external screen or blind
    double G2 = 10.0; // external screen or blind
    double G3 = 30.0; // internal screen or blind
    double G4 = 3.0; // screen or blind between two panes
};

// Solar transmittance of the screen by opacity; 0.0 for a text outside the table.
double screenTeb(std::string_view opacity);

// Solar reflectance of the screen by colour and opacity; "nero" is 0.1 with any
// opacity, any other pair outside the table 0.0.
double screenRoeb(std::string_view colour, std::string_view opacity);

// The values that take the places of Teb, Roeb and Alphaeb in the Venetian-blind
// formulas (45° slats), and the absorptance of the plain screen.
struct ScreenDerived {
    double V1 = 0.0;
    double V2 = 0.0;
    double Alphaebcorr = 0.0;
    double Alphaeb = 0.0;
};
ScreenDerived screenDerived(double Teb, double Roeb);

enum class ScreenPosition {
    Esterna,
    VenezianaEsterna,
    Interna,
    VenezianaInterna,
    Integrata,
    VenezianaIntegrata,
    Other, // no formula of the method applies
};
ScreenPosition screenPosition(std::string_view position);

enum class GtotStatus {
    Ok,
    NoMethod, // no formula or reduction factor applies to the selections
    DivisionByZero, // Ug is zero, or the reciprocal sum of GM is zero
};

struct GtotResult {
    GtotStatus status = GtotStatus::NoMethod;
    double value = 0.0; // meaningful only when status == Ok
};

// Thermal coupling GM of the screen to the glazing for one of the six positions.
GtotResult parallelGM(ScreenPosition position, double Ug, const Conductances &G);

// gtot of a parallel screen, evaluated with the grouping of the method's formulas
// so that the result is the same double the method gives.
GtotResult parallelGtot(
    ScreenPosition position, double Ug, double g, double Teb, double Roeb, const Conductances &G);

// The reduction factor that stands for "no factor applies" in the inclined and
// horizontal dialogs. A gtot is never computed from it.
inline constexpr double kNoMethodFactor = 1000.0;

// Reduction factor of an inclined screen by opacity: "Opaco" 0.25,
// "Trasparente medio" 0.35, kNoMethodFactor otherwise.
double inclinedFactor(
    std::string_view opacity, double fattoreOpaco = 0.25, double fattoreSemitrasp = 0.35);

// Reduction factors of a horizontal screen, by opacity and exposure group.
struct HorizontalFactors {
    double opacoSud = 0.45;
    double opacoEstOvest = 0.6;
    double opacoSudEstOvest = 0.525; // "SUD-EST" or "SUD-OVEST"
    double semitraspSud = 0.585;
    double semitraspEstOvest = 0.6925;
    double semitraspSudEstOvest = 0.63875;
};

// Reduction factor of a horizontal screen by opacity ("Opaco", "Trasparente
// medio") and the exposure of the glazed surface; kNoMethodFactor outside the table.
double horizontalFactor(
    std::string_view opacity, std::string_view exposure, const HorizontalFactors &factors = {});

// gtot = g × factor, or NoMethod for kNoMethodFactor.
GtotResult factorGtot(double g, double fattore);

} // namespace brisola::calc
