/*
 * Takes the two legs of an obstruction's angle from the user, has the characteristic angle worked
 * out from them and passes its text to a line edit of the caller. Each leg has a DecimalField that
 * holds its entry rules; the line edits' signals and the event filter lead through this class to
 * those two objects. Both legs are given a callback that empties the angle field, which
 * BottoneCALCOLO fills and BottoneESCI reads. Leaving through reject instead deals with the
 * caller's checkbox before the dialog closes.
 */
#include "dialogs/infodialogostruzione.h"

#include "toolkit/angledialogsupport.h"
#include "toolkit/dialogdesk.h"
#include "toolkit/windowsupport.h"
#include "ui_infodialogostruzione.h"

#include <QCheckBox>
#include <QLineEdit>

using brisola::toolkit::DecimalField;

namespace {

// Largest characteristic angle of an obstruction in the shading tables [°].
constexpr double kLargestAngle = 40.0;

} // namespace

// The target receives the angle in BottoneESCI and the checkbox is dealt with in reject; neither
// is touched while the dialog is being built.
InfoDialog_Ostruzione::InfoDialog_Ostruzione(
    QLineEdit *target, QCheckBox *checkbox, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::InfoDialog_Ostruzione>())
    , target_line_edit_principale(target)
    , checkbox_da_modificare(checkbox)
{
    // Creates the child widgets, so no ui pointer may be used before it.
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Ostruzione"));
    brisola::toolkit::setWindowIconFromFile(this);

    QLineEdit *angle = ui->lineEdit_angcaratteritisco_Ostruzione;
    // Captures the line edit itself, which is a child of the dialog and outlives the DecimalField
    // members that hold this callback.
    const auto clearAngle = [angle] { angle->clear(); };
    m_opposite = std::make_unique<DecimalField>(ui->lineEdit_catetoopposto_Ostruzione, this,
        brisola::toolkit::legFieldSettings(100.0), clearAngle, clearAngle);
    m_adjacent = std::make_unique<DecimalField>(ui->lineEdit_catetoadiacente_Ostruzione, this,
        brisola::toolkit::legFieldSettings(100.0), clearAngle, clearAngle);
    // As a filter, the dialog sees the legs' events before the line edits do. It is installed once
    // both DecimalField objects exist, because eventFilter passes on their pointers.
    ui->lineEdit_catetoopposto_Ostruzione->installEventFilter(this);
    ui->lineEdit_catetoadiacente_Ostruzione->installEventFilter(this);

    // textChanged is emitted for clear() and setText() as well as for typing, so BottonePULISCI
    // also sends an empty text through this slot when the leg held something.
    connect(ui->lineEdit_catetoopposto_Ostruzione, &QLineEdit::textChanged, this,
        &InfoDialog_Ostruzione::replace_commas_in_textCATOPP);
    connect(ui->lineEdit_catetoopposto_Ostruzione, &QLineEdit::editingFinished, this,
        &InfoDialog_Ostruzione::check_inputCATOPP);
    // Return makes a QLineEdit emit returnPressed and editingFinished, so unless the event filter
    // consumes the key the check runs twice; it has to bear repetition.
    connect(ui->lineEdit_catetoopposto_Ostruzione, &QLineEdit::returnPressed, this,
        &InfoDialog_Ostruzione::check_inputCATOPP);
    connect(ui->lineEdit_catetoadiacente_Ostruzione, &QLineEdit::textChanged, this,
        &InfoDialog_Ostruzione::replace_commas_in_textCATAD);
    connect(ui->lineEdit_catetoadiacente_Ostruzione, &QLineEdit::editingFinished, this,
        &InfoDialog_Ostruzione::check_inputCATAD);
    connect(ui->lineEdit_catetoadiacente_Ostruzione, &QLineEdit::returnPressed, this,
        &InfoDialog_Ostruzione::check_inputCATAD);

    connect(ui->pushButton_CALCOLAAngoloOstruzione, &QPushButton::clicked, this,
        &InfoDialog_Ostruzione::BottoneCALCOLO);
    connect(ui->pushButton_PULISCIOstruzione, &QPushButton::clicked, this,
        &InfoDialog_Ostruzione::BottonePULISCI);
    connect(ui->pushButton_GuidaOstruzione, &QPushButton::clicked, this,
        &InfoDialog_Ostruzione::BottoneHELP);
    connect(ui->pushButton_SALVAESCI_Ostruzione, &QPushButton::clicked, this,
        &InfoDialog_Ostruzione::BottoneESCI);

    // The structure is filled by position. The nullptr and {} hold the place of the report button
    // and its text, which this dialog does not have; the guide button follows them.
    brisola::toolkit::arrangeDialogForDesk(this,
        { ui->pushButton_CALCOLAAngoloOstruzione, QStringLiteral("Calcola l'angolo caratteristico"),
            nullptr, {}, ui->pushButton_GuidaOstruzione, QStringLiteral("Come misurare i cateti"),
            {
                { ui->label_catetooppostoostruzione, ui->lineEdit_catetoopposto_Ostruzione },
                { ui->label_catetoadiacenteaostruzione, ui->lineEdit_catetoadiacente_Ostruzione },
                { ui->label_angolocaratteristicoAggvert,
                    ui->lineEdit_angcaratteritisco_Ostruzione },
            },
            ui->label_imagesostruzione,
            QStringLiteral(":/Brisolaresource/images/ostruzione angolo.jpg"),
            QStringLiteral("Ostruzione: cateti H e D, angolo α"),
            QStringLiteral(
                "Un edificio con una finestra di fronte a un edificio che fa da "
                "ostruzione: H è l'altezza dell'ostruzione sopra il baricentro della "
                "finestra, D la distanza tra i due edifici, α l'angolo caratteristico") });
}

InfoDialog_Ostruzione::~InfoDialog_Ostruzione()
{
    // The DecimalField members are destroyed before the QDialog base deletes the line edits. A
    // signal sent during that deletion would lead to slots whose objects are gone, so the
    // detaching comes first.
    brisola::toolkit::detachFromChildren(this);
}

bool InfoDialog_Ostruzione::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps the event from the line edit; whatever the two fields do not claim gets
    // the base class's answer.
    if (brisola::toolkit::filterFieldEvents({ m_opposite.get(), m_adjacent.get() }, watched, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

void InfoDialog_Ostruzione::BottoneCALCOLO()
{
    // The opposite leg goes first. With legs 3 and 4 the angle is arctan(3/4), about 36.9° and
    // under the 40° limit; swapped, they would give about 53.1°.
    brisola::toolkit::calculateAngle(this, ui->lineEdit_catetoopposto_Ostruzione,
        ui->lineEdit_catetoadiacente_Ostruzione, ui->lineEdit_angcaratteritisco_Ostruzione,
        kLargestAngle);
}

void InfoDialog_Ostruzione::BottonePULISCI()
{
    ui->lineEdit_catetoopposto_Ostruzione->clear();
    ui->lineEdit_catetoadiacente_Ostruzione->clear();
    // Emptied outright, because clearing legs that are already empty emits no textChanged.
    ui->lineEdit_angcaratteritisco_Ostruzione->clear();
}

void InfoDialog_Ostruzione::BottoneHELP()
{
    brisola::toolkit::showAngleGuide(this);
}

void InfoDialog_Ostruzione::BottoneESCI()
{
    // Writing the main form's field runs its factor lookup at once.
    brisola::toolkit::handBack(
        this, ui->lineEdit_angcaratteritisco_Ostruzione->text(), target_line_edit_principale);
}

void InfoDialog_Ostruzione::reject()
{
    // Escape and the window's close button also end in reject, so the checkbox is dealt with for
    // them too, before the base class closes the dialog.
    brisola::toolkit::untickUnlessHandedBack(target_line_edit_principale, checkbox_da_modificare);
    QDialog::reject();
}

// This slot and the five after it only forward to the DecimalField of their leg: the CATOPP ones
// to m_opposite, the CATAD ones to m_adjacent.
void InfoDialog_Ostruzione::replace_commas_in_textCATOPP(const QString &text)
{
    m_opposite->replaceCommas(text);
}
void InfoDialog_Ostruzione::check_inputCATOPP()
{
    m_opposite->checkInput();
}
void InfoDialog_Ostruzione::show_errorCATOPP(const QString &message)
{
    m_opposite->showError(message);
}
void InfoDialog_Ostruzione::replace_commas_in_textCATAD(const QString &text)
{
    m_adjacent->replaceCommas(text);
}
void InfoDialog_Ostruzione::check_inputCATAD()
{
    m_adjacent->checkInput();
}
void InfoDialog_Ostruzione::show_errorCATAD(const QString &message)
{
    m_adjacent->showError(message);
}
