#include "tools/checkdb/checkdb.h"

#include "files/terminaltext.h"
#include "tools/checkdb/provenancesummary.h"

#include "method/saving.h"
#include "reference/glassreads.h"
#include "reference/names.h"
#include "reference/shadingreads.h"
#include "reference/sqlitedb.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

namespace brisola::checkdb {

namespace {

    using reference::Cell;

    const QString kPlaceholder = reference::name(vocab::kPlaceholder);

    using reference::names;

    struct TableShape {
        QString name;
        QStringList columns;
    };

    const QStringList kMonths = names(calc::kMonthColumns);
    const QStringList kFshColumns = names(calc::kFshColumns);
    const QStringList kFwColumns = names(calc::kFwColumns);
    // The columns a calculation reads.
    const QStringList kFshReadColumns
        = reference::namesAt(calc::kFshColumns, calc::kFshColumnsRead);
    const QStringList kFwReadColumns = reference::namesAt(calc::kFwColumns, calc::kFwColumnsRead);
    const QStringList kFwTables = { reference::name(vocab::kFwSingleTable),
        reference::name(vocab::kFwDoubleTable), reference::name(vocab::kFwTripleTable) };
    const QStringList kGlassTypes = names(vocab::kGlassTypes);

    struct ShadingKind {
        std::array<QString, 3> tables; // June, July, August
        QStringList columns;
        qsizetype rows; // angle classes
    };

    ShadingKind shadingKind(calc::ShadingKind kind, qsizetype rows)
    {
        return { reference::shadingTables(kind), reference::shadingColumns(kind), rows };
    }

    const std::vector<ShadingKind> kShadingKinds = {
        shadingKind(calc::ShadingKind::Overhang, 6),
        shadingKind(calc::ShadingKind::Fin, 6),
        shadingKind(calc::ShadingKind::Obstruction, 8),
    };

    // Pick lists whose texts the program compares; "Seleziona" must be their last row.
    // Where a calculation refuses any other entry, `otherEntry` says which one; an empty
    // reason means that other entries are computed like the nearest one in the table.
    struct PickList {
        QString table;
        QString column;
        QStringList required;
        QString otherEntry;
    };

    const std::vector<PickList> kPickLists = {
        { reference::name(vocab::kExposureTable), reference::name(vocab::kExposureColumn),
            names(std::array { vocab::kSouth, vocab::kEast, vocab::kWest, vocab::kSouthEast,
                vocab::kSouthWest, vocab::kHorizontalPlane }),
            "la schermatura orizzontale non ha un fattore di riduzione per questa esposizione "
            "e l'aggetto verticale non ha lati da scegliere" },
        { reference::name(vocab::kOpacityTable), reference::name(vocab::kOpacityColumn),
            { "Opaco", "Trasparente medio", "Molto trasparente" }, {} },
        { reference::name(vocab::kInclinedOpacityTable),
            reference::name(vocab::kInclinedOpacityColumn), { "Opaco", "Trasparente medio" },
            "le schermature obliqua e orizzontale non hanno un fattore di riduzione per "
            "questa opacità" },
        { reference::name(vocab::kColourTable), reference::name(vocab::kColourColumn),
            { "bianco", "pastello", "scuro", "nero" }, {} },
        { reference::name(vocab::kScreenPositionTable),
            reference::name(vocab::kScreenPositionColumn),
            { "Esterna", "Interna", "Integrata tra due superfici vetrate",
                "Veneziana interna con alette a 45°", "Veneziana esterna con alette a 45°",
                "Veneziana integrata con alette a 45°" },
            "la schermatura parallela non ha una formula per questa posizione" },
    };

    std::vector<TableShape> schema()
    {
        std::vector<TableShape> tables = {
            { reference::name(vocab::kProvinceTable), { reference::name(vocab::kProvinceColumn) } },
            { reference::name(vocab::kLatitudeTable),
                { reference::name(vocab::kProvinceCodeColumn),
                    reference::name(vocab::kShownLatitudeColumn),
                    reference::name(vocab::kRoundedLatitudeColumn) } },
            { reference::name(vocab::kIrradiationTable), kMonths },
            { reference::name(vocab::kDiffuseRatioTable), kMonths },
            { reference::name(vocab::kDeclinationTable),
                { reference::name(vocab::kDeclinationColumn) } },
            { reference::name(vocab::kHourAngleTable), names(vocab::kHourAngleColumns) },
            { reference::name(vocab::kGlassTypeTable),
                { reference::name(vocab::kGlassTypeColumn) } },
            { reference::name(vocab::kGlassTable),
                { reference::name(vocab::kGlassUColumn), reference::name(vocab::kGlassGColumn) } },
            { reference::name(vocab::kFshTable), kFshColumns },
        };
        for (const auto &pick : kPickLists)
            tables.push_back({ pick.table, { pick.column } });
        for (const auto &name : kFwTables)
            tables.push_back({ name, kFwColumns });
        for (const auto &kind : kShadingKinds)
            for (const auto &table : kind.tables)
                tables.push_back({ table, kind.columns });
        return tables;
    }

    QString formatNumber(double value)
    {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        return QString::fromLatin1(buffer, static_cast<qsizetype>(result.ptr - buffer));
    }

    QString describe(const Cell &cell)
    {
        if (reference::isNull(cell))
            return QStringLiteral("NULL");
        if (std::holds_alternative<reference::Blob>(cell))
            return QStringLiteral("BLOB");
        if (const auto *text = std::get_if<QString>(&cell))
            return u'\'' + *text + u'\'';
        return reference::cellToText(cell);
    }

    QString bracketed(const QString &identifier)
    {
        return u'[' + identifier + u']';
    }

    bool isText(const Cell &cell, const QString &text)
    {
        const auto *stored = std::get_if<QString>(&cell);
        return stored && *stored == text;
    }

    // A table as read once, its cells row after row; the checks and the provenance
    // summary share it.
    struct LoadedTable {
        bool usable = false;
        QStringList columns; // the columns of the schema that the table has
        qsizetype width = 0; // cells per row as read (the rowid alone when no column)
        qsizetype rows = 0;
        std::vector<Cell> cells;

        qsizetype rowCount() const { return rows; }
        bool has(const QString &column) const { return usable && columns.contains(column); }
        qsizetype columnIndex(const QString &column) const { return columns.indexOf(column); }
        const Cell *at(qsizetype row, qsizetype index) const
        {
            if (index < 0 || row < 0 || row >= rowCount())
                return nullptr;
            return &cells[static_cast<std::size_t>(row * width + index)];
        }
        const Cell *cell(qsizetype row, const QString &column) const
        {
            return at(row, columnIndex(column));
        }
    };

    // A cell of a row being read against one read before: the same storage class
    // and the same value, as sameCell() compares them.
    bool sameCell(const reference::RowView &row, int column, const Cell &stored)
    {
        using Kind = reference::RowView::Kind;
        switch (row.kind(column)) {
        case Kind::Integer: {
            const auto *i = std::get_if<qint64>(&stored);
            return i && *i == row.integer(column);
        }
        case Kind::Real: {
            const auto *r = std::get_if<double>(&stored);
            return r && *r == row.real(column);
        }
        case Kind::Text: {
            const auto *t = std::get_if<QString>(&stored);
            if (!t)
                return false;
            const QByteArrayView bytes = row.bytes(column);
            // ASCII reads as itself; anything else is decoded as a read decodes it.
            if (std::all_of(bytes.begin(), bytes.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
                return *t == QLatin1String(bytes.data(), bytes.size());
            return *t == QString::fromUtf8(bytes);
        }
        case Kind::Blob: {
            const auto *blob = std::get_if<reference::Blob>(&stored);
            return blob && QByteArrayView(blob->bytes) == row.bytes(column);
        }
        case Kind::Null:
            break;
        }
        return reference::isNull(stored);
    }

    class Checker {
    public:
        explicit Checker(const reference::Database &db)
            : m_db(db)
        {
        }

        std::vector<Problem> run()
        {
            for (const auto &shape : schema())
                m_tables[shape.name] = load(shape);

            const qsizetype provinces = checkProvinces();
            checkLatitudes();
            checkPerProvince(
                reference::name(vocab::kIrradiationTable), provinces, Range::Irradiation);
            checkPerProvince(reference::name(vocab::kDiffuseRatioTable), provinces, Range::Factor);
            checkMonthly(reference::name(vocab::kDeclinationTable),
                { reference::name(vocab::kDeclinationColumn) }, Range::Declination);
            checkMonthly(reference::name(vocab::kHourAngleTable), names(vocab::kHourAngleColumns),
                Range::HourAngle);
            checkGlassTypes();
            checkGlassParameters();
            for (const auto &pick : kPickLists)
                checkPickList(pick);
            checkSummerRows(reference::name(vocab::kFshTable), kFshReadColumns);
            for (const auto &name : kFwTables)
                checkSummerRows(name, kFwReadColumns);
            for (const auto &kind : kShadingKinds)
                for (const auto &table : kind.tables)
                    checkShading(table, kind.columns, kind.rows);
            checkPositionalReads();
            checkViewsAndTriggers();
            return std::move(m_problems);
        }

        // The texts of a column of a table as read, in rowid order; nothing when the
        // table could not be read or lacks the column.
        std::optional<QStringList> texts(const QString &name, const QString &column)
        {
            const LoadedTable &t = table(name);
            if (!t.has(column))
                return std::nullopt;
            const qsizetype index = t.columnIndex(column);
            QStringList out;
            out.reserve(t.rowCount());
            for (qsizetype r = 0; r < t.rowCount(); ++r)
                out << reference::cellToText(*t.at(r, index));
            return out;
        }

    private:
        enum class Range {
            Latitude,
            Factor,
            PositiveFactor,
            Irradiation,
            Transmittance,
            Declination,
            HourAngle
        };

        // Upper bounds of what can exist. The monthly solar irradiation on a horizontal
        // plane cannot exceed what arrives outside the atmosphere: at most about 46.5
        // MJ/m² a day (polar summer solstice), 1442 MJ/m² in a month of 31 days; 1500
        // leaves a margin for rounding. The thermal transmittance of a glazing cannot
        // exceed that of its two surface resistances alone (0.13 + 0.04 m²·K/W, about
        // 5.9 W/(m²·K)); 10 leaves room for other conventions.
        static constexpr double kMaxMonthlyIrradiation = 1500.0;
        static constexpr double kMaxGlazingUg = 10.0;

        void add(const QString &table, qsizetype row, const QString &column, const QString &message)
        {
            m_problems.push_back({ table, row, column, message });
        }

        LoadedTable load(const TableShape &shape)
        {
            LoadedTable table;
            const auto found = m_db.query(
                QStringLiteral("SELECT type FROM sqlite_master WHERE name = ?1 COLLATE NOCASE"),
                { shape.name });
            if (!found.ok() || found.value().empty()) {
                add(shape.name, -1, {}, QStringLiteral("tabella mancante"));
                return table;
            }
            const QString type = reference::cellToText(found.value().front().front());
            if (type != QLatin1String("table")) {
                add(shape.name, -1, {},
                    QStringLiteral("non è una tabella ordinaria (è di tipo '%1')").arg(type));
                return table;
            }
            const QString from = QStringLiteral(" FROM ") + bracketed(shape.name);
            // A table with the rowid and every column reads at once; any other is
            // probed, so that what it lacks is named.
            table.columns = shape.columns;
            if (readRows(table, from).ok())
                return table;
            table = {};
            if (!m_db.query(QStringLiteral("SELECT rowid") + from + QStringLiteral(" LIMIT 0"))
                     .ok()) {
                add(shape.name, -1, {},
                    QStringLiteral(
                        "tabella senza rowid: le righe non hanno un ordine utilizzabile"));
                return table;
            }
            // Brackets, not double quotes: a missing column in double quotes would be read
            // as a string literal and go unnoticed.
            for (const auto &column : shape.columns) {
                if (m_db.query(QStringLiteral("SELECT ") + bracketed(column) + from
                            + QStringLiteral(" LIMIT 0"))
                        .ok())
                    table.columns << column;
                else
                    add(shape.name, -1, column, QStringLiteral("colonna mancante"));
            }
            const auto read = readRows(table, from);
            if (!read.ok()) {
                add(shape.name, -1, {},
                    QStringLiteral("lettura non riuscita: ") + read.failure().detail);
                return LoadedTable {};
            }
            return table;
        }

        // Reads the table's columns (the rowid alone when it has none, so that the
        // rows are still counted) in rowid order; on success the table is usable.
        reference::Read<qsizetype> readRows(LoadedTable &table, const QString &from)
        {
            QStringList selected;
            for (const auto &column : table.columns)
                selected << bracketed(column);
            const QString sql = QStringLiteral("SELECT ")
                + (selected.isEmpty() ? QStringLiteral("rowid")
                                      : selected.join(QStringLiteral(", ")))
                + from + QStringLiteral(" ORDER BY rowid");
            auto read = m_db.each(sql, {}, [&table](const reference::RowView &row) {
                table.width = row.size();
                for (int c = 0; c < row.size(); ++c)
                    table.cells.push_back(row.cell(c));
                return true;
            });
            if (read.ok()) {
                table.rows = read.value();
                table.usable = true;
            }
            return read;
        }

        const LoadedTable &table(const QString &name) { return m_tables[name]; }

        bool requireRows(const QString &name, qsizetype needed, const QString &why)
        {
            const LoadedTable &t = table(name);
            if (!t.usable)
                return false;
            if (t.rowCount() < needed) {
                add(name, -1, {},
                    QStringLiteral("ha %1 righe, ne servono almeno %2 (%3)")
                        .arg(t.rowCount())
                        .arg(needed)
                        .arg(why));
                return false;
            }
            return true;
        }

        // Checks that the cell reads as a number within the range; a missing row or column
        // has been reported already.
        void number(const QString &name, qsizetype row, const QString &column, Range range)
        {
            const LoadedTable &t = table(name);
            numberAt(t, name, row, column, t.columnIndex(column), range);
        }

        // number() with the table and the column's index found by the caller, once
        // for a table with a row per province.
        void numberAt(const LoadedTable &t, const QString &name, qsizetype row,
            const QString &column, qsizetype index, Range range)
        {
            const Cell *cell = t.at(row, index);
            if (!cell)
                return;
            const auto value = reference::cellToNumber(*cell);
            if (!value) {
                add(name, row, column, QStringLiteral("valore non numerico: ") + describe(*cell));
                return;
            }
            const double v = *value;
            QString complaint;
            if (!std::isfinite(v))
                complaint = QStringLiteral("valore non finito");
            else if (range == Range::Latitude && std::fabs(v) > 90.0)
                complaint = QStringLiteral("latitudine fuori dall'intervallo −90…90 gradi");
            else if (range == Range::Factor && (v < 0.0 || v > 1.0))
                complaint = QStringLiteral("fattore fuori dall'intervallo 0–1");
            else if (range == Range::PositiveFactor && (v <= 0.0 || v > 1.0))
                complaint = QStringLiteral("deve essere maggiore di 0 e al massimo 1");
            else if (range == Range::Irradiation && v <= 0.0)
                complaint = QStringLiteral("deve essere positivo");
            else if (range == Range::Irradiation && v > kMaxMonthlyIrradiation)
                complaint = QStringLiteral("irradiazione mensile oltre quella che arriva fuori "
                                           "dall'atmosfera (al massimo %1 MJ/m²)")
                                .arg(kMaxMonthlyIrradiation);
            else if (range == Range::Transmittance && v <= 0.0)
                complaint = QStringLiteral("deve essere positivo");
            else if (range == Range::Transmittance && v > kMaxGlazingUg)
                complaint = QStringLiteral("trasmittanza di un vetro oltre il limite fisico "
                                           "(al massimo %1 W/(m²·K))")
                                .arg(kMaxGlazingUg);
            else if (range == Range::Declination && std::fabs(v) > 23.5)
                complaint
                    = QStringLiteral("declinazione solare fuori dall'intervallo −23.5…23.5 gradi");
            else if (range == Range::HourAngle && (v <= 0.0 || v > 180.0))
                complaint = QStringLiteral("angolo orario fuori dall'intervallo 0…180 gradi");
            if (!complaint.isEmpty())
                add(name, row, column, complaint + QStringLiteral(" (") + formatNumber(v) + u')');
        }

        // True when the last row of the list is the placeholder.
        bool checkPlaceholderLast(const QString &name, const QString &column)
        {
            const LoadedTable &t = table(name);
            if (!t.has(column))
                return false;
            if (t.rowCount() == 0) {
                add(name, -1, column,
                    QStringLiteral("tabella vuota: l'ultima riga deve essere \"Seleziona\""));
                return false;
            }
            const qsizetype last = t.rowCount() - 1;
            const Cell &cell = *t.cell(last, column);
            if (!isText(cell, kPlaceholder)) {
                add(name, last, column,
                    QStringLiteral("l'ultima riga deve essere \"Seleziona\" (trovato %1)")
                        .arg(describe(cell)));
                return false;
            }
            return true;
        }

        void checkPickList(const PickList &pick)
        {
            checkPlaceholderLast(pick.table, pick.column);
            const LoadedTable &t = table(pick.table);
            if (!t.has(pick.column))
                return;
            for (const auto &text : pick.required) {
                bool found = false;
                for (qsizetype r = 0; r < t.rowCount() && !found; ++r)
                    found = isText(*t.cell(r, pick.column), text);
                if (!found)
                    add(pick.table, -1, pick.column,
                        QStringLiteral("manca la voce \"%1\"").arg(text));
            }
            if (pick.otherEntry.isEmpty())
                return;
            for (qsizetype r = 0; r < t.rowCount(); ++r) {
                const Cell &cell = *t.cell(r, pick.column);
                if (isText(cell, kPlaceholder))
                    continue;
                if (std::none_of(pick.required.begin(), pick.required.end(),
                        [&](const QString &text) { return isText(cell, text); }))
                    add(pick.table, r, pick.column,
                        QStringLiteral("voce non prevista %1: %2")
                            .arg(describe(cell), pick.otherEntry));
            }
        }

        // The province codes are the rows of Provincie before the final placeholder.
        qsizetype checkProvinces()
        {
            const bool placeholder = checkPlaceholderLast(
                reference::name(vocab::kProvinceTable), reference::name(vocab::kProvinceColumn));
            const LoadedTable &t = table(reference::name(vocab::kProvinceTable));
            const qsizetype count = placeholder ? t.rowCount() - 1 : t.rowCount();
            const qsizetype column = t.columnIndex(reference::name(vocab::kProvinceColumn));
            for (qsizetype r = 0; r < count; ++r) {
                const Cell *cell = t.at(r, column);
                const QString code = cell ? reference::cellToText(*cell) : QString();
                // The saving looks the latitude up for any entry but the placeholder, while
                // the shading factor lookup refuses an empty province outright.
                if (cell && code.isEmpty())
                    add(reference::name(vocab::kProvinceTable), r,
                        reference::name(vocab::kProvinceColumn),
                        QStringLiteral("voce vuota (%1): scegliendola, il calcolo del "
                                       "risparmio e la ricerca dei fattori di ombreggiatura "
                                       "si fermano")
                            .arg(describe(*cell)));
                m_provinceCodes << code;
            }
            return count;
        }

        void checkLatitudes()
        {
            const LoadedTable &t = table(reference::name(vocab::kLatitudeTable));
            if (!t.has(reference::name(vocab::kProvinceCodeColumn)))
                return;
            if (t.rowCount() == 0) {
                if (!m_provinceCodes.isEmpty())
                    add(reference::name(vocab::kLatitudeTable), -1, {},
                        QStringLiteral("tabella vuota: serve una riga per ogni provincia"));
                return;
            }
            // The program looks the latitude up with "WHERE Sigla = ?" and takes the first
            // row: the first row of each text code, found once.
            QHash<QString, qsizetype> firstRows;
            const qsizetype codeColumn = t.columnIndex(reference::name(vocab::kProvinceCodeColumn));
            for (qsizetype r = 0; r < t.rowCount(); ++r)
                if (const auto *code = std::get_if<QString>(t.at(r, codeColumn));
                    code && !firstRows.contains(*code))
                    firstRows.insert(*code, r);
            auto firstRowFor
                = [&](const QString &code) -> qsizetype { return firstRows.value(code, -1); };
            for (qsizetype i = 0; i < m_provinceCodes.size(); ++i) {
                const QString &code = m_provinceCodes.at(i);
                if (code.isEmpty())
                    continue; // reported as an entry of Provincie
                const qsizetype row = firstRowFor(code);
                if (row < 0)
                    add(reference::name(vocab::kLatitudeTable), -1,
                        reference::name(vocab::kProvinceCodeColumn),
                        QStringLiteral(
                            "nessuna riga per la provincia \"%1\" (riga %2 di Provincie)")
                            .arg(code)
                            .arg(i));
                else
                    checkLatitudeRow(t, row);
            }
            // The placeholder's row may leave the latitude empty (NULL) so that choosing
            // "Seleziona" clears the field; anything stored there must still be a number.
            const qsizetype placeholderRow = firstRowFor(kPlaceholder);
            const Cell *cell
                = t.cell(placeholderRow, reference::name(vocab::kRoundedLatitudeColumn));
            if (cell && !reference::isNull(*cell))
                number(reference::name(vocab::kLatitudeTable), placeholderRow,
                    reference::name(vocab::kRoundedLatitudeColumn), Range::Latitude);
        }

        // Latarrotondata is computed with; Latitudine is only shown, and may be a text
        // such as 45°04', but one that reads as a number must still be a latitude.
        void checkLatitudeRow(const LoadedTable &t, qsizetype row)
        {
            // Once per row of a table with a row per province: the names and the
            // columns found once.
            static const QString latitudes = reference::name(vocab::kLatitudeTable);
            static const QString rounded = reference::name(vocab::kRoundedLatitudeColumn);
            static const QString shownColumn = reference::name(vocab::kShownLatitudeColumn);
            const qsizetype roundedIndex = t.columnIndex(rounded);
            const qsizetype shownIndex = t.columnIndex(shownColumn);
            numberAt(t, latitudes, row, rounded, roundedIndex, Range::Latitude);
            const Cell *shown = t.at(row, shownIndex);
            if (shown && reference::cellToNumber(*shown))
                numberAt(t, latitudes, row, shownColumn, shownIndex, Range::Latitude);
        }

        void checkPerProvince(const QString &name, qsizetype provinces, Range range)
        {
            if (!table(name).usable)
                return;
            requireRows(name, provinces, QStringLiteral("una per ogni provincia di Provincie"));
            const LoadedTable &t = table(name);
            const qsizetype rows = std::min(provinces, t.rowCount());
            std::vector<qsizetype> columns;
            for (const auto &month : kMonths)
                columns.push_back(t.columnIndex(month));
            for (qsizetype r = 0; r < rows; ++r)
                for (qsizetype m = 0; m < kMonths.size(); ++m)
                    numberAt(
                        t, name, r, kMonths.at(m), columns[static_cast<std::size_t>(m)], range);
        }

        // Monthly tables: row 0 is January; June, July and August (rows 5 to 7) are read.
        void checkMonthly(const QString &name, const QStringList &columns, Range range)
        {
            if (!requireRows(
                    name, 8, QStringLiteral("una per mese da gennaio, almeno fino ad agosto")))
                return;
            for (qsizetype r = 5; r <= 7; ++r)
                for (const auto &column : columns)
                    number(name, r, column, range);
        }

        // Rows 0 to 3 must be the four glass types in their order, and no other type may
        // follow them before the final placeholder.
        void checkGlassTypes()
        {
            const QString column = reference::name(vocab::kGlassTypeColumn);
            const bool placeholder
                = checkPlaceholderLast(reference::name(vocab::kGlassTypeTable), column);
            const LoadedTable &t = table(reference::name(vocab::kGlassTypeTable));
            if (!t.has(column))
                return;
            const qsizetype types = placeholder ? t.rowCount() - 1 : t.rowCount();
            for (qsizetype i = 0; i < kGlassTypes.size(); ++i) {
                if (i >= types) {
                    add(reference::name(vocab::kGlassTypeTable), i, column,
                        QStringLiteral("manca il tipo di vetro \"%1\"").arg(kGlassTypes.at(i)));
                } else if (const Cell &cell = *t.cell(i, column);
                           !isText(cell, kGlassTypes.at(i))) {
                    add(reference::name(vocab::kGlassTypeTable), i, column,
                        QStringLiteral("deve essere \"%1\" (trovato %2)")
                            .arg(kGlassTypes.at(i), describe(cell)));
                }
            }
            // The saving has an F_W table for the four types only, and the parallel screen
            // knows their parameter rows only.
            for (qsizetype i = kGlassTypes.size(); i < types; ++i)
                add(reference::name(vocab::kGlassTypeTable), i, column,
                    QStringLiteral("tipo di vetro non previsto %1: il calcolo del risparmio "
                                   "non ha una tabella F_W per esso e la schermatura "
                                   "parallela lo rifiuta")
                        .arg(describe(*t.cell(i, column))));
        }

        void checkGlassParameters()
        {
            const QString name = reference::name(vocab::kGlassTable);
            if (!table(name).usable)
                return;
            // A glass type beyond the four is reported in Tipo_vetro: no parameter row
            // makes it usable by every calculation.
            requireRows(name, kGlassTypes.size(),
                QStringLiteral("una per ogni tipo di vetro di Tipo_vetro"));
            // The screen dialogs convert every row, so every row must hold two numbers.
            for (qsizetype r = 0; r < table(name).rowCount(); ++r) {
                number(name, r, reference::name(vocab::kGlassUColumn), Range::Transmittance);
                number(name, r, reference::name(vocab::kGlassGColumn), Range::PositiveFactor);
            }
        }

        // TABFsh and the F_W tables: June, July and August are rows 2, 3 and 4.
        void checkSummerRows(const QString &name, const QStringList &columns)
        {
            if (!requireRows(
                    name, 5, QStringLiteral("giugno, luglio e agosto sono le righe 2, 3 e 4")))
                return;
            for (qsizetype r = 2; r <= 4; ++r)
                for (const auto &column : columns)
                    number(name, r, column, Range::Factor);
        }

        void checkShading(const QString &name, const QStringList &columns, qsizetype rows)
        {
            if (!requireRows(name, rows, QStringLiteral("una per classe di angolo caratteristico")))
                return;
            for (qsizetype r = 0; r < rows; ++r)
                for (const auto &column : columns)
                    number(name, r, column, Range::Factor);
        }

        // Some reads run without ORDER BY and take the rows in the order SQLite returns
        // them, addressing them by position. A covering index can make SQLite return
        // another order; then positions no longer match the rowid order that links the
        // tables (and that this checker reads).
        void checkPositionalReads()
        {
            checkReadOrder(reference::name(vocab::kProvinceTable),
                { reference::name(vocab::kProvinceColumn) },
                reference::pickListQuery(reference::kProvinceList));
            checkReadOrder(reference::name(vocab::kGlassTypeTable),
                { reference::name(vocab::kGlassTypeColumn) },
                reference::pickListQuery(reference::kGlassTypeList));
            checkReadOrder(reference::name(vocab::kGlassTable),
                { reference::name(vocab::kGlassUColumn), reference::name(vocab::kGlassGColumn) },
                reference::glassTableQuery(reference::GlassColumns::UgAndG));
            checkReadOrder(reference::name(vocab::kGlassTable),
                { reference::name(vocab::kGlassGColumn) },
                reference::glassTableQuery(reference::GlassColumns::G));
            for (const auto &kind : kShadingKinds)
                for (const auto &table : kind.tables)
                    checkReadOrder(
                        table, kind.columns, reference::shadingTableQuery(table, kind.columns));
        }

        void checkReadOrder(const QString &name, const QStringList &columns, const QString &sql)
        {
            const LoadedTable &t = table(name);
            if (!t.usable || !std::all_of(columns.begin(), columns.end(), [&](const QString &c) {
                    return t.columns.contains(c);
                }))
                return; // already reported
            // Compared row by row as the statement runs; a different number of rows
            // is not this problem.
            std::vector<qsizetype> stored;
            for (const QString &column : columns)
                stored.push_back(t.columnIndex(column));
            qsizetype r = 0;
            bool differs = false;
            const auto read = m_db.each(sql, {}, [&](const reference::RowView &row) {
                if (!differs && r < t.rowCount()) {
                    for (qsizetype c = 0; c < columns.size() && !differs; ++c)
                        differs = c >= row.size()
                            || !sameCell(row, static_cast<int>(c),
                                *t.at(r, stored[static_cast<std::size_t>(c)]));
                }
                ++r;
                return true;
            });
            if (!read.ok() || read.value() != t.rowCount() || !differs)
                return;
            add(name, -1, {},
                QStringLiteral("\"%1\" restituisce le righe in un ordine diverso "
                               "da quello del rowid (per un indice): il programma "
                               "le prende per posizione e leggerebbe righe "
                               "sbagliate")
                    .arg(sql));
        }

        // Nothing of the program reads a view or fires a trigger: every one in the file
        // is listed (a view with the name of a table is reported as that table already).
        void checkViewsAndTriggers()
        {
            const auto found = m_db.query(QStringLiteral(
                "SELECT type, name, tbl_name FROM sqlite_master WHERE type IN ('view', 'trigger') "
                "ORDER BY rowid"));
            if (!found.ok())
                return;
            for (const auto &row : found.value()) {
                const QString type = reference::cellToText(row[0]);
                const QString name = reference::cellToText(row[1]);
                if (type == QLatin1String("view")) {
                    if (std::none_of(m_tables.begin(), m_tables.end(), [&](const auto &t) {
                            return t.first.compare(name, Qt::CaseInsensitive) == 0;
                        }))
                        add(name, -1, {},
                            QStringLiteral("vista non prevista: il programma legge solo le "
                                           "tabelle e non la usa"));
                } else {
                    add(name, -1, {},
                        QStringLiteral("trigger non previsto (sulla tabella %1): il programma "
                                       "non scrive nel file e non lo usa")
                            .arg(reference::cellToText(row[2])));
                }
            }
        }

        const reference::Database &m_db;
        std::vector<Problem> m_problems;
        std::map<QString, LoadedTable> m_tables;
        QStringList m_provinceCodes;
    };

} // namespace

QString formatProblem(const Problem &problem)
{
    QString line = problem.table;
    if (problem.row >= 0)
        line += QStringLiteral(", riga %1").arg(problem.row);
    if (!problem.column.isEmpty())
        line += QStringLiteral(", colonna ") + problem.column;
    return line + QStringLiteral(": ") + problem.message;
}

CheckResult checkReferenceDatabase(const QString &path, Summary summary)
{
    CheckResult result;
    const reference::Database db(path);
    if (!db.isOpen()) {
        result.openError = db.openError();
        return result;
    }
    // Opening is lazy: a file that is not a database only fails at its first read.
    const auto probe = db.query(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    if (!probe.ok()) {
        result.openError = probe.failure().detail;
        return result;
    }
    result.opened = true;
    Checker checker(db);
    result.problems = checker.run();
    if (summary == Summary::With)
        result.provenance = provenanceSummary(db,
            checker.texts(
                reference::name(vocab::kProvinceTable), reference::name(vocab::kProvinceColumn)),
            checker.texts(reference::name(vocab::kLatitudeTable),
                reference::name(vocab::kProvinceCodeColumn)));
    return result;
}

ToolOutput checkFile(const QString &path)
{
    ToolOutput out;
    const auto result = checkReferenceDatabase(path, Summary::With);
    if (!result.opened) {
        out.err = (QStringLiteral("Impossibile aprire '") + files::visibleControls(path)
            + QStringLiteral("' come database SQLite: ") + files::visibleControls(result.openError)
            + u'\n')
                      .toUtf8();
        out.status = 2;
        return out;
    }
    // Every line gathered, then encoded and written once.
    QString text;
    const auto line = [&text](const QString &fromFile) {
        text += files::visibleControls(fromFile);
        text += u'\n';
    };
    if (result.problems.empty()) {
        text += QStringLiteral("Nessun problema: '") + files::visibleControls(path)
            + QStringLiteral("' è utilizzabile da tutti i calcoli.\n");
        out.status = 0;
    } else {
        for (const auto &problem : result.problems)
            line(formatProblem(problem));
        text += QString::number(result.problems.size())
            + (result.problems.size() == 1 ? QStringLiteral(" problema trovato")
                                           : QStringLiteral(" problemi trovati"))
            + QStringLiteral(" (righe numerate da 0 nell'ordine di rowid).\n");
        out.status = 1;
    }
    // What the values rest on, after the verdict; it does not change the exit status.
    for (const auto &summaryLine : result.provenance)
        line(summaryLine);
    out.out = text.toUtf8();
    return out;
}

} // namespace brisola::checkdb
