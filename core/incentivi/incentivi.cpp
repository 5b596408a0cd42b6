/*
 * Judges the entries of a job under the Ecobonus and Conto Termico rules and turns the verdicts
 * into the job's own verdicts, amounts, reasons and ENEA deadline, or into JSON. evaluateEntry
 * runs the rule checks for one entry through a Judge. Evaluation stores that verdict, has termsOf
 * reduce it to what it adds to the job, and lets account put that into the shared counts, exact
 * sums and ordered texts. finish then derives the job's result from these totals and must run
 * after each change. The steps depend on order: account finds positions from m_terms, so an
 * entry's slot is empty while it is counted in and still filled while it is counted out.
 */
#include "incentivi/incentivi.h"

#include "method/gtotclass.h"
#include "numbers/numfmt.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>

namespace brisola::incentivi {

namespace {

    using pratica::Pratica;
    using pratica::PraticaEntry;

    bool contains(const std::vector<std::string> &list, const std::string &item)
    {
        return std::find(list.begin(), list.end(), item) != list.end();
    }

    // Returns a pointer into the caller's list, usable only as long as that list lives and is not
    // changed; null when the name is not there.
    const CheckItem *findCheck(const std::vector<CheckItem> &list, const std::string &name)
    {
        const auto found = std::find_if(
            list.begin(), list.end(), [&name](const CheckItem &c) { return c.name == name; });
        return found == list.end() ? nullptr : &*found;
    }

    std::string joined(const std::vector<std::string> &items)
    {
        std::string out;
        for (const std::string &item : items)
            out += (out.empty() ? "" : ", ") + item;
        return out;
    }

    // Text that cannot be converted is shown as it is, so a reason never loses its number.
    std::string comma(const std::string &text)
    {
        return calc::withDecimalComma(text).value_or(text);
    }

    // 1234.5 as "1.234,50 €", rounded to the cent half away from zero, as the
    // amounts are everywhere.
    std::string euro(double value)
    {
        const std::string plain = calc::formatTotal2(value);
        return calc::toItalian(plain).value_or(plain) + " €";
    }

    // 0.5 as "50 %", 0.065 as "6,5 %".
    std::string percentText(double fraction)
    {
        std::string text = calc::formatTotal2(fraction * 100.0);
        // The decimal point stops the loop, so only decimals are stripped: "50.00" becomes "50."
        // and then "50", its own zero kept, while "6.50" becomes "6.5".
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
        return comma(text) + " %";
    }

    // Collects the reasons of one scheme for one entry: the worst verdict wins.
    class Judge {
    public:
        void exclude(std::string reason)
        {
            m_excluded = true;
            m_reasons.push_back(std::move(reason));
        }
        void unsure(std::string reason)
        {
            m_unsure = true;
            m_reasons.push_back(std::move(reason));
        }
        Verdict verdict() const
        {
            // Exclusion is tested first because both flags can be set. The reasons of doubt stay
            // in the list beside those that exclude, in the order of the checks; with no reason at
            // all the entry is admitted.
            return { m_excluded ? Esito::NonAmmessa
                                : (m_unsure ? Esito::DaVerificare : Esito::Ammessa),
                m_reasons };
        }

    private:
        bool m_excluded = false;
        bool m_unsure = false;
        std::vector<std::string> m_reasons;
    };

    // "Seleziona" counts as no choice, the same as an empty text.
    bool stated(const std::string &exposure)
    {
        return !exposure.empty() && exposure != "Seleziona";
    }

    // The list to check is consulted before the admitted one, so an exposure named in both is left
    // in doubt rather than admitted. One found in neither list excludes the entry.
    void judgeExposure(Judge &judge, const std::string &exposure,
        const std::vector<std::string> &admitted, const std::vector<CheckItem> &toCheck)
    {
        if (!stated(exposure)) {
            judge.unsure("esposizione non indicata");
        } else if (const CheckItem *check = findCheck(toCheck, exposure)) {
            judge.unsure("esposizione " + exposure + " da verificare"
                + (check->reason.empty() ? "" : " (" + check->reason + ")"));
        } else if (!contains(admitted, exposure)) {
            judge.exclude(
                "esposizione " + exposure + " non ammessa (ammesse: " + joined(admitted) + ")");
        }
    }

    void judgeDeviceType(
        Judge &judge, pratica::DeviceType type, const std::vector<std::string> &admitted)
    {
        const std::string name = pratica::deviceTypeText(type);
        if (!contains(admitted, name))
            judge.exclude(
                "schermatura " + name + " non ammessa (ammesse: " + joined(admitted) + ")");
    }

    std::optional<double> glassC(const PraticaEntry &e)
    {
        return calc::parseDecimal(e.gtotGlassC);
    }

    // To be called only after glassC gave nothing: a text that is not empty is then known to be
    // unreadable, and is quoted in the reason.
    void judgeGlassCMissing(Judge &judge, const PraticaEntry &e)
    {
        if (e.gtotGlassC.empty())
            judge.unsure("gtot sul vetro C non indicato");
        else
            judge.unsure("gtot sul vetro C \"" + e.gtotGlassC + "\" non leggibile");
    }

    // No check stops the others, so the verdict carries the reasons of all the rules that fail,
    // not just the first.
    Verdict ecobonusOf(const PraticaEntry &e, const EcobonusRules &r)
    {
        Judge judge;
        judgeExposure(judge, e.exposure, r.exposures, r.exposuresToCheck);
        judgeDeviceType(judge, e.deviceType, r.deviceTypes);
        if (const std::optional<double> g = glassC(e)) {
            // The limit itself is admitted; only a value above it excludes.
            if (*g > r.gtotMax)
                judge.exclude("gtot sul vetro C " + comma(calc::formatTotal2(*g))
                    + " oltre il limite di " + comma(calc::formatTotal2(r.gtotMax)));
        } else {
            judgeGlassCMissing(judge, e);
        }
        return judge.verdict();
    }

    bool matchesCategory(const std::vector<std::string> &patterns, const Category &c)
    {
        const std::string exact = std::string(1, c.group) + "/" + std::to_string(c.number);
        const std::string group = std::string(1, c.group) + "/*";
        return contains(patterns, exact) || contains(patterns, group);
    }

    // The rules that depend on the job, not on the entry, for Conto Termico.
    void judgeSubject(Judge &judge, const Pratica &p, const ContoTermicoRules &r)
    {
        // A missing or inadmissible subject ends the judgement here: the category and the list to
        // check say nothing useful without an admitted subject.
        if (p.soggetto.empty()) {
            judge.unsure("soggetto non indicato");
            return;
        }
        if (!contains(r.subjects, p.soggetto)) {
            judge.exclude("soggetto " + p.soggetto + " non ammesso");
            return;
        }
        // The cadastral category is looked at only for the subjects limited to tertiary buildings;
        // for the others it may be missing or wrong without touching the verdict.
        if (contains(r.tertiaryOnlySubjects, p.soggetto)) {
            std::string error;
            const std::optional<Category> c = parseCategory(p.categoriaCatastale, &error);
            if (!c) {
                judge.unsure(
                    p.categoriaCatastale.empty() ? "categoria catastale non indicata" : error);
            } else if (!matchesCategory(r.tertiaryCategories, *c)
                || matchesCategory(r.excludedCategories, *c)) {
                judge.exclude("categoria catastale " + std::string(1, c->group) + "/"
                    + std::to_string(c->number) + " fuori dall'ambito terziario (per il soggetto "
                    + p.soggetto + " sono ammessi solo edifici dell'ambito terziario)");
            }
        }
        if (const CheckItem *check = findCheck(r.subjectsToCheck, p.soggetto))
            judge.unsure("soggetto " + p.soggetto + " da verificare"
                + (check->reason.empty() ? "" : ": " + check->reason));
    }

    // The job's own rules are judged again for each entry, so a wrong subject or window frames
    // that do not conform exclude all the entries, each with its own copy of the reason.
    Verdict contoTermicoOf(const Pratica &p, const PraticaEntry &e, const ContoTermicoRules &r)
    {
        Judge judge;
        judgeSubject(judge, p, r);
        if (!p.serramentiConformi)
            judge.exclude("serramenti non sostituiti insieme né già conformi al D.M. 26/06/2015");
        judgeExposure(judge, e.exposure, r.exposures, r.exposuresToCheck);
        judgeDeviceType(judge, e.deviceType, r.deviceTypes);
        if (const std::optional<double> g = glassC(e)) {
            // Here a higher class is better, and the minimum class itself is enough.
            const int c = calc::gtotClass(*g);
            if (c < r.minClass)
                judge.exclude("classe " + std::to_string(c) + " sul vetro C (gtot "
                    + comma(calc::formatTotal2(*g)) + "): richiesta la classe "
                    + std::to_string(r.minClass) + " o superiore");
        } else {
            judgeGlassCMissing(judge, e);
        }
        // This check and the next are what entryIncentive relies on: an entry without a cost or an
        // area cannot come out admitted, so the cost can be read and the area divided by.
        if (!e.cost)
            judge.unsure("costo mancante");
        // Written as a negation so that an area that is not a number is caught along with zero and
        // negative ones.
        if (!(e.deviceArea > 0.0))
            judge.unsure("superficie del dispositivo mancante");
        return judge.verdict();
    }

    // Only for an entry admitted by Conto Termico, which guarantees a cost and a positive area.
    // The ceiling applies to the cost per square metre: 3000 € over 10 m² is 300 €/m²; with a
    // ceiling of 250 and a share of 0.4 the incentive is 0.4 × 250 × 10 = 1000 €.
    double entryIncentive(const Pratica &p, const PraticaEntry &e, const ContoTermicoRules &r)
    {
        // The higher-priority rate needs both the public administration as subject and the art11c2
        // flag; the flag alone changes nothing.
        const double share
            = p.soggetto == "pubblica amministrazione" && p.art11c2 ? r.percentArt11c2 : r.percent;
        const double costPerM2 = *e.cost / e.deviceArea;
        return share * std::min(costPerM2, r.costMaxPerM2) * e.deviceArea;
    }

    // A term below 2^40 scaled by 2^64 stays below 2^104, which leaves a signed 128-bit integer
    // room for 2^23 terms, over eight million, of the largest size. Raising either constant takes
    // away from that room.
    constexpr int kFractionBits = 64;
    constexpr double kTermLimit = 0x1p40;

    // The sum of value(t) over the terms before index: from whichever end is
    // nearer, so that an entry added or removed at either end costs nothing
    // to place.
    template <typename T, typename Value>
    std::size_t sumBefore(
        const std::vector<T> &terms, std::size_t index, std::size_t total, Value value)
    {
        std::size_t sum = 0;
        // The total must be the sum over the whole vector as it stands, or the count from the far
        // end goes wrong. For terms 8, 0, 9 and index 2 the second half is nearer: 17 - 9 = 8, the
        // same as 8 + 0 from the front.
        if (index <= terms.size() / 2) {
            for (std::size_t j = 0; j < index; ++j)
                sum += value(terms[j]);
            return sum;
        }
        for (std::size_t j = index; j < terms.size(); ++j)
            sum += value(terms[j]);
        return total - sum;
    }

    // Rounding happens here, on the way out, so that the amounts are computed from unrounded
    // values. A missing amount becomes null, which keeps it apart from zero.
    QJsonValue amount(const std::optional<double> &value)
    {
        return value ? QJsonValue(calc::roundToCent(*value)) : QJsonValue(QJsonValue::Null);
    }

    QJsonArray reasons(const std::vector<std::string> &motivi)
    {
        QJsonArray out;
        for (const std::string &m : motivi)
            out.append(QString::fromStdString(m));
        return out;
    }

} // namespace

std::string esitoText(Esito esito)
{
    switch (esito) {
    case Esito::Ammessa:
        return "ammessa";
    case Esito::NonAmmessa:
        return "non ammessa";
    case Esito::DaVerificare:
        return "da verificare";
    }
    // Reached only by a value outside the enumeration.
    return {};
}

std::optional<Category> parseCategory(const std::string &text, std::string *error)
{
    // Blanks and tabs go and ASCII letters become capitals, so " a / 2" is read as "A/2"; the
    // messages still quote the text as it was written.
    std::string t;
    for (char c : text) {
        if (c != ' ' && c != '\t')
            t.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    // An empty text is not an error of form: nothing is returned and `error` is left as it was,
    // which judgeSubject counts on.
    if (t.empty())
        return std::nullopt;
    const auto fail = [&](const std::string &why) -> std::optional<Category> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // One or two digits after the slash, nothing else, so the conversion below can neither throw
    // nor overflow.
    const bool digits = t.size() >= 3 && t.size() <= 4 && t[1] == '/'
        && std::all_of(t.begin() + 2, t.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || t[0] < 'A' || t[0] > 'Z')
        return fail("categoria catastale \"" + text
            + "\" non riconosciuta: va scritta come A/2, C/1 o D/8");
    // The categories of the Italian cadastre, group by group.
    const int last[] = { 11, 8, 7, 10, 9, 7 };
    const int number = std::stoi(t.substr(2));
    // The group is tested first because it indexes the table, which ends at F. A leading zero is
    // refused, so "A/02" does not exist although A/2 does; "A/12" fails as group A ends at 11,
    // while "D/10" is the last of its group.
    if (t[0] > 'F' || t[2] == '0' || number < 1 || number > last[t[0] - 'A'])
        return fail("categoria catastale \"" + text + "\" inesistente");
    return Category { t[0], number };
}

std::optional<int> expenseYear(const Pratica &pratica)
{
    if (pratica.annoSpesa)
        return pratica.annoSpesa;
    const std::string &end = pratica.fineLavori;
    // Adding zero days serves as the check that the text is a real date: "2024-02-30" gives no
    // year.
    if (end.size() == 10 && addDays(end, 0))
        return std::stoi(end.substr(0, 4));
    return std::nullopt;
}

std::optional<std::string> addDays(const std::string &isoDate, int days)
{
    using namespace std::chrono;
    if (isoDate.size() != 10 || isoDate[4] != '-' || isoDate[7] != '-')
        return std::nullopt;
    // Digits are checked one by one because std::stoi would accept a sign or leading blanks, such
    // as "+1" for a month.
    for (std::size_t i : { 0, 1, 2, 3, 5, 6, 8, 9 }) {
        if (isoDate[i] < '0' || isoDate[i] > '9')
            return std::nullopt;
    }
    const year_month_day date { year(std::stoi(isoDate.substr(0, 4))),
        month(static_cast<unsigned>(std::stoi(isoDate.substr(5, 2)))),
        day(static_cast<unsigned>(std::stoi(isoDate.substr(8, 2)))) };
    // Well-formed but impossible dates, such as 30 February, stop here; the sum below needs a
    // valid date.
    if (!date.ok())
        return std::nullopt;
    // Counting in days since the epoch carries months and leap years over: 2024-02-20 plus 10 days
    // is 2024-03-01.
    const year_month_day later { sys_days(date) + std::chrono::days(days) };
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(later.year()),
        static_cast<unsigned>(later.month()), static_cast<unsigned>(later.day()));
    return std::string(buffer);
}

EntryResult evaluateEntry(const Pratica &p, const PraticaEntry &e, const Rules &rules)
{
    EntryResult v;
    v.descrizione = e.description;
    // A readable glass-C value decides the class; the entry's own gtot is used only without one,
    // and classeSuVetroC tells the two apart.
    if (const std::optional<double> g = glassC(e)) {
        v.classe = calc::gtotClass(*g);
        v.classeSuVetroC = true;
    } else {
        v.classe = pratica::gtotClass(e);
    }
    v.ecobonus = ecobonusOf(e, rules.ecobonus);
    v.contoTermico = contoTermicoOf(p, e, rules.contoTermico);
    // The condition is required, not a shortcut: entryIncentive reads the cost and divides by the
    // area without checking them.
    if (v.contoTermico.esito == Esito::Ammessa)
        v.incentivo = entryIncentive(p, e, rules.contoTermico);
    return v;
}

void ExactSum::add(double term)
{
    // The comparison is false for NaN and for infinities too, so they are counted apart and never
    // converted to an integer.
    if (std::fabs(term) < kTermLimit)
        m_fixed += static_cast<Fixed>(std::round(std::ldexp(term, kFractionBits)));
    else
        ++m_outside;
}

// Must be given the same value that was added: it is scaled and rounded the same way, so the two
// integers cancel with nothing left over.
void ExactSum::remove(double term)
{
    if (std::fabs(term) < kTermLimit)
        m_fixed -= static_cast<Fixed>(std::round(std::ldexp(term, kFractionBits)));
    else
        --m_outside;
}

std::optional<double> ExactSum::value() const
{
    // The sum of the terms in range is kept meanwhile, so the exact value is available again once
    // the last term out of range is removed.
    if (m_outside != 0)
        return std::nullopt;
    return std::ldexp(static_cast<double>(m_fixed), -kFractionBits);
}

// Entries are counted in one at a time through the same steps as entryInserted, which is what
// makes a job built whole equal to one built by changes. The job's reasons and amounts are derived
// once, at the end.
Evaluation::Evaluation(const Pratica &p, Rules rules)
    : m_rules(std::move(rules))
{
    // Room for the entries added next, so that the first ones do not move
    // every verdict of the job.
    const std::size_t room = p.entries.size() + p.entries.size() / 8 + 16;
    m_result.voci.reserve(room);
    m_terms.reserve(room);
    for (std::size_t i = 0; i < p.entries.size(); ++i) {
        m_result.voci.push_back(evaluateEntry(p, p.entries[i], m_rules));
        // The slot has to exist, and be empty, while account looks for the entry's place; the real
        // terms go in afterwards.
        m_terms.emplace_back();
        const Terms terms = termsOf(p.entries[i], m_result.voci[i]);
        account(i, m_result.voci[i], terms, true);
        m_terms[i] = terms;
    }
    finish(p);
}

// The job passed in already holds the new entry at index. Only that entry is judged: after a
// change to data that the entries' verdicts rest on, such as the subject or the category, the
// other verdicts would be out of date and a new Evaluation is needed.
void Evaluation::entryInserted(const Pratica &p, std::size_t index)
{
    m_result.voci.insert(m_result.voci.begin() + static_cast<std::ptrdiff_t>(index),
        evaluateEntry(p, p.entries.at(index), m_rules));
    m_terms.insert(m_terms.begin() + static_cast<std::ptrdiff_t>(index), Terms {});
    const Terms terms = termsOf(p.entries[index], m_result.voci[index]);
    account(index, m_result.voci[index], terms, true);
    m_terms[index] = terms;
    finish(p);
}

void Evaluation::entryChanged(const Pratica &p, std::size_t index)
{
    // The old verdict is counted out before it is overwritten, because its name and terms say what
    // to take from the lists and sums.
    account(index, m_result.voci.at(index), m_terms.at(index), false);
    // Emptied so that the entry is counted in as if new; the old lengths left here would shift the
    // position found for its name.
    m_terms[index] = Terms {};
    m_result.voci[index] = evaluateEntry(p, p.entries.at(index), m_rules);
    const Terms terms = termsOf(p.entries[index], m_result.voci[index]);
    account(index, m_result.voci[index], terms, true);
    m_terms[index] = terms;
    finish(p);
}

// The job passed in no longer holds the entry. What to take away comes from the verdict and terms
// kept here, which is why they are erased only after account has used them.
void Evaluation::entryRemoved(const Pratica &p, std::size_t index)
{
    account(index, m_result.voci.at(index), m_terms.at(index), false);
    m_result.voci.erase(m_result.voci.begin() + static_cast<std::ptrdiff_t>(index));
    m_terms.erase(m_terms.begin() + static_cast<std::ptrdiff_t>(index));
    finish(p);
}

Evaluation::Terms Evaluation::termsOf(const PraticaEntry &e, const EntryResult &v)
{
    Terms t;
    // Must match, in bytes, the text that account inserts: "Tenda" takes 5 + 4 = 9. It is at least
    // 4 even without a description, so 0 can stand for an entry that is not to check.
    const std::size_t piece = v.descrizione.size() + 4; // "name", and a blank
    if (v.ecobonus.esito == Esito::DaVerificare)
        t.ecoPiece = piece;
    if (v.contoTermico.esito == Esito::DaVerificare)
        t.ctPiece = piece;
    if (v.ecobonus.esito == Esito::Ammessa) {
        t.expense = e.cost;
        t.missingCost = !e.cost;
    }
    // The saving also counts entries still to check, unlike the expense, which takes admitted ones
    // only.
    if (v.ecobonus.esito != Esito::NonAmmessa)
        t.saving = e.saving;
    if (v.contoTermico.esito == Esito::Ammessa) {
        t.incentive = v.incentivo;
        t.eu = e.euComponents;
    }
    return t;
}

void Evaluation::account(std::size_t index, const EntryResult &v, const Terms &t, bool in)
{
    const auto tally = [&](Scheme &s, Esito esito, std::size_t Terms::*piece) {
        std::size_t &count = esito == Esito::Ammessa
            ? s.admitted
            : (esito == Esito::NonAmmessa ? s.excluded : s.toCheck);
        // An entry is in exactly one of the three counts, so together they add up to the number of
        // entries.
        count = in ? count + 1 : count - 1;
        if (t.*piece == 0)
            return;
        // The lengths of the pieces before this entry give its offset in the names. This works in
        // both directions: counted in, the slot is empty and the total lacks the piece; counted
        // out, both include it.
        const std::size_t at = sumBefore(
            m_terms, index, s.names.size(), [piece](const Terms &u) { return u.*piece; });
        // Removal goes by offset and length, not by searching for the text, so two entries with
        // the same description cannot be confused.
        if (in)
            s.names.insert(at, "\"" + v.descrizione + "\", ");
        else
            s.names.erase(at, t.*piece);
    };
    tally(m_eco, v.ecobonus.esito, &Terms::ecoPiece);
    tally(m_ct, v.contoTermico.esito, &Terms::ctPiece);

    // The reasons for missing costs form a block that starts after the m_ecoHead reasons of the
    // job and follows the order of the entries. With one reason ahead and two earlier entries
    // without a cost, this one belongs at position 3.
    if (t.missingCost) {
        std::vector<std::string> &motivi = m_result.ecobonus.verdict.motivi;
        const std::size_t before = sumBefore(m_terms, index, m_missingCost,
            [](const Terms &u) { return static_cast<std::size_t>(u.missingCost); });
        const auto at = motivi.begin() + static_cast<std::ptrdiff_t>(m_ecoHead + before);
        if (in) {
            motivi.insert(at, "costo mancante per la voce \"" + v.descrizione + "\"");
            ++m_missingCost;
        } else {
            motivi.erase(at);
            --m_missingCost;
        }
    }

    // Terms are removed with the very values kept from when they were added, as ExactSum requires;
    // a missing one is skipped.
    const auto sum = [in](ExactSum &s, const std::optional<double> &term) {
        if (term)
            in ? s.add(*term) : s.remove(*term);
    };
    sum(m_expense, t.expense);
    sum(m_saving, t.saving);
    sum(m_incentive, t.incentive);
    // The EU sum is a part of the incentive sum, not an addition to it: finish uses the two for
    // their ratio.
    if (t.eu)
        sum(m_incentiveEU, t.incentive);
}

// Rebuilds what depends on the job as a whole from the counts and sums, and so can be run again
// after any number of changes. The Ecobonus reasons for missing costs are the one part kept from
// the previous run.
void Evaluation::finish(const Pratica &p)
{
    Result &out = m_result;
    const std::vector<EntryResult> &voci = out.voci;
    const std::size_t n = voci.size();
    out.edizioneRegole = m_rules.edition;

    // How the entries' verdicts make the job's: admitted when one is and none
    // is to check, not admitted when all are not, else to check.
    const auto combine = [n](const Scheme &s, std::vector<std::string> &reasons) {
        // Tested before the next case, which an empty job would also meet, 0 excluded out of 0,
        // with a less fitting reason.
        if (n == 0) {
            reasons.push_back("la pratica non ha voci");
            return Esito::NonAmmessa;
        }
        // With 3 entries, 2 excluded and 1 to check, this does not apply: the open entry is named,
        // "nessuna voce ammessa" is added, and the job is to check.
        if (s.excluded == n) {
            reasons.push_back("nessuna voce ammessa");
            return Esito::NonAmmessa;
        }
        if (s.toCheck > 0) {
            // A job's list can name thousands of entries: copied once.
            std::string reason = s.toCheck == 1 ? "voce da verificare: " : "voci da verificare: ";
            reason.reserve(reason.size() + s.names.size());
            // Leaves out the last ", ". The names cannot be empty here, since each entry to check
            // contributes at least four characters.
            reason.append(s.names, 0, s.names.size() - 2);
            reasons.push_back(std::move(reason));
        }
        if (s.admitted == 0)
            reasons.push_back("nessuna voce ammessa");
        return s.admitted > 0 && s.toCheck == 0 ? Esito::Ammessa : Esito::DaVerificare;
    };
    // An exact sum, or the terms added in order when one is out of its range.
    const auto total = [&](const ExactSum &sum, auto term) {
        if (const std::optional<double> value = sum.value())
            return *value;
        // Goes through the entries in their order, so the rounding is the same whether the job was
        // built whole or by changes.
        double plain = 0.0;
        for (std::size_t i = 0; i < n; ++i)
            plain += term(i);
        return plain;
    };

    // Ecobonus: the reasons of the job, those of the missing costs (kept in
    // place as entries come and go), then that of the cap.
    const EcobonusRules &er = m_rules.ecobonus;
    EcobonusResult eco;
    eco.rate = er.shares;
    std::vector<std::string> head;
    Esito esito = combine(m_eco, head);
    eco.anno = expenseYear(p);
    // The higher-priority flag is not enough by itself: a title outside the list gets the other
    // rate, while a missing title leaves the rate undecided below.
    const bool mainResidence = p.abitazionePrincipale && contains(er.mainResidenceTitles, p.titolo);
    if (!eco.anno) {
        head.push_back("anno della spesa non indicato (né fine dei lavori): aliquota da "
                       "verificare");
    } else if (p.abitazionePrincipale && p.titolo.empty()) {
        head.push_back("titolo non indicato: aliquota da verificare");
    } else {
        eco.aliquota = rateForYear(mainResidence ? er.rateMainResidence : er.rateOther, *eco.anno);
        if (!eco.aliquota)
            head.push_back("l'anno della spesa " + std::to_string(*eco.anno)
                + " è fuori da ogni riga delle aliquote del file delle regole: aliquota da "
                  "verificare");
    }
    // Without a rate an admitted job can only be to check; one not admitted stays so.
    if (!eco.aliquota && esito == Esito::Ammessa)
        esito = Esito::DaVerificare;
    eco.verdict.esito = esito;
    std::vector<std::string> tail;
    if (m_eco.admitted > 0) {
        // A copy, so that the technical fees, which belong to the job, do not enter the sum kept
        // for the entries.
        ExactSum withFees = m_expense;
        withFees.add(p.speseTecniche.value_or(0.0));
        double expense = total(withFees, [&](std::size_t i) {
            return voci[i].ecobonus.esito == Esito::Ammessa ? p.entries[i].cost.value_or(0.0) : 0.0;
        });
        // The plain sum goes over the entries only, so when it was used the fees still have to be
        // added.
        if (!withFees.value())
            expense += p.speseTecniche.value_or(0.0);
        eco.spesaAmmessa = expense;
        if (eco.aliquota) {
            const double full = *eco.aliquota * expense;
            eco.detrazione = std::min(full, er.maxDeduction);
            if (full > er.maxDeduction)
                tail.push_back("detrazione limitata a " + euro(er.maxDeduction));
            // The total is rounded first and the share again: 1234.56 € over 10 shares is 123.456,
            // so 123.46 €.
            eco.rataAnnua = calc::roundToCent(calc::roundToCent(*eco.detrazione) / er.shares);
        }
    }
    // The kept list is edited in place as three blocks: the job's reasons, the missing costs, the
    // cap. It is then moved into the new result, which replaces the old one, so the strings of the
    // middle block are not copied.
    std::vector<std::string> &motivi = out.ecobonus.verdict.motivi;
    const auto front = [&motivi](std::size_t count) {
        return motivi.begin() + static_cast<std::ptrdiff_t>(count);
    };
    // With the same number of leading reasons they are overwritten where they are and the rest
    // does not move. Otherwise the block is replaced and m_ecoHead updated, since account finds
    // the missing costs by it.
    if (head.size() == m_ecoHead) {
        std::move(head.begin(), head.end(), motivi.begin());
    } else {
        motivi.erase(motivi.begin(), front(m_ecoHead));
        motivi.insert(motivi.begin(), std::make_move_iterator(head.begin()),
            std::make_move_iterator(head.end()));
        m_ecoHead = head.size();
    }
    // Drops the cap reason of the previous run. It has to follow the update of m_ecoHead: with 2
    // leading reasons and 3 missing costs, the old tail starts at 5.
    motivi.erase(front(m_ecoHead + m_missingCost), motivi.end());
    motivi.insert(
        motivi.end(), std::make_move_iterator(tail.begin()), std::make_move_iterator(tail.end()));
    eco.verdict.motivi = std::move(motivi);
    out.ecobonus = std::move(eco);

    // Conto Termico 3.0.
    const ContoTermicoRules &cr = m_rules.contoTermico;
    ContoTermicoResult ct;
    std::vector<std::string> &reasons = ct.verdict.motivi;
    ct.verdict.esito = combine(m_ct, reasons);
    if (m_ct.admitted > 0) {
        const auto incentive = [&voci](std::size_t i) { return voci[i].incentivo.value_or(0.0); };
        const double sum = total(m_incentive, incentive);
        const double sumEU = total(m_incentiveEU,
            [&](std::size_t i) { return p.entries[i].euComponents ? incentive(i) : 0.0; });
        const double capped = std::min(sum, cr.maxIncentive);
        if (sum > cr.maxIncentive)
            reasons.push_back("incentivo limitato a " + euro(cr.maxIncentive));
        double incentivo = capped;
        // The increase applies to the capped incentive in proportion to the EU part of the
        // uncapped sum. With a sum of 1000, 400 of it EU, a cap of 800 and an increase of 0.1, it
        // adds 0.1 × 800 × 0.4 = 32, giving 832 €, above the cap.
        if (sumEU > 0.0 && sum > 0.0) {
            incentivo += cr.euIncrease * capped * (sumEU / sum);
            reasons.push_back("maggiorazione del " + percentText(cr.euIncrease)
                + " per i componenti prodotti nell'UE applicata dopo il limite di "
                + euro(cr.maxIncentive)
                + " (i testi non precisano se prima o dopo: il programma la applica dopo)");
        }
        ct.incentivo = incentivo;
        // The choice between one payment and yearly shares is made on the rounded amount, and the
        // threshold itself still means one payment. The stored incentive stays unrounded.
        const double shown = calc::roundToCent(incentivo);
        ct.rate = shown <= cr.singlePaymentMax ? 1 : cr.shares;
        ct.rataAnnua = calc::roundToCent(shown / *ct.rate);
    }
    out.contoTermico = std::move(ct);

    const double saving = total(m_saving, [&](std::size_t i) {
        return voci[i].ecobonus.esito != Esito::NonAmmessa ? p.entries[i].saving : 0.0;
    });
    // The result is reused from one run to the next, so old notes have to go before new ones are
    // added.
    out.noteRisparmio.clear();
    if (!p.raffrescamento) {
        out.risparmioDaDichiarare = 0.0;
        out.noteRisparmio.push_back("nessun impianto di raffrescamento");
    } else {
        out.risparmioDaDichiarare = saving;
        // Compared after rounding, so 0.996 counts as 1.00 and gives no warning, while 0.994 does.
        if (calc::roundToCent(saving) < 1.0)
            out.noteRisparmio.push_back(
                "attenzione: con un impianto di raffrescamento il risparmio da dichiarare è "
                "inferiore a 1 kWh/anno");
    }

    // Cleared first, or a job whose end of works was deleted would keep its old deadline. Below,
    // the deadline is assigned inside the condition, and the note is written only when no date
    // came out.
    out.scadenzaEnea.reset();
    out.notaScadenza.clear();
    if (p.fineLavori.empty())
        out.notaScadenza = "fine dei lavori non indicata";
    else if (!(out.scadenzaEnea = addDays(p.fineLavori, m_rules.ecobonus.eneaDays)))
        out.notaScadenza = "fine dei lavori \"" + p.fineLavori + "\" non è una data";
}

Result evaluate(const Pratica &p, const Rules &rules)
{
    // Returned by value: the reference from result() is copied before the temporary Evaluation is
    // destroyed.
    return Evaluation(p, rules).result();
}

std::string resultToJson(const Result &r)
{
    QJsonArray voci;
    for (const EntryResult &v : r.voci) {
        QJsonObject eco;
        eco["esito"] = QString::fromStdString(esitoText(v.ecobonus.esito));
        eco["motivi"] = reasons(v.ecobonus.motivi);
        QJsonObject ct;
        ct["esito"] = QString::fromStdString(esitoText(v.contoTermico.esito));
        ct["motivi"] = reasons(v.contoTermico.motivi);
        ct["incentivo"] = amount(v.incentivo);
        QJsonObject o;
        o["descrizione"] = QString::fromStdString(v.descrizione);
        o["classe"] = v.classe ? QJsonValue(*v.classe) : QJsonValue(QJsonValue::Null);
        o["classeSuVetroC"] = v.classeSuVetroC;
        o["ecobonus"] = eco;
        o["contoTermico"] = ct;
        voci.append(o);
    }
    QJsonObject eco;
    eco["esito"] = QString::fromStdString(esitoText(r.ecobonus.verdict.esito));
    // The rate is written as it is: rounded like the amounts, a fraction such as 0.065 would
    // become 0.07.
    eco["aliquota"]
        = r.ecobonus.aliquota ? QJsonValue(*r.ecobonus.aliquota) : QJsonValue(QJsonValue::Null);
    eco["spesaAmmessa"] = amount(r.ecobonus.spesaAmmessa);
    eco["detrazione"] = amount(r.ecobonus.detrazione);
    eco["rataAnnua"] = amount(r.ecobonus.rataAnnua);
    eco["motivi"] = reasons(r.ecobonus.verdict.motivi);
    QJsonObject ct;
    ct["esito"] = QString::fromStdString(esitoText(r.contoTermico.verdict.esito));
    ct["incentivo"] = amount(r.contoTermico.incentivo);
    ct["rate"]
        = r.contoTermico.rate ? QJsonValue(*r.contoTermico.rate) : QJsonValue(QJsonValue::Null);
    ct["motivi"] = reasons(r.contoTermico.verdict.motivi);

    QJsonObject root;
    root["edizioneRegole"] = QString::fromStdString(r.edizioneRegole);
    root["voci"] = voci;
    root["ecobonus"] = eco;
    root["contoTermico"] = ct;
    root["risparmioDaDichiarare"] = calc::roundToCent(r.risparmioDaDichiarare);
    root["scadenzaEnea"] = r.scadenzaEnea ? QJsonValue(QString::fromStdString(*r.scadenzaEnea))
                                          : QJsonValue(QJsonValue::Null);
    return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

} // namespace brisola::incentivi
