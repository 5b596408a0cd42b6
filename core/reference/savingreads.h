#pragma once

#include "method/saving.h"
#include "reference/read.h"
#include "reference/sqlitedb.h"

namespace brisola::reference {

// A cell as the calculation takes it: its number (integer, real, or text with
// a decimal number) and, for the message when it is none, how it reads.
calc::Value toCalcValue(const Cell &cell);

// The nine tables of a saving calculation, always all nine and in this order:
// glass parameters, F_sh, the three F_W tables, irradiation, diffuse ratio,
// declination, hour angle. Rows in rowid order, columns named one by one.
// Stops at the first failure (a Query failure with the engine's text).
Read<calc::SavingTables> readSavingTables(const Database &db);

} // namespace brisola::reference
