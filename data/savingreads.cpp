/*
 * Fetches the database values a saving calculation works on and repacks them into the
 * calculation's own types, free of Qt. readSavingTables goes through a fixed list that pairs each
 * table and its columns with a member of SavingTables, running one SELECT per entry; toTable and
 * toCalcValue then convert the result. A cell that is no number is not an error here: it travels
 * on as text, for the calculation to report.
 */
#include "data/savingreads.h"

#include "data/referencedb.h"

#include <QStringList>

namespace brisola::data {

namespace {

    // The column names come from the request, not from the engine, so `columns` must be in the
    // same order as in the SELECT for name and cell to match.
    calc::Table toTable(const QString &name, const QStringList &columns, const QueryResult &result)
    {
        calc::Table table;
        table.name = name.toStdString();
        for (const QString &column : columns)
            table.columns.push_back(column.toStdString());
        table.rows.reserve(result.rows.size());
        for (const Row &row : result.rows) {
            std::vector<calc::Value> values;
            values.reserve(row.size());
            for (const Cell &cell : row)
                values.push_back(toCalcValue(cell));
            table.rows.push_back(std::move(values));
        }
        return table;
    }

    template <std::size_t N> QStringList names(const std::array<std::string_view, N> &columns)
    {
        QStringList out;
        // A string_view need not end in a zero byte, hence the explicit length.
        for (std::string_view column : columns)
            out.append(QString::fromLatin1(column.data(), static_cast<qsizetype>(column.size())));
        return out;
    }

} // namespace

calc::Value toCalcValue(const Cell &cell)
{
    calc::Value value;
    // An empty number marks a cell that could not be converted; zero is a valid value and leaves
    // it set.
    value.number = cellToNumber(cell);
    // The text serves only the message of a cell that is not a number.
    if (!value.number)
        value.text = isNull(cell) ? std::string("NULL") : cellToText(cell).toStdString();
    return value;
}

LatitudeRead readRoundedLatitude(const Database &db, const QString &province)
{
    LatitudeRead read;
    const LatitudeCell cell = readLatarrotondata(db, province);
    read.ok = cell.ok;
    read.error = cell.error;
    // No row and a NULL value both end here with found false. ok and error are already copied, so
    // a failed statement is still told apart from a province without a latitude.
    if (!cell.cell || isNull(*cell.cell))
        return read;
    read.found = true;
    // found says only that something is stored: a text that is no number still sets it, with
    // latitude.number empty.
    read.latitude = toCalcValue(*cell.cell);
    return read;
}

SavingTablesRead readSavingTables(const QueryRunner &run)
{
    QStringList hourAngleColumns;
    // Gives colonna1 to colonna11, both ends included.
    for (int i = 1; i <= 11; ++i)
        hourAngleColumns.append(QStringLiteral("colonna%1").arg(i));

    struct Read {
        QString table;
        QStringList columns;
        // A pointer to member lets one loop fill whichever table each entry names.
        calc::Table calc::SavingTables::*target;
    };
    const Read reads[] = {
        { QStringLiteral("TABVETROPARAM"), { QStringLiteral("g") }, &calc::SavingTables::glass },
        { QStringLiteral("TABFsh"), names(calc::kFshColumns), &calc::SavingTables::fsh },
        { QStringLiteral("TABFWVETROSINGOLO"), names(calc::kFwColumns),
            &calc::SavingTables::fwSingle },
        { QStringLiteral("TABFWTUTTIVETRIDOPPI"), names(calc::kFwColumns),
            &calc::SavingTables::fwDouble },
        { QStringLiteral("TABFWVETROTRIPLO"), names(calc::kFwColumns),
            &calc::SavingTables::fwTriple },
        { QStringLiteral("RadsolarePORIZZ"), names(calc::kMonthColumns),
            &calc::SavingTables::irradiation },
        { QStringLiteral("RapportoProspetto6"), names(calc::kMonthColumns),
            &calc::SavingTables::diffuseRatio },
        { QStringLiteral("Declinazionemediamensile"),
            { QStringLiteral("Declinazionemediamensile") }, &calc::SavingTables::declination },
        { QStringLiteral("AngOrarioMedioMensile"), hourAngleColumns,
            &calc::SavingTables::hourAngle },
    };

    SavingTablesRead out;
    for (const Read &read : reads) {
        // Rows are addressed by position, and positions follow the rowid: an
        // index on a column must not change the order.
        const QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                .arg(read.columns.join(QStringLiteral(", ")), read.table);
        const QueryResult result = run(sql);
        if (!result.ok) {
            // Tables read before the failure stay filled in `out`, so callers must test ok before
            // using any of them.
            out.error = result.error;
            return out;
        }
        out.tables.*read.target = toTable(read.table, read.columns, result);
    }
    out.ok = true;
    return out;
}

SavingTablesRead readSavingTables(const Database &db)
{
    // The lambda converts to QueryRunner, so this calls the other overload and does not recurse.
    // Capturing db by reference is enough because the runner is used only during this call.
    return readSavingTables([&db](const QString &sql) { return db.query(sql); });
}

} // namespace brisola::data
