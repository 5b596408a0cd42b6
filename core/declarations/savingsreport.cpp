/*
 * Builds the savings report as a list of lines ready to be written, in the fixed order of the
 * printed form. Texts are copied from the caller's struct without being parsed or checked, so an
 * empty field still takes its line. One helper pads a text to a column, and a local lambda uses it
 * for the three month lines.
 */
#include "declarations/savingsreport.h"

namespace brisola::declarations {

// Counts through UCS-4, so a character stored as two UTF-16 units takes one column. At width 9,
// "Giugno" gets three blanks, while a text of exactly nine characters gets none.
QString leftAligned(const QString &text, int width)
{
    const auto length = static_cast<int>(text.toUcs4().size());
    return length >= width ? text : text + QString(width - length, u' ');
}

QStringList savingsReportLines(const SavingsReportTexts &t)
{
    const QString underscores(74, u'_');
    const QString asterisks(74, u'*');
    const QString blank = QStringLiteral(" ");

    // `first` is the index of the month's FobH, with FobV and FobO in the next two places: July
    // passes 3 and reads factors 3, 4 and 5. It must not exceed 6. FobO ends the line and is not
    // padded.
    const auto monthLine = [&t](const QString &month, int first) {
        return leftAligned(month, 9) + QStringLiteral("FobH ") + leftAligned(t.factors[first], 6)
            + QStringLiteral(" FobV ") + leftAligned(t.factors[first + 1], 6)
            + QStringLiteral(" FobO ") + t.factors[first + 2];
    };

    // The widths depend on each other. The exposure is padded to 38 because "Inclinazione" starts
    // at offset 38 in the heading above it. On the "Angolo" line, 9 + 5 blanks put the first angle
    // at offset 14, under the FobH value, and the two 12-wide columns put the others at 26 and 38,
    // under FobV and FobO.
    return {
        QStringLiteral("ZEPA-KORV-TLN-VRM"),
        QStringLiteral("Laboratorio Velmarin per l'efficienza energetica"),
        underscores,
        underscores,
        blank,
        QString(26, u' ') + QStringLiteral("SCHERMATURA SOLARE N."),
        blank,
        underscores,
        underscores,
        blank,
        asterisks,
        QStringLiteral("DATI INSERITI:"),
        asterisks,
        blank,
        QStringLiteral("Provincia:"),
        t.province,
        QStringLiteral("EER O GUE:"),
        t.eer,
        QStringLiteral("Superficie del solo vetro:"),
        t.area,
        QStringLiteral("Tipo di vetro:"),
        t.glassType,
        QStringLiteral("Esposizione superficie vetrata:       Inclinazione superficie vetrata:"),
        leftAligned(t.exposure, 38) + t.tilt,
        QStringLiteral("Fattore di trasmissione solare totale, gtot:"),
        t.gtot,
        QStringLiteral("Fattori di riduzione per ombreggiatura:"),
        monthLine(QStringLiteral("Giugno"), 0),
        monthLine(QStringLiteral("Luglio"), 3),
        monthLine(QStringLiteral("Agosto"), 6),
        leftAligned(QStringLiteral("Angolo"), 9) + QString(5, u' ')
            + leftAligned(t.overhangAngle, 12) + leftAligned(t.finAngle, 12) + t.obstructionAngle,
        leftAligned(QStringLiteral("ESP"), 22) + t.finExposure,
        underscores,
        QStringLiteral("Riduzione apporto termico solare [kWh/anno]:"),
        t.thermalSaving,
        underscores,
        QStringLiteral("Risparmio di energia primaria non rinnovabile [kWh/anno]:"),
        t.primarySaving,
        QString(75, u'_'),
        blank,
        QStringLiteral("Data: ") + t.timestamp,
        blank,
        QStringLiteral("Il dichiarante(firma)"),
    };
}

} // namespace brisola::declarations
