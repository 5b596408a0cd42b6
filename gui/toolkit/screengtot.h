#pragma once

#include "glazing/screengtot.h"
#include "toolkit/referencedata.h"

#include <optional>

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace brisola::toolkit {

// The pick lists of the screen dialogs.
const PickListSource &inclinedOpacitySource();
const PickListSource &opacitySource();
const PickListSource &colourSource();
const PickListSource &screenPositionSource();

// The fields of a screen dialog that "CALCOLA" reads besides its lists and writes.
struct ScreenGtotView {
    QLineEdit *glassType = nullptr;
    QLineEdit *result = nullptr;
    QAbstractButton *report = nullptr;
};

// Disables "REPORT" and empties the result field.
void clearScreenGtot(const ScreenGtotView &view);

// "CALCOLA" of the three screen dialogs: opens the reference file (its box
// when it can't), computes gtot and shows it with "REPORT" enabled, or shows
// the dialog's box for the failure; a failure for which the dialog has no box
// ends the press silently. Gives the outcome, nothing without a connection.
std::optional<glazing::ScreenGtotOutcome> calculateScreenGtot(QWidget *dialog,
    const ScreenGtotView &view, int glassRow, const glazing::ScreenSelections &selections);

} // namespace brisola::toolkit
