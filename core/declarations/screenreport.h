#pragma once

#include <QString>
#include <QStringList>

namespace brisola::declarations {

// The gtot declaration written by each screen dialog.
enum class ScreenVariant { Parallel, Inclined, Horizontal };

// The texts copied into the report, unchanged. `colore` and `posizione` serve
// the parallel screen only, `esposizione` the inclined and horizontal ones.
struct ScreenReportTexts {
    QString opacita;
    QString colore;
    QString posizione;
    QString esposizione;
    QString gtot;
    QString tipoVetro;
    QString dataOra;
};

// The 43 lines of the declaration, without line ends.
QStringList screenReportLines(ScreenVariant variant, const ScreenReportTexts &texts);

QString screenReportCaption(ScreenVariant variant);
QString screenReportFileName(ScreenVariant variant);

// The parts every gtot declaration shares, the datasheet one included: the
// heading down to "Tipo di schermatura:", the table of the value with the glass
// beside it after `gap` blanks, and the date and signature lines that close it.
QStringList declarationHeading();
QStringList declarationGtotTable(const QString &gtot, int gap, const QString &glass);
QStringList declarationClosing(const QString &dataOra);

} // namespace brisola::declarations
