/*
 * Builds the Italian text lines that tell where the values of a reference database come from,
 * leaving out the published ones. The provenance table is read first, and if it is unreadable or
 * absent a single line saying so is the whole result. Otherwise the lines follow in a fixed order:
 * a heading, the provinces, the shading tables by latitude band, then the remaining tables by
 * column. Rows are matched by 0-based position, so lists of codes must be in rowid order. The
 * province part turns origins into small numbers and reuses the text of each combination, while
 * the later parts build their texts cell by cell.
 */
#include "tools/checkdb/provenancesummary.h"

#include "method/saving.h"
#include "reference/names.h"
#include "reference/provenance.h"
#include "reference/shadingreads.h"

#include <QHash>

#include <algorithm>
#include <map>

namespace brisola::checkdb {

namespace {

    using reference::CellStatus;

    // Gives the status word alone when the source is empty, otherwise the word and the source in
    // brackets. The source fills the only place marker and no further arg() follows here, so a %
    // inside it survives.
    QString originText(const reference::CellOrigin &origin)
    {
        QString text = reference::statusName(origin.status);
        if (!origin.source.isEmpty())
            text += QStringLiteral(" [%1]").arg(origin.source);
        return text;
    }

    // The texts of the origins met, each made once: origins with the same status and
    // source have the same text (no status word holds " ["), so they share one
    // number. A published origin has none (-1): it is left out of the summary.
    class OriginTexts {
    public:
        // Looks up twice: first by address, which is quick for an origin already met, then by
        // status and source, so that equal origins at different addresses get the same number.
        int id(const reference::CellOrigin *origin)
        {
            if (origin && origin->status == CellStatus::Published)
                return -1;
            const auto known = m_ids.constFind(origin);
            if (known != m_ids.constEnd())
                return *known;
            // A null pointer stands for a cell without an origin and is described like a
            // default-constructed one. It is also stored under the null key, so later cells of
            // that kind stop at the first lookup.
            const reference::CellOrigin none;
            const reference::CellOrigin &o = origin ? *origin : none;
            auto found = m_byOrigin.find({ o.status, o.source });
            if (found == m_byOrigin.end()) {
                // The number is the size of m_texts before the text is added, hence its future
                // index. The push_back below must stay paired with this emplace, or text() would
                // return the wrong entry.
                found = m_byOrigin.emplace(std::pair { o.status, o.source }, int(m_texts.size()))
                            .first;
                m_texts.push_back(originText(o));
            }
            m_ids.insert(origin, found->second);
            return found->second;
        }
        // Takes only numbers of 0 or more that id() returned; -1 for a published origin has no
        // text, so callers must skip it first.
        const QString &text(int id) const { return m_texts[static_cast<std::size_t>(id)]; }

    private:
        // Keyed by address, so the provenance table that owns the origins must outlive this
        // object.
        QHash<const reference::CellOrigin *, int> m_ids;
        std::map<std::pair<CellStatus, QString>, int> m_byOrigin;
        std::vector<QString> m_texts;
    };

    struct ColumnCell {
        QString name;
        reference::ProvenanceTable::Column column;
        // 0-based row, rewritten for each province so that the column lookup need not be repeated.
        qint64 row;
    };

    // "GIU, LUG stimato [STIMA-KT]; AGO interpolato [S2-INTERP]" for the cells that
    // are not published, in the order met; empty when all are. Neighbouring
    // provinces often rest on the same origins: the text of each combination is
    // made once.
    using Described = std::map<std::vector<int>, QString>;

    // Turns the cells into a list of origin numbers and uses that list as the key of the finished
    // text. The column names are not in the key, so lists of equal length sharing one Described
    // must have the same names in the same order. This holds here: both monthly tables use the
    // same months, and the latitude list has one cell. The scratch vector is passed in to reuse
    // its storage.
    QString describeCells(const std::vector<ColumnCell> &cells, OriginTexts &texts,
        Described &described, std::vector<int> &scratch)
    {
        scratch.clear();
        for (const auto &cell : cells)
            scratch.push_back(texts.id(cell.column.origin(cell.row)));
        const auto known = described.find(scratch);
        if (known != described.end())
            return known->second;
        // A vector rather than a map, to keep the order in which origins are met. Numbers 0, 1, 0
        // for GIU, LUG, AGO give two groups, "GIU, AGO" with text 0 and then "LUG" with text 1.
        std::vector<std::pair<int, QStringList>> groups;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const int id = scratch[i];
            if (id < 0)
                continue;
            auto it = std::find_if(
                groups.begin(), groups.end(), [&](const auto &g) { return g.first == id; });
            if (it == groups.end())
                it = groups.insert(groups.end(), { id, {} });
            it->second << cells[i].name;
        }
        QStringList parts;
        for (const auto &[id, columns] : groups)
            parts << columns.join(QStringLiteral(", ")) + u' ' + texts.text(id);
        // The empty text of an entirely published combination is stored too, so the commonest
        // outcome is also found at once.
        return described.emplace(scratch, parts.join(QStringLiteral("; "))).first->second;
    }

    // "riga 2", "righe 2–4" for consecutive rows, "righe 2, 4" otherwise.
    QString rowsText(const std::vector<qint64> &rows)
    {
        if (rows.size() == 1)
            return QStringLiteral("riga %1").arg(rows.front());
        if (rows.back() - rows.front() + 1 == static_cast<qint64>(rows.size()))
            return QStringLiteral("righe %1–%2").arg(rows.front()).arg(rows.back());
        QStringList numbers;
        for (const qint64 r : rows)
            numbers << QString::number(r);
        return QStringLiteral("righe ") + numbers.join(QStringLiteral(", "));
    }

    // Returns the first column of the query's rows as text, in query order. A failed query gives
    // an empty list, just as an empty table does.
    QStringList columnTexts(const reference::Database &db, const QString &select)
    {
        QStringList texts;
        const auto read = db.query(select);
        if (read.ok())
            for (const auto &row : read.value())
                texts << reference::cellToText(row.front());
        return texts;
    }

} // namespace

QStringList provenanceSummary(const reference::Database &db)
{
    return provenanceSummary(db, std::nullopt, std::nullopt);
}

// A list that is passed in replaces the query even when it is empty; only nullopt causes a read. A
// caller that has already read the tables can thus avoid reading them again.
QStringList provenanceSummary(const reference::Database &db,
    const std::optional<QStringList> &provinceList,
    const std::optional<QStringList> &latitudeCodeList)
{
    const auto provenance = reference::ProvenanceTable::read(db);
    if (!provenance.ok())
        return { QStringLiteral("Provenienza dei valori: tabella Provenienza illeggibile (%1).")
                     .arg(provenance.error()) };
    if (!provenance.present())
        return { QStringLiteral("Provenienza dei valori: il file non ha la tabella Provenienza, "
                                "lo stato dei valori è sconosciuto.") };

    // The heading is returned even when no line follows it, which is the case when no value is
    // found to be other than published.
    QStringList lines { QStringLiteral(
        "Provenienza dei valori che non sono pubblicati (stato [fonte]):") };
    const QStringList months = reference::names(calc::kMonthColumns);

    const QString latitudeTable = reference::name(vocab::kLatitudeTable);
    QStringList provinces = provinceList
        ? *provinceList
        : columnTexts(db,
            reference::pickListQuery(reference::kProvinceList) + QStringLiteral(" ORDER BY rowid"));
    // The placeholder is an entry of the pick list, not a province. Only the last position is
    // tested, and removing it there leaves the row numbers of the others unchanged.
    if (!provinces.isEmpty() && provinces.last() == reference::name(vocab::kPlaceholder))
        provinces.removeLast();
    const QStringList latitudeCodes = latitudeCodeList
        ? *latitudeCodeList
        : columnTexts(db,
            QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                .arg(reference::name(vocab::kProvinceCodeColumn), latitudeTable));
    // The first latitude row of each code, as the program looks it up.
    QHash<QString, qsizetype> latitudeRows;
    latitudeRows.reserve(latitudeCodes.size());
    // The contains() test keeps the first row of a repeated code; insert() alone would overwrite
    // it with the last one.
    for (qsizetype r = 0; r < latitudeCodes.size(); ++r)
        if (!latitudeRows.contains(latitudeCodes.at(r)))
            latitudeRows.insert(latitudeCodes.at(r), r);
    // The seven columns a province's line looks at, found once.
    OriginTexts texts;
    Described described;
    const QStringList perProvince
        = { reference::name(vocab::kIrradiationTable), reference::name(vocab::kDiffuseRatioTable) };
    std::vector<std::vector<ColumnCell>> provinceCells;
    for (const QString &table : perProvince) {
        std::vector<ColumnCell> cells;
        // Row 0 is only a starting value, replaced before the cells are described. The outer
        // vector follows the order of perProvince, because both are indexed by t below.
        for (const QString &month : months)
            cells.push_back({ month, provenance.column(table, month), 0 });
        provinceCells.push_back(std::move(cells));
    }
    const QString roundedLatitude = reference::name(vocab::kRoundedLatitudeColumn);
    std::vector<ColumnCell> latitudeCell
        = { { roundedLatitude, provenance.column(latitudeTable, roundedLatitude), 0 } };
    // "RadsolarePORIZZ GIU, LUG, AGO stimato [STIMA-KT]; …", the parts joined as met.
    QString provinceParts;
    // Skips empty texts before adding a separator, so a table with only published cells leaves no
    // stray "; " or bare table name.
    const auto addPart = [&provinceParts](const QString &table, const QString &text) {
        if (text.isEmpty())
            return;
        if (!provinceParts.isEmpty())
            provinceParts += QStringLiteral("; ");
        provinceParts += table;
        provinceParts += u' ';
        provinceParts += text;
    };
    std::vector<int> scratch;
    for (qsizetype p = 0; p < provinces.size(); ++p) {
        // The string is shared by all provinces through addPart, so it must be emptied here or one
        // province's parts would run into the next line.
        provinceParts.resize(0);
        for (qsizetype t = 0; t < perProvince.size(); ++t) {
            auto &cells = provinceCells[static_cast<std::size_t>(t)];
            for (auto &cell : cells)
                cell.row = p;
            addPart(perProvince.at(t), describeCells(cells, texts, described, scratch));
        }
        const QString &code = provinces.at(p);
        // A code with no latitude row gives -1, and the line then covers only the two monthly
        // tables.
        const qsizetype latitudeRow = latitudeRows.value(code, -1);
        if (latitudeRow >= 0) {
            latitudeCell.front().row = latitudeRow;
            addPart(latitudeTable, describeCells(latitudeCell, texts, described, scratch));
        }
        if (provinceParts.isEmpty())
            continue;
        // Put together directly: a code (or a source) holding a % and a digit is
        // printed as it is, where arg() would read it as a place marker.
        QString line;
        // The fixed pieces take 10 + 7 + 3 = 20 characters, so the 32 leaves 12 for the digits of
        // the row number.
        line.reserve(code.size() + provinceParts.size() + 32);
        line += QStringLiteral("Provincia ");
        line += code;
        line += QStringLiteral(" (riga ");
        line += QString::number(p);
        line += QStringLiteral("): ");
        line += provinceParts;
        lines << line;
    }

    // Shading tables: one line per table and latitude band, counting its cells by status.
    for (const auto kind :
        { calc::ShadingKind::Overhang, calc::ShadingKind::Fin, calc::ShadingKind::Obstruction }) {
        const QStringList columns = reference::shadingColumns(kind);
        const qint64 rows = kind == calc::ShadingKind::Obstruction ? 8 : 6;
        // The columns are taken as six equal, contiguous runs, one per band. With 24 columns
        // perBand would be 4, and band 1 would cover columns 4 to 7 and be printed as L2.
        const qsizetype perBand = columns.size() / 6;
        for (const QString &table : reference::shadingTables(kind)) {
            for (qsizetype band = 0; band < 6; ++band) {
                // Started afresh for each band. Being a map, it lists the statuses in text order,
                // not in the order met.
                std::map<QString, int> counts;
                for (qsizetype c = band * perBand; c < (band + 1) * perBand; ++c)
                    for (qint64 r = 0; r < rows; ++r) {
                        const auto origin = provenance.origin(table, columns.at(c), r);
                        if (origin.status != CellStatus::Published)
                            ++counts[originText(origin)];
                    }
                if (counts.empty())
                    continue;
                QStringList parts;
                for (const auto &[text, count] : counts)
                    parts << text + u' ' + QString::number(count);
                // One arg() with every text: a source holding a % and a digit
                // stays as it is.
                lines << QStringLiteral("%1, fascia L%2: %3 di %4 celle")
                             .arg(table, QString::number(band + 1),
                                 parts.join(QStringLiteral(", ")), QString::number(perBand * rows));
            }
        }
    }

    // The other tables, column by column, over the rows a calculation reads.
    struct Other {
        QString table;
        QStringList columns;
        // First and last are 0-based and both included, so 5 and 7 mean three rows.
        qint64 first;
        qint64 last;
    };
    const QStringList fw = reference::namesAt(calc::kFwColumns, calc::kFwColumnsRead);
    const std::vector<Other> others = {
        { reference::name(vocab::kDeclinationTable), { reference::name(vocab::kDeclinationColumn) },
            5, 7 },
        { reference::name(vocab::kHourAngleTable), reference::names(vocab::kHourAngleColumns), 5,
            7 },
        { reference::name(vocab::kGlassTable),
            { reference::name(vocab::kGlassUColumn), reference::name(vocab::kGlassGColumn) }, 0,
            3 },
        { reference::name(vocab::kFshTable),
            reference::namesAt(calc::kFshColumns, calc::kFshColumnsRead), 2, 4 },
        { reference::name(vocab::kFwSingleTable), fw, 2, 4 },
        { reference::name(vocab::kFwDoubleTable), fw, 2, 4 },
        { reference::name(vocab::kFwTripleTable), fw, 2, 4 },
    };
    for (const auto &other : others) {
        for (const QString &column : other.columns) {
            // Groups keep the order of their first row. If rows 5 and 6 share one origin text and
            // row 7 has another, the line reads "righe 5–6 …; riga 7 …".
            std::vector<std::pair<QString, std::vector<qint64>>> groups;
            for (qint64 r = other.first; r <= other.last; ++r) {
                const auto origin = provenance.origin(other.table, column, r);
                if (origin.status == CellStatus::Published)
                    continue;
                const QString text = originText(origin);
                auto it = std::find_if(
                    groups.begin(), groups.end(), [&](const auto &g) { return g.first == text; });
                if (it == groups.end())
                    it = groups.insert(groups.end(), { text, {} });
                // A new group receives its first row at once, and r only grows, which gives
                // rowsText() the non-empty ascending list it needs.
                it->second.push_back(r);
            }
            QStringList parts;
            for (const auto &[text, rows] : groups)
                parts << rowsText(rows) + u' ' + text;
            if (!parts.isEmpty())
                lines << QStringLiteral("%1, colonna %2: %3")
                             .arg(other.table, column, parts.join(QStringLiteral("; ")));
        }
    }
    return lines;
}

} // namespace brisola::checkdb
