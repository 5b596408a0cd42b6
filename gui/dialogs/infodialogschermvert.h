#pragma once

#include "method/screens.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QLineEdit;

namespace Ui {
class InfoDialog_Schermvert;
}

namespace brisola::reference {
class Database;
}

namespace brisola::toolkit {
struct ScreenGtotView;
}

// gtot of glass plus a screen parallel to the glazing, from the screen's
// opacity, colour and position and the glass type chosen in the main window.
// "SALVA ED ESCI" writes the result into the main form's gtot field.
//
// The list handlers are plain member functions rather than slots, so that the
// form's automatic connection by name never looks at them.
class InfoDialog_Schermvert : public QDialog {
    Q_OBJECT

public:
    InfoDialog_Schermvert(QLineEdit *target, QWidget *parent);
    ~InfoDialog_Schermvert() override;

    // Written by the opener before the dialog runs.
    void setGlassType(const QString &glassType);
    // The screen's position as chosen in the dialog.
    QString position() const;

    // Thermal conductances of the simplified method, W/(m²·K).
    double G1 = 0.0;
    double G2 = 0.0;
    double G3 = 0.0;
    double G4 = 0.0;

    // The main form's gtot field, written only by "SALVA ED ESCI".
    QPointer<QLineEdit> target_line_edit_principale;

    std::unique_ptr<brisola::reference::Database> get_db_connection();
    QStringList get_opacitas();
    std::optional<QString> get_last_opacitas();
    void load_opacitas();
    QStringList get_colori();
    std::optional<QString> get_last_colori();
    void load_colori();
    QStringList get_posizioni();
    std::optional<QString> get_last_posizioni();
    void load_posizioni();

    // Row of TABVETROPARAM for the glass type, -1 when the text is none of the four.
    int scelta_vetro(const QString &glassType) const;

    void on_combobox_selectOPAC(int index);
    void on_combobox_selectCOLORE(int index);
    void on_combobox_selectPOSIZ(int index);

public slots:
    void BottoneCALCOLA();
    void BottonePULISCI();
    void BottoneESCI();
    void BottoneREPORT();

private:
    brisola::toolkit::ScreenGtotView view() const;
    void clearResult();
    brisola::calc::Conductances conductances() const;

    std::unique_ptr<Ui::InfoDialog_Schermvert> ui;
};
