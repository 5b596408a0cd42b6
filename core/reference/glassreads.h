#pragma once

#include "reference/read.h"
#include "reference/sqlitedb.h"

#include <QString>

#include <optional>
#include <vector>

namespace brisola::reference {

// Which cells of each row of TABVETROPARAM a read takes. A caller that needs g
// alone reads g alone: a bad Ug cell, or a table without Ug, must not stop it.
// The two statements differ, so an index that covers one of them can make SQLite
// return its rows in another order (brisola-checkdb reports such an index).
enum class GlassColumns {
    G, // "SELECT g FROM TABVETROPARAM"
    UgAndG, // "SELECT Ug, g FROM TABVETROPARAM"
};

struct GlassRow {
    std::optional<double> Ug; // set only when the read asked for Ug
    double g = 0.0;
};

// The rows of TABVETROPARAM in the order SQLite returns them, every row converted
// to numbers (Ug, when read, before g) before a caller picks one: a table with an
// unreadable cell is refused whole, whichever row the glass type selects. An
// empty table is no failure: the callers tell it apart themselves.
// Failures: Query (the engine's text); NullCell for a NULL cell and NotNumber for
// any other cell that is no number, with the detail
//   Ug='<stored Ug>', g='<stored g>'.\nImpossibile continuare.\n(<why>)
// for the Ug-and-g read, and "g='<stored g>' (<why>)" for the g read.
Read<std::vector<GlassRow>> readGlassTable(const Database &db, GlassColumns columns);

// The statement of a read above, for checks that replay it.
QString glassTableQuery(GlassColumns columns);

// Row of TABVETROPARAM for a glass-type text, counted from 0; -1 for a text
// outside the four glass types.
int glassRowIndex(const QString &glassType);

} // namespace brisola::reference
