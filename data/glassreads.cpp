/*
 * Reads the glass parameters from the database and turns them into numbers, all or nothing. Both
 * readers run their SELECT, convert row by row and, at the first cell that is no number, drop what
 * they had gathered and return the failure. The resulting vectors are addressed by position, which
 * glassRowIndex derives from a glass-type text.
 */
#include "data/glassreads.h"

#include "data/names.h"

namespace brisola::data {

namespace {

    // Why a cell is not a number, for the user's message.
    QString conversionReason(const char *column, const Cell &cell)
    {
        // Meant for a cell that cellToNumber has already refused: with NULL and binary data ruled
        // out in turn, what remains is reported as text that holds no decimal number.
        const QString name = QString::fromLatin1(column);
        if (isNull(cell))
            return QStringLiteral("il valore di %1 è vuoto (NULL)").arg(name);
        if (std::holds_alternative<Blob>(cell))
            return QStringLiteral("il valore di %1 è un dato binario").arg(name);
        return QStringLiteral("il valore di %1 '%2' non è un numero decimale con il punto")
            .arg(name, cellToText(cell));
    }

} // namespace

GlassParamsRead readGlassParams(const Database &db)
{
    GlassParamsRead read;
    const QueryResult result = db.query(glassParamsQuery());
    if (!result.ok) {
        read.failure = GlassReadFailure::Query;
        read.error = result.error;
        return read;
    }
    if (result.rows.empty()) {
        read.failure = GlassReadFailure::Empty;
        return read;
    }
    for (const Row &row : result.rows) {
        // A row with too few cells yields a default-built cell instead of an access past its end.
        const Cell ugCell = row.size() > 0 ? row[0] : Cell {};
        const Cell gCell = row.size() > 1 ? row[1] : Cell {};
        const std::optional<double> ug = cellToNumber(ugCell);
        // g is converted only when Ug succeeded, so if both cells of a row are bad the reason
        // names Ug.
        const std::optional<double> g = ug ? cellToNumber(gCell) : std::nullopt;
        if (!ug || !g) {
            read.failure = GlassReadFailure::NotNumeric;
            read.ugText = cellToText(ugCell);
            read.gText = cellToText(gCell);
            read.reason = ug ? conversionReason("g", gCell) : conversionReason("Ug", ugCell);
            // If the third row fails, the two pairs already converted are discarded, and the
            // caller cannot use a partial table by mistake.
            read.rows.clear();
            return read;
        }
        read.rows.push_back({ *ug, *g });
    }
    return read;
}

GlassGRead readGlassG(const Database &db)
{
    GlassGRead read;
    const QueryResult result = db.query(glassGQuery());
    if (!result.ok) {
        read.failure = GlassReadFailure::Query;
        read.error = result.error;
        return read;
    }
    for (const Row &row : result.rows) {
        const Cell cell = row.empty() ? Cell {} : row.front();
        const std::optional<double> g = cellToNumber(cell);
        if (!g) {
            read.failure = GlassReadFailure::NotNumeric;
            // Tells a NULL from a stored text that is no number; both end in the same failure
            // code.
            read.nullValue = isNull(cell);
            read.g.clear();
            return read;
        }
        read.g.push_back(*g);
    }
    return read;
}

// The names go into the statement without quotes, so they must be plain SQL identifiers.
QString glassParamsQuery()
{
    return QStringLiteral("SELECT %1, %2 FROM %3")
        .arg(name(vocab::kGlassUColumn), name(vocab::kGlassGColumn), name(vocab::kGlassTable));
}

QString glassGQuery()
{
    return QStringLiteral("SELECT %1 FROM %2")
        .arg(name(vocab::kGlassGColumn), name(vocab::kGlassTable));
}

int glassRowIndex(const QString &glassType)
{
    for (std::size_t i = 0; i < vocab::kGlassTypes.size(); ++i) {
        // The match is exact: a different case or an extra blank gives -1, which callers must
        // check before using it as an index.
        if (glassType == name(vocab::kGlassTypes[i]))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace brisola::data
