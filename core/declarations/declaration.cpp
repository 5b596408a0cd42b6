/*
 * Builds the declaration of a job as a PaperContent, a list of blocks made of rows and cells, and
 * passes it to the PDF writer. declarationPaper asks the judge once, then adds the job's data, the
 * notes, one block per entry and the signed block; a page per façade follows when the job as a
 * whole is not excluded from Conto Termico. Verdicts are matched to entries by position, so both
 * lists must keep the same order. The entry blocks have to be built before the signed one, because
 * they report whether its footnote is needed.
 */
#include "declarations/declaration.h"

#include "declarations/papertext.h"
#include "numbers/numfmt.h"

#include <QFileInfo>

#include <map>

namespace brisola::declarations {

using namespace papertext;

namespace {

    // τe and ρe as the datasheet dialog keeps them: datasheets give them as
    // percentages with one decimal.
    QString fixed3(double value)
    {
        // The point becomes a comma to match the other Italian figures, so 0.15 prints as "0,150".
        return QString::fromStdString(calc::formatFixed(value, 3)).replace(u'.', u',');
    }

    // One semicolon-separated cell. The shading angles appear only when their flag is set, so an
    // unshaded window gets a shorter text rather than zeros.
    QString windowData(const pratica::PraticaEntry &e)
    {
        QStringList parts;
        parts << QStringLiteral("Provincia %1").arg(qs(e.province));
        parts << QStringLiteral("esposizione %1, inclinazione %2°").arg(qs(e.exposure), it(e.tilt));
        parts << qs(e.glassType);
        parts << QStringLiteral("superficie finestrata protetta %1 m²").arg(it(e.area));
        parts << QStringLiteral("EER %1").arg(it(e.eer));
        if (e.overhang)
            parts << QStringLiteral("aggetto orizzontale %1°").arg(it(e.overhangAngle));
        if (e.fin)
            parts
                << QStringLiteral("aggetto verticale %1° (%2)").arg(it(e.finAngle), qs(e.finSide));
        if (e.obstruction)
            parts << QStringLiteral("ostruzione %1°").arg(it(e.obstructionAngle));
        // The factors are printed once at least one shading is present. They are stored as three
        // values a month: indices 0 to 2 are June, 3 to 5 July, 6 to 8 August. A change in that
        // order would put figures under the wrong month without any error.
        if (e.overhang || e.fin || e.obstruction) {
            const auto &f = e.factors;
            parts << QStringLiteral("Fob giu %1/%2/%3, lug %4/%5/%6, ago %7/%8/%9")
                         .arg(it(f[0]), it(f[1]), it(f[2]), it(f[3]), it(f[4]), it(f[5]), it(f[6]),
                             it(f[7]), it(f[8]));
        }
        return parts.join(QStringLiteral("; "));
    }

    // Material, cost and datasheet values are optional and leave no empty separator when absent,
    // since the parts are joined at the end. A cost of zero is still a cost and is printed.
    QString deviceData(const pratica::PraticaEntry &e)
    {
        QStringList parts;
        parts << qs(pratica::deviceTypeText(e.deviceType));
        parts << QStringLiteral("superficie della schermatura %1 m²").arg(fixed2(e.deviceArea));
        if (!e.material.empty())
            parts << qs(e.material);
        parts << qs(pratica::regulationText(e.regulation));
        if (e.cost)
            parts << euro(*e.cost);
        // g and Ug take two decimals, but τe and ρe take three: a datasheet percentage such as
        // 12.5 % is 0.125 and would lose its last digit with two.
        if (e.scheda)
            parts << QStringLiteral("gtot da scheda tecnica (g %1, Ug %2, τe %3, ρe %4, %5)")
                         .arg(fixed2(e.scheda->g), fixed2(e.scheda->Ug), fixed3(e.scheda->teb),
                             fixed3(e.scheda->roeb), qs(e.scheda->position));
        return parts.join(QStringLiteral(", "));
    }

    QString originText(const pratica::PraticaEntry &e)
    {
        if (e.gtotOrigin == "classi")
            return QStringLiteral("da classi UNI EN ISO 52022-1");
        // An entry with no recorded origin but with datasheet values counts as coming from the
        // datasheet. A recorded origin takes precedence, so "dichiarato" stays "dichiarato" even
        // when datasheet values are stored too.
        if (e.gtotOrigin == "scheda tecnica" || (e.gtotOrigin.empty() && e.scheda))
            return QStringLiteral("da scheda tecnica τe/ρe");
        if (e.gtotOrigin == "dichiarato")
            return QStringLiteral("dichiarato");
        // An unknown origin gives an empty string, which makes productAndGtot drop the
        // parentheses.
        return QString();
    }

    // The product, how gtot was obtained, the glass-C gtot and its class.
    QString productAndGtot(const pratica::PraticaEntry &e)
    {
        QStringList parts;
        // Maker and model are joined with a space in their own list, so that they form one part
        // and a missing one leaves no stray space.
        QStringList product;
        if (!e.maker.empty())
            product << qs(e.maker);
        if (!e.model.empty())
            product << qs(e.model);
        if (!product.isEmpty())
            parts << QStringLiteral("prodotto %1").arg(product.join(u' '));
        if (!e.productStandard.empty())
            parts << QStringLiteral("norma di prodotto %1").arg(qs(e.productStandard));
        if (!e.dop.empty())
            parts << QStringLiteral("DoP %1").arg(qs(e.dop));
        if (!e.gtot.empty()) {
            const QString origin = originText(e);
            parts << QStringLiteral("gtot sul vetro della finestra %1%2")
                         .arg(it(e.gtot),
                             origin.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(origin));
        }
        // Three outcomes: a class from the glass-C gtot, a class from the window's own gtot, which
        // is said openly in the text, or no class and no part at all.
        const EntryClass cls = entryClass(e);
        // The value is read here without a test, so entryClass must set it whenever it sets
        // onGlassC. facadePage relies on the same rule.
        if (cls.onGlassC)
            parts << QStringLiteral("gtot sul vetro C %1, classe UNI EN 14501 %2")
                         .arg(it(e.gtotGlassC))
                         .arg(*cls.value);
        else if (cls.value)
            parts << QStringLiteral("gtot sul vetro C non indicato: classe UNI EN 14501 %1 dal "
                                    "gtot sul vetro della finestra")
                         .arg(*cls.value);
        if (!e.summerGainText.empty())
            parts
                << QStringLiteral("apporto solare estivo evitato %1 kWh").arg(it(e.summerGainText));
        return parts.join(QStringLiteral("; "));
    }

    QString verdictText(const QString &scheme, const Verdict &v)
    {
        // Scheme and outcome, with the reasons in parentheses when there are some: "Ecobonus: non
        // ammessa (a; b)". No full stop is added, because the callers put the text inside longer
        // sentences.
        QString text = QStringLiteral("%1: %2").arg(scheme, v.esito);
        if (!v.motivi.isEmpty())
            text += QStringLiteral(" (%1)").arg(v.motivi.join(QStringLiteral("; ")));
        return text;
    }

    // Column edges from left (0) to right (1): eight edges for seven columns. The heading and the
    // device rows share them, and detailRow takes its indent from the second one, so a new column
    // needs a new edge, heading and cell together.
    constexpr double kColumns[] = { 0.0, 0.045, 0.19, 0.50, 0.74, 0.80, 0.87, 1.0 };

    PaperBlock listHeading()
    {
        PaperBlock block;
        block.rows.push_back(tableRow({ std::begin(kColumns), std::end(kColumns) },
            { QStringLiteral("N."), QStringLiteral("Descrizione"),
                QStringLiteral("Superficie vetrata"), QStringLiteral("Dispositivo"),
                QStringLiteral("gtot"), QStringLiteral("Classe"),
                QStringLiteral("Risparmio\n[kWh/anno]") },
            {}, true));
        return block;
    }

    // The empty first cell keeps the number column free, so that the text starts under the
    // description and runs to the right edge.
    PaperRow detailRow(const QString &text, PaperStyle style)
    {
        PaperRow row;
        row.framed = true;
        row.cells.push_back({ 0.0, kColumns[1], QString(), plain(8.0) });
        row.cells.push_back({ kColumns[1], 1.0, text, style });
        return row;
    }

    // Collects what belongs to one entry in a single block: the table row, the product and saving,
    // the verdicts when given, and the notes on where the data comes from. `anyAbove` is shared by
    // the calls and is only ever raised, so one entry above the limit is enough to keep it true.
    PaperBlock deviceBlock(
        int number, const pratica::PraticaEntry &e, const EntryVerdicts *verdicts, bool &anyAbove)
    {
        PaperBlock block;
        // Refers to the first of the paper's headings, the one declarationPaper adds from
        // listHeading, so that heading has to stay first.
        block.heading = 0;
        const EntryClass cls = entryClass(e);
        const bool above = pratica::aboveEcobonusLimit(e);
        anyAbove = anyAbove || above;
        const PaperStyle text = plain(8.0);
        // The asterisk follows the class, as in "2 *", and points to the footnote in the signed
        // block. Cells and styles are matched by position: seven of each.
        block.rows.push_back(tableRow({ std::begin(kColumns), std::end(kColumns) },
            { QString::number(number), qs(e.description), windowData(e), deviceData(e), it(e.gtot),
                cls.value ? QString::number(*cls.value) + (above ? QStringLiteral(" *") : QString())
                          : QString(),
                it(e.savingText) },
            { text, text, text, text, right(8.0), centred(8.0), right(8.0) }));
        // The saving closes this row in any case, so the separator is added only when there is
        // product text before it.
        const QString product = productAndGtot(e);
        block.rows.push_back(
            detailRow((product.isEmpty() ? QString() : product + QStringLiteral("; "))
                    + QStringLiteral("risparmio %1 kWh/anno.").arg(it(e.savingText)),
                plain(7.5)));
        // A null pointer means that no verdict is at hand for this entry; the row is then left out
        // instead of printing an empty outcome.
        if (verdicts)
            block.rows.push_back(detailRow(
                verdictText(QStringLiteral("Ecobonus"), verdicts->ecobonus) + QStringLiteral(". ")
                    + verdictText(QStringLiteral("Conto Termico 3.0"), verdicts->contoTermico)
                    + u'.',
                plain(7.5)));
        // What the result rests on apart from published reference values.
        if (!e.provenance.empty()) {
            // The notes share one cell, one a line, so they stay in one framed row however many
            // there are.
            QStringList notes;
            for (const std::string &note : e.provenance)
                notes << qs(note);
            block.rows.push_back(detailRow(notes.join(u'\n'), italic(7.5)));
        }
        return block;
    }

    // A missing text becomes a line of underscores to be filled in by hand, so the sentence around
    // it still reads correctly on paper.
    QString blank(const QString &text, int width = 30)
    {
        return text.isEmpty() ? QString(width, u'_') : text;
    }

    // "Il sottoscritto …": who declares, for whom, where, and which devices.
    QString statement(const pratica::Pratica &p, const Azienda &a)
    {
        QString who = QStringLiteral("Il sottoscritto %1, in qualità di %2 di %3")
                          .arg(blank(a.firmatario), blank(a.ruolo, 20), blank(a.ragioneSociale));
        if (!a.partitaIva.isEmpty())
            who += QStringLiteral(" (P. IVA %1)").arg(a.partitaIva);
        // The blank is applied to the name before the tax code is added, so a job with a code but
        // no name still gets the line to write the name on.
        QString client = blank(qs(p.committente));
        if (!p.codiceFiscale.empty())
            client += QStringLiteral(" (C.F. %1)").arg(qs(p.codiceFiscale));
        // Address and municipality are collected first, so that blank() sees an empty text only
        // when both are missing, and one alone gets no comma.
        QStringList site;
        if (!p.indirizzo.empty())
            site << qs(p.indirizzo);
        if (!p.comune.empty())
            site << qs(p.comune);
        const std::size_t n = p.entries.size();
        // None, one and several entries need different Italian wording. The numbers match the
        // list, which also counts from 1: three entries give "le voci da 1 a 3".
        const QString list = n == 0 ? QStringLiteral("nessuna voce")
            : n == 1
            ? QStringLiteral("la voce 1 dell'elenco delle schermature di questo documento")
            : QStringLiteral("le voci da 1 a %1 dell'elenco delle schermature di questo documento")
                  .arg(n);
        return QStringLiteral("%1, dichiara che per %2, presso %3, sono state fornite le "
                              "schermature solari seguenti: %4.")
            .arg(who, client, blank(site.join(QStringLiteral(", "))), list);
    }

    // "Schermature per facciata": per exposure, the entries Conto Termico
    // does not exclude, with their areas, their class on glass C and the
    // reference glass's Ug, and the totals of the façade.
    void facadePage(PaperContent &paper, const pratica::Pratica &p, const JobVerdicts &verdicts)
    {
        // The map finds the entries of an exposure but sorts its keys, so this list keeps the
        // order in which the exposures first occur. With Sud, Est, Sud the tables come as Sud,
        // then Est.
        std::vector<std::string> order;
        std::map<std::string, std::vector<int>> byExposure;
        // Stops at the shorter of the two lists, so an entry without a verdict is left out of the
        // page and not treated as admitted.
        for (std::size_t i = 0; i < p.entries.size() && i < verdicts.voci.size(); ++i) {
            if (verdicts.voci[i].contoTermico.esito == QLatin1String(esitoNonAmmessa))
                continue;
            const std::string &exposure = p.entries[i].exposure;
            if (!byExposure.count(exposure))
                order.push_back(exposure);
            // The index is kept rather than a copy of the entry, which lets the table print the
            // same number, index + 1, that the entry has in the main list.
            byExposure[exposure].push_back(int(i));
        }
        PaperBlock title;
        title.newPage = true;
        title.rows.push_back(line(QStringLiteral("Schermature per facciata"), centred(12.0, true)));
        title.rows.push_back(line(
            QStringLiteral("Conto Termico 3.0, intervento II.C: le schermature non escluse, per "
                           "esposizione della facciata. La classe UNI EN 14501 è quella del gtot "
                           "sul vetro C di riferimento (g 0,59, Ug 1,2 W/m²K)."),
            plain(8.5), 6.0));
        paper.blocks.push_back(title);
        const std::vector<double> columns { 0.0, 0.06, 0.42, 0.60, 0.78, 0.89, 1.0 };
        const PaperStyle text = plain(8.0);
        const std::vector<PaperStyle> styles { text, text, right(8.0), right(8.0), centred(8.0),
            centred(8.0) };
        for (const std::string &exposure : order) {
            // One table a façade, kept on one page when it fits.
            PaperBlock table;
            table.rows.push_back(
                line(QStringLiteral("Facciata %1").arg(qs(exposure)), bold(9.5), 10.0));
            table.rows.push_back(tableRow(columns,
                { QStringLiteral("N."), QStringLiteral("Descrizione"),
                    QStringLiteral("Superficie della schermatura [m²]"),
                    QStringLiteral("Superficie finestrata protetta [m²]"),
                    QStringLiteral("Classe sul vetro C"),
                    QStringLiteral("Ug vetro di riferimento [W/m²K]") },
                {}, true));
            // The totals start again for each façade; they must stay inside this loop.
            double device = 0.0;
            double glazed = 0.0;
            for (int i : byExposure[exposure]) {
                const pratica::PraticaEntry &e = p.entries[std::size_t(i)];
                const EntryClass cls = entryClass(e);
                device += e.deviceArea;
                // The protected area is stored as text. One that cannot be parsed counts as zero
                // in the total, while its row still prints what was entered.
                glazed += calc::parseDecimal(e.area).value_or(0.0);
                // The class is shown only when it comes from the glass-C gtot, because the page
                // states that its classes refer to that glass. One derived from the window's own
                // gtot reads "non indicata" here, although the main list prints it.
                table.rows.push_back(tableRow(columns,
                    { QString::number(i + 1), qs(e.description), fixed2(e.deviceArea), it(e.area),
                        cls.onGlassC ? QString::number(*cls.value) : QStringLiteral("non indicata"),
                        QStringLiteral("1,2") },
                    styles));
            }
            // Added after the entries, once the sums are complete. Only the two area columns have
            // a total.
            table.rows.push_back(tableRow(columns,
                { QString(), QStringLiteral("Totale della facciata"), fixed2(device),
                    fixed2(glazed), QString(), QString() },
                { text, bold(8.0), right(8.0), right(8.0), text, text }));
            // Title, heading and total take three rows, so up to 36 entries are kept together. A
            // longer table may be split, since asking for one page could not be met at that size.
            table.keepTogether = table.rows.size() < 40;
            paper.blocks.push_back(table);
        }
    }

} // namespace

// The CPID decides whether the job counts as sent. A sending date without one gives an empty text,
// and the callers then leave the line out.
QString sentText(const pratica::Pratica &p)
{
    if (p.cpid.empty())
        return QString();
    if (p.dataInvio.empty())
        return QStringLiteral("Inviata (CPID %1)").arg(qs(p.cpid));
    return QStringLiteral("Inviata il %1 (CPID %2)").arg(dateText(p.dataInvio), qs(p.cpid));
}

PaperContent declarationPaper(const pratica::Pratica &p, const DeclarationInfo &info)
{
    PaperContent paper;
    startJobPaper(paper, QStringLiteral("Dichiarazione"), QStringLiteral("dichiarazione"), p, info);
    const QString client = qs(p.committente);
    const QString sent = sentText(p);
    // Added before the entry blocks that refer to it by index.
    paper.headings.push_back(listHeading());
    // Calling an empty std::function throws, hence the test. No judge and a judge without an
    // answer both end as an empty optional, so the code below handles a single case.
    const std::optional<JobVerdicts> verdicts
        = info.judge ? info.judge(p) : std::optional<JobVerdicts>();

    PaperBlock head;
    head.rows.push_back(line(QStringLiteral("Dichiarazione del risparmio di energia primaria "
                                            "delle schermature solari"),
        centred(12.0, true)));
    head.rows.push_back(line(QStringLiteral("Committente: %1").arg(client)
            + (p.codiceFiscale.empty() ? QString()
                                       : QStringLiteral(" (C.F. %1)").arg(qs(p.codiceFiscale))),
        plain(), 8.0));
    head.rows.push_back(line(QStringLiteral("Indirizzo del cantiere: %1").arg(qs(p.indirizzo))
        + (p.comune.empty() ? QString() : QStringLiteral(", %1").arg(qs(p.comune)))));
    head.rows.push_back(line(QStringLiteral("Data: %1").arg(dateText(p.date))));
    if (!sent.isEmpty())
        head.rows.push_back(line(sent, bold()));
    paper.blocks.push_back(head);
    if (!p.note.empty()) {
        // Long notes may run over a page, a paragraph at a time.
        PaperBlock notes;
        notes.keepTogether = false;
        const QStringList paragraphs = qs(p.note).split(u'\n');
        // Each line of the note becomes a row of its own, so that a page break can fall between
        // paragraphs. The label goes on the first.
        for (int i = 0; i < paragraphs.size(); ++i)
            notes.rows.push_back(line(
                (i == 0 ? QStringLiteral("Note: ") : QString()) + paragraphs.at(i), plain(), 0));
        // split() returns at least one element, so there is a first row. It alone gets space
        // above; the paragraphs follow without gaps.
        notes.rows.front().spaceBefore = 4.0;
        paper.blocks.push_back(notes);
    }

    PaperBlock listTitle;
    listTitle.rows.push_back(line(QStringLiteral("Elenco delle schermature"), bold(10.0), 10.0));
    paper.blocks.push_back(listTitle);
    bool anyAbove = false;
    // The pointer looks into `verdicts`, which outlives the call, and is null when the judge gave
    // fewer verdicts than there are entries. The loop also settles `anyAbove`, which the signed
    // block reads below.
    for (std::size_t i = 0; i < p.entries.size(); ++i)
        paper.blocks.push_back(deviceBlock(int(i) + 1, p.entries[i],
            verdicts && i < verdicts->voci.size() ? &verdicts->voci[i] : nullptr, anyAbove));

    // The statement, the total and the signature: one block, one page.
    PaperBlock signed_;
    signed_.rows.push_back(line(statement(p, info.azienda), plain(9.5), 14.0));
    signed_.rows.push_back(
        line(QStringLiteral("Totale: %1 kWh/anno").arg(it(pratica::totalSavingText(p))), bold(10.0),
            6.0));
    signed_.rows.push_back(line(QStringLiteral("Risparmio annuo stimato di energia primaria non "
                                               "rinnovabile delle schermature elencate, somma dei "
                                               "risparmi delle voci."),
        plain(8.0)));
    // Explains the asterisk of the class column. The test works only after the loop over the
    // entries has run.
    if (anyAbove)
        signed_.rows.push_back(line(
            QStringLiteral("* gtot superiore a 0,35: l'Ecobonus per le schermature solari richiede "
                           "gtot ≤ 0,35 sul vetro C di riferimento della UNI EN 14501 (g 0,59, Ug "
                           "1,2 W/m²K)."),
            plain(8.0), 4.0));
    signed_.rows.push_back(line(QStringLiteral("Le classi UNI EN 14501 si riferiscono al vetro C "
                                               "di riferimento (g 0,59, Ug 1,2 W/m²K)."),
        plain(8.0)));
    signed_.rows.push_back(
        line(QStringLiteral("Metodo di calcolo: %1.").arg(QString::fromUtf8(declarationMethod)),
            plain(8.5), 6.0));
    // fileName() removes the folder here, so "data/rif.dat" would print as "rif.dat". The origin
    // of the file and its digest are independent: an unreadable digest is named as such and the
    // rest of the line stays.
    const ReferenceFileInfo &ref = info.reference;
    signed_.rows.push_back(line(
        QStringLiteral("File di riferimento: %1 (SHA-256 %2), %3.")
            .arg(QFileInfo(ref.location).fileName(),
                ref.sha256Prefix.isEmpty() ? QStringLiteral("non leggibile") : ref.sha256Prefix,
                ref.shipped ? QStringLiteral("il file fornito con il programma")
                            : QStringLiteral("diverso dal file fornito con il programma")),
        plain(8.5)));
    signed_.rows.push_back(line(QStringLiteral("Programma: %1").arg(info.program), plain(8.5)));
    signed_.rows.push_back(
        line(QStringLiteral("Regole degli incentivi: Ecobonus (comma 345 L. 296/2006): gtot ≤ 0,35 "
                            "sul vetro C; Conto Termico 3.0 (D.M. 7 agosto 2025, intervento "
                            "II.C): classe 3 o superiore sul vetro C."),
            plain(8.5), 4.0));
    // These are the outcomes of the whole job, which the judge gives apart from those of the
    // entries; they are not derived from them here. Without verdicts the paper says so, with the
    // reason when one is known.
    if (verdicts) {
        signed_.rows.push_back(line(
            QStringLiteral("Esito per voce nell'elenco; per la pratica: %1. %2. Edizione delle "
                           "regole: %3.")
                .arg(verdictText(QStringLiteral("Ecobonus"), verdicts->ecobonus),
                    verdictText(QStringLiteral("Conto Termico 3.0"), verdicts->contoTermico),
                    verdicts->edizione),
            plain(8.5)));
    } else {
        signed_.rows.push_back(
            line(QStringLiteral("Esiti degli incentivi non disponibili%1.")
                     .arg(info.judgeProblem.isEmpty() ? QString()
                                                      : QStringLiteral(": ") + info.judgeProblem),
                plain(8.5)));
    }
    if (!sent.isEmpty())
        signed_.rows.push_back(
            line(QStringLiteral("Scheda descrittiva ENEA: %1.").arg(sent), plain(8.5)));
    signed_.rows.push_back(
        line(QStringLiteral("Luogo e data: %1, %2").arg(QString(24, u'_'), dateText(p.date)),
            plain(9.5), 16.0));
    PaperRow signature;
    signature.spaceBefore = 18.0;
    // The signer's text carries its own line break, so with no name the cell begins directly with
    // the caption. A role without a name is not printed.
    QString signer;
    if (!info.azienda.firmatario.isEmpty())
        signer = info.azienda.firmatario
            + (info.azienda.ruolo.isEmpty() ? QString()
                                            : QStringLiteral(" (%1)").arg(info.azienda.ruolo))
            + u'\n';
    signature.cells.push_back({ 0.45, 1.0,
        signer
            + QStringLiteral("Il dichiarante (timbro e firma)\n\n\n______________________________"),
        plain(9.5) });
    signed_.rows.push_back(signature);
    paper.blocks.push_back(signed_);

    // A job that is still "da verificare" gets the façade page too; only "non ammessa" or missing
    // verdicts suppress it.
    if (verdicts && verdicts->contoTermico.esito != QLatin1String(esitoNonAmmessa))
        facadePage(paper, p, *verdicts);
    return paper;
}

QString paperText(const PaperContent &content)
{
    // Walks blocks, rows and cells in stored order after the header lines. The entries of
    // `headings` are not visited, so the column titles of the device list do not appear in this
    // text.
    QStringList lines = content.headerLines;
    for (const PaperBlock &block : content.blocks) {
        for (const PaperRow &row : block.rows) {
            for (const PaperCell &cell : row.cells)
                lines << cell.text;
        }
    }
    return lines.join(u'\n');
}

std::optional<QString> writeDeclarationPdf(
    const QString &path, const pratica::Pratica &pratica, const DeclarationInfo &info)
{
    // The paper is built in full before the writer is called; only the error part of the writer's
    // result is passed on.
    return writePaperPdf(path, declarationPaper(pratica, info)).error;
}

} // namespace brisola::declarations
