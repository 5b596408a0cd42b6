/*
 * Applies one description of a dialog to its widgets: shortcuts and tips on the buttons,
 * accessible names, the picture, then scrolling and fitting to the screen. Buttons and picture may
 * be null and are then skipped.
 */
#include "toolkit/dialogdesk.h"

#include "toolkit/accessibility.h"
#include "toolkit/keyboard.h"
#include "toolkit/sharppicture.h"
#include "toolkit/windowfit.h"

#include <QAbstractButton>
#include <QDialog>

namespace brisola::toolkit {

void arrangeDialogForDesk(QDialog *dialog, const DialogDesk &desk)
{
    const std::pair<QAbstractButton *, std::pair<Shortcut, QString>> buttons[] = {
        { desk.calculate, { Shortcut::Calculate, desk.calculateTip } },
        { desk.save, { Shortcut::Save, desk.saveTip } },
        { desk.help, { Shortcut::Help, desk.helpTip } },
    };
    for (const auto &[button, shortcut] : buttons) {
        if (!button)
            continue;
        // Tip and binding use the same shortcut value, so the key shown is the key bound.
        button->setToolTip(withShortcut(shortcut.second, shortcut.first));
        bindShortcut(button, shortcut.first);
    }
    // Both pointers of a pair must be set, as nameByLabel uses them directly.
    for (const auto &[label, field] : desk.labelledFields)
        nameByLabel(label, field);
    if (desk.picture) {
        describePicture(desk.picture, desk.pictureName, desk.pictureDescription);
        loadSharpPicture(desk.picture, desk.picturePath);
    }
    scrollForm(dialog);
    fitToScreenOnShow(dialog);
}

} // namespace brisola::toolkit
