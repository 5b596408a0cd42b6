// The saving calculation of the main window and its report.
#include "mainwindow/widget.h"

#include "declarations/savingsreport.h"
#include "declarations/timestamp.h"
#include "glazing/saving.h"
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

void showDatabaseError(QWidget *parent, const QString &error)
{
    showMessage(parent, MessageKind::Critical, QStringLiteral("Errore Database"),
        QStringLiteral("Si è verificato un errore SQLite:\n") + error);
}

void showCalculationFailure(QWidget *parent, const calc::Failure &failure)
{
    const QString detail = QString::fromStdString(failure.detail);
    switch (failure.kind) {
    case calc::FailureKind::Conversion:
        showMessage(parent, MessageKind::Critical, QStringLiteral("Errore Dati"),
            QStringLiteral("Errore nella conversione dei dati (controlla gli input e i "
                           "valori del database):\n")
                + detail);
        break;
    case calc::FailureKind::Index:
        showMessage(parent, MessageKind::Critical, QStringLiteral("Errore Indice"),
            QStringLiteral("Errore nell'accesso ai dati (l'indice della riga o colonna "
                           "non esiste o è errato):\n")
                + detail);
        break;
    case calc::FailureKind::DivisionByZero:
        showMessage(parent, MessageKind::Critical, QStringLiteral("Errore Calcolo"),
            QStringLiteral("Divisione per zero. Controlla che i valori (es. EER, GSOLOV, "
                           "denominatori) non siano zero."));
        break;
    case calc::FailureKind::Other:
        showMessage(parent, MessageKind::Critical, QStringLiteral("Errore Inatteso"),
            QStringLiteral("Si è verificato un errore:\n") + detail);
        break;
    }
}

} // namespace

void Widget::press_calcola()
{
    using brisola::glazing::SavingOutcome;

    brisola::glazing::SavingForm form;
    form.tiltText = ui->lineEdit_angolosupinclinata->text();
    form.eerText = ui->lineEdit_EER->text();
    form.areaText = ui->lineEdit_SUP->text();
    form.gtotText = ui->lineEdit_gtotmain->text();
    form.province = ui->comboBox_Prov->currentText();
    form.glassType = ui->comboBox_tipovetro->currentText();
    form.exposure = ui->comboBox_esposizionesupvetr->currentText();

    const QString &placeholder = reference::placeholder();
    if (form.province == placeholder || form.tiltText.isEmpty() || form.eerText.isEmpty()
        || form.areaText.isEmpty() || form.glassType == placeholder || form.exposure == placeholder
        || form.gtotText.isEmpty()) {
        showMessage(this, MessageKind::Information, QStringLiteral("Selezioni obbligatorie"),
            QStringLiteral("Compila tutti i campi, manca qualche selezione o inserimento"));
        return;
    }
    if (ui->radioButton_SIPRESENAAGGOSTR->isChecked() && !ui->checkBox_aggoriz->isChecked()
        && !ui->checkBox_aggvert->isChecked() && !ui->checkBox_ostruz->isChecked()) {
        showMessage(this, MessageKind::Information, QStringLiteral("Selezioni obbligatorie"),
            QStringLiteral("Non hai inserito l'aggetto e/o l'ostruzione"));
        return;
    }
    form.provincePosition = ui->comboBox_Prov->currentIndex();
    form.glassPosition = ui->comboBox_tipovetro->currentIndex();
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
    for (std::size_t i = 0; i < form.factorTexts.size(); ++i)
        form.factorTexts[i] = factors[i]->text();

    // From here on a failure leaves no result that could be saved.
    const auto failed = [this](const auto &show) {
        show();
        ui->pushButton_SALVAMAIN->setEnabled(false);
    };

    const auto numbers = brisola::glazing::readSavingNumbers(form);
    if (const auto *failure = std::get_if<calc::Failure>(&numbers)) {
        failed([&] { showCalculationFailure(this, *failure); });
        return;
    }

    SavingOutcome outcome;
    {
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
        ui->lineEdit_Risparmio->setText(
            QString::fromStdString(calc::formatTotal2(outcome.primarySaving)));
        ui->pushButton_SALVAMAIN->setEnabled(true);
        break;
    case SavingOutcome::Kind::DatabaseError:
        failed([&] { showDatabaseError(this, outcome.detail); });
        break;
    case SavingOutcome::Kind::NoLatitude:
        showMessage(this, MessageKind::Warning, QStringLiteral("Errore Dati"),
            QStringLiteral("Nessuna '%1' trovata per %2='%3' in %4.")
                .arg(reference::name(brisola::vocab::kRoundedLatitudeColumn),
                    reference::name(brisola::vocab::kProvinceCodeColumn), form.province,
                    reference::name(brisola::vocab::kLatitudeTable)));
        break;
    case SavingOutcome::Kind::CalculationFailed:
        failed([&] { showCalculationFailure(this, outcome.calcFailure); });
        break;
    }
}

void Widget::press_salva()
{
    // The stamp is the moment of the click, however long the dialog stays open.
    const QString stamp
        = brisola::declarations::reportTimestamp(brisola::declarations::StampNote::SavingsReport);

    brisola::declarations::SavingsReportTexts texts;
    texts.province = ui->comboBox_Prov->currentText();
    texts.eer = ui->lineEdit_EER->text();
    texts.area = ui->lineEdit_SUP->text();
    texts.glassType = ui->comboBox_tipovetro->currentText();
    texts.exposure = ui->comboBox_esposizionesupvetr->currentText();
    texts.tilt = ui->lineEdit_angolosupinclinata->text();
    texts.gtot = ui->lineEdit_gtotmain->text();
    texts.factors = {
        ui->lineEdit_GiugnoFobH->text(),
        ui->lineEdit_GiugnoFobV->text(),
        ui->lineEdit_GiugnoFobO->text(),
        ui->lineEdit_LuglioFobH->text(),
        ui->lineEdit_LuglioFobV->text(),
        ui->lineEdit_LuglioFobO->text(),
        ui->lineEdit_AgostoFobH->text(),
        ui->lineEdit_AgostoFobV->text(),
        ui->lineEdit_AgostoFobO->text(),
    };
    texts.overhangAngle = ui->lineEdit_angcaratt_aggoriz_main->text();
    texts.finAngle = ui->lineEdit_angcaratt_aggvert_main->text();
    texts.obstructionAngle = ui->lineEdit_angcaratt_ostr_main->text();
    texts.finExposure = ui->lineEdit_esposizioneaggvertmain->text();
    texts.thermalSaving = SRisparmioAPPTERMKWHTOT;
    texts.primarySaving = ui->lineEdit_Risparmio->text();
    texts.timestamp = stamp;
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
    brisola::toolkit::saveReport(this, settings, [&lines] { return lines; });
}
