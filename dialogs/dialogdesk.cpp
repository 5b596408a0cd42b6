/*
 * Gives a dialog its shared desktop behaviour from the widgets and texts listed in a DialogDesk:
 * button shortcuts with matching tooltips, accessible names, the picture, scrolling and screen
 * fit.
 */
#include "dialogs/dialogdesk.h"

#include "app/accessibility.h"
#include "app/keyboard.h"
#include "app/sharppicture.h"
#include "app/windowfit.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>

namespace brisola::app {

void arrangeDialogForDesk(QDialog *dialog, const DialogDesk &desk)
{
    const std::pair<QAbstractButton *, std::pair<Shortcut, QString>> buttons[] = {
        { desk.calculate, { Shortcut::Calculate, desk.calculateTip } },
        { desk.save, { Shortcut::Save, desk.saveTip } },
        { desk.help, { Shortcut::Help, desk.helpTip } },
    };
    for (const auto &[button, shortcut] : buttons) {
        // A dialog may lack some of these buttons; a null entry is skipped.
        if (!button)
            continue;
        // Tooltip and binding use the same Shortcut value, so the key shown cannot drift from the
        // key bound.
        button->setToolTip(withShortcut(shortcut.second, shortcut.first));
        bindShortcut(button, shortcut.first);
    }
    for (const auto &[label, field] : desk.labelledFields)
        nameByLabel(label, field);
    if (desk.picture) {
        describePicture(desk.picture, desk.pictureName, desk.pictureDescription);
        loadSharpPicture(desk.picture, desk.picturePath);
    }
    scrollForm(dialog);
    fitToScreenOnShow(dialog);
}

} // namespace brisola::app
