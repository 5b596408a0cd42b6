#pragma once

#include "calc/saving.h"
#include "data/sqlitedb.h"

#include <QString>

#include <functional>

namespace brisola::data {

// A cell as the calculation takes it: its number (integer, real, or text with
// a decimal number) and, for the message when it is none, how it reads.
calc::Value toCalcValue(const Cell &cell);

struct LatitudeRead {
    bool ok = false; // false: the statement failed, `error` says why
    QString error;
    bool found = false; // a row with a non-NULL Latarrotondata
    calc::Value latitude;
};

// Latarrotondata of the province, the code bound as a parameter.
LatitudeRead readRoundedLatitude(const Database &db, const QString &province);

struct SavingTablesRead {
    bool ok = false;
    QString error; // the engine's text for the first statement that failed
    calc::SavingTables tables;
};

using QueryRunner = std::function<QueryResult(const QString &sql)>;

// The nine tables of a saving calculation, always all nine and in this order:
// TABVETROPARAM, TABFsh, the three F_W tables, RadsolarePORIZZ,
// RapportoProspetto6, Declinazionemediamensile, AngOrarioMedioMensile. Rows
// in rowid order, columns named one by one. Stops at the first failure.
SavingTablesRead readSavingTables(const QueryRunner &run);
SavingTablesRead readSavingTables(const Database &db);

} // namespace brisola::data
