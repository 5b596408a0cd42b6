/*
 * Turns the user's CSV tables into cell writes and applies them to a copy of a reference file.
 * importTables() takes the province list and the provenance ranges from the base, then
 * readUserTable() picks one of three table readers by the first header cell; these check the cells
 * through a Reader and give either writes or an error. WriteKeys numbers the (table, column) pairs
 * of all writes, and the check for repeated cells, the Writer's prepared updates and the new
 * provenance ranges share these numbers. The output is committed only after the transaction and
 * the close have succeeded.
 */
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

#include <algorithm>
#include <cerrno>
#include <iterator>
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
        // Printable ASCII without blanks (a province code such as "AG") only needs
        // its letters in upper case: no copy is made when they are.
        bool lower = false;
        // The test also notes lower-case letters; the flag is captured by reference, so it is set
        // even if the algorithm copies the lambda. '/' and '-' pass too, since without blanks
        // there is nothing to tighten around them: "sud-est" becomes "SUD-EST" on this path.
        if (std::all_of(text.begin(), text.end(), [&lower](QChar c) {
                const char16_t u = c.unicode();
                lower = lower || (u >= 'a' && u <= 'z');
                return u > 0x20 && u < 0x7f;
            })) {
            if (!lower)
                return text;
            QString out = text;
            for (QChar &c : out)
                if (c.unicode() >= 'a' && c.unicode() <= 'z')
                    c = QChar(c.unicode() - 'a' + 'A');
            return out;
        }
        // simplified() has to come first: it leaves single blanks, so one replacement per side is
        // enough. "sud  -  est" becomes "SUD - EST", then "SUD- EST", then "SUD-EST".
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
        // "MJ/m² al giorno" becomes "mj/m2algiorno". The accepted units below are compared with
        // this result as they stand, so they must be written in this form. Square brackets are not
        // handled here, as readHeader() has cut them off.
        QString out = unit.toLower();
        out.replace(u'²', u'2');
        for (const QChar c : { u' ', u'(', u')', u'·', u'*' })
            out.remove(c);
        return out;
    }

    // The kind a header's unit stands for. Only the daily irradiation changes a value:
    // irradiation() multiplies it by the days of the month.
    enum class Unit { None, MonthlyIrradiation, DailyIrradiation, Pure, Degrees };

    // One column that a template asks for. `name` is both the text matched with the header and the
    // key for Reader::index() and Reader::unit(), so the table readers must ask with exactly this
    // spelling.
    struct ColumnRule {
        QString name;
        std::vector<std::pair<QString, Unit>> units; // accepted, normalized; empty for keys
        QString shownUnit; // as the template writes it
    };

    // The daily mean has two spellings: "MJ/m² al giorno" reaches the second entry, "MJ/m²/giorno"
    // the third.
    const std::vector<std::pair<QString, Unit>> kIrradiationUnits = {
        { QStringLiteral("mj/m2"), Unit::MonthlyIrradiation },
        { QStringLiteral("mj/m2algiorno"), Unit::DailyIrradiation },
        { QStringLiteral("mj/m2/giorno"), Unit::DailyIrradiation },
    };
    // A pure number still needs its unit in the header: "Valore" without "[-]" is refused by
    // readHeader().
    const std::vector<std::pair<QString, Unit>> kPureUnits
        = { { QStringLiteral("-"), Unit::Pure } };
    const std::vector<std::pair<QString, Unit>> kDegreeUnits
        = { { QStringLiteral("°"), Unit::Degrees }, { QStringLiteral("gradi"), Unit::Degrees } };

    // A column without units. readHeader() skips the unit check for it, so text in square brackets
    // after the name is ignored.
    ColumnRule key(const QString &name)
    {
        return { name, {}, {} };
    }

    // Filled by Reader::readHeader(). `units` has an entry only where the rule has units, and a
    // lookup with at() throws for a name that is not there.
    struct Header {
        std::map<QString, int> columns; // rule name -> 0-based index
        std::map<QString, Unit> units;
    };

    // Reads the cells of one CSV table and holds its error. The reading calls record the error and
    // give nullopt or false, and the caller then leaves its row loop. readHeader() must have
    // succeeded before text(), index(), unit() or the calls built on them, because the column
    // positions come from it. The table is held by reference and must outlive the reader.
    class Reader {
    public:
        Reader(const CsvTable &csv)
            : m_csv(csv)
        {
        }

        const ImportError &error() const { return m_error; }
        bool failed() const { return m_failed; }

        // Keeps the first error; a later call changes nothing. The result is false in every case,
        // so a check can end with `return fail(...)`. `column` counts from 1, and 0 means that no
        // single column is at fault, which leaves the name empty.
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

        // For a fault that has a column name but no single cell, such as a column the header
        // lacks. The column number stays 0, so formatError() writes the name alone. Unlike fail()
        // it replaces an error kept before, so it is called only while there is none.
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
            // The columns may stand in any order; what counts is that each one matches a rule.
            for (int c = 0; c < m_csv.header.size(); ++c) {
                const QString cell = m_csv.header.at(c);
                // The unit begins at the first '[': "Angolo da [°]" gives the name "ANGOLO DA"
                // here and the unit "°" further down.
                const qsizetype open = cell.indexOf(u'[');
                const QString name = normalized(open < 0 ? cell : cell.left(open));
                const ColumnRule *rule = nullptr;
                for (const auto &s : rules)
                    if (normalized(s.name) == name)
                        rule = &s;
                if (!rule)
                    return fail(1, c + 1,
                        QStringLiteral("colonna non prevista dal modello \"%1\"").arg(cell));
                // Looked up by the rule's name and not by the cell's text, so "Mese" and "MESE"
                // together count as a repetition.
                if (m_header.columns.count(rule->name))
                    return fail(1, c + 1, QStringLiteral("colonna ripetuta"));
                m_header.columns[rule->name] = c;
                if (rule->units.empty())
                    continue;
                // The last ']' closes the unit, and text after it is ignored. Without any ']' the
                // position is -1, which lies before `open` and so is refused like a header without
                // a unit.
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
            // Unknown and repeated columns were refused above, so a column left out is the last
            // way to differ from the template. After this loop every rule has a position, which
            // the calls to index() rely on.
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

        // Counts from 0, while the errors count columns from 1; callers that report a fault add 1.
        int index(const QString &name) const { return m_header.columns.at(name); }
        Unit unit(const QString &name) const { return m_header.units.at(name); }

        // parseCsv() gives every row exactly as many fields as the header, so a header position is
        // valid in each row.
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
            // The first match wins, as in a lookup by first position, so both forms of choice()
            // agree when `allowed` holds the same text twice.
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
            // A text not in the index goes through the whole list once more, which is what builds
            // the error with the allowed texts.
            return choice(row, name, allowed, what);
        }

        // Both bounds are allowed values: 0 and 1 pass for 0–1. `range` is only the text of the
        // bounds for the message, so it has to be changed together with them.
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
            // The fields were trimmed when the CSV was parsed, so a cell holding only blanks is
            // empty here too.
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
            // Finds repetitions within one CSV file, since each file gets its own reader; those
            // between two files are left to firstRepeat().
            const auto it = m_seen.constFind(keyText);
            if (it != m_seen.constEnd())
                return repeated(row, keyText, column, what, it.value());
            m_seen.insert(keyText, row.line);
            return true;
        }

        // The error of a key met already at `firstLine`; false.
        bool repeated(const CsvRow &row, const QString &keyText, int column, const QString &what,
            int firstLine)
        {
            // `what` is the Italian ending that agrees with the key, "a" or "o": "provincia AG
            // ripetuta (già alla riga 4)".
            return fail(row.line, column,
                QStringLiteral("%1 ripetut%2 (già alla riga %3)")
                    .arg(keyText, what, QString::number(firstLine)));
        }

    private:
        const CsvTable &m_csv;
        Header m_header;
        ImportError m_error;
        bool m_failed = false;
        // Key text -> line of the row that gave it first, filled by once().
        QHash<QString, int> m_seen;
    };

    const QStringList kMonths = reference::names(calc::kMonthColumns);
    const QStringList kMonthNames
        = { QStringLiteral("giugno"), QStringLiteral("luglio"), QStringLiteral("agosto") };
    // By position in kMonths, June first. Turns a daily mean into the month's total.
    constexpr int kDaysInMonth[3] = { 30, 31, 31 };

    // Gives 0 for June, 1 for July and 2 for August. The column names of the months come first in
    // the list and the full names after them, so the remainder by 3 drops which form was typed:
    // "luglio" is at position 4, and 4 % 3 is 1. This needs exactly three entries in kMonths. On
    // nullopt the error is in the reader.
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

    // Reads one row per province with three irradiation values and three diffuse ratios, which
    // makes six writes a row. The rows may come in any order, but no province of the list may be
    // left out. A write's row is the province's position in `provinces`, so that list must follow
    // the rowid order by which the Writer counts rows.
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
        // Each province's normalized code -> its first position: a row names the
        // province at that position. `firstOf` gives it for every position, and
        // `seenAt` the line where each position was met (0 while it was not).
        QHash<QString, int> provinceIndex;
        provinceIndex.reserve(provinces.size());
        std::vector<int> firstOf(static_cast<std::size_t>(provinces.size()));
        for (int i = 0; i < provinces.size(); ++i) {
            const QString key = normalized(provinces.at(i));
            const auto it = provinceIndex.constFind(key);
            // insert() gives an iterator to the new entry, so a first occurrence stores its own
            // position. With the codes A, B, A the result is 0, 1, 0.
            firstOf[static_cast<std::size_t>(i)]
                = it != provinceIndex.constEnd() ? it.value() : *provinceIndex.insert(key, i);
        }
        std::vector<int> seenAt(static_cast<std::size_t>(provinces.size()), 0);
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
            // The unit belongs to the column, so one file may give June as a daily mean and July
            // as a month's total.
            daily[m] = reader.unit(irradiationColumns[m]) == Unit::DailyIrradiation;
        }
        out.writes.reserve(csv.rows.size() * 6);
        for (const CsvRow &row : csv.rows) {
            const auto province = reader.choice(row, QStringLiteral("Provincia"), provinceIndex,
                provinces, QStringLiteral("una provincia del file di riferimento"));
            if (!province)
                break;
            int &seen = seenAt[static_cast<std::size_t>(*province)];
            if (seen > 0) {
                reader.repeated(row, QStringLiteral("provincia ") + provinces.at(*province),
                    provinceColumn, QStringLiteral("a"), seen);
                break;
            }
            seen = row.line;
            for (int m = 0; m < 3; ++m) {
                // A month's total on the horizontal in Italian summers lies far inside
                // these bounds; a daily mean typed as a month's total does not.
                const auto value = daily[m]
                    ? reader.number(
                        row, irradiationAt[m], 3.0, 43.0, QStringLiteral("3–43 MJ/m² al giorno"))
                    : reader.number(row, irradiationAt[m], 100.0, 1300.0,
                        QStringLiteral("100–1300 MJ/m² nel mese (per una media giornaliera "
                                       "scrivere l'unità [MJ/m² al giorno])"));
                // Leaves only the loop over the months. The loop over the ratios then does not
                // start, and the check behind it ends the rows.
                if (!value)
                    break;
                // The bounds were applied to the value as typed, before the multiplication: a
                // daily mean of 20 for June passes 3–43 and is written as 20 * 30 = 600.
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
            // A position counts as met when the row of its first one was, and the
            // two codes are the same text.
            QStringList missing;
            for (int i = 0; i < provinces.size(); ++i) {
                const int first = firstOf[static_cast<std::size_t>(i)];
                // A second "AG" in the list counts as met together with the first. An "ag" after
                // an "AG" does not: both have the same normalized form, so every row goes to the
                // first position and the second text is reported.
                if (seenAt[static_cast<std::size_t>(first)] == 0
                    || (first != i && provinces.at(first) != provinces.at(i)))
                    missing << provinces.at(i);
            }
            if (!missing.isEmpty())
                reader.failColumn(0, QStringLiteral("Provincia"),
                    QStringLiteral("ogni provincia deve comparire una volta; mancano: ")
                        + missing.join(QStringLiteral(", ")));
        }
        out.ok = !reader.failed();
        out.error = reader.error();
        // A caller gets all writes of a table or none, so no half-read table can reach the output.
        if (!out.ok)
            out.writes.clear();
        return out;
    }

    // Reads one value a row for a factor, a month and an exposure. Unlike the province table it
    // asks for no complete set: a combination left out keeps the value of the base file. One value
    // may go into two columns, which is why a write holds a list of them.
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
        // Position 0 is F_sh. Positions 1 to 3 are the glazings in the order of `fwTables`, which
        // is therefore read at the position less 1: "F_W vetri doppi" is 2 here and takes entry 1
        // there, the table for double glazing.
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
            // The size of the array follows from the number of arguments, so the same call serves
            // one column or two.
            return reference::namesAt(calc::kFshColumns, std::array { columns... });
        };
        // Goes position by position with `fshExposures`: "EST" is 1 in both lists. An exposure
        // added to one list needs its columns at the same place in the other.
        const QList<QStringList> fshColumns
            = { fshNames(calc::FshSud, calc::FshSudi), fshNames(calc::FshEst, calc::FshEsti),
                  fshNames(calc::FshOvest, calc::FshOvesti), fshNames(calc::FshSe, calc::FshSei),
                  fshNames(calc::FshSo, calc::FshSoi), fshNames(calc::FshPorizz) };
        // F_W has one column for east and west together and one for the two southern diagonals, so
        // it needs its own names; "EST" alone is refused for it.
        const QStringList fwExposures = { QStringLiteral("SUD"), QStringLiteral("EST/OVEST"),
            QStringLiteral("SUD-EST/SUD-OVEST"), QStringLiteral("ORIZZONTALE") };
        const auto fwNames = [](auto... columns) {
            return reference::namesAt(calc::kFwColumns, std::array { columns... });
        };
        // Goes position by position with `fwExposures`, as the two lists for F_sh do.
        const QList<QStringList> fwColumns
            = { fwNames(calc::FwSud, calc::FwSudi), fwNames(calc::FwEo, calc::FwEoi),
                  fwNames(calc::FwSeso, calc::FwSesoi), fwNames(calc::FwPorizz) };
        for (const CsvRow &row : csv.rows) {
            const auto factor = reader.choice(
                row, QStringLiteral("Fattore"), factors, QStringLiteral("un fattore"));
            // The month is read only when the factor was good, so testing `m` covers both cells
            // and the error kept is that of the first bad one.
            const auto m = factor ? month(reader, row) : std::nullopt;
            if (!m)
                break;
            const bool fsh = *factor == 0;
            const auto exposure = reader.choice(row, QStringLiteral("Esposizione"),
                fsh ? fshExposures : fwExposures,
                QStringLiteral("un'esposizione di ") + factors.at(*factor));
            if (!exposure)
                break;
            // Built from the program's own spellings and not from the cells, so both accepted
            // forms of a month's name give the same key.
            const QString keyText = QStringLiteral("%1 %2 %3")
                                        .arg(factors.at(*factor), kMonths.at(*m),
                                            (fsh ? fshExposures : fwExposures).at(*exposure));
            // Column 0, because the repetition lies in three cells together and not in one.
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

    // Reads one value a row for an element, a month, a latitude band, an exposure and an angle
    // class. The element decides which exposures and angle classes are allowed; element and month
    // pick the table, band and exposure name the column, and the position of the angle class is
    // the row. Combinations left out keep the value of the base file.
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
        // In the order of `elements`, since the position chosen there is used as the index here.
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
        // Angle classes in degrees for overhangs and fins; the position is the row in the tables.
        // The limits with a half are exact in binary, which the comparison with == below depends
        // on.
        const std::vector<std::pair<double, double>> classesA
            = { { 0, 15 }, { 15, 30 }, { 30, 37.5 }, { 37.5, 45 }, { 45, 52.5 }, { 52.5, 60 } };
        // Eight classes for obstructions, five degrees each: 0–5, 5–10 and so on up to 35–40.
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
            // Offers only the exposures for which the element's tables have a column, tested with
            // the first band: the suffix is looked for behind "L1". `exposures` and `suffixes`
            // grow together, so the position chosen in one is valid in the other.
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
                // Both ends must meet the same class: 30 and 37.5 give class 2, while 30 and 45
                // give none, even though both are limits of some class.
                if (classes[i].first == *from && classes[i].second == *to)
                    angleClass = static_cast<int>(i);
                classTexts << QStringLiteral("%1–%2").arg(classes[i].first).arg(classes[i].second);
            }
            if (angleClass < 0) {
                // The pair of angles is wrong as a whole; the error is put on the first of the two
                // columns.
                reader.fail(row.line, reader.index(QStringLiteral("Angolo da")) + 1,
                    QStringLiteral("classe di angolo %1–%2 non prevista per %3 (classi: %4)")
                        .arg(*from)
                        .arg(*to)
                        .arg(elements.at(*element), classTexts.join(QStringLiteral(", "))));
                break;
            }
            // The band and the suffix together are the column's name; the month is not part of it,
            // as each month has a table of its own.
            const QString column = bands.at(*band) + suffixes.at(*exposure);
            const QString table = reference::shadingTables(kind)[static_cast<std::size_t>(*m)];
            // The key uses the column and the class number, so the same class typed as "30" or
            // "30,0" is seen as repeated.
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
            // The class position serves as the row, counted from 0 in rowid order: 45–52.5 is row
            // 4.
            out.writes.push_back({ table, { column }, angleClass, *value, csv.file, row.line });
        }
        out.ok = !reader.failed();
        out.error = reader.error();
        if (!out.ok)
            out.writes.clear();
        return out;
    }

    // Small numbers for the (table, column) pairs the writes name, given in the
    // order first met. The writes of one table share their name strings, so a pair
    // is first looked for among the last ones by the strings' data (a string kept
    // here keeps its data alive, so equal data is an equal text), then by hash.
    class ColumnKeys {
    public:
        // Gives the pair's number and makes a new one the first time the pair is met. Numbers
        // start at 0 without gaps, so they can index vectors. A pair that is not among the recent
        // ones only costs a hash lookup.
        int id(const QString &table, const QString &column)
        {
            for (const int id : m_recent)
                if (id >= 0 && same(m_keys[static_cast<std::size_t>(id)].first, table)
                    && same(m_keys[static_cast<std::size_t>(id)].second, column))
                    return id;
            auto it = m_ids.constFind(std::pair(table, column));
            if (it == m_ids.constEnd()) {
                it = m_ids.insert(std::pair(table, column), static_cast<int>(m_keys.size()));
                m_keys.emplace_back(table, column);
            }
            m_recent[m_next] = it.value();
            m_next = (m_next + 1) % m_recent.size();
            return it.value();
        }

        // The pair's number, or -1 when no write names it.
        int find(const QString &table, const QString &column) const
        {
            return m_ids.value(std::pair(table, column), -1);
        }

        // The reference holds only until id() adds another pair, because the vector may then move
        // its elements.
        const std::pair<QString, QString> &key(int id) const
        {
            return m_keys[static_cast<std::size_t>(id)];
        }
        int size() const { return static_cast<int>(m_keys.size()); }

    private:
        // Equal texts in two separate buffers give false here; id() then finds the pair through
        // the hash, so the number is the same either way.
        static bool same(const QString &kept, const QString &other)
        {
            return kept.constData() == other.constData() && kept.size() == other.size();
        }

        QHash<std::pair<QString, QString>, int> m_ids;
        std::vector<std::pair<QString, QString>> m_keys;
        // The numbers given last; -1 marks a slot not filled yet. `m_next` goes round the eight
        // slots, so a new entry takes the place of the oldest.
        std::array<int, 8> m_recent { -1, -1, -1, -1, -1, -1, -1, -1 };
        std::size_t m_next = 0;
    };

    // The pair number of every column of every write: the columns of write w are
    // ids[start[w]] up to ids[start[w + 1]].
    struct WriteKeys {
        ColumnKeys keys;
        std::vector<int> ids;
        std::vector<std::size_t> start;

        // Two writes with two columns and one column give start = { 0, 2, 3 }. The closing entry
        // lets start[w + 1] work for the last write as well. The positions are valid for this
        // vector in this order, so `writes` must not be changed afterwards.
        explicit WriteKeys(const std::vector<CellWrite> &writes)
        {
            start.reserve(writes.size() + 1);
            ids.reserve(writes.size());
            for (const CellWrite &w : writes) {
                start.push_back(ids.size());
                for (const QString &column : w.columns)
                    ids.push_back(keys.id(w.table, column));
            }
            start.push_back(ids.size());
        }
    };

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
            // One thread uses the connection, so SQLite's lock around each call is
            // left out.
            if (sqlite3_open_v2(
                    name.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr)
                != SQLITE_OK) {
                // With an error kept here, exec() and prepare() do not call SQLite any more, so
                // the caller can go on and finds the error at its next check. SQLite may fail to
                // make even the handle, and then there is no message to ask it for.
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

        // Does nothing once an error is kept. SQLite runs between start() and stop() of the guard,
        // and a new method that runs statements has to do the same.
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

        // An empty result means that an error is kept, either a new one or one from before;
        // callers test the statement and then ask error().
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
            // Reset after a failure too, because SQLite refuses new bindings on a statement that
            // was stepped and not reset. The step's own result was saved before.
            sqlite3_reset(statement);
            return rc == SQLITE_DONE || fail();
        }

        // The rowids of the table in their order, read once; nullptr on an error.
        const std::vector<qint64> *rowids(const QString &table)
        {
            auto it = m_rowids.find(table);
            if (it == m_rowids.end()) {
                // A write's row is a position in this list and not a rowid: with the rowids 1, 2
                // and 5, row 2 means rowid 5.
                std::vector<qint64> rowids;
                Statement s
                    = prepare(QStringLiteral("SELECT rowid FROM [%1] ORDER BY rowid").arg(table));
                if (!s)
                    return nullptr;
                m_guard.start();
                int rc = SQLITE_ROW;
                while ((rc = sqlite3_step(s.get())) == SQLITE_ROW)
                    rowids.push_back(sqlite3_column_int64(s.get(), 0));
                m_guard.stop();
                // The loop also ends on an error or a timeout. The list is then incomplete and is
                // not kept, as later rows would seem to be absent from the table.
                if (rc != SQLITE_DONE) {
                    fail();
                    return nullptr;
                }
                it = m_rowids.emplace(table, std::move(rowids)).first;
            }
            // The pointer stays valid while other tables are added, since a map does not move its
            // entries; importTables() keeps it from one write to the next.
            return &it->second;
        }

        // Sets the column of the row; `key` numbers the (table, column) pair, whose
        // statement is prepared once.
        bool update(
            int key, const QString &table, const QString &column, qint64 rowid, double value)
        {
            // A pair's number is its place in the vector, which grows when a higher number comes.
            // The reference below is taken after that, because growing may move the elements.
            if (static_cast<std::size_t>(key) >= m_updates.size())
                m_updates.resize(static_cast<std::size_t>(key) + 1);
            Statement &statement = m_updates[static_cast<std::size_t>(key)];
            if (!statement) {
                // SQLite cannot bind the names of tables and columns, so they go into the text.
                // They come from the program's own lists; only the value and the rowid are bound.
                statement = prepare(QStringLiteral("UPDATE [%1] SET [%2] = ?1 WHERE rowid = ?2")
                                        .arg(table, column));
                if (!statement)
                    return false;
            }
            sqlite3_stmt *s = statement.get();
            sqlite3_bind_double(s, 1, value);
            sqlite3_bind_int64(s, 2, rowid);
            return run(s);
        }

        bool insertProvenance(const reference::ProvenanceRange &range)
        {
            if (!m_insert) {
                // The column names come from the list that also creates the table. Their order
                // must be that of the bindings below: table, column, first row, last row, status,
                // source, source text.
                m_insert = prepare(
                    QStringLiteral("INSERT INTO %1 (%2) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)")
                        .arg(reference::name(vocab::kProvenanceTable),
                            reference::names(vocab::kProvenanceColumns)
                                .join(QStringLiteral(", "))));
                if (!m_insert)
                    return false;
            }
            sqlite3_stmt *s = m_insert.get();
            // The array keeps the UTF-8 bytes alive until they are bound. With SQLITE_TRANSIENT
            // SQLite makes its own copy, so they may go away after that.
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
            // The statements go first, since sqlite3_close() refuses a connection that still has
            // some. release() hands the connection over, so the destructor does not close it a
            // second time.
            m_insert.reset();
            m_updates.clear();
            if (m_db && sqlite3_close(m_db.release()) != SQLITE_OK && m_error.isEmpty())
                m_error = QStringLiteral("chiusura del file non riuscita");
            // An error kept by an earlier call gives false as well, so the result stands for the
            // whole run and not only for the close.
            return m_error.isEmpty();
        }

    private:
        // Keeps the first error, in Italian where the user can act on it; false.
        bool fail()
        {
            // What fails after the first error is mostly its consequence and would hide the cause.
            if (!m_error.isEmpty())
                return false;
            // The guard's reason comes first and a full disk second, with the system's own text;
            // SQLite's message, which is in English, is used when neither applies.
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
        std::vector<Statement> m_updates; // by (table, column) number
        Statement m_insert;
        QString m_error;
    };

    // A write's row in one (table, column) pair.
    struct RowWrite {
        qint64 row = 0;
        std::size_t write = 0; // position in the writes
    };

    // The rows written in each pair, in row order, the writes of one row in their
    // order; `firstOnly` takes the first column of each write alone.
    std::vector<std::vector<RowWrite>> rowsByKey(
        const std::vector<CellWrite> &writes, const WriteKeys &keys, bool firstOnly)
    {
        // One list per pair, found by the pair's number. With `firstOnly` a pair that occurs only
        // as a second column keeps an empty list.
        std::vector<std::vector<RowWrite>> out(static_cast<std::size_t>(keys.keys.size()));
        for (std::size_t w = 0; w < writes.size(); ++w) {
            // Relies on every write having at least one column; without one, `firstOnly` would
            // take the first column of the next write.
            const std::size_t end = firstOnly ? keys.start[w] + 1 : keys.start[w + 1];
            for (std::size_t k = keys.start[w]; k < end; ++k)
                out[static_cast<std::size_t>(keys.ids[k])].push_back({ writes[w].row, w });
        }
        const auto byRow = [](const RowWrite &a, const RowWrite &b) { return a.row < b.row; };
        // The sort must be stable: firstRepeat() and provenanceAfter() both read the order of the
        // writes from entries with the same row.
        for (auto &rows : out)
            if (!std::is_sorted(rows.begin(), rows.end(), byRow))
                std::stable_sort(rows.begin(), rows.end(), byRow);
        return out;
    }

    // The first write that gives again a cell given before (by the first column of
    // each write), with the one that gave it first: what a scan in the writes'
    // order meets first. Nothing when every cell is given once.
    std::optional<std::pair<std::size_t, std::size_t>> firstRepeat(
        const std::vector<CellWrite> &writes, const WriteKeys &keys)
    {
        std::optional<std::pair<std::size_t, std::size_t>> found; // (again, first)
        // In a list sorted by row, a repetition is a neighbour with the same row. Only the second
        // of a run is taken: a row given by writes 3, 8 and 11 yields (8, 3), as the neighbour of
        // 11 is not the one that gave the cell first. Among all pairs the lowest repeating write
        // wins. The first column can stand for the whole write because the table readers group the
        // columns in one fixed way.
        for (const auto &rows : rowsByKey(writes, keys, true))
            for (std::size_t i = 1; i < rows.size(); ++i)
                if (rows[i].row == rows[i - 1].row && (i < 2 || rows[i - 2].row != rows[i].row)
                    && (!found || rows[i].write < found->first))
                    found = std::pair(rows[i].write, rows[i - 1].write);
        return found;
    }

    // The provenance ranges after the user's cells: ranges that covered a
    // replaced cell lose it, and the user's cells follow as ranges of their own.
    std::vector<reference::ProvenanceRange> provenanceAfter(
        const std::vector<reference::ProvenanceRange> &before, const std::vector<CellWrite> &writes,
        const WriteKeys &keys)
    {
        // Each pair's replaced rows, each with the source text of the file that
        // gave it last, made once per file.
        struct Replaced {
            qint64 row = 0;
            const QString *text = nullptr;
        };
        std::map<QString, QString> sourceTexts; // file -> text; its nodes stay put
        std::vector<const QString *> textOf(writes.size());
        const QString *lastFile = nullptr;
        const QString *lastText = nullptr;
        for (std::size_t w = 0; w < writes.size(); ++w) {
            const QString &file = writes[w].file;
            // The writes of one file follow one another, so the map is searched only when the file
            // changes. Two paths that end in the same file name have separate entries with equal
            // texts.
            if (!lastFile || *lastFile != file) {
                auto it = sourceTexts.find(file);
                if (it == sourceTexts.end())
                    it = sourceTexts
                             .emplace(file,
                                 QStringLiteral("tabella dell'utente, file ")
                                     + QFileInfo(file).fileName())
                             .first;
                lastFile = &it->first;
                lastText = &it->second;
            }
            textOf[w] = lastText;
        }
        std::vector<std::vector<Replaced>> replaced;
        replaced.reserve(static_cast<std::size_t>(keys.keys.size()));
        for (const auto &rows : rowsByKey(writes, keys, false)) {
            std::vector<Replaced> cells;
            cells.reserve(rows.size());
            // Of several writes on one row only the last is kept: the rows 2, 2, 5 leave the
            // second 2 and the 5. Each list therefore has rising rows without repetition, which
            // the search and the joining below need.
            for (std::size_t i = 0; i < rows.size(); ++i)
                if (i + 1 == rows.size() || rows[i + 1].row != rows[i].row)
                    cells.push_back({ rows[i].row, textOf[rows[i].write] });
            // Added in the order of the pair numbers, so a pair's number is also its index in
            // `replaced`.
            replaced.push_back(std::move(cells));
        }

        std::vector<reference::ProvenanceRange> out;
        out.reserve(before.size() + replaced.size());
        // Ranges of one column mostly follow one another: the pair of the range
        // before is tried first (`before` keeps its strings alive).
        const reference::ProvenanceRange *previous = nullptr;
        int previousKey = -1;
        const auto same = [](const QString &a, const QString &b) {
            return a.constData() == b.constData() && a.size() == b.size();
        };
        for (const auto &range : before) {
            // The comparison looks at the strings' data only. Equal text in another buffer counts
            // as different, which costs one more lookup and gives the same number.
            if (!previous || !same(previous->table, range.table)
                || !same(previous->column, range.column))
                previousKey = keys.keys.find(range.table, range.column);
            previous = &range;
            // No user value falls into this column, so the range goes out unchanged.
            if (previousKey < 0) {
                out.push_back(range);
                continue;
            }
            // The replaced rows inside the range cut it into the pieces between them.
            const std::vector<Replaced> &rows = replaced[static_cast<std::size_t>(previousKey)];
            // A range 0–11 with the replaced rows 3, 4 and 11 leaves 0–2 and 5–10. At 3 the piece
            // 0–2 goes out; at 4 nothing lies between; at 11 the piece 5–10 goes out and `first`
            // becomes 12, past the end, so no rest follows. The pieces keep the status and source
            // of the range. Rows of ranges and of writes must count in the same way for this to
            // hold.
            reference::ProvenanceRange piece = range;
            for (auto row = std::lower_bound(rows.begin(), rows.end(), range.first,
                     [](const Replaced &r, qint64 first) { return r.row < first; });
                 row != rows.end() && row->row <= range.last; ++row) {
                if (row->row > piece.first) {
                    piece.last = row->row - 1;
                    out.push_back(piece);
                }
                piece.first = row->row + 1;
                // The piece just put out was shortened; the next one reaches to the end of the
                // range again.
                piece.last = range.last;
            }
            if (piece.first <= piece.last)
                out.push_back(piece);
        }
        // The user's cells by table and column in text order, consecutive rows
        // from one file's text as one range.
        std::vector<int> order(static_cast<std::size_t>(keys.keys.size()));
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
        // The pair numbers depend on the order of the CSV files. Sorted by text, the user's ranges
        // come in the same order whichever file was named first.
        std::sort(order.begin(), order.end(),
            [&keys](int a, int b) { return keys.keys.key(a) < keys.keys.key(b); });
        const QString userSource = QStringLiteral("UTENTE");
        for (const int key : order) {
            const auto &where = keys.keys.key(key);
            std::optional<reference::ProvenanceRange> open;
            const QString *openText = nullptr;
            // The rows rise, so one open range is enough: the rows 2, 3 and 4 of one file become
            // 2–4, while 2 and 4 without the 3 stay two ranges.
            for (const Replaced &cell : replaced[static_cast<std::size_t>(key)]) {
                // The texts are compared by content when the pointers differ, because files of the
                // same name in two folders have separate but equal texts.
                if (open && open->last + 1 == cell.row
                    && (openText == cell.text || *openText == *cell.text)) {
                    open->last = cell.row;
                    continue;
                }
                if (open)
                    out.push_back(*open);
                open = reference::ProvenanceRange { where.first, where.second, cell.row, cell.row,
                    { reference::CellStatus::UserSupplied, userSource, *cell.text } };
                openText = cell.text;
            }
            if (open)
                out.push_back(*open);
        }
        return out;
    }

    // An error of a file as a whole: with line and column at 0, formatError() writes only the file
    // and the message.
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

// Picks the table reader by the first header cell, compared whole and in normalized form. The key
// column therefore has to stand first, though the readers take the other columns in any order.
// `provinces` matters for the province table alone.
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

// All input is read and checked before the output is created, so a bad CSV is reported before any
// copying starts. After that the copy gets its values and the new provenance table in one
// transaction, is closed, and is committed to the output path. Every error return after create()
// leaves that commit out.
ImportResult importTables(const QString &base, const QString &output, const QStringList &csvPaths)
{
    const QFileInfo baseInfo(base);
    if (!baseInfo.isFile())
        return failure(base, QStringLiteral("il file di riferimento di partenza non esiste"));
    if (const auto refusal = outputRefusal(output, base, csvPaths))
        return failure(output, *refusal);

    QStringList provinces;
    reference::ProvenanceTable provenance;
    {
        // The block ends the use of the base file before it is copied; only the province names and
        // the ranges are needed after it.
        const reference::Database db(base);
        // A province's position in this list becomes the row of its writes, so it is read in rowid
        // order like the rows in Writer::rowids().
        const auto read = db.each(
            reference::pickListQuery(reference::kProvinceList) + QStringLiteral(" ORDER BY rowid"),
            {}, [&provinces](const reference::RowView &row) {
                provinces << reference::cellToText(row.cell(0));
                return true;
            });
        if (!read.ok())
            return failure(base,
                QStringLiteral("non è un file di riferimento leggibile: ") + read.failure().detail);
        // The placeholder closes the list; it is no province.
        if (!provinces.isEmpty() && provinces.last() == kPlaceholder)
            provinces.removeLast();
        // Only its ranges are wanted: the output gets them again, cut where replaced.
        provenance
            = reference::ProvenanceTable::read(db, reference::ProvenanceTable::Lookups::None);
        if (!provenance.ok())
            return failure(
                base, QStringLiteral("tabella Provenienza illeggibile: ") + provenance.error());
    }

    std::vector<CellWrite> writes;
    for (const QString &path : csvPaths) {
        const CsvRead csv = readCsv(path);
        if (!csv.table)
            return failure(csv.error);
        TableRead table = readUserTable(*csv.table, provinces);
        if (!table.ok)
            return failure(table.error);
        // The writes keep the order of the CSV paths and of their lines, so in a repetition the
        // later file is the one reported and the earlier one is named in the message.
        writes.insert(writes.end(), std::make_move_iterator(table.writes.begin()),
            std::make_move_iterator(table.writes.end()));
    }
    // Made only when all files are read, since it refers to the writes by their position.
    const WriteKeys keys(writes);
    if (const auto repeat = firstRepeat(writes, keys)) {
        const CellWrite &w = writes[repeat->first];
        const CellWrite &first = writes[repeat->second];
        return failure({ w.file, w.line, 0, {},
            QStringLiteral("valore già fornito da %1, riga %2")
                .arg(first.file, QString::number(first.line)) });
    }

    OutputFile file(output);
    if (const auto error = file.create(base))
        return failure(output, *error);
    {
        // The writer lives in this block so that its connection is gone before the temporary file
        // is committed below.
        Writer writer(file.temporaryPath());
        // The provenance columns with their types: two texts, two row numbers, three texts.
        const QString provenanceTable = reference::name(vocab::kProvenanceTable);
        QStringList provenanceColumns = reference::names(vocab::kProvenanceColumns);
        for (qsizetype i = 0; i < provenanceColumns.size(); ++i)
            provenanceColumns[i]
                += i == 2 || i == 3 ? QStringLiteral(" INTEGER") : QStringLiteral(" TEXT");
        // Without a transaction SQLite would commit each update on its own.
        bool ok = writer.exec(QStringLiteral("BEGIN"));
        // The rowids of the table of the write before are tried first.
        const QString *rowidsTable = nullptr;
        const std::vector<qint64> *rowids = nullptr;
        for (std::size_t i = 0; i < writes.size() && ok; ++i) {
            const CellWrite &w = writes[i];
            // `rowidsTable` points into `writes`, which stays unchanged during the loop. Writes
            // come grouped by table or in short runs, and a change of table costs only a lookup
            // once its rowids are read.
            if (!rowidsTable || *rowidsTable != w.table) {
                rowids = writer.rowids(w.table);
                rowidsTable = &w.table;
            }
            // Two cases meet here. If the rowids could not be read, the writer holds the error and
            // it is reported after the close. If they were read, the base file's table is shorter
            // than the template expects, and the fault is put on the base file.
            if (!rowids || w.row < 0 || w.row >= static_cast<qint64>(rowids->size())) {
                if (writer.error().isEmpty())
                    return failure(base,
                        QStringLiteral("la tabella %1 non ha la riga %2 (da 0)")
                            .arg(w.table)
                            .arg(w.row));
                ok = false;
                break;
            }
            const qint64 rowid = (*rowids)[static_cast<std::size_t>(w.row)];
            // One write may fill several columns with the same value, as for F_sh; the number of
            // its column c stands at start[i] + c.
            for (qsizetype c = 0; c < w.columns.size() && ok; ++c)
                ok = writer.update(keys.ids[keys.start[i] + static_cast<std::size_t>(c)], w.table,
                    w.columns.at(c), rowid, w.value);
        }
        // The table is built anew from the ranges kept in memory instead of being changed in
        // place. IF EXISTS lets a file without the table pass this step.
        ok = ok && writer.exec(QStringLiteral("DROP TABLE IF EXISTS ") + provenanceTable)
            && writer.exec(QStringLiteral("CREATE TABLE %1 (%2)")
                               .arg(provenanceTable, provenanceColumns.join(QStringLiteral(", "))));
        if (ok)
            for (const auto &range : provenanceAfter(provenance.ranges(), writes, keys))
                if (!(ok = writer.insertProvenance(range)))
                    break;
        ok = ok && writer.exec(QStringLiteral("COMMIT"));
        // close() stands on the left so that it runs after a failure too; with `ok` first it would
        // be skipped.
        ok = writer.close() && ok;
        if (!ok)
            return failure(output, QStringLiteral("scrittura non riuscita: ") + writer.error());
    }
    // Reached only after COMMIT and a good close. The writer had SQLite's own syncs turned off, so
    // the file must not be put in place any earlier.
    if (const auto error = file.commit())
        return failure(output, *error);
    ImportResult result;
    result.ok = true;
    // Counts the values the user gave and not the cells changed: an F_sh value for the south fills
    // two columns and counts once.
    result.values = static_cast<int>(writes.size());
    return result;
}

} // namespace brisola::importa
