#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace brisola::calc {

// Why a calculation stopped; the window turns each kind into its own message.
enum class FailureKind { Conversion, Index, DivisionByZero, Other };

struct Failure {
    FailureKind kind = FailureKind::Other;
    std::string detail; // short Italian description (UTF-8)
};

template <typename T> using Outcome = std::variant<T, Failure>;

// One cell of a reference table as the calculation sees it: its number when it
// reads as one, and otherwise its text, for the message that names it.
struct Value {
    std::optional<double> number;
    std::string text;
};

// A table read in row order, each row its cells in the order of `columns`.
struct Table {
    std::string name;
    std::vector<std::string> columns;
    std::vector<std::vector<Value>> rows;
};

// A cell the calculation read: its table, its column and its row counted from 0.
struct CellRead {
    std::string table;
    std::string column;
    long long row = 0;
};
using CellReads = std::vector<CellRead>;

namespace detail {

    // Thrown inside the calculation and turned into a Failure at its entry points,
    // so the first failing step is the one reported.
    struct Stop {
        Failure failure;
    };

    [[noreturn]] void fail(FailureKind kind, std::string detail);

    // The row at a position counted as a list index would be: a negative position
    // counts from the end (-1 is the last row).
    const std::vector<Value> &rowAt(const Table &table, long long position);
    const Value &cellAt(const Table &table, long long position, std::size_t column);
    // cellAt, noting the cell in `reads` when given.
    const Value &readCell(
        const Table &table, long long position, std::size_t column, CellReads *reads);
    double numberOf(const Value &value, const std::string &where);
    std::string where(const Table &table, long long position, std::size_t column);

    // Values that overflowed or lost their meaning must not reach the screen.
    double finite(double value, std::string_view what);
    double divide(double numerator, double denominator);

} // namespace detail

} // namespace brisola::calc
