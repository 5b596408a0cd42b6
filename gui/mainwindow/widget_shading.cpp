// Shading elements of the main window: the factor lookup on a new angle and
// the angle dialogs opened by the element boxes.
#include "mainwindow/widget.h"

#include "dialogs/infodialogaggoriz.h"
#include "dialogs/infodialogaggvert.h"
#include "dialogs/infodialogostruzione.h"
#include "files/stdoutnote.h"
#include "glazing/factorlookup.h"
#include "glazing/surface.h"
#include "mainform/ui_widget.h"
#include "method/shading.h"
#include "numbers/numfmt.h"
#include "reference/names.h"
#include "toolkit/angledialogsupport.h"
#include "toolkit/decimalfield.h"
#include "toolkit/messages.h"

#include <array>

using brisola::calc::ShadingKind;
using brisola::files::writeNote;
using brisola::toolkit::MessageKind;
using brisola::toolkit::showMessage;

// What tells the three elements apart; the lookup itself is written once.
struct Widget::ShadingFamily {
    // Also the index into m_factorCells. press_aggiungiPratica walks those slots as overhang, fin,
    // obstruction, so the enumerators must keep that order.
    ShadingKind kind;
    // Where the exposure comes from: the glazed surface's list, or the fin's
    // side written by the fin dialog.
    bool exposureFromFinSide;
    // Pointers to members, not to widgets: a table holds no address from a particular window and
    // is resolved against ui at each lookup. The position is the month index shared with
    // outcome.factors, so 0 must stay June.
    std::array<QLineEdit * Ui::Widget::*, 3> outputs; // June, July, August
    QLineEdit *Ui::Widget::*angleField;
};

void Widget::on_angcaratt_aggoriz_changed(const QString &text)
{
    // Built once, on the first call, and shared by later ones; this is sound because nothing in it
    // depends on the window.
    static const ShadingFamily family {
        ShadingKind::Overhang,
        false,
        { &Ui::Widget::lineEdit_GiugnoFobH, &Ui::Widget::lineEdit_LuglioFobH,
            &Ui::Widget::lineEdit_AgostoFobH },
        &Ui::Widget::lineEdit_angcaratt_aggoriz_main,
    };
    lookUpShadingFactors(family, text);
}

void Widget::on_angcaratt_aggvert_changed(const QString &text)
{
    static const ShadingFamily family {
        ShadingKind::Fin,
        true,
        { &Ui::Widget::lineEdit_GiugnoFobV, &Ui::Widget::lineEdit_LuglioFobV,
            &Ui::Widget::lineEdit_AgostoFobV },
        &Ui::Widget::lineEdit_angcaratt_aggvert_main,
    };
    lookUpShadingFactors(family, text);
}

void Widget::on_angcaratt_ostr_changed(const QString &text)
{
    static const ShadingFamily family {
        ShadingKind::Obstruction,
        false,
        { &Ui::Widget::lineEdit_GiugnoFobO, &Ui::Widget::lineEdit_LuglioFobO,
            &Ui::Widget::lineEdit_AgostoFobO },
        &Ui::Widget::lineEdit_angcaratt_ostr_main,
    };
    lookUpShadingFactors(family, text);
}

// Plans the lookup from angle and exposure, then reads the reference data only if the plan calls
// for it. The month fields are written here in two cases, a neutral plan and a successful lookup;
// the other returns write none of them.
void Widget::lookUpShadingFactors(const ShadingFamily &family, const QString &newText)
{
    using brisola::glazing::FactorOutcome;
    using brisola::glazing::FactorPlan;

    // Ahead of every early return, so an emptied or unusable angle also goes through the reset.
    resultReset();
    // Until a lookup succeeds no cell stands behind the element's factors.
    m_factorCells[static_cast<std::size_t>(family.kind)].clear();
    if (newText.isEmpty())
        return;

    const QString text = brisola::toolkit::pointsForCommas((*ui).*family.angleField, newText);
    // The fin's side is read at this moment, which is why loadPraticaEntry, too, fills in the side
    // before the angle.
    const QString exposure = family.exposureFromFinSide
        ? ui->lineEdit_esposizioneaggvertmain->text()
        : ui->comboBox_esposizionesupvetr->currentText();
    const FactorPlan plan = brisola::glazing::planFactorLookup(family.kind, text, exposure);

    std::array<QLineEdit *, 3> outputs {};
    for (std::size_t month = 0; month < 3; ++month)
        outputs[month] = (*ui).*family.outputs[month];

    if (plan.kind == FactorPlan::Kind::Nothing)
        return;
    // Neutral factors need no database, and the element's cells stay empty, so it adds nothing to
    // the provenance of an entry.
    if (plan.kind == FactorPlan::Kind::Neutral) {
        for (QLineEdit *output : outputs)
            output->setText(brisola::reference::name(brisola::vocab::kNeutralFactorText));
        return;
    }

    const QString province = ui->comboBox_Prov->currentText();
    // Declared outside the block so that it outlives the connection handle, which goes out of
    // scope before any failure message is shown.
    FactorOutcome outcome;
    {
        const auto db = get_db_connection();
        if (!db)
            return;
        outcome = brisola::glazing::lookUpFactors(*db, family.kind, plan, province);
    }

    if (const auto failure = brisola::glazing::factorFailureMessage(outcome, province)) {
        using Severity = brisola::glazing::FormRefusal::Severity;
        showMessage(this,
            failure->severity == Severity::Critical ? MessageKind::Critical : MessageKind::Warning,
            failure->title, failure->text);
        return;
    }
    // Stored only past the failure check, so the cells kept for the provenance belong to the
    // lookup whose factors are shown next.
    m_factorCells[static_cast<std::size_t>(family.kind)] = outcome.cells;
    for (std::size_t month = 0; month < 3; ++month)
        outputs[month]->setText(
            QString::fromStdString(brisola::calc::formatFixed2(outcome.factors[month])));
}

void Widget::openOverhangDialog()
{
    writeNote(QStringLiteral("Checkbox aggoriz spuntata."));
    // The dialog receives both the angle field and the box, so the result of exec is not needed
    // here.
    InfoDialog_Aggoriz dialog(ui->lineEdit_angcaratt_aggoriz_main, ui->checkBox_aggoriz, this);
    dialog.exec();
}

void Widget::openObstructionDialog()
{
    writeNote(QStringLiteral("Checkbox ostruzione spuntata."));
    InfoDialog_Ostruzione dialog(ui->lineEdit_angcaratt_ostr_main, ui->checkBox_ostruz, this);
    dialog.exec();
}

// Unlike the other two, this dialog is given neither field nor box: its values are fetched after
// acceptance and written here, and a cancel is handled here as well.
void Widget::openFinDialog()
{
    writeNote(QStringLiteral("checkBox_aggvert spuntata"));
    InfoDialog_Aggvert dialog(this);
    // Must come before exec, which returns only once the dialog is closed.
    dialog.setGlazedExposure(ui->comboBox_esposizionesupvetr->currentText());
    if (dialog.exec() == QDialog::Accepted) {
        const auto [side, angle] = dialog.get_valori();
        // The side first: writing the angle runs the fin lookup, which reads it.
        ui->lineEdit_esposizioneaggvertmain->setText(side);
        ui->lineEdit_angcaratt_aggvert_main->setText(angle);
        return;
    }
    writeNote(QStringLiteral("Dialogo annullato, pianifico setChecked(False)"));
    // A cancel leaves the side and angle fields untouched; only the tick is taken back.
    brisola::toolkit::scheduleUntick(ui->checkBox_aggvert);
}
