// The screen buttons of the main window: each opens its gtot dialog, which
// writes its result into lineEdit_gtotmain on "SALVA ED ESCI".
#include "app/widget.h"

#include "app/messages.h"
#include "dialogs/infodialogschermincl.h"
#include "dialogs/infodialogschermoriz.h"
#include "dialogs/infodialogschermvert.h"
#include "ui_widget.h"

using brisola::app::MessageKind;
using brisola::app::showMessage;

namespace {

const QString kSeleziona = QStringLiteral("Seleziona");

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

// The inclined and horizontal methods hold for a vertical glazed surface only:
// a chosen glass type and exposure, and the tilt the exposure sets ("90.00").
void Widget::provide_Schermincl()
{
    resultReset();
    const QString glass = ui->comboBox_tipovetro->currentText();
    const QString exposure = ui->comboBox_esposizionesupvetr->currentText();
    const QString tilt = ui->lineEdit_angolosupinclinata->text();
    if (glass == kSeleziona || exposure == kSeleziona || tilt != QStringLiteral("90.00")) {
        showMessage(this, MessageKind::Warning, QStringLiteral("Attenzione"),
            QStringLiteral("Per poter utilizzare il pulsante Schermatura inclinata bisogna "
                           "inserire il tipo di vetro e un'opportuna esposizione."));
        return;
    }
    InfoDialog_Schermincl dialog(ui->lineEdit_gtotmain, this);
    dialog.setGlassType(glass);
    dialog.setExposure(exposure);
    dialog.exec();
}

void Widget::provide_Schermoriz()
{
    resultReset();
    const QString glass = ui->comboBox_tipovetro->currentText();
    const QString exposure = ui->comboBox_esposizionesupvetr->currentText();
    const QString tilt = ui->lineEdit_angolosupinclinata->text();
    if (glass == kSeleziona || exposure == kSeleziona || tilt != QStringLiteral("90.00")) {
        showMessage(this, MessageKind::Warning, QStringLiteral("Attenzione"),
            QStringLiteral("Per poter utilizzare il pulsante Schermatura orizzontale "
                           "bisogna inserire il tipo di vetro e un'opportuna esposizione."));
        return;
    }
    InfoDialog_Schermoriz dialog(ui->lineEdit_gtotmain, this);
    dialog.setGlassType(glass);
    dialog.setExposure(exposure);
    dialog.exec();
}
