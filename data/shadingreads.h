#pragma once

#include "calc/shading.h"
#include "data/sqlitedb.h"

#include <QString>
#include <QStringList>

#include <array>

namespace brisola::data {

// The June, July and August tables of one kind of shading element.
std::array<QString, 3> shadingTables(calc::ShadingKind kind);

// The kind's columns in the order the program reads them: band by band from
// L1 to L6, the band's exposures in table order (L1S, L1SE_SO, L1E_O, L1N, L2S, ...).
QStringList shadingColumns(calc::ShadingKind kind);

struct ShadingCell {
    enum class Failure { None, Query, NoRow, NoColumn, NotNumber };
    Failure failure = Failure::None;
    double value = 0.0;
    QString detail; // the engine's error text or the message of the failure
    bool ok() const { return failure == Failure::None; }
};

// One cell of a shading table: runs "SELECT {columns} FROM {table}", takes every
// row and gives the cell at the 0-based row and column as a number.
ShadingCell readShadingCell(
    const Database &db, const QString &table, const QStringList &columns, int row, int column);

struct RoundedLatitude {
    enum class Failure { None, Query, NoRow, NotNumber };
    Failure failure = Failure::None;
    double value = 0.0;
    QString detail; // the engine's error text, or the stored value as text
    bool ok() const { return failure == Failure::None; }
};

// Latarrotondata of the province code from TABLATITUDINE (first matching row),
// for the factor lookup: NULL and text that is no number are NotNumber.
RoundedLatitude readFactorLatitude(const Database &db, const QString &province);

} // namespace brisola::data
