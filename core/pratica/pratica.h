#pragma once

#include "method/datasheet.h"
#include "method/gtotclass.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace brisola::pratica {

// Where the shading device sits relative to the glass.
enum class DeviceType { Esterna, Interna, Integrata };

// How the shading device is moved.
enum class Regulation { Manuale, Motorizzata, Automatica };

// gtot taken from a fabric datasheet rather than worked out by the screen
// dialogs: the datasheet's values as printed, the one struct of the method.
using SchedaTecnica = calc::DatasheetValues;

// One glazed surface of a job: the main form's inputs as the texts the form
// held, the device data that the incentive portal asks for, and the result.
struct PraticaEntry {
    std::string description;

    std::string province;
    std::string glassType;
    std::string exposure;
    bool tiltTicked = false; // the glazed surface declared tilted
    std::string tilt;
    std::string eer;
    std::string area; // glazed area [m²]
    std::string gtot;

    bool elementsPresent = false; // "Si" to overhangs or obstructions
    bool overhang = false;
    bool fin = false;
    bool obstruction = false;
    std::string overhangAngle;
    std::string finAngle;
    std::string finSide;
    std::string obstructionAngle;
    // FobH, FobV, FobO of June, then of July, then of August.
    std::array<std::string, 9> factors { "1.00", "1.00", "1.00", "1.00", "1.00", "1.00", "1.00",
        "1.00", "1.00" };

    DeviceType deviceType = DeviceType::Esterna;
    double deviceArea = 0.0; // [m²]
    std::string material;
    Regulation regulation = Regulation::Manuale;
    std::optional<double> cost; // [€]

    std::string savingText; // as shown by the main window [kWh/anno]
    double saving = 0.0;
    // The summer solar heat kept out, as the savings report prints it [kWh].
    std::string summerGainText;

    // How gtot was obtained: one of gtotOrigins, empty when not known.
    std::string gtotOrigin;
    // gtot of the device on the reference glass C of UNI EN 14501 (g 0,59,
    // Ug 1,2), the glazing its classes are defined on; two decimals, empty when
    // not known.
    std::string gtotGlassC;
    std::string maker;
    std::string model;
    std::string productStandard; // one of productStandards, empty when not stated
    std::string dop; // reference of the declaration of performance
    bool euComponents = false; // main components made in the European Union
    bool solarControl = false; // automation driven by the incident solar radiation

    std::optional<SchedaTecnica> scheda;
    std::vector<std::string> provenance; // short notes on where the input data came from

    friend bool operator==(const PraticaEntry &, const PraticaEntry &) = default;
};

// A job: one client, one site, several glazed surfaces.
//
// The lists' texts are those of the job file; an empty text means "not
// stated". Dates are ISO 8601 (yyyy-mm-dd), empty when not given.
struct Pratica {
    std::string committente;
    std::string indirizzo; // address of the building site
    std::string note;
    std::string date; // ISO 8601, yyyy-mm-dd
    std::vector<PraticaEntry> entries;

    std::string codiceFiscale; // the client's tax code
    std::string titolo; // one of titoli: the client's title to the building
    bool abitazionePrincipale = false; // the building is the client's main residence
    std::string comune; // of the building
    std::string categoriaCatastale; // as "A/2", "C/1"
    std::string inizioLavori; // start of the works
    std::string fineLavori; // end of the works
    std::optional<int> annoSpesa; // year of the expense
    bool raffrescamento = true; // a cooling system is present
    std::string soggetto; // one of soggetti: who claims the incentive
    bool art11c2 = false; // a public building of art. 11 c. 2 of D.M. 7 agosto 2025
    bool serramentiConformi = false; // windows replaced together or meeting D.M. 26/06/2015
    std::optional<double> speseTecniche; // professional fees [€]
    std::optional<int> unita; // number of dwelling units involved
    std::string cpid; // the ENEA receipt's code, once the form was sent
    std::string dataInvio; // when the ENEA form was sent

    friend bool operator==(const Pratica &, const Pratica &) = default;
};

// The values the job file allows for the lists, besides the empty "not stated".
inline constexpr std::array<const char *, 5> titoli { "proprietario", "titolare di diritto reale",
    "inquilino", "comodatario", "familiare convivente" };
inline constexpr std::array<const char *, 3> soggetti { "privato", "impresa",
    "pubblica amministrazione" };
inline constexpr std::array<const char *, 4> productStandards { "UNI EN 13561", "UNI EN 13659",
    "UNI EN 13120", "altra" };
// "dichiarato": typed, or handed in by the user; "classi": worked out by a
// screen dialog from the classes of UNI EN ISO 52022-1; "scheda tecnica":
// worked out from a fabric's τe and ρe.
inline constexpr std::array<const char *, 3> gtotOrigins { "dichiarato", "classi",
    "scheda tecnica" };

// Sum of the entries' savings [kWh/anno].
double totalSaving(const Pratica &pratica);

// The total as shown, with the rule of the saving totals (shortest text, half
// away from zero): a job of one entry shows the same text as that entry.
std::string totalSavingText(const Pratica &pratica);

// The class of an entry's gtot text, or nothing when the text is not a number.
std::optional<int> gtotClass(const PraticaEntry &entry);

// gtot above the Ecobonus limit for solar shading, 0,35, on the reference
// glass C when that gtot is known, else on the entry's gtot; false when
// neither is a number.
bool aboveEcobonusLimit(const PraticaEntry &entry);

std::string deviceTypeText(DeviceType type); // "esterna", "interna", "integrata"
std::string regulationText(Regulation regulation); // "manuale", "motorizzata", "automatica"
std::optional<DeviceType> deviceTypeFromText(const std::string &text);
std::optional<Regulation> regulationFromText(const std::string &text);

} // namespace brisola::pratica
