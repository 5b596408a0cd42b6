#pragma once

#include "numbers/lookup.h"
#include "reference/sqlitedb.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace brisola::reference {

// Where a value of the reference file comes from. The file says it in its table
// Provenienza, which no window reads: one row per range of consecutive rows
// (RigaDa to RigaA, 0-based in rowid order) of one column of one table.
enum class CellStatus { Published, Interpolated, Estimated, UserSupplied, Unknown };

// The word stored in the column Stato: "pubblicato", "interpolato", "stimato",
// "fornito dall'utente"; Unknown is "sconosciuto" and is never stored.
QString statusName(CellStatus status);
std::optional<CellStatus> statusFromName(const QString &name);

struct CellOrigin {
    CellStatus status = CellStatus::Unknown;
    QString source; // short id, such as "S2" or "STIMA-KT"; empty when unknown
    QString sourceText;
};

struct ProvenanceRange {
    QString table;
    QString column;
    qint64 first = 0;
    qint64 last = 0;
    CellOrigin origin;
};

// The table Provenienza of one file, read once.
class ProvenanceTable {
    // The rows of one column as disjoint segments, each with the range that
    // covers it last: first row -> (last row, index into m_ranges).
    struct Segment {
        qint64 last = 0;
        std::size_t range = 0;
    };
    using Segments = std::map<qint64, Segment>;

public:
    // The lookups of one column, found once.
    class Column {
    public:
        // The origin of the cell at `row`; nullptr when no range covers it.
        const CellOrigin *origin(qint64 row) const;

    private:
        friend class ProvenanceTable;
        const Segments *m_segments = nullptr;
        const std::vector<ProvenanceRange> *m_ranges = nullptr;
    };

    // Whether read() indexes the ranges for origin() and column(); a reader that
    // only wants ranges() (the importer, which writes them again) does without.
    enum class Lookups { Indexed, None };

    // A file without the table gives an empty one with present() false; a table
    // that cannot be read gives ok() false and the engine's text. Read with
    // Lookups::None, origin() and column() find no range.
    static ProvenanceTable read(const Database &db, Lookups lookups = Lookups::Indexed);

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    bool present() const { return m_present; }
    const std::vector<ProvenanceRange> &ranges() const { return m_ranges; }

    // The origin of one cell: the last range that covers it, Unknown when none
    // does (or when the file has no table). A row whose Stato is no known word
    // counts as Unknown. The ranges are indexed once when read, so a lookup
    // takes logarithmic time in their number.
    CellOrigin origin(const QString &table, const QString &column, qint64 row) const;

    Column column(const QString &table, const QString &column) const;

private:
    // Paints one range over its column's segments; `last` keeps the segments the
    // range before painted, as ranges of one column mostly follow one another.
    void index(std::size_t range, Segments *&last);

    bool m_present = false;
    QString m_error;
    std::vector<ProvenanceRange> m_ranges;
    std::map<std::pair<QString, QString>, Segments> m_index; // (table, column)
};

// One calculation as the main window would run it: the texts of its lists, the
// tilt text, and the shading elements applied with their characteristic angles.
struct CalculationInputs {
    QString province; // province code, as in the province list
    QString glassType; // text of the glass-type list
    QString exposure; // exposure of the glazed surface
    // The tilt field's text: exactly "0.00" is the horizontal case. When absent,
    // the text the form writes: "0.00" for "P-ORIZZONTALE", "90.00" otherwise.
    std::optional<QString> tiltText;
    std::optional<double> overhangAngle; // degrees; absent when no overhang is applied
    std::optional<double> finAngle;
    QString finSide; // the fin's exposure ("EST", "NORD-OVEST", ...)
    std::optional<double> obstructionAngle;
};

struct ReadCell {
    QString table;
    QString column;
    qint64 row = 0; // 0-based, in rowid order
    CellOrigin origin;
    QString note; // one Italian line about the quantity and its status
};

struct CalculationProvenance {
    bool ok = false;
    QString error; // Italian, when the file or a row of it could not be read
    bool provenanceKnown = false; // the file has a table Provenienza
    // The cells the calculation reads whose status is not "pubblicato", in the
    // order the calculation reads them; a cell read twice is listed once.
    std::vector<ReadCell> cells;
    // The notes of those cells without repetitions, in the same order.
    QStringList notes;
};

// A cell a calculation read from the reference file: its table and column, and
// its row counted from 0 in rowid order, or, for the latitude table, which is
// read by province, the province code it was read by.
struct CellRef {
    QString table;
    QString column;
    qint64 row = -1;
    QString key; // the province code; the row is found from it when empty of a row
};
using CellRefs = std::vector<CellRef>;

// The cells of a calculation as its reads noted them, with the tables' names.
CellRefs cellRefs(const calc::CellReads &reads);

// What a result rests on apart from published values, from the cells its reads
// noted, in the order they were read.
CalculationProvenance cellProvenance(const Database &db, const CellRefs &cells);

// Lists what a result rests on apart from published values. Runs on an open
// file; the overload opens the file read-only and closes it before returning.
CalculationProvenance calculationProvenance(const Database &db, const CalculationInputs &inputs);
CalculationProvenance calculationProvenance(const QString &path, const CalculationInputs &inputs);

// The note for a cell of a table with a status, for instance "Irradiazione
// stimata per la provincia: valore non tratto dalla UNI 10349".
QString provenanceNote(const QString &table, CellStatus status);

} // namespace brisola::reference
