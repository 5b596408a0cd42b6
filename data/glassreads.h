#pragma once

#include "data/sqlitedb.h"

#include <QString>

#include <vector>

namespace brisola::data {

// The rows of TABVETROPARAM, read in row order and converted to numbers before
// a dialog uses any of them: a table with an unreadable cell is refused whole,
// whichever row the glass type selects.

struct GlassParams {
    double Ug = 0.0;
    double g = 0.0;
};

enum class GlassReadFailure {
    None,
    Query, // the SELECT failed; `error` holds the engine's text
    Empty, // the table has no rows (reported only by readGlassParams)
    NotNumeric, // a cell is neither a number nor a text holding one
};

// "SELECT Ug, g FROM TABVETROPARAM", converting Ug then g of each row.
struct GlassParamsRead {
    GlassReadFailure failure = GlassReadFailure::None;
    QString error;
    // For NotNumeric: the offending row's two stored values as text and why the
    // conversion failed.
    QString ugText;
    QString gText;
    QString reason;
    std::vector<GlassParams> rows;
};
GlassParamsRead readGlassParams(const Database &db);

// "SELECT g FROM TABVETROPARAM". An empty table is not a failure here: the
// caller's row check reports it.
struct GlassGRead {
    GlassReadFailure failure = GlassReadFailure::None;
    QString error;
    bool nullValue = false; // for NotNumeric: the offending cell is NULL (not a text)
    std::vector<double> g;
};
GlassGRead readGlassG(const Database &db);

// The statements of the two reads above, for checks that replay them.
QString glassParamsQuery();
QString glassGQuery();

// Row of TABVETROPARAM for a glass-type text, counted from 0; -1 for a text
// outside the four glass types.
int glassRowIndex(const QString &glassType);

} // namespace brisola::data
