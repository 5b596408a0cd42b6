#include "declarations/declaration.h"

#include "files/textfile.h"
#include "numbers/numfmt.h"

#include <QBuffer>
#include <QDate>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

namespace brisola::declarations {

namespace {

    const QString logoName = QStringLiteral("brisola-logo");

    QString esc(const std::string &text)
    {
        return QString::fromStdString(text).toHtmlEscaped();
    }

    QString esc(const QString &text)
    {
        return text.toHtmlEscaped();
    }

    QString fixed2(double value)
    {
        return QString::fromStdString(calc::formatFixed2(value));
    }

    // τe and ρe as the datasheet dialog keeps them: datasheets give them as
    // percentages with one decimal.
    QString fixed3(double value)
    {
        return QString::fromStdString(calc::formatFixed(value, 3));
    }

    QString dateText(const std::string &iso)
    {
        const QDate date = QDate::fromString(QString::fromStdString(iso), Qt::ISODate);
        return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : esc(iso);
    }

    QString windowData(const pratica::PraticaEntry &e)
    {
        QStringList parts;
        parts << QStringLiteral("Provincia %1").arg(esc(e.province));
        parts
            << QStringLiteral("esposizione %1, inclinazione %2°").arg(esc(e.exposure), esc(e.tilt));
        parts << esc(e.glassType);
        parts << QStringLiteral("superficie vetrata %1 m²").arg(esc(e.area));
        parts << QStringLiteral("EER %1").arg(esc(e.eer));
        if (e.overhang)
            parts << QStringLiteral("aggetto orizzontale %1°").arg(esc(e.overhangAngle));
        if (e.fin)
            parts << QStringLiteral("aggetto verticale %1° (%2)")
                         .arg(esc(e.finAngle), esc(e.finSide));
        if (e.obstruction)
            parts << QStringLiteral("ostruzione %1°").arg(esc(e.obstructionAngle));
        if (e.overhang || e.fin || e.obstruction) {
            const auto &f = e.factors;
            parts << QStringLiteral("Fob giu %1/%2/%3, lug %4/%5/%6, ago %7/%8/%9")
                         .arg(esc(f[0]), esc(f[1]), esc(f[2]), esc(f[3]), esc(f[4]), esc(f[5]),
                             esc(f[6]), esc(f[7]), esc(f[8]));
        }
        QString text = parts.join(QStringLiteral("; "));
        // What the result rests on apart from published reference values.
        for (const std::string &note : e.provenance)
            text += QStringLiteral("<br><i>%1</i>").arg(esc(note));
        return text;
    }

    QString deviceData(const pratica::PraticaEntry &e)
    {
        QStringList parts;
        parts << QString::fromStdString(pratica::deviceTypeText(e.deviceType));
        parts << QStringLiteral("%1 m²").arg(fixed2(e.deviceArea));
        if (!e.material.empty())
            parts << esc(e.material);
        parts << QString::fromStdString(pratica::regulationText(e.regulation));
        if (e.cost)
            parts << QStringLiteral("%1 €").arg(fixed2(*e.cost));
        if (e.scheda)
            parts << QStringLiteral("gtot da scheda tecnica (g %1, Ug %2, τe %3, ρe %4, %5)")
                         .arg(fixed2(e.scheda->g), fixed2(e.scheda->Ug), fixed3(e.scheda->teb),
                             fixed3(e.scheda->roeb), esc(e.scheda->position));
        return parts.join(QStringLiteral(", "));
    }

    QString companyHeader(const Azienda &a, bool withLogo)
    {
        QStringList lines;
        if (!a.ragioneSociale.isEmpty())
            lines << QStringLiteral("<b>%1</b>").arg(esc(a.ragioneSociale));
        if (!a.indirizzo.isEmpty())
            lines << esc(a.indirizzo);
        if (!a.partitaIva.isEmpty())
            lines << QStringLiteral("P. IVA %1").arg(esc(a.partitaIva));
        QStringList contacts;
        if (!a.telefono.isEmpty())
            contacts << QStringLiteral("Tel. %1").arg(esc(a.telefono));
        if (!a.email.isEmpty())
            contacts << QStringLiteral("E-mail %1").arg(esc(a.email));
        if (!contacts.isEmpty())
            lines << contacts.join(QStringLiteral(" – "));
        const QString text = lines.join(QStringLiteral("<br>"));
        if (!withLogo)
            return QStringLiteral("<p>%1</p>").arg(text);
        return QStringLiteral("<table width=\"100%\"><tr><td width=\"25%\"><img src=\"%1\" "
                              "height=\"60\"></td><td>%2</td></tr></table>")
            .arg(logoName, text);
    }

} // namespace

QString declarationHtml(const pratica::Pratica &pratica, const DeclarationInfo &info)
{
    QString html;
    html += QStringLiteral("<html><body style=\"font-size:9pt\">");
    html += companyHeader(info.azienda, !info.azienda.logoPath.isEmpty());
    html += QStringLiteral("<h2 align=\"center\">Dichiarazione del risparmio di energia primaria "
                           "delle schermature solari</h2>");
    html
        += QStringLiteral("<p>Committente: <b>%1</b><br>Indirizzo del cantiere: %2<br>Data: %3</p>")
               .arg(esc(pratica.committente), esc(pratica.indirizzo), dateText(pratica.date));
    if (!pratica.note.empty())
        html += QStringLiteral("<p>Note: %1</p>")
                    .arg(esc(pratica.note).replace('\n', QStringLiteral("<br>")));

    html += QStringLiteral(
        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">"
        "<thead><tr><th width=\"4%\">N.</th><th width=\"15%\">Descrizione</th>"
        "<th width=\"30%\">Dati della superficie vetrata</th><th width=\"22%\">Dispositivo</th>"
        "<th width=\"6%\">gtot</th><th width=\"9%\">Classe</th>"
        "<th width=\"14%\">Risparmio<br>[kWh/anno]</th></tr>"
        "</thead>");
    bool anyBelow = false;
    int n = 0;
    for (const pratica::PraticaEntry &e : pratica.entries) {
        const std::optional<int> cls = pratica::gtotClass(e);
        const bool below = cls && calc::belowIncentiveClass(*cls);
        anyBelow = anyBelow || below;
        const QString classText = cls ? QString::number(*cls) + (below ? " *" : "") : "";
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td>"
                               "<td align=\"center\">%6</td><td align=\"right\">%7</td></tr>")
                    .arg(QString::number(++n), esc(e.description), windowData(e), deviceData(e),
                        esc(e.gtot), classText, esc(e.savingText));
    }
    html += QStringLiteral("</table>");
    html += QStringLiteral("<p><b>Totale: %1 kWh/anno</b></p>")
                .arg(QString::fromStdString(pratica::totalSavingText(pratica)));
    if (anyBelow)
        html += QStringLiteral("<p>* Classe gtot (UNI EN 14501) inferiore a 2: gli incentivi per "
                               "le schermature solari richiedono di solito la classe 2 o migliore "
                               "(gtot inferiore a 0.35).</p>");

    html += QStringLiteral("<p>Metodo di calcolo: %1.<br>")
                .arg(QString::fromUtf8(declarationMethod));
    const ReferenceFileInfo &ref = info.reference;
    html += QStringLiteral("File di riferimento: %1 (SHA-256 %2), %3.<br>")
                .arg(esc(ref.location),
                    ref.sha256Prefix.isEmpty() ? QStringLiteral("non leggibile")
                                               : esc(ref.sha256Prefix),
                    ref.shipped ? QStringLiteral("il file fornito con il programma")
                                : QStringLiteral("diverso dal file fornito con il programma"));
    html += QStringLiteral("Programma: %1</p>").arg(esc(info.program));
    html += QStringLiteral("<p><br><br>Il dichiarante (timbro e firma) "
                           "______________________________</p>");
    html += QStringLiteral("</body></html>");
    return html;
}

void fillDeclarationDocument(
    QTextDocument &document, const pratica::Pratica &pratica, const DeclarationInfo &info)
{
    DeclarationInfo shown = info;
    if (!info.azienda.logoPath.isEmpty()) {
        const QImage logo(info.azienda.logoPath);
        if (logo.isNull())
            shown.azienda.logoPath.clear(); // an unreadable logo is left out, not shown broken
        else
            document.addResource(QTextDocument::ImageResource, QUrl(logoName), logo);
    }
    // No shaping: ligatures such as "fi" would reach the PDF as one glyph, and
    // a search for "finestra" in the viewer would not find it.
    QFont font = document.defaultFont();
    font.setStyleStrategy(QFont::PreferNoShaping);
    document.setDefaultFont(font);
    document.setHtml(declarationHtml(pratica, shown));
}

std::optional<QString> writeDeclarationPdf(
    const QString &path, const pratica::Pratica &pratica, const DeclarationInfo &info)
{
    // The PDF is made in memory and then written in one piece, so a failure
    // leaves no partial file and an existing one untouched.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Portrait);
        writer.setResolution(300);
        writer.setTitle(
            QStringLiteral("Dichiarazione – %1").arg(QString::fromStdString(pratica.committente)));
        writer.setCreator(info.program);
        QTextDocument document;
        fillDeclarationDocument(document, pratica, info);
        // An unpaginated document is laid out on the page and printed with
        // the page number at the foot of each page.
        document.print(&writer);
    }
    if (bytes.isEmpty())
        return QStringLiteral("Il documento PDF non è stato generato.");
    return files::writeFileAtomically(path, bytes);
}

} // namespace brisola::declarations
