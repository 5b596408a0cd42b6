#pragma once

#include "incentivi/incentivi.h"
#include "pratica/pratica.h"

#include <QGroupBox>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableWidget;

namespace brisola::app {

// The data of the job that the incentives and ENEA's form ask for, as one
// value: what one edit of the "Incentivi" part changes, and an undo step puts
// back.
struct IncentiveFields {
    std::string codiceFiscale;
    std::string titolo;
    bool abitazionePrincipale = false;
    std::string comune;
    std::string categoriaCatastale;
    std::string inizioLavori;
    std::string fineLavori;
    std::optional<int> annoSpesa;
    bool raffrescamento = true;
    std::string soggetto;
    bool art11c2 = false;
    bool serramentiConformi = false;
    std::optional<double> speseTecniche;

    static IncentiveFields of(const pratica::Pratica &pratica);
    void applyTo(pratica::Pratica &pratica) const;
    friend bool operator==(const IncentiveFields &, const IncentiveFields &) = default;
};

// The job window's "Incentivi" part: the job's data for the incentives, one
// row per entry with its UNI EN 14501 class and the verdicts of Ecobonus and
// Conto Termico 3.0 (the reasons in the row's tooltip), and the results of the
// job: the deduction, the Conto Termico incentive, the ENEA deadline and the
// saving to declare. The rules are read from their file when the job is put
// in place and when its data change.
class IncentiviPanel : public QGroupBox {
    Q_OBJECT

public:
    explicit IncentiviPanel(QWidget *parent);

    // Called for every edit by the user: an id per field (consecutive edits
    // of one field merge into one undo step), the field's name and the data
    // after the edit. The job is not changed here.
    std::function<void(int fieldId, const QString &what, const IncentiveFields &after)> onEdit;

    // Shows the job's data in the fields (not an edit) and refreshes the results.
    void showFields(const pratica::Pratica &pratica);
    // The results of the job as it is: the rules read, every entry judged.
    void refresh(const pratica::Pratica &pratica);
    // The job after one entry was added at, changed at or removed from index:
    // only that entry is judged again, on the rules of the last refresh (an
    // entry's verdicts rest on it and on the job's data, never on the other
    // entries), then the job's results.
    void entryInserted(const pratica::Pratica &pratica, int index);
    void entryChanged(const pratica::Pratica &pratica, int index);
    void entryRemoved(const pratica::Pratica &pratica, int index);

    // The first widget and the last, for the window's tab order.
    QWidget *firstField() const;
    QWidget *lastField() const;

private:
    void edited(int fieldId, const QString &what);
    bool judgeAgain(const pratica::Pratica &pratica, std::size_t expected);
    void fillRow(int row);
    void showResults();

    // The job shown judged on the rules of the last refresh, one verdict per
    // entry; nothing when the rules could not be read.
    std::optional<incentivi::Evaluation> m_evaluation;
    IncentiveFields fromFields() const;

    bool m_showing = false;
    IncentiveFields m_shown; // what the fields show
    QLineEdit *m_codiceFiscale;
    QComboBox *m_titolo;
    QCheckBox *m_abitazionePrincipale;
    QLineEdit *m_comune;
    QLineEdit *m_categoria;
    QLabel *m_categoriaNote;
    QComboBox *m_soggetto;
    QCheckBox *m_art11c2;
    QCheckBox *m_serramenti;
    QDateEdit *m_inizio;
    QDateEdit *m_fine;
    QSpinBox *m_anno;
    QCheckBox *m_raffrescamento;
    QLineEdit *m_spese;
    QTableWidget *m_table;
    QLabel *m_regole;
    QLabel *m_detrazione;
    QLabel *m_contoTermico;
    QLabel *m_scadenza;
    QLabel *m_risparmio;
};

} // namespace brisola::app
