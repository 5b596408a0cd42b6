#pragma once

#include "toolkit/decimalfield.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace Ui {
class InfoDialog_Aggvert;
}

// Characteristic angle of a vertical fin from its two legs, and the side on
// which the fin stands. It knows nothing of the main form: the main window
// writes the glazed surface's exposure into it and, once it is accepted, reads
// the side and the angle back through get_valori.
class InfoDialog_Aggvert : public QDialog {
    Q_OBJECT

public:
    explicit InfoDialog_Aggvert(QWidget *parent = nullptr);
    ~InfoDialog_Aggvert() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

    // Writes the glazed surface's exposure and refills the list of sides for
    // it, also when the text is the one the field already holds.
    void setGlazedExposure(const QString &exposure);

    // (fin exposure, angle text), both as shown; once the dialog has been
    // accepted, as they were shown when "SALVA ED ESCI" accepted it.
    std::pair<QString, QString> get_valori() const;

    void on_combobox_selectESPOAGGVERT();

public slots:
    void aggiorna_comboBox_espAggvert();
    void BottoneCALCOLO();
    void BottonePULISCI();
    void BottoneHELP();
    void gestisci_SALVAESCI();

    void replace_commas_in_textCATOPP(const QString &text);
    void check_inputCATOPP();
    void show_errorCATOPP(const QString &message);
    void replace_commas_in_textCATAD(const QString &text);
    void check_inputCATAD();
    void show_errorCATAD(const QString &message);

private:
    std::unique_ptr<Ui::InfoDialog_Aggvert> ui;
    std::unique_ptr<brisola::toolkit::DecimalField> m_opposite;
    std::unique_ptr<brisola::toolkit::DecimalField> m_adjacent;
    // Closing the dialog takes the focus from a leg, and the leg's final check
    // empties the angle field before the main window reads it.
    std::optional<std::pair<QString, QString>> m_accepted;
};
