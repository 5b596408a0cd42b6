/*
 * Provides the pieces from which papers are put together: texts in Italian form, cell styles,
 * ready-made rows, and the heading and foot of a paper. The row and style helpers return plain
 * values for the caller to add to its blocks. startJobPaper() builds on startPaper(), which sets
 * the title, the company's lines and the logo, and then adds the foot.
 */
#include "declarations/papertext.h"

#include "declarations/declaration.h"
#include "declarations/logo.h"

#include "method/gtotclass.h"
#include "numbers/numfmt.h"

#include <QDate>
#include <QImage>

namespace brisola::declarations::papertext {

QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

// A text that cannot be converted is shown as it was given.
QString it(const std::string &text)
{
    return QString::fromStdString(calc::toItalian(text).value_or(text));
}

QString fixed2(double value)
{
    return QString::fromStdString(calc::formatItalian2(value));
}

QString euro(double value)
{
    return QString::fromStdString(calc::formatEuro(value));
}

// 2024-03-05 becomes 05/03/2024; a text that is not a valid date, an empty one included, is
// returned unchanged.
QString dateText(const std::string &iso)
{
    const QDate date = QDate::fromString(qs(iso), Qt::ISODate);
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : qs(iso);
}

PaperStyle plain(double points)
{
    // The values follow the field order of PaperStyle: points, bold, italic, right, centred.
    // Reordering its booleans would change these styles without a compiler error.
    return { points, false, false, false, false };
}

PaperStyle bold(double points)
{
    return { points, true, false, false, false };
}

PaperStyle italic(double points)
{
    return { points, false, true, false, false };
}

PaperStyle right(double points)
{
    return { points, false, false, true, false };
}

PaperStyle centred(double points, bool isBold)
{
    return { points, isBold, false, false, true };
}

PaperRow line(const QString &text, PaperStyle style, double spaceBefore)
{
    PaperRow row;
    row.cells.push_back({ 0.0, 1.0, text, style });
    row.spaceBefore = spaceBefore;
    return row;
}

// The columns are edges, one more than the cells: 0, 0.4 and 1 make two cells. Surplus edges or
// texts are ignored. A heading does not read the styles, so they may be empty there; other rows
// need one per cell, or at() throws.
PaperRow tableRow(const std::vector<double> &columns, const QStringList &texts,
    const std::vector<PaperStyle> &styles, bool heading)
{
    PaperRow row;
    row.framed = true;
    row.shaded = heading;
    for (std::size_t i = 0; i + 1 < columns.size() && i < std::size_t(texts.size()); ++i)
        row.cells.push_back({ columns[i], columns[i + 1], texts.at(qsizetype(i)),
            heading ? bold(8.0) : styles.at(i) });
    return row;
}

QStringList companyLines(const Azienda &a)
{
    QStringList lines;
    // Added even when empty, since the first line is the one set in bold: without it the address
    // would take its place.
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
    // With nothing filled in, no lines at all are returned, so the paper gets no blank heading.
    if (lines.size() == 1 && lines.constFirst().isEmpty())
        return {};
    return lines;
}

void startPaper(PaperContent &paper, const QString &title, const DeclarationInfo &info)
{
    paper.title = title;
    paper.creator = info.program;
    paper.headerLines = companyLines(info.azienda);
    if (!info.azienda.logoPath.isEmpty()) {
        // Bounded and scaled; a logo that cannot be used is left out, not shown
        // broken (the windows refuse it when it is chosen and say so before a
        // paper goes without it).
        const auto logo = readLogo(info.azienda.logoPath);
        // On a failure the logo stays null, and the header then uses the full width.
        if (const auto *image = std::get_if<QImage>(&logo))
            paper.logo = *image;
    }
}

void startJobPaper(PaperContent &paper, const QString &title, const QString &footerName,
    const pratica::Pratica &p, const DeclarationInfo &info)
{
    const QString client = qs(p.committente);
    startPaper(paper, QStringLiteral("%1 – %2").arg(title, client), info);
    const QString sent = sentText(p);
    paper.footer = QStringLiteral("Committente: %1 – %2 del %3")
                       .arg(client.isEmpty() ? QStringLiteral("non indicato") : client, footerName,
                           dateText(p.date))
        + (sent.isEmpty() ? QString() : QStringLiteral(" – ") + sent);
}

EntryClass entryClass(const pratica::PraticaEntry &e)
{
    // The value in gtotGlassC wins whenever it can be parsed, and the flag tells the caller which
    // of the two was used. If neither parses, the default result is returned.
    if (const std::optional<double> c = calc::parseDecimal(e.gtotGlassC))
        return { calc::gtotClass(*c), true };
    if (const std::optional<double> g = calc::parseDecimal(e.gtot))
        return { calc::gtotClass(*g), false };
    return {};
}

} // namespace brisola::declarations::papertext
