#include "dialogs/infodialogschermvert.h"

#include "calc/numfmt.h"
#include "data/glassreads.h"
#include "reports/screenreport.h"
#include "ui_infodialogschermvert.h"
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

const QString kSeleziona = brisola::data::name(brisola::vocab::kPlaceholder);

const PickListSource &opacitySource()
{
    static const PickListSource source {
        brisola::data::kOpacityList,
        QStringLiteral("Errore durante la lettura delle opacita:"),
        QStringLiteral("Errore durante la lettura dell’ultima opacita:"),
    };
    return source;
}

const PickListSource &colourSource()
{
    static const PickListSource source {
        brisola::data::kColourList,
        QStringLiteral("Errore durante la lettura dei colori:"),
        QStringLiteral("Errore durante la lettura dell’ultimo colore:"),
    };
    return source;
}

const PickListSource &positionSource()
{
    static const PickListSource source {
        brisola::data::kScreenPositionList,
        QStringLiteral("Errore durante la lettura delle posizioni:"),
        QStringLiteral("Errore durante la lettura dell’ultima posizione:"),
    };
    return source;
}

} // namespace

InfoDialog_Schermvert::InfoDialog_Schermvert(QLineEdit *target, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::InfoDialog_Schermvert>())
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Schermatura verticale o parallela"));
    brisola::widgets::setWindowIconFromFile(this);
    target_line_edit_principale = target;

    const brisola::calc::Conductances defaults;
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

QStringList InfoDialog_Schermvert::get_opacitas()
{
    return brisola::widgets::readPickEntries(this, opacitySource());
}

std::optional<QString> InfoDialog_Schermvert::get_last_opacitas()
{
    return brisola::widgets::readLastPickEntry(this, opacitySource());
}

void InfoDialog_Schermvert::load_opacitas()
{
    brisola::widgets::loadPickList(this, ui->comboBox_opacschervert, opacitySource());
}

QStringList InfoDialog_Schermvert::get_colori()
{
    return brisola::widgets::readPickEntries(this, colourSource());
}

std::optional<QString> InfoDialog_Schermvert::get_last_colori()
{
    return brisola::widgets::readLastPickEntry(this, colourSource());
}

void InfoDialog_Schermvert::load_colori()
{
    brisola::widgets::loadPickList(this, ui->comboBox_coloreschervert, colourSource());
}

QStringList InfoDialog_Schermvert::get_posizioni()
{
    return brisola::widgets::readPickEntries(this, positionSource());
}

std::optional<QString> InfoDialog_Schermvert::get_last_posizioni()
{
    return brisola::widgets::readLastPickEntry(this, positionSource());
}

void InfoDialog_Schermvert::load_posizioni()
{
    brisola::widgets::loadPickList(this, ui->comboBox_posizioneschervert, positionSource());
}

int InfoDialog_Schermvert::scelta_vetro(const QString &glassType) const
{
    return brisola::data::glassRowIndex(glassType);
}

brisola::calc::Conductances InfoDialog_Schermvert::conductances() const
{
    return { G1, G2, G3, G4 };
}

void InfoDialog_Schermvert::clearResult()
{
    ui->pushButton_REPORTschervert->setEnabled(false);
    ui->lineEdit_gtotschermvert->clear();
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

void InfoDialog_Schermvert::BottoneCALCOLA()
{
    const int row = scelta_vetro(ui->lineEdit_tipodivetroschermvert->text());

    std::optional<brisola::data::Read<std::vector<brisola::data::GlassRow>>> read;
    {
        const auto db = get_db_connection();
        if (!db)
            return;
        read.emplace(brisola::data::readGlassTable(*db, brisola::data::GlassColumns::UgAndG));
    }
    if (!read->ok()) {
        const brisola::data::Failure &failure = read->failure();
        if (failure.kind == brisola::data::FailureKind::Query)
            showMessage(this, MessageKind::Critical, QStringLiteral("Errore Query"),
                QStringLiteral("Impossibile leggere i dati da TABVETROPARAM: ") + failure.detail);
        else
            showMessage(this, MessageKind::Critical, QStringLiteral("Errore Dati Database"),
                QStringLiteral("Valore non numerico trovato in TABVETROPARAM:\n") + failure.detail);
        return;
    }
    const std::vector<brisola::data::GlassRow> &rows = read->value();
    if (rows.empty()) {
        showMessage(this, MessageKind::Critical, QStringLiteral("Errore Database"),
            QStringLiteral("La tabella TABVETROPARAM è vuota. Nessun dato da caricare."));
        return;
    }

    if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) {
        showMessage(this, MessageKind::Warning, QStringLiteral("Errore Vetro"),
            QStringLiteral("Tipo di vetro non riconosciuto o dati non trovati nel database."));
        return;
    }
    const double g = rows[static_cast<std::size_t>(row)].g;
    const double Ug = *rows[static_cast<std::size_t>(row)].Ug;

    const QString opacity = ui->comboBox_opacschervert->currentText();
    const QString colour = ui->comboBox_coloreschervert->currentText();
    const QString position = ui->comboBox_posizioneschervert->currentText();
    const double Teb = brisola::calc::screenTeb(opacity.toStdString());
    if (opacity == kSeleziona || colour == kSeleziona || position == kSeleziona) {
        showMessage(this, MessageKind::Information, QStringLiteral("Attenzione"),
            QStringLiteral("Mancano alcune selezioni"));
        return;
    }
    const double Roeb = brisola::calc::screenRoeb(colour.toStdString(), opacity.toStdString());

    const brisola::calc::GtotResult gtot = brisola::calc::parallelGtot(
        brisola::calc::screenPosition(position.toStdString()), Ug, g, Teb, Roeb, conductances());
    switch (gtot.status) {
    case GtotStatus::Ok:
        ui->lineEdit_gtotschermvert->setText(
            QString::fromStdString(brisola::calc::formatFixed2(gtot.value)));
        ui->pushButton_REPORTschervert->setEnabled(true);
        return;
    case GtotStatus::DivisionByZero:
        showMessage(this, MessageKind::Critical, QStringLiteral("Errore di Calcolo"),
            QStringLiteral("Divisione per zero nel calcolo di GM. Controllare i valori di "
                           "ug, G1, G2, G3, G4."));
        return;
    case GtotStatus::NoMethod:
        // A position outside the method has no formula: no number is shown or
        // handed back rather than a meaningless 0.00.
        clearResult();
        showMessage(this, MessageKind::Warning, QStringLiteral("Attenzione"),
            QStringLiteral("Con le selezioni fatte non è possibile calcolare il gtot: "
                           "nessun metodo semplificato si applica alla posizione "
                           "della schermatura."));
        return;
    }
}

void InfoDialog_Schermvert::BottonePULISCI()
{
    brisola::widgets::selectEntry(ui->comboBox_coloreschervert, kSeleziona);
    brisola::widgets::selectEntry(ui->comboBox_opacschervert, kSeleziona);
    brisola::widgets::selectEntry(ui->comboBox_posizioneschervert, kSeleziona);
    clearResult();
}

void InfoDialog_Schermvert::BottoneESCI()
{
    brisola::widgets::handBack(
        this, ui->lineEdit_gtotschermvert->text().trimmed(), target_line_edit_principale);
}

void InfoDialog_Schermvert::BottoneREPORT()
{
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
