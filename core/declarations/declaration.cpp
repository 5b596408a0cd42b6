#include "declarations/declaration.h"

#include "numbers/numfmt.h"

#include <QDate>
#include <QFileInfo>
#include <QImage>

namespace brisola::declarations {

namespace {

    QString qs(const std::string &text)
    {
        return QString::fromStdString(text);
    }

    // A decimal text of the windows ("0.12") with the decimal comma.
    QString it(const std::string &text)
    {
        return QString::fromStdString(calc::toItalian(text).value_or(text));
    }

    QString fixed2(double value)
    {
        return QString::fromStdString(calc::formatItalian2(value));
    }

    // τe and ρe as the datasheet dialog keeps them: datasheets give them as
    // percentages with one decimal.
    QString fixed3(double value)
    {
        return QString::fromStdString(calc::formatFixed(value, 3)).replace(u'.', u',');
    }

    QString euro(double value)
    {
        return QString::fromStdString(calc::formatEuro(value));
    }

    QString dateText(const std::string &iso)
    {
        const QDate date = QDate::fromString(qs(iso), Qt::ISODate);
        return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : qs(iso);
    }

    // gtot above the Ecobonus limit of 0,35 (on glass C): marked in the list.
    bool aboveEcobonusLimit(const pratica::PraticaEntry &e)
    {
        const std::optional<double> gtot = calc::parseDecimal(e.gtot);
        return gtot && *gtot > 0.35 + 1e-9;
    }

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
        if (e.overhang || e.fin || e.obstruction) {
            const auto &f = e.factors;
            parts << QStringLiteral("Fob giu %1/%2/%3, lug %4/%5/%6, ago %7/%8/%9")
                         .arg(it(f[0]), it(f[1]), it(f[2]), it(f[3]), it(f[4]), it(f[5]), it(f[6]),
                             it(f[7]), it(f[8]));
        }
        return parts.join(QStringLiteral("; "));
    }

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
        if (e.scheda)
            parts << QStringLiteral("gtot da scheda tecnica (g %1, Ug %2, τe %3, ρe %4, %5)")
                         .arg(fixed2(e.scheda->g), fixed2(e.scheda->ug), fixed3(e.scheda->teb),
                             fixed3(e.scheda->roeb), qs(e.scheda->position));
        return parts.join(QStringLiteral(", "));
    }

    // How the entry's gtot was obtained, and what UNI EN 14501's classes
    // refer to.
    QString gtotData(const pratica::PraticaEntry &e)
    {
        QStringList parts;
        if (e.scheda)
            parts << QStringLiteral("gtot %1 sul vetro della finestra, da scheda tecnica (τe, ρe)")
                         .arg(it(e.gtot));
        else if (!e.gtot.empty())
            parts << QStringLiteral("gtot %1 sul vetro della finestra").arg(it(e.gtot));
        if (const std::optional<int> cls = pratica::gtotClass(e))
            parts << QStringLiteral("classe UNI EN 14501 %1 calcolata sul gtot del vetro della "
                                    "finestra (le classi si riferiscono al vetro C: g 0,59, Ug "
                                    "1,2 W/m²K)")
                         .arg(*cls);
        return parts.join(QStringLiteral("; "));
    }

    PaperStyle plain(double points = 9.0)
    {
        return { points, false, false, false, false };
    }

    PaperStyle bold(double points = 9.0)
    {
        return { points, true, false, false, false };
    }

    PaperStyle italic(double points = 8.0)
    {
        return { points, false, true, false, false };
    }

    PaperStyle right(double points = 9.0)
    {
        return { points, false, false, true, false };
    }

    PaperStyle centred(double points = 9.0, bool isBold = false)
    {
        return { points, isBold, false, false, true };
    }

    PaperRow line(const QString &text, PaperStyle style = plain(), double spaceBefore = 0.0)
    {
        PaperRow row;
        row.cells.push_back({ 0.0, 1.0, text, style });
        row.spaceBefore = spaceBefore;
        return row;
    }

    // The columns of the list of devices.
    constexpr double kColumns[] = { 0.0, 0.045, 0.19, 0.50, 0.74, 0.80, 0.87, 1.0 };

    PaperBlock listHeading()
    {
        PaperBlock block;
        PaperRow row;
        row.framed = true;
        row.shaded = true;
        const QString titles[] = { QStringLiteral("N."), QStringLiteral("Descrizione"),
            QStringLiteral("Superficie vetrata"), QStringLiteral("Dispositivo"),
            QStringLiteral("gtot"), QStringLiteral("Classe"),
            QStringLiteral("Risparmio\n[kWh/anno]") };
        for (int i = 0; i < 7; ++i)
            row.cells.push_back({ kColumns[i], kColumns[i + 1], titles[i], bold(8.0) });
        block.rows.push_back(row);
        return block;
    }

    PaperBlock deviceBlock(int number, const pratica::PraticaEntry &e, bool &anyAbove)
    {
        PaperBlock block;
        block.heading = 0;
        const std::optional<int> cls = pratica::gtotClass(e);
        const bool above = aboveEcobonusLimit(e);
        anyAbove = anyAbove || above;
        PaperRow row;
        row.framed = true;
        const QString texts[] = { QString::number(number), qs(e.description), windowData(e),
            deviceData(e), it(e.gtot),
            cls ? QString::number(*cls) + (above ? QStringLiteral(" *") : QString()) : QString(),
            it(e.savingText) };
        for (int i = 0; i < 7; ++i)
            row.cells.push_back({ kColumns[i], kColumns[i + 1], texts[i],
                i == 4 || i == 6 ? right(8.0)
                    : i == 5     ? centred(8.0)
                                 : plain(8.0) });
        block.rows.push_back(row);

        QStringList details;
        const QString gtot = gtotData(e);
        if (!gtot.isEmpty())
            details << gtot;
        details << QStringLiteral("risparmio %1 kWh/anno").arg(it(e.savingText));
        const QString schemes = entrySchemeResults(e);
        if (!schemes.isEmpty())
            details << schemes;
        QString text = details.join(QStringLiteral("; ")) + u'.';
        PaperRow more;
        more.framed = true;
        more.cells.push_back({ 0.0, kColumns[1], QString(), plain(8.0) });
        more.cells.push_back({ kColumns[1], 1.0, text, plain(7.5) });
        block.rows.push_back(more);
        // What the result rests on apart from published reference values.
        if (!e.provenance.empty()) {
            QStringList notes;
            for (const std::string &note : e.provenance)
                notes << qs(note);
            PaperRow noteRow;
            noteRow.framed = true;
            noteRow.cells.push_back({ 0.0, kColumns[1], QString(), plain(8.0) });
            noteRow.cells.push_back({ kColumns[1], 1.0, notes.join(u'\n'), italic(7.5) });
            block.rows.push_back(noteRow);
        }
        return block;
    }

    QStringList companyLines(const Azienda &a)
    {
        QStringList lines;
        lines << a.ragioneSociale;
        if (!a.indirizzo.isEmpty())
            lines << a.indirizzo;
        if (!a.partitaIva.isEmpty())
            lines << QStringLiteral("P. IVA %1").arg(a.partitaIva);
        QStringList contacts;
        if (!a.telefono.isEmpty())
            contacts << QStringLiteral("Tel. %1").arg(a.telefono);
        if (!a.email.isEmpty())
            contacts << QStringLiteral("E-mail %1").arg(a.email);
        if (!contacts.isEmpty())
            lines << contacts.join(QStringLiteral(" – "));
        if (lines.size() == 1 && lines.constFirst().isEmpty())
            return {};
        return lines;
    }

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
        QString client = blank(qs(p.committente));
        QString site = qs(p.indirizzo);
        const std::size_t n = p.entries.size();
        const QString list = n == 0 ? QStringLiteral("nessuna voce")
            : n == 1
            ? QStringLiteral("la voce 1 dell'elenco delle schermature di questo documento")
            : QStringLiteral("le voci da 1 a %1 dell'elenco delle schermature di questo documento")
                  .arg(n);
        return QStringLiteral("%1, dichiara che per %2, presso %3, sono state fornite le "
                              "schermature solari seguenti: %4.")
            .arg(who, client, blank(site), list);
    }

} // namespace

QString entrySchemeResults(const pratica::PraticaEntry &)
{
    // The per-entry results of the incentive rules come from the incentive
    // engine of the core; without it the list says nothing per entry.
    return QString();
}

PaperContent declarationPaper(const pratica::Pratica &p, const DeclarationInfo &info)
{
    PaperContent paper;
    const QString client = qs(p.committente);
    paper.title = QStringLiteral("Dichiarazione – %1").arg(client);
    paper.creator = info.program;
    paper.headerLines = companyLines(info.azienda);
    if (!info.azienda.logoPath.isEmpty()) {
        QImage logo(info.azienda.logoPath);
        // An unreadable logo is left out, not shown broken.
        if (!logo.isNull())
            paper.logo = logo;
    }
    paper.footer
        = QStringLiteral("Committente: %1 – dichiarazione del %2")
              .arg(client.isEmpty() ? QStringLiteral("non indicato") : client, dateText(p.date));
    paper.headings.push_back(listHeading());

    PaperBlock head;
    head.rows.push_back(line(QStringLiteral("Dichiarazione del risparmio di energia primaria "
                                            "delle schermature solari"),
        centred(12.0, true)));
    head.rows.push_back(line(QStringLiteral("Committente: %1").arg(client), plain(), 8.0));
    head.rows.push_back(line(QStringLiteral("Indirizzo del cantiere: %1").arg(qs(p.indirizzo))));
    head.rows.push_back(line(QStringLiteral("Data: %1").arg(dateText(p.date))));
    paper.blocks.push_back(head);
    if (!p.note.empty()) {
        // Long notes may run over a page, a paragraph at a time.
        PaperBlock notes;
        notes.keepTogether = false;
        const QStringList paragraphs = qs(p.note).split(u'\n');
        for (int i = 0; i < paragraphs.size(); ++i)
            notes.rows.push_back(line(
                (i == 0 ? QStringLiteral("Note: ") : QString()) + paragraphs.at(i), plain(), 0));
        notes.rows.front().spaceBefore = 4.0;
        paper.blocks.push_back(notes);
    }

    PaperBlock listTitle;
    listTitle.rows.push_back(line(QStringLiteral("Elenco delle schermature"), bold(10.0), 10.0));
    paper.blocks.push_back(listTitle);
    bool anyAbove = false;
    int number = 0;
    for (const pratica::PraticaEntry &e : p.entries)
        paper.blocks.push_back(deviceBlock(++number, e, anyAbove));

    // The statement, the total and the signature: one block, one page.
    PaperBlock signed_;
    signed_.rows.push_back(line(statement(p, info.azienda), plain(9.5), 14.0));
    signed_.rows.push_back(
        line(QStringLiteral("Totale: %1 kWh/anno").arg(it(pratica::totalSavingText(p))), bold(10.0),
            6.0));
    signed_.rows.push_back(line(QStringLiteral("Risparmio annuo stimato di energia primaria non "
                                               "rinnovabile delle schermature elencate, "
                                               "somma dei risparmi delle voci."),
        plain(8.0)));
    if (anyAbove)
        signed_.rows.push_back(line(
            QStringLiteral("* gtot superiore a 0,35: l'Ecobonus per le schermature solari richiede "
                           "gtot ≤ 0,35 sul vetro C di riferimento della UNI EN 14501 (g 0,59, Ug "
                           "1,2 W/m²K)."),
            plain(8.0), 4.0));
    signed_.rows.push_back(
        line(QStringLiteral("Metodo di calcolo: %1.").arg(QString::fromUtf8(declarationMethod)),
            plain(8.5), 6.0));
    const ReferenceFileInfo &ref = info.reference;
    signed_.rows.push_back(line(
        QStringLiteral("File di riferimento: %1 (SHA-256 %2), %3.")
            .arg(QFileInfo(ref.location).fileName(),
                ref.sha256Prefix.isEmpty() ? QStringLiteral("non leggibile") : ref.sha256Prefix,
                ref.shipped ? QStringLiteral("il file fornito con il programma")
                            : QStringLiteral("diverso dal file fornito con il programma")),
        plain(8.5)));
    signed_.rows.push_back(line(QStringLiteral("Programma: %1").arg(info.program), plain(8.5)));
    signed_.rows.push_back(line(
        QStringLiteral("Regole degli incentivi: Ecobonus (comma 345 L. 296/2006): gtot ≤ 0,35 sul "
                       "vetro C; Conto Termico 3.0 (D.M. 7 agosto 2025, intervento II.C): classe 3 "
                       "o superiore sul vetro C."),
        plain(8.5), 4.0));
    signed_.rows.push_back(
        line(QStringLiteral("Luogo e data: %1, %2").arg(QString(24, u'_'), dateText(p.date)),
            plain(9.5), 16.0));
    PaperRow signature;
    signature.spaceBefore = 18.0;
    signature.cells.push_back({ 0.45, 1.0,
        (info.azienda.firmatario.isEmpty() ? QString()
                                           : info.azienda.firmatario
                    + (info.azienda.ruolo.isEmpty()
                            ? QString()
                            : QStringLiteral(" (%1)").arg(info.azienda.ruolo))
                    + u'\n')
            + QStringLiteral("Il dichiarante (timbro e firma)\n\n\n______________________________"),
        plain(9.5) });
    signed_.rows.push_back(signature);
    paper.blocks.push_back(signed_);
    return paper;
}

QString paperText(const PaperContent &content)
{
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
    return writePaperPdf(path, declarationPaper(pratica, info)).error;
}

} // namespace brisola::declarations
