#include "method/datasheet.h"

namespace brisola::calc {

DatasheetValidity datasheetValidity(double g, double teb, double roeb)
{
    DatasheetValidity v;
    v.teb = teb >= 0.0 && teb <= 0.5;
    v.roeb = roeb >= 0.1 && roeb <= 0.8;
    v.g = g >= 0.15 && g <= 0.85;
    return v;
}

DatasheetResult datasheetGtot(
    double g, double Ug, double teb, double roeb, ScreenPosition position, const Conductances &G)
{
    DatasheetResult r;
    // Written so that a NaN fails every test.
    if (!(g > 0.0 && g <= 1.0))
        r.fault = DatasheetFault::GOutOfRange;
    else if (!(Ug > 0.0))
        r.fault = DatasheetFault::UgNotPositive;
    else if (!(teb >= 0.0 && teb <= 1.0))
        r.fault = DatasheetFault::TebOutOfRange;
    else if (!(roeb >= 0.0 && roeb <= 1.0))
        r.fault = DatasheetFault::RoebOutOfRange;
    else if (teb + roeb > 1.0)
        r.fault = DatasheetFault::TebPlusRoebAboveOne;
    if (r.fault != DatasheetFault::None)
        return r;

    // Only a position outside the six fails here: with Ug > 0 and the method's
    // positive conductances no reciprocal sum is zero.
    const GtotResult gtot = parallelGtot(position, Ug, g, teb, roeb, G);
    if (gtot.status != GtotStatus::Ok) {
        r.fault = DatasheetFault::NoMethod;
        return r;
    }
    r.gtot = gtot.value;
    r.validity = datasheetValidity(g, teb, roeb);
    return r;
}

DatasheetResult datasheetGtotOnGlassC(
    double teb, double roeb, ScreenPosition position, const Conductances &G)
{
    return datasheetGtot(kGlassCG, kGlassCUg, teb, roeb, position, G);
}

} // namespace brisola::calc
