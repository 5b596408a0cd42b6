#pragma once

#include "calc/screens.h"
#include "data/sqlitedb.h"

#include <QString>

#include <optional>
#include <variant>

namespace brisola::usecases {

// The columns of TABVETROPARAM a dialog reads: the inclined and horizontal
// screens need g alone, the parallel screen and the datasheet dialog Ug and g.
enum class GlassColumns { G, UgAndG };

// One row of TABVETROPARAM, read after the whole table has been converted.
struct GlassRowOutcome {
    enum class Kind {
        Found, // g (and Ug when read) of the row
        QueryFailed, // detail: the engine's text
        TableEmpty, // Ug and g were read from a table without rows
        NotNumber, // a cell is no number: see the fields below
        NoRow, // the row is negative or beyond the table's rows (an empty table
               // included when g alone is read)
    };
    Kind kind = Kind::Found;
    QString detail;
    // For NotNumber: whether the offending cell is NULL and, when Ug and g
    // were read, the row's two stored values as text and why the conversion failed.
    bool nullCell = false;
    QString ugText;
    QString gText;
    QString reason;
    double Ug = 0.0;
    double g = 0.0;
};

// The row `row` (counted from 0) of TABVETROPARAM from the open reference file.
GlassRowOutcome readGlassRow(const data::Database &db, GlassColumns columns, int row);

// The selections of each screen dialog, as the texts of its lists and fields.
struct ParallelScreen {
    QString opacity;
    QString colour;
    QString position;
    calc::Conductances conductances;
};
struct InclinedScreen {
    QString opacity;
    double fattoreOpaco = 0.25;
    double fattoreSemitrasp = 0.35;
};
struct HorizontalScreen {
    QString opacity;
    QString exposure;
    calc::HorizontalFactors factors;
};
using ScreenSelections = std::variant<ParallelScreen, InclinedScreen, HorizontalScreen>;

struct ScreenGtotOutcome {
    enum class Kind {
        Computed, // gtot holds the value
        GlassFailed, // glass holds why the glass row gave no g
        Unselected, // a list is still on "Seleziona"
        NoMethod, // no formula or reduction factor applies to the selections
        DivisionByZero, // the parallel screen's coupling divides by zero
    };
    Kind kind = Kind::Computed;
    GlassRowOutcome glass;
    // The reduction factor of an inclined or horizontal screen, chosen once the
    // glass row is found (before the opacity is checked); kNoMethodFactor when
    // none applies.
    std::optional<double> factor;
    double gtot = 0.0;
};

// "CALCOLA" of the screen dialogs: the glass row first (Ug and g for the
// parallel screen, g alone for the others), then the selections, then gtot.
// `glassRow` as the dialog counts it: -1 for a glass type it does not know.
ScreenGtotOutcome screenGtot(
    const data::Database &db, int glassRow, const ScreenSelections &selections);

} // namespace brisola::usecases
