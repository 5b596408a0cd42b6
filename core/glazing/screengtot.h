#pragma once

#include "method/screens.h"
#include "reference/glassreads.h"
#include "reference/sqlitedb.h"

#include <QString>

#include <optional>
#include <variant>

namespace brisola::glazing {

// One row of TABVETROPARAM, read after the whole table has been converted.
struct GlassRowOutcome {
    enum class Kind {
        Found, // g (and Ug when read) of the row
        QueryFailed, // detail: the engine's text
        TableEmpty, // the table has no rows
        NotNumber, // detail: which cell is no number and why; nullCell for a NULL one
        NoRow, // the row is negative or beyond the table's rows
    };
    Kind kind = Kind::Found;
    QString detail;
    bool nullCell = false;
    double Ug = 0.0; // read only with reference::GlassColumns::UgAndG
    double g = 0.0;
};

// The row `row` (counted from 0) of TABVETROPARAM from the open reference file:
// the one read of the glass table for the windows.
GlassRowOutcome readGlassRow(
    const reference::Database &db, reference::GlassColumns columns, int row);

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
    const reference::Database &db, int glassRow, const ScreenSelections &selections);

} // namespace brisola::glazing
