#pragma once

#include "toolkit/decimalfield.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QCheckBox;
class QLineEdit;

namespace Ui {
class InfoDialog_Aggoriz;
}

// Characteristic angle of a horizontal overhang from its two legs, written into
// the main form's angle field on "SALVA ED ESCI". Left without an angle, it
// unticks the main form's box that opened it.
class InfoDialog_Aggoriz : public QDialog {
    Q_OBJECT

public:
    InfoDialog_Aggoriz(QLineEdit *target, QCheckBox *checkbox, QWidget *parent = nullptr);
    ~InfoDialog_Aggoriz() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void BottoneCALCOLO();
    void BottonePULISCI();
    void BottoneHELP();
    void BottoneESCI();
    void reject() override;

    void replace_commas_in_textCATOPP(const QString &text);
    void check_inputCATOPP();
    void show_errorCATOPP(const QString &message);
    void replace_commas_in_textCATAD(const QString &text);
    void check_inputCATAD();
    void show_errorCATAD(const QString &message);

private:
    std::unique_ptr<Ui::InfoDialog_Aggoriz> ui;
    // The main form's angle field and element box; neither belongs to the dialog.
    QPointer<QLineEdit> target_line_edit_principale;
    QPointer<QCheckBox> checkbox_da_modificare;
    std::unique_ptr<brisola::toolkit::DecimalField> m_opposite;
    std::unique_ptr<brisola::toolkit::DecimalField> m_adjacent;
};
