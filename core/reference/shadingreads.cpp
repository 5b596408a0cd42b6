/*
 * Picks the tables and columns that belong to a kind of shading element, and reads single cells of
 * such tables as numbers. The list from shadingColumns also fixes what a column index means:
 * readShadingCell selects the columns it is given in that order and counts from 0 along it.
 */
#include "reference/shadingreads.h"

#include "reference/names.h"

namespace brisola::reference {

std::array<QString, 3> shadingTables(calc::ShadingKind kind)
{
    const std::array<std::string_view, 3> &tables = kind == calc::ShadingKind::Overhang
        ? vocab::kOverhangTables
        : kind == calc::ShadingKind::Fin ? vocab::kFinTables
                                         : vocab::kObstructionTables;
    return { name(tables[0]), name(tables[1]), name(tables[2]) };
}

QStringList shadingColumns(calc::ShadingKind kind)
{
    // The order of these appends is the order within each band, so moving one shifts the column
    // indexes. Three exposures are common to all kinds; an overhang has four, a fin five.
    QStringList exposures { name(vocab::kShadingSouth), name(vocab::kShadingSouthEastWest),
        name(vocab::kShadingEastWest) };
    if (kind == calc::ShadingKind::Fin)
        exposures << name(vocab::kShadingNorthEastWest);
    if (kind != calc::ShadingKind::Obstruction)
        exposures << name(vocab::kShadingNorth);
    QStringList columns;
    // For an overhang, with four exposures a band, index 4 is the first exposure of band 2, L2S,
    // and the list has 24 names.
    for (int band = 1; band <= 6; ++band) {
        for (const QString &exposure : std::as_const(exposures))
            columns << QStringLiteral("L%1%2").arg(band).arg(exposure);
    }
    return columns;
}

QString shadingTableQuery(const QString &table, const QStringList &columns)
{
    return QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), table);
}

Read<double> readShadingCell(
    const Database &db, const QString &table, const QStringList &columns, int row, int column)
{
    const Read<std::vector<Row>> rows = db.query(shadingTableQuery(table, columns));
    if (!rows.ok())
        return Failure { FailureKind::Query, rows.failure().detail };
    // Row 0 of an empty table ends here too. The row must be known to exist before its cells are
    // counted below.
    if (row < 0 || static_cast<std::size_t>(row) >= rows.value().size()) {
        return Failure { FailureKind::NoRow,
            QStringLiteral("Errore: indice di riga %1 non trovato nella tabella %2.")
                .arg(row)
                .arg(table) };
    }
    const Row &cells = rows.value()[static_cast<std::size_t>(row)];
    if (column < 0 || static_cast<std::size_t>(column) >= cells.size()) {
        return Failure { FailureKind::NoColumn,
            QStringLiteral("Errore: indice di colonna %1 non trovato nella tabella %2 (Riga %3).")
                .arg(column)
                .arg(table)
                .arg(row) };
    }
    const Cell &cell = cells[static_cast<std::size_t>(column)];
    const std::optional<double> value = cellToNumber(cell);
    // A NULL cell also fails here, and the message then shows empty quotes.
    if (!value) {
        return Failure { FailureKind::NotNumber,
            QStringLiteral("Il valore '%1' dal database non è numerico.").arg(cellToText(cell)) };
    }
    return *value;
}

} // namespace brisola::reference
