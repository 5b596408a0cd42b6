#pragma once

#include <QString>

class QDialog;
class QIcon;
class QLineEdit;
class QObject;
class QWidget;

namespace brisola::toolkit {

// The program's icon: app_icon.png from the working directory when there is
// one (a user's own icon), otherwise the embedded one.
QIcon programIcon();

// Gives the window the program's icon.
void setWindowIconFromFile(QWidget *window);

// "SALVA ED ESCI" of the dialogs that hand a value back to the main form: a
// value that is not blank is written into the target field (whose own change
// handling then runs) and the dialog is accepted; otherwise it is rejected.
void handBack(QDialog *dialog, const QString &value, QLineEdit *target);

// For a window's destructor: Qt deletes the children after the derived
// destructor has run, and a focused field would then report its focus loss
// (event filter, editingFinished) to a half-destroyed window. Detaches the
// window from its children's events and signals first.
void detachFromChildren(QObject *window);

} // namespace brisola::toolkit
