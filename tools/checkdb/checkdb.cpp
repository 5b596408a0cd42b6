#include "checkdb.h"

#include "readonlydb.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <map>
#include <utility>

namespace checkdb {

namespace {

const char *const kPlaceholder = "Seleziona";

struct Cell {
    int type = SQLITE_NULL;
    double number = 0.0; // INTEGER and REAL cells
    std::string text;    // TEXT cells
};

struct TableSpec {
    std::string name;
    std::vector<std::string> columns;
};

std::vector<std::string> bandColumns(const std::vector<std::string> &exposures)
{
    std::vector<std::string> columns;
    for (int band = 1; band <= 6; ++band)
        for (const auto &exposure : exposures)
            columns.push_back("L" + std::to_string(band) + exposure);
    return columns;
}

std::vector<std::string> hourAngleColumns()
{
    std::vector<std::string> columns;
    for (int i = 1; i <= 11; ++i)
        columns.push_back("colonna" + std::to_string(i));
    return columns;
}

const std::vector<std::string> kMonths = {"GIU", "LUG", "AGO"};
const std::vector<std::string> kFshColumns = {"SUD",    "EST",    "OVEST", "SE",   "SO",  "PORIZZ",
                                              "SUDI",   "ESTI",   "OVESTI", "SEI", "SOI"};
// Of the plain exposure columns only SUD is read (as the fall-back column).
const std::vector<std::string> kFshReadColumns = {"SUD",  "PORIZZ", "SUDI", "ESTI",
                                                  "OVESTI", "SEI",  "SOI"};
const std::vector<std::string> kFwColumns = {"SUD",  "E_O",   "SE_SO",  "PORIZZ",
                                             "SUDI", "E_O_I", "SE_SO_I"};
const std::vector<std::string> kFwReadColumns = {"SUD", "PORIZZ", "SUDI", "E_O_I", "SE_SO_I"};
const std::vector<std::string> kFwTables = {"TABFWVETROSINGOLO", "TABFWTUTTIVETRIDOPPI",
                                            "TABFWVETROTRIPLO"};
const std::vector<std::string> kGlassTypes = {
    "Vetro singolo chiaro", "Vetro doppio chiaro",
    "Vetro doppio chiaro con rivestimento a bassa emissività",
    "Triplo vetro con rivestimento a bassa emissività"};

struct ShadingKind {
    std::string prefix;
    std::vector<std::string> exposures;
    long long rows; // angle classes
};

const std::vector<ShadingKind> kShadingKinds = {
    {"TABAGGORIZZ", {"S", "SE_SO", "E_O", "N"}, 6},
    {"TABAGGVERT", {"S", "SE_SO", "E_O", "NE_NO", "N"}, 6},
    {"TABOSTR", {"S", "SE_SO", "E_O"}, 8},
};

// Pick lists whose texts the program compares; "Seleziona" must be their last row.
struct PickList {
    std::string table;
    std::string column;
    std::vector<std::string> required;
};

const std::vector<PickList> kPickLists = {
    {"Esposizione",
     "Esposizione",
     {"SUD", "EST", "OVEST", "SUD-EST", "SUD-OVEST", "P-ORIZZONTALE"}},
    {"Opacita", "Opacita", {"Opaco", "Trasparente medio", "Molto trasparente"}},
    {"Opacitainclinate", "Opacitainclinate", {"Opaco", "Trasparente medio"}},
    {"Colore", "Coloreschermatura", {"bianco", "pastello", "scuro", "nero"}},
    {"Posizione_scherm",
     "Posizione",
     {"Esterna", "Interna", "Integrata tra due superfici vetrate",
      "Veneziana interna con alette a 45°", "Veneziana esterna con alette a 45°",
      "Veneziana integrata con alette a 45°"}},
};

std::vector<TableSpec> schema()
{
    std::vector<TableSpec> tables = {
        {"Provincie", {"PROV"}},
        {"TABLATITUDINE", {"Sigla", "Latitudine", "Latarrotondata"}},
        {"RadsolarePORIZZ", kMonths},
        {"RapportoProspetto6", kMonths},
        {"Declinazionemediamensile", {"Declinazionemediamensile"}},
        {"AngOrarioMedioMensile", hourAngleColumns()},
        {"Tipo_vetro", {"Tipo di vetro"}},
        {"TABVETROPARAM", {"Ug", "g"}},
        {"TABFsh", kFshColumns},
    };
    for (const auto &pick : kPickLists)
        tables.push_back({pick.table, {pick.column}});
    for (const auto &name : kFwTables)
        tables.push_back({name, kFwColumns});
    for (const auto &kind : kShadingKinds)
        for (const auto &month : kMonths)
            tables.push_back({kind.prefix + month, bandColumns(kind.exposures)});
    return tables;
}

std::string formatNumber(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string describe(const Cell &cell)
{
    switch (cell.type) {
    case SQLITE_NULL:
        return "NULL";
    case SQLITE_BLOB:
        return "BLOB";
    case SQLITE_TEXT:
        return "'" + cell.text + "'";
    default:
        return formatNumber(cell.number);
    }
}

std::optional<double> numberFromCell(const Cell &cell)
{
    switch (cell.type) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return cell.number;
    case SQLITE_TEXT:
        return numberFromText(cell.text);
    default:
        return std::nullopt;
    }
}

std::string bracketed(const std::string &identifier)
{
    return "[" + identifier + "]";
}

struct LoadedTable {
    bool usable = false;
    std::vector<std::string> columns; // the columns of the schema that the table has
    std::vector<std::vector<Cell>> rows;

    long long rowCount() const { return static_cast<long long>(rows.size()); }
    const Cell *cell(long long row, const std::string &column) const
    {
        const auto it = std::find(columns.begin(), columns.end(), column);
        if (it == columns.end() || row < 0 || row >= rowCount())
            return nullptr;
        return &rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(it - columns.begin())];
    }
};

class Checker {
public:
    explicit Checker(const ReadOnlyDb &db) : m_db(db) {}

    std::vector<Problem> run()
    {
        for (const auto &spec : schema())
            m_tables[spec.name] = load(spec);

        const long long provinces = checkProvinces();
        checkLatitudes();
        checkPerProvince("RadsolarePORIZZ", provinces, Range::Positive);
        checkPerProvince("RapportoProspetto6", provinces, Range::Factor);
        checkMonthly("Declinazionemediamensile", {"Declinazionemediamensile"}, Range::Declination);
        checkMonthly("AngOrarioMedioMensile", hourAngleColumns(), Range::HourAngle);
        const long long glassTypes = checkGlassTypes();
        checkGlassParameters(glassTypes);
        for (const auto &pick : kPickLists)
            checkPickList(pick);
        checkSummerRows("TABFsh", kFshReadColumns);
        for (const auto &name : kFwTables)
            checkSummerRows(name, kFwReadColumns);
        for (const auto &kind : kShadingKinds)
            for (const auto &month : kMonths)
                checkShading(kind.prefix + month, bandColumns(kind.exposures), kind.rows);
        return std::move(m_problems);
    }

private:
    enum class Range { Factor, Positive, Declination, HourAngle, PositiveFactor, Any };

    void add(const std::string &table, long long row, const std::string &column,
             const std::string &message)
    {
        m_problems.push_back({table, row, column, message});
    }

    LoadedTable load(const TableSpec &spec)
    {
        LoadedTable table;
        std::string type;
        {
            Statement find(m_db, "SELECT type FROM sqlite_master WHERE name = ?1 COLLATE NOCASE");
            if (find.ok()) {
                sqlite3_bind_text(find.handle(), 1, spec.name.c_str(), -1, SQLITE_TRANSIENT);
                if (find.nextRow())
                    type = reinterpret_cast<const char *>(sqlite3_column_text(find.handle(), 0));
            }
        }
        if (type.empty()) {
            add(spec.name, -1, "", "tabella mancante");
            return table;
        }
        if (type != "table") {
            add(spec.name, -1, "", "non è una tabella ordinaria (è di tipo '" + type + "')");
            return table;
        }
        if (!Statement(m_db, "SELECT rowid FROM " + bracketed(spec.name) + " LIMIT 0").ok()) {
            add(spec.name, -1, "", "tabella senza rowid: le righe non hanno un ordine utilizzabile");
            return table;
        }
        for (const auto &column : spec.columns) {
            if (Statement(m_db, "SELECT " + bracketed(column) + " FROM " + bracketed(spec.name)
                                    + " LIMIT 0")
                    .ok())
                table.columns.push_back(column);
            else
                add(spec.name, -1, column, "colonna mancante");
        }
        if (table.columns.empty()) {
            table.usable = true;
            Statement count(m_db, "SELECT count(*) FROM " + bracketed(spec.name));
            if (count.nextRow())
                table.rows.resize(static_cast<std::size_t>(sqlite3_column_int64(count.handle(), 0)));
            return table;
        }
        std::string sql = "SELECT ";
        for (std::size_t i = 0; i < table.columns.size(); ++i)
            sql += (i ? ", " : "") + bracketed(table.columns[i]);
        sql += " FROM " + bracketed(spec.name) + " ORDER BY rowid";
        Statement select(m_db, sql);
        if (!select.ok()) {
            add(spec.name, -1, "", "lettura non riuscita: " + m_db.lastError());
            return table;
        }
        const int n = static_cast<int>(table.columns.size());
        while (select.nextRow()) {
            std::vector<Cell> row(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) {
                Cell &cell = row[static_cast<std::size_t>(i)];
                cell.type = sqlite3_column_type(select.handle(), i);
                if (cell.type == SQLITE_INTEGER || cell.type == SQLITE_FLOAT)
                    cell.number = sqlite3_column_double(select.handle(), i);
                else if (cell.type == SQLITE_TEXT)
                    cell.text = reinterpret_cast<const char *>(sqlite3_column_text(select.handle(), i));
            }
            table.rows.push_back(std::move(row));
        }
        table.usable = true;
        return table;
    }

    const LoadedTable &table(const std::string &name) { return m_tables[name]; }

    bool requireRows(const std::string &name, long long needed, const std::string &why)
    {
        const LoadedTable &t = table(name);
        if (!t.usable)
            return false;
        if (t.rowCount() < needed) {
            add(name, -1, "",
                "ha " + std::to_string(t.rowCount()) + " righe, ne servono almeno "
                    + std::to_string(needed) + " (" + why + ")");
            return false;
        }
        return true;
    }

    // Checks that the cell reads as a number within the range; gives the number if it does.
    std::optional<double> number(const std::string &name, long long row, const std::string &column,
                                 Range range)
    {
        const Cell *cell = table(name).cell(row, column);
        if (!cell)
            return std::nullopt; // missing column or row: already reported
        const auto value = numberFromCell(*cell);
        if (!value) {
            add(name, row, column, "valore non numerico: " + describe(*cell));
            return std::nullopt;
        }
        const double v = *value;
        std::string complaint;
        if (!std::isfinite(v))
            complaint = "valore non finito";
        else if (range == Range::Factor && (v < 0.0 || v > 1.0))
            complaint = "fattore fuori dall'intervallo 0–1";
        else if (range == Range::PositiveFactor && (v <= 0.0 || v > 1.0))
            complaint = "deve essere maggiore di 0 e al massimo 1";
        else if (range == Range::Positive && v <= 0.0)
            complaint = "deve essere positivo";
        else if (range == Range::Declination && std::fabs(v) > 23.5)
            complaint = "declinazione solare fuori dall'intervallo −23.5…23.5 gradi";
        else if (range == Range::HourAngle && (v <= 0.0 || v > 180.0))
            complaint = "angolo orario fuori dall'intervallo 0…180 gradi";
        if (!complaint.empty()) {
            add(name, row, column, complaint + " (" + formatNumber(v) + ")");
            return std::nullopt;
        }
        return v;
    }

    static std::string textOf(const Cell &cell) { return cell.type == SQLITE_TEXT ? cell.text : ""; }

    static bool hasColumn(const LoadedTable &t, const std::string &column)
    {
        return t.usable && std::find(t.columns.begin(), t.columns.end(), column) != t.columns.end();
    }

    // Returns true when the last row of the list is the placeholder.
    bool checkPlaceholderLast(const std::string &name, const std::string &column)
    {
        const LoadedTable &t = table(name);
        if (!hasColumn(t, column))
            return false;
        if (t.rowCount() == 0) {
            add(name, -1, column, "tabella vuota: l'ultima riga deve essere \"Seleziona\"");
            return false;
        }
        const long long last = t.rowCount() - 1;
        const Cell &cell = *t.cell(last, column);
        if (cell.type != SQLITE_TEXT || cell.text != kPlaceholder) {
            add(name, last, column,
                "l'ultima riga deve essere \"Seleziona\" (trovato " + describe(cell) + ")");
            return false;
        }
        return true;
    }

    void checkPickList(const PickList &pick)
    {
        checkPlaceholderLast(pick.table, pick.column);
        const LoadedTable &t = table(pick.table);
        if (!hasColumn(t, pick.column))
            return;
        for (const auto &text : pick.required) {
            bool found = false;
            for (long long r = 0; r < t.rowCount() && !found; ++r)
                found = textOf(*t.cell(r, pick.column)) == text;
            if (!found)
                add(pick.table, -1, pick.column, "manca la voce \"" + text + "\"");
        }
    }

    // Province codes are the rows of Provincie before the final placeholder.
    long long checkProvinces()
    {
        const bool placeholder = checkPlaceholderLast("Provincie", "PROV");
        const LoadedTable &t = table("Provincie");
        m_provinceCodes.clear();
        const long long count = placeholder ? t.rowCount() - 1 : t.rowCount();
        for (long long r = 0; r < count; ++r) {
            const Cell *cell = t.cell(r, "PROV");
            m_provinceCodes.push_back(cell ? textOf(*cell) : "");
        }
        return count;
    }

    void checkLatitudes()
    {
        const LoadedTable &t = table("TABLATITUDINE");
        if (!hasColumn(t, "Sigla"))
            return;
        if (t.rowCount() == 0) {
            if (!m_provinceCodes.empty())
                add("TABLATITUDINE", -1, "", "tabella vuota: serve una riga per ogni provincia");
            return;
        }
        auto firstRowFor = [&](const std::string &code) -> long long {
            for (long long r = 0; r < t.rowCount(); ++r) {
                const Cell &cell = *t.cell(r, "Sigla");
                if (cell.type == SQLITE_TEXT && cell.text == code)
                    return r;
            }
            return -1;
        };
        for (std::size_t i = 0; i < m_provinceCodes.size(); ++i) {
            const std::string &code = m_provinceCodes[i];
            if (code.empty())
                continue; // an empty entry never reaches the latitude lookup
            const long long row = firstRowFor(code);
            if (row < 0) {
                add("TABLATITUDINE", -1, "Sigla",
                    "nessuna riga per la provincia \"" + code + "\" (riga " + std::to_string(i)
                        + " di Provincie)");
                continue;
            }
            number("TABLATITUDINE", row, "Latarrotondata", Range::Any);
        }
        // The placeholder's row may leave the latitude empty (NULL); anything stored must be a number.
        const long long placeholderRow = firstRowFor(kPlaceholder);
        if (placeholderRow >= 0) {
            const Cell *cell = t.cell(placeholderRow, "Latarrotondata");
            if (cell && cell->type != SQLITE_NULL)
                number("TABLATITUDINE", placeholderRow, "Latarrotondata", Range::Any);
        }
    }

    void checkPerProvince(const std::string &name, long long provinces, Range range)
    {
        if (!table(name).usable)
            return;
        requireRows(name, provinces, "una per ogni provincia di Provincie");
        const long long rows = std::min(provinces, table(name).rowCount());
        for (long long r = 0; r < rows; ++r)
            for (const auto &month : kMonths)
                number(name, r, month, range);
    }

    // Monthly tables: row 0 is January; June, July and August (rows 5 to 7) are read.
    void checkMonthly(const std::string &name, const std::vector<std::string> &columns, Range range)
    {
        if (!requireRows(name, 8, "una per mese da gennaio, almeno fino ad agosto"))
            return;
        for (long long r = 5; r <= 7; ++r)
            for (const auto &column : columns)
                number(name, r, column, range);
    }

    long long checkGlassTypes()
    {
        const bool placeholder = checkPlaceholderLast("Tipo_vetro", "Tipo di vetro");
        const LoadedTable &t = table("Tipo_vetro");
        if (!t.usable || t.columns.empty())
            return 0;
        const long long types = placeholder ? t.rowCount() - 1 : t.rowCount();
        for (std::size_t i = 0; i < kGlassTypes.size(); ++i) {
            const long long row = static_cast<long long>(i);
            const Cell *cell = t.cell(row, "Tipo di vetro");
            if (!cell || (placeholder && row == t.rowCount() - 1)) {
                add("Tipo_vetro", row, "Tipo di vetro",
                    "manca il tipo di vetro \"" + kGlassTypes[i] + "\"");
            } else if (textOf(*cell) != kGlassTypes[i]) {
                add("Tipo_vetro", row, "Tipo di vetro",
                    "deve essere \"" + kGlassTypes[i] + "\" (trovato " + describe(*cell) + ")");
            }
        }
        return types;
    }

    void checkGlassParameters(long long glassTypes)
    {
        const std::string name = "TABVETROPARAM";
        if (!table(name).usable)
            return;
        requireRows(name, std::max<long long>(glassTypes, static_cast<long long>(kGlassTypes.size())),
                    "una per ogni tipo di vetro di Tipo_vetro");
        // The screen dialogs convert every row, so every row must hold two numbers.
        for (long long r = 0; r < table(name).rowCount(); ++r) {
            number(name, r, "Ug", Range::Positive);
            number(name, r, "g", Range::PositiveFactor);
        }
    }

    // TABFsh and the F_W tables: June, July and August are rows 2, 3 and 4.
    void checkSummerRows(const std::string &name, const std::vector<std::string> &columns)
    {
        if (!requireRows(name, 5, "giugno, luglio e agosto sono le righe 2, 3 e 4"))
            return;
        for (long long r = 2; r <= 4; ++r)
            for (const auto &column : columns)
                number(name, r, column, Range::Factor);
    }

    void checkShading(const std::string &name, const std::vector<std::string> &columns, long long rows)
    {
        if (!requireRows(name, rows, "una per classe di angolo caratteristico"))
            return;
        for (long long r = 0; r < rows; ++r)
            for (const auto &column : columns)
                number(name, r, column, Range::Factor);
    }

    const ReadOnlyDb &m_db;
    std::vector<Problem> m_problems;
    std::map<std::string, LoadedTable> m_tables;
    std::vector<std::string> m_provinceCodes;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<double> numberFromText(const std::string &text)
{
    std::size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    std::size_t i = begin;
    if (i < end && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < end && isDigit(text[i]))
        ++i, ++digits;
    if (i < end && text[i] == '.') {
        ++i;
        while (i < end && isDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0 || i != end)
        return std::nullopt;
    // from_chars does not take a leading '+'.
    const std::size_t from = text[begin] == '+' ? begin + 1 : begin;
    double value = 0.0;
    const auto result = std::from_chars(text.data() + from, text.data() + end, value);
    if (result.ec != std::errc() || result.ptr != text.data() + end)
        return std::nullopt;
    return value;
}

std::string formatProblem(const Problem &problem)
{
    std::string line = problem.table;
    if (problem.row >= 0)
        line += ", riga " + std::to_string(problem.row);
    if (!problem.column.empty())
        line += ", colonna " + problem.column;
    return line + ": " + problem.message;
}

CheckResult checkReferenceDatabase(const std::string &path)
{
    CheckResult result;
    ReadOnlyDb db(path);
    if (!db.isOpen()) {
        result.openError = db.openError();
        return result;
    }
    result.opened = true;
    result.problems = Checker(db).run();
    return result;
}

} // namespace checkdb
