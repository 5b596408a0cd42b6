/*
 * Composes the gtot declaration of a screen by joining three shared blocks, heading, value table
 * and closing, around the lines that depend on the variant. The variant also selects the caption
 * and the suggested file name, through separate switches that must be kept in step when a variant
 * is added. Nothing here writes to disk: the functions only return texts.
 */
#include "declarations/screenreport.h"

namespace brisola::declarations {

// Adds up to 15 heading lines, 10 for the screen's data, 9 for the table, one for the method and 8
// to close, 43 in all. A change to a shared block changes this total too.
QStringList screenReportLines(ScreenVariant variant, const ScreenReportTexts &t)
{
    // Besides the screen type, the variants differ only in this flag: inclined and horizontal
    // share their fixed texts, method and table gap.
    const bool parallel = variant == ScreenVariant::Parallel;
    QString screenType;
    switch (variant) {
    case ScreenVariant::Parallel:
        screenType = QStringLiteral("Schermatura verticale o parallela.");
        break;
    case ScreenVariant::Inclined:
        screenType = QStringLiteral("Schermatura obliqua.");
        break;
    case ScreenVariant::Horizontal:
        screenType = QStringLiteral("Schermatura orizzontale.");
        break;
    }
    // The inclined and horizontal screens are always external and their method
    // ignores the colour.
    const QString exposure = parallel ? QStringLiteral("non richiesto.") : t.esposizione;
    // For the other two variants the caller's colour and position are ignored, even when filled
    // in.
    const QString colour = parallel ? t.colore : QStringLiteral("non richiesto");
    const QString position = parallel ? t.posizione : QStringLiteral("Esterna");
    const QString method = parallel
        ? QStringLiteral("Metodo di calcolo utilizzato: Metodo semplificato (UNI EN ISO 52022-1)")
        : QStringLiteral("Metodo di calcolo utilizzato: Metodo semplificato (UNI EN 14500)");

    // The heading ends with the label "Tipo di schermatura:", so the screen type has to be the
    // next line added.
    QStringList lines = declarationHeading();
    lines << screenType << QStringLiteral("Esposizione:") << exposure << QStringLiteral("Opacità:")
          << t.opacita << QStringLiteral("Colore:") << colour << QStringLiteral("Posizione:")
          << position << QString(1, u' ');
    lines << declarationGtotTable(t.gtot, parallel ? 11 : 9, t.tipoVetro) << method;
    lines << declarationClosing(t.dataOra);
    return lines;
}

QStringList declarationHeading()
{
    const QString underscores(74, u'_');
    const QString asterisks(74, u'*');
    const QString blank(1, u' ');
    // `+` binds tighter than `<<`, so the eight blanks and the title form one line of the list,
    // not two.
    return QStringList {} << QStringLiteral("ZEPA-KORV-TLN-VRM")
                          << QStringLiteral("Laboratorio Velmarin per l'efficienza energetica")
                          << underscores << underscores << blank
                          << QString(8, u' ')
        + QStringLiteral("DICHIARAZIONE DEL VALORE DI TRASMITTANZA TOTALE DI ENERGIA SOLARE")
                          << blank << underscores << underscores << blank << asterisks
                          << QStringLiteral("DATI INSERITI:") << asterisks << blank
                          << QStringLiteral("Tipo di schermatura:");
}

// `gap` is a fixed number of blanks, not a column width, so the bar moves with the length of
// `gtot`. It falls under the bars of the heading, at offset 14, when length and gap add up to 14:
// three characters with a gap of 11, five with a gap of 9.
QStringList declarationGtotTable(const QString &gtot, int gap, const QString &glass)
{
    const QString underscores(74, u'_');
    return QStringList {} << QStringLiteral(
               "Controllo degli apporti solari – Trasmittanza totale di energia solare")
                          << QString(1, u' ') << underscores << QStringLiteral("Fattore di    |")
                          << QStringLiteral("trasmissione  |            Tipo di vetro")
                          << QStringLiteral("solare totale |") << underscores
                          << gtot + QString(gap, u' ') + QStringLiteral("| ") + glass
                          << underscores;
}

QStringList declarationClosing(const QString &dataOra)
{
    const QString blank(1, u' ');
    QStringList lines;
    // These lines hold one blank each, like the other spacer lines of the declaration.
    for (int i = 0; i < 5; ++i)
        lines << blank;
    lines << QStringLiteral("Data: ") + dataOra << blank
          << QStringLiteral("Il fabbricante o rivenditore(firma e timbro)");
    return lines;
}

QString screenReportCaption(ScreenVariant variant)
{
    switch (variant) {
    case ScreenVariant::Parallel:
        return QStringLiteral("Salva Report");
    case ScreenVariant::Inclined:
        return QStringLiteral("Salva Report Obliquo");
    case ScreenVariant::Horizontal:
        return QStringLiteral("Salva Report Orizzontale");
    }
    // Reached only by a value outside the three enumerators; the caption is then empty.
    return {};
}

QString screenReportFileName(ScreenVariant variant)
{
    switch (variant) {
    case ScreenVariant::Parallel:
        return QStringLiteral("Report_Schermatura_Verticale.txt");
    case ScreenVariant::Inclined:
        return QStringLiteral("Report_Schermatura_Obliqua.txt");
    case ScreenVariant::Horizontal:
        return QStringLiteral("Report_Schermatura_Orizzontale.txt");
    }
    // As for the caption, a value outside the enumerators gives an empty name.
    return {};
}

} // namespace brisola::declarations
