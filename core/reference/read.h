#pragma once

#include <QString>

#include <utility>
#include <variant>

namespace brisola::reference {

// Why a read of the reference file gave no value.
enum class FailureKind {
    Missing, // no file by the reference file's name
    OpenFailed, // the engine could not open it; the detail is the engine's text
    Query, // a statement failed; the detail is the engine's text
    NoRow, // the row asked for is not there
    NoColumn, // the column asked for is not there
    NotNumber, // a cell that must be a number is none; the detail says which
    NullCell, // a cell that must be a number is empty (NULL); the detail says which
};

struct Failure {
    FailureKind kind = FailureKind::Query;
    QString detail;
};

// The one shape of every read that may fail: the value, or the failure's kind
// and detail.
template <typename T> class Read {
public:
    Read(T value)
        : m_value(std::move(value))
    {
    }
    Read(Failure failure)
        : m_value(std::move(failure))
    {
    }

    bool ok() const { return std::holds_alternative<T>(m_value); }
    const T &value() const { return std::get<T>(m_value); }
    T &value() { return std::get<T>(m_value); }
    const Failure &failure() const { return std::get<Failure>(m_value); }

private:
    std::variant<T, Failure> m_value;
};

} // namespace brisola::reference
