/*
 * Runs the dialog that works out gtot for an inclined external screen. Glass type and exposure
 * come in from outside as text, opacity is picked from a list loaded at construction, and a press
 * of the calculate button combines the glass's g with a reduction factor chosen by opacity. The
 * result field is the one record of the outcome: the report and the hand-back to the caller's line
 * edit both read it again. The report button is enabled after a successful calculation and
 * disabled whenever the result is cleared.
 */
#include "dialogs/infodialogschermincl.h"

#include "calc/numfmt.h"
#include "calc/screens.h"
#include "data/glassreads.h"
#include "reports/screenreport.h"
#include "ui_infodialogschermincl.h"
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

// Compared with the combo box's current text to tell that no opacity has been chosen yet.
const QString kSeleziona = brisola::data::name(brisola::vocab::kPlaceholder);

// Row index used for a glass type outside the four: the table's fifth row.
constexpr int kOtherGlassRow = 4;

const PickListSource &opacitySource()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The two error texts are told apart by position alone: whole list first, last entry
    // second.
    static const PickListSource source {
        brisola::data::kInclinedOpacityList,
        QStringLiteral("Errore durante la lettura delle opacita:"),
        QStringLiteral("Errore durante la lettura dell’ultima opacita:"),
    };
    return source;
}

} // namespace

InfoDialog_Schermincl::InfoDialog_Schermincl(QLineEdit *target, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::InfoDialog_Schermincl>())
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Schermatura obliqua"));
    brisola::widgets::setWindowIconFromFile(this);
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

    initialize_defaults();

    // The braces are filled by position: calculate button, report button, then a third button,
    // left as nullptr with an empty text because this dialog has no guide button. Moving an entry
    // changes which role a widget gets.
    brisola::widgets::arrangeDialogForDesk(this,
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
    // Runs while ui and this class's slots still exist. The child widgets are deleted later, in
    // the QWidget base destructor, when the derived part of the object is already gone.
    brisola::widgets::detachFromChildren(this);
}

// Both factors must be set before BottoneCALCOLA runs, as it passes them to inclinedFactor. The
// other two values are starting values that a calculation overwrites.
void InfoDialog_Schermincl::initialize_defaults()
{
    // Reduction factors of an inclined external screen (UNI EN 14500).
    fattore_opaco = 0.25;
    fattore_semitrasp = 0.35;
    fattore = brisola::calc::kNoMethodFactor;
    sceltavetro = kOtherGlassRow;
}

void InfoDialog_Schermincl::setGlassType(const QString &glassType)
{
    ui->lineEdit_tipovetroschermincl->setText(glassType);
}

// The exposure is shown and goes into the report; the factor of an inclined screen depends on
// opacity alone.
void InfoDialog_Schermincl::setExposure(const QString &exposure)
{
    ui->lineEdit_esposizioneschermincl->setText(exposure);
}

std::unique_ptr<brisola::data::Database> InfoDialog_Schermincl::get_db_connection()
{
    return brisola::widgets::connectOrWarn(this);
}

QStringList InfoDialog_Schermincl::get_opacitas()
{
    return brisola::widgets::readPickEntries(this, opacitySource());
}

std::optional<QString> InfoDialog_Schermincl::get_last_opacitas()
{
    return brisola::widgets::readLastPickEntry(this, opacitySource());
}

void InfoDialog_Schermincl::load_opacitas()
{
    brisola::widgets::loadPickList(this, ui->comboBox_opacscherincl, opacitySource());
}

// Keeps the field and the button in step: a report cannot be asked for while there is no gtot to
// put in it.
void InfoDialog_Schermincl::clearResult()
{
    ui->pushButton_REPORTscherincl->setEnabled(false);
    ui->lineEdit_gtotschermincl->clear();
}

void InfoDialog_Schermincl::on_combobox_selectOPAC(int)
{
    clearResult();
}

// Goes from glass type to table row, from row to g, from opacity to factor, and then to gtot. Each
// step that fails returns before the result field is written.
void InfoDialog_Schermincl::BottoneCALCOLA()
{
    const int row = brisola::data::glassRowIndex(ui->lineEdit_tipovetroschermincl->text());
    // glassRowIndex gives a negative number for a type it does not know. Replacing it with 4 here
    // also makes the later casts to std::size_t valid.
    sceltavetro = row < 0 ? kOtherGlassRow : row;

    // The optional lets the rows outlive the inner block, while the connection is released at the
    // block's end, before a message box can hold up the function.
    std::optional<brisola::data::Read<std::vector<brisola::data::GlassRow>>> read;
    {
        const auto db = get_db_connection();
        if (!db)
            return;
        read.emplace(brisola::data::readGlassTable(*db, brisola::data::GlassColumns::G));
    }
    if (!read->ok()) {
        if (read->failure().kind == brisola::data::FailureKind::Query)
            showMessage(this, MessageKind::Critical, QStringLiteral("Errore Query"),
                QStringLiteral("Errore durante l'esecuzione della query:\n")
                    + read->failure().detail);
        return; // an unreadable g ends the press without a message
    }
    const std::vector<brisola::data::GlassRow> &rows = read->value();

    // Rows are addressed by position, so the fallback index 4 needs at least five rows: with four,
    // 4 >= 4 holds and the warning is shown instead of reading past the end.
    if (static_cast<std::size_t>(sceltavetro) >= rows.size()) {
        showMessage(this, MessageKind::Warning, QStringLiteral("Errore Dati"),
            QStringLiteral("Errore: indice 'sceltavetro' (%1) non valido per i dati Gsolov "
                           "recuperati.")
                .arg(sceltavetro));
        return;
    }
    const double g = rows[static_cast<std::size_t>(sceltavetro)].g;

    const QString opacity = ui->comboBox_opacscherincl->currentText();
    fattore
        = brisola::calc::inclinedFactor(opacity.toStdString(), fattore_opaco, fattore_semitrasp);
    // Nothing has to be cleared here: going back to the placeholder changes the index, and
    // on_combobox_selectOPAC has then already emptied the result.
    if (opacity == kSeleziona) {
        showMessage(this, MessageKind::Information, QStringLiteral("Attenzione"),
            QStringLiteral("Seleziona l'opacità della schermatura."));
        return;
    }

    const brisola::calc::GtotResult gtot = brisola::calc::factorGtot(g, fattore);
    if (gtot.status != GtotStatus::Ok) {
        // No reduction factor for this opacity: no number is shown or handed
        // back rather than 1000 × g.
        clearResult();
        showMessage(this, MessageKind::Warning, QStringLiteral("Attenzione"),
            QStringLiteral("Con le selezioni fatte non è possibile calcolare il gtot: "
                           "nessun fattore di riduzione si applica all'opacità scelta."));
        return;
    }
    ui->lineEdit_gtotschermincl->setText(
        QString::fromStdString(brisola::calc::formatFixed2(gtot.value)));
    ui->pushButton_REPORTscherincl->setEnabled(true);
}

// Changing the selection already clears the result through the signal, but Qt sends none when the
// placeholder is already current, so the result is cleared explicitly too. Glass type and exposure
// stay as they were set.
void InfoDialog_Schermincl::BottonePULISCI()
{
    brisola::widgets::selectEntry(ui->comboBox_opacscherincl, kSeleziona);
    clearResult();
}

// Passes on the text as displayed, so the caller gets the formatted figure and not the full
// double. Without a calculation the text is empty.
void InfoDialog_Schermincl::BottoneESCI()
{
    brisola::widgets::handBack(
        this, ui->lineEdit_gtotschermincl->text().trimmed(), target_line_edit_principale);
}

void InfoDialog_Schermincl::BottoneREPORT()
{
    // The lambda collects the texts when saveScreenReport calls it. Colour and position are left
    // at their defaults, since this dialog has no such fields.
    brisola::widgets::saveScreenReport(this, brisola::reports::ScreenVariant::Inclined, [this] {
        brisola::reports::ScreenReportTexts texts;
        texts.opacita = ui->comboBox_opacscherincl->currentText();
        texts.esposizione = ui->lineEdit_esposizioneschermincl->text();
        texts.gtot = ui->lineEdit_gtotschermincl->text();
        texts.tipoVetro = ui->lineEdit_tipovetroschermincl->text();
        return texts;
    });
}
