// The main window at the desk: fitting laptop screens, the copy of the saving,
// shortcuts, names for screen readers and sharp pictures.
#include "mainform/ui_widget.h"
#include "mainwindow/widget.h"
#include "numbers/numfmt.h"
#include "toolkit/accessibility.h"
#include "toolkit/keyboard.h"
#include "toolkit/sharppicture.h"
#include "toolkit/windowfit.h"

#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStyle>

#include <algorithm>
#include <limits>

using brisola::toolkit::Shortcut;

namespace {

// Height of the gap rows between the groups of the form: a visible break
// without the empty band that pushed the saving below a laptop's screen edge.
constexpr int kGapRowHeight = 4;

} // namespace

void Widget::arrangeForDesk()
{
    using namespace brisola::toolkit;

    // Rows: the gap rows shrink; extra height goes below the last row rather
    // than between a label and its field; extra width goes to the fields.
    QGridLayout *grid = ui->gridLayout;
    for (int i = 0; i < grid->count(); ++i) {
        if (QSpacerItem *gap = grid->itemAt(i)->spacerItem()) {
            gap->changeSize(
                gap->sizeHint().width(), kGapRowHeight, QSizePolicy::Expanding, QSizePolicy::Fixed);
        }
    }
    grid->setRowStretch(grid->rowCount(), 1);

    // The screen buttons, four long texts side by side, made the form wider
    // than the window opens. Two by two, in reading order, they fit beside the
    // screen-angle picture, within the picture's height: the row keeps its
    // height and the whole form shows at the opening width. The buttons stay
    // where they were in the focus chain, so Tab walks them as before.
    auto *screens = new QGridLayout;
    screens->setObjectName(QStringLiteral("gridLayout_schermature"));
    QPushButton *const screenButtons[] = { ui->pushButton_schermvert, ui->pushButton_scherminclin,
        ui->pushButton_schermorizz, ui->pushButton_schedatecnica };
    for (int i = 0; i < 4; ++i) {
        ui->horizontalLayout_5->removeWidget(screenButtons[i]);
        screens->addWidget(screenButtons[i], 1 + i / 2, i % 2);
    }
    // Empty rows above and below keep the two rows together, centred on the picture.
    screens->setRowStretch(0, 1);
    screens->setRowStretch(3, 1);
    ui->horizontalLayout_5->insertLayout(0, screens, 1);
    for (QWidget *field : findChildren<QWidget *>()) {
        if (!qobject_cast<QLineEdit *>(field) && !qobject_cast<QComboBox *>(field))
            continue;
        QSizePolicy policy = field->sizePolicy();
        policy.setHorizontalStretch(1);
        field->setSizePolicy(policy);
    }

    // The saving as the user types it into the incentive portal.
    auto *copy = new QPushButton(QStringLiteral("Copia"), this);
    copy->setObjectName(QStringLiteral("pushButton_copiaRisparmio"));
    copy->setToolTip(QStringLiteral("Copia il risparmio negli appunti"));
    copy->setAccessibleName(copy->toolTip());
    copy->setAccessibleDescription(
        QStringLiteral("Scorciatoia ") + shortcutText(Shortcut::CopySaving));
    copy->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    copy->setEnabled(false);
    ui->horizontalLayout_14->insertWidget(
        ui->horizontalLayout_14->indexOf(ui->lineEdit_Risparmio) + 1, copy);
    QWidget::setTabOrder(ui->lineEdit_Risparmio, copy);
    connect(ui->lineEdit_Risparmio, &QLineEdit::textChanged, copy, [copy](const QString &text) {
        copy->setEnabled(brisola::calc::withDecimalComma(text.toStdString()).has_value());
    });
    connect(copy, &QPushButton::clicked, this, &Widget::copia_risparmio);
    bindShortcut(copy, Shortcut::CopySaving);

    keepDisabledTextReadable(ui->lineEdit_Risparmio);

    ui->pushButton_CALCOLAMAIN->setToolTip(
        withShortcut(QStringLiteral("Calcola il risparmio"), Shortcut::Calculate));
    ui->pushButton_SALVAMAIN->setToolTip(
        withShortcut(QStringLiteral("Salva il report del risparmio"), Shortcut::Save));
    ui->pushButton_HELPMAINAGGETTIOSTR->setToolTip(
        withShortcut(QStringLiteral("Nota su aggetti e ostruzioni"), Shortcut::Help));
    bindShortcut(ui->pushButton_CALCOLAMAIN, Shortcut::Calculate);
    bindShortcut(ui->pushButton_SALVAMAIN, Shortcut::Save);
    bindShortcut(ui->pushButton_HELPMAINAGGETTIOSTR, Shortcut::Help);
    pressButtonsOnReturn(this);

    nameByLabel(ui->label_Prov, ui->comboBox_Prov);
    nameByLabel(ui->label_Latitudine, ui->lineEdit_Latitudine);
    nameByLabel(ui->label_EER, ui->lineEdit_EER);
    nameByLabel(ui->label_SUP, ui->lineEdit_SUP);
    nameByLabel(ui->label_tipovetro, ui->comboBox_tipovetro);
    nameByLabel(ui->label_esposizione, ui->comboBox_esposizionesupvetr);
    ui->lineEdit_angolosupinclinata->setAccessibleName(
        nameFromLabelText(ui->checkBox_superficieinclinataang->text()));
    nameByLabel(ui->label_fattoreditrasmissioneins, ui->lineEdit_gtotmain);
    const QString presence = nameFromLabelText(ui->label_seiinpresenzaagg->text());
    ui->label_seiinpresenzaagg->setBuddy(ui->radioButton_SIPRESENAAGGOSTR);
    ui->radioButton_SIPRESENAAGGOSTR->setAccessibleDescription(presence);
    ui->radioButton_NOPRESENAAGGOSTR->setAccessibleDescription(presence);
    const QString elements = nameFromLabelText(ui->label_spuntareaggostr->text());
    ui->label_spuntareaggostr->setBuddy(ui->checkBox_aggoriz);
    for (QCheckBox *box : { ui->checkBox_aggoriz, ui->checkBox_aggvert, ui->checkBox_ostruz })
        box->setAccessibleDescription(elements);
    const struct {
        QLineEdit *field;
        const char *name;
    } factors[] = {
        { ui->lineEdit_GiugnoFobH, "FobH giugno" },
        { ui->lineEdit_LuglioFobH, "FobH luglio" },
        { ui->lineEdit_AgostoFobH, "FobH agosto" },
        { ui->lineEdit_GiugnoFobV, "FobV giugno" },
        { ui->lineEdit_LuglioFobV, "FobV luglio" },
        { ui->lineEdit_AgostoFobV, "FobV agosto" },
        { ui->lineEdit_GiugnoFobO, "FobO giugno" },
        { ui->lineEdit_LuglioFobO, "FobO luglio" },
        { ui->lineEdit_AgostoFobO, "FobO agosto" },
    };
    for (const auto &factor : factors)
        factor.field->setAccessibleName(QString::fromUtf8(factor.name));
    ui->label_Giugno->setBuddy(ui->lineEdit_GiugnoFobH);
    ui->label_Luglio->setBuddy(ui->lineEdit_LuglioFobH);
    ui->label_Agosto->setBuddy(ui->lineEdit_AgostoFobH);
    nameByLabel(ui->label_AngcarattaggH, ui->lineEdit_angcaratt_aggoriz_main);
    nameByLabel(ui->label_AngcarattaggV, ui->lineEdit_angcaratt_aggvert_main);
    nameByLabel(ui->label_espaggvertmain, ui->lineEdit_esposizioneaggvertmain);
    nameByLabel(ui->label_Angcarattostr, ui->lineEdit_angcaratt_ostr_main);
    ui->label_risparmioenergetico->setBuddy(ui->lineEdit_Risparmio);
    ui->lineEdit_Risparmio->setAccessibleName(
        QStringLiteral("Risparmio di energia primaria non rinnovabile"));
    ui->lineEdit_Risparmio->setAccessibleDescription(QStringLiteral("kWh/anno"));

    describePicture(ui->label_ZEPA, QStringLiteral("Logo di Zepa"),
        QStringLiteral("Logo del Laboratorio Velmarin per l'efficienza energetica: un sole "
                       "dietro le lamelle di una schermatura"));
    describePicture(ui->label_nclinazioneimmagine,
        QStringLiteral("Angolo β di inclinazione della schermatura"),
        QStringLiteral("Sezione verticale di una finestra con una schermatura incernierata "
                       "sopra di essa; β è l'angolo tra la schermatura e il vetro"));
    loadSharpPicture(ui->label_ZEPA, QStringLiteral(":/Brisolaresource/images/zepa.png"));
    loadSharpPicture(ui->label_nclinazioneimmagine,
        QStringLiteral(":/Brisolaresource/images/angolo schermatura.gif"));

    scrollForm(this);
    fitToScreenOnShow(this);
}

void Widget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitGlassListToWidth();
}

// The glass list, as wide as its longest entry, is what makes the form need
// more than a screen 800 points wide, which then scrolled sideways for a few
// points. Where the window is narrower than the form, the list gives up just
// the width that is missing, down to the width of its shortest entry; the
// longer entries are elided, and its open list is still as wide as the
// longest. Where the form fits (the opening width included) the list keeps its
// whole width.
void Widget::fitGlassListToWidth()
{
    const auto *area = findChild<QScrollArea *>(QStringLiteral("scrollArea"));
    QComboBox *glass = ui->comboBox_tipovetro;
    if (!area || !area->widget() || glass->count() == 0)
        return;
    // The list's own smallest width and the form's, with no limit of ours set.
    const int limit = glass->minimumWidth();
    if (limit > 0)
        glass->setMinimumWidth(0);
    const int whole = glass->minimumSizeHint().width();
    const QSize form = area->widget()->minimumSizeHint();
    if (limit > 0)
        glass->setMinimumWidth(limit);
    const int shown = limit > 0 ? limit : whole;

    const int scrollBar
        = form.height() > height() ? area->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    const int missing = form.width() - (width() - scrollBar);
    int wanted = whole;
    if (missing > 0) {
        const QFontMetrics metrics = glass->fontMetrics();
        int longest = 0;
        int shortest = std::numeric_limits<int>::max();
        for (int i = 0; i < glass->count(); ++i) {
            const int text = metrics.horizontalAdvance(glass->itemText(i));
            longest = std::max(longest, text);
            shortest = std::min(shortest, text);
        }
        // Beside its text the list needs its frame, margins and arrow.
        const int floor = std::min(whole, glass->sizeHint().width() - longest + shortest);
        wanted = std::max(floor, whole - missing);
    }
    if (wanted != shown)
        glass->setMinimumWidth(wanted == whole ? 0 : wanted);
}

void Widget::copia_risparmio()
{
    const auto figure
        = brisola::calc::withDecimalComma(ui->lineEdit_Risparmio->text().toStdString());
    if (figure)
        QGuiApplication::clipboard()->setText(QString::fromStdString(*figure));
}
