#pragma once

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
// dialogs: the datasheet's values as printed.
struct SchedaTecnica {
    double g = 0.0; // solar factor of the glass
    double ug = 0.0; // thermal transmittance of the glass [W/(m²K)]
    double teb = 0.0; // solar transmittance of the fabric, τe
    double roeb = 0.0; // solar reflectance of the fabric, ρe
    std::string position; // position of the fabric relative to the glass, as written

    friend bool operator==(const SchedaTecnica &, const SchedaTecnica &) = default;
};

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

    std::optional<SchedaTecnica> scheda;
    std::vector<std::string> provenance; // short notes on where the input data came from

    friend bool operator==(const PraticaEntry &, const PraticaEntry &) = default;
};

// A job: one client, one site, several glazed surfaces.
struct Pratica {
    std::string committente;
    std::string indirizzo; // address of the building site
    std::string note;
    std::string date; // ISO 8601, yyyy-mm-dd
    std::vector<PraticaEntry> entries;

    friend bool operator==(const Pratica &, const Pratica &) = default;
};

// Sum of the entries' savings [kWh/anno].
double totalSaving(const Pratica &pratica);

// The total as shown, with the rule of the saving totals (shortest text, half
// away from zero): a job of one entry shows the same text as that entry.
std::string totalSavingText(const Pratica &pratica);

// The class of an entry's gtot text, or nothing when the text is not a number.
std::optional<int> gtotClass(const PraticaEntry &entry);

std::string deviceTypeText(DeviceType type); // "esterna", "interna", "integrata"
std::string regulationText(Regulation regulation); // "manuale", "motorizzata", "automatica"
std::optional<DeviceType> deviceTypeFromText(const std::string &text);
std::optional<Regulation> regulationFromText(const std::string &text);

} // namespace brisola::pratica
