// The saving calculation of the main window and its report.
#include "app/widget.h"

#include "calc/numfmt.h"
#include "calc/saving.h"
#include "data/savingreads.h"
#include "mainform/ui_widget.h"
#include "reports/savingsreport.h"
#include "reports/timestamp.h"
#include "widgets/messages.h"
#include "widgets/referencedata.h"
#include "widgets/reportsave.h"

#include <exception>

using brisola::widgets::MessageKind;
using brisola::widgets::showMessage;
namespace calc = brisola::calc;
namespace data = brisola::data;

namespace {

// Must match the placeholder entry of the lists exactly: press_calcola recognises a missing choice
// by this text.
const QString kSeleziona = QStringLiteral("Seleziona");

void showDatabaseError(QWidget *parent, const QString &error)
{
    showMessage(parent, MessageKind::Critical, QStringLiteral("Errore Database"),
        QStringLiteral("Si è verificato un errore SQLite:\n") + error);
}

// Chooses title and wording from the failure's kind and adds its detail, which must be UTF-8 for
// fromStdString. A new kind needs its own case, or it would show no message.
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
    // The one kind whose detail is not shown: the fixed text names the values to check instead.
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

// Takes the form to the yearly saving: completeness checks, text to numbers, latitude and tables
// from the database, thermal saving, then primary energy. Each step returns early on failure, so
// the result field is written and the save button enabled only after the last one has succeeded.
void Widget::press_calcola()
{
    const QString tiltText = ui->lineEdit_angolosupinclinata->text();
    const QString eerText = ui->lineEdit_EER->text();
    const QString areaText = ui->lineEdit_SUP->text();
    const QString gtotText = ui->lineEdit_gtotmain->text();
    const QString province = ui->comboBox_Prov->currentText();
    const QString glassType = ui->comboBox_tipovetro->currentText();
    const QString exposure = ui->comboBox_esposizionesupvetr->currentText();

    // Only missing entries are caught here. A text such as "abc" passes this test and is refused
    // later by fieldNumber, with a message about conversion.
    if (province == kSeleziona || tiltText.isEmpty() || eerText.isEmpty() || areaText.isEmpty()
        || glassType == kSeleziona || exposure == kSeleziona || gtotText.isEmpty()) {
        showMessage(this, MessageKind::Information, QStringLiteral("Selezioni obbligatorie"),
            QStringLiteral("Compila tutti i campi, manca qualche selezione o inserimento"));
        return;
    }
    // Answering yes to the shading question requires at least one of the three elements; with the
    // radio button off, the boxes are not looked at.
    if (ui->radioButton_SIPRESENAAGGOSTR->isChecked() && !ui->checkBox_aggoriz->isChecked()
        && !ui->checkBox_aggvert->isChecked() && !ui->checkBox_ostruz->isChecked()) {
        showMessage(this, MessageKind::Information, QStringLiteral("Selezioni obbligatorie"),
            QStringLiteral("Non hai inserito l'aggetto e/o l'ostruzione"));
        return;
    }

    // From here on a failure leaves no result that could be saved.
    const auto failed = [this](const auto &show) {
        // The message comes in as a callable, so database and calculation errors share this one
        // exit although they use different message functions.
        show();
        ui->pushButton_SALVAMAIN->setEnabled(false);
    };

    try {
        calc::SavingInputs in;
        in.tiltText = tiltText.toStdString();
        in.glassType = glassType.toStdString();
        in.exposure = exposure.toStdString();
        double eer = 0.0;
        // Each row ties a field's name and text to the variable that receives its number, by
        // reference, so the table must not outlive them. Row order decides which error is told: if
        // tilt and EER are both unreadable, only the tilt is reported, because the loop stops at
        // the first failure. eer stays outside the inputs since just the primary-energy step uses
        // it.
        const struct {
            const char *name;
            const QString &text;
            double &value;
        } fields[] = {
            { "Inclinazione", tiltText, in.tilt },
            { "EER", eerText, eer },
            { "gtot", gtotText, in.gtot },
            { "Superficie", areaText, in.area },
        };
        for (const auto &field : fields) {
            const auto number = calc::fieldNumber(field.name, field.text.toStdString());
            if (const auto *failure = std::get_if<calc::Failure>(&number)) {
                failed([&] { showCalculationFailure(this, *failure); });
                return;
            }
            field.value = std::get<double>(number);
        }
        // The calculation receives zero-based list positions as well as texts, so reordering the
        // entries of either list changes its input.
        in.provincePosition = ui->comboBox_Prov->currentIndex();
        in.glassPosition = ui->comboBox_tipovetro->currentIndex();

        // Declared outside the block so that the tables survive it, while the connection handle is
        // destroyed at the closing brace, before the calculation starts.
        data::SavingTablesRead reads;
        {
            const auto db = get_db_connection();
            if (!db)
                return;
            const data::LatitudeRead latitude = data::readRoundedLatitude(*db, province);
            // Three separate outcomes, tested in this order: the query failed, it found no row for
            // the province, or the row holds something that is not a number. Only after the third
            // test may the optional number be dereferenced.
            if (!latitude.ok) {
                failed([&] { showDatabaseError(this, latitude.error); });
                return;
            }
            if (!latitude.found) {
                showMessage(this, MessageKind::Warning, QStringLiteral("Errore Dati"),
                    QStringLiteral("Nessuna 'Latarrotondata' trovata per Sigla='%1' in "
                                   "TABLATITUDINE.")
                        .arg(province));
                return;
            }
            // The stored text is quoted back to the user: for province MI holding "abc" the detail
            // ends in "di 'MI': 'abc' non è un numero".
            if (!latitude.latitude.number) {
                const calc::Failure failure { calc::FailureKind::Conversion,
                    "TABLATITUDINE, Latarrotondata di '" + province.toStdString() + "': '"
                        + latitude.latitude.text + "' non è un numero" };
                failed([&] { showCalculationFailure(this, failure); });
                return;
            }
            in.latitude = *latitude.latitude.number;
            // The queries go through the window's own _esegui_query. The callback captures the
            // handle by reference, so it is valid only inside this block.
            reads = data::readSavingTables(
                [&db](const QString &sql) { return _esegui_query(*db, sql); });
        }
        if (!reads.ok) {
            failed([&] { showDatabaseError(this, reads.error); });
            return;
        }

        // Ordered by month, then by element H, V, O, so the index is 3 * month + element: the July
        // fin factor is 3 * 1 + 1 = 4. press_salva lists its factors in the same order.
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
        // The bound is the size of the destination, so factorTexts may not grow beyond the nine
        // fields above. The texts go over unconverted, empty ones included.
        for (std::size_t i = 0; i < in.factorTexts.size(); ++i)
            in.factorTexts[i] = factors[i]->text().toStdString();

        const auto thermal = calc::thermalSaving(in, reads.tables);
        if (const auto *failure = std::get_if<calc::Failure>(&thermal)) {
            failed([&] { showCalculationFailure(this, *failure); });
            return;
        }
        // A reference into the variant, valid because thermal is const and lives to the end of the
        // try block.
        const calc::ThermalSaving &saving = std::get<calc::ThermalSaving>(thermal);
        // Stored before the primary-energy step: the report keeps it even if
        // that step fails.
        SRisparmioAPPTERMKWHTOT = QString::fromStdString(calc::formatTotal2(saving.total));

        const auto primary = calc::primaryEnergySaving(saving, eer);
        if (const auto *failure = std::get_if<calc::Failure>(&primary)) {
            failed([&] { showCalculationFailure(this, *failure); });
            return;
        }
        ui->lineEdit_Risparmio->setText(
            QString::fromStdString(calc::formatTotal2(std::get<double>(primary))));
        ui->pushButton_SALVAMAIN->setEnabled(true);
    } catch (const std::exception &error) {
        // An exception carries no failure kind, so it is shown as Other with its own text as
        // detail.
        failed([&] { showCalculationFailure(this, { calc::FailureKind::Other, error.what() }); });
    }
}

// Builds the report from what the form shows at the click, not from the inputs kept by the
// calculation. The thermal saving alone comes from a member, the one press_calcola stored.
void Widget::press_salva()
{
    // The stamp is the moment of the click, however long the dialog stays open.
    const QString stamp
        = brisola::reports::reportTimestamp(brisola::reports::StampNote::SavingsReport);

    brisola::reports::SavingsReportTexts texts;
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
    // The angles are copied as they stand, without asking whether the element's box is ticked.
    texts.overhangAngle = ui->lineEdit_angcaratt_aggoriz_main->text();
    texts.finAngle = ui->lineEdit_angcaratt_aggvert_main->text();
    texts.obstructionAngle = ui->lineEdit_angcaratt_ostr_main->text();
    texts.finExposure = ui->lineEdit_esposizioneaggvertmain->text();
    texts.thermalSaving = SRisparmioAPPTERMKWHTOT;
    texts.primarySaving = ui->lineEdit_Risparmio->text();
    texts.timestamp = stamp;
    const QStringList lines = brisola::reports::savingsReportLines(texts);

    // Filled by position, so the order must follow the fields of ReportSaveSettings. The last
    // entry builds the success message and ignores its argument.
    const brisola::widgets::ReportSaveSettings settings {
        QStringLiteral("Salva Report"),
        QStringLiteral("report_Schermatura_N.txt"),
        QStringLiteral("File di testo (*.txt)"),
        QStringLiteral("txt"),
        QStringLiteral("Si è verificato un errore durante il salvataggio del file:"),
        QStringLiteral("Salvataggio Completato"),
        [](const QString &) { return QStringLiteral("Il file è stato salvato correttamente."); },
    };
    // The lines are complete before the dialog opens, and the callback just returns them. It
    // refers to a local variable, so it must not be kept after saveReport returns.
    brisola::widgets::saveReport(this, settings, [&lines] { return lines; });
}
