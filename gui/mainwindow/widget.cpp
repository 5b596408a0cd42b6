/*
 * Runs the main window: it fills the reference lists, checks the decimal inputs and keeps
 * dependent fields consistent when an input changes. The constructor builds the form, loads the
 * lists, creates the decimal fields and connects the signals, in that order, because handlers use
 * what the earlier steps made. Most rules work by clearing: a changed input empties the saving and
 * disables the save button, and some inputs also empty gtot or remove the shading elements. Many
 * setters fire further handlers, so the order of calls inside a handler matters.
 */
#include "mainwindow/widget.h"

#include "files/stdoutnote.h"
#include "glazing/surface.h"
#include "mainform/ui_widget.h"
#include "mainwindow/bakedpictures.h"
#include "pratica/recovery.h"
#include "praticawindow/autosave.h"
#include "reference/names.h"
#include "reference/referencedb.h"
#include "toolkit/accessibility.h"
#include "toolkit/messages.h"
#include "toolkit/referencedata.h"
#include "toolkit/windowsupport.h"

using brisola::files::writeNote;
using brisola::toolkit::DecimalField;
using brisola::toolkit::DecimalFieldSettings;
using brisola::toolkit::MessageKind;
using brisola::toolkit::PickListSource;
using brisola::toolkit::showMessage;

namespace {

// Written into the nine shading factor fields at start-up, by shadingElementReset and when an
// element box is unticked, so that an absent element has the same text everywhere.
const QString kNeutralFactor = brisola::reference::name(brisola::vocab::kNeutralFactorText);

const PickListSource &provinceSource()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid for later reads. The glass and exposure sources work the same way.
    static const PickListSource source {
        brisola::reference::kProvinceList,
        QStringLiteral("Errore durante la lettura delle province:"),
        QStringLiteral("Errore durante la lettura dell’ultima provincia:"),
    };
    return source;
}

const PickListSource &glassSource()
{
    static const PickListSource source {
        brisola::reference::kGlassTypeList,
        QStringLiteral("Errore durante la lettura del tipo di vetro:"),
        QStringLiteral("Errore durante la lettura dell’ultimo tipo di vetro:"),
    };
    return source;
}

const PickListSource &exposureSource()
{
    static const PickListSource source {
        brisola::reference::kExposureList,
        QStringLiteral("Errore durante la lettura delle esposizioni:"),
        QStringLiteral("Errore durante la lettura dell’ultima esposizione:"),
    };
    return source;
}

// Qt recognises the tip as rich text from its br tags. Those tags break the lines; the added
// newlines and eight-space indents collapse to plain spaces when shown.
QString eerToolTip()
{
    const QString indent(8, u' ');
    const QStringList lines {
        QStringLiteral(
            "Se non hai impianto di raffrescamento non hai necessità di usare Brisola. <br>"),
        QStringLiteral(
            "Puoi inserire il valore zero nel campo del risparmio di energia primaria da "
            "trasmettere ad Zepa.<br>"),
        QStringLiteral(
            "Se nei dati di targa dell'unità esterna non è riportato in modo esplicito il "
            "valore EER puoi ricavarlo <br>"),
        QStringLiteral(
            "dividendo la potenza termica erogata in raffreddamento (Cooling capacity) per "
            "la potenza elettrica assorbita."),
    };
    QString tip = QStringLiteral("\n");
    for (const QString &line : lines)
        tip += indent + line + u'\n';
    return tip + indent;
}

} // namespace

Widget::Widget(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::Widget>())
{
    ui->setupUi(this);
    // Needs the objects made by setupUi, which it finds by name.
    brisola::app::setMainFormPictures(this);
    setWindowTitle(QStringLiteral("Brisola " BRISOLA_VERSION_TEXT));
    setWindowIcon(brisola::app::programIcon());

    const QString screenTip
        = QStringLiteral("Per poter utilizzare il tasto compila i campi precedenti tranne gtot");
    ui->pushButton_schermvert->setToolTip(screenTip);
    ui->pushButton_scherminclin->setToolTip(screenTip);
    ui->pushButton_schermorizz->setToolTip(screenTip);
    ui->pushButton_schedatecnica->setToolTip(
        QStringLiteral("Calcola il gtot dai valori della scheda tecnica della schermatura "
                       "(trasmittanza τe,B e riflettanza ρe,B) e dai valori g e Ug del vetro"));
    ui->lineEdit_gtotmain->setToolTip(
        QStringLiteral("Inserisci il valore del gtot fornito dal fabbricante.<br>Se non hai il "
                       "valore usa i tasti seguenti per valutarlo con le norme UNI"));
    ui->lineEdit_EER->setToolTip(eerToolTip());
    ui->lineEdit_angolosupinclinata->setToolTip(
        QStringLiteral("Inserisci un angolo compreso tra 15 e 75 gradi"));

    SRisparmioAPPTERMKWHTOT = QString();

    // The lists are filled before their handlers are connected, so start-up
    // runs no selection handler and shows no latitude. Their six reads share
    // one connection, closed as soon as the lists are filled.
    {
        brisola::toolkit::ReferenceSession session(this);
        load_provinces(session);
        load_tipovetro(session);
        load_esposizione(session);
    }

    connect(
        ui->comboBox_Prov, &QComboBox::currentIndexChanged, this, &Widget::on_combobox_selectPROV);
    connect(ui->comboBox_tipovetro, &QComboBox::currentIndexChanged, this,
        &Widget::on_combobox_selecttipovetro);
    connect(ui->comboBox_esposizionesupvetr, &QComboBox::currentIndexChanged, this,
        &Widget::on_combobox_selectesposizione);
    connect(ui->checkBox_superficieinclinataang, &QCheckBox::stateChanged, this,
        &Widget::update_line_edit_angoloincl);

    // Shared by the efficiency, area and gtot fields, whose changes make only the saving out of
    // date. The tilt field gets tiltChangeRule instead, because gtot and the shading elements
    // depend on it as well.
    const auto reset = [this] { resultReset(); };
    // The four field objects must exist before the text signals are connected below, since the
    // handlers use them without a null test. The validator bounds are written here, while the
    // accepted range and its message come from kEerRange, so a change of range has to look at both
    // places.
    m_eer = std::make_unique<DecimalField>(ui->lineEdit_EER, this,
        DecimalFieldSettings {
            .validatorBottom = 0.6,
            .validatorTop = 8.0,
            .low = brisola::glazing::kEerRange.low,
            .lowStrict = brisola::glazing::kEerRange.lowStrict,
            .high = brisola::glazing::kEerRange.high,
            .highStrict = brisola::glazing::kEerRange.highStrict,
            .outOfRangeMessage = QString::fromUtf8(brisola::glazing::kEerRange.message),
            .errorTitle = QStringLiteral("Errore di inserimento"),
        },
        reset);
    m_sup = std::make_unique<DecimalField>(ui->lineEdit_SUP, this,
        DecimalFieldSettings {
            .validatorBottom = 0.0,
            .validatorTop = 100.0,
            .low = brisola::glazing::kAreaRange.low,
            .lowStrict = brisola::glazing::kAreaRange.lowStrict,
            .high = brisola::glazing::kAreaRange.high,
            .highStrict = brisola::glazing::kAreaRange.highStrict,
            .outOfRangeMessage = QString::fromUtf8(brisola::glazing::kAreaRange.message),
            .errorTitle = QStringLiteral("Errore di inserimento"),
        },
        reset);
    m_gtot = std::make_unique<DecimalField>(ui->lineEdit_gtotmain, this,
        DecimalFieldSettings {
            .validatorBottom = 0.0,
            .validatorTop = 0.7,
            .low = brisola::glazing::kGtotRange.low,
            .lowStrict = brisola::glazing::kGtotRange.lowStrict,
            .high = brisola::glazing::kGtotRange.high,
            .highStrict = brisola::glazing::kGtotRange.highStrict,
            .outOfRangeMessage = QString::fromUtf8(brisola::glazing::kGtotRange.message),
            .errorTitle = QStringLiteral("Errore di inserimento gtot"),
        },
        reset);
    // The validator bounds of 0 and 100 are wider than the 15 to 75 degrees named in the tool tip;
    // the range check works with kTiltRange.
    m_tilt = std::make_unique<DecimalField>(ui->lineEdit_angolosupinclinata, this,
        DecimalFieldSettings {
            .validatorBottom = 0.0,
            .validatorTop = 100.0,
            .low = brisola::glazing::kTiltRange.low,
            .lowStrict = brisola::glazing::kTiltRange.lowStrict,
            .high = brisola::glazing::kTiltRange.high,
            .highStrict = brisola::glazing::kTiltRange.highStrict,
            .outOfRangeMessage = QString::fromUtf8(brisola::glazing::kTiltRange.message),
            .errorTitle = QStringLiteral("Errore di inserimento"),
        },
        [this] { tiltChangeRule(); });

    // From here on, events for these four fields pass through eventFilter before the fields handle
    // them.
    ui->lineEdit_EER->installEventFilter(this);
    ui->lineEdit_SUP->installEventFilter(this);
    ui->lineEdit_gtotmain->installEventFilter(this);
    ui->lineEdit_angolosupinclinata->installEventFilter(this);

    // textChanged also fires when code sets the text, so values written by the program take the
    // same path as typed ones.
    connect(ui->lineEdit_EER, &QLineEdit::textChanged, this, &Widget::replace_commas_in_textEER);
    connect(ui->lineEdit_EER, &QLineEdit::editingFinished, this, &Widget::check_inputEER);
    // The Return key makes a line edit emit editingFinished as well as returnPressed, so one key
    // press can run the check twice, whereas leaving the field emits only editingFinished.
    connect(ui->lineEdit_EER, &QLineEdit::returnPressed, this, &Widget::check_inputEER);
    connect(ui->lineEdit_SUP, &QLineEdit::textChanged, this, &Widget::replace_commas_in_textSUP);
    connect(ui->lineEdit_SUP, &QLineEdit::editingFinished, this, &Widget::check_inputSUP);
    connect(ui->lineEdit_SUP, &QLineEdit::returnPressed, this, &Widget::check_inputSUP);
    connect(ui->lineEdit_gtotmain, &QLineEdit::textChanged, this,
        &Widget::replace_commas_in_textGTOTMAIN);
    connect(ui->lineEdit_gtotmain, &QLineEdit::editingFinished, this, &Widget::check_inputGTOTMAIN);
    connect(ui->lineEdit_gtotmain, &QLineEdit::returnPressed, this, &Widget::check_inputGTOTMAIN);
    connect(ui->lineEdit_angolosupinclinata, &QLineEdit::textChanged, this,
        &Widget::replace_commas_in_textANGINCLIN);
    connect(ui->lineEdit_angolosupinclinata, &QLineEdit::editingFinished, this,
        &Widget::check_inputANGINCLIN);
    connect(ui->lineEdit_angolosupinclinata, &QLineEdit::returnPressed, this,
        &Widget::check_inputANGINCLIN);

    for (QLineEdit *factor :
        { ui->lineEdit_GiugnoFobH, ui->lineEdit_LuglioFobH, ui->lineEdit_AgostoFobH,
            ui->lineEdit_GiugnoFobV, ui->lineEdit_LuglioFobV, ui->lineEdit_AgostoFobV,
            ui->lineEdit_GiugnoFobO, ui->lineEdit_LuglioFobO, ui->lineEdit_AgostoFobO })
        factor->setText(kNeutralFactor);

    // The angle fields are also cleared by code, for example in shadingElementReset, and clearing
    // a field that held text reaches these handlers too.
    connect(ui->lineEdit_angcaratt_aggoriz_main, &QLineEdit::textChanged, this,
        &Widget::on_angcaratt_aggoriz_changed);
    connect(ui->lineEdit_angcaratt_aggvert_main, &QLineEdit::textChanged, this,
        &Widget::on_angcaratt_aggvert_changed);
    connect(ui->lineEdit_angcaratt_ostr_main, &QLineEdit::textChanged, this,
        &Widget::on_angcaratt_ostr_changed);
    connect(ui->pushButton_HELPMAINAGGETTIOSTR, &QPushButton::clicked, this,
        &Widget::Bottoneinfoaggostr);
    connect(ui->pushButton_schermvert, &QPushButton::clicked, this, &Widget::provide_Schermvert);
    connect(ui->pushButton_scherminclin, &QPushButton::clicked, this, &Widget::provide_Schermincl);
    connect(ui->pushButton_schermorizz, &QPushButton::clicked, this, &Widget::provide_Schermoriz);
    connect(
        ui->pushButton_schedatecnica, &QPushButton::clicked, this, &Widget::provide_SchedaTecnica);
    // A typed gtot is the user's own; a dialog that hands one back says so after.
    connect(ui->lineEdit_gtotmain, &QLineEdit::textChanged, this, [this] {
        // setText and clear arrive here as well, so a dialog has to write gtot first and record
        // its device and origin afterwards; in the opposite order these lines would wipe the
        // record. A new glass type or exposure that empties gtot also resets it.
        m_lastDatasheet.reset();
        m_gtotDevice.reset();
        m_gtotOrigin = "dichiarato";
    });
    connect(ui->pushButton_PULISCIMAIN, &QPushButton::clicked, this, &Widget::press_pulisci);
    connect(ui->pushButton_SALVAMAIN, &QPushButton::clicked, this, &Widget::press_salva);
    connect(ui->pushButton_CALCOLAMAIN, &QPushButton::clicked, this, &Widget::press_calcola);
    // Switching between the two choices emits toggled from both buttons, once with true and once
    // with false, which is why each handler acts only on true.
    connect(ui->radioButton_NOPRESENAAGGOSTR, &QRadioButton::toggled, this,
        &Widget::toggled_radioButton_NOPRESENAAGGOSTR);
    connect(ui->radioButton_SIPRESENAAGGOSTR, &QRadioButton::toggled, this,
        &Widget::toggled_radioButton_SIPRESENAAGGOSTR);
    connect(
        ui->checkBox_aggoriz, &QCheckBox::stateChanged, this, &Widget::gestisci_checkBox_aggoriz);
    connect(
        ui->checkBox_aggvert, &QCheckBox::stateChanged, this, &Widget::gestisci_checkBox_aggvert);
    connect(ui->checkBox_ostruz, &QCheckBox::stateChanged, this, &Widget::gestisci_checkBox_ostruz);

    // Created on each construction, so the destructor can use it without the null test that it
    // makes for m_autosave.
    m_recovery = std::make_unique<brisola::pratica::RecoveryStore>(
        brisola::pratica::RecoveryStore::defaultFolder());
    setUpPratica();
    arrangeForDesk();
}

Widget::~Widget()
{
    // The members and child widgets are still alive in this body; they are destroyed only after it
    // ends.
    brisola::toolkit::detachFromChildren(this);
    // A normal end: no copy is written after this, and the recovery copy goes
    // (its lock would go anyway).
    if (m_autosave)
        m_autosave->stop();
    // Comes after the autosave is stopped, because a copy written later would leave a recovery
    // file behind after a normal end.
    m_recovery->remove();
}

bool Widget::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true ends the handling of the event here. Events the four fields do not claim go
    // on to the base class.
    if (brisola::toolkit::filterFieldEvents(
            { m_eer.get(), m_sup.get(), m_gtot.get(), m_tilt.get() }, watched, event))
        return true;
    return QWidget::eventFilter(watched, event);
}

// Reference data and pick lists

std::unique_ptr<brisola::reference::Database> Widget::get_db_connection()
{
    return brisola::toolkit::connectOrWarn(this);
}

QStringList Widget::get_provinces()
{
    return brisola::toolkit::readPickEntries(this, provinceSource());
}

std::optional<QString> Widget::get_last_province()
{
    return brisola::toolkit::readLastPickEntry(this, provinceSource());
}

// Reloads this list alone over a session of its own, which ends with the function. The constructor
// uses the overload below to share one session among three lists.
void Widget::load_provinces()
{
    brisola::toolkit::ReferenceSession session(this);
    load_provinces(session);
}

void Widget::load_provinces(brisola::toolkit::ReferenceSession &session)
{
    brisola::toolkit::loadPickList(session, ui->comboBox_Prov, provinceSource());
}

QStringList Widget::get_tipovetro()
{
    return brisola::toolkit::readPickEntries(this, glassSource());
}

std::optional<QString> Widget::get_last_tipovetro()
{
    return brisola::toolkit::readLastPickEntry(this, glassSource());
}

void Widget::load_tipovetro()
{
    brisola::toolkit::ReferenceSession session(this);
    load_tipovetro(session);
}

void Widget::load_tipovetro(brisola::toolkit::ReferenceSession &session)
{
    brisola::toolkit::loadPickList(session, ui->comboBox_tipovetro, glassSource());
}

QStringList Widget::get_esposizione()
{
    return brisola::toolkit::readPickEntries(this, exposureSource());
}

std::optional<QString> Widget::get_last_esposizione()
{
    return brisola::toolkit::readLastPickEntry(this, exposureSource());
}

void Widget::load_esposizione()
{
    brisola::toolkit::ReferenceSession session(this);
    load_esposizione(session);
}

void Widget::load_esposizione(brisola::toolkit::ReferenceSession &session)
{
    brisola::toolkit::loadPickList(session, ui->comboBox_esposizionesupvetr, exposureSource());
}

// Looks up the selected province in the reference data and shows its latitude. An empty selection
// clears the field and returns before any connection is opened or note written.
void Widget::showProvinceLatitude()
{
    const QString province = ui->comboBox_Prov->currentText();
    if (province.isEmpty()) {
        ui->lineEdit_Latitudine->clear();
        return;
    }
    // Without a connection the latitude field keeps its previous text, and the note at the end is
    // still written.
    if (auto db = get_db_connection()) {
        const auto latitude = brisola::reference::readLatitude(
            *db, province, brisola::reference::LatitudeColumn::Shown);
        // Closes the connection before the result is examined, so that it is not held open while a
        // message is on screen.
        db.reset();
        // Three outcomes are kept apart: a failed query reports its detail and leaves the old
        // latitude, a found value is shown, and a query that finds nothing clears the field and
        // says so.
        if (!latitude.ok()) {
            showMessage(this, MessageKind::Critical, QStringLiteral("Errore"),
                QStringLiteral("Errore nella query:\n") + latitude.failure().detail);
        } else if (latitude.value()) {
            ui->lineEdit_Latitudine->setText(brisola::reference::cellToText(*latitude.value()));
        } else {
            ui->lineEdit_Latitudine->clear();
            showMessage(this, MessageKind::Information, QStringLiteral("Info"),
                QStringLiteral("Nessuna latitudine trovata per ") + province);
        }
    }
    writeNote(QStringLiteral("Hai selezionato: ") + province);
}

// Form rules

void Widget::resultReset()
{
    // The saving and the save button go together: with the field emptied, the button must not stay
    // enabled for a result that no longer matches the inputs.
    ui->lineEdit_Risparmio->clear();
    ui->pushButton_SALVAMAIN->setEnabled(false);
}

// A new tilt makes the saving and gtot out of date and may rule out shading elements. It therefore
// goes back to "No" first and then lets controllo_chkeckboxSIAGGOSTR decide whether "Si" may be
// chosen.
void Widget::tiltChangeRule()
{
    ui->lineEdit_Risparmio->clear();
    ui->lineEdit_gtotmain->clear();
    ui->pushButton_SALVAMAIN->setEnabled(false);
    ui->radioButton_NOPRESENAAGGOSTR->setChecked(true);
    controllo_chkeckboxSIAGGOSTR();
}

void Widget::shadingElementReset()
{
    for (QCheckBox *box : { ui->checkBox_aggoriz, ui->checkBox_aggvert, ui->checkBox_ostruz }) {
        // Unticking a ticked box runs its handler, which resets that element's fields and the
        // saving. A box that was already unticked sends no signal, so the fields are set again
        // below for all three elements.
        box->setChecked(false);
        box->setEnabled(false);
    }
    for (QLineEdit *factor :
        { ui->lineEdit_GiugnoFobH, ui->lineEdit_LuglioFobH, ui->lineEdit_AgostoFobH,
            ui->lineEdit_GiugnoFobV, ui->lineEdit_LuglioFobV, ui->lineEdit_AgostoFobV,
            ui->lineEdit_GiugnoFobO, ui->lineEdit_LuglioFobO, ui->lineEdit_AgostoFobO })
        factor->setText(kNeutralFactor);
    ui->lineEdit_angcaratt_aggoriz_main->clear();
    ui->lineEdit_angcaratt_aggvert_main->clear();
    ui->lineEdit_esposizioneaggvertmain->clear();
    ui->lineEdit_angcaratt_ostr_main->clear();
}

// Removes the shading elements and the saving before the new latitude is looked up. Unlike the
// glass and exposure handlers, it leaves gtot in place.
void Widget::on_combobox_selectPROV(int)
{
    ui->radioButton_NOPRESENAAGGOSTR->setChecked(true);
    controllo_chkeckboxSIAGGOSTR();
    resultReset();
    showProvinceLatitude();
}

// Empties gtot because it was worked out or declared for the previous glass. The shading elements
// stay, as this handler does not touch them.
void Widget::on_combobox_selecttipovetro(int)
{
    ui->lineEdit_Risparmio->clear();
    ui->lineEdit_gtotmain->clear();
    ui->pushButton_SALVAMAIN->setEnabled(false);
    const QString glass = ui->comboBox_tipovetro->currentText();
    if (!glass.isEmpty())
        writeNote(QStringLiteral("Hai selezionato: ") + glass);
}

void Widget::on_combobox_selectesposizione(int)
{
    ui->lineEdit_Risparmio->clear();
    ui->lineEdit_gtotmain->clear();
    ui->pushButton_SALVAMAIN->setEnabled(false);
    // Selecting "No" runs shadingElementReset only if "Si" was selected, since toggled is not
    // emitted for a button that is already on.
    ui->radioButton_NOPRESENAAGGOSTR->setChecked(true);
    controllo_chkeckboxSIAGGOSTR();
    const QString exposure = ui->comboBox_esposizionesupvetr->currentText();
    if (!exposure.isEmpty())
        writeNote(QStringLiteral("Hai selezionato: ") + exposure);

    // The tilt text first, then the box: unticking a ticked box sets the
    // same text again and changes nothing more.
    QCheckBox *tiltBox = ui->checkBox_superficieinclinataang;
    setTiltFromExposure();
    tiltBox->setChecked(false);
    // The box is offered only for exposures that allow a tilted surface, and it has just been
    // unticked, so a tilt typed for the previous exposure is not carried over.
    tiltBox->setEnabled(brisola::glazing::tiltAllowed(exposure));
}

void Widget::setTiltFromExposure()
{
    const QString tilt
        = brisola::glazing::tiltForExposure(ui->comboBox_esposizionesupvetr->currentText());
    // An empty answer means that the exposure has no tilt of its own, and the field is left blank.
    if (tilt.isEmpty())
        ui->lineEdit_angolosupinclinata->clear();
    else
        ui->lineEdit_angolosupinclinata->setText(tilt);
}

// Ticking the box empties the angle and opens it for typing; unticking locks it and puts back the
// angle that belongs to the exposure. gtot is emptied in both cases, since it may depend on the
// tilt.
void Widget::update_line_edit_angoloincl()
{
    ui->lineEdit_gtotmain->clear();
    if (ui->checkBox_superficieinclinataang->isChecked()) {
        ui->lineEdit_angolosupinclinata->clear();
        ui->lineEdit_angolosupinclinata->setEnabled(true);
    } else {
        ui->lineEdit_angolosupinclinata->setEnabled(false);
        setTiltFromExposure();
    }
}

// Decides from the province and the tilt text whether shading elements can be used. When they can,
// it only enables "Si" and leaves the current choice alone, so callers that want "No" must select
// it themselves.
void Widget::controllo_chkeckboxSIAGGOSTR()
{
    if (!brisola::glazing::elementsAllowed(
            ui->comboBox_Prov->currentText(), ui->lineEdit_angolosupinclinata->text())) {
        // "No" is selected before "Si" is disabled, so that a disabled button is not left as the
        // selected one.
        ui->radioButton_NOPRESENAAGGOSTR->setChecked(true);
        ui->radioButton_SIPRESENAAGGOSTR->setEnabled(false);
        return;
    }
    ui->radioButton_SIPRESENAAGGOSTR->setEnabled(true);
}

void Widget::toggled_radioButton_SIPRESENAAGGOSTR(bool checked)
{
    if (!checked)
        return;
    for (QCheckBox *box : { ui->checkBox_aggoriz, ui->checkBox_aggvert, ui->checkBox_ostruz }) {
        // The boxes start unticked, so each element is entered afresh through its own dialog,
        // which opens when its box is ticked.
        box->setChecked(false);
        box->setEnabled(true);
    }
    resultReset();
}

void Widget::toggled_radioButton_NOPRESENAAGGOSTR(bool checked)
{
    // Runs for a click and for setChecked(true) from other handlers alike, so code that selects
    // "No" need not reset the elements itself as long as "Si" was on.
    if (checked)
        shadingElementReset();
}

void Widget::gestisci_checkBox_aggoriz()
{
    // Comes before the dialog opens, so the old saving is gone whatever the user does in the
    // dialog.
    resultReset();
    if (ui->checkBox_aggoriz->isChecked()) {
        openOverhangDialog();
        return;
    }
    writeNote(QStringLiteral("Checkbox aggoriz non spuntata."));
    // Unticking takes the overhang out of the calculation: its three monthly factors return to the
    // neutral text and its angle is emptied, while the fin and obstruction fields are not touched.
    ui->lineEdit_GiugnoFobH->setText(kNeutralFactor);
    ui->lineEdit_LuglioFobH->setText(kNeutralFactor);
    ui->lineEdit_AgostoFobH->setText(kNeutralFactor);
    ui->lineEdit_angcaratt_aggoriz_main->clear();
}

void Widget::gestisci_checkBox_aggvert()
{
    resultReset();
    if (ui->checkBox_aggvert->isChecked()) {
        openFinDialog();
        return;
    }
    writeNote(QStringLiteral("Checkbox aggvert non spuntata."));
    // A fin has an exposure beside its angle and factors, so this branch clears one field more
    // than the other two elements.
    ui->lineEdit_esposizioneaggvertmain->clear();
    ui->lineEdit_GiugnoFobV->setText(kNeutralFactor);
    ui->lineEdit_LuglioFobV->setText(kNeutralFactor);
    ui->lineEdit_AgostoFobV->setText(kNeutralFactor);
    ui->lineEdit_angcaratt_aggvert_main->clear();
}

void Widget::gestisci_checkBox_ostruz()
{
    resultReset();
    if (ui->checkBox_ostruz->isChecked()) {
        openObstructionDialog();
        return;
    }
    // The same return to neutral as for the overhang, on the obstruction's own three factors and
    // angle.
    ui->lineEdit_GiugnoFobO->setText(kNeutralFactor);
    ui->lineEdit_LuglioFobO->setText(kNeutralFactor);
    ui->lineEdit_AgostoFobO->setText(kNeutralFactor);
    ui->lineEdit_angcaratt_ostr_main->clear();
}

void Widget::Bottoneinfoaggostr()
{
    const QStringList lines {
        QStringLiteral("Un aggetto orizzontale è ad es. un balcone al piano superiore;"),
        QStringLiteral("Un aggetto verticale è ad es. una parete verticale esterna accanto ad una "
                       "finestra;"),
        QStringLiteral("Un'ostruzione è ad es. un edificio di fronte alla superficie vetrata "
                       "protetta."),
        QString(),
        QStringLiteral(
            "Nel caso di più aggetti dello stesso tipo, considerare l'aggetto con minori "
            "fattori di riduzione per ombreggiatura."),
        QStringLiteral("Ad es. se sono presenti due aggetti orizzontali considerane solo uno, "
                       "l'aggetto con minori fattori di ombreggiatura."),
    };
    showMessage(this, MessageKind::Information, QStringLiteral("Nota"), lines.join(u'\n'));
}

void Widget::press_pulisci()
{
    // The lists go first because their handlers run during the selection and may write to other
    // fields, such as the tilt. The clearing below then has the last word.
    brisola::toolkit::selectEntry(ui->comboBox_Prov, brisola::reference::placeholder());
    brisola::toolkit::selectEntry(ui->comboBox_tipovetro, brisola::reference::placeholder());
    brisola::toolkit::selectEntry(
        ui->comboBox_esposizionesupvetr, brisola::reference::placeholder());

    // Done field by field because no list handler empties the efficiency or the area, and a list
    // already on its placeholder sends no signal at all.
    ui->lineEdit_EER->clear();
    ui->lineEdit_SUP->clear();
    ui->lineEdit_gtotmain->clear();
    ui->lineEdit_Risparmio->clear();
    ui->lineEdit_angolosupinclinata->clear();

    ui->lineEdit_gtotmain->setStyleSheet(QStringLiteral("background-color: white;"));
    brisola::toolkit::darkTextOnWhite(ui->lineEdit_gtotmain);

    // "Si" then "No", whatever "Si" allows: the element boxes are reset even
    // when "No" was already selected.
    ui->radioButton_SIPRESENAAGGOSTR->setChecked(true);
    // Going through "Si" guarantees a change of state here, so shadingElementReset runs, unticks
    // and disables the three boxes and restores the neutral factors.
    ui->radioButton_NOPRESENAAGGOSTR->setChecked(true);

    ui->pushButton_SALVAMAIN->setEnabled(false);
    // If the box was ticked, this runs update_line_edit_angoloincl, which locks the angle field
    // and sets its text from the exposure now selected.
    ui->checkBox_superficieinclinataang->setChecked(false);
    ui->checkBox_superficieinclinataang->setEnabled(false);
}

// Decimal input fields: the named handlers delegate to the shared field logic.

void Widget::replace_commas_in_textEER(const QString &text)
{
    m_eer->replaceCommas(text);
}
// Serves both editingFinished and returnPressed, and leaves the range and the message to the
// settings given to m_eer in the constructor.
void Widget::check_inputEER()
{
    m_eer->checkInput();
}
void Widget::show_errorEER(const QString &message)
{
    m_eer->showError(message);
}
void Widget::replace_commas_in_textSUP(const QString &text)
{
    m_sup->replaceCommas(text);
}
// Checks the area against kAreaRange through m_sup; a change of that field resets only the saving.
void Widget::check_inputSUP()
{
    m_sup->checkInput();
}
void Widget::show_errorSUP(const QString &message)
{
    m_sup->showError(message);
}
// Called for typed text and for a value written by code, because both emit textChanged.
void Widget::replace_commas_in_textGTOTMAIN(const QString &text)
{
    m_gtot->replaceCommas(text);
}
void Widget::check_inputGTOTMAIN()
{
    m_gtot->checkInput();
}
// m_gtot was given an error title of its own, different from the one shared by the other three
// fields.
void Widget::show_errorGTOTMAIN(const QString &message)
{
    m_gtot->showError(message);
}
// Also reached when setTiltFromExposure writes the angle, not just when the user types one.
void Widget::replace_commas_in_textANGINCLIN(const QString &text)
{
    m_tilt->replaceCommas(text);
}
// Checks the angle against kTiltRange through m_tilt, whose change rule is tiltChangeRule and not
// the plain result reset.
void Widget::check_inputANGINCLIN()
{
    m_tilt->checkInput();
}
void Widget::show_errorANGINCLIN(const QString &message)
{
    m_tilt->showError(message);
}
