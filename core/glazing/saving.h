#pragma once

// What a button does once the window has read its fields, on an open
// reference file, as one outcome the window maps to fields or a box. The
// glazing library uses the reference file, the method and the job model,
// never a window.

#include "method/saving.h"
#include "numbers/lookup.h"
#include "reference/provenance.h"
#include "reference/sqlitedb.h"

#include <QString>

#include <array>
#include <optional>

namespace brisola::glazing {

// The main form as "CALCOLA" reads it: the texts of the fields and lists and
// the positions of the province and glass lists.
struct SavingForm {
    QString province;
    QString glassType;
    QString exposure;
    long long provincePosition = -1;
    long long glassPosition = -1;
    QString tiltText;
    QString eerText;
    QString areaText;
    QString gtotText;
    // June FobH, FobV, FobO; July FobH, FobV, FobO; August FobH, FobV, FobO.
    std::array<QString, 9> factorTexts;
};

// The form's numbers, read before the reference file is opened.
struct SavingNumbers {
    calc::SavingInputs inputs; // without the latitude, which comes from the file
    double eer = 0.0;
};

// Reads tilt, EER, gtot and area in this order; the first text that is no
// number is the failure.
calc::Outcome<SavingNumbers> readSavingNumbers(const SavingForm &form);

struct SavingOutcome {
    enum class Kind {
        Saved, // both steps ran: thermalTotal and primarySaving are set
        DatabaseError, // a read failed; detail is the engine's text
        NoLatitude, // the province has no rounded latitude (no row, or NULL)
        CalculationFailed, // calcFailure says why
    };
    Kind kind = Kind::Saved;
    QString detail;
    calc::Failure calcFailure;
    // Set once the thermal step succeeded, also when the primary-energy step
    // then fails: the report keeps it.
    std::optional<double> thermalTotal;
    double primarySaving = 0.0;
    // The cells of the file the result rests on, in the order they were read:
    // the latitude, then those the calculation took from the nine tables.
    reference::CellRefs cells;
};

// Everything "CALCOLA" does with the open reference file: the rounded latitude
// of the province, the nine tables, the summer reduction of solar heat gain
// and the primary-energy saving.
SavingOutcome computeSaving(
    const reference::Database &db, const SavingForm &form, const SavingNumbers &numbers);

} // namespace brisola::glazing
