#pragma once

#include <QString>

class QAbstractButton;
class QWidget;

namespace brisola::toolkit {

enum class Shortcut {
    Calculate, // Ctrl+Return (and Ctrl+Enter on the keypad): "CALCOLA"
    Save, // Ctrl+S: "SALVA", "REPORT"
    Help, // F1: "HELP", "GUIDA"
    CopySaving, // Ctrl+Shift+C: copies the saving
};

// The keys of the shortcut as an Italian keyboard names them, for tooltips.
QString shortcutText(Shortcut shortcut);

// The tooltip followed by the shortcut's keys in brackets.
QString withShortcut(const QString &toolTip, Shortcut shortcut);

// Pressing the keys anywhere in the button's window presses the button, when it
// is enabled, as a click would: the focus moves to the button first, so the field
// being edited is checked as when it is left; if that check raises a message, the
// button is not pressed.
void bindShortcut(QAbstractButton *button, Shortcut shortcut);

// Return and Enter on a focused push button of the window press it, as Space
// does (dialogs do this by themselves; a plain window does not).
void pressButtonsOnReturn(QWidget *window);

} // namespace brisola::toolkit
