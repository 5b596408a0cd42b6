#pragma once

#include "glazing/factorlookup.h"
#include "glazing/saving.h"
#include "method/shading.h"
#include "pratica/pratica.h"
#include "reference/sqlitedb.h"

#include <QString>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace brisola::glazing {

// The shading factors of the main form, June to August, in the order of its
// fields and of the job file's "fob" list: each month's FobH (overhang), FobV
// (fin) and FobO (obstruction).
enum class FactorMonth { June, July, August };
inline constexpr std::size_t factorIndex(FactorMonth month, calc::ShadingKind kind)
{
    return static_cast<std::size_t>(month) * 3 + static_cast<std::size_t>(kind);
}
using FactorTexts = std::array<QString, 9>;

// One glazed surface as the main form holds it: the texts of its fields and
// lists and the states of its boxes, as a user typed and ticked them.
struct GlazedSurface {
    QString province; // the province list's text (its code)
    QString glassType;
    QString exposure;
    bool tiltTicked = false; // "superficie inclinata" ticked
    QString tilt; // the tilt field: typed when ticked, else what the exposure writes
    QString eer;
    QString area;
    QString gtot;
    bool elementsPresent = false; // "Si" to overhangs and obstructions
    bool overhang = false;
    bool fin = false;
    bool obstruction = false;
    QString overhangAngle;
    QString finAngle;
    QString finSide; // the fin's exposure, as the fin dialog writes it
    QString obstructionAngle;
    FactorTexts factors; // as the form shows them; "1.00" where no element applies
};

// The tilt text the form writes for an exposure when the box is not ticked:
// "0.00" for the horizontal plane, "90.00" for any other exposure, nothing for
// the list's placeholder.
QString tiltForExposure(const QString &exposure);

// What "CALCOLA" refuses before it computes anything, with the box's title
// and text; nothing when the form may be computed.
struct FormRefusal {
    enum class Severity { Information, Warning, Critical };
    Severity severity = Severity::Information;
    QString title;
    QString text;
};
std::optional<FormRefusal> calcolaRefusal(const GlazedSurface &surface);

// The form's texts and positions as "CALCOLA" reads them. The positions are
// those of the texts in the province and glass lists of the open file
// (-1 when absent, as a list without the text would give).
SavingForm savingForm(
    const GlazedSurface &surface, long long provincePosition, long long glassPosition);

// The title and text of the box a failed saving shows.
FormRefusal savingFailureMessage(const SavingOutcome &outcome, const QString &province);
FormRefusal calculationFailureMessage(const calc::Failure &failure);
// The box a failed factor lookup shows; nothing when the factors were found.
std::optional<FormRefusal> factorFailureMessage(
    const FactorOutcome &outcome, const QString &province);

// A glazed surface computed as the main form computes it once loaded with
// these texts: the factors of each element applied are looked up from its
// angle in the open file, the tilt follows the exposure unless ticked, then
// the checks and the saving of "CALCOLA".
struct SurfaceSaving {
    bool ok = false;
    QString savingText; // as the result field shows it [kWh/anno]
    double saving = 0.0;
    QString summerGainText; // the summer heat kept out, as the report prints it [kWh]
    FactorTexts factors; // the factors the saving was computed with
    FormRefusal failure; // when not ok: the box the form would show
    // When ok: the cells of the file the saving rests on, those of the saving
    // in the order it read them, then the factors' of the overhang, the fin
    // and the obstruction.
    reference::CellRefs cells;
};
SurfaceSaving computeSurfaceSaving(const reference::Database &db, const GlazedSurface &surface);

// The ranges of the form's number fields, as its fields check them when
// editing ends, with the box's text for a value outside.
struct FieldRange {
    double low = 0.0;
    bool lowStrict = false; // true: the value must be greater than low
    double high = 0.0;
    bool highStrict = false;
    const char *message = "";
    bool contains(double value) const
    {
        return (lowStrict ? value > low : value >= low)
            && (highStrict ? value < high : value <= high);
    }
};
inline constexpr FieldRange kEerRange { 0.6, false, 8.0, false,
    "Il valore deve essere compreso tra 0.6 e 8" };
inline constexpr FieldRange kAreaRange { 0.0, true, 100.0, false,
    "Il valore deve essere maggiore di 0 e inferiore a 100" };
inline constexpr FieldRange kGtotRange { 0.0, true, 0.7, false,
    "Il valore deve essere compreso tra 0 e 0.7" };
inline constexpr FieldRange kTiltRange { 15.0, false, 75.0, false,
    "Il valore deve essere compreso tra 15 e 75" };
// The characteristic angles the angle dialogs hand back: positive legs, and
// at most 60° for overhangs and fins, 40° for obstructions.
inline constexpr FieldRange kOverhangAngleRange { 0.0, true, 60.0, false,
    "Angolo caratteristico fuori range. Controlla l'inserimento dei cateti" };
inline constexpr FieldRange kFinAngleRange = kOverhangAngleRange;
inline constexpr FieldRange kObstructionAngleRange { 0.0, true, 40.0, false,
    "Angolo caratteristico fuori range. Controlla l'inserimento dei cateti" };

// The state rules of the form, as the enabled states of its boxes give them:
// the tilt box only for an exposure other than the horizontal plane; "Si" to
// elements only on a vertical surface (the tilt text "90.00") of a chosen
// province.
bool tiltAllowed(const QString &exposure);
bool elementsAllowed(const QString &province, const QString &tiltText);

// What a result rests on apart from published values: the notes of the cells
// its reads took, in the order they took them, each note once; none when the
// table Provenienza cannot be read.
std::vector<std::string> provenanceNotes(
    const reference::Database &db, const reference::CellRefs &cells);
// The notes of a glazed surface computed as computeSurfaceSaving computes it,
// from the cells that computation read; none when it cannot be computed.
std::vector<std::string> provenanceNotes(
    const reference::Database &db, const GlazedSurface &surface);

// The glazed surface a job entry holds, and the entry's copy of a surface
// (the entry keeps the texts as the job file stores them).
GlazedSurface entrySurface(const pratica::PraticaEntry &entry);
void setEntrySurface(pratica::PraticaEntry &entry, const GlazedSurface &surface);

} // namespace brisola::glazing
