#include "tools/importa/importa.h"

#include "tools/importa/outputfile.h"

#include "method/saving.h"
#include "reference/names.h"
#include "reference/provenance.h"
#include "reference/shadingreads.h"
#include "reference/sqlitedb.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <sqlite3.h>

#include <cerrno>
#include <map>
#include <memory>
#include <optional>

namespace brisola::importa {

namespace {

    const QString kPlaceholder = reference::name(vocab::kPlaceholder);

    // Comparison form of a key or header text: upper case, single blanks, no
    // blanks around '/' and '-'.
    QString normalized(const QString &text)
    {
        QString out = text.simplified().toUpper();
        out.replace(QStringLiteral(" /"), QStringLiteral("/"));
        out.replace(QStringLiteral("/ "), QStringLiteral("/"));
        out.replace(QStringLiteral(" -"), QStringLiteral("-"));
        out.replace(QStringLiteral("- "), QStringLiteral("-"));
        return out;
    }

    // Comparison form of a unit: lower case, no blanks, brackets or dots, "m2" for "m²".
    QString normalizedUnit(const QString &unit)
    {
        QString out = unit.toLower();
        out.replace(u'²', u'2');
        for (const QChar c : { u' ', u'(', u')', u'·', u'*' })
            out.remove(c);
        return out;
    }

    enum class Unit { None, MonthlyIrradiation, DailyIrradiation, Pure, Degrees };

    struct ColumnRule {
        QString name;
        std::vector<std::pair<QString, Unit>> units; // accepted, normalized; empty for keys
        QString shownUnit; // as the template writes it
    };

    const std::vector<std::pair<QString, Unit>> kIrradiationUnits = {
        { QStringLiteral("mj/m2"), Unit::MonthlyIrradiation },
        { QStringLiteral("mj/m2algiorno"), Unit::DailyIrradiation },
        { QStringLiteral("mj/m2/giorno"), Unit::DailyIrradiation },
    };
    const std::vector<std::pair<QString, Unit>> kPureUnits
        = { { QStringLiteral("-"), Unit::Pure } };
    const std::vector<std::pair<QString, Unit>> kDegreeUnits
        = { { QStringLiteral("°"), Unit::Degrees }, { QStringLiteral("gradi"), Unit::Degrees } };

    ColumnRule key(const QString &name)
    {
        return { name, {}, {} };
    }

    struct Header {
        std::map<QString, int> columns; // rule name -> 0-based index
        std::map<QString, Unit> units;
    };

    class Reader {
    public:
        Reader(const CsvTable &csv)
            : m_csv(csv)
        {
        }

        const ImportError &error() const { return m_error; }
        bool failed() const { return m_failed; }

        bool fail(int line, int column, const QString &message)
        {
            if (m_failed)
                return false;
            m_failed = true;
            const QString name = column > 0 && column <= m_csv.header.size()
                ? m_csv.header.at(column - 1)
                : QString();
            m_error = { m_csv.file, line, column, name, message };
            return false;
        }

        bool failColumn(int line, const QString &columnName, const QString &message)
        {
            m_failed = true;
            m_error = { m_csv.file, line, 0, columnName, message };
            return false;
        }

        // Maps the header on the template's columns; every column of the template
        // once, no other column, a unit where the template has one.
        bool readHeader(const std::vector<ColumnRule> &rules)
        {
            for (int c = 0; c < m_csv.header.size(); ++c) {
                const QString cell = m_csv.header.at(c);
                const qsizetype open = cell.indexOf(u'[');
                const QString name = normalized(open < 0 ? cell : cell.left(open));
                const ColumnRule *rule = nullptr;
                for (const auto &s : rules)
                    if (normalized(s.name) == name)
                        rule = &s;
                if (!rule)
                    return fail(1, c + 1,
                        QStringLiteral("colonna non prevista dal modello \"%1\"").arg(cell));
                if (m_header.columns.count(rule->name))
                    return fail(1, c + 1, QStringLiteral("colonna ripetuta"));
                m_header.columns[rule->name] = c;
                if (rule->units.empty())
                    continue;
                const qsizetype close = cell.lastIndexOf(u']');
                if (open < 0 || close < open)
                    return fail(1, c + 1,
                        QStringLiteral("manca l'unità di misura: scrivere \"%1 [%2]\"")
                            .arg(rule->name, rule->shownUnit));
                const QString unit = cell.mid(open + 1, close - open - 1).trimmed();
                bool known = false;
                for (const auto &[accepted, kind] : rule->units)
                    if (normalizedUnit(unit) == accepted) {
                        m_header.units[rule->name] = kind;
                        known = true;
                    }
                if (!known)
                    return fail(1, c + 1,
                        QStringLiteral("unità di misura \"%1\" non ammessa: scrivere \"%2 [%3]\"")
                            .arg(unit, rule->name, rule->shownUnit));
            }
            for (const auto &rule : rules)
                if (!m_header.columns.count(rule.name))
                    return failColumn(1, rule.name,
                        QStringLiteral("manca la colonna \"%1%2\"")
                            .arg(rule.name,
                                rule.shownUnit.isEmpty()
                                    ? QString()
                                    : QStringLiteral(" [%1]").arg(rule.shownUnit)));
            return true;
        }

        int index(const QString &name) const { return m_header.columns.at(name); }
        Unit unit(const QString &name) const { return m_header.units.at(name); }

        QString text(const CsvRow &row, const QString &name) const
        {
            return row.fields.at(index(name));
        }

        // A key cell that must be one of `allowed` (compared in normalized form);
        // gives its position in `allowed`.
        std::optional<int> choice(
            const CsvRow &row, const QString &name, const QStringList &allowed, const QString &what)
        {
            const QString cell = text(row, name);
            for (int i = 0; i < allowed.size(); ++i)
                if (normalized(allowed.at(i)) == normalized(cell))
                    return i;
            fail(row.line, index(name) + 1,
                cell.isEmpty() ? QStringLiteral("cella vuota: serve %1").arg(what)
                               : QStringLiteral("\"%1\" non è %2 (ammessi: %3)")
                                     .arg(cell, what, allowed.join(QStringLiteral(", "))));
            return std::nullopt;
        }

        // The same with the normalized forms of `allowed` looked up in `index`
        // (normalized text -> first position), for long lists such as the provinces.
        std::optional<int> choice(const CsvRow &row, const QString &name,
            const QHash<QString, int> &index, const QStringList &allowed, const QString &what)
        {
            const auto it = index.constFind(normalized(text(row, name)));
            if (it != index.constEnd())
                return it.value();
            return choice(row, name, allowed, what);
        }

        std::optional<double> number(
            const CsvRow &row, const QString &name, double low, double high, const QString &range)
        {
            return number(row, index(name), low, high, range);
        }

        // The same for the 0-based column `at`, found once by the caller.
        std::optional<double> number(
            const CsvRow &row, int at, double low, double high, const QString &range)
        {
            const QString &cell = row.fields.at(at);
            const int column = at + 1;
            if (cell.isEmpty()) {
                fail(row.line, column, QStringLiteral("cella vuota: serve un numero"));
                return std::nullopt;
            }
            const auto value = parseNumberCell(cell);
            if (!value) {
                fail(row.line, column, QStringLiteral("\"%1\" non è un numero").arg(cell));
                return std::nullopt;
            }
            if (*value < low || *value > high) {
                fail(row.line, column,
                    QStringLiteral("valore %1 fuori dall'intervallo %2").arg(cell, range));
                return std::nullopt;
            }
            return value;
        }

        // False (with the error) when the key was met already.
        bool once(const CsvRow &row, const QString &keyText, int column, const QString &what)
        {
            const auto it = m_seen.constFind(keyText);
            if (it != m_seen.constEnd())
                return fail(row.line, column,
                    QStringLiteral("%1 ripetut%2 (già alla riga %3)")
                        .arg(keyText, what, QString::number(it.value())));
            m_seen.insert(keyText, row.line);
            return true;
        }

        bool seen(const QString &keyText) const { return m_seen.contains(keyText); }

    private:
        const CsvTable &m_csv;
        Header m_header;
        ImportError m_error;
        bool m_failed = false;
        QHash<QString, int> m_seen;
    };

    const QStringList kMonths = reference::names(calc::kMonthColumns);
    const QStringList kMonthNames
        = { QStringLiteral("giugno"), QStringLiteral("luglio"), QStringLiteral("agosto") };
    constexpr int kDaysInMonth[3] = { 30, 31, 31 };

    std::optional<int> month(Reader &reader, const CsvRow &row)
    {
        QStringList allowed = kMonths;
        allowed += kMonthNames;
        const auto index = reader.choice(
            row, QStringLiteral("Mese"), allowed, QStringLiteral("un mese dell'estate"));
        if (!index)
            return std::nullopt;
        return *index % 3;
    }

    TableRead irradiation(const CsvTable &csv, const QStringList &provinces)
    {
        Reader reader(csv);
        std::vector<ColumnRule> rules = { key(QStringLiteral("Provincia")) };
        for (const QString &m : kMonths)
            rules.push_back({ QStringLiteral("Irradiazione ") + m, kIrradiationUnits,
                QStringLiteral("MJ/m²") });
        for (const QString &m : kMonths)
            rules.push_back(
                { QStringLiteral("Diffusa/globale ") + m, kPureUnits, QStringLiteral("-") });
        TableRead out;
        if (!reader.readHeader(rules)) {
            out.error = reader.error();
            return out;
        }
        QHash<QString, int> provinceIndex;
        provinceIndex.reserve(provinces.size());
        for (int i = 0; i < provinces.size(); ++i)
            if (const QString key = normalized(provinces.at(i)); !provinceIndex.contains(key))
                provinceIndex.insert(key, i);
        // Names, units and targets made once, not per row.
        const QString irradiationTable = reference::name(vocab::kIrradiationTable);
        const QString ratioTable = reference::name(vocab::kDiffuseRatioTable);
        const int provinceColumn = reader.index(QStringLiteral("Provincia")) + 1;
        std::array<QString, 3> irradiationColumns;
        std::array<QString, 3> ratioColumns;
        std::array<QStringList, 3> targets;
        std::array<bool, 3> daily {};
        std::array<int, 3> irradiationAt {};
        std::array<int, 3> ratioAt {};
        for (int m = 0; m < 3; ++m) {
            irradiationColumns[m] = QStringLiteral("Irradiazione ") + kMonths.at(m);
            ratioColumns[m] = QStringLiteral("Diffusa/globale ") + kMonths.at(m);
            irradiationAt[m] = reader.index(irradiationColumns[m]);
            ratioAt[m] = reader.index(ratioColumns[m]);
            targets[m] = QStringList { kMonths.at(m) };
            daily[m] = reader.unit(irradiationColumns[m]) == Unit::DailyIrradiation;
        }
        out.writes.reserve(csv.rows.size() * 6);
        for (const CsvRow &row : csv.rows) {
            const auto province = reader.choice(row, QStringLiteral("Provincia"), provinceIndex,
                provinces, QStringLiteral("una provincia del file di riferimento"));
            if (!province
                || !reader.once(row, QStringLiteral("provincia ") + provinces.at(*province),
                    provinceColumn, QStringLiteral("a")))
                break;
            for (int m = 0; m < 3; ++m) {
                // A month's total on the horizontal in Italian summers lies far inside
                // these bounds; a daily mean typed as a month's total does not.
                const auto value = daily[m]
                    ? reader.number(
                        row, irradiationAt[m], 3.0, 43.0, QStringLiteral("3–43 MJ/m² al giorno"))
                    : reader.number(row, irradiationAt[m], 100.0, 1300.0,
                        QStringLiteral("100–1300 MJ/m² nel mese (per una media giornaliera "
                                       "scrivere l'unità [MJ/m² al giorno])"));
                if (!value)
                    break;
                out.writes.push_back({ irradiationTable, targets[m], *province,
                    daily[m] ? *value * kDaysInMonth[m] : *value, csv.file, row.line });
            }
            for (int m = 0; m < 3 && !reader.failed(); ++m) {
                const auto value = reader.number(row, ratioAt[m], 0.0, 1.0, QStringLiteral("0–1"));
                if (!value)
                    break;
                out.writes.push_back(
                    { ratioTable, targets[m], *province, *value, csv.file, row.line });
            }
            if (reader.failed())
                break;
        }
        if (!reader.failed()) {
            QStringList missing;
            for (const QString &p : provinces)
                if (!reader.seen(QStringLiteral("provincia ") + p))
                    missing << p;
            if (!missing.isEmpty())
                reader.failColumn(0, QStringLiteral("Provincia"),
                    QStringLiteral("ogni provincia deve comparire una volta; mancano: ")
                        + missing.join(QStringLiteral(", ")));
        }
        out.ok = !reader.failed();
        out.error = reader.error();
        if (!out.ok)
            out.writes.clear();
        return out;
    }

    TableRead exposureFactors(const CsvTable &csv)
    {
        Reader reader(csv);
        const std::vector<ColumnRule> rules = { key(QStringLiteral("Fattore")),
            key(QStringLiteral("Mese")), key(QStringLiteral("Esposizione")),
            { QStringLiteral("Valore"), kPureUnits, QStringLiteral("-") } };
        TableRead out;
        if (!reader.readHeader(rules)) {
            out.error = reader.error();
            return out;
        }
        const QStringList factors = { QStringLiteral("F_sh"), QStringLiteral("F_W vetro singolo"),
            QStringLiteral("F_W vetri doppi"), QStringLiteral("F_W vetro triplo") };
        const QStringList fwTables = { reference::name(vocab::kFwSingleTable),
            reference::name(vocab::kFwDoubleTable), reference::name(vocab::kFwTripleTable) };
        const QStringList fshExposures = { QStringLiteral("SUD"), QStringLiteral("EST"),
            QStringLiteral("OVEST"), QStringLiteral("SUD-EST"), QStringLiteral("SUD-OVEST"),
            QStringLiteral("ORIZZONTALE") };
        // The plain column is the fall-back of the one for vertical and tilted
        // surfaces; both hold the same value.
        const auto fshNames = [](auto... columns) {
            return reference::namesAt(calc::kFshColumns, std::array { columns... });
        };
        const QList<QStringList> fshColumns
            = { fshNames(calc::FshSud, calc::FshSudi), fshNames(calc::FshEst, calc::FshEsti),
                  fshNames(calc::FshOvest, calc::FshOvesti), fshNames(calc::FshSe, calc::FshSei),
                  fshNames(calc::FshSo, calc::FshSoi), fshNames(calc::FshPorizz) };
        const QStringList fwExposures = { QStringLiteral("SUD"), QStringLiteral("EST/OVEST"),
            QStringLiteral("SUD-EST/SUD-OVEST"), QStringLiteral("ORIZZONTALE") };
        const auto fwNames = [](auto... columns) {
            return reference::namesAt(calc::kFwColumns, std::array { columns... });
        };
        const QList<QStringList> fwColumns
            = { fwNames(calc::FwSud, calc::FwSudi), fwNames(calc::FwEo, calc::FwEoi),
                  fwNames(calc::FwSeso, calc::FwSesoi), fwNames(calc::FwPorizz) };
        for (const CsvRow &row : csv.rows) {
            const auto factor = reader.choice(
                row, QStringLiteral("Fattore"), factors, QStringLiteral("un fattore"));
            const auto m = factor ? month(reader, row) : std::nullopt;
            if (!m)
                break;
            const bool fsh = *factor == 0;
            const auto exposure = reader.choice(row, QStringLiteral("Esposizione"),
                fsh ? fshExposures : fwExposures,
                QStringLiteral("un'esposizione di ") + factors.at(*factor));
            if (!exposure)
                break;
            const QString keyText = QStringLiteral("%1 %2 %3")
                                        .arg(factors.at(*factor), kMonths.at(*m),
                                            (fsh ? fshExposures : fwExposures).at(*exposure));
            if (!reader.once(row, keyText, 0, QStringLiteral("o")))
                break;
            const auto value
                = reader.number(row, QStringLiteral("Valore"), 0.0, 1.0, QStringLiteral("0–1"));
            if (!value)
                break;
            // June, July and August are rows 2, 3 and 4 (the tables start in April).
            out.writes.push_back(
                { fsh ? reference::name(vocab::kFshTable) : fwTables.at(*factor - 1),
                    fsh ? fshColumns.at(*exposure) : fwColumns.at(*exposure), 2 + *m, *value,
                    csv.file, row.line });
        }
        out.ok = !reader.failed();
        out.error = reader.error();
        if (!out.ok)
            out.writes.clear();
        return out;
    }

    TableRead shadingFactors(const CsvTable &csv)
    {
        Reader reader(csv);
        const std::vector<ColumnRule> rules
            = { key(QStringLiteral("Elemento")), key(QStringLiteral("Mese")),
                  key(QStringLiteral("Fascia")), key(QStringLiteral("Esposizione")),
                  { QStringLiteral("Angolo da"), kDegreeUnits, QStringLiteral("°") },
                  { QStringLiteral("Angolo a"), kDegreeUnits, QStringLiteral("°") },
                  { QStringLiteral("Valore"), kPureUnits, QStringLiteral("-") } };
        TableRead out;
        if (!reader.readHeader(rules)) {
            out.error = reader.error();
            return out;
        }
        const QStringList elements = { QStringLiteral("aggetto orizzontale"),
            QStringLiteral("aggetto verticale"), QStringLiteral("ostruzione") };
        const calc::ShadingKind kinds[] = { calc::ShadingKind::Overhang, calc::ShadingKind::Fin,
            calc::ShadingKind::Obstruction };
        const QStringList bands = { "L1", "L2", "L3", "L4", "L5", "L6" };
        // Exposure names of the template beside the column suffix of the tables.
        const QList<std::pair<QString, QString>> allExposures
            = { { "SUD", reference::name(vocab::kShadingSouth) },
                  { "SUD-EST/SUD-OVEST", reference::name(vocab::kShadingSouthEastWest) },
                  { "EST/OVEST", reference::name(vocab::kShadingEastWest) },
                  { "NORD-EST/NORD-OVEST", reference::name(vocab::kShadingNorthEastWest) },
                  { "NORD", reference::name(vocab::kShadingNorth) } };
        const std::vector<std::pair<double, double>> classesA
            = { { 0, 15 }, { 15, 30 }, { 30, 37.5 }, { 37.5, 45 }, { 45, 52.5 }, { 52.5, 60 } };
        std::vector<std::pair<double, double>> classesB;
        for (int i = 0; i < 8; ++i)
            classesB.push_back({ 5.0 * i, 5.0 * i + 5 });

        for (const CsvRow &row : csv.rows) {
            const auto element = reader.choice(row, QStringLiteral("Elemento"), elements,
                QStringLiteral("un elemento ombreggiante"));
            const auto m = element ? month(reader, row) : std::nullopt;
            const auto band = m ? reader.choice(row, QStringLiteral("Fascia"), bands,
                                  QStringLiteral("una fascia di latitudine"))
                                : std::nullopt;
            if (!band)
                break;
            const calc::ShadingKind kind = kinds[*element];
            const QStringList tableColumns = reference::shadingColumns(kind);
            QStringList exposures;
            QStringList suffixes;
            for (const auto &[name, suffix] : allExposures)
                if (tableColumns.contains(QStringLiteral("L1") + suffix)) {
                    exposures << name;
                    suffixes << suffix;
                }
            const auto exposure = reader.choice(row, QStringLiteral("Esposizione"), exposures,
                QStringLiteral("un'esposizione per ") + elements.at(*element));
            if (!exposure)
                break;
            const auto from = reader.number(
                row, QStringLiteral("Angolo da"), 0.0, 90.0, QStringLiteral("0–90 °"));
            const auto to = from ? reader.number(row, QStringLiteral("Angolo a"), 0.0, 90.0,
                                QStringLiteral("0–90 °"))
                                 : std::nullopt;
            if (!to)
                break;
            const auto &classes = kind == calc::ShadingKind::Obstruction ? classesB : classesA;
            int angleClass = -1;
            QStringList classTexts;
            for (std::size_t i = 0; i < classes.size(); ++i) {
                if (classes[i].first == *from && classes[i].second == *to)
                    angleClass = static_cast<int>(i);
                classTexts << QStringLiteral("%1–%2").arg(classes[i].first).arg(classes[i].second);
            }
            if (angleClass < 0) {
                reader.fail(row.line, reader.index(QStringLiteral("Angolo da")) + 1,
                    QStringLiteral("classe di angolo %1–%2 non prevista per %3 (classi: %4)")
                        .arg(*from)
                        .arg(*to)
                        .arg(elements.at(*element), classTexts.join(QStringLiteral(", "))));
                break;
            }
            const QString column = bands.at(*band) + suffixes.at(*exposure);
            const QString table = reference::shadingTables(kind)[static_cast<std::size_t>(*m)];
            if (!reader.once(row,
                    QStringLiteral("%1 %2 %3 %4")
                        .arg(elements.at(*element), kMonths.at(*m), column)
                        .arg(angleClass),
                    0, QStringLiteral("o")))
                break;
            const auto value
                = reader.number(row, QStringLiteral("Valore"), 0.0, 1.0, QStringLiteral("0–1"));
            if (!value)
                break;
            out.writes.push_back({ table, { column }, angleClass, *value, csv.file, row.line });
        }
        out.ok = !reader.failed();
        out.error = reader.error();
        if (!out.ok)
            out.writes.clear();
        return out;
    }

    struct SqliteClose {
        void operator()(sqlite3 *db) const { sqlite3_close(db); }
    };
    struct StatementFinalize {
        void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
    };
    using SqliteHandle = std::unique_ptr<sqlite3, SqliteClose>;
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalize>;

    // The writes of one run on the copy of the reference file, inside one transaction:
    // the rowids of each table read once, one prepared statement per table and
    // column, reused. The copy's triggers never fire and its views are never read
    // (reference::ReadGuard), and every statement is bounded in time.
    class Writer {
    public:
        explicit Writer(const QString &path)
        {
            sqlite3 *db = nullptr;
            const QByteArray name = QFile::encodeName(path);
            if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
                != SQLITE_OK) {
                m_error = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("open");
                sqlite3_close(db);
                return;
            }
            m_db.reset(db);
            m_guard.install(db);
            sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
            // The file is a private temporary one, synced and renamed by the caller
            // once complete: a journal on disk and SQLite's own syncs add nothing.
            exec(QStringLiteral("PRAGMA journal_mode = MEMORY"));
            exec(QStringLiteral("PRAGMA synchronous = OFF"));
        }

        QString error() const { return m_error; }

        bool exec(const QString &sql)
        {
            if (!m_error.isEmpty())
                return false;
            m_guard.start();
            const int rc
                = sqlite3_exec(m_db.get(), sql.toUtf8().constData(), nullptr, nullptr, nullptr);
            m_guard.stop();
            return rc == SQLITE_OK || fail();
        }

        Statement prepare(const QString &sql)
        {
            sqlite3_stmt *raw = nullptr;
            const QByteArray text = sql.toUtf8();
            m_guard.start();
            if (m_error.isEmpty()
                && sqlite3_prepare_v2(m_db.get(), text.constData(), -1, &raw, nullptr) != SQLITE_OK)
                fail();
            m_guard.stop();
            return Statement(raw);
        }

        // Runs a prepared statement to its end and resets it for the next use.
        bool run(sqlite3_stmt *statement)
        {
            m_guard.start();
            const int rc = sqlite3_step(statement);
            m_guard.stop();
            sqlite3_reset(statement);
            return rc == SQLITE_DONE || fail();
        }

        // Rowid of the row at the 0-based position in rowid order; nothing (and no
        // error) when the table has no such row.
        std::optional<qint64> rowid(const QString &table, qint64 position)
        {
            auto it = m_rowids.find(table);
            if (it == m_rowids.end()) {
                std::vector<qint64> rowids;
                Statement s
                    = prepare(QStringLiteral("SELECT rowid FROM [%1] ORDER BY rowid").arg(table));
                if (!s)
                    return std::nullopt;
                m_guard.start();
                int rc = SQLITE_ROW;
                while ((rc = sqlite3_step(s.get())) == SQLITE_ROW)
                    rowids.push_back(sqlite3_column_int64(s.get(), 0));
                m_guard.stop();
                if (rc != SQLITE_DONE) {
                    fail();
                    return std::nullopt;
                }
                it = m_rowids.emplace(table, std::move(rowids)).first;
            }
            if (position < 0 || position >= static_cast<qint64>(it->second.size()))
                return std::nullopt;
            return it->second[static_cast<std::size_t>(position)];
        }

        bool update(const QString &table, const QString &column, qint64 rowid, double value)
        {
            auto it = m_updates.find({ table, column });
            if (it == m_updates.end()) {
                Statement s = prepare(QStringLiteral("UPDATE [%1] SET [%2] = ?1 WHERE rowid = ?2")
                                          .arg(table, column));
                if (!s)
                    return false;
                it = m_updates.emplace(std::make_pair(table, column), std::move(s)).first;
            }
            sqlite3_stmt *s = it->second.get();
            sqlite3_bind_double(s, 1, value);
            sqlite3_bind_int64(s, 2, rowid);
            return run(s);
        }

        bool insertProvenance(const reference::ProvenanceRange &range)
        {
            if (!m_insert) {
                m_insert = prepare(
                    QStringLiteral("INSERT INTO %1 (%2) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)")
                        .arg(reference::name(vocab::kProvenanceTable),
                            reference::names(vocab::kProvenanceColumns)
                                .join(QStringLiteral(", "))));
                if (!m_insert)
                    return false;
            }
            sqlite3_stmt *s = m_insert.get();
            const QByteArray texts[] = { range.table.toUtf8(), range.column.toUtf8(),
                reference::statusName(range.origin.status).toUtf8(), range.origin.source.toUtf8(),
                range.origin.sourceText.toUtf8() };
            sqlite3_bind_text(s, 1, texts[0].constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 2, texts[1].constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(s, 3, range.first);
            sqlite3_bind_int64(s, 4, range.last);
            sqlite3_bind_text(s, 5, texts[2].constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 6, texts[3].constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 7, texts[4].constData(), -1, SQLITE_TRANSIENT);
            return run(s);
        }

        // Finishes every statement and closes the file; false, with the error, when
        // the close fails.
        bool close()
        {
            m_insert.reset();
            m_updates.clear();
            if (m_db && sqlite3_close(m_db.release()) != SQLITE_OK && m_error.isEmpty())
                m_error = QStringLiteral("chiusura del file non riuscita");
            return m_error.isEmpty();
        }

    private:
        // Keeps the first error, in Italian where the user can act on it; false.
        bool fail()
        {
            if (!m_error.isEmpty())
                return false;
            if (const auto guarded = m_guard.failureText(m_db.get()))
                m_error = *guarded;
            else if (sqlite3_errcode(m_db.get()) == SQLITE_FULL)
                m_error = systemErrorText(ENOSPC);
            else
                m_error = QString::fromUtf8(sqlite3_errmsg(m_db.get()));
            return false;
        }

        // Declared first, closed last: the statements below are finalized before.
        SqliteHandle m_db;
        reference::ReadGuard m_guard;
        std::map<QString, std::vector<qint64>> m_rowids;
        std::map<std::pair<QString, QString>, Statement> m_updates;
        Statement m_insert;
        QString m_error;
    };

    // The provenance ranges after the user's cells: ranges that covered a
    // replaced cell lose it, and the user's cells follow as ranges of their own.
    std::vector<reference::ProvenanceRange> provenanceAfter(
        const std::vector<reference::ProvenanceRange> &before, const std::vector<CellWrite> &writes)
    {
        // Each replaced cell with the source text of its file, made once per file.
        std::map<std::pair<QString, QString>, std::map<qint64, QString>> replaced;
        QHash<std::pair<QString, QString>, std::map<qint64, QString> *> columns;
        QHash<QString, QString> sourceTexts;
        for (const CellWrite &w : writes) {
            auto text = sourceTexts.constFind(w.file);
            if (text == sourceTexts.constEnd())
                text = sourceTexts.insert(w.file,
                    QStringLiteral("tabella dell'utente, file ") + QFileInfo(w.file).fileName());
            for (const QString &column : w.columns) {
                std::map<qint64, QString> *&rows = columns[std::pair(w.table, column)];
                if (!rows)
                    rows = &replaced[{ w.table, column }];
                (*rows)[w.row] = *text;
            }
        }

        std::vector<reference::ProvenanceRange> out;
        out.reserve(before.size() + writes.size());
        for (const auto &range : before) {
            const auto it = replaced.find({ range.table, range.column });
            if (it == replaced.end()) {
                out.push_back(range);
                continue;
            }
            // The replaced rows inside the range cut it into the pieces between them.
            reference::ProvenanceRange piece = range;
            for (auto row = it->second.lower_bound(range.first);
                 row != it->second.end() && row->first <= range.last; ++row) {
                if (row->first > piece.first) {
                    piece.last = row->first - 1;
                    out.push_back(piece);
                }
                piece.first = row->first + 1;
                piece.last = range.last;
            }
            if (piece.first <= piece.last)
                out.push_back(piece);
        }
        for (const auto &[where, rows] : replaced) {
            std::optional<reference::ProvenanceRange> open;
            for (const auto &[row, text] : rows) {
                if (open && open->last + 1 == row && open->origin.sourceText == text) {
                    open->last = row;
                    continue;
                }
                if (open)
                    out.push_back(*open);
                open = reference::ProvenanceRange { where.first, where.second, row, row,
                    { reference::CellStatus::UserSupplied, QStringLiteral("UTENTE"), text } };
            }
            if (open)
                out.push_back(*open);
        }
        return out;
    }

    ImportResult failure(const QString &file, const QString &message)
    {
        ImportResult r;
        r.error = { file, 0, 0, {}, message };
        return r;
    }

    ImportResult failure(const ImportError &error)
    {
        ImportResult r;
        r.error = error;
        return r;
    }

} // namespace

TableRead readUserTable(const CsvTable &csv, const QStringList &provinces)
{
    const QString first = csv.header.isEmpty() ? QString() : normalized(csv.header.first());
    if (first == normalized(QStringLiteral("Provincia")))
        return irradiation(csv, provinces);
    if (first == normalized(QStringLiteral("Fattore")))
        return exposureFactors(csv);
    if (first == normalized(QStringLiteral("Elemento")))
        return shadingFactors(csv);
    TableRead out;
    out.error = { csv.file, 1, 1, csv.header.value(0),
        QStringLiteral("intestazione non riconosciuta: la prima colonna deve essere "
                       "\"Provincia\", \"Fattore\" o \"Elemento\", come nei modelli") };
    return out;
}

ImportResult importTables(const QString &base, const QString &output, const QStringList &csvPaths)
{
    const QFileInfo baseInfo(base);
    if (!baseInfo.isFile())
        return failure(base, QStringLiteral("il file di riferimento di partenza non esiste"));
    if (const auto refusal = outputRefusal(output, base, csvPaths))
        return failure(output, *refusal);

    QStringList provinces;
    std::vector<reference::ProvenanceRange> provenance;
    {
        const reference::Database db(base);
        const auto read = db.query(
            reference::pickListQuery(reference::kProvinceList) + QStringLiteral(" ORDER BY rowid"));
        if (!read.ok())
            return failure(base,
                QStringLiteral("non è un file di riferimento leggibile: ") + read.failure().detail);
        for (const auto &row : read.value())
            provinces << reference::cellToText(row.front());
        // The placeholder closes the list; it is no province.
        if (!provinces.isEmpty() && provinces.last() == kPlaceholder)
            provinces.removeLast();
        const auto table = reference::ProvenanceTable::read(db);
        if (!table.ok())
            return failure(
                base, QStringLiteral("tabella Provenienza illeggibile: ") + table.error());
        provenance = table.ranges();
    }

    std::vector<CellWrite> writes;
    QHash<std::pair<QString, QString>, QHash<qint64, const CellWrite *>> owner;
    for (const QString &path : csvPaths) {
        const CsvRead csv = readCsv(path);
        if (!csv.table)
            return failure(csv.error);
        TableRead table = readUserTable(*csv.table, provinces);
        if (!table.ok)
            return failure(table.error);
        writes.insert(writes.end(), table.writes.begin(), table.writes.end());
    }
    for (const CellWrite &w : writes) {
        const CellWrite *&first = owner[std::pair(w.table, w.columns.first())][w.row];
        if (first)
            return failure({ w.file, w.line, 0, {},
                QStringLiteral("valore già fornito da %1, riga %2")
                    .arg(first->file)
                    .arg(first->line) });
        first = &w;
    }

    OutputFile file(output);
    if (const auto error = file.create(base))
        return failure(output, *error);
    {
        Writer writer(file.temporaryPath());
        // The provenance columns with their types: two texts, two row numbers, three texts.
        const QString provenanceTable = reference::name(vocab::kProvenanceTable);
        QStringList provenanceColumns = reference::names(vocab::kProvenanceColumns);
        for (qsizetype i = 0; i < provenanceColumns.size(); ++i)
            provenanceColumns[i]
                += i == 2 || i == 3 ? QStringLiteral(" INTEGER") : QStringLiteral(" TEXT");
        bool ok = writer.exec(QStringLiteral("BEGIN"));
        for (const CellWrite &w : writes) {
            if (!ok)
                break;
            const auto rowid = writer.rowid(w.table, w.row);
            if (!rowid) {
                if (writer.error().isEmpty())
                    return failure(base,
                        QStringLiteral("la tabella %1 non ha la riga %2 (da 0)")
                            .arg(w.table)
                            .arg(w.row));
                ok = false;
                break;
            }
            for (const QString &column : w.columns)
                ok = ok && writer.update(w.table, column, *rowid, w.value);
        }
        ok = ok && writer.exec(QStringLiteral("DROP TABLE IF EXISTS ") + provenanceTable)
            && writer.exec(QStringLiteral("CREATE TABLE %1 (%2)")
                               .arg(provenanceTable, provenanceColumns.join(QStringLiteral(", "))));
        if (ok)
            for (const auto &range : provenanceAfter(provenance, writes))
                if (!(ok = writer.insertProvenance(range)))
                    break;
        ok = ok && writer.exec(QStringLiteral("COMMIT"));
        ok = writer.close() && ok;
        if (!ok)
            return failure(output, QStringLiteral("scrittura non riuscita: ") + writer.error());
    }
    if (const auto error = file.commit())
        return failure(output, *error);
    ImportResult result;
    result.ok = true;
    result.values = static_cast<int>(writes.size());
    return result;
}

} // namespace brisola::importa
