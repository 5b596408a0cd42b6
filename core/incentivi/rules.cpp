/*
 * Turns the CSV text of the incentive rules into a filled Rules object, or into one Italian
 * sentence saying why it can't. Work goes in two passes: readRows checks the form of the records
 * and keeps each with its line number, then build matches the rows against the table from
 * ruleShapes and lets that table's functions convert and store the values. A failed check throws a
 * Fault, which parseRules catches, so no half-filled Rules gets out. The table is both the list of
 * accepted rules and the list of required ones. rateForYear works later, on rows already parsed.
 */
#include "incentivi/rules.h"

#include "numbers/numfmt.h"

#include <algorithm>
#include <array>
#include <functional>

namespace brisola::incentivi {

namespace {

    // The order matters twice: readRows compares the header with it and then takes the fields by
    // position. The last column must be present but is not kept.
    const std::array<std::string_view, 6> kHeader { "schema", "voce", "valore", "valido_dal",
        "valido_al", "fonte" };

    // The value stays text here, because only the matching rule shape knows whether it is a list,
    // a number or a percentage.
    struct Row {
        // Physical line in the file, with blank and comment lines counted, so a message points to
        // what an editor shows.
        int line = 0;
        std::string scheme;
        std::string what;
        std::string value;
        // An absent year is an open end, not an error.
        std::optional<int> from;
        std::optional<int> to;
    };

    // The tail of the final sentence; parseRules puts the file name in front of it.
    struct Fault {
        std::string message;
    };

    std::string trim(std::string_view text)
    {
        // '\r' is needed for files with CRLF ends, since readRows cuts lines at '\n' only.
        const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
        while (!text.empty() && blank(text.front()))
            text.remove_prefix(1);
        while (!text.empty() && blank(text.back()))
            text.remove_suffix(1);
        return std::string(text);
    }

    std::string quoted(std::string_view text)
    {
        return "«" + std::string(text) + "»";
    }

    std::string at(int line)
    {
        return "riga " + std::to_string(line) + ": ";
    }

    std::string ruleName(const Row &row)
    {
        return quoted(row.scheme + " / " + row.what);
    }

    // One CSV record: fields split on commas, a field in double quotes may
    // hold commas and doubled quotes.
    std::vector<std::string> splitRecord(std::string_view line, int number)
    {
        // Example: a,"x,""y""",b gives the three fields a then x,"y" then b.
        std::vector<std::string> fields;
        std::string field;
        bool inQuotes = false;
        bool wasQuoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (inQuotes) {
                // The doubled quote must be tested before the closing one, or the first of the
                // pair would end the field.
                if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                    field.push_back('"');
                    ++i;
                } else if (c == '"') {
                    inQuotes = false;
                } else {
                    field.push_back(c);
                }
            } else if (c == '"' && trim(field).empty()) {
                // A quote opens a quoted field only when nothing but blanks came before it, and
                // those blanks are dropped. Inside unquoted text, as in 5", it is an ordinary
                // character.
                inQuotes = true;
                wasQuoted = true;
                field.clear();
            } else if (c == ',') {
                // Blanks inside quotes were written on purpose and stay; around plain text they
                // are trimmed.
                fields.push_back(wasQuoted ? field : trim(field));
                field.clear();
                wasQuoted = false;
            } else {
                field.push_back(c);
            }
        }
        // Records are cut at line ends before they get here, so a quoted field cannot continue on
        // the next line and ends as this fault.
        if (inQuotes)
            throw Fault { at(number) + "virgolette non chiuse." };
        // The last field has no comma after it; a line ending in a comma therefore gives a final
        // empty field.
        fields.push_back(wasQuoted ? field : trim(field));
        return fields;
    }

    std::optional<int> year(const std::string &text, const char *column, int line)
    {
        if (text.empty())
            return std::nullopt;
        const bool digits = text.size() == 4
            && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!digits)
            throw Fault { at(line) + quoted(column) + " " + quoted(text)
                + " non è un anno (aaaa) né vuoto." };
        return std::stoi(text);
    }

    // Splits at each bar and trims the pieces. An empty value, a doubled bar or a bar at either
    // end gives an empty piece and so a fault, which means a returned list has at least one item,
    // none of them empty.
    std::vector<std::string> list(const Row &row)
    {
        std::vector<std::string> items;
        std::string_view rest = row.value;
        while (true) {
            const std::size_t bar = rest.find('|');
            // With no bar left, find gives npos and substr takes the whole remainder as the last
            // item.
            const std::string item = trim(rest.substr(0, bar));
            if (item.empty())
                throw Fault { at(row.line) + "il valore " + quoted(row.value) + " di "
                    + ruleName(row) + " non è un elenco \"a|b|c\" (una voce è vuota)." };
            items.push_back(item);
            if (bar == std::string_view::npos)
                break;
            rest.remove_prefix(bar + 1);
        }
        return items;
    }

    // Bars are split first and brackets read afterwards, so a reason cannot contain a bar. An item
    // without brackets gets an empty reason.
    std::vector<CheckItem> checkList(const Row &row)
    {
        std::vector<CheckItem> items;
        for (const std::string &item : list(row)) {
            const std::size_t open = item.find('(');
            if (open == std::string::npos) {
                items.push_back({ item, {} });
                continue;
            }
            // back() is valid because list refuses empty items. A bracket with no name before it
            // is refused too.
            if (item.back() != ')' || trim(item.substr(0, open)).empty())
                throw Fault { at(row.line) + "la voce " + quoted(item) + " di " + ruleName(row)
                    + " non è nella forma \"NOME (motivo)\"." };
            // For "EST (ab)" the size is 8 and open is 4, so the reason is the 2 characters from
            // position 5. The count cannot go below zero, since the closing bracket comes after
            // the opening one.
            items.push_back({ trim(item.substr(0, open)),
                trim(item.substr(open + 1, item.size() - open - 2)) });
        }
        return items;
    }

    double number(const Row &row)
    {
        const std::optional<double> v = calc::parseDecimal(row.value);
        if (!v || *v < 0.0)
            throw Fault { at(row.line) + "il valore " + quoted(row.value) + " di " + ruleName(row)
                + " non è un numero non negativo con il punto decimale." };
        return *v;
    }

    // The sign is compulsory, so a bare "40" or "0.4" is refused instead of being guessed at.
    // "40%" loses its sign, is read as 40 and returned as 0.4.
    double percent(const Row &row)
    {
        std::string text = trim(row.value);
        const bool marked = !text.empty() && text.back() == '%';
        const std::optional<double> v
            = marked ? calc::parseDecimal(text.substr(0, text.size() - 1)) : std::nullopt;
        if (!v || *v < 0.0 || *v > 100.0)
            throw Fault { at(row.line) + "il valore " + quoted(row.value) + " di " + ruleName(row)
                + " non è una percentuale da 0% a 100% (come \"40%\")." };
        return *v / 100.0;
    }

    // Both bounds are included. A fraction shows up because truncation changes it: 2.5 becomes 2
    // and is refused.
    int integer(const Row &row, int min, int max)
    {
        const std::optional<double> v = calc::parseDecimal(row.value);
        if (!v || *v != static_cast<double>(static_cast<long long>(*v)) || *v < min || *v > max)
            throw Fault { at(row.line) + "il valore " + quoted(row.value) + " di " + ruleName(row)
                + " non è un numero intero da " + std::to_string(min) + " a " + std::to_string(max)
                + "." };
        return static_cast<int>(*v);
    }

    bool categoryPattern(const std::string &text)
    {
        // At least three characters guarantees something after the slash; without that, "A/" would
        // pass, as all_of is true on an empty range.
        if (text.size() < 3 || text[0] < 'A' || text[0] > 'F' || text[1] != '/')
            return false;
        const std::string_view rest = std::string_view(text).substr(2);
        if (rest == "*")
            return true;
        // One or two digits: "A/10" passes, "A/100" does not.
        return rest.size() <= 2
            && std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; });
    }

    std::vector<std::string> categories(const Row &row)
    {
        std::vector<std::string> items = list(row);
        for (const std::string &item : items) {
            if (!categoryPattern(item))
                throw Fault { at(row.line) + "la categoria " + quoted(item) + " di " + ruleName(row)
                    + " non è nella forma \"A/10\" o \"B/*\"." };
        }
        return items;
    }

    // What each rule is and where its value goes; `byYear` rules may have
    // several rows for different years, the others exactly one row, for every
    // year.
    struct RuleShape {
        const char *scheme;
        const char *what;
        bool byYear;
        // Converts the text of the row and stores it, throwing a Fault when the value doesn't fit.
        // Functions of `byYear` rules append, the others assign.
        std::function<void(Rules &, const Row &)> apply;
    };

    // The two names must match the data file to the letter. Adding an entry here also makes that
    // rule compulsory, because build refuses a file lacking any of them.
    std::vector<RuleShape> ruleShapes()
    {
        // The explicit reference return types matter: with a deduced type these would return
        // copies and the assignments would be lost.
        auto &&eco = [](Rules &r) -> EcobonusRules & { return r.ecobonus; };
        auto &&ct = [](Rules &r) -> ContoTermicoRules & { return r.contoTermico; };
        // Takes a pointer to the member to fill, so both rate rules share one conversion. The
        // pointer is captured by value because the function outlives this call.
        const auto yearRate = [](std::vector<YearRate> EcobonusRules::*member) {
            return [member](Rules &r, const Row &row) {
                (r.ecobonus.*member).push_back({ row.from, row.to, percent(row) });
            };
        };
        return {
            { "regole", "edizione", false,
                [](Rules &r, const Row &row) {
                    if (row.value.empty())
                        throw Fault { at(row.line) + "l'edizione delle regole è vuota." };
                    r.edition = row.value;
                } },
            { "ecobonus", "esposizioni ammesse", false,
                [eco](Rules &r, const Row &row) { eco(r).exposures = list(row); } },
            { "ecobonus", "esposizioni da verificare", false,
                [eco](Rules &r, const Row &row) { eco(r).exposuresToCheck = checkList(row); } },
            { "ecobonus", "tipi ammessi", false,
                [eco](Rules &r, const Row &row) { eco(r).deviceTypes = list(row); } },
            { "ecobonus", "gtot massimo sul vetro C", false,
                [eco](Rules &r, const Row &row) { eco(r).gtotMax = number(row); } },
            { "ecobonus", "aliquota abitazione principale", true,
                yearRate(&EcobonusRules::rateMainResidence) },
            { "ecobonus", "aliquota altri immobili", true, yearRate(&EcobonusRules::rateOther) },
            { "ecobonus", "titoli per l'abitazione principale", false,
                [eco](Rules &r, const Row &row) { eco(r).mainResidenceTitles = list(row); } },
            { "ecobonus", "detrazione massima", false,
                [eco](Rules &r, const Row &row) { eco(r).maxDeduction = number(row); } },
            { "ecobonus", "rate annuali", false,
                [eco](Rules &r, const Row &row) { eco(r).shares = integer(row, 1, 100); } },
            { "ecobonus", "giorni per l'invio a ENEA", false,
                [eco](Rules &r, const Row &row) { eco(r).eneaDays = integer(row, 1, 3650); } },
            { "conto termico", "soggetti ammessi", false,
                [ct](Rules &r, const Row &row) { ct(r).subjects = list(row); } },
            { "conto termico", "soggetti solo in ambito terziario", false,
                [ct](Rules &r, const Row &row) { ct(r).tertiaryOnlySubjects = list(row); } },
            { "conto termico", "soggetti da verificare", false,
                [ct](Rules &r, const Row &row) { ct(r).subjectsToCheck = checkList(row); } },
            { "conto termico", "categorie terziarie", false,
                [ct](Rules &r, const Row &row) { ct(r).tertiaryCategories = categories(row); } },
            { "conto termico", "categorie escluse", false,
                [ct](Rules &r, const Row &row) { ct(r).excludedCategories = categories(row); } },
            { "conto termico", "esposizioni ammesse", false,
                [ct](Rules &r, const Row &row) { ct(r).exposures = list(row); } },
            { "conto termico", "esposizioni da verificare", false,
                [ct](Rules &r, const Row &row) { ct(r).exposuresToCheck = checkList(row); } },
            { "conto termico", "tipi ammessi", false,
                [ct](Rules &r, const Row &row) { ct(r).deviceTypes = list(row); } },
            { "conto termico", "classe minima sul vetro C", false,
                [ct](Rules &r, const Row &row) { ct(r).minClass = integer(row, 0, 4); } },
            { "conto termico", "percentuale della spesa", false,
                [ct](Rules &r, const Row &row) { ct(r).percent = percent(row); } },
            { "conto termico", "percentuale art. 11 c. 2", false,
                [ct](Rules &r, const Row &row) { ct(r).percentArt11c2 = percent(row); } },
            { "conto termico", "costo massimo al m2", false,
                [ct](Rules &r, const Row &row) { ct(r).costMaxPerM2 = number(row); } },
            { "conto termico", "incentivo massimo", false,
                [ct](Rules &r, const Row &row) { ct(r).maxIncentive = number(row); } },
            { "conto termico", "maggiorazione componenti UE", false,
                [ct](Rules &r, const Row &row) { ct(r).euIncrease = percent(row); } },
            { "conto termico", "rata unica fino a", false,
                [ct](Rules &r, const Row &row) { ct(r).singlePaymentMax = number(row); } },
            { "conto termico", "rate annuali", false,
                [ct](Rules &r, const Row &row) { ct(r).shares = integer(row, 1, 100); } },
        };
    }

    // Ends are inclusive: 2024-2025 and 2025-2026 overlap, while 2024-2025 and 2026 onwards do
    // not. Missing ends become numbers beyond any four-digit year.
    bool overlap(const Row &a, const Row &b)
    {
        const int aFrom = a.from.value_or(-1000000);
        const int aTo = a.to.value_or(1000000);
        const int bFrom = b.from.value_or(-1000000);
        const int bTo = b.to.value_or(1000000);
        return aFrom <= bTo && bFrom <= aTo;
    }

    std::vector<Row> readRows(std::string_view csv)
    {
        // A UTF-8 byte order mark would otherwise stick to the first header name and make the
        // comparison fail.
        if (csv.substr(0, 3) == "\xEF\xBB\xBF")
            csv.remove_prefix(3);
        std::vector<Row> rows;
        bool header = false;
        int number = 0;
        while (!csv.empty()) {
            const std::size_t end = csv.find('\n');
            const std::string line = trim(csv.substr(0, end));
            // A last line without a newline uses up the rest of the text, which ends the loop.
            csv.remove_prefix(end == std::string_view::npos ? csv.size() : end + 1);
            // Counted before the skip below, so skipped lines keep their numbers.
            ++number;
            if (line.empty() || line.front() == '#')
                continue;
            const std::vector<std::string> fields = splitRecord(line, number);
            if (!header) {
                // The four-iterator form also compares lengths, so missing or extra columns fail.
                if (!std::equal(fields.begin(), fields.end(), kHeader.begin(), kHeader.end()))
                    throw Fault {
                        at(number)
                        + "manca l'intestazione \"schema,voce,valore,valido_dal,valido_al,fonte\"."
                    };
                header = true;
                continue;
            }
            // From here on the indexes 0 to 4 are valid.
            if (fields.size() != kHeader.size())
                throw Fault { at(number) + std::to_string(fields.size())
                    + " campi invece di 6 (schema, voce, valore, valido_dal, valido_al, fonte)." };
            Row row { number, fields[0], fields[1], trim(fields[2]),
                year(fields[3], "valido_dal", number), year(fields[4], "valido_al", number) };
            // Equal years are accepted and mean a single year.
            if (row.from && row.to && *row.from > *row.to)
                throw Fault { at(number) + "«valido_dal» " + fields[3] + " viene dopo «valido_al» "
                    + fields[4] + "." };
            rows.push_back(std::move(row));
        }
        // Reached also when the text holds only blank lines and comments.
        if (!header)
            throw Fault { "il file è vuoto." };
        return rows;
    }

    Rules build(const std::vector<Row> &rows)
    {
        const std::vector<RuleShape> all = ruleShapes();
        // Runs parallel to `all` by index. The pointers refer to elements of `rows`, which must
        // stay unchanged until the values are applied.
        std::vector<std::vector<const Row *>> found(all.size());
        for (const Row &row : rows) {
            const auto shape = std::find_if(all.begin(), all.end(), [&row](const RuleShape &s) {
                return row.scheme == s.scheme && row.what == s.what;
            });
            if (shape == all.end())
                throw Fault { at(row.line) + "regola sconosciuta " + ruleName(row) + "." };
            auto &same = found[static_cast<std::size_t>(shape - all.begin())];
            // Comparing with each earlier row of the rule keeps the year ranges disjoint, so
            // rateForYear can stop at its first match.
            for (const Row *other : same) {
                if (!shape->byYear)
                    throw Fault { at(row.line) + "la regola " + ruleName(row)
                        + " compare già alla riga " + std::to_string(other->line) + "." };
                if (overlap(*other, row))
                    throw Fault { at(row.line) + "gli anni della regola " + ruleName(row)
                        + " si sovrappongono a quelli della riga " + std::to_string(other->line)
                        + "." };
            }
            if (!shape->byYear && (row.from || row.to))
                throw Fault { at(row.line) + "la regola " + ruleName(row)
                    + " non cambia con l'anno: «valido_dal» e «valido_al» vanno lasciati vuoti." };
            same.push_back(&row);
        }
        Rules rules;
        // Values are converted only after every row has been matched, so an unknown or repeated
        // rule is reported before a bad value on an earlier line.
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (found[i].empty())
                throw Fault { "manca la regola "
                    + quoted(std::string(all[i].scheme) + " / " + all[i].what) + "." };
            for (const Row *row : found[i])
                all[i].apply(rules, *row);
        }
        return rules;
    }

} // namespace

// Only Fault becomes a RulesError; other exceptions, such as a failed allocation, pass through to
// the caller.
std::variant<Rules, RulesError> parseRules(std::string_view csv, const std::string &fileName)
{
    try {
        return build(readRows(csv));
    } catch (const Fault &fault) {
        return RulesError { "Il file delle regole degli incentivi " + quoted(fileName)
            + " non si può usare: " + fault.message };
    }
}

// Both years are inclusive. The ranges may leave gaps, as build doesn't require them to join, so
// callers must handle an empty result.
std::optional<double> rateForYear(const std::vector<YearRate> &rows, int year)
{
    for (const YearRate &row : rows) {
        if ((!row.from || *row.from <= year) && (!row.to || year <= *row.to))
            return row.rate;
    }
    return std::nullopt;
}

} // namespace brisola::incentivi
