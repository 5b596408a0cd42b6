// The screen buttons of the main window: each opens its gtot dialog, which
// writes its result into lineEdit_gtotmain on "SALVA ED ESCI".
#include "app/widget.h"

#include "data/names.h"
#include "dialogs/infodialogschermincl.h"
#include "dialogs/infodialogschermoriz.h"
#include "dialogs/infodialogschermvert.h"
#include "ui_widget.h"
#include "widgets/messages.h"

using brisola::widgets::MessageKind;
using brisola::widgets::showMessage;

namespace {

const QString kSeleziona = brisola::data::name(brisola::vocab::kPlaceholder);

} // namespace

void Widget::provide_Schermvert()
{
    resultReset();
    const QString glass = ui->comboBox_tipovetro->currentText();
    if (glass == kSeleziona) {
        showMessage(this, MessageKind::Warning, QStringLiteral("Selezione Mancante"),
            QStringLiteral("Per poter utilizzare il pulsante Schermatura parallela bisogna "
                           "inserire il tipo di vetro."));
        return;
    }
    // Built anew for every opening; the result code does not matter, since the
    // dialog hands its value back by writing the gtot field itself.
    InfoDialog_Schermvert dialog(ui->lineEdit_gtotmain, this);
    dialog.setGlassType(glass);
    dialog.exec();
}

namespace {

// The inclined and horizontal methods hold for a vertical glazed surface only:
// a chosen glass type and exposure, and the tilt the exposure sets ("90.00").
// Opens the dialog with both written into it, or shows the refusal.
template <typename Dialog>
void openTiltedScreenDialog(QWidget *window, QLineEdit *gtot, const QString &glass,
    const QString &exposure, const QString &tilt, const QString &refusal)
{
    if (glass == kSeleziona || exposure == kSeleziona || tilt != QStringLiteral("90.00")) {
        showMessage(window, MessageKind::Warning, QStringLiteral("Attenzione"), refusal);
        return;
    }
    Dialog dialog(gtot, window);
    dialog.setGlassType(glass);
    dialog.setExposure(exposure);
    dialog.exec();
}

} // namespace

void Widget::provide_Schermincl()
{
    resultReset();
    openTiltedScreenDialog<InfoDialog_Schermincl>(this, ui->lineEdit_gtotmain,
        ui->comboBox_tipovetro->currentText(), ui->comboBox_esposizionesupvetr->currentText(),
        ui->lineEdit_angolosupinclinata->text(),
        QStringLiteral("Per poter utilizzare il pulsante Schermatura inclinata bisogna inserire il "
                       "tipo di vetro e un'opportuna esposizione."));
}

void Widget::provide_Schermoriz()
{
    resultReset();
    openTiltedScreenDialog<InfoDialog_Schermoriz>(this, ui->lineEdit_gtotmain,
        ui->comboBox_tipovetro->currentText(), ui->comboBox_esposizionesupvetr->currentText(),
        ui->lineEdit_angolosupinclinata->text(),
        QStringLiteral("Per poter utilizzare il pulsante Schermatura orizzontale bisogna inserire "
                       "il tipo di vetro e un'opportuna esposizione."));
}
