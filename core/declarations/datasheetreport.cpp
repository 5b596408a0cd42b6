/*
 * Assembles the lines of a plain-text report from strings that arrive already formatted, and
 * supplies the wording around them: caption, file name, class label and validity warning.
 * gtotClassText and datasheetValidityNote produce the kind of text that the report takes as its
 * class and note, so they run before datasheetReportLines. Nothing here computes gtot or checks a
 * range.
 */
#include "declarations/datasheetreport.h"

#include "declarations/screenreport.h"

namespace brisola::declarations {

namespace {

    // The leading space belongs to the result, because the caller appends it straight to the
    // value.
    QString origin(bool fromTable)
    {
        return fromTable ? QStringLiteral(" (valore tipico del tipo di vetro)")
                         : QStringLiteral(" (da scheda tecnica del vetro)");
    }

} // namespace

QStringList datasheetReportLines(const DatasheetReportTexts &t)
{
    // The fallback text serves twice: in the "Vetro:" line and in the gtot table.
    const QString glass = t.tipoVetro.isEmpty() ? QStringLiteral("non indicato") : t.tipoVetro;

    QStringList lines = declarationHeading();
    lines << QStringLiteral("Schermatura da scheda tecnica (τe,B e ρe,B secondo UNI EN 14500).")
          << QStringLiteral("Posizione:") << t.posizione
          << QStringLiteral("Trasmittanza solare della schermatura, τe,B:") << t.teb
          << QStringLiteral("Riflettanza solare della schermatura, ρe,B:") << t.roeb
          << QStringLiteral("Vetro:") << glass << QStringLiteral("Fattore solare del vetro, g:")
          << t.g + origin(t.gFromTable)
          << QStringLiteral("Trasmittanza termica del vetro, Ug [W/(m²K)]:")
          << t.Ug + origin(t.UgFromTable) << QString(1, u' ');
    lines << declarationGtotTable(t.gtot, 11, glass)
          << QStringLiteral("Classe secondo UNI EN 14501: ") + t.classe
          << QStringLiteral(
                 "Metodo di calcolo utilizzato: UNI EN ISO 52022-1, metodo semplificato");
    // An empty note is skipped so that it leaves no blank line before the closing.
    if (!t.validityNote.isEmpty())
        lines << t.validityNote;
    lines << declarationClosing(t.dataOra);
    return lines;
}

QString datasheetReportCaption()
{
    return QStringLiteral("Salva Report");
}

QString datasheetReportFileName()
{
    return QStringLiteral("report_gtot_scheda_tecnica.txt");
}

QString gtotClassText(int gtotClass)
{
    return QStringLiteral("Classe %1").arg(gtotClass);
}

QString datasheetValidityNote(bool tebInside, bool roebInside, bool gInside)
{
    // The two lists grow in step, one name and one range per failed input. The ranges are text
    // only: the flags come from the caller, so a changed limit must be changed there too.
    QStringList names;
    QStringList limits;
    if (!tebInside) {
        names << QStringLiteral("τe,B");
        limits << QStringLiteral("τe,B tra 0 e 0.5");
    }
    if (!roebInside) {
        names << QStringLiteral("ρe,B");
        limits << QStringLiteral("ρe,B tra 0.1 e 0.8");
    }
    if (!gInside) {
        names << QStringLiteral("g");
        limits << QStringLiteral("g tra 0.15 e 0.85");
    }
    if (names.isEmpty())
        return {};
    // The last name is split off to be joined with "e": all three outside give "τe,B, ρe,B e g",
    // while a single one stays alone.
    QString subject = names.takeLast();
    if (!names.isEmpty())
        subject = names.join(QStringLiteral(", ")) + QStringLiteral(" e ") + subject;
    return QStringLiteral("Attenzione: %1 fuori dal campo di validità del metodo semplificato "
                          "(%2): il valore di gtot è solo indicativo.")
        .arg(subject, limits.join(QStringLiteral(", ")));
}

} // namespace brisola::declarations
