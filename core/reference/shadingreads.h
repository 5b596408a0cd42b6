#pragma once

#include "method/shading.h"
#include "reference/read.h"
#include "reference/sqlitedb.h"

#include <QString>
#include <QStringList>

#include <array>

namespace brisola::reference {

// The June, July and August tables of one kind of shading element.
std::array<QString, 3> shadingTables(calc::ShadingKind kind);

// The kind's columns in the order the program reads them: band by band from
// L1 to L6, the band's exposures in table order (L1S, L1SE_SO, L1E_O, L1N, L2S, ...).
QStringList shadingColumns(calc::ShadingKind kind);

// "SELECT {columns} FROM {table}": the statement of the read below, for checks
// that replay it.
QString shadingTableQuery(const QString &table, const QStringList &columns);

// One cell of a shading table: runs "SELECT {columns} FROM {table}", takes every
// row and gives the cell at the 0-based row and column as a number. The
// failure's detail is the engine's text or the message that names the cell.
Read<double> readShadingCell(
    const Database &db, const QString &table, const QStringList &columns, int row, int column);

} // namespace brisola::reference
