/*
 * Reads cells out of tables held in memory and guards the arithmetic done on them. Row access goes
 * through rowAt, cellAt adds the column check and readCell adds the trace, while each failed check
 * throws a Stop through fail. References returned here point into the table, so it must outlive
 * them unchanged.
 */
#include "numbers/lookup.h"

#include <cmath>

namespace brisola::calc::detail {

void fail(FailureKind kind, std::string detail)
{
    throw Stop { Failure { kind, std::move(detail) } };
}

const std::vector<Value> &rowAt(const Table &table, long long position)
{
    const auto count = static_cast<long long>(table.rows.size());
    // With 3 rows, -1 becomes 2 and -4 becomes -1, which the next check refuses; an empty table
    // refuses any position.
    const long long index = position < 0 ? position + count : position;
    if (index < 0 || index >= count)
        fail(FailureKind::Index,
            table.name + ": la riga " + std::to_string(position)
                + " non esiste (righe lette: " + std::to_string(count) + ")");
    return table.rows[static_cast<std::size_t>(index)];
}

std::string where(const Table &table, long long position, std::size_t column)
{
    const std::string columnName
        = column < table.columns.size() ? table.columns[column] : std::to_string(column);
    return table.name + ", riga " + std::to_string(position) + ", colonna " + columnName;
}

const Value &cellAt(const Table &table, long long position, std::size_t column)
{
    const std::vector<Value> &row = rowAt(table, position);
    // Checked against the row itself, not the column names, since a row can be shorter than the
    // header.
    if (column >= row.size())
        fail(FailureKind::Index, where(table, position, column) + ": la colonna non esiste");
    return row[column];
}

const Value &readCell(const Table &table, long long position, std::size_t column, CellReads *reads)
{
    // Read first, so a cell that fails leaves no entry in the trace.
    const Value &value = cellAt(table, position, column);
    if (reads) {
        const auto count = static_cast<long long>(table.rows.size());
        reads->push_back({ table.name,
            column < table.columns.size() ? table.columns[column] : std::to_string(column),
            position < 0 ? position + count : position });
    }
    return value;
}

double numberOf(const Value &value, const std::string &place)
{
    if (!value.number)
        fail(FailureKind::Conversion, place + ": '" + value.text + "' non è un numero");
    return *value.number;
}

double finite(double value, std::string_view what)
{
    if (!std::isfinite(value))
        fail(FailureKind::Other, "risultato non finito nel calcolo di " + std::string(what));
    return value;
}

double divide(double numerator, double denominator)
{
    // Negative zero compares equal to 0.0 and stops here too.
    if (denominator == 0.0)
        fail(FailureKind::DivisionByZero, "divisione per zero");
    return numerator / denominator;
}

} // namespace brisola::calc::detail
