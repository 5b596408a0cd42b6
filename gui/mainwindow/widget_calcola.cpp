// The saving calculation of the main window and its report.
#include "mainwindow/widget.h"

#include "declarations/savingsreport.h"
#include "declarations/timestamp.h"
#include "glazing/saving.h"
#include "glazing/surface.h"
#include "mainform/ui_widget.h"
#include "numbers/lookup.h"
#include "numbers/numfmt.h"
#include "reference/names.h"
#include "toolkit/messages.h"
#include "toolkit/reportsave.h"

using brisola::toolkit::MessageKind;
using brisola::toolkit::showMessage;
namespace calc = brisola::calc;
namespace reference = brisola::reference;

namespace {

// The box of a refused or failed calculation.
void showRefusal(QWidget *parent, const brisola::glazing::FormRefusal &refusal)
{
    using Severity = brisola::glazing::FormRefusal::Severity;
    // Any severity other than Critical or Warning falls through to Information, so a severity
    // added later would show as a plain information box until it gets its own branch here.
    const MessageKind kind = refusal.severity == Severity::Critical ? MessageKind::Critical
        : refusal.severity == Severity::Warning                     ? MessageKind::Warning
                                                                    : MessageKind::Information;
    showMessage(parent, kind, refusal.title, refusal.text);
}

} // namespace

// Texts are copied as they stand in the widgets, with no parsing or range check. press_calcola
// passes the result to calcolaRefusal before using it, while press_salva puts the same texts
// straight into the report.
brisola::glazing::GlazedSurface Widget::typedSurface() const
{
    brisola::glazing::GlazedSurface s;
    s.province = ui->comboBox_Prov->currentText();
    s.glassType = ui->comboBox_tipovetro->currentText();
    s.exposure = ui->comboBox_esposizionesupvetr->currentText();
    s.tiltTicked = ui->checkBox_superficieinclinataang->isChecked();
    s.tilt = ui->lineEdit_angolosupinclinata->text();
    s.eer = ui->lineEdit_EER->text();
    s.area = ui->lineEdit_SUP->text();
    s.gtot = ui->lineEdit_gtotmain->text();
    // Only the "SI" button is read, so a form with neither radio button chosen counts as having no
    // shading elements.
    s.elementsPresent = ui->radioButton_SIPRESENAAGGOSTR->isChecked();
    s.overhang = ui->checkBox_aggoriz->isChecked();
    s.fin = ui->checkBox_aggvert->isChecked();
    s.obstruction = ui->checkBox_ostruz->isChecked();
    s.overhangAngle = ui->lineEdit_angcaratt_aggoriz_main->text();
    s.finAngle = ui->lineEdit_angcaratt_aggvert_main->text();
    s.finSide = ui->lineEdit_esposizioneaggvertmain->text();
    s.obstructionAngle = ui->lineEdit_angcaratt_ostr_main->text();
    // The order is month by month, and H, V, O within each month, so an index is 3 * month +
    // element: July's V factor is 3 * 1 + 1 = 4. The report receives this array unchanged, so a
    // new order here would also move the values there.
    const QLineEdit *factors[] = {
        ui->lineEdit_GiugnoFobH,
        ui->lineEdit_GiugnoFobV,
        ui->lineEdit_GiugnoFobO,
        ui->lineEdit_LuglioFobH,
        ui->lineEdit_LuglioFobV,
        ui->lineEdit_LuglioFobO,
        ui->lineEdit_AgostoFobH,
        ui->lineEdit_AgostoFobV,
        ui->lineEdit_AgostoFobO,
    };
    // The bound is the size of s.factors, not of the table above, so the table needs at least that
    // many entries.
    for (std::size_t i = 0; i < s.factors.size(); ++i)
        s.factors[i] = factors[i]->text();
    return s;
}

// Works in stages, each of which can end the handler: refusal of the form, reading of the numbers,
// the database, the computation. A form refused at the first stage leaves the earlier result and
// the save button as they were.
void Widget::press_calcola()
{
    using brisola::glazing::SavingOutcome;

    const brisola::glazing::GlazedSurface surface = typedSurface();
    if (const auto refused = brisola::glazing::calcolaRefusal(surface)) {
        showRefusal(this, *refused);
        return;
    }
    // Built from the same snapshot that passed the refusal check. The two positions are read from
    // the combo boxes because the surface carries only their texts.
    const brisola::glazing::SavingForm form = brisola::glazing::savingForm(
        surface, ui->comboBox_Prov->currentIndex(), ui->comboBox_tipovetro->currentIndex());

    // From here on a failure leaves no result that could be saved.
    const auto failed = [this](const auto &show) {
        show();
        ui->pushButton_SALVAMAIN->setEnabled(false);
    };

    // Holds either a Failure or the numbers. The failure branch returns, so the std::get further
    // down cannot throw.
    const auto numbers = brisola::glazing::readSavingNumbers(form);
    if (const auto *failure = std::get_if<calc::Failure>(&numbers)) {
        failed([&] { showRefusal(this, brisola::glazing::calculationFailureMessage(*failure)); });
        return;
    }

    SavingOutcome outcome;
    {
        // The inner block releases the database before the outcome is handled, so it is not held
        // while a message box is open.
        const auto db = get_db_connection();
        if (!db)
            return;
        outcome = brisola::glazing::computeSaving(
            *db, form, std::get<brisola::glazing::SavingNumbers>(numbers));
    }

    // Stored before the primary-energy step's outcome: the report keeps it
    // even if that step failed.
    if (outcome.thermalTotal)
        SRisparmioAPPTERMKWHTOT = QString::fromStdString(calc::formatTotal2(*outcome.thermalTotal));

    switch (outcome.kind) {
    case SavingOutcome::Kind::Saved:
        // Replaced together with the saving on screen, so that an entry's notes cite the cells
        // behind that figure.
        m_savingCells = outcome.cells;
        ui->lineEdit_Risparmio->setText(
            QString::fromStdString(calc::formatTotal2(outcome.primarySaving)));
        ui->pushButton_SALVAMAIN->setEnabled(true);
        break;
    case SavingOutcome::Kind::NoLatitude:
        // The result of an earlier calculation stays savable, as it always has.
        showRefusal(this, brisola::glazing::savingFailureMessage(outcome, form.province));
        break;
    case SavingOutcome::Kind::DatabaseError:
    case SavingOutcome::Kind::CalculationFailed:
        failed([&] {
            showRefusal(this, brisola::glazing::savingFailureMessage(outcome, form.province));
        });
        break;
    }
}

// Calculates nothing: the inputs are read from the form at the click, and the two savings are the
// texts press_calcola left behind.
void Widget::press_salva()
{
    // The stamp is the moment of the click, however long the dialog stays open.
    const QString stamp
        = brisola::declarations::reportTimestamp(brisola::declarations::StampNote::SavingsReport);

    const brisola::glazing::GlazedSurface surface = typedSurface();
    brisola::declarations::SavingsReportTexts texts;
    texts.province = surface.province;
    texts.eer = surface.eer;
    texts.area = surface.area;
    texts.glassType = surface.glassType;
    texts.exposure = surface.exposure;
    texts.tilt = surface.tilt;
    texts.gtot = surface.gtot;
    texts.factors = surface.factors;
    texts.overhangAngle = surface.overhangAngle;
    texts.finAngle = surface.finAngle;
    texts.obstructionAngle = surface.obstructionAngle;
    texts.finExposure = surface.finSide;
    texts.thermalSaving = SRisparmioAPPTERMKWHTOT;
    texts.primarySaving = ui->lineEdit_Risparmio->text();
    texts.timestamp = stamp;
    // The lines are complete before the save dialog opens, so the report describes the form as it
    // was at the click.
    const QStringList lines = brisola::declarations::savingsReportLines(texts);

    const brisola::toolkit::ReportSaveSettings settings {
        .caption = QStringLiteral("Salva Report"),
        .proposedName = QStringLiteral("report_Schermatura_N.txt"),
        .filter = QStringLiteral("File di testo (*.txt)"),
        .defaultSuffix = QStringLiteral("txt"),
        .errorText = QStringLiteral("Si è verificato un errore durante il salvataggio del file:"),
        .successTitle = QStringLiteral("Salvataggio Completato"),
        .successText
        = [](const QString &) { return QStringLiteral("Il file è stato salvato correttamente."); },
    };
    // The lambda refers to the local lines, so it must be called before this function returns; a
    // saveReport that kept it for later would need a copy.
    brisola::toolkit::saveReport(this, settings, [&lines] { return lines; });
}
