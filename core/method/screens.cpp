/*
 * Computes gtot for glass combined with a solar screen, by two routes. For a parallel screen,
 * opacity and colour give transmittance and reflectance, the position text becomes an enum, and
 * parallelGtot combines them with the coupling from parallelGM. For inclined and horizontal
 * screens a reduction factor is looked up and factorGtot multiplies g by it. Unmatched texts raise
 * no error: they turn into 0.0, Other or kNoMethodFactor, and the last two end as the NoMethod
 * status.
 */
#include "method/screens.h"

#include "numbers/vocabulary.h"

namespace brisola::calc {

namespace {

    constexpr std::string_view kOpaco = "Opaco";
    constexpr std::string_view kTraspMedio = "Trasparente medio";
    constexpr std::string_view kMoltoTrasp = "Molto trasparente";

} // namespace

double screenTeb(std::string_view opacity)
{
    if (opacity == kTraspMedio)
        return 0.2;
    if (opacity == kMoltoTrasp)
        return 0.4;
    return 0.0; // "Opaco" and any text outside the table
}

double screenRoeb(std::string_view colour, std::string_view opacity)
{
    // Tested before opacity is looked at, so black gives 0.1 even with an opacity text outside the
    // table.
    if (colour == "nero")
        return 0.1;
    // Columns: "Opaco", "Trasparente medio", "Molto trasparente".
    static constexpr double kBianco[] = { 0.7, 0.6, 0.4 };
    static constexpr double kPastello[] = { 0.5, 0.4, 0.3 };
    static constexpr double kScuro[] = { 0.3, 0.2, 0.2 };
    const double *row = colour == "bianco" ? kBianco
        : colour == "pastello"             ? kPastello
        : colour == "scuro"                ? kScuro
                                           : nullptr;
    // An unknown colour leaves the pointer null, which must be caught before a column is picked.
    if (!row)
        return 0.0;
    if (opacity == kOpaco)
        return row[0];
    if (opacity == kTraspMedio)
        return row[1];
    if (opacity == kMoltoTrasp)
        return row[2];
    return 0.0;
}

// In the blind formulas V2 stands in for the transmittance and V1 for the reflectance; each
// absorptance is what the other two leave of 1. Teb 0.2 and Roeb 0.6 give V2 0.22, V1 0.534,
// Alphaebcorr 0.246 and Alphaeb 0.2.
ScreenDerived screenDerived(double Teb, double Roeb)
{
    ScreenDerived d;
    d.V2 = 0.65 * Teb + 0.15 * Roeb;
    d.V1 = Roeb * (0.75 + 0.7 * Teb);
    d.Alphaebcorr = (1 - d.V2) - d.V1;
    d.Alphaeb = (1 - Teb) - Roeb;
    return d;
}

// The match is byte for byte, so the ° in these literals must stay in the same UTF-8 form as in
// the pick lists.
ScreenPosition screenPosition(std::string_view position)
{
    if (position == "Esterna")
        return ScreenPosition::Esterna;
    if (position == "Veneziana esterna con alette a 45°")
        return ScreenPosition::VenezianaEsterna;
    if (position == "Interna")
        return ScreenPosition::Interna;
    if (position == "Veneziana interna con alette a 45°")
        return ScreenPosition::VenezianaInterna;
    if (position == "Integrata tra due superfici vetrate")
        return ScreenPosition::Integrata;
    if (position == "Veneziana integrata con alette a 45°")
        return ScreenPosition::VenezianaIntegrata;
    return ScreenPosition::Other;
}

// Adds thermal resistances in series and inverts the sum. With Ug 1 and the default conductances,
// an external screen gives 1 / (1 + 0.2 + 0.1) = 0.769, an integrated one 1 / (1 + 0.333) = 0.75.
GtotResult parallelGM(ScreenPosition position, double Ug, const Conductances &G)
{
    // Comes before the Ug test, so Other with a zero Ug reports NoMethod and not DivisionByZero.
    if (position == ScreenPosition::Other)
        return { GtotStatus::NoMethod, 0.0 };
    if (Ug == 0.0)
        return { GtotStatus::DivisionByZero, 0.0 };
    double sum = 0.0;
    switch (position) {
    case ScreenPosition::Esterna:
    case ScreenPosition::VenezianaEsterna:
        sum = (1 / Ug + 1 / G.G1) + 1 / G.G2;
        break;
    case ScreenPosition::Interna:
    case ScreenPosition::VenezianaInterna:
        sum = 1 / Ug + 1 / G.G3;
        break;
    case ScreenPosition::Integrata:
    case ScreenPosition::VenezianaIntegrata:
        sum = 1 / Ug + 1 / G.G4;
        break;
    case ScreenPosition::Other:
        break;
    }
    // Reachable with a negative Ug: -30 against a G3 of 30 cancels exactly.
    if (sum == 0.0)
        return { GtotStatus::DivisionByZero, 0.0 };
    return { GtotStatus::Ok, 1 / sum };
}

GtotResult parallelGtot(
    ScreenPosition position, double Ug, double g, double Teb, double Roeb, const Conductances &G)
{
    const GtotResult gm = parallelGM(position, Ug, G);
    // A failed coupling is returned as it is, so its status reaches the caller unchanged.
    if (gm.status != GtotStatus::Ok)
        return gm;
    const double GM = gm.value;
    const ScreenDerived d = screenDerived(Teb, Roeb);
    double gtot = 0.0;
    // Each blind case repeats the formula of the plain screen above it, with V2 for Teb, V1 for
    // Roeb and Alphaebcorr for Alphaeb; change them in pairs. Keep the brackets, since regrouping
    // floating-point sums can alter the last bits. External screen with Ug 1, g 0.6, Teb 0.2, Roeb
    // 0.6: 0.12 + 0.0154 + 0.0123 = 0.148.
    switch (position) {
    case ScreenPosition::Esterna:
        gtot = (g * Teb + (d.Alphaeb * GM) / G.G2) + (Teb * (1 - g)) * (GM / G.G1);
        break;
    case ScreenPosition::VenezianaEsterna:
        gtot = (g * d.V2 + (d.Alphaebcorr * GM) / G.G2) + (d.V2 * (1 - g)) * (GM / G.G1);
        break;
    case ScreenPosition::Interna:
        gtot = g * ((1.0 - g * Roeb) - d.Alphaeb * (GM / G.G3));
        break;
    case ScreenPosition::VenezianaInterna:
        gtot = g * ((1.0 - g * d.V1) - d.Alphaebcorr * (GM / G.G3));
        break;
    case ScreenPosition::Integrata:
        gtot = g * Teb + ((g * (d.Alphaeb + (1 - g) * Roeb)) * GM) / G.G4;
        break;
    case ScreenPosition::VenezianaIntegrata:
        gtot = g * d.V2 + ((g * (d.Alphaebcorr + (1 - g) * d.V1)) * GM) / G.G4;
        break;
    // Not reached, because parallelGM has already returned NoMethod for Other.
    case ScreenPosition::Other:
        return { GtotStatus::NoMethod, 0.0 };
    }
    return { GtotStatus::Ok, gtot };
}

double inclinedFactor(std::string_view opacity, double fattoreOpaco, double fattoreSemitrasp)
{
    if (opacity == kOpaco)
        return fattoreOpaco;
    if (opacity == kTraspMedio)
        return fattoreSemitrasp;
    // "Molto trasparente" ends here too: it has values for a parallel screen but no factor for an
    // inclined one.
    return kNoMethodFactor;
}

double horizontalFactor(
    std::string_view opacity, std::string_view exposure, const HorizontalFactors &f)
{
    const bool opaco = opacity == kOpaco;
    if (!opaco && opacity != kTraspMedio)
        return kNoMethodFactor;
    if (exposure == vocab::kSouth)
        return opaco ? f.opacoSud : f.semitraspSud;
    if (exposure == vocab::kEast || exposure == vocab::kWest)
        return opaco ? f.opacoEstOvest : f.semitraspEstOvest;
    // With the default factors this group is the mean of the other two: (0.45 + 0.6) / 2 = 0.525
    // for an opaque screen.
    if (exposure == vocab::kSouthEast || exposure == vocab::kSouthWest)
        return opaco ? f.opacoSudEstOvest : f.semitraspSudEstOvest;
    return kNoMethodFactor;
}

GtotResult factorGtot(double g, double fattore)
{
    // Exact comparison works because the lookups return the constant itself, not a computed value.
    if (fattore == kNoMethodFactor)
        return { GtotStatus::NoMethod, 0.0 };
    return { GtotStatus::Ok, g * fattore };
}

} // namespace brisola::calc
