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

    QString originText(const reference::CellOrigin &origin)
    {
        QString text = reference::statusName(origin.status);
        if (!origin.source.isEmpty())
            text += QStringLiteral(" [%1]").arg(origin.source);
        return text;
    }

    // originText of each range's origin, made once per range.
    class OriginTexts {
    public:
        const QString &text(const reference::CellOrigin *origin)
        {
            auto it = m_texts.constFind(origin);
            if (it == m_texts.constEnd())
                it = m_texts.insert(
                    origin, originText(origin ? *origin : reference::CellOrigin {}));
            return *it;
        }

    private:
        QHash<const reference::CellOrigin *, QString> m_texts;
    };

    struct ColumnCell {
        QString name;
        reference::ProvenanceTable::Column column;
        qint64 row;
    };

    // "GIU, LUG stimato [STIMA-KT]; AGO interpolato [S2-INTERP]" for the cells that
    // are not published, in the order met; empty when all are. Neighbouring
    // provinces often rest on the same ranges: the text of each combination of
    // origins is made once.
    using Described = std::map<std::vector<const reference::CellOrigin *>, QString>;

    QString describeCells(
        const std::vector<ColumnCell> &cells, OriginTexts &texts, Described &described)
    {
        std::vector<const reference::CellOrigin *> origins;
        origins.reserve(cells.size());
        for (const auto &cell : cells)
            origins.push_back(cell.column.origin(cell.row));
        const auto known = described.find(origins);
        if (known != described.end())
            return known->second;
        std::vector<std::pair<QString, QStringList>> groups;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const auto &cell = cells[i];
            const reference::CellOrigin *origin = origins[i];
            if (origin && origin->status == CellStatus::Published)
                continue;
            const QString &text = texts.text(origin);
            auto it = std::find_if(
                groups.begin(), groups.end(), [&](const auto &g) { return g.first == text; });
            if (it == groups.end())
                it = groups.insert(groups.end(), { text, {} });
            it->second << cell.name;
        }
        QStringList parts;
        for (const auto &[text, columns] : groups)
            parts << columns.join(QStringLiteral(", ")) + u' ' + text;
        return described.emplace(std::move(origins), parts.join(QStringLiteral("; ")))
            .first->second;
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
    const auto provenance = reference::ProvenanceTable::read(db);
    if (!provenance.ok())
        return { QStringLiteral("Provenienza dei valori: tabella Provenienza illeggibile (%1).")
                     .arg(provenance.error()) };
    if (!provenance.present())
        return { QStringLiteral("Provenienza dei valori: il file non ha la tabella Provenienza, "
                                "lo stato dei valori è sconosciuto.") };

    QStringList lines { QStringLiteral(
        "Provenienza dei valori che non sono pubblicati (stato [fonte]):") };
    const QStringList months = reference::names(calc::kMonthColumns);

    const QString latitudeTable = reference::name(vocab::kLatitudeTable);
    QStringList provinces = columnTexts(
        db, reference::pickListQuery(reference::kProvinceList) + QStringLiteral(" ORDER BY rowid"));
    if (!provinces.isEmpty() && provinces.last() == reference::name(vocab::kPlaceholder))
        provinces.removeLast();
    const QStringList latitudeCodes = columnTexts(db,
        QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
            .arg(reference::name(vocab::kProvinceCodeColumn), latitudeTable));
    // The first latitude row of each code, as the program looks it up.
    QHash<QString, qsizetype> latitudeRows;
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
        for (const QString &month : months)
            cells.push_back({ month, provenance.column(table, month), 0 });
        provinceCells.push_back(std::move(cells));
    }
    const QString roundedLatitude = reference::name(vocab::kRoundedLatitudeColumn);
    std::vector<ColumnCell> latitudeCell
        = { { roundedLatitude, provenance.column(latitudeTable, roundedLatitude), 0 } };
    for (qsizetype p = 0; p < provinces.size(); ++p) {
        QStringList parts;
        for (qsizetype t = 0; t < perProvince.size(); ++t) {
            auto &cells = provinceCells[static_cast<std::size_t>(t)];
            for (auto &cell : cells)
                cell.row = p;
            const QString text = describeCells(cells, texts, described);
            if (!text.isEmpty())
                parts << perProvince.at(t) + u' ' + text;
        }
        const qsizetype latitudeRow = latitudeRows.value(provinces.at(p), -1);
        if (latitudeRow >= 0) {
            latitudeCell.front().row = latitudeRow;
            const QString text = describeCells(latitudeCell, texts, described);
            if (!text.isEmpty())
                parts << latitudeTable + u' ' + text;
        }
        if (!parts.isEmpty())
            lines << QStringLiteral("Provincia %1 (riga %2): %3")
                         .arg(provinces.at(p))
                         .arg(p)
                         .arg(parts.join(QStringLiteral("; ")));
    }

    // Shading tables: one line per table and latitude band, counting its cells by status.
    for (const auto kind :
        { calc::ShadingKind::Overhang, calc::ShadingKind::Fin, calc::ShadingKind::Obstruction }) {
        const QStringList columns = reference::shadingColumns(kind);
        const qint64 rows = kind == calc::ShadingKind::Obstruction ? 8 : 6;
        const qsizetype perBand = columns.size() / 6;
        for (const QString &table : reference::shadingTables(kind)) {
            for (qsizetype band = 0; band < 6; ++band) {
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
                    parts << QStringLiteral("%1 %2").arg(text).arg(count);
                lines << QStringLiteral("%1, fascia L%2: %3 di %4 celle")
                             .arg(table)
                             .arg(band + 1)
                             .arg(parts.join(QStringLiteral(", ")))
                             .arg(perBand * rows);
            }
        }
    }

    // The other tables, column by column, over the rows a calculation reads.
    struct Other {
        QString table;
        QStringList columns;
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
