/*
 * Looks up single numbers for the shading calculation: a cell of a shading table by row and column
 * position, and a province's rounded latitude. shadingTables and shadingColumns supply the table
 * names and the column list that readShadingCell puts in its SELECT, so a column index has meaning
 * only against the list for the same kind. Failures come back as a code, with a detail text where
 * there is one to give.
 */
#include "data/shadingreads.h"

#include "data/referencedb.h"

namespace brisola::data {

std::array<QString, 3> shadingTables(calc::ShadingKind kind)
{
    switch (kind) {
    case calc::ShadingKind::Overhang:
        return { QStringLiteral("TABAGGORIZZGIU"), QStringLiteral("TABAGGORIZZLUG"),
            QStringLiteral("TABAGGORIZZAGO") };
    case calc::ShadingKind::Fin:
        return { QStringLiteral("TABAGGVERTGIU"), QStringLiteral("TABAGGVERTLUG"),
            QStringLiteral("TABAGGVERTAGO") };
    // Obstruction leaves the switch and takes the return below, which also gives the function a
    // result for a value outside the enumerators.
    case calc::ShadingKind::Obstruction:
        break;
    }
    return { QStringLiteral("TABOSTRGIU"), QStringLiteral("TABOSTRLUG"),
        QStringLiteral("TABOSTRAGO") };
}

QStringList shadingColumns(calc::ShadingKind kind)
{
    QStringList exposures { QStringLiteral("S"), QStringLiteral("SE_SO"), QStringLiteral("E_O") };
    // The order of these additions fixes the column positions: a fin has NE_NO before N, an
    // overhang only N, an obstruction neither.
    if (kind == calc::ShadingKind::Fin)
        exposures << QStringLiteral("NE_NO");
    if (kind != calc::ShadingKind::Obstruction)
        exposures << QStringLiteral("N");
    QStringList columns;
    // With n exposures, exposure e (from 0) of a band sits at (band - 1) * n + e. An overhang has
    // n = 4, so L2SE_SO is at 1 * 4 + 1 = 5 and the list holds 24 names; a fin has 30 and an
    // obstruction 18.
    for (int band = 1; band <= 6; ++band) {
        // as_const keeps the loop from detaching the implicitly shared list.
        for (const QString &exposure : std::as_const(exposures))
            columns << QStringLiteral("L%1%2").arg(band).arg(exposure);
    }
    return columns;
}

ShadingCell readShadingCell(
    const Database &db, const QString &table, const QStringList &columns, int row, int column)
{
    ShadingCell out;
    const QueryResult result = db.query(
        QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), table));
    if (!result.ok) {
        out.failure = ShadingCell::Failure::Query;
        out.detail = result.error;
        return out;
    }
    // With 8 rows, 0 to 7 pass and 8 is refused. Negative indexes are tested before the cast to an
    // unsigned type.
    if (row < 0 || static_cast<std::size_t>(row) >= result.rows.size()) {
        out.failure = ShadingCell::Failure::NoRow;
        out.detail = QStringLiteral("Errore: indice di riga %1 non trovato nella tabella %2.")
                         .arg(row)
                         .arg(table);
        return out;
    }
    const Row &cells = result.rows[static_cast<std::size_t>(row)];
    // Checked against the cells of the fetched row, once the row is known to exist.
    if (column < 0 || static_cast<std::size_t>(column) >= cells.size()) {
        out.failure = ShadingCell::Failure::NoColumn;
        out.detail
            = QStringLiteral("Errore: indice di colonna %1 non trovato nella tabella %2 (Riga %3).")
                  .arg(column)
                  .arg(table)
                  .arg(row);
        return out;
    }
    const Cell &cell = cells[static_cast<std::size_t>(column)];
    const std::optional<double> value = cellToNumber(cell);
    if (!value) {
        out.failure = ShadingCell::Failure::NotNumber;
        out.detail
            = QStringLiteral("Il valore '%1' dal database non è numerico.").arg(cellToText(cell));
        return out;
    }
    out.value = *value;
    return out;
}

RoundedLatitude readFactorLatitude(const Database &db, const QString &province)
{
    RoundedLatitude out;
    const LatitudeCell read = readLatarrotondata(db, province);
    if (!read.ok) {
        out.failure = RoundedLatitude::Failure::Query;
        out.detail = read.error;
        return out;
    }
    // Unlike readRoundedLatitude, this keeps a province without a row apart from a stored NULL,
    // which fails the conversion below instead. detail stays empty here.
    if (!read.cell) {
        out.failure = RoundedLatitude::Failure::NoRow;
        return out;
    }
    const std::optional<double> value = cellToNumber(*read.cell);
    if (!value) {
        out.failure = RoundedLatitude::Failure::NotNumber;
        out.detail = cellToText(*read.cell);
        return out;
    }
    out.value = *value;
    return out;
}

} // namespace brisola::data
