/*
 * Works out gtot for glass behind a horizontal external screen, from an opacity picked in a list
 * and a glass type and exposure put in by the opener. The constructor seeds the reduction factors,
 * fills the list and only then connects the handlers. A calculation receives the widgets through
 * view(), and the gtot field it fills is what the report and the hand-back to the main form read
 * later. A change of opacity clears the result, so that a value shown belongs to the current
 * choice.
 */
#include "dialogs/infodialogschermoriz.h"

#include "declarations/screenreport.h"
#include "method/screens.h"
#include "reference/glassreads.h"
#include "toolkit/dialogdesk.h"
#include "toolkit/referencedata.h"
#include "toolkit/screengtot.h"
#include "toolkit/screenreportsave.h"
#include "toolkit/windowsupport.h"
#include "ui_infodialogschermoriz.h"

namespace {

// Row index used for a glass type outside the four: the table's fifth row.
constexpr int kOtherGlassRow = 4;

} // namespace

InfoDialog_Schermoriz::InfoDialog_Schermoriz(QLineEdit *target, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::InfoDialog_Schermoriz>())
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Schermatura orizzontale"));
    brisola::toolkit::setWindowIconFromFile(this);
    target_line_edit_principale = target;
    // Sets the factors before any handler is connected, because BottoneCALCOLA reads them from the
    // members at each press and has no defaults of its own.
    initialize_values();

    // Filled before the handler is connected: the initial selection clears nothing.
    load_opacitas();

    // Qt emits currentIndexChanged only when the index really changes, so picking the same opacity
    // again keeps the result.
    connect(ui->comboBox_opacscheroriz, &QComboBox::currentIndexChanged, this,
        &InfoDialog_Schermoriz::on_combobox_selectOPAC);
    connect(ui->pushButton_PULISCIscheroriz, &QPushButton::clicked, this,
        &InfoDialog_Schermoriz::BottonePULISCI);
    connect(ui->pushButton_SALVAESCIscheroriz, &QPushButton::clicked, this,
        &InfoDialog_Schermoriz::BottoneESCI);
    connect(ui->pushButton_CALCOLAGTOTscheroriz, &QPushButton::clicked, this,
        &InfoDialog_Schermoriz::BottoneCALCOLA);
    connect(ui->pushButton_REPORTscheroriz, &QPushButton::clicked, this,
        &InfoDialog_Schermoriz::BottoneREPORT);

    brisola::toolkit::arrangeDialogForDesk(this,
        { ui->pushButton_CALCOLAGTOTscheroriz, QStringLiteral("Calcola il gtot"),
            ui->pushButton_REPORTscheroriz, QStringLiteral("Salva il report del gtot"), nullptr, {},
            {
                { ui->label_tipovetroschoriz, ui->lineEdit_tipodivetroschermoriz },
                { ui->label_esposizionescheroriz, ui->lineEdit_esposizioneschermoriz },
                { ui->label_opacscheroriz, ui->comboBox_opacscheroriz },
                { ui->label_gtotschervert, ui->lineEdit_gtotschermoriz },
            },
            ui->label_imageschermincl,
            QStringLiteral(":/Brisolaresource/images/orrizontale scelta.jpg"),
            QStringLiteral("Schermatura orizzontale"),
            QStringLiteral("Tenda a bracci snodati quasi orizzontale, con β tra 60° e 90°") });
}

InfoDialog_Schermoriz::~InfoDialog_Schermoriz()
{
    // Must stay in the destructor body: at this point ui and the child widgets still exist, while
    // afterwards ui is released and the base class deletes the children.
    brisola::toolkit::detachFromChildren(this);
}

void InfoDialog_Schermoriz::initialize_values()
{
    // Reduction factors of a horizontal external screen (UNI EN 14500).
    const brisola::calc::HorizontalFactors defaults;
    fattore_opaco_sud = defaults.opacoSud;
    fattore_opaco_est_ovest = defaults.opacoEstOvest;
    fattore_opaco_sudest_sudovest = defaults.opacoSudEstOvest;
    fattore_semitrasp_sud = defaults.semitraspSud;
    fattore_semitrasp_est_ovest = defaults.semitraspEstOvest;
    fattore_semitrasp_sudest_sudovest = defaults.semitraspSudEstOvest;
    // Holds the no-method value until a calculation yields a factor.
    fattore = brisola::calc::kNoMethodFactor;
    sceltavetro = kOtherGlassRow;
}

// The text is matched against the glass names at each calculation; one that matches none is
// treated as the fifth table row.
void InfoDialog_Schermoriz::setGlassType(const QString &glassType)
{
    ui->lineEdit_tipodivetroschermoriz->setText(glassType);
}

void InfoDialog_Schermoriz::setExposure(const QString &exposure)
{
    ui->lineEdit_esposizioneschermoriz->setText(exposure);
}

std::unique_ptr<brisola::reference::Database> InfoDialog_Schermoriz::get_db_connection()
{
    return brisola::toolkit::connectOrWarn(this);
}

// Horizontal screens take their opacity entries from the inclined screen's source, so a change to
// that source alters this list too.
QStringList InfoDialog_Schermoriz::get_opacitas()
{
    return brisola::toolkit::readPickEntries(this, brisola::toolkit::inclinedOpacitySource());
}

std::optional<QString> InfoDialog_Schermoriz::get_last_opacitas()
{
    return brisola::toolkit::readLastPickEntry(this, brisola::toolkit::inclinedOpacitySource());
}

void InfoDialog_Schermoriz::load_opacitas()
{
    brisola::toolkit::loadPickList(
        this, ui->comboBox_opacscheroriz, brisola::toolkit::inclinedOpacitySource());
}

// Bundles pointers to live widgets, not copies of their texts, so the view must not outlive the
// dialog.
brisola::toolkit::ScreenGtotView InfoDialog_Schermoriz::view() const
{
    return { .glassType = ui->lineEdit_tipodivetroschermoriz,
        .result = ui->lineEdit_gtotschermoriz,
        .report = ui->pushButton_REPORTscheroriz };
}

void InfoDialog_Schermoriz::clearResult()
{
    brisola::toolkit::clearScreenGtot(view());
}

void InfoDialog_Schermoriz::on_combobox_selectOPAC(int)
{
    clearResult();
}

void InfoDialog_Schermoriz::BottoneCALCOLA()
{
    const int row = brisola::reference::glassRowIndex(ui->lineEdit_tipodivetroschermoriz->text());
    // A negative index means the name is unknown: -1 becomes row 4, while a known row such as 2 is
    // kept.
    sceltavetro = row < 0 ? kOtherGlassRow : row;

    // The values are matched by position, so their order must follow the members of
    // HorizontalFactors; two swapped numbers would still compile.
    const brisola::calc::HorizontalFactors factors {
        fattore_opaco_sud,
        fattore_opaco_est_ovest,
        fattore_opaco_sudest_sudovest,
        fattore_semitrasp_sud,
        fattore_semitrasp_est_ovest,
        fattore_semitrasp_sudest_sudovest,
    };
    const auto outcome = brisola::toolkit::calculateScreenGtot(this, view(), sceltavetro,
        brisola::glazing::HorizontalScreen { .opacity = ui->comboBox_opacscheroriz->currentText(),
            .exposure = ui->lineEdit_esposizioneschermoriz->text(),
            .factors = factors });
    // A calculation without an outcome or without a factor leaves the value of the previous one in
    // place.
    if (outcome && outcome->factor)
        fattore = *outcome->factor;
}

void InfoDialog_Schermoriz::BottonePULISCI()
{
    brisola::toolkit::selectEntry(ui->comboBox_opacscheroriz, brisola::reference::placeholder());
    // Needed even though selecting the placeholder can trigger the list handler: when the
    // placeholder is already selected, no signal comes.
    clearResult();
}

void InfoDialog_Schermoriz::BottoneESCI()
{
    brisola::toolkit::handBack(
        this, ui->lineEdit_gtotschermoriz->text().trimmed(), target_line_edit_principale);
}

void InfoDialog_Schermoriz::BottoneREPORT()
{
    brisola::toolkit::saveScreenReport(
        this, brisola::declarations::ScreenVariant::Horizontal, [this] {
            // The texts are read when saveScreenReport calls this function, not when it is
            // created. The colour and position used by the parallel screen's report are left unset
            // here.
            brisola::declarations::ScreenReportTexts texts;
            texts.opacita = ui->comboBox_opacscheroriz->currentText();
            texts.esposizione = ui->lineEdit_esposizioneschermoriz->text();
            texts.gtot = ui->lineEdit_gtotschermoriz->text();
            texts.tipoVetro = ui->lineEdit_tipodivetroschermoriz->text();
            return texts;
        });
}
