#pragma once

#include "toolkit/decimalfield.h"

class QCheckBox;
class QLineEdit;
class QWidget;

namespace brisola::toolkit {

// The settings of a leg field of the angle dialogs. The validator's top limits
// typing (100 m, 900 m for the fin's adjacent leg); the final check accepts any
// leg above 0 up to 1000.
DecimalFieldSettings legFieldSettings(double validatorTop);

// "CALCOLA" of the angle dialogs from the leg texts as they are: writes the
// characteristic angle with two decimals, or shows why not. An angle above the
// largest one empties both legs (which empties the angle field with them).
void calculateAngle(
    QWidget *dialog, QLineEdit *opposite, QLineEdit *adjacent, QLineEdit *angle, double largest);

// "GUIDA": how to measure the legs, the same note in the three angle dialogs.
void showAngleGuide(QWidget *dialog);

// Unticks the box once control is back in the event loop, after the handler
// that opened the dialog has returned. The timer is bound to the box, not to
// the dialog, so it still fires once the dialog is gone.
void scheduleUntick(QCheckBox *box);

// The closing of an overhang or obstruction dialog without an angle handed
// back (nothing or blanks in the main form's field): a note, then the box
// that opened it is unticked.
void untickUnlessHandedBack(const QLineEdit *target, QCheckBox *box);

} // namespace brisola::toolkit
