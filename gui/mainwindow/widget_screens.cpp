// The screen buttons of the main window: each opens its gtot dialog, which
// writes its result into lineEdit_gtotmain on "SALVA ED ESCI".
#include "mainwindow/widget.h"

#include "dialogs/infodialogschedatecnica.h"
#include "dialogs/infodialogschermincl.h"
#include "dialogs/infodialogschermoriz.h"
#include "dialogs/infodialogschermvert.h"
#include "mainform/ui_widget.h"
#include "praticawindow/devicedialog.h"
#include "reference/names.h"
#include "toolkit/messages.h"

using brisola::toolkit::MessageKind;
using brisola::toolkit::showMessage;

void Widget::provide_Schermvert()
{
    resultReset();
    const QString glass = ui->comboBox_tipovetro->currentText();
    if (glass == brisola::reference::placeholder()) {
        showMessage(this, MessageKind::Warning, QStringLiteral("Selezione Mancante"),
            QStringLiteral("Per poter utilizzare il pulsante Schermatura parallela bisogna "
                           "inserire il tipo di vetro."));
        return;
    }
    // Built anew for every opening; the result code does not matter, since the
    // dialog hands its value back by writing the gtot field itself.
    InfoDialog_Schermvert dialog(ui->lineEdit_gtotmain, this);
    dialog.setGlassType(glass);
    // A hand-back of the same text changes nothing in the field, yet gtot now
    // comes from this dialog, not from a datasheet.
    if (dialog.exec() == QDialog::Accepted) {
        m_lastDatasheet.reset();
        m_gtotDevice = brisola::app::deviceTypeForPosition(dialog.position());
        m_gtotOrigin = "classi";
    }
}

namespace {

// The inclined and horizontal methods hold for a vertical glazed surface only:
// a chosen glass type and exposure, and the tilt the exposure sets ("90.00").
// Opens the dialog with both written into it, or shows the refusal; true when
// the dialog handed a value back.
template <typename Dialog>
bool openTiltedScreenDialog(QWidget *window, QLineEdit *gtot, const QString &glass,
    const QString &exposure, const QString &tilt, const QString &refusal)
{
    if (glass == brisola::reference::placeholder() || exposure == brisola::reference::placeholder()
        || tilt != QStringLiteral("90.00")) {
        showMessage(window, MessageKind::Warning, QStringLiteral("Attenzione"), refusal);
        return false;
    }
    Dialog dialog(gtot, window);
    dialog.setGlassType(glass);
    dialog.setExposure(exposure);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

void Widget::provide_Schermincl()
{
    resultReset();
    if (openTiltedScreenDialog<InfoDialog_Schermincl>(this, ui->lineEdit_gtotmain,
            ui->comboBox_tipovetro->currentText(), ui->comboBox_esposizionesupvetr->currentText(),
            ui->lineEdit_angolosupinclinata->text(),
            QStringLiteral(
                "Per poter utilizzare il pulsante Schermatura inclinata bisogna inserire il "
                "tipo di vetro e un'opportuna esposizione."))) {
        m_lastDatasheet.reset();
        // An inclined or horizontal screen stands outside the glazing.
        m_gtotDevice = brisola::pratica::DeviceType::Esterna;
        m_gtotOrigin = "classi";
    }
}

void Widget::provide_Schermoriz()
{
    resultReset();
    if (openTiltedScreenDialog<InfoDialog_Schermoriz>(this, ui->lineEdit_gtotmain,
            ui->comboBox_tipovetro->currentText(), ui->comboBox_esposizionesupvetr->currentText(),
            ui->lineEdit_angolosupinclinata->text(),
            QStringLiteral(
                "Per poter utilizzare il pulsante Schermatura orizzontale bisogna inserire "
                "il tipo di vetro e un'opportuna esposizione."))) {
        m_lastDatasheet.reset();
        // An inclined or horizontal screen stands outside the glazing.
        m_gtotDevice = brisola::pratica::DeviceType::Esterna;
        m_gtotOrigin = "classi";
    }
}

void Widget::provide_SchedaTecnica()
{
    resultReset();
    // Opens with or without a glass type: the user may type the glazing's own g and Ug.
    InfoDialog_SchedaTecnica dialog(ui->lineEdit_gtotmain, this);
    dialog.setGlassType(ui->comboBox_tipovetro->currentText());
    if (dialog.exec() == QDialog::Accepted) {
        m_lastDatasheet = dialog.handedBack();
        m_gtotDevice.reset();
        if (m_lastDatasheet)
            m_gtotDevice = brisola::app::deviceTypeForPosition(
                QString::fromStdString(m_lastDatasheet->position));
    }
}
