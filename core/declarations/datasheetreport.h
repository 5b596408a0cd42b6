#pragma once

#include <QString>
#include <QStringList>

namespace brisola::declarations {

// The gtot declaration of a screen computed from the datasheet values of the
// fabric (τe,B, ρe,B) and of the glazing (g, Ug). Texts are copied unchanged.
struct DatasheetReportTexts {
    QString tipoVetro; // the main window's glass type; empty when none was chosen
    QString g;
    bool gFromTable = false; // true: the typical value of the glass type, untouched
    QString Ug;
    bool UgFromTable = false;
    QString teb;
    QString roeb;
    QString posizione;
    QString gtot;
    QString classe; // "Classe 0" … "Classe 4"
    QString validityNote; // empty inside the method's field of validity
    QString dataOra;
};

QStringList datasheetReportLines(const DatasheetReportTexts &texts);

QString datasheetReportCaption();
QString datasheetReportFileName();

// "Classe N".
QString gtotClassText(int gtotClass);

// The note shown and reported when an input lies outside the field of
// validity of the simplified method; empty when all three lie inside.
QString datasheetValidityNote(bool tebInside, bool roebInside, bool gInside);

} // namespace brisola::declarations
