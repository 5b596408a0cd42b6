/*
 * Works out the gtot of a glass type with an inclined screen of the chosen opacity, to be saved in
 * a report or handed to the caller's line edit. The glass type and the exposure are written in
 * through setters, while the opacities come from the reference data. BottoneCALCOLA turns the
 * glass type into a table row and passes it on with the opacity and two reduction factors. The
 * calculation and the clearing work on the same widgets, named in view(). A change of opacity
 * clears the result, so a gtot does not stay beside an opacity it was not computed for.
 */
#include "dialogs/infodialogschermincl.h"

#include "declarations/screenreport.h"
#include "method/screens.h"
#include "reference/glassreads.h"
#include "toolkit/dialogdesk.h"
#include "toolkit/referencedata.h"
#include "toolkit/screengtot.h"
#include "toolkit/screenreportsave.h"
#include "toolkit/windowsupport.h"
#include "ui_infodialogschermincl.h"

namespace {

// Row index used for a glass type outside the four: the table's fifth row.
constexpr int kOtherGlassRow = 4;

} // namespace

InfoDialog_Schermincl::InfoDialog_Schermincl(QLineEdit *target, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::InfoDialog_Schermincl>())
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Schermatura obliqua"));
    brisola::toolkit::setWindowIconFromFile(this);
    target_line_edit_principale = target;

    // Filled before the handler is connected: the initial selection clears nothing.
    load_opacitas();

    connect(ui->comboBox_opacscherincl, &QComboBox::currentIndexChanged, this,
        &InfoDialog_Schermincl::on_combobox_selectOPAC);
    connect(ui->pushButton_PULISCIschrincl, &QPushButton::clicked, this,
        &InfoDialog_Schermincl::BottonePULISCI);
    connect(ui->pushButton_SALVAESCIscherincl, &QPushButton::clicked, this,
        &InfoDialog_Schermincl::BottoneESCI);
    connect(ui->pushButton_CALCOLAGTOTscherincl, &QPushButton::clicked, this,
        &InfoDialog_Schermincl::BottoneCALCOLA);
    connect(ui->pushButton_REPORTscherincl, &QPushButton::clicked, this,
        &InfoDialog_Schermincl::BottoneREPORT);

    // Gives the factors their values; BottoneCALCOLA reads them, so this has to run before the
    // dialog can be used.
    initialize_defaults();

    // The structure is filled by position. This dialog has a report button but no guide, so
    // nullptr and {} hold the guide's place.
    brisola::toolkit::arrangeDialogForDesk(this,
        { ui->pushButton_CALCOLAGTOTscherincl, QStringLiteral("Calcola il gtot"),
            ui->pushButton_REPORTscherincl, QStringLiteral("Salva il report del gtot"), nullptr, {},
            {
                { ui->label_tipovetroschincl, ui->lineEdit_tipovetroschermincl },
                { ui->label_esposizioneschermincl, ui->lineEdit_esposizioneschermincl },
                { ui->label_opacscherincl, ui->comboBox_opacscherincl },
                { ui->label_gtotschervert, ui->lineEdit_gtotschermincl },
            },
            ui->label_imageschermincl, QStringLiteral(":/Brisolaresource/images/inclinata.png"),
            QStringLiteral("Schermatura inclinata"),
            QStringLiteral("Tenda a braccetti tenuta inclinata, con β tra 30° e 60°") });
}

InfoDialog_Schermincl::~InfoDialog_Schermincl()
{
    // ui is destroyed before the QDialog base deletes the widgets. A selection change signalled
    // during that deletion would reach clearResult, which reads ui through view().
    brisola::toolkit::detachFromChildren(this);
}

void InfoDialog_Schermincl::initialize_defaults()
{
    // Reduction factors of an inclined external screen (UNI EN 14500).
    fattore_opaco = 0.25;
    fattore_semitrasp = 0.35;
    // fattore and sceltavetro record the latest calculation; these are their values until
    // BottoneCALCOLA replaces them.
    fattore = brisola::calc::kNoMethodFactor;
    sceltavetro = kOtherGlassRow;
}

void InfoDialog_Schermincl::setGlassType(const QString &glassType)
{
    // BottoneCALCOLA reads the glass type back from this field, so the text has to be an entry
    // glassRowIndex knows; any other ends on the fifth row.
    ui->lineEdit_tipovetroschermincl->setText(glassType);
}

void InfoDialog_Schermincl::setExposure(const QString &exposure)
{
    // The exposure is not passed to the calculation; BottoneREPORT reads it from here.
    ui->lineEdit_esposizioneschermincl->setText(exposure);
}

// The caller owns the connection, which closes with the pointer. It can be null, so it has to be
// tested before use.
std::unique_ptr<brisola::reference::Database> InfoDialog_Schermincl::get_db_connection()
{
    return brisola::toolkit::connectOrWarn(this);
}

// This method and the two after it name the same source, so the entries read, the last entry and
// the filled list agree.
QStringList InfoDialog_Schermincl::get_opacitas()
{
    return brisola::toolkit::readPickEntries(this, brisola::toolkit::inclinedOpacitySource());
}

std::optional<QString> InfoDialog_Schermincl::get_last_opacitas()
{
    return brisola::toolkit::readLastPickEntry(this, brisola::toolkit::inclinedOpacitySource());
}

void InfoDialog_Schermincl::load_opacitas()
{
    brisola::toolkit::loadPickList(
        this, ui->comboBox_opacscherincl, brisola::toolkit::inclinedOpacitySource());
}

// Built anew on each call from pointers to the dialog's own widgets, so it can be used only after
// setupUi. Designated initialisers must follow the order in which the structure declares its
// members.
brisola::toolkit::ScreenGtotView InfoDialog_Schermincl::view() const
{
    return { .glassType = ui->lineEdit_tipovetroschermincl,
        .result = ui->lineEdit_gtotschermincl,
        .report = ui->pushButton_REPORTscherincl };
}

void InfoDialog_Schermincl::clearResult()
{
    brisola::toolkit::clearScreenGtot(view());
}

// The index is not needed: any new selection, the placeholder included, makes the shown gtot
// outdated.
void InfoDialog_Schermincl::on_combobox_selectOPAC(int)
{
    clearResult();
}

void InfoDialog_Schermincl::BottoneCALCOLA()
{
    const int row = brisola::reference::glassRowIndex(ui->lineEdit_tipovetroschermincl->text());
    // Rows count from 0, so an unknown glass with a negative index gets 4, the fifth row, while a
    // known one at 2 stays at 2.
    sceltavetro = row < 0 ? kOtherGlassRow : row;

    const auto outcome = brisola::toolkit::calculateScreenGtot(this, view(), sceltavetro,
        brisola::glazing::InclinedScreen { .opacity = ui->comboBox_opacscherincl->currentText(),
            .fattoreOpaco = fattore_opaco,
            .fattoreSemitrasp = fattore_semitrasp });
    // The outcome can be empty, and so can its factor, hence the two tests in this order. If
    // either is empty, fattore keeps its earlier value.
    if (outcome && outcome->factor)
        fattore = *outcome->factor;
}

void InfoDialog_Schermincl::BottonePULISCI()
{
    brisola::toolkit::selectEntry(ui->comboBox_opacscherincl, brisola::reference::placeholder());
    // Needed for the case where the placeholder is already selected: the index then does not
    // change and no signal clears the result.
    clearResult();
}

void InfoDialog_Schermincl::BottoneESCI()
{
    brisola::toolkit::handBack(
        this, ui->lineEdit_gtotschermincl->text().trimmed(), target_line_edit_principale);
}

void InfoDialog_Schermincl::BottoneREPORT()
{
    // The lambda reads the widgets when saveScreenReport calls it, whereas the datasheet dialog
    // collects its texts beforehand.
    brisola::toolkit::saveScreenReport(
        this, brisola::declarations::ScreenVariant::Inclined, [this] {
            brisola::declarations::ScreenReportTexts texts;
            texts.opacita = ui->comboBox_opacscherincl->currentText();
            texts.esposizione = ui->lineEdit_esposizioneschermincl->text();
            texts.gtot = ui->lineEdit_gtotschermincl->text();
            texts.tipoVetro = ui->lineEdit_tipovetroschermincl->text();
            return texts;
        });
}
