// The sheet the client types ENEA's "scheda descrittiva" from: the data in
// the order the online form asks them.
#include "declarations/declaration.h"
#include "declarations/papertext.h"
#include "numbers/numfmt.h"

#include <QDate>

#include <algorithm>

namespace brisola::declarations {

using namespace papertext;

namespace {

    // The gtot a group is formed on: the glass-C one when known, else the
    // entry's own; two decimals, so that "0.4" and "0.40" agree.
    std::pair<std::string, bool> groupGtot(const pratica::PraticaEntry &e)
    {
        // The flag beside the text says which gtot it is. It becomes part of the group, and later
        // decides the asterisk on the sheet.
        if (const std::optional<double> c = calc::parseDecimal(e.gtotGlassC))
            return { calc::formatFixed2(*c), true };
        if (const std::optional<double> g = calc::parseDecimal(e.gtot))
            return { calc::formatFixed2(*g), false };
        // A gtot that cannot be parsed is kept as typed, so such entries share a group only when
        // their texts are identical.
        return { e.gtot, false };
    }

    bool excluded(const JobVerdicts *verdicts, std::size_t i)
    {
        // With no verdicts, or none for this entry, the answer is false: an entry is left out only
        // on an explicit "non ammessa". The outcome for Conto Termico plays no part here.
        return verdicts && i < verdicts->voci.size()
            && verdicts->voci[i].ecobonus.esito == QLatin1String(esitoNonAmmessa);
    }

    QString yesNo(bool value)
    {
        return value ? QStringLiteral("sì") : QStringLiteral("no");
    }

    // Tells the reader that a value is missing where the form expects one, instead of leaving the
    // label with nothing after it.
    QString orMissing(const std::string &text)
    {
        return text.empty() ? QStringLiteral("non indicato") : qs(text);
    }

} // namespace

// Takes the entries in job order, adds each to the first group that matches or opens a new one,
// and so returns the groups in the order of their first entry. Entries 1 and 3 that agree, with 2
// and 3.5 m² of screen, become one group of 5.5 m² with voci {1, 3}.
std::vector<EneaGroup> eneaGroups(const pratica::Pratica &p, const JobVerdicts *verdicts)
{
    std::vector<EneaGroup> groups;
    for (std::size_t i = 0; i < p.entries.size(); ++i) {
        if (excluded(verdicts, i))
            continue;
        const pratica::PraticaEntry &e = p.entries[i];
        const auto [gtot, onGlassC] = groupGtot(e);
        // All six properties must agree. The flag counts too: 0.35 on glass C and 0.35 on the
        // window's own glass are different quantities and stay in separate groups.
        auto same = [&](const EneaGroup &g) {
            return g.tipologia == e.deviceType && g.esposizione == e.exposure && g.gtot == gtot
                && g.gtotSuVetroC == onGlassC && g.materiale == e.material
                && g.regolazione == e.regulation;
        };
        auto found = std::find_if(groups.begin(), groups.end(), same);
        if (found == groups.end()) {
            EneaGroup g;
            g.tipologia = e.deviceType;
            g.esposizione = e.exposure;
            g.gtot = gtot;
            g.gtotSuVetroC = onGlassC;
            g.materiale = e.material;
            g.regolazione = e.regulation;
            groups.push_back(g);
            // push_back may move the vector's storage and invalidates the end iterator that
            // find_if returned, so the position is taken again before it is used below.
            found = groups.end() - 1;
        }
        // New and existing groups meet here. A new one starts from zero, so its first entry is
        // added by the same lines as the later ones.
        found->superficieSchermatura += e.deviceArea;
        // An area that cannot be parsed adds nothing to the sum, and the entry still belongs to
        // the group.
        found->superficieFinestrata += calc::parseDecimal(e.area).value_or(0.0);
        // A missing cost is not the same as zero: the sum goes on without it, and the flag marks
        // the printed figure as incomplete.
        if (e.cost)
            found->spesa += *e.cost;
        else
            found->spesaMancante = true;
        // Numbers start from 1, as in the declaration's list, so that both papers name an entry
        // alike.
        found->voci.push_back(int(i) + 1);
    }
    return groups;
}

PaperContent eneaSheetPaper(const pratica::Pratica &p, const DeclarationInfo &info)
{
    PaperContent paper;
    startJobPaper(
        paper, QStringLiteral("Scheda per il portale ENEA"), QStringLiteral("scheda"), p, info);
    const QString client = qs(p.committente);
    const QString sent = sentText(p);
    const std::optional<JobVerdicts> verdicts
        = info.judge ? info.judge(p) : std::optional<JobVerdicts>();
    // The helpers take a plain pointer, null without verdicts. It points into `verdicts`, which
    // must stay alive and unchanged while it is used.
    const JobVerdicts *judged = verdicts ? &*verdicts : nullptr;

    PaperBlock head;
    head.rows.push_back(line(QStringLiteral("Scheda per il portale ENEA"), centred(12.0, true)));
    head.rows.push_back(line(QStringLiteral("Schermature solari (comma 345 L. 296/2006): i dati "
                                            "nell'ordine della scheda descrittiva."),
        centred(8.5), 2.0));
    if (!sent.isEmpty())
        head.rows.push_back(line(sent, bold(), 4.0));
    head.rows.push_back(line(QStringLiteral("Dati generali"), bold(10.0), 10.0));
    QString beneficiary = QStringLiteral("Beneficiario: %1").arg(client);
    if (!p.codiceFiscale.empty())
        beneficiary += QStringLiteral(" (C.F. %1)").arg(qs(p.codiceFiscale));
    if (!p.titolo.empty())
        beneficiary += QStringLiteral(", %1").arg(qs(p.titolo));
    head.rows.push_back(line(beneficiary));
    head.rows.push_back(line(QStringLiteral("Edificio: %1").arg(orMissing(p.indirizzo))));
    head.rows.push_back(line(QStringLiteral("Comune: %1").arg(orMissing(p.comune))));
    if (!p.categoriaCatastale.empty())
        head.rows.push_back(
            line(QStringLiteral("Categoria catastale: %1").arg(qs(p.categoriaCatastale))));
    // The count is optional and its line is left out when unset, unlike the works' dates below,
    // which are printed as missing.
    if (p.unita)
        head.rows.push_back(line(QStringLiteral("Numero di unità immobiliari: %1").arg(*p.unita)));
    head.rows.push_back(line(QStringLiteral("Inizio lavori: %1")
                                 .arg(p.inizioLavori.empty() ? QStringLiteral("non indicato")
                                                             : dateText(p.inizioLavori))));
    head.rows.push_back(line(
        QStringLiteral("Fine lavori: %1")
            .arg(p.fineLavori.empty() ? QStringLiteral("non indicata") : dateText(p.fineLavori))));
    // The deadline given by the rules is preferred. The local calculation runs only when there are
    // no verdicts at all; if the rules were applied but gave no deadline, their own explanation is
    // printed instead of a date worked out here.
    QString deadline;
    if (verdicts && !verdicts->scadenzaEnea.isEmpty())
        deadline = dateText(verdicts->scadenzaEnea.toStdString());
    else if (!verdicts) {
        // An empty or malformed text gives an invalid QDate. The deadline then stays empty and the
        // line reports the missing end of works.
        const QDate end = QDate::fromString(qs(p.fineLavori), Qt::ISODate);
        if (end.isValid())
            deadline = end.addDays(90).toString(QStringLiteral("dd/MM/yyyy"));
    }
    // The same sentence serves both sources of the date, and it names the 90 days. A change of
    // that term in the rules or above has to be carried into this text.
    head.rows.push_back(line(deadline.isEmpty()
            ? QStringLiteral("Termine per l'invio: %1")
                  .arg(verdicts && !verdicts->notaScadenza.isEmpty()
                          ? verdicts->notaScadenza
                          : QStringLiteral("manca la data di fine lavori"))
            : QStringLiteral("Termine per l'invio: %1 (fine lavori + 90 giorni)").arg(deadline),
        bold()));
    head.rows.push_back(line(
        QStringLiteral("Impianto di raffrescamento presente: %1").arg(yesNo(p.raffrescamento))));
    paper.blocks.push_back(head);

    // The groups, one row each, in the form's order.
    const std::vector<double> columns { 0.0, 0.035, 0.125, 0.255, 0.375, 0.49, 0.56, 0.71, 0.83,
        0.93, 1.0 };
    // Eleven edges bound ten columns. The headings here, the styles below and the cells of the
    // group rows follow the same order and must be changed together.
    PaperBlock heading;
    heading.rows.push_back(tableRow(columns,
        { QStringLiteral("N."), QStringLiteral("Tipologia"),
            QStringLiteral("Superficie della schermatura [m²]"),
            QStringLiteral("Superficie finestrata protetta [m²]"), QStringLiteral("Esposizione"),
            QStringLiteral("gtot"), QStringLiteral("Materiale"),
            QStringLiteral("Meccanismo di regolazione"), QStringLiteral("Spesa [€]"),
            QStringLiteral("Voci") },
        {}, true));
    paper.headings.push_back(heading);
    PaperBlock groupsTitle;
    groupsTitle.rows.push_back(
        line(QStringLiteral("Schermature solari e chiusure oscuranti: gruppi di schermature"),
            bold(10.0), 10.0));
    paper.blocks.push_back(groupsTitle);
    // Without verdicts nothing is excluded, so the groups cover the whole job; a line after the
    // table tells the reader so.
    const std::vector<EneaGroup> groups = eneaGroups(p, judged);
    bool anyOwnGtot = false;
    bool anyMissingCost = false;
    const PaperStyle text = plain(8.0);
    const std::vector<PaperStyle> styles { centred(8.0), text, right(8.0), right(8.0), text,
        right(8.0), text, text, right(8.0), text };
    int number = 0;
    // Besides printing the groups, the loop notes whether one or two asterisks were used, so that
    // the footnotes below appear only when something refers to them.
    for (const EneaGroup &g : groups) {
        anyOwnGtot = anyOwnGtot || !g.gtotSuVetroC;
        anyMissingCost = anyMissingCost || g.spesaMancante;
        QStringList voci;
        for (int v : g.voci)
            voci << QString::number(v);
        // A block per group lets a page break fall between groups. Index 0 refers to the column
        // heading added above.
        PaperBlock row;
        row.heading = 0;
        // `number` counts the groups, while the last column lists the entries inside them: the
        // second row may read "2" and "3, 5". The asterisks mark a gtot that is not on glass C and
        // a cost sum with gaps.
        row.rows.push_back(tableRow(columns,
            { QString::number(++number), qs(pratica::deviceTypeText(g.tipologia)),
                fixed2(g.superficieSchermatura), fixed2(g.superficieFinestrata), qs(g.esposizione),
                it(g.gtot) + (g.gtotSuVetroC ? QString() : QStringLiteral(" *")), qs(g.materiale),
                qs(pratica::regulationText(g.regolazione)),
                fixed2(g.spesa) + (g.spesaMancante ? QStringLiteral(" **") : QString()),
                voci.join(QStringLiteral(", ")) },
            styles));
        paper.blocks.push_back(row);
    }
    PaperBlock afterGroups;
    // No group can mean an empty job or one whose entries are excluded. The sheet says it in
    // words, because the table would have no rows.
    if (groups.empty())
        afterGroups.rows.push_back(
            line(QStringLiteral("Nessuna schermatura da dichiarare."), plain(), 4.0));
    afterGroups.rows.push_back(line(QStringLiteral("gtot: quello sul vetro C di riferimento della "
                                                   "UNI EN 14501 (g 0,59, Ug 1,2 W/m²K), come in "
                                                   "fattura; la classe la calcola il portale."),
        plain(8.0), 4.0));
    if (anyOwnGtot)
        afterGroups.rows.push_back(line(QStringLiteral("* gtot sul vetro della finestra: il gtot "
                                                       "sul vetro C della voce non è indicato."),
            plain(8.0)));
    if (anyMissingCost)
        afterGroups.rows.push_back(
            line(QStringLiteral("** la spesa di almeno una voce del gruppo non è indicata."),
                plain(8.0)));
    if (!verdicts)
        afterGroups.rows.push_back(line(
            QStringLiteral("Esiti degli incentivi non disponibili%1: sono elencate tutte le voci.")
                .arg(info.judgeProblem.isEmpty() ? QString()
                                                 : QStringLiteral(" (%1)").arg(info.judgeProblem)),
            plain(8.0)));
    paper.blocks.push_back(afterGroups);

    // The entries the Ecobonus excludes, with why.
    if (verdicts) {
        // Filled only when there are verdicts. Splitting is allowed, since the list of exclusions
        // can be as long as the job.
        PaperBlock excludedBlock;
        excludedBlock.keepTogether = false;
        for (std::size_t i = 0; i < p.entries.size() && i < verdicts->voci.size(); ++i) {
            if (!excluded(judged, i))
                continue;
            // The title is added with the first excluded entry. If none is found, the block has no
            // rows and is not put on the paper.
            if (excludedBlock.rows.empty())
                excludedBlock.rows.push_back(
                    line(QStringLiteral("Voci non ammesse all'Ecobonus (da non inserire)"),
                        bold(10.0), 10.0));
            const Verdict &v = verdicts->voci[i].ecobonus;
            // The number goes in first, then description and reasons in one call. With separate
            // calls, a "%3" inside a description would be taken for the next marker.
            excludedBlock.rows.push_back(
                line(QStringLiteral("%1. %2: %3")
                         .arg(i + 1)
                         .arg(qs(p.entries[i].description),
                             v.motivi.isEmpty() ? QStringLiteral("non ammessa")
                                                : v.motivi.join(QStringLiteral("; "))),
                    plain(8.5)));
        }
        if (!excludedBlock.rows.empty())
            paper.blocks.push_back(excludedBlock);
    }

    // The saving to declare and the fees.
    PaperBlock saving;
    // The figure has three sources: the rules when they were applied, otherwise the plain sum of
    // the entries if cooling is present, otherwise zero with a note saying why. The sum takes in
    // every entry, because no exclusion is known in that case.
    double toDeclare = 0.0;
    QStringList notes;
    if (verdicts) {
        toDeclare = verdicts->risparmioDaDichiarare;
        notes = verdicts->noteRisparmio;
    } else if (p.raffrescamento) {
        for (std::size_t i = 0; i < p.entries.size(); ++i)
            toDeclare += p.entries[i].saving;
    } else {
        notes << QStringLiteral("nessun impianto di raffrescamento");
    }
    // The conversion to Italian format may give no value, and the figure is then left empty.
    saving.rows.push_back(line(
        QStringLiteral("Risparmio annuo stimato di energia primaria non rinnovabile: %1 kWh/anno")
            .arg(QString::fromStdString(
                calc::toItalian(calc::formatTotal2(toDeclare)).value_or(""))),
        bold(9.5), 10.0));
    if (!notes.isEmpty())
        saving.rows.push_back(line(notes.join(QStringLiteral("; ")), plain(8.5)));
    // An explicit fee of zero is printed as an amount; only an unset one reads "non indicate".
    saving.rows.push_back(
        line(QStringLiteral("Spese professionali: %1")
                 .arg(p.speseTecniche ? euro(*p.speseTecniche) : QStringLiteral("non indicate")),
            plain(), 6.0));
    paper.blocks.push_back(saving);

    // A fixed checklist that depends on nothing in the job, so it closes the sheet whatever the
    // verdicts are.
    PaperBlock keep;
    keep.rows.push_back(line(QStringLiteral("Da conservare"), bold(10.0), 12.0));
    const QString items[] = {
        QStringLiteral("le fatture, con i m² e il gtot di ogni schermatura;"),
        QStringLiteral(
            "il bonifico per la riqualificazione energetica (\"bonifico parlante\"), con "
            "il codice fiscale del beneficiario, la partita IVA del venditore e la legge "
            "(L. 296/2006);"),
        QStringLiteral("le schede tecniche o la certificazione del fabbricante;"),
        QStringLiteral("la marcatura CE e la dichiarazione di prestazione (DoP);"),
        QStringLiteral("la dichiarazione del venditore;"),
        QStringLiteral("la ricevuta dell'invio, con il CPID."),
    };
    for (const QString &item : items)
        keep.rows.push_back(line(QStringLiteral("– ") + item, plain(9.0)));
    paper.blocks.push_back(keep);
    return paper;
}

std::optional<QString> writeEneaSheetPdf(
    const QString &path, const pratica::Pratica &pratica, const DeclarationInfo &info)
{
    // Builds the sheet first and returns just the error part of the writer's result, empty on
    // success.
    return writePaperPdf(path, eneaSheetPaper(pratica, info)).error;
}

} // namespace brisola::declarations
