/*
 * Works out gtot for glass with a screen parallel to it, from the screen's opacity, colour and
 * position, the glass type and four conductances. The constructor seeds the conductances, fills
 * the three lists and connects the handlers last. A change in one of the lists clears the result,
 * so that a value shown matches the choices beside it. The calculation, the report and the
 * hand-back to the main form share the gtot field as their common state.
 */
#include "dialogs/infodialogschermvert.h"

#include "declarations/screenreport.h"
#include "reference/glassreads.h"
#include "toolkit/dialogdesk.h"
#include "toolkit/referencedata.h"
#include "toolkit/screengtot.h"
#include "toolkit/screenreportsave.h"
#include "toolkit/windowsupport.h"
#include "ui_infodialogschermvert.h"

InfoDialog_Schermvert::InfoDialog_Schermvert(QLineEdit *target, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::InfoDialog_Schermvert>())
{
    // Has to come first: the ui pointers used in the rest of the constructor are set by this call.
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Schermatura verticale o parallela"));
    brisola::toolkit::setWindowIconFromFile(this);
    // Kept in a QPointer, which turns null by itself if the main form's field is destroyed before
    // the dialog.
    target_line_edit_principale = target;

    const brisola::calc::Conductances defaults;
    // These public members are copied from the defaults once and read again at each calculation,
    // so a value changed after construction takes effect at the next BottoneCALCOLA.
    G1 = defaults.G1;
    G2 = defaults.G2;
    G3 = defaults.G3;
    G4 = defaults.G4;

    // Filled before the handlers are connected: the initial selections clear nothing.
    load_opacitas();
    load_colori();
    load_posizioni();

    connect(ui->comboBox_opacschervert, &QComboBox::currentIndexChanged, this,
        &InfoDialog_Schermvert::on_combobox_selectOPAC);
    connect(ui->comboBox_coloreschervert, &QComboBox::currentIndexChanged, this,
        &InfoDialog_Schermvert::on_combobox_selectCOLORE);
    connect(ui->comboBox_posizioneschervert, &QComboBox::currentIndexChanged, this,
        &InfoDialog_Schermvert::on_combobox_selectPOSIZ);
    connect(ui->pushButton_PULISCIschervert, &QPushButton::clicked, this,
        &InfoDialog_Schermvert::BottonePULISCI);
    connect(ui->pushButton_CALCOLAGTOTschervert, &QPushButton::clicked, this,
        &InfoDialog_Schermvert::BottoneCALCOLA);
    connect(ui->pushButton_SALVAESCIschervert, &QPushButton::clicked, this,
        &InfoDialog_Schermvert::BottoneESCI);
    connect(ui->pushButton_REPORTschervert, &QPushButton::clicked, this,
        &InfoDialog_Schermvert::BottoneREPORT);

    brisola::toolkit::arrangeDialogForDesk(this,
        { ui->pushButton_CALCOLAGTOTschervert, QStringLiteral("Calcola il gtot"),
            ui->pushButton_REPORTschervert, QStringLiteral("Salva il report del gtot"), nullptr, {},
            {
                { ui->label_tipovetroschvert, ui->lineEdit_tipodivetroschermvert },
                { ui->label_opacschervert, ui->comboBox_opacschervert },
                { ui->label_coloreschervert, ui->comboBox_coloreschervert },
                { ui->label_posizschervert, ui->comboBox_posizioneschervert },
                { ui->label_gtotschervert, ui->lineEdit_gtotschermvert },
            },
            ui->label_imageschermvert, QStringLiteral(":/Brisolaresource/images/parallela.png"),
            QStringLiteral("Schermatura parallela"),
            QStringLiteral("Tenda a rullo che scende parallela alla finestra, con β fino a 30°") });
}

InfoDialog_Schermvert::~InfoDialog_Schermvert()
{
    // Runs while ui and the child widgets still exist; once this body ends, ui is released and the
    // base class deletes the children.
    brisola::toolkit::detachFromChildren(this);
}

void InfoDialog_Schermvert::setGlassType(const QString &glassType)
{
    ui->lineEdit_tipodivetroschermvert->setText(glassType);
}

std::unique_ptr<brisola::reference::Database> InfoDialog_Schermvert::get_db_connection()
{
    return brisola::toolkit::connectOrWarn(this);
}

QStringList InfoDialog_Schermvert::get_opacitas()
{
    return brisola::toolkit::readPickEntries(this, brisola::toolkit::opacitySource());
}

std::optional<QString> InfoDialog_Schermvert::get_last_opacitas()
{
    return brisola::toolkit::readLastPickEntry(this, brisola::toolkit::opacitySource());
}

// Passes the dialog itself to loadPickList, where the main window passes a session shared by
// several lists.
void InfoDialog_Schermvert::load_opacitas()
{
    brisola::toolkit::loadPickList(
        this, ui->comboBox_opacschervert, brisola::toolkit::opacitySource());
}

QStringList InfoDialog_Schermvert::get_colori()
{
    return brisola::toolkit::readPickEntries(this, brisola::toolkit::colourSource());
}

std::optional<QString> InfoDialog_Schermvert::get_last_colori()
{
    return brisola::toolkit::readLastPickEntry(this, brisola::toolkit::colourSource());
}

void InfoDialog_Schermvert::load_colori()
{
    brisola::toolkit::loadPickList(
        this, ui->comboBox_coloreschervert, brisola::toolkit::colourSource());
}

// Reads the list at the moment of the call, so the answer follows later changes, including the
// return to the placeholder made by BottonePULISCI.
QString InfoDialog_Schermvert::position() const
{
    return ui->comboBox_posizioneschervert->currentText();
}

QStringList InfoDialog_Schermvert::get_posizioni()
{
    return brisola::toolkit::readPickEntries(this, brisola::toolkit::screenPositionSource());
}

std::optional<QString> InfoDialog_Schermvert::get_last_posizioni()
{
    return brisola::toolkit::readLastPickEntry(this, brisola::toolkit::screenPositionSource());
}

void InfoDialog_Schermvert::load_posizioni()
{
    brisola::toolkit::loadPickList(
        this, ui->comboBox_posizioneschervert, brisola::toolkit::screenPositionSource());
}

// Hands on the -1 of an unknown glass type unchanged, unlike the horizontal dialog, which replaces
// it with row 4. The calculation therefore receives a negative row and has to deal with it.
int InfoDialog_Schermvert::scelta_vetro(const QString &glassType) const
{
    return brisola::reference::glassRowIndex(glassType);
}

// Filled by position, so G1 to G4 must stay in the order in which Conductances declares them.
brisola::calc::Conductances InfoDialog_Schermvert::conductances() const
{
    return { G1, G2, G3, G4 };
}

// Gives the shared gtot functions this dialog's widgets; built anew for each call, it holds
// pointers that are valid only as long as the form.
brisola::toolkit::ScreenGtotView InfoDialog_Schermvert::view() const
{
    return { .glassType = ui->lineEdit_tipodivetroschermvert,
        .result = ui->lineEdit_gtotschermvert,
        .report = ui->pushButton_REPORTschervert };
}

void InfoDialog_Schermvert::clearResult()
{
    brisola::toolkit::clearScreenGtot(view());
}

// The index is not used, because a move to a different opacity makes the old gtot out of date
// whatever the new entry is. The colour and position handlers follow the same rule.
void InfoDialog_Schermvert::on_combobox_selectOPAC(int)
{
    clearResult();
}

void InfoDialog_Schermvert::on_combobox_selectCOLORE(int)
{
    clearResult();
}

void InfoDialog_Schermvert::on_combobox_selectPOSIZ(int)
{
    clearResult();
}

// Takes all inputs from the widgets at the moment of the press and drops the returned outcome:
// unlike the horizontal dialog, this one keeps no factor between calculations.
void InfoDialog_Schermvert::BottoneCALCOLA()
{
    brisola::toolkit::calculateScreenGtot(this, view(),
        scelta_vetro(ui->lineEdit_tipodivetroschermvert->text()),
        brisola::glazing::ParallelScreen { .opacity = ui->comboBox_opacschervert->currentText(),
            .colour = ui->comboBox_coloreschervert->currentText(),
            .position = ui->comboBox_posizioneschervert->currentText(),
            .conductances = conductances() });
}

void InfoDialog_Schermvert::BottonePULISCI()
{
    // Each of these selections can trigger its list handler and so clear the result up to three
    // times, which does no harm.
    brisola::toolkit::selectEntry(ui->comboBox_coloreschervert, brisola::reference::placeholder());
    brisola::toolkit::selectEntry(ui->comboBox_opacschervert, brisola::reference::placeholder());
    brisola::toolkit::selectEntry(
        ui->comboBox_posizioneschervert, brisola::reference::placeholder());
    // Covers the case where all three lists already stand on the placeholder and no handler runs.
    // The glass type stays, since it comes from the opener.
    clearResult();
}

void InfoDialog_Schermvert::BottoneESCI()
{
    // Hands over the field's current text without surrounding spaces; with no calculation made,
    // that text may be empty.
    brisola::toolkit::handBack(
        this, ui->lineEdit_gtotschermvert->text().trimmed(), target_line_edit_principale);
}

void InfoDialog_Schermvert::BottoneREPORT()
{
    brisola::toolkit::saveScreenReport(
        this, brisola::declarations::ScreenVariant::Parallel, [this] {
            // Filled only when saveScreenReport calls this function, from the widgets as they are
            // then. The exposure is left unset, as this method does not use one.
            brisola::declarations::ScreenReportTexts texts;
            texts.opacita = ui->comboBox_opacschervert->currentText();
            texts.colore = ui->comboBox_coloreschervert->currentText();
            texts.posizione = ui->comboBox_posizioneschervert->currentText();
            texts.gtot = ui->lineEdit_gtotschermvert->text();
            texts.tipoVetro = ui->lineEdit_tipodivetroschermvert->text();
            return texts;
        });
}
