#pragma once

#include "pratica/pratica.h"

namespace brisola::test {

// Every field away from its default, with texts outside ASCII.
inline pratica::Pratica samplePratica()
{
    pratica::Pratica p;
    p.committente = "Bianchi Lucia";
    p.indirizzo = "Piazza dell’Unità 1, Forlì";
    p.note = "Terzo piano.\nCitofono «B».";
    p.date = "2026-12-15";
    pratica::PraticaEntry e;
    e.description = "Camera, finestra 2";
    e.province = "FC";
    e.glassType = "Vetro doppio chiaro";
    e.exposure = "OVEST";
    e.tiltTicked = true;
    e.tilt = "30.00";
    e.eer = "3.10";
    e.area = "1.80";
    e.gtot = "0.22";
    e.elementsPresent = true;
    e.overhang = true;
    e.fin = true;
    e.obstruction = true;
    e.overhangAngle = "20.00";
    e.finAngle = "15.00";
    e.finSide = "OVEST";
    e.obstructionAngle = "5.00";
    e.factors = { "0.61", "0.71", "0.81", "0.62", "0.72", "0.82", "0.63", "0.73", "0.83" };
    e.deviceType = pratica::DeviceType::Interna;
    e.deviceArea = 1.95;
    e.material = "Alluminio";
    e.regulation = pratica::Regulation::Motorizzata;
    e.cost = 480.5;
    e.savingText = "7.42";
    e.saving = 7.42;
    e.scheda = pratica::SchedaTecnica { 0.6, 1.3, 0.1, 0.5, "interna" };
    e.provenance = { "gtot dalla scheda tecnica" };
    p.entries = { e, e };
    p.entries[1].description = "Bagno";
    return p;
}

} // namespace brisola::test
