#include "incentivi/incentivi.h"

#include "method/gtotclass.h"
#include "numbers/numfmt.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

namespace brisola::incentivi {

namespace {

    using pratica::Pratica;
    using pratica::PraticaEntry;

    bool contains(const std::vector<std::string> &list, const std::string &item)
    {
        return std::find(list.begin(), list.end(), item) != list.end();
    }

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
            return { m_excluded ? Esito::NonAmmessa
                                : (m_unsure ? Esito::DaVerificare : Esito::Ammessa),
                m_reasons };
        }

    private:
        bool m_excluded = false;
        bool m_unsure = false;
        std::vector<std::string> m_reasons;
    };

    bool stated(const std::string &exposure)
    {
        return !exposure.empty() && exposure != "Seleziona";
    }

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

    void judgeGlassCMissing(Judge &judge, const PraticaEntry &e)
    {
        if (e.gtotGlassC.empty())
            judge.unsure("gtot sul vetro C non indicato");
        else
            judge.unsure("gtot sul vetro C \"" + e.gtotGlassC + "\" non leggibile");
    }

    Verdict ecobonusOf(const PraticaEntry &e, const EcobonusRules &r)
    {
        Judge judge;
        judgeExposure(judge, e.exposure, r.exposures, r.exposuresToCheck);
        judgeDeviceType(judge, e.deviceType, r.deviceTypes);
        if (const std::optional<double> g = glassC(e)) {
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
        if (p.soggetto.empty()) {
            judge.unsure("soggetto non indicato");
            return;
        }
        if (!contains(r.subjects, p.soggetto)) {
            judge.exclude("soggetto " + p.soggetto + " non ammesso");
            return;
        }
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

    Verdict contoTermicoOf(const Pratica &p, const PraticaEntry &e, const ContoTermicoRules &r)
    {
        Judge judge;
        judgeSubject(judge, p, r);
        if (!p.serramentiConformi)
            judge.exclude("serramenti non sostituiti insieme né già conformi al D.M. 26/06/2015");
        judgeExposure(judge, e.exposure, r.exposures, r.exposuresToCheck);
        judgeDeviceType(judge, e.deviceType, r.deviceTypes);
        if (const std::optional<double> g = glassC(e)) {
            const int c = calc::gtotClass(*g);
            if (c < r.minClass)
                judge.exclude("classe " + std::to_string(c) + " sul vetro C (gtot "
                    + comma(calc::formatTotal2(*g)) + "): richiesta la classe "
                    + std::to_string(r.minClass) + " o superiore");
        } else {
            judgeGlassCMissing(judge, e);
        }
        if (!e.cost)
            judge.unsure("costo mancante");
        if (!(e.deviceArea > 0.0))
            judge.unsure("superficie del dispositivo mancante");
        return judge.verdict();
    }

    // How the entries' verdicts make the job's: admitted when one is and none is
    // to check, not admitted when all are not, else to check.
    Esito combine(const std::vector<EntryResult> &voci, Verdict EntryResult::*scheme,
        std::vector<std::string> &reasons)
    {
        std::vector<std::string> toCheck;
        bool anyAdmitted = false;
        bool allExcluded = true;
        for (const EntryResult &v : voci) {
            const Esito e = (v.*scheme).esito;
            anyAdmitted = anyAdmitted || e == Esito::Ammessa;
            allExcluded = allExcluded && e == Esito::NonAmmessa;
            if (e == Esito::DaVerificare)
                toCheck.push_back("\"" + v.descrizione + "\"");
        }
        if (voci.empty()) {
            reasons.push_back("la pratica non ha voci");
            return Esito::NonAmmessa;
        }
        if (allExcluded) {
            reasons.push_back("nessuna voce ammessa");
            return Esito::NonAmmessa;
        }
        if (!toCheck.empty())
            reasons.push_back(
                (toCheck.size() == 1 ? "voce da verificare: " : "voci da verificare: ")
                + joined(toCheck));
        if (!anyAdmitted)
            reasons.push_back("nessuna voce ammessa");
        return anyAdmitted && toCheck.empty() ? Esito::Ammessa : Esito::DaVerificare;
    }

    EcobonusResult ecobonusOfJob(
        const Pratica &p, const std::vector<EntryResult> &voci, const EcobonusRules &r)
    {
        EcobonusResult out;
        out.rate = r.shares;
        std::vector<std::string> &reasons = out.verdict.motivi;
        Esito esito = combine(voci, &EntryResult::ecobonus, reasons);

        out.anno = expenseYear(p);
        const bool mainResidence
            = p.abitazionePrincipale && contains(r.mainResidenceTitles, p.titolo);
        if (!out.anno) {
            reasons.push_back("anno della spesa non indicato (né fine dei lavori): aliquota da "
                              "verificare");
        } else if (p.abitazionePrincipale && p.titolo.empty()) {
            reasons.push_back("titolo non indicato: aliquota da verificare");
        } else {
            out.aliquota
                = rateForYear(mainResidence ? r.rateMainResidence : r.rateOther, *out.anno);
            if (!out.aliquota)
                reasons.push_back("l'anno della spesa " + std::to_string(*out.anno)
                    + " è fuori da ogni riga delle aliquote del file delle regole: aliquota da "
                      "verificare");
        }
        if (!out.aliquota && esito == Esito::Ammessa)
            esito = Esito::DaVerificare;

        bool anyAdmitted = false;
        double expense = 0.0;
        for (std::size_t i = 0; i < voci.size(); ++i) {
            if (voci[i].ecobonus.esito != Esito::Ammessa)
                continue;
            anyAdmitted = true;
            if (p.entries[i].cost)
                expense += *p.entries[i].cost;
            else
                reasons.push_back("costo mancante per la voce \"" + voci[i].descrizione + "\"");
        }
        if (anyAdmitted) {
            expense += p.speseTecniche.value_or(0.0);
            out.spesaAmmessa = expense;
            if (out.aliquota) {
                const double full = *out.aliquota * expense;
                out.detrazione = std::min(full, r.maxDeduction);
                if (full > r.maxDeduction)
                    reasons.push_back("detrazione limitata a " + euro(r.maxDeduction));
                out.rataAnnua = calc::roundToCent(calc::roundToCent(*out.detrazione) / r.shares);
            }
        }
        out.verdict.esito = esito;
        return out;
    }

    double entryIncentive(const Pratica &p, const PraticaEntry &e, const ContoTermicoRules &r)
    {
        const double share
            = p.soggetto == "pubblica amministrazione" && p.art11c2 ? r.percentArt11c2 : r.percent;
        const double costPerM2 = *e.cost / e.deviceArea;
        return share * std::min(costPerM2, r.costMaxPerM2) * e.deviceArea;
    }

    ContoTermicoResult contoTermicoOfJob(
        const Pratica &p, std::vector<EntryResult> &voci, const ContoTermicoRules &r)
    {
        ContoTermicoResult out;
        std::vector<std::string> &reasons = out.verdict.motivi;
        out.verdict.esito = combine(voci, &EntryResult::contoTermico, reasons);

        bool anyAdmitted = false;
        double sum = 0.0;
        double sumEU = 0.0;
        for (std::size_t i = 0; i < voci.size(); ++i) {
            if (voci[i].contoTermico.esito != Esito::Ammessa)
                continue;
            anyAdmitted = true;
            const double incentive = entryIncentive(p, p.entries[i], r);
            voci[i].incentivo = incentive;
            sum += incentive;
            if (p.entries[i].euComponents)
                sumEU += incentive;
        }
        if (!anyAdmitted)
            return out;
        const double capped = std::min(sum, r.maxIncentive);
        if (sum > r.maxIncentive)
            reasons.push_back("incentivo limitato a " + euro(r.maxIncentive));
        double total = capped;
        if (sumEU > 0.0 && sum > 0.0) {
            total += r.euIncrease * capped * (sumEU / sum);
            reasons.push_back("maggiorazione del " + percentText(r.euIncrease)
                + " per i componenti prodotti nell'UE applicata dopo il limite di "
                + euro(r.maxIncentive)
                + " (i testi non precisano se prima o dopo: il programma la applica dopo)");
        }
        out.incentivo = total;
        const double shown = calc::roundToCent(total);
        out.rate = shown <= r.singlePaymentMax ? 1 : r.shares;
        out.rataAnnua = calc::roundToCent(shown / *out.rate);
        return out;
    }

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
    return {};
}

std::optional<Category> parseCategory(const std::string &text, std::string *error)
{
    std::string t;
    for (char c : text) {
        if (c != ' ' && c != '\t')
            t.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    if (t.empty())
        return std::nullopt;
    const auto fail = [&](const std::string &why) -> std::optional<Category> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const bool digits = t.size() >= 3 && t.size() <= 4 && t[1] == '/'
        && std::all_of(t.begin() + 2, t.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || t[0] < 'A' || t[0] > 'Z')
        return fail("categoria catastale \"" + text
            + "\" non riconosciuta: va scritta come A/2, C/1 o D/8");
    // The categories of the Italian cadastre, group by group.
    const int last[] = { 11, 8, 7, 10, 9, 7 };
    const int number = std::stoi(t.substr(2));
    if (t[0] > 'F' || t[2] == '0' || number < 1 || number > last[t[0] - 'A'])
        return fail("categoria catastale \"" + text + "\" inesistente");
    return Category { t[0], number };
}

std::optional<int> expenseYear(const Pratica &pratica)
{
    if (pratica.annoSpesa)
        return pratica.annoSpesa;
    const std::string &end = pratica.fineLavori;
    if (end.size() == 10 && addDays(end, 0))
        return std::stoi(end.substr(0, 4));
    return std::nullopt;
}

std::optional<std::string> addDays(const std::string &isoDate, int days)
{
    using namespace std::chrono;
    if (isoDate.size() != 10 || isoDate[4] != '-' || isoDate[7] != '-')
        return std::nullopt;
    for (std::size_t i : { 0, 1, 2, 3, 5, 6, 8, 9 }) {
        if (isoDate[i] < '0' || isoDate[i] > '9')
            return std::nullopt;
    }
    const year_month_day date { year(std::stoi(isoDate.substr(0, 4))),
        month(static_cast<unsigned>(std::stoi(isoDate.substr(5, 2)))),
        day(static_cast<unsigned>(std::stoi(isoDate.substr(8, 2)))) };
    if (!date.ok())
        return std::nullopt;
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
    if (const std::optional<double> g = glassC(e)) {
        v.classe = calc::gtotClass(*g);
        v.classeSuVetroC = true;
    } else {
        v.classe = pratica::gtotClass(e);
    }
    v.ecobonus = ecobonusOf(e, rules.ecobonus);
    v.contoTermico = contoTermicoOf(p, e, rules.contoTermico);
    return v;
}

void summarise(const Pratica &p, Result &out, const Rules &rules)
{
    out.edizioneRegole = rules.edition;
    out.ecobonus = ecobonusOfJob(p, out.voci, rules.ecobonus);
    out.contoTermico = contoTermicoOfJob(p, out.voci, rules.contoTermico);

    double saving = 0.0;
    for (std::size_t i = 0; i < p.entries.size(); ++i) {
        if (out.voci[i].ecobonus.esito != Esito::NonAmmessa)
            saving += p.entries[i].saving;
    }
    out.noteRisparmio.clear();
    if (!p.raffrescamento) {
        out.risparmioDaDichiarare = 0.0;
        out.noteRisparmio.push_back("nessun impianto di raffrescamento");
    } else {
        out.risparmioDaDichiarare = saving;
        if (calc::roundToCent(saving) < 1.0)
            out.noteRisparmio.push_back(
                "attenzione: con un impianto di raffrescamento il risparmio da dichiarare è "
                "inferiore a 1 kWh/anno");
    }

    out.scadenzaEnea.reset();
    out.notaScadenza.clear();
    if (p.fineLavori.empty())
        out.notaScadenza = "fine dei lavori non indicata";
    else if (!(out.scadenzaEnea = addDays(p.fineLavori, rules.ecobonus.eneaDays)))
        out.notaScadenza = "fine dei lavori \"" + p.fineLavori + "\" non è una data";
}

Result evaluate(const Pratica &p, const Rules &rules)
{
    Result out;
    out.voci.reserve(p.entries.size());
    for (const PraticaEntry &e : p.entries)
        out.voci.push_back(evaluateEntry(p, e, rules));
    summarise(p, out, rules);
    return out;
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
