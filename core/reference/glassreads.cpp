/*
 * Reads the numbers of the glass table and finds the row of a glass type. readGlassTable() runs
 * the statement glassTableQuery() builds for the same columns, so its cell positions follow that
 * statement's column order. The first cell that is no number ends the read with a Failure, its
 * reason worded by conversionReason(). glassRowIndex() counts in the order of vocab::kGlassTypes,
 * which therefore has to match the row order of the table.
 */
#include "reference/glassreads.h"

#include "reference/names.h"

namespace brisola::reference {

namespace {

    // Why a cell is not a number, for the user's message.
    QString conversionReason(std::string_view column, const Cell &cell)
    {
        if (isNull(cell))
            return QStringLiteral("il valore di %1 è vuoto (NULL)").arg(name(column));
        if (std::holds_alternative<Blob>(cell))
            return QStringLiteral("il valore di %1 è un dato binario").arg(name(column));
        return QStringLiteral("il valore di %1 '%2' non è un numero decimale con il punto")
            .arg(name(column), cellToText(cell));
    }

    Failure notNumber(const Cell &cell, const QString &detail)
    {
        return { isNull(cell) ? FailureKind::NullCell : FailureKind::NotNumber, detail };
    }

} // namespace

Read<std::vector<GlassRow>> readGlassTable(const Database &db, GlassColumns columns)
{
    const Read<std::vector<Row>> rows = db.query(glassTableQuery(columns));
    if (!rows.ok())
        return Failure { FailureKind::Query, rows.failure().detail };
    std::vector<GlassRow> out;
    out.reserve(rows.value().size());
    for (const Row &row : rows.value()) {
        // A row shorter than expected gives a default Cell instead of a read past its end.
        const auto cell = [&row](std::size_t i) { return i < row.size() ? row[i] : Cell {}; };
        if (columns == GlassColumns::UgAndG) {
            const Cell ugCell = cell(0);
            const Cell gCell = cell(1);
            const std::optional<double> ug = cellToNumber(ugCell);
            // g is converted only once Ug is a number, so when both are bad the failure names Ug.
            // The message still shows both stored values.
            const std::optional<double> g = ug ? cellToNumber(gCell) : std::nullopt;
            if (!ug || !g) {
                const Cell &bad = ug ? gCell : ugCell;
                const std::string_view column = ug ? vocab::kGlassGColumn : vocab::kGlassUColumn;
                // Returning here drops the rows already converted, so a caller never gets part of
                // the table.
                return notNumber(bad,
                    QStringLiteral("Ug='%1', g='%2'.\nImpossibile continuare.\n(%3)")
                        .arg(cellToText(ugCell), cellToText(gCell), conversionReason(column, bad)));
            }
            out.push_back({ ug, *g });
        } else {
            const Cell gCell = cell(0);
            const std::optional<double> g = cellToNumber(gCell);
            if (!g) {
                return notNumber(gCell,
                    QStringLiteral("g='%1' (%2)")
                        .arg(cellToText(gCell), conversionReason(vocab::kGlassGColumn, gCell)));
            }
            out.push_back({ std::nullopt, *g });
        }
    }
    return out;
}

QString glassTableQuery(GlassColumns columns)
{
    // The order of the columns is part of the contract: readGlassTable() takes g from cell 0 here
    // and from cell 1 below.
    if (columns == GlassColumns::G)
        return QStringLiteral("SELECT %1 FROM %2")
            .arg(name(vocab::kGlassGColumn), name(vocab::kGlassTable));
    return QStringLiteral("SELECT %1, %2 FROM %3")
        .arg(name(vocab::kGlassUColumn), name(vocab::kGlassGColumn), name(vocab::kGlassTable));
}

int glassRowIndex(const QString &glassType)
{
    for (std::size_t i = 0; i < vocab::kGlassTypes.size(); ++i) {
        if (glassType == name(vocab::kGlassTypes[i]))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace brisola::reference
