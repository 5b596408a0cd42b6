/*
 * Finds which reference cells behind a calculation are not published values, and words the notes
 * about them. ProvenanceTable::read() loads the table Provenienza as ranges of rows, and index()
 * paints them into segments for each column, where origin() looks a row up.
 * calculationProvenance() works the cells out from the inputs, while cellProvenance() is given
 * them; both feed a Collector, which drops published and repeated cells and gathers the notes. A
 * failure comes back as a result carrying an error text. The cells listed here must follow the
 * reads of the saving calculation, or the notes would speak of other cells.
 */
#include "reference/provenance.h"

#include "method/radiation.h"
#include "method/saving.h"
#include "method/shading.h"
#include "reference/glassreads.h"
#include "reference/names.h"
#include "reference/referencedb.h"
#include "reference/shadingreads.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>

namespace brisola::reference {

namespace {

    struct StatusWord {
        CellStatus status;
        const char *word;
    };
    // Used in both directions, from status to word and from word to status. statusWords() decodes
    // it in the same order, so one index serves both. Unknown has no word here.
    const StatusWord kStatusWords[] = {
        { CellStatus::Published, "pubblicato" },
        { CellStatus::Interpolated, "interpolato" },
        { CellStatus::Estimated, "stimato" },
        { CellStatus::UserSupplied, "fornito dall'utente" },
    };

    // The tables without repeats, for recognising one by name; kFwTableOfGlass lists the double
    // one twice because it goes by glass type.
    constexpr std::array<std::string_view, 3> kFwTables
        = { vocab::kFwSingleTable, vocab::kFwDoubleTable, vocab::kFwTripleTable };

    // What a note says of a table's cells: the quantity, whether its adjectives
    // are feminine, what the value belongs to and the standard it should come from.
    struct Quantity {
        QString name;
        bool feminine = false;
        // May be empty, and then spaced() adds nothing to the note.
        QString of;
        // Starts with its preposition, as in "dalla UNI 10349", because the note appends it
        // straight after "non tratto".
        QString standard;
    };

    Quantity quantityOf(const QString &table, CellStatus status)
    {
        const QString climate = QStringLiteral("dalla UNI 10349");
        const QString method = QStringLiteral("dalla UNI/TS 11300-1");
        // Of all the wording chosen here, only this depends on the status: an interpolated shading
        // factor is tied to the angle class, any other to the latitude band.
        const QString shadingOf = status == CellStatus::Interpolated
            ? QStringLiteral("per la classe di angolo")
            : QStringLiteral("per la fascia di latitudine");
        const auto is = [&table](std::string_view candidate) { return table == name(candidate); };
        const auto isOneOf
            = [&is](const auto &names) { return std::any_of(names.begin(), names.end(), is); };
        if (is(vocab::kIrradiationTable))
            return { QStringLiteral("Irradiazione"), true, QStringLiteral("per la provincia"),
                climate };
        if (is(vocab::kDiffuseRatioTable))
            return { QStringLiteral("Rapporto tra irradiazione diffusa e globale"), false,
                QStringLiteral("per la provincia"), climate };
        if (is(vocab::kLatitudeTable))
            return { QStringLiteral("Latitudine"), true, QStringLiteral("della provincia"),
                climate };
        if (is(vocab::kDeclinationTable))
            return { QStringLiteral("Declinazione solare"), true, QStringLiteral("del mese"),
                climate };
        if (is(vocab::kHourAngleTable))
            return { QStringLiteral("Angolo orario del tramonto"), false,
                QStringLiteral("per la fascia di latitudine"), climate };
        if (is(vocab::kGlassTable))
            return { QStringLiteral("Trasmittanza solare del vetro"), true,
                QStringLiteral("per il tipo di vetro"), method };
        if (is(vocab::kFshTable))
            return { QStringLiteral("Fattore di utilizzo della schermatura F_sh"), false,
                QStringLiteral("per l'esposizione"), method };
        if (isOneOf(kFwTables))
            return { QStringLiteral("Fattore di correzione F_W del vetro"), false,
                QStringLiteral("per l'esposizione"), method };
        if (isOneOf(vocab::kOverhangTables))
            return { QStringLiteral("Fattore di riduzione dell'aggetto orizzontale"), false,
                shadingOf, method };
        if (isOneOf(vocab::kFinTables))
            return { QStringLiteral("Fattore di riduzione dell'aggetto verticale"), false,
                shadingOf, method };
        if (isOneOf(vocab::kObstructionTables))
            return { QStringLiteral("Fattore di riduzione dell'ostruzione"), false, shadingOf,
                method };
        // A table not named above still gets a note, with its own name in it and nothing said of
        // what the value belongs to.
        return { QStringLiteral("Valore della tabella ") + table, false, QString(),
            QStringLiteral("da una norma") };
    }

    QString spaced(const QString &text)
    {
        return text.isEmpty() ? QString() : u' ' + text;
    }

    // Collects the cells read, in order, each once.
    class Collector {
    public:
        explicit Collector(const ProvenanceTable &table)
            : m_table(table)
        {
        }

        void add(const QString &table, const QString &column, qint64 row)
        {
            const CellOrigin origin = m_table.origin(table, column, row);
            if (origin.status == CellStatus::Published)
                return;
            // Table, column and row together identify a cell, so the same cell read for two
            // purposes is listed once.
            const bool seen
                = std::any_of(m_out.cells.begin(), m_out.cells.end(), [&](const auto &c) {
                      return c.table == table && c.column == column && c.row == row;
                  });
            if (seen)
                return;
            const QString note = provenanceNote(table, origin.status);
            m_out.cells.push_back({ table, column, row, origin, note });
            // Notes have no row in them, so cells can share one: three estimated months of one
            // F_sh column give three cells but a single note.
            if (!m_out.notes.contains(note))
                m_out.notes.append(note);
        }

        // Not const, so that a caller can move the result out when done; the Collector is of no
        // further use after that.
        CalculationProvenance &result() { return m_out; }

    private:
        // Held by reference, so the table has to outlive the Collector.
        const ProvenanceTable &m_table;
        CalculationProvenance m_out;
    };

    // Position of the first row holding the text in the table's one column, or -1.
    std::optional<qint64> positionOf(
        const Database &db, const QString &select, const QString &text, QString *error)
    {
        const Read<QStringList> read = readFirstColumn(db, select);
        // Two kinds of miss are kept apart: no value means the read failed and *error says why,
        // while -1 means the list was read but does not hold the text.
        if (!read.ok()) {
            *error = read.failure().detail;
            return std::nullopt;
        }
        return read.value().indexOf(text);
    }

    // The F_W table of each glass type, in the order of the glass types.
    constexpr std::array<std::string_view, 4> kFwTableOfGlass = { vocab::kFwSingleTable,
        vocab::kFwDoubleTable, vocab::kFwDoubleTable, vocab::kFwTripleTable };

    QString fwTableName(const QString &glassType)
    {
        // The -1 of an unlisted glass type must be caught before the cast, which would turn it
        // into a huge index. The empty name tells the caller to skip the F_W cells.
        const int row = glassRowIndex(glassType);
        return row < 0 ? QString() : name(kFwTableOfGlass[static_cast<std::size_t>(row)]);
    }

    CalculationProvenance failed(const QString &error)
    {
        CalculationProvenance out;
        out.error = error;
        return out;
    }

} // namespace

namespace {

    // The stored words, made once: the table Provenienza of a large file has
    // thousands of rows.
    const std::array<QString, std::size(kStatusWords)> &statusWords()
    {
        // The static is filled on first use, and the language guarantees that this happens once
        // even if several threads arrive together.
        static const std::array<QString, std::size(kStatusWords)> words = [] {
            std::array<QString, std::size(kStatusWords)> out;
            for (std::size_t i = 0; i < out.size(); ++i)
                out[i] = QString::fromUtf8(kStatusWords[i].word);
            return out;
        }();
        return words;
    }

} // namespace

QString statusName(CellStatus status)
{
    for (std::size_t i = 0; i < std::size(kStatusWords); ++i)
        if (kStatusWords[i].status == status)
            return statusWords()[i];
    // Reached by Unknown, which has no stored word.
    return QStringLiteral("sconosciuto");
}

std::optional<CellStatus> statusFromName(const QString &name)
{
    // The match is exact, so a word in capitals or with a blank around it gives no status.
    const auto &words = statusWords();
    for (std::size_t i = 0; i < words.size(); ++i)
        if (name == words[i])
            return kStatusWords[i].status;
    return std::nullopt;
}

// Ends in one of three states: an error with no ranges, a file without the table (no error,
// m_present unset), or a complete read with m_present set, even when the table has no rows.
ProvenanceTable ProvenanceTable::read(const Database &db, Lookups lookups)
{
    ProvenanceTable out;
    // The catalogue is asked first, so a missing table can be told from a query that fails.
    const Read<std::vector<Row>> found
        = db.query(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1"),
            { name(vocab::kProvenanceTable) });
    if (!found.ok()) {
        out.m_error = found.failure().detail;
        return out;
    }
    if (found.value().empty())
        return out;
    // The same few names and sources repeat over thousands of rows: one copy of
    // each, found by the stored bytes without decoding them again.
    // Rows next to each other mostly repeat one of the last few texts of a column:
    // those are compared first.
    struct Recent {
        QByteArray bytes;
        QString text;
    };
    // Four slots for each of the seven columns, newest first. Columns 2 to 4 are read by `number`
    // and `status` and leave theirs unused.
    std::array<std::array<Recent, 4>, 7> recent;
    // Holds each text stored as text once, for the whole read. The Recent slots share its keys and
    // values, as Qt copies these without duplicating the data.
    QHash<QByteArray, QString> texts;
    // The same for cells not stored as text, which are keyed by their converted form.
    QSet<QString> others;
    const auto shared = [&](const RowView &row, int column) -> QString {
        if (row.kind(column) == RowView::Kind::Text) {
            const QByteArrayView bytes = row.bytes(column, RowView::Kind::Text);
            auto &last = recent[static_cast<std::size_t>(column)];
            // A slot not yet filled has a null text and is passed over; its empty bytes would
            // otherwise equal those of an empty cell.
            for (std::size_t i = 0; i < last.size(); ++i)
                if (!last[i].text.isNull() && QByteArrayView(last[i].bytes) == bytes) {
                    // Brings the match to the front and moves those before it back by one: with i
                    // = 2, a b c d becomes c a b d.
                    std::rotate(last.begin(), last.begin() + i, last.begin() + i + 1);
                    return last.front().text;
                }
            // This key borrows the row's bytes, which is enough for a lookup. The key that stays
            // in the hash is made with toByteArray(), so that it owns its bytes and does not
            // depend on the row's memory.
            const QByteArray key = QByteArray::fromRawData(bytes.data(), bytes.size());
            auto it = texts.constFind(key);
            if (it == texts.constEnd())
                it = texts.insert(bytes.toByteArray(), QString::fromUtf8(bytes));
            // The oldest slot comes round to the front and is then overwritten: a b c d becomes d
            // a b c, and d gives way to the new text.
            std::rotate(last.begin(), last.end() - 1, last.end());
            last.front() = { it.key(), it.value() };
            return it.value();
        }
        const QString text = cellToText(row.cell(column));
        const auto it = others.constFind(text);
        return it != others.constEnd() ? *it : *others.insert(text);
    };
    // Integers are taken straight from the row; other kinds go through a Cell and the usual
    // conversion, which may give nothing.
    const auto number = [](const RowView &row, int column) -> std::optional<double> {
        if (row.kind(column) == RowView::Kind::Integer)
            return static_cast<double>(row.integer(column));
        return cellToNumber(row.cell(column));
    };
    // Text and blob cells are compared as raw bytes, which spares decoding the word on every row.
    // Whatever matches no word becomes Unknown, so the range is kept and still overrides earlier
    // ones.
    const auto status = [](const RowView &row, int column) {
        const RowView::Kind kind = row.kind(column);
        if (kind == RowView::Kind::Text || kind == RowView::Kind::Blob) {
            const QByteArrayView bytes = row.bytes(column, kind);
            for (const auto &word : kStatusWords)
                if (bytes == QByteArrayView(word.word))
                    return word.status;
        }
        return statusFromName(cellToText(row.cell(column))).value_or(CellStatus::Unknown);
    };
    // Carried from one index() call to the next, so that a run of ranges for the same column looks
    // its segments up once.
    Segments *lastSegments = nullptr;
    // The order by rowid decides the outcome, not just the listing: where two ranges overlap, the
    // one indexed later wins, so the later row of the table does.
    const Read<qsizetype> rows
        = db.each(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                      .arg(names(vocab::kProvenanceColumns).join(QStringLiteral(", ")),
                          name(vocab::kProvenanceTable)),
            {}, [&](const RowView &row) {
                if (row.size() < 7)
                    return false;
                const auto first = number(row, 2);
                const auto last = number(row, 3);
                // A range lacking a numeric end cannot be placed and is passed over without
                // failing the read.
                if (!first || !last)
                    return true;
                ProvenanceRange range;
                range.table = shared(row, 0);
                range.column = shared(row, 1);
                // The cast drops any fraction, so an end stored as 3.9 becomes row 3.
                range.first = static_cast<qint64>(*first);
                range.last = static_cast<qint64>(*last);
                range.origin.status = status(row, 4);
                range.origin.source = shared(row, 5);
                range.origin.sourceText = shared(row, 6);
                out.m_ranges.push_back(std::move(range));
                // Done after the push, since index() finds the range by its position in m_ranges
                // and also looks at the one before it.
                if (lookups == Lookups::Indexed)
                    out.index(out.m_ranges.size() - 1, lastSegments);
                return true;
            });
    if (!rows.ok()) {
        // Ranges gathered before the failure are dropped, so that part of a table is not taken for
        // the whole.
        out.m_ranges.clear();
        out.m_index.clear();
        out.m_error = rows.failure().detail;
        return out;
    }
    out.m_present = true;
    return out;
}

// Paints the range over its column's segments: what it covers is its own from now
// on, as a later range wins over an earlier one.
void ProvenanceTable::index(std::size_t range, Segments *&last)
{
    const ProvenanceRange &r = m_ranges[range];
    if (r.first > r.last) {
        // The next call trusts `last` when its range names the same column as this one. This
        // range's segments were not looked up, so keeping the old pointer could paint the next
        // range into another column.
        last = nullptr;
        return; // covers nothing
    }
    // The pointer is reused only if the range just before names the same table and column;
    // otherwise the segments are looked up, and created on the column's first range.
    if (!last || range == 0 || m_ranges[range - 1].table != r.table
        || m_ranges[range - 1].column != r.column)
        last = &m_index[{ r.table, r.column }];
    // Segments are keyed by their first row and never overlap. Painting rows 3 to 5 over a segment
    // 0 to 9 leaves 0 to 2 and 6 to 9 with the old range and gives 3 to 5 to the new one.
    Segments &segments = *last;
    auto it = segments.lower_bound(r.first);
    // A segment that starts before the range and reaches into it keeps its head,
    // and its tail when it reaches past the range.
    if (it != segments.begin()) {
        const auto before = std::prev(it);
        if (before->second.last >= r.first) {
            // The tail is stored before the head is cut, because the copy needs the old last row.
            if (before->second.last > r.last)
                segments[r.last + 1] = before->second;
            before->second.last = r.first - 1;
        }
    }
    // Segments that start inside the range are covered; one that reaches past it
    // keeps its tail.
    it = segments.lower_bound(r.first);
    while (it != segments.end() && it->first <= r.last) {
        // Copied first, since erase() destroys the segment and its tail may still be needed.
        const Segment segment = it->second;
        it = segments.erase(it);
        // With 4 to 6 and 8 to 12 stored, painting 3 to 9 erases both and puts 10 to 12 back. The
        // loop can stop there: segments do not overlap, so none after this one starts inside the
        // range.
        if (segment.last > r.last) {
            segments[r.last + 1] = segment;
            break;
        }
    }
    // By now nothing else covers these rows, which keeps the segments free of overlaps for the
    // next call.
    segments[r.first] = { r.last, range };
}

CellOrigin ProvenanceTable::origin(const QString &table, const QString &column, qint64 row) const
{
    // `this->` is needed because the parameter `column` hides the method of that name. A row no
    // range covers gives a default CellOrigin.
    const CellOrigin *origin = this->column(table, column).origin(row);
    return origin ? *origin : CellOrigin {};
}

ProvenanceTable::Column ProvenanceTable::column(const QString &table, const QString &column) const
{
    Column out;
    const auto found = m_index.find({ table, column });
    if (found != m_index.end()) {
        // The Column only points into this table, so it must not outlive it. For a column without
        // ranges both pointers stay unset, and its origin() gives null for any row.
        out.m_segments = &found->second;
        out.m_ranges = &m_ranges;
    }
    return out;
}

const CellOrigin *ProvenanceTable::Column::origin(qint64 row) const
{
    if (!m_segments)
        return nullptr;
    // Finds the first segment starting after the row; only the one before it can hold the row.
    // With segments 0 to 2 and 6 to 9, row 4 lands on the second, steps back to the first, and is
    // uncovered because 2 < 4.
    auto it = m_segments->upper_bound(row);
    if (it == m_segments->begin())
        return nullptr;
    --it;
    if (it->second.last < row)
        return nullptr;
    return &(*m_ranges)[it->second.range].origin;
}

QString provenanceNote(const QString &table, CellStatus status)
{
    const Quantity q = quantityOf(table, status);
    // The adjective agrees with the quantity: an estimated latitude reads "Latitudine stimata
    // della provincia: valore non tratto dalla UNI 10349", while a factor is "stimato".
    const QChar ending = q.feminine ? u'a' : u'o';
    switch (status) {
    case CellStatus::Published:
        return q.name + spaced(q.of) + QStringLiteral(": valore pubblicato");
    case CellStatus::Interpolated:
        return q.name + QStringLiteral(" interpolat") + ending + spaced(q.of)
            + QStringLiteral(": valore non tratto direttamente ") + q.standard;
    case CellStatus::Estimated:
        return q.name + QStringLiteral(" stimat") + ending + spaced(q.of)
            + QStringLiteral(": valore non tratto ") + q.standard;
    case CellStatus::UserSupplied:
        return q.name + QStringLiteral(" fornit") + ending + QStringLiteral(" dall'utente")
            + spaced(q.of);
    // Leaves the switch for the closing return, which also serves any value outside the cases.
    case CellStatus::Unknown:
        break;
    }
    return q.name + spaced(q.of)
        + QStringLiteral(": provenienza non indicata nel file di riferimento");
}

CalculationProvenance calculationProvenance(const Database &db, const CalculationInputs &in)
{
    const ProvenanceTable provenance = ProvenanceTable::read(db);
    if (!provenance.ok())
        return failed(QStringLiteral("Errore nella lettura della tabella Provenienza:\n")
            + provenance.error());

    QString error;
    // Each position read only once the one before it was: a failed read leaves
    // the error and no position.
    std::optional<qint64> provinceRow
        = positionOf(db, pickListQuery(kProvinceList), in.province, &error);
    std::optional<qint64> glassRow;
    if (provinceRow.has_value())
        glassRow = positionOf(db, pickListQuery(kGlassTypeList), in.glassType, &error);
    // Runs even when a position above could not be read; the message below then prefers that
    // earlier error to this one.
    const Read<std::vector<Row>> latitudeRows
        = db.query(QStringLiteral("SELECT %1 FROM %2")
                       .arg(name(vocab::kProvinceCodeColumn), name(vocab::kLatitudeTable)));
    if (!provinceRow.has_value() || !glassRow.has_value() || !latitudeRows.ok())
        return failed(QStringLiteral("Errore nella lettura del file di riferimento:\n")
            + (error.isEmpty() ? latitudeRows.failure().detail : error));
    // From here on both positions were read, and a negative one means the text is not in its list.
    if (*provinceRow < 0)
        return failed(QStringLiteral("Provincia '%1' non presente nel file di riferimento.")
                          .arg(in.province));
    if (*glassRow < 0)
        return failed(QStringLiteral("Tipo di vetro '%1' non presente nel file di riferimento.")
                          .arg(in.glassType));
    // The latitude row is searched by province code in the latitude table itself rather than taken
    // from the province list. The condition on latitudeRow stops at the first match.
    qint64 latitudeRow = -1;
    for (std::size_t r = 0; r < latitudeRows.value().size() && latitudeRow < 0; ++r)
        if (cellToText(latitudeRows.value()[r].front()) == in.province)
            latitudeRow = static_cast<qint64>(r);
    const auto latitudeCell = readLatitude(db, in.province, LatitudeColumn::Rounded);
    // The read may fail, find no cell or find one that is no number; all three end in the same
    // message below.
    const std::optional<double> latitude = latitudeCell.ok() && latitudeCell.value()
        ? cellToNumber(*latitudeCell.value())
        : std::nullopt;
    if (latitudeRow < 0 || !latitude)
        return failed(QStringLiteral("Nessuna latitudine utilizzabile per la provincia '%1'.")
                          .arg(in.province));

    Collector cells(provenance);
    cells.add(name(vocab::kLatitudeTable), name(vocab::kRoundedLatitudeColumn), latitudeRow);

    // The same cells, in the same order, as the saving calculation reads them.
    const bool horizontalPlane = in.exposure == name(vocab::kHorizontalPlane);
    // Without a tilt text the exposure decides: 0.00 for the horizontal plane, 90.00 for anything
    // else.
    const QString tiltText
        = in.tiltText.value_or(horizontalPlane ? QStringLiteral("0.00") : QStringLiteral("90.00"));
    const bool tilted = !calc::isHorizontalCase(tiltText.toStdString());
    const calc::ExposureSettings settings
        = calc::exposureSettings(in.exposure.toStdString(), tilted);
    const QStringList months = names(calc::kMonthColumns);
    // June, July and August are rows 5 to 7 of the monthly tables and rows 2 to 4
    // of TABFsh and the F_W tables.
    constexpr qint64 kJanuaryBased = 5;
    constexpr qint64 kAprilBased = 2;

    cells.add(name(vocab::kGlassTable), name(vocab::kGlassGColumn), *glassRow);
    if (tilted) {
        for (qint64 m = 0; m < 3; ++m)
            cells.add(
                name(vocab::kDeclinationTable), name(vocab::kDeclinationColumn), kJanuaryBased + m);
        const QString hourAngleColumn
            = name(vocab::kHourAngleColumns[calc::hourAngleColumn(*latitude)]);
        for (qint64 m = 0; m < 3; ++m)
            cells.add(name(vocab::kHourAngleTable), hourAngleColumn, kJanuaryBased + m);
        // This table lies the other way round from the two before it: the months are its columns
        // and the provinces its rows.
        for (const QString &month : months)
            cells.add(name(vocab::kDiffuseRatioTable), month, *provinceRow);
    }
    const QString fshColumn = name(calc::kFshColumns[settings.fshColumn]);
    for (qint64 m = 0; m < 3; ++m)
        cells.add(name(vocab::kFshTable), fshColumn, kAprilBased + m);
    const QString fwTable = fwTableName(in.glassType);
    // A glass type without an F_W table adds no cells here, and the rest goes on.
    if (!fwTable.isEmpty()) {
        const QString fwColumn = name(calc::kFwColumns[settings.fwColumn]);
        for (qint64 m = 0; m < 3; ++m)
            cells.add(fwTable, fwColumn, kAprilBased + m);
    }
    // A horizontal case facing anything but the horizontal plane takes no irradiation.
    if (tilted || horizontalPlane)
        for (const QString &month : months)
            cells.add(name(vocab::kIrradiationTable), month, *provinceRow);

    // The factors of each element applied, as the factor lookup reads them: an
    // angle of exactly 0 reads no table, nor does a fin side without a column.
    const struct {
        calc::ShadingKind kind;
        std::optional<double> angle;
        // For a fin this is the side it stands on; for the other elements it is the exposure of
        // the surface itself.
        QString exposure;
    } elements[] = {
        { calc::ShadingKind::Overhang, in.overhangAngle, in.exposure },
        { calc::ShadingKind::Fin, in.finAngle, in.finSide },
        { calc::ShadingKind::Obstruction, in.obstructionAngle, in.exposure },
    };
    const int band = calc::latitudeBand(*latitude);
    for (const auto &element : elements) {
        // No angle means the element is not applied, and like an angle of 0 it adds no cells.
        if (!element.angle || *element.angle == 0.0)
            continue;
        const auto offset = calc::exposureOffset(element.kind, element.exposure.toStdString());
        if (!offset)
            continue;
        const QStringList columns = shadingColumns(element.kind);
        // Latitude band and exposure together pick the column, while the class of the angle picks
        // the row.
        const int column = calc::shadingColumn(element.kind, band, *offset);
        if (column < 0 || column >= columns.size())
            continue;
        const qint64 row = calc::angleClass(element.kind, *element.angle);
        // Every table of the element's kind is listed at the same column and row.
        for (const QString &table : shadingTables(element.kind))
            cells.add(table, columns.at(column), row);
    }

    CalculationProvenance out = std::move(cells.result());
    out.ok = true;
    // Lets a caller tell a file that has no table Provenienza from one whose cells could be looked
    // up.
    out.provenanceKnown = provenance.present();
    return out;
}

CellRefs cellRefs(const calc::CellReads &reads)
{
    // The key stays empty because these reads already carry their row, so cellProvenance() has no
    // code to search for.
    CellRefs out;
    out.reserve(reads.size());
    for (const calc::CellRead &read : reads)
        out.push_back({ QString::fromStdString(read.table), QString::fromStdString(read.column),
            static_cast<qint64>(read.row), QString() });
    return out;
}

CalculationProvenance cellProvenance(const Database &db, const CellRefs &cells)
{
    const ProvenanceTable provenance = ProvenanceTable::read(db);
    if (!provenance.ok())
        return failed(QStringLiteral("Errore nella lettura della tabella Provenienza:\n")
            + provenance.error());
    // A cell read by province code is at the first row holding the code, the
    // row the read by code takes.
    std::optional<std::vector<Row>> codes;
    Collector collected(provenance);
    for (const CellRef &cell : cells) {
        qint64 row = cell.row;
        if (row < 0 && !cell.key.isEmpty()) {
            // The codes are queried only when a cell comes with a key and no row; a list given
            // wholly by rows needs no such query.
            if (!codes) {
                const Read<std::vector<Row>> read
                    = db.query(QStringLiteral("SELECT %1 FROM %2")
                                   .arg(name(vocab::kProvinceCodeColumn), cell.table));
                if (!read.ok())
                    return failed(QStringLiteral("Errore nella lettura del file di riferimento:\n")
                        + read.failure().detail);
                codes = read.value();
            }
            for (std::size_t r = 0; r < codes->size() && row < 0; ++r)
                if (!(*codes)[r].empty() && cellToText((*codes)[r].front()) == cell.key)
                    row = static_cast<qint64>(r);
        }
        // A code found nowhere leaves the row at -1, and the cell is left out without failing the
        // others.
        if (row >= 0)
            collected.add(cell.table, cell.column, row);
    }
    CalculationProvenance out = std::move(collected.result());
    out.ok = true;
    out.provenanceKnown = provenance.present();
    return out;
}

CalculationProvenance calculationProvenance(const QString &path, const CalculationInputs &inputs)
{
    // Tested before opening, so that a missing file gets a message of its own instead of a
    // connection error.
    if (!QFileInfo::exists(path))
        return failed(QStringLiteral("Il database '%1' non esiste.").arg(path));
    const Database db(path);
    if (!db.isOpen())
        return failed(QStringLiteral("Errore di connessione al database:\n") + db.openError());
    return calculationProvenance(db, inputs);
}

} // namespace brisola::reference
