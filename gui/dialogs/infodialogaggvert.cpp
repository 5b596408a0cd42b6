/*
 * Runs the dialog that derives the characteristic angle of a vertical fin and records which side
 * the fin is on. The exposure of the glazed surface decides which sides are offered, and choosing
 * another side empties the angle, so the two are always worked out together. The lengths go
 * through DecimalField wrappers fed by slots and by the event filter. The dialog writes nothing
 * into the main form: on acceptance it stores side and angle as a pair, which the caller fetches
 * with get_valori.
 */
#include "dialogs/infodialogaggvert.h"

#include "method/shading.h"
#include "reference/names.h"
#include "toolkit/angledialogsupport.h"
#include "toolkit/dialogdesk.h"
#include "toolkit/messages.h"
#include "toolkit/windowsupport.h"
#include "ui_infodialogaggvert.h"

#include <QComboBox>
#include <QLineEdit>

using brisola::toolkit::DecimalField;

namespace {

// Largest characteristic angle of a fin in the shading tables [°].
constexpr double kLargestAngle = 60.0;

} // namespace

InfoDialog_Aggvert::InfoDialog_Aggvert(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::InfoDialog_Aggvert>())
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Aggetto verticale"));
    brisola::toolkit::setWindowIconFromFile(this);

    QLineEdit *angle = ui->lineEdit_angcaratteritisco_Aggvert;
    // Emptying the angle is the reaction to both callbacks of each wrapper, so that a changed or
    // refused length does not leave an angle worked out from other values.
    const auto clearAngle = [angle] { angle->clear(); };
    m_opposite = std::make_unique<DecimalField>(ui->lineEdit_catetoopposto_Aggvert, this,
        brisola::toolkit::legFieldSettings(100.0), clearAngle, clearAngle);
    // A fin may stand far from the window: its adjacent leg can be typed up to 900 m.
    m_adjacent = std::make_unique<DecimalField>(ui->lineEdit_catetoadiacente_Aggvert, this,
        brisola::toolkit::legFieldSettings(900.0), clearAngle, clearAngle);
    // Installed after the wrappers are built, because eventFilter hands their pointers on as soon
    // as an event arrives.
    ui->lineEdit_catetoopposto_Aggvert->installEventFilter(this);
    ui->lineEdit_catetoadiacente_Aggvert->installEventFilter(this);

    // The slot takes no argument and reads the field itself, which lets setGlazedExposure call it
    // directly as well.
    connect(ui->lineEdit_espsupvetrataAggvert, &QLineEdit::textChanged, this,
        &InfoDialog_Aggvert::aggiorna_comboBox_espAggvert);
    connect(ui->comboBox_espAggvert, &QComboBox::currentIndexChanged, this,
        &InfoDialog_Aggvert::on_combobox_selectESPOAGGVERT);

    connect(ui->lineEdit_catetoopposto_Aggvert, &QLineEdit::textChanged, this,
        &InfoDialog_Aggvert::replace_commas_in_textCATOPP);
    connect(ui->lineEdit_catetoopposto_Aggvert, &QLineEdit::editingFinished, this,
        &InfoDialog_Aggvert::check_inputCATOPP);
    // Return also causes editingFinished, so the check may run twice for one key press.
    connect(ui->lineEdit_catetoopposto_Aggvert, &QLineEdit::returnPressed, this,
        &InfoDialog_Aggvert::check_inputCATOPP);
    connect(ui->lineEdit_catetoadiacente_Aggvert, &QLineEdit::textChanged, this,
        &InfoDialog_Aggvert::replace_commas_in_textCATAD);
    connect(ui->lineEdit_catetoadiacente_Aggvert, &QLineEdit::editingFinished, this,
        &InfoDialog_Aggvert::check_inputCATAD);
    connect(ui->lineEdit_catetoadiacente_Aggvert, &QLineEdit::returnPressed, this,
        &InfoDialog_Aggvert::check_inputCATAD);

    connect(ui->pushButton_CALCOLAAngoloAGGvert, &QPushButton::clicked, this,
        &InfoDialog_Aggvert::BottoneCALCOLO);
    connect(ui->pushButton_PULISCIAggvert, &QPushButton::clicked, this,
        &InfoDialog_Aggvert::BottonePULISCI);
    connect(
        ui->pushButton_GuidaAggvert, &QPushButton::clicked, this, &InfoDialog_Aggvert::BottoneHELP);
    connect(ui->pushButton_SALVAESCI_Aggvert, &QPushButton::clicked, this,
        &InfoDialog_Aggvert::gestisci_SALVAESCI);

    // Filled by position; the nullptr and empty text stand where other dialogs give a report
    // button, and the guide button comes after them.
    brisola::toolkit::arrangeDialogForDesk(this,
        { ui->pushButton_CALCOLAAngoloAGGvert, QStringLiteral("Calcola l'angolo caratteristico"),
            nullptr, {}, ui->pushButton_GuidaAggvert, QStringLiteral("Come misurare i cateti"),
            {
                { ui->label_esposizionesupvetrataAggvert, ui->lineEdit_espsupvetrataAggvert },
                { ui->label_esposizioneAggvert, ui->comboBox_espAggvert },
                { ui->label_catetooppostoaggvert, ui->lineEdit_catetoopposto_Aggvert },
                { ui->label_catetoadiacenteaggvert, ui->lineEdit_catetoadiacente_Aggvert },
                { ui->label_angolocaratteristicoAggvert, ui->lineEdit_angcaratteritisco_Aggvert },
            },
            ui->label_imagesaggetto,
            QStringLiteral(":/Brisolaresource/images/aggettoverticale.jpg"),
            QStringLiteral("Aggetto verticale: cateti H e D, angolo β"),
            QStringLiteral("Pianta di una finestra accanto a un aggetto verticale: H è la "
                           "profondità dell'aggetto, D la distanza dal baricentro della superficie "
                           "vetrata all'aggetto, β l'angolo caratteristico") });
}

InfoDialog_Aggvert::~InfoDialog_Aggvert()
{
    // Done in the body, while the wrappers, the form and the slots are all still there; the child
    // widgets go later, with the base class.
    brisola::toolkit::detachFromChildren(this);
}

// The wrappers get each event first. Only events they do not consume reach QDialog's own handling.
bool InfoDialog_Aggvert::eventFilter(QObject *watched, QEvent *event)
{
    if (brisola::toolkit::filterFieldEvents({ m_opposite.get(), m_adjacent.get() }, watched, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Both branches rebuild the list once: setText does it through textChanged, which Qt sends only
// when the text differs, and the direct call covers equal text.
void InfoDialog_Aggvert::setGlazedExposure(const QString &exposure)
{
    QLineEdit *glazed = ui->lineEdit_espsupvetrataAggvert;
    // The field starts empty, so an empty exposure changes nothing and gives no
    // signal; the list must still offer "Seleziona" alone, or a side that is no
    // side at all could be accepted.
    if (glazed->text() == exposure)
        aggiorna_comboBox_espAggvert();
    else
        glazed->setText(exposure);
}

// Before acceptance the pair reflects the widgets as they are now. Afterwards the stored copy is
// returned, so later changes to the fields do not alter what the caller reads.
std::pair<QString, QString> InfoDialog_Aggvert::get_valori() const
{
    if (m_accepted)
        return *m_accepted;
    return { ui->comboBox_espAggvert->currentText(),
        ui->lineEdit_angcaratteritisco_Aggvert->text() };
}

// Rebuilds the sides from scratch. Clearing and refilling the box moves its current index, so
// on_combobox_selectESPOAGGVERT runs and an angle worked out for the former exposure is emptied
// too.
void InfoDialog_Aggvert::aggiorna_comboBox_espAggvert()
{
    QComboBox *sides = ui->comboBox_espAggvert;
    sides->clear();
    for (const std::string &side :
        brisola::calc::finSides(ui->lineEdit_espsupvetrataAggvert->text().toStdString()))
        sides->addItem(QString::fromStdString(side));
    // Adding the first item to an empty combo box selects it, so the placeholder is chosen
    // explicitly and does not depend on the order finSides returns.
    sides->setCurrentText(brisola::reference::placeholder());
}

void InfoDialog_Aggvert::on_combobox_selectESPOAGGVERT()
{
    ui->lineEdit_angcaratteritisco_Aggvert->clear();
}

// The side does not enter the angle's calculation, but it is required first because an angle
// without a side cannot be accepted by gestisci_SALVAESCI.
void InfoDialog_Aggvert::BottoneCALCOLO()
{
    if (ui->comboBox_espAggvert->currentText() == brisola::reference::placeholder()) {
        brisola::toolkit::showMessage(this, brisola::toolkit::MessageKind::Warning,
            QStringLiteral("Attenzione"),
            QStringLiteral("Devi selezionare l'esposizione dell'aggetto verticale."));
        return;
    }
    brisola::toolkit::calculateAngle(this, ui->lineEdit_catetoopposto_Aggvert,
        ui->lineEdit_catetoadiacente_Aggvert, ui->lineEdit_angcaratteritisco_Aggvert,
        kLargestAngle);
}

// Leaves the exposure of the glazed surface alone, so the same sides stay on offer. Returning the
// list to the placeholder may empty the angle a second time, which changes nothing.
void InfoDialog_Aggvert::BottonePULISCI()
{
    ui->lineEdit_catetoopposto_Aggvert->clear();
    ui->lineEdit_catetoadiacente_Aggvert->clear();
    ui->lineEdit_angcaratteritisco_Aggvert->clear();
    ui->comboBox_espAggvert->setCurrentText(brisola::reference::placeholder());
}

void InfoDialog_Aggvert::BottoneHELP()
{
    brisola::toolkit::showAngleGuide(this);
}

// An angle made of blanks counts as missing, because the test trims the text; the stored pair
// keeps the text as displayed.
void InfoDialog_Aggvert::gestisci_SALVAESCI()
{
    // Accepted only with an angle and a side; the main window reacts to the result.
    if (!ui->lineEdit_angcaratteritisco_Aggvert->text().trimmed().isEmpty()
        && ui->comboBox_espAggvert->currentText() != brisola::reference::placeholder()) {
        // Must precede accept(), which closes the dialog and sends the signals the caller may
        // answer by calling get_valori.
        m_accepted = get_valori();
        accept();
    } else {
        // A missing side or angle closes the dialog as cancelled, without a message and without
        // storing a pair.
        reject();
    }
}

// Connected to textChanged, which also fires for changes made by code, such as the clearing in
// BottonePULISCI, and not just for typing.
void InfoDialog_Aggvert::replace_commas_in_textCATOPP(const QString &text)
{
    m_opposite->replaceCommas(text);
}
void InfoDialog_Aggvert::check_inputCATOPP()
{
    m_opposite->checkInput();
}
void InfoDialog_Aggvert::show_errorCATOPP(const QString &message)
{
    m_opposite->showError(message);
}
// The adjacent leg has its own wrapper with the larger limit of 900, so its slots must not be
// pointed at m_opposite.
void InfoDialog_Aggvert::replace_commas_in_textCATAD(const QString &text)
{
    m_adjacent->replaceCommas(text);
}
void InfoDialog_Aggvert::check_inputCATAD()
{
    m_adjacent->checkInput();
}
void InfoDialog_Aggvert::show_errorCATAD(const QString &message)
{
    m_adjacent->showError(message);
}
