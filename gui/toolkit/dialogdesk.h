#pragma once

#include <QString>

#include <utility>
#include <vector>

class QAbstractButton;
class QDialog;
class QLabel;
class QWidget;

namespace brisola::toolkit {

// What a dialog offers at the desk beyond its form: shortcuts on its buttons
// (named in their tooltips), names for its fields and picture, the sharp
// picture on scaled screens, scrolling where the screen is smaller than the form.
struct DialogDesk {
    QAbstractButton *calculate = nullptr; // "CALCOLA", Ctrl+Return
    QString calculateTip;
    QAbstractButton *save = nullptr; // "REPORT", Ctrl+S
    QString saveTip;
    QAbstractButton *help = nullptr; // "GUIDA", F1
    QString helpTip;
    std::vector<std::pair<QLabel *, QWidget *>> labelledFields;
    QLabel *picture = nullptr;
    QString picturePath;
    QString pictureName;
    QString pictureDescription;
};

void arrangeDialogForDesk(QDialog *dialog, const DialogDesk &desk);

} // namespace brisola::toolkit
