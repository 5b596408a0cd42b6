/*
 * Runs the dialog for gtot of a screen vertical or parallel to the window, which depends on glass
 * type, opacity, colour and position. The dialog itself does no arithmetic: it gathers the choices
 * and its conductances into a ParallelScreen and gives them to calculateScreenGtot, along with a
 * view of the widgets involved. A change in one of the three lists clears the result, so a figure
 * does not outlive the choices behind it. Report and hand-back read the displayed texts.
 */
#include "dialogs/infodialogschermvert.h"

#include "data/glassreads.h"
#include "reports/screenreport.h"
#include "ui_infodialogschermvert.h"
#include "widgets/dialogdesk.h"
#include "widgets/referencedata.h"
#include "widgets/screengtot.h"
#include "widgets/screenreportsave.h"
#include "widgets/windowsupport.h"

InfoDialog_Schermvert::InfoDialog_Schermvert(QLineEdit *target, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::InfoDialog_Schermvert>())
{
    // The combo boxes loaded below exist only after this call.
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Schermatura verticale o parallela"));
    brisola::widgets::setWindowIconFromFile(this);
    target_line_edit_principale = target;

    // A default-constructed Conductances supplies the starting values, which keeps the numbers in
    // one place outside the dialog.
    const brisola::calc::Conductances defaults;
    G1 = defaults.G1;
    G2 = defaults.G2;
    G3 = defaults.G3;
    G4 = defaults.G4;

    // Filled before the handlers are connected: the initial selections clear nothing.
    load_opacitas();
    // Each list is loaded by a separate call with its own source, so the three do not depend on
    // one another's order, only on coming before the connections.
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

    // Positional like the member order of the struct it fills: calculate, report, then nullptr and
    // an empty text where a guide button would go. The label and field pairs include no exposure,
    // as this form has none.
    brisola::widgets::arrangeDialogForDesk(this,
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
    // Has to happen before the members and the base class are torn down, since the QWidget
    // destructor deletes the child widgets when the slots here can no longer be called.
    brisola::widgets::detachFromChildren(this);
}

void InfoDialog_Schermvert::setGlassType(const QString &glassType)
{
    ui->lineEdit_tipodivetroschermvert->setText(glassType);
}

std::unique_ptr<brisola::data::Database> InfoDialog_Schermvert::get_db_connection()
{
    return brisola::widgets::connectOrWarn(this);
}

// Uses the same source as load_opacitas, so both work from one list and one set of error texts.
// The colour and position readers follow the same pattern with their own sources.
QStringList InfoDialog_Schermvert::get_opacitas()
{
    return brisola::widgets::readPickEntries(this, brisola::widgets::opacitySource());
}

std::optional<QString> InfoDialog_Schermvert::get_last_opacitas()
{
    return brisola::widgets::readLastPickEntry(this, brisola::widgets::opacitySource());
}

void InfoDialog_Schermvert::load_opacitas()
{
    brisola::widgets::loadPickList(
        this, ui->comboBox_opacschervert, brisola::widgets::opacitySource());
}

QStringList InfoDialog_Schermvert::get_colori()
{
    return brisola::widgets::readPickEntries(this, brisola::widgets::colourSource());
}

std::optional<QString> InfoDialog_Schermvert::get_last_colori()
{
    return brisola::widgets::readLastPickEntry(this, brisola::widgets::colourSource());
}

void InfoDialog_Schermvert::load_colori()
{
    brisola::widgets::loadPickList(
        this, ui->comboBox_coloreschervert, brisola::widgets::colourSource());
}

QStringList InfoDialog_Schermvert::get_posizioni()
{
    return brisola::widgets::readPickEntries(this, brisola::widgets::screenPositionSource());
}

std::optional<QString> InfoDialog_Schermvert::get_last_posizioni()
{
    return brisola::widgets::readLastPickEntry(this, brisola::widgets::screenPositionSource());
}

void InfoDialog_Schermvert::load_posizioni()
{
    brisola::widgets::loadPickList(
        this, ui->comboBox_posizioneschervert, brisola::widgets::screenPositionSource());
}

// Returns the index as it comes, including a negative one for an unknown type. Unlike the inclined
// and horizontal dialogs, no fallback row is put in here; calculateScreenGtot receives the raw
// value.
int InfoDialog_Schermvert::scelta_vetro(const QString &glassType) const
{
    return brisola::data::glassRowIndex(glassType);
}

// Filled by position, so the order must match the declaration in Conductances.
brisola::calc::Conductances InfoDialog_Schermvert::conductances() const
{
    return { G1, G2, G3, G4 };
}

// Bundles the widgets that the shared gtot functions work on. It holds plain pointers into the
// form, so a view must not be kept longer than the dialog. Clearing and calculating both obtain it
// here and therefore act on the same fields.
brisola::widgets::ScreenGtotView InfoDialog_Schermvert::view() const
{
    return { .glassType = ui->lineEdit_tipodivetroschermvert,
        .result = ui->lineEdit_gtotschermvert,
        .report = ui->pushButton_REPORTschervert };
}

// Shared by the three list handlers and BottonePULISCI, so they all reset the result in the same
// way.
void InfoDialog_Schermvert::clearResult()
{
    brisola::widgets::clearScreenGtot(view());
}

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

// Reads the texts at the moment of the press and passes them on unchecked: a list still on its
// placeholder is sent as that text, and there is no test for it in this dialog.
void InfoDialog_Schermvert::BottoneCALCOLA()
{
    brisola::widgets::calculateScreenGtot(this, view(),
        scelta_vetro(ui->lineEdit_tipodivetroschermvert->text()),
        brisola::usecases::ParallelScreen { .opacity = ui->comboBox_opacschervert->currentText(),
            .colour = ui->comboBox_coloreschervert->currentText(),
            .position = ui->comboBox_posizioneschervert->currentText(),
            .conductances = conductances() });
}

// A list that really changes clears the result through its handler, up to three times in one
// press. The last call is for the case where all three were already on the placeholder and no
// signal was sent.
void InfoDialog_Schermvert::BottonePULISCI()
{
    brisola::widgets::selectEntry(ui->comboBox_coloreschervert, brisola::data::placeholder());
    brisola::widgets::selectEntry(ui->comboBox_opacschervert, brisola::data::placeholder());
    brisola::widgets::selectEntry(ui->comboBox_posizioneschervert, brisola::data::placeholder());
    clearResult();
}

// Gives the displayed figure to the line edit received at construction; with no result the text
// passed is empty.
void InfoDialog_Schermvert::BottoneESCI()
{
    brisola::widgets::handBack(
        this, ui->lineEdit_gtotschermvert->text().trimmed(), target_line_edit_principale);
}

void InfoDialog_Schermvert::BottoneREPORT()
{
    // Fills colour and position, which the other two screen reports leave out, and leaves the
    // exposure at its default because this dialog does not know it.
    brisola::widgets::saveScreenReport(this, brisola::reports::ScreenVariant::Parallel, [this] {
        brisola::reports::ScreenReportTexts texts;
        texts.opacita = ui->comboBox_opacschervert->currentText();
        texts.colore = ui->comboBox_coloreschervert->currentText();
        texts.posizione = ui->comboBox_posizioneschervert->currentText();
        texts.gtot = ui->lineEdit_gtotschermvert->text();
        texts.tipoVetro = ui->lineEdit_tipodivetroschermvert->text();
        return texts;
    });
}
