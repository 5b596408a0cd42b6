/*
 * Builds a filled-in job by value, for tests that need one with content. The job's own fields come
 * first, then one entry that is stored twice and differs in its description alone. Each call makes
 * a new job, so a test may change its own freely.
 */
#pragma once

#include "pratica/pratica.h"

namespace brisola::test {

// Every field away from its default, with texts outside ASCII.
inline pratica::Pratica samplePratica()
{
    pratica::Pratica p;
    p.committente = "Bianchi Lucia";
    p.indirizzo = "Piazza dell’Unità 1, Forlì";
    // The text holds a line break as well as characters outside ASCII.
    p.note = "Terzo piano.\nCitofono «B».";
    p.date = "2026-12-15";
    p.codiceFiscale = "BNCLCU80A41D704X";
    p.titolo = "titolare di diritto reale";
    p.abitazionePrincipale = true;
    p.comune = "Forlì";
    p.categoriaCatastale = "A/2";
    p.inizioLavori = "2026-10-01";
    p.fineLavori = "2026-12-10";
    p.annoSpesa = 2026;
    p.raffrescamento = false;
    p.soggetto = "privato";
    p.art11c2 = true;
    p.serramentiConformi = true;
    p.speseTecniche = 350.25;
    p.unita = 1;
    p.cpid = "ENEA-2026-0042";
    p.dataInvio = "2027-01-20";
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
    // Nine different values, so a swap shows: the first decimal runs 6, 7, 8 within each group of
    // three and the second, 1 to 3, tells the group.
    e.factors = { "0.61", "0.71", "0.81", "0.62", "0.72", "0.82", "0.63", "0.73", "0.83" };
    e.deviceType = pratica::DeviceType::Interna;
    e.deviceArea = 1.95;
    e.material = "Alluminio";
    e.regulation = pratica::Regulation::Motorizzata;
    e.cost = 480.5;
    // The same amount as text and as number; change both together.
    e.savingText = "7.42";
    e.saving = 7.42;
    e.summerGainText = "21.36";
    e.gtotOrigin = "scheda tecnica";
    e.gtotGlassC = "0.18";
    e.maker = "Tessiture Àlpine";
    e.model = "Screen 5%";
    e.productStandard = "UNI EN 13561";
    e.dop = "DoP n. 12/2026";
    e.euComponents = true;
    e.solarControl = true;
    // Filled by position, so the values depend on the order of the members.
    e.scheda = pratica::SchedaTecnica { 0.6, 1.3, 0.1, 0.5, "interna" };
    e.provenance = { "gtot dalla scheda tecnica" };
    // Both are copies: later changes to e would not reach them.
    p.entries = { e, e };
    p.entries[1].description = "Bagno";
    return p;
}

} // namespace brisola::test
