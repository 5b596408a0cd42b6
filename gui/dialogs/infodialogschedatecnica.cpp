/*
 * Computes the gtot of a glazing with a parallel screen from g, Ug, τe,B, ρe,B and the screen's
 * position, then shows it with its class and a validity note. setGlassType proposes g and Ug from
 * the reference table, and BottoneCALCOLA checks the inputs and computes. The gtot on screen, the
 * enabled report button and m_computed form one state: a successful calculation sets them together
 * and clearResult drops them together. The input fields and the position list are given
 * clearResult as their callback. BottoneREPORT declares the result as shown, while BottoneESCI
 * hands it to the caller's field and keeps the inputs behind it for handedBack.
 */
#include "dialogs/infodialogschedatecnica.h"

#include "declarations/datasheetreport.h"
#include "numbers/numfmt.h"
#include "reference/glassreads.h"
#include "reference/names.h"
#include "toolkit/messages.h"
#include "toolkit/referencedata.h"
#include "toolkit/screengtot.h"
#include "toolkit/screenreportsave.h"
#include "toolkit/windowfit.h"
#include "toolkit/windowsupport.h"
#include "ui_infodialogschedatecnica.h"

#include <QKeySequence>
#include <QShortcut>

using brisola::calc::DatasheetFault;
using brisola::toolkit::DecimalField;
using brisola::toolkit::DecimalFieldSettings;
using brisola::toolkit::MessageKind;
using brisola::toolkit::showMessage;

namespace {

// Gives an empty text for NoMethod and None: BottoneCALCOLA has its own message for the first and
// does not call this for the second. Both are listed instead of using a default, so that a
// compiler that checks enum switches can point out a value added later.
QString faultText(DatasheetFault fault)
{
    switch (fault) {
    case DatasheetFault::GOutOfRange:
        return QStringLiteral("Il fattore solare g del vetro deve essere maggiore di 0 e al "
                              "massimo 1.");
    case DatasheetFault::UgNotPositive:
        return QStringLiteral("La trasmittanza termica Ug del vetro deve essere maggiore di 0.");
    case DatasheetFault::TebOutOfRange:
        return QStringLiteral("La trasmittanza solare τe,B della schermatura deve essere "
                              "compresa tra 0 e 1.");
    case DatasheetFault::RoebOutOfRange:
        return QStringLiteral("La riflettanza solare ρe,B della schermatura deve essere "
                              "compresa tra 0 e 1.");
    case DatasheetFault::TebPlusRoebAboveOne:
        return QStringLiteral("La somma di τe,B e ρe,B non può superare 1: la schermatura non "
                              "può trasmettere e riflettere più energia solare di quella che "
                              "riceve.");
    case DatasheetFault::NoMethod:
    case DatasheetFault::None:
        break;
    }
    return {};
}

// The 0.0 is no default for missing input: BottoneCALCOLA turns empty fields away before it reads
// any value through here.
double fieldValue(const QLineEdit *edit)
{
    // Called after the final checks, which leave a number or nothing.
    return brisola::calc::parseDecimal(edit->text().toStdString()).value_or(0.0);
}

} // namespace

InfoDialog_SchedaTecnica::InfoDialog_SchedaTecnica(QLineEdit *target, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::InfoDialog_SchedaTecnica>())
{
    // Creates the child widgets, so it precedes every use of a ui pointer.
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Schermatura da scheda tecnica"));
    brisola::toolkit::setWindowIconFromFile(this);
    target_line_edit_principale = target;

    ui->lineEdit_tipovetro->setPlaceholderText(QStringLiteral("nessun tipo di vetro scelto"));
    ui->pushButton_CALCOLA->setToolTip(
        QStringLiteral("Calcola il gtot con i valori inseriti (Ctrl+Invio)"));
    ui->pushButton_PULISCI->setToolTip(QStringLiteral(
        "Svuota i dati della schermatura e riporta g e Ug ai valori del tipo di vetro"));
    ui->pushButton_REPORT->setToolTip(
        QStringLiteral("Salva la dichiarazione del gtot calcolato (Ctrl+S)"));
    ui->pushButton_SALVAESCI->setToolTip(
        QStringLiteral("Scrive il gtot calcolato nella finestra principale e chiude"));

    // Filled before any handler is connected: the initial selection clears nothing.
    brisola::toolkit::loadPickList(
        this, ui->comboBox_posizione, brisola::toolkit::screenPositionSource());

    // One callback serves the four fields and the position list; taking no argument, it can also
    // be connected to currentIndexChanged, whose index Qt then drops.
    const auto clear = [this] { clearResult(); };
    // g and Ug keep two decimals like every value of the program; the fabric's
    // values three, since datasheets give them as percentages with one decimal.
    const QString fraction = QStringLiteral("Il valore deve essere compreso tra 0 e 1");
    // A refused value stays in its field for correction; a fraction typed as
    // a percentage ("12" for τe) is asked about. The validators let three
    // integer digits through, so that a percentage reaches the check rather
    // than being cut short as it is typed.
    DecimalFieldSettings gSettings { 0.0, 100.0, 0.0, true, 1.0, false,
        QStringLiteral("Il valore deve essere maggiore di 0 e al massimo 1"),
        QStringLiteral("Errore di inserimento"), 2 };
    gSettings.keepRefused = true;
    gSettings.percentQuestion = true;
    m_g = std::make_unique<DecimalField>(ui->lineEdit_g, this, gSettings, clear);
    // The single clear pane, the worst glazing of the tables, has Ug 5.7 W/(m²·K).
    DecimalFieldSettings ugSettings { 0.0, 100.0, 0.0, true, 10.0, false,
        QStringLiteral("Il valore deve essere maggiore di 0 e al massimo 10"),
        QStringLiteral("Errore di inserimento"), 2 };
    // percentQuestion is not set for Ug, which is a transmittance in W/(m²·K) and not a fraction
    // that might be typed as a percentage.
    ugSettings.keepRefused = true;
    m_Ug = std::make_unique<DecimalField>(ui->lineEdit_Ug, this, ugSettings, clear);
    // The first flag is false here and true for g and Ug, in keeping with the messages: the
    // fabric's values may be 0, as τe,B is for an opaque fabric, while g and Ug must be greater.
    // Three decimals hold a datasheet's 12.5 % as 0.125.
    DecimalFieldSettings fabric { 0.0, 100.0, 0.0, false, 1.0, false, fraction,
        QStringLiteral("Errore di inserimento"), 3 };
    fabric.keepRefused = true;
    fabric.percentQuestion = true;
    m_teb = std::make_unique<DecimalField>(ui->lineEdit_Teb, this, fabric, clear);
    m_roeb = std::make_unique<DecimalField>(ui->lineEdit_Roeb, this, fabric, clear);
    // The lambdas copy the field pointer, since a reference to the loop variable would dangle
    // after the loop. The objects pointed to belong to the dialog, which is also the context of
    // the connections.
    for (DecimalField *field : { m_g.get(), m_Ug.get(), m_teb.get(), m_roeb.get() }) {
        QLineEdit *edit = field->lineEdit();
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this,
            [field](const QString &text) { field->replaceCommas(text); });
        // Leaving the field is checked by the event filter; Return checks
        // as leaving does.
        connect(edit, &QLineEdit::returnPressed, this, [field] { field->checkOnLeaving(); });
    }

    // The position has no DecimalField to call the callback for it, so the list's own signal drops
    // the result.
    connect(ui->comboBox_posizione, &QComboBox::currentIndexChanged, this, clear);
    connect(ui->pushButton_CALCOLA, &QPushButton::clicked, this,
        &InfoDialog_SchedaTecnica::BottoneCALCOLA);
    connect(ui->pushButton_PULISCI, &QPushButton::clicked, this,
        &InfoDialog_SchedaTecnica::BottonePULISCI);
    connect(ui->pushButton_REPORT, &QPushButton::clicked, this,
        &InfoDialog_SchedaTecnica::BottoneREPORT);
    connect(ui->pushButton_SALVAESCI, &QPushButton::clicked, this,
        &InfoDialog_SchedaTecnica::BottoneESCI);

    // Ctrl+Return (and Ctrl+Enter of the keypad) computes; Ctrl+S saves the
    // report once there is a result to declare.
    for (const QKeySequence &keys :
        { QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter) }) {
        // Goes through the button's click, so that keyboard and mouse share one path into
        // BottoneCALCOLA.
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [this] {
            if (ui->pushButton_CALCOLA->isEnabled())
                ui->pushButton_CALCOLA->click();
        });
    }
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this), &QShortcut::activated, this,
        [this] {
            // The button's enabled state tells whether there is a result to declare:
            // BottoneCALCOLA enables it on success and clearResult disables it, after which Ctrl+S
            // does nothing.
            if (ui->pushButton_REPORT->isEnabled())
                ui->pushButton_REPORT->click();
        });

    // Like the other dialogs: on a screen smaller than the form the form
    // scrolls, and the dialog opens within the screen.
    brisola::toolkit::scrollForm(this);
    brisola::toolkit::fitToScreenOnShow(this);
}

InfoDialog_SchedaTecnica::~InfoDialog_SchedaTecnica()
{
    // The members go before the QDialog base deletes the child widgets, and the constructor's
    // lambdas hold raw pointers to the DecimalField objects. The children are detached while those
    // objects still exist.
    brisola::toolkit::detachFromChildren(this);
}

bool InfoDialog_SchedaTecnica::eventFilter(QObject *watched, QEvent *event)
{
    // This dialog has no editingFinished connection. Without this call, a field left with Tab or
    // the mouse would go unchecked until Return or the calculation.
    if (brisola::toolkit::filterFieldEvents(
            { m_g.get(), m_Ug.get(), m_teb.get(), m_roeb.get() }, watched, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Can be called again for another glass: the earlier table texts are dropped before the lookup. No
// choice, a failed connection and a row not found thus all leave g and Ug empty, not filled with
// the previous glass's values.
void InfoDialog_SchedaTecnica::setGlassType(const QString &glassType)
{
    // The list's placeholder entry counts as no choice, just like an empty text, and is not shown
    // as a glass type.
    const bool chosen = !glassType.isEmpty() && glassType != brisola::reference::placeholder();
    ui->lineEdit_tipovetro->setText(chosen ? glassType : QString());
    // The long glass-type texts are read from their start; the tooltip holds them whole.
    ui->lineEdit_tipovetro->setCursorPosition(0);
    ui->lineEdit_tipovetro->setToolTip(ui->lineEdit_tipovetro->text());
    m_tableG.clear();
    m_tableUg.clear();
    if (chosen) {
        // The row the parallel screen dialog uses for the same glass type.
        const int row = brisola::reference::glassRowIndex(glassType);
        brisola::glazing::GlassRowOutcome read;
        {
            // The connection lives only in this inner block, so it is released before the warning
            // below can be shown.
            const auto db = brisola::toolkit::connectOrWarn(this);
            if (!db) {
                restoreTableValues();
                return;
            }
            read = brisola::glazing::readGlassRow(
                *db, brisola::reference::GlassColumns::UgAndG, row);
        }
        if (read.kind == brisola::glazing::GlassRowOutcome::Kind::Found) {
            // Kept as formatted text, not as a number, because BottoneREPORT compares it with the
            // field's text: a g of 0.6 is stored as "0.60".
            m_tableG = QString::fromStdString(brisola::calc::formatFixed2(read.g));
            m_tableUg = QString::fromStdString(brisola::calc::formatFixed2(read.Ug));
        } else {
            showMessage(this, MessageKind::Warning, QStringLiteral("Attenzione"),
                QStringLiteral("Impossibile leggere g e Ug del tipo di vetro dal database: "
                               "inseriscili dalla scheda tecnica del vetro."));
        }
    }
    restoreTableValues();
}

// Overwrites whatever the user typed in g and Ug, and empties both when there are no table values.
// Where the text changes, setText emits textChanged, so the field's comma handling runs as it does
// for typing.
void InfoDialog_SchedaTecnica::restoreTableValues()
{
    ui->lineEdit_g->setText(m_tableG);
    ui->lineEdit_Ug->setText(m_tableUg);
}

// Undoes everything a successful BottoneCALCOLA sets; an output added there has to be dropped here
// too, or it would stay beside inputs it was not computed from. m_handedBack is left alone, since
// it belongs to a result already handed over. Calling this with no result on screen changes
// nothing of note.
void InfoDialog_SchedaTecnica::clearResult()
{
    ui->lineEdit_gtot->clear();
    ui->label_classe->clear();
    ui->label_validita->clear();
    ui->pushButton_REPORT->setEnabled(false);
    m_computed.reset();
}

bool InfoDialog_SchedaTecnica::checkFields()
{
    // Stops at the first refused field, in the order g, Ug, τe,B, ρe,B, so the later ones are not
    // checked until that one is corrected.
    for (DecimalField *field : { m_g.get(), m_Ug.get(), m_teb.get(), m_roeb.get() }) {
        if (!field->checkInput())
            return false;
    }
    return true;
}

// Passes four gates in turn: the fields' own checks, missing data, a position without a method,
// and values the method refuses. Each one clears the earlier result before returning, so a failed
// attempt never leaves an old gtot to be saved or handed back.
void InfoDialog_SchedaTecnica::BottoneCALCOLA()
{
    // Ctrl+Return reaches here without the focus leaving the field being typed.
    if (!checkFields()) {
        clearResult();
        return;
    }

    const QString position = ui->comboBox_posizione->currentText();
    // All gaps are gathered into one message. With g and the position missing it reads "Mancano
    // alcuni dati: g del vetro, posizione della schermatura."
    QStringList missing;
    if (ui->lineEdit_g->text().isEmpty())
        missing << QStringLiteral("g del vetro");
    if (ui->lineEdit_Ug->text().isEmpty())
        missing << QStringLiteral("Ug del vetro");
    if (ui->lineEdit_Teb->text().isEmpty())
        missing << QStringLiteral("τe,B");
    if (ui->lineEdit_Roeb->text().isEmpty())
        missing << QStringLiteral("ρe,B");
    // A combo box without entries gives an empty text, so both that and the placeholder count as
    // missing.
    if (position.isEmpty() || position == brisola::reference::placeholder())
        missing << QStringLiteral("posizione della schermatura");
    if (!missing.isEmpty()) {
        clearResult();
        showMessage(this, MessageKind::Information, QStringLiteral("Attenzione"),
            QStringLiteral("Mancano alcuni dati: ") + missing.join(QStringLiteral(", "))
                + QStringLiteral("."));
        return;
    }

    // Gathered in one object, so that m_computed later keeps the very values the calculation
    // received.
    brisola::calc::DatasheetValues values;
    values.g = fieldValue(ui->lineEdit_g);
    values.Ug = fieldValue(ui->lineEdit_Ug);
    values.teb = fieldValue(ui->lineEdit_Teb);
    values.roeb = fieldValue(ui->lineEdit_Roeb);
    values.position = position.toStdString();
    const brisola::calc::DatasheetResult r = brisola::calc::datasheetGtot(values.g, values.Ug,
        values.teb, values.roeb, brisola::calc::screenPosition(values.position));
    // Handled ahead of the other faults because faultText has no text for it and the box would be
    // empty.
    if (r.fault == DatasheetFault::NoMethod) {
        clearResult();
        showMessage(this, MessageKind::Warning, QStringLiteral("Attenzione"),
            QStringLiteral("Con le selezioni fatte non è possibile calcolare il gtot: "
                           "nessun metodo semplificato si applica alla posizione "
                           "della schermatura."));
        return;
    }
    // Catches what checks of single fields cannot: τe,B 0.6 and ρe,B 0.5 are each within 0 and 1,
    // but their sum of 1.1 is a TebPlusRoebAboveOne fault.
    if (r.fault != DatasheetFault::None) {
        clearResult();
        showMessage(
            this, MessageKind::Warning, QStringLiteral("Dati non validi"), faultText(r.fault));
        return;
    }

    // From here on the two-decimal text is the result: the field, the report and the hand-back use
    // it, and so does the class, which falls back on r.gtot only if the text does not parse.
    const std::string shown = brisola::calc::formatFixed2(r.gtot);
    // The class of the value shown and declared, so that a 0.349… shown as
    // "0.35" is in the class of 0.35.
    const int gtotClass
        = brisola::calc::gtotClass(brisola::calc::parseDecimal(shown).value_or(r.gtot));
    ui->lineEdit_gtot->setText(QString::fromStdString(shown));
    ui->label_classe->setText(brisola::declarations::gtotClassText(gtotClass));
    // The order here is τe,B, ρe,B, g, whereas datasheetGtot takes g first. The note does not hold
    // the result back: the report button is enabled whatever it says.
    ui->label_validita->setText(brisola::declarations::datasheetValidityNote(
        r.validity.teb, r.validity.roeb, r.validity.g));
    ui->pushButton_REPORT->setEnabled(true);
    m_computed = values;
}

void InfoDialog_SchedaTecnica::BottonePULISCI()
{
    ui->lineEdit_Teb->clear();
    ui->lineEdit_Roeb->clear();
    // Going back to the placeholder makes the position count as missing in the next calculation.
    brisola::toolkit::selectEntry(ui->comboBox_posizione, brisola::reference::placeholder());
    restoreTableValues();
    // Called outright, so that the result goes whether or not the lines above changed a text or
    // the selection.
    clearResult();
}

void InfoDialog_SchedaTecnica::BottoneESCI()
{
    // Copied before handBack, because closing the dialog takes the focus from a field, and a check
    // run at that moment may call clearResult, which resets m_computed.
    const std::optional<brisola::calc::DatasheetValues> computed = m_computed;
    brisola::toolkit::handBack(
        this, ui->lineEdit_gtot->text().trimmed(), target_line_edit_principale);
    // Written only when the dialog was accepted; otherwise m_handedBack stays as it was and the
    // opener gets no inputs for a gtot that was not handed over.
    if (result() == QDialog::Accepted)
        m_handedBack = computed;
}

void InfoDialog_SchedaTecnica::BottoneREPORT()
{
    // The report takes its texts from the widgets and not from m_computed, so it declares the
    // figures exactly as they are shown.
    brisola::declarations::DatasheetReportTexts texts;
    texts.tipoVetro = ui->lineEdit_tipovetro->text();
    texts.g = ui->lineEdit_g->text();
    // The emptiness test comes first because without a table value an empty field would match the
    // empty text. With "0.60" from the table, a field changed to "0.61" is declared as not from
    // the table.
    texts.gFromTable = !m_tableG.isEmpty() && texts.g == m_tableG;
    texts.Ug = ui->lineEdit_Ug->text();
    texts.UgFromTable = !m_tableUg.isEmpty() && texts.Ug == m_tableUg;
    texts.teb = ui->lineEdit_Teb->text();
    texts.roeb = ui->lineEdit_Roeb->text();
    texts.posizione = ui->comboBox_posizione->currentText();
    texts.gtot = ui->lineEdit_gtot->text();
    texts.classe = ui->label_classe->text();
    texts.validityNote = ui->label_validita->text();
    brisola::toolkit::saveDeclarationReport(this, brisola::declarations::datasheetReportCaption(),
        brisola::declarations::datasheetReportFileName(), [texts](const QString &stamp) {
            // The captured texts are const inside the lambda, so the stamp goes into a copy; each
            // call starts again from the unstamped texts.
            brisola::declarations::DatasheetReportTexts withStamp = texts;
            withStamp.dataOra = stamp;
            return brisola::declarations::datasheetReportLines(withStamp);
        });
}
