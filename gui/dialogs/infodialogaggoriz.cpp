/*
 * Runs the dialog that derives the characteristic angle of a horizontal overhang from two typed
 * lengths. Each length field is wrapped in a DecimalField, which receives the field's signals
 * through thin slots and its events through the dialog's event filter. The callbacks given to
 * these wrappers empty the angle, which ties the displayed angle to the lengths. The angle leaves
 * through the line edit supplied by the caller, and leaving by rejection may untick the caller's
 * check box.
 */
#include "dialogs/infodialogaggoriz.h"

#include "toolkit/angledialogsupport.h"
#include "toolkit/dialogdesk.h"
#include "toolkit/windowsupport.h"
#include "ui_infodialogaggoriz.h"

#include <QCheckBox>
#include <QLineEdit>

using brisola::toolkit::DecimalField;

namespace {

// Largest characteristic angle of an overhang in the shading tables [°].
constexpr double kLargestAngle = 60.0;

} // namespace

InfoDialog_Aggoriz::InfoDialog_Aggoriz(QLineEdit *target, QCheckBox *checkbox, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::InfoDialog_Aggoriz>())
    , target_line_edit_principale(target)
    , checkbox_da_modificare(checkbox)
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Aggetto orizzontale"));
    brisola::toolkit::setWindowIconFromFile(this);

    QLineEdit *angle = ui->lineEdit_angcaratteritisco_Aggoriz;
    // Passed for both callbacks of both fields, so whichever one a DecimalField calls, the angle
    // is emptied. The captured pointer belongs to a widget of this dialog.
    const auto clearAngle = [angle] { angle->clear(); };
    // Both wrappers must exist before the filters and connections below, because eventFilter and
    // the slots use them without testing for null.
    m_opposite = std::make_unique<DecimalField>(ui->lineEdit_catetoopposto_Aggoriz, this,
        brisola::toolkit::legFieldSettings(100.0), clearAngle, clearAngle);
    m_adjacent = std::make_unique<DecimalField>(ui->lineEdit_catetoadiacente_Aggoriz, this,
        brisola::toolkit::legFieldSettings(100.0), clearAngle, clearAngle);
    ui->lineEdit_catetoopposto_Aggoriz->installEventFilter(this);
    ui->lineEdit_catetoadiacente_Aggoriz->installEventFilter(this);

    connect(ui->lineEdit_catetoopposto_Aggoriz, &QLineEdit::textChanged, this,
        &InfoDialog_Aggoriz::replace_commas_in_textCATOPP);
    connect(ui->lineEdit_catetoopposto_Aggoriz, &QLineEdit::editingFinished, this,
        &InfoDialog_Aggoriz::check_inputCATOPP);
    // QLineEdit sends both returnPressed and editingFinished when Return is pressed, so one key
    // press can run the check twice. The check has to give the same outcome when repeated.
    connect(ui->lineEdit_catetoopposto_Aggoriz, &QLineEdit::returnPressed, this,
        &InfoDialog_Aggoriz::check_inputCATOPP);
    connect(ui->lineEdit_catetoadiacente_Aggoriz, &QLineEdit::textChanged, this,
        &InfoDialog_Aggoriz::replace_commas_in_textCATAD);
    connect(ui->lineEdit_catetoadiacente_Aggoriz, &QLineEdit::editingFinished, this,
        &InfoDialog_Aggoriz::check_inputCATAD);
    connect(ui->lineEdit_catetoadiacente_Aggoriz, &QLineEdit::returnPressed, this,
        &InfoDialog_Aggoriz::check_inputCATAD);

    connect(ui->pushButton_CALCOLAAngoloAGGoriz, &QPushButton::clicked, this,
        &InfoDialog_Aggoriz::BottoneCALCOLO);
    connect(ui->pushButton_PULISCIAggoriz, &QPushButton::clicked, this,
        &InfoDialog_Aggoriz::BottonePULISCI);
    connect(
        ui->pushButton_GuidaAggoriz, &QPushButton::clicked, this, &InfoDialog_Aggoriz::BottoneHELP);
    connect(ui->pushButton_SALVAESCI_Aggoriz, &QPushButton::clicked, this,
        &InfoDialog_Aggoriz::BottoneESCI);

    // The report button's place is nullptr with an empty text, since there is no report here; the
    // next place takes the guide button. The entries are matched by position.
    brisola::toolkit::arrangeDialogForDesk(this,
        { ui->pushButton_CALCOLAAngoloAGGoriz, QStringLiteral("Calcola l'angolo caratteristico"),
            nullptr, {}, ui->pushButton_GuidaAggoriz, QStringLiteral("Come misurare i cateti"),
            {
                { ui->label_catetooppostoaggoriz, ui->lineEdit_catetoopposto_Aggoriz },
                { ui->label_catetoadiacenteaggoriz, ui->lineEdit_catetoadiacente_Aggoriz },
                { ui->label_angolocaratteristicoAggvert, ui->lineEdit_angcaratteritisco_Aggoriz },
            },
            ui->label_imagesaggetto,
            QStringLiteral(":/Brisolaresource/images/aggetto orizzontale.jpg"),
            QStringLiteral("Aggetto orizzontale: cateti H e D, angolo α"),
            QStringLiteral(
                "Sezione verticale di una finestra sotto un aggetto orizzontale: H è la "
                "profondità dell'aggetto, D l'altezza della sua parte inferiore sopra il "
                "baricentro della superficie vetrata, α l'angolo caratteristico") });
}

InfoDialog_Aggoriz::~InfoDialog_Aggoriz()
{
    // Needed before members go: the two DecimalField objects are destroyed ahead of the child
    // widgets, which the QWidget base destructor deletes last.
    brisola::toolkit::detachFromChildren(this);
}

// A return of true means a field wrapper has consumed the event and the line edit will not see it.
// Everything else goes on to QDialog.
bool InfoDialog_Aggoriz::eventFilter(QObject *watched, QEvent *event)
{
    if (brisola::toolkit::filterFieldEvents({ m_opposite.get(), m_adjacent.get() }, watched, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

void InfoDialog_Aggoriz::BottoneCALCOLO()
{
    // All three widgets have the same type, so the order opposite, adjacent, result is not checked
    // by the compiler. kLargestAngle is the limit given to the calculation.
    brisola::toolkit::calculateAngle(this, ui->lineEdit_catetoopposto_Aggoriz,
        ui->lineEdit_catetoadiacente_Aggoriz, ui->lineEdit_angcaratteritisco_Aggoriz,
        kLargestAngle);
}

// The legs are cleared through their line edits, so textChanged fires and the comma slots run for
// this change as for typing.
void InfoDialog_Aggoriz::BottonePULISCI()
{
    ui->lineEdit_catetoopposto_Aggoriz->clear();
    ui->lineEdit_catetoadiacente_Aggoriz->clear();
    ui->lineEdit_angcaratteritisco_Aggoriz->clear();
}

void InfoDialog_Aggoriz::BottoneHELP()
{
    brisola::toolkit::showAngleGuide(this);
}

void InfoDialog_Aggoriz::BottoneESCI()
{
    // Writing the main form's field runs its factor lookup at once.
    brisola::toolkit::handBack(
        this, ui->lineEdit_angcaratteritisco_Aggoriz->text(), target_line_edit_principale);
}

// Also reached through Escape and through closing the window, as QDialog sends both to this
// virtual method. The check box is dealt with first, while the dialog is still open.
void InfoDialog_Aggoriz::reject()
{
    brisola::toolkit::untickUnlessHandedBack(target_line_edit_principale, checkbox_da_modificare);
    QDialog::reject();
}

// This slot and those below only pass signals on to the wrapper of their own leg; the rules for
// input and errors are in DecimalField.
void InfoDialog_Aggoriz::replace_commas_in_textCATOPP(const QString &text)
{
    m_opposite->replaceCommas(text);
}
void InfoDialog_Aggoriz::check_inputCATOPP()
{
    m_opposite->checkInput();
}
void InfoDialog_Aggoriz::show_errorCATOPP(const QString &message)
{
    m_opposite->showError(message);
}
void InfoDialog_Aggoriz::replace_commas_in_textCATAD(const QString &text)
{
    m_adjacent->replaceCommas(text);
}
void InfoDialog_Aggoriz::check_inputCATAD()
{
    m_adjacent->checkInput();
}
void InfoDialog_Aggoriz::show_errorCATAD(const QString &message)
{
    m_adjacent->showError(message);
}
