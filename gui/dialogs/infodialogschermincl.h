#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QLineEdit;

namespace Ui {
class InfoDialog_Schermincl;
}

namespace brisola::reference {
class Database;
}

namespace brisola::toolkit {
struct ScreenGtotView;
}

// gtot of glass plus an inclined external screen: g of the glass type times a
// reduction factor chosen by the screen's opacity. "SALVA ED ESCI" writes the
// result into the main form's gtot field.
//
// The list handler is a plain member function rather than a slot, so that the
// form's automatic connection by name never looks at it.
class InfoDialog_Schermincl : public QDialog {
    Q_OBJECT

public:
    InfoDialog_Schermincl(QLineEdit *target, QWidget *parent);
    ~InfoDialog_Schermincl() override;

    // Written by the opener before the dialog runs.
    void setGlassType(const QString &glassType);
    void setExposure(const QString &exposure);

    double fattore_opaco = 0.0;
    double fattore_semitrasp = 0.0;
    double fattore = 0.0; // the factor of the last "CALCOLA"; 1000 when none applies
    int sceltavetro = 0; // row of TABVETROPARAM; 4 for a glass type outside the four

    // The main form's gtot field, written only by "SALVA ED ESCI".
    QPointer<QLineEdit> target_line_edit_principale;

    std::unique_ptr<brisola::reference::Database> get_db_connection();
    QStringList get_opacitas();
    std::optional<QString> get_last_opacitas();
    void load_opacitas();
    void initialize_defaults();

    void on_combobox_selectOPAC(int index);

public slots:
    void BottoneCALCOLA();
    void BottonePULISCI();
    void BottoneESCI();
    void BottoneREPORT();

private:
    brisola::toolkit::ScreenGtotView view() const;
    void clearResult();

    std::unique_ptr<Ui::InfoDialog_Schermincl> ui;
};
