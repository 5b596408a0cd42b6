/*
 * Runs the dialog that works out gtot for a horizontal external screen, where the reduction factor
 * depends on the exposure as well as on the opacity. The caller supplies glass type and exposure
 * as text and the user picks the opacity. A calculation reads g for the glass from the database,
 * selects one of six factors held by the dialog, and writes the formatted gtot to the result
 * field. Report and hand-back take their figure from that field, and a change of opacity empties
 * it and disables the report.
 */
#include "dialogs/infodialogschermoriz.h"

#include "calc/numfmt.h"
#include "calc/screens.h"
#include "data/glassreads.h"
#include "reports/screenreport.h"
#include "ui_infodialogschermoriz.h"
#include "widgets/dialogdesk.h"
#include "widgets/messages.h"
#include "widgets/referencedata.h"
#include "widgets/screenreportsave.h"
#include "widgets/windowsupport.h"

#include <QFileInfo>
#include <QIcon>

using brisola::calc::GtotStatus;
using brisola::widgets::MessageKind;
using brisola::widgets::PickListSource;
using brisola::widgets::showMessage;

namespace {

// Marks the combo box entry that stands for no choice; BottoneCALCOLA stops on it and
// BottonePULISCI returns to it.
const QString kSeleziona = brisola::data::name(brisola::vocab::kPlaceholder);

// Row index used for a glass type outside the four: the table's fifth row.
constexpr int kOtherGlassRow = 4;

// The horizontal screen offers the same opacity list as the inclined one, so a change to that
// list's entries shows up in both dialogs.
const PickListSource &opacitySource()
{
    static const PickListSource source {
        brisola::data::kInclinedOpacityList,
        QStringLiteral("Errore durante la lettura delle opacita:"),
        QStringLiteral("Errore durante la lettura dell’ultima opacita:"),
    };
    return source;
}

} // namespace

InfoDialog_Schermoriz::InfoDialog_Schermoriz(QLineEdit *target, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::InfoDialog_Schermoriz>())
{
    // Creates the widgets that the rest of the constructor loads, connects and arranges, so it has
    // to come first.
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Schermatura orizzontale"));
    brisola::widgets::setWindowIconFromFile(this);
    target_line_edit_principale = target;
    // Gives the factors their values before a calculate press can be handled.
    initialize_values();

    // Filled before the handler is connected: the initial selection clears nothing.
    load_opacitas();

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

    // The entries are matched by position, not by name. The nullptr and empty text after the
    // report button fill the place of a guide button, which this dialog does not have.
    brisola::widgets::arrangeDialogForDesk(this,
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
    // Must stay in the destructor body: here the form and the slots still exist, whereas the child
    // widgets are destroyed afterwards by the QWidget base class.
    brisola::widgets::detachFromChildren(this);
}

// Copies the defaults of HorizontalFactors into members, so the numbers themselves are kept in the
// calc code and not here. BottoneCALCOLA later packs the members into the same struct again.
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
    fattore = brisola::calc::kNoMethodFactor;
    sceltavetro = kOtherGlassRow;
}

void InfoDialog_Schermoriz::setGlassType(const QString &glassType)
{
    ui->lineEdit_tipodivetroschermoriz->setText(glassType);
}

// BottoneCALCOLA reads this text back to choose the factor, so the exposure has to be set before
// the button is pressed.
void InfoDialog_Schermoriz::setExposure(const QString &exposure)
{
    ui->lineEdit_esposizioneschermoriz->setText(exposure);
}

std::unique_ptr<brisola::data::Database> InfoDialog_Schermoriz::get_db_connection()
{
    return brisola::widgets::connectOrWarn(this);
}

QStringList InfoDialog_Schermoriz::get_opacitas()
{
    return brisola::widgets::readPickEntries(this, opacitySource());
}

std::optional<QString> InfoDialog_Schermoriz::get_last_opacitas()
{
    return brisola::widgets::readLastPickEntry(this, opacitySource());
}

void InfoDialog_Schermoriz::load_opacitas()
{
    brisola::widgets::loadPickList(this, ui->comboBox_opacscheroriz, opacitySource());
}

// Text and button change together, so an empty result is never paired with an enabled report
// button.
void InfoDialog_Schermoriz::clearResult()
{
    ui->pushButton_REPORTscheroriz->setEnabled(false);
    ui->lineEdit_gtotschermoriz->clear();
}

// The new index is not needed, because the calculation reads the current text afresh. What matters
// is that a gtot worked out for the former opacity does not stay on show.
void InfoDialog_Schermoriz::on_combobox_selectOPAC(int)
{
    clearResult();
}

// Finds g first and the factor second, and writes to the result field only once factorGtot reports
// Ok. The glass text is kept in a local because the message for a missing row quotes it.
void InfoDialog_Schermoriz::BottoneCALCOLA()
{
    const QString glass = ui->lineEdit_tipodivetroschermoriz->text();
    const int row = brisola::data::glassRowIndex(glass);
    // A type that glassRowIndex does not recognise gives a negative index and is treated as the
    // fifth row, index 4. From here on the index is never negative.
    sceltavetro = row < 0 ? kOtherGlassRow : row;

    // Declared outside the block so that the rows survive it; the connection is closed over by the
    // block and destroyed there, before messages are shown or figures worked out.
    std::optional<brisola::data::Read<std::vector<brisola::data::GlassRow>>> read;
    {
        const auto db = get_db_connection();
        if (!db)
            return;
        read.emplace(brisola::data::readGlassTable(*db, brisola::data::GlassColumns::G));
    }
    if (!read->ok()) {
        const brisola::data::Failure &failure = read->failure();
        if (failure.kind == brisola::data::FailureKind::Query)
            showMessage(this, MessageKind::Critical, QStringLiteral("Errore Query"),
                QStringLiteral("Errore nel recupero dati:\n") + failure.detail);
        // A NULL g ends the press without a message; a text that is no number is told.
        else if (failure.kind != brisola::data::FailureKind::NullCell)
            showMessage(this, MessageKind::Critical, QStringLiteral("Errore Dati"),
                QStringLiteral("Errore nella conversione di un valore 'g' dal database."));
        return;
    }
    const std::vector<brisola::data::GlassRow> &rows = read->value();

    // Guards the access by position below. For example, a table of three rows with index 4 ends
    // here, and the warning names both the glass text and the index used.
    if (static_cast<std::size_t>(sceltavetro) >= rows.size()) {
        showMessage(this, MessageKind::Warning, QStringLiteral("Errore Dati"),
            QStringLiteral("Tipo di vetro '%1' non trovato o indice (sceltavetro=%2) non "
                           "valido per i dati del database.")
                .arg(glass)
                .arg(sceltavetro));
        return;
    }
    const double g = rows[static_cast<std::size_t>(sceltavetro)].g;

    const QString opacity = ui->comboBox_opacscheroriz->currentText();
    // Six doubles filled by position, so the order must follow the declaration in
    // HorizontalFactors: south, east/west, south-east/south-west, first opaque and then
    // semi-transparent. The compiler would not notice two of them swapped.
    const brisola::calc::HorizontalFactors factors {
        fattore_opaco_sud,
        fattore_opaco_est_ovest,
        fattore_opaco_sudest_sudovest,
        fattore_semitrasp_sud,
        fattore_semitrasp_est_ovest,
        fattore_semitrasp_sudest_sudovest,
    };
    // Runs before the placeholder is tested, so fattore may be set on a press that then stops.
    // That value is not reused: the next press that gets this far overwrites it.
    fattore = brisola::calc::horizontalFactor(
        opacity.toStdString(), ui->lineEdit_esposizioneschermoriz->text().toStdString(), factors);
    // Tested ahead of factorGtot so that a missing choice gets its own message and not the one
    // about no factor applying.
    if (opacity == kSeleziona) {
        showMessage(this, MessageKind::Information, QStringLiteral("Attenzione"),
            QStringLiteral("Seleziona l'opacità della schermatura."));
        return;
    }

    const brisola::calc::GtotResult gtot = brisola::calc::factorGtot(g, fattore);
    if (gtot.status != GtotStatus::Ok) {
        // No reduction factor for this opacity and exposure: no number is shown
        // or handed back rather than 1000 × g.
        clearResult();
        showMessage(this, MessageKind::Warning, QStringLiteral("Attenzione"),
            QStringLiteral("Con le selezioni fatte non è possibile calcolare il gtot: "
                           "nessun fattore di riduzione si applica all'opacità e "
                           "all'esposizione scelte."));
        return;
    }
    ui->lineEdit_gtotschermoriz->setText(
        QString::fromStdString(brisola::calc::formatFixed2(gtot.value)));
    // Enabled last, once the field holds the figure the report will quote.
    ui->pushButton_REPORTscheroriz->setEnabled(true);
}

// The explicit clearResult covers the case where the placeholder is already selected: the index
// does not change then, so the combo box sends no signal.
void InfoDialog_Schermoriz::BottonePULISCI()
{
    brisola::widgets::selectEntry(ui->comboBox_opacscheroriz, kSeleziona);
    clearResult();
}

// The field's text is handed back, trimmed, and is empty if no gtot has been worked out since the
// last clearing.
void InfoDialog_Schermoriz::BottoneESCI()
{
    brisola::widgets::handBack(
        this, ui->lineEdit_gtotschermoriz->text().trimmed(), target_line_edit_principale);
}

void InfoDialog_Schermoriz::BottoneREPORT()
{
    // Captures this and reads the widgets at the moment the lambda is called, so the report
    // repeats what the dialog displays then.
    brisola::widgets::saveScreenReport(this, brisola::reports::ScreenVariant::Horizontal, [this] {
        brisola::reports::ScreenReportTexts texts;
        texts.opacita = ui->comboBox_opacscheroriz->currentText();
        texts.esposizione = ui->lineEdit_esposizioneschermoriz->text();
        texts.gtot = ui->lineEdit_gtotschermoriz->text();
        texts.tipoVetro = ui->lineEdit_tipodivetroschermoriz->text();
        return texts;
    });
}
