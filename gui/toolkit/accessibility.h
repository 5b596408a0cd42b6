#pragma once

#include <QString>

class QColor;
class QLabel;
class QLineEdit;
class QWidget;

namespace brisola::toolkit {

// The label becomes the field's buddy and its text, without the trailing colon,
// the field's accessible name: a screen reader announces "Inserisci la
// provincia" for the province list rather than its current entry.
void nameByLabel(QLabel *label, QWidget *field);

// The text a label gives as a name: line breaks and tags dropped, blanks
// collapsed, the trailing colon removed.
QString nameFromLabelText(const QString &labelText);

void describePicture(QLabel *picture, const QString &name, const QString &description);

// The contrast ratio of two colours as the accessibility guidelines define it,
// from 1 (same luminance) to 21 (black on white).
double contrastRatio(const QColor &first, const QColor &second);

// Contrast that text needs to be readable: the guidelines' level for normal text.
constexpr double kReadableContrast = 4.5;

// A disabled display field whose figure the user must read: the field gets a
// palette of its own whose disabled text reaches kReadableContrast on the
// disabled background, worked out again whenever the application palette
// changes (light or dark desktop). The field stays disabled and greyed.
void keepDisabledTextReadable(QLineEdit *field);

// The placeholder texts of a field ("facoltativo") drawn in a grey that
// reaches kReadableContrast on the field's background: the palette's own
// placeholder colour when it does, else that colour moved towards the text
// colour until it does; worked out again whenever the palette changes.
void keepPlaceholderReadable(QWidget *field);

// A field painted white by a style sheet gets dark text of its own, so its value
// reads also under a dark palette whose text colour is near white.
void darkTextOnWhite(QLineEdit *field);

} // namespace brisola::toolkit
