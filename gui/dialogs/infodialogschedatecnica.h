#pragma once

#include "method/datasheet.h"
#include "toolkit/decimalfield.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QLineEdit;

// The gtot of a datasheet's fabric and position on the reference glass C of
// UNI EN 14501, with two decimals as the dialog shows it; nothing when the
// method gives no value.
std::optional<std::string> glassCGtotText(const brisola::calc::DatasheetValues &values);

namespace Ui {
class InfoDialog_SchedaTecnica;
}

// gtot of glass plus a screen parallel to the glazing from the values of the
// datasheets: τe,B and ρe,B of the fabric or slats, g and Ug of the glazing
// (the typical values of the main window's glass type until the user types
// others). "SALVA ED ESCI" writes the result into the main form's gtot field.
class InfoDialog_SchedaTecnica : public QDialog {
    Q_OBJECT

public:
    InfoDialog_SchedaTecnica(QLineEdit *target, QWidget *parent);
    ~InfoDialog_SchedaTecnica() override;

    // Written by the opener before the dialog runs: the main window's glass
    // type; g and Ug are filled from its row of TABVETROPARAM, and left empty
    // when no glass type is chosen.
    void setGlassType(const QString &glassType);

    // The values behind the gtot that "SALVA ED ESCI" handed back; nothing
    // when the dialog handed nothing back.
    std::optional<brisola::calc::DatasheetValues> handedBack() const { return m_handedBack; }

    bool eventFilter(QObject *watched, QEvent *event) override;

    // The main form's gtot field, written only by "SALVA ED ESCI".
    QPointer<QLineEdit> target_line_edit_principale;

public slots:
    void BottoneCALCOLA();
    void BottonePULISCI();
    void BottoneESCI();
    void BottoneREPORT();

private:
    void clearResult();
    // Runs the final check of every field; false when one was refused (its box
    // has told the user why).
    bool checkFields();
    void restoreTableValues();

    std::unique_ptr<Ui::InfoDialog_SchedaTecnica> ui;
    std::unique_ptr<brisola::toolkit::DecimalField> m_g;
    std::unique_ptr<brisola::toolkit::DecimalField> m_Ug;
    std::unique_ptr<brisola::toolkit::DecimalField> m_teb;
    std::unique_ptr<brisola::toolkit::DecimalField> m_roeb;
    // The texts of g and Ug from the glass type's row; empty without one.
    QString m_tableG;
    QString m_tableUg;
    // The inputs of the result on screen; reset with it.
    std::optional<brisola::calc::DatasheetValues> m_computed;
    std::optional<brisola::calc::DatasheetValues> m_handedBack;
};
