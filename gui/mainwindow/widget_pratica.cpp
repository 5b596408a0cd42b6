// The job of the main window: adding the current window with its result,
// loading an entry back into the form, and the unsaved-changes question on
// closing the program.
#include "mainwindow/widget.h"

#include "glazing/surface.h"
#include "mainform/ui_widget.h"
#include "numbers/numfmt.h"
#include "pratica/pratica.h"
#include "pratica/praticafile.h"
#include "pratica/recovery.h"
#include "praticawindow/autosave.h"
#include "praticawindow/devicedialog.h"
#include "praticawindow/praticawindow.h"
#include "reference/provenance.h"
#include "reference/referencedb.h"
#include "toolkit/messages.h"
#include "toolkit/referencedata.h"
#include "toolkit/reportsave.h"

#include <QCloseEvent>
#include <QInputDialog>
#include <QSignalBlocker>

namespace {

// Keeps one widget's enabled state equal to another's, whoever changes it.
class EnabledMirror : public QObject {
public:
    EnabledMirror(QWidget *source, QWidget *target)
        : QObject(target)
        , m_target(target)
    {
        target->setEnabled(source->isEnabled());
        source->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange)
            m_target->setEnabled(static_cast<QWidget *>(watched)->isEnabled());
        return false;
    }

private:
    QWidget *m_target;
};

std::string text(const QLineEdit *field)
{
    return field->text().toStdString();
}

// What the entry's result rests on apart from published values, as the notes
// of the reference file the program reads; none when the file cannot be read
// (the result was just computed from it, so that is a file changed meanwhile).
std::vector<std::string> provenanceNotes(const brisola::reference::CellRefs &cells)
{
    const auto connection = brisola::reference::connectReference();
    if (!connection.ok())
        return {};
    return brisola::glazing::provenanceNotes(*connection.value(), cells);
}

} // namespace

void Widget::setUpPratica()
{
    // "AGGIUNGI ALLA PRATICA" takes the result that "SALVA" would write, so it
    // is available exactly when "SALVA" is.
    new EnabledMirror(ui->pushButton_SALVAMAIN, ui->pushButton_aggiungiPratica);
    connect(ui->pushButton_aggiungiPratica, &QPushButton::clicked, this,
        &Widget::press_aggiungiPratica);
    connect(ui->pushButton_pratica, &QPushButton::clicked, this, &Widget::press_pratica);
}

brisola::app::PraticaWindow *Widget::praticaWindow()
{
    if (!m_praticaWindow) {
        m_praticaWindow = new brisola::app::PraticaWindow(this);
        m_autosave = new brisola::app::PraticaAutosave(m_praticaWindow, m_recovery.get());
        connect(m_praticaWindow, &brisola::app::PraticaWindow::modificaRequested, this,
            [this](const brisola::pratica::PraticaEntry &entry) {
                loadPraticaEntry(entry);
                m_editedDescription = QString::fromStdString(entry.description);
                raise();
                activateWindow();
            });
        // The reports' proposed names start from the client of the open job.
        connect(m_praticaWindow, &brisola::app::PraticaWindow::praticaChanged, this, [this] {
            brisola::toolkit::setReportNamePrefix(brisola::pratica::praticaBaseName(
                QString::fromStdString(m_praticaWindow->pratica().committente)));
        });
        connect(m_praticaWindow, &QObject::destroyed, this,
            [] { brisola::toolkit::setReportNamePrefix(QString()); });
    }
    return m_praticaWindow;
}

brisola::pratica::PraticaEntry Widget::currentPraticaEntry() const
{
    brisola::pratica::PraticaEntry e;
    brisola::glazing::setEntrySurface(e, typedSurface());
    e.savingText = text(ui->lineEdit_Risparmio);
    // The number is the one shown, so the job's total is the sum of the
    // savings printed in its rows.
    e.saving = brisola::calc::parseDecimal(e.savingText).value_or(0.0);
    e.summerGainText = SRisparmioAPPTERMKWHTOT.toStdString();
    e.gtotOrigin = m_gtotOrigin;
    if (m_lastDatasheet) {
        e.scheda = *m_lastDatasheet;
        e.gtotOrigin = "scheda tecnica";
    }
    return e;
}

void Widget::loadPraticaEntry(const brisola::pratica::PraticaEntry &entry)
{
    // The form is cleared and then filled in the order a user would fill it,
    // through the same handlers, so each rule of the form applies: a list
    // choice clears gtot, the tilt follows the exposure, an angle looks up its
    // factors in the reference file.
    press_pulisci();
    using brisola::toolkit::selectEntry;
    selectEntry(ui->comboBox_Prov, QString::fromStdString(entry.province));
    selectEntry(ui->comboBox_tipovetro, QString::fromStdString(entry.glassType));
    selectEntry(ui->comboBox_esposizionesupvetr, QString::fromStdString(entry.exposure));
    if (entry.tiltTicked && ui->checkBox_superficieinclinataang->isEnabled()) {
        ui->checkBox_superficieinclinataang->setChecked(true);
        ui->lineEdit_angolosupinclinata->setText(QString::fromStdString(entry.tilt));
        check_inputANGINCLIN();
    }
    ui->lineEdit_EER->setText(QString::fromStdString(entry.eer));
    check_inputEER();
    ui->lineEdit_SUP->setText(QString::fromStdString(entry.area));
    check_inputSUP();

    if (entry.elementsPresent && ui->radioButton_SIPRESENAAGGOSTR->isEnabled()) {
        ui->radioButton_SIPRESENAAGGOSTR->setChecked(true);
        // A ticked box with its angle is what an accepted angle dialog leaves;
        // the box is ticked quietly, as its dialog already has its answer, and
        // the angle is handed over as the dialog hands it.
        auto apply = [](QCheckBox *box, bool applied) {
            if (!applied)
                return;
            const QSignalBlocker quiet(box);
            box->setChecked(true);
        };
        apply(ui->checkBox_aggoriz, entry.overhang);
        apply(ui->checkBox_aggvert, entry.fin);
        apply(ui->checkBox_ostruz, entry.obstruction);
        if (entry.overhang)
            ui->lineEdit_angcaratt_aggoriz_main->setText(
                QString::fromStdString(entry.overhangAngle));
        if (entry.fin) {
            ui->lineEdit_esposizioneaggvertmain->setText(QString::fromStdString(entry.finSide));
            ui->lineEdit_angcaratt_aggvert_main->setText(QString::fromStdString(entry.finAngle));
        }
        if (entry.obstruction)
            ui->lineEdit_angcaratt_ostr_main->setText(
                QString::fromStdString(entry.obstructionAngle));
    }
    // Last, as every choice above clears it; written as the screen dialogs
    // hand it back.
    ui->lineEdit_gtotmain->setText(QString::fromStdString(entry.gtot));
    if (!entry.gtotOrigin.empty())
        m_gtotOrigin = entry.gtotOrigin;
    // After the text, whose change forgets any datasheet: the entry's own
    // record stays until gtot is changed by other means.
    if (entry.scheda)
        setLastDatasheet(*entry.scheda);
}

void Widget::press_aggiungiPratica()
{
    if (!ui->pushButton_SALVAMAIN->isEnabled())
        return;
    brisola::app::PraticaWindow *praticaWin = praticaWindow();
    const QString proposed = m_editedDescription.isEmpty()
        ? QStringLiteral("Finestra %1").arg(praticaWin->pratica().entries.size() + 1)
        : m_editedDescription;
    bool ok = false;
    const QString description = QInputDialog::getText(this, QStringLiteral("Aggiungi alla pratica"),
        QStringLiteral("Descrizione della finestra:"), QLineEdit::Normal, proposed, &ok)
                                    .trimmed();
    if (!ok)
        return;
    if (description.isEmpty()) {
        brisola::toolkit::showMessage(this, brisola::toolkit::MessageKind::Warning,
            QStringLiteral("Aggiungi alla pratica"),
            QStringLiteral("Scrivi una descrizione per la finestra."));
        return;
    }

    if (description.size() > brisola::pratica::kMaxTextLength) {
        brisola::toolkit::showMessage(this, brisola::toolkit::MessageKind::Warning,
            QStringLiteral("Aggiungi alla pratica"),
            QStringLiteral("La descrizione può avere al massimo %1 caratteri.")
                .arg(brisola::pratica::kMaxTextLength));
        return;
    }

    brisola::pratica::PraticaEntry entry = currentPraticaEntry();
    entry.description = description.toStdString();
    // The cells of the last "CALCOLA", then those of the factors of each element
    // the entry applies, as they were read when its angle was entered.
    brisola::reference::CellRefs cells = m_savingCells;
    const bool applied[] = { entry.overhang, entry.fin, entry.obstruction };
    for (std::size_t kind = 0; kind < m_factorCells.size(); ++kind) {
        if (entry.elementsPresent && applied[kind])
            cells.insert(cells.end(), m_factorCells[kind].begin(), m_factorCells[kind].end());
    }
    entry.provenance = provenanceNotes(cells);
    const int existing = praticaWin->indexOf(entry.description);
    // A device type that the gtot on screen comes with.
    const std::optional<brisola::pratica::DeviceType> gtotDevice = m_gtotDevice;
    if (existing >= 0) {
        const brisola::toolkit::Question question { QStringLiteral("Aggiungi alla pratica"),
            QStringLiteral("La pratica contiene già la voce \"%1\".\nSostituirla con la finestra "
                           "attuale?")
                .arg(description),
            { { brisola::toolkit::Answer::Yes, QStringLiteral("Sì") },
                { brisola::toolkit::Answer::No, QString() } },
            brisola::toolkit::Answer::No, brisola::toolkit::Answer::No };
        if (brisola::toolkit::ask(this, question) != brisola::toolkit::Answer::Yes)
            return;
        // The device stays as it was unless the user changes it below.
        const brisola::pratica::PraticaEntry &old
            = praticaWin->pratica().entries[static_cast<std::size_t>(existing)];
        entry.deviceType = old.deviceType;
        entry.deviceArea = old.deviceArea;
        entry.material = old.material;
        entry.regulation = old.regulation;
        entry.cost = old.cost;
        entry.maker = old.maker;
        entry.model = old.model;
        entry.productStandard = old.productStandard;
        entry.dop = old.dop;
        entry.euComponents = old.euComponents;
        entry.solarControl = old.solarControl;
        if (entry.gtotGlassC.empty())
            entry.gtotGlassC = old.gtotGlassC;
    }

    // An entry of the job shows its own device data; a new one starts from
    // what is known.
    brisola::app::DeviceProposal proposal;
    proposal.type = gtotDevice;
    if (!praticaWin->pratica().entries.empty())
        proposal.previous = praticaWin->pratica().entries.back();
    std::unique_ptr<brisola::app::DeviceDialog> device = existing >= 0
        ? std::make_unique<brisola::app::DeviceDialog>(entry, this)
        : std::make_unique<brisola::app::DeviceDialog>(entry, proposal, this);
    if (device->exec() != QDialog::Accepted)
        return;
    entry = device->apply(entry);
    if (existing >= 0)
        praticaWin->replaceEntry(existing, entry);
    else
        praticaWin->addEntry(entry);
    m_editedDescription.clear();
}

void Widget::openPraticaFile(const QString &path)
{
    brisola::app::PraticaWindow *praticaWin = praticaWindow();
    if (!praticaWin->maybeSave())
        return;
    if (praticaWin->openFile(path))
        press_pratica();
}

void Widget::press_pratica()
{
    brisola::app::PraticaWindow *praticaWin = praticaWindow();
    praticaWin->show();
    praticaWin->raise();
    praticaWin->activateWindow();
}

void Widget::closeEvent(QCloseEvent *event)
{
    if (m_praticaWindow) {
        if (!m_praticaWindow->maybeSave()) {
            event->ignore();
            return;
        }
        m_praticaWindow->hide();
    }
    // Closing normally: whatever was not saved was given up on purpose.
    m_recovery->remove();
    QWidget::closeEvent(event);
}
