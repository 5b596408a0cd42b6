/*
 * Loads the reference tables of a saving calculation from an open Database into one
 * calc::SavingTables. A local list pairs each table and its columns with the member it fills; one
 * loop builds the SELECT, runs it through Database::query, and toTable converts the rows cell by
 * cell with toCalcValue. The first failed query ends the loop, so a caller gets the whole set or a
 * Failure, not a part of it.
 */
#include "reference/savingreads.h"

#include "reference/names.h"

#include <QStringList>

namespace brisola::reference {

namespace {

    calc::Table toTable(
        const QString &tableName, const QStringList &columns, const std::vector<Row> &rows)
    {
        calc::Table table;
        table.name = tableName.toStdString();
        for (const QString &column : columns)
            table.columns.push_back(column.toStdString());
        table.rows.reserve(rows.size());
        for (const Row &row : rows) {
            std::vector<calc::Value> values;
            values.reserve(row.size());
            for (const Cell &cell : row)
                values.push_back(toCalcValue(cell));
            table.rows.push_back(std::move(values));
        }
        return table;
    }

} // namespace

calc::Value toCalcValue(const Cell &cell)
{
    calc::Value value;
    // An infinite real has no number here either, so it goes on as the text "inf". NULL is spelled
    // out below because cellToText would give an empty text for it.
    value.number = cellToNumber(cell);
    // The text serves only the message of a cell that is not a number.
    if (!value.number)
        value.text = isNull(cell) ? std::string("NULL") : cellToText(cell).toStdString();
    return value;
}

Read<calc::SavingTables> readSavingTables(const Database &db)
{
    struct TableRead {
        QString table;
        QStringList columns;
        // A pointer to member lets one loop fill members that differ only in name.
        calc::Table calc::SavingTables::*target;
    };
    const TableRead reads[] = {
        { name(vocab::kGlassTable), { name(vocab::kGlassGColumn) }, &calc::SavingTables::glass },
        { name(vocab::kFshTable), names(calc::kFshColumns), &calc::SavingTables::fsh },
        { name(vocab::kFwSingleTable), names(calc::kFwColumns), &calc::SavingTables::fwSingle },
        { name(vocab::kFwDoubleTable), names(calc::kFwColumns), &calc::SavingTables::fwDouble },
        { name(vocab::kFwTripleTable), names(calc::kFwColumns), &calc::SavingTables::fwTriple },
        { name(vocab::kIrradiationTable), names(calc::kMonthColumns),
            &calc::SavingTables::irradiation },
        { name(vocab::kDiffuseRatioTable), names(calc::kMonthColumns),
            &calc::SavingTables::diffuseRatio },
        { name(vocab::kDeclinationTable), { name(vocab::kDeclinationColumn) },
            &calc::SavingTables::declination },
        { name(vocab::kHourAngleTable), names(vocab::kHourAngleColumns),
            &calc::SavingTables::hourAngle },
    };

    calc::SavingTables tables;
    for (const TableRead &read : reads) {
        // Rows are addressed by position, and positions follow the rowid: an
        // index on a column must not change the order.
        const QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                .arg(read.columns.join(QStringLiteral(", ")), read.table);
        const Read<std::vector<Row>> rows = db.query(sql);
        // The kind becomes Query even when query() reports OpenFailed; the detail still carries
        // the open's text.
        if (!rows.ok())
            return Failure { FailureKind::Query, rows.failure().detail };
        // A table without rows is no failure: it arrives with its name and columns and an empty
        // row list.
        tables.*read.target = toTable(read.table, read.columns, rows.value());
    }
    return tables;
}

} // namespace brisola::reference
