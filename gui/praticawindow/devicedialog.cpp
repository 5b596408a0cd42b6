/*
 * Builds the modal form for one entry's shading device and turns its fields back into entry data.
 * Both constructors run the same widget setup first and then fill the fields, either from the
 * entry's own device data or from a proposal for a new one. OK goes through a check of type, area
 * and cost, and the dialog is accepted only when all three pass. The caller then gets the result
 * from apply(), which works on a copy of the entry it is given. A separate free function maps a
 * screen position text to a device type.
 */
#include "praticawindow/devicedialog.h"

#include "numbers/numfmt.h"
#include "pratica/praticarules.h"
#include "toolkit/accessibility.h"
#include "toolkit/fieldcheck.h"
#include "toolkit/messages.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace brisola::app {

using toolkit::MessageKind;
using toolkit::showMessage;

namespace {

    // Uses the same reader as the refusal functions below, so a text that passed its check gives
    // the same number when apply() stores it.
    std::optional<double> readNumber(const QLineEdit *field)
    {
        return calc::readFieldNumber(field->text().toStdString());
    }

    // A figure in the field as the job window writes figures: the decimal
    // comma, no grouping, so that it reads back as typed.
    QString fieldFigure(double value)
    {
        return QString::fromStdString(calc::formatFixed2(value)).replace(u'.', u',');
    }

    // The refusal text below spells this limit out by hand, so change both together.
    constexpr double kMaxDeviceArea = 1000.0; // [m²]

    // Returns the message to show, or an empty string when the text is acceptable. Exactly 1000
    // passes; 0 and 1000.5 are refused, each with its own message.
    QString areaRefusal(const QString &text)
    {
        const std::optional<double> area = calc::readFieldNumber(text.toStdString());
        if (!area || *area <= 0.0)
            return QStringLiteral(
                "La superficie del dispositivo deve essere un numero maggiore di zero.");
        if (*area > kMaxDeviceArea)
            return QStringLiteral("La superficie del dispositivo deve essere maggiore di 0 e al "
                                  "massimo 1.000 m².");
        return {};
    }

    // A blank text passes because the cost is optional, and 0 passes as a stated cost; only
    // unreadable or negative texts are refused.
    QString costRefusal(const QString &text)
    {
        if (text.trimmed().isEmpty())
            return {};
        const std::optional<double> cost = calc::readFieldNumber(text.toStdString());
        if (!cost || *cost < 0.0)
            return QStringLiteral("Il costo deve essere un numero non negativo, oppure vuoto.");
        return {};
    }

} // namespace

// Matches word stems in the lowercased text, so "Interna" and "interno" both count. The order
// decides when several stems occur: "integrata, lato interno" gives Integrata, because that test
// comes before the one for "intern".
std::optional<pratica::DeviceType> deviceTypeForPosition(const QString &position)
{
    const QString p = position.toLower();
    if (p.contains(QStringLiteral("integrat")) || p.contains(QStringLiteral("tra due"))
        || p.contains(QStringLiteral("intercapedine")))
        return pratica::DeviceType::Integrata;
    if (p.contains(QStringLiteral("intern")))
        return pratica::DeviceType::Interna;
    if (p.contains(QStringLiteral("estern")))
        return pratica::DeviceType::Esterna;
    return std::nullopt;
}

DeviceDialog::DeviceDialog(const pratica::PraticaEntry &entry, QWidget *parent)
    : QDialog(parent)
{
    build();
    // The enum value serves as the list index here, and apply() casts it back, so build() must add
    // the items in the order of the enum's values.
    m_type->setCurrentIndex(static_cast<int>(entry.deviceType));
    m_regulation->setCurrentIndex(static_cast<int>(entry.regulation));
    // An area of 0 means the device has none of its own yet; the entry's glazed area is shown
    // instead, without the note that marks it as proposed.
    if (entry.deviceArea > 0.0)
        m_area->setText(fieldFigure(entry.deviceArea));
    else
        m_area->setText(QString::fromStdString(entry.area).replace(u'.', u','));
    m_material->setText(QString::fromStdString(entry.material));
    if (entry.cost)
        m_cost->setText(fieldFigure(*entry.cost));
}

DeviceDialog::DeviceDialog(
    const pratica::PraticaEntry &entry, const DeviceProposal &proposal, QWidget *parent)
    : QDialog(parent)
{
    build();
    // No type is chosen for the user when nothing says which it is.
    m_type->setCurrentIndex(proposal.type ? static_cast<int>(*proposal.type) : -1);
    // Without a previous entry the material stays empty and the regulation stays on the first
    // item, Manuale.
    if (proposal.previous) {
        m_material->setText(QString::fromStdString(proposal.previous->material));
        m_regulation->setCurrentIndex(static_cast<int>(proposal.previous->regulation));
    }
    // A device usually covers the glazed area: proposed, and marked so.
    m_area->setText(QString::fromStdString(entry.area).replace(u'.', u','));
    if (!m_area->text().isEmpty()) {
        m_areaNote->setText(QStringLiteral("Proposta: la superficie vetrata della finestra"));
        m_areaNote->show();
        // textEdited fires for the user's typing but not for setText(), so the note stays until
        // the user changes the figure.
        connect(m_area, &QLineEdit::textEdited, m_areaNote, &QLabel::hide);
    }
}

DeviceDialog::~DeviceDialog() = default;

// Must run before a constructor touches any field, since the widgets are created here.
void DeviceDialog::build()
{
    m_type = new QComboBox(this);
    m_area = new QLineEdit(this);
    m_areaNote = new QLabel(this);
    m_material = new QLineEdit(this);
    m_regulation = new QComboBox(this);
    m_cost = new QLineEdit(this);
    setWindowTitle(QStringLiteral("Dati del dispositivo"));
    m_type->setObjectName(QStringLiteral("comboBox_tipoDispositivo"));
    m_area->setObjectName(QStringLiteral("lineEdit_superficieDispositivo"));
    m_areaNote->setObjectName(QStringLiteral("label_superficieProposta"));
    m_material->setObjectName(QStringLiteral("lineEdit_materiale"));
    m_regulation->setObjectName(QStringLiteral("comboBox_regolazione"));
    m_cost->setObjectName(QStringLiteral("lineEdit_costo"));
    m_material->setMaxLength(pratica::kMaxTextLength);
    // Hidden by default, so only the constructor for a new entry, when it has an area to propose,
    // brings it up.
    m_areaNote->hide();

    for (auto type : { pratica::DeviceType::Esterna, pratica::DeviceType::Interna,
             pratica::DeviceType::Integrata })
        m_type->addItem(QString::fromStdString(pratica::deviceTypeText(type)));
    m_type->setPlaceholderText(QStringLiteral("scegli il tipo"));
    for (auto r : { pratica::Regulation::Manuale, pratica::Regulation::Motorizzata,
             pratica::Regulation::Automatica })
        m_regulation->addItem(QString::fromStdString(pratica::regulationText(r)));
    m_cost->setPlaceholderText(QStringLiteral("facoltativo"));
    for (QWidget *field : std::initializer_list<QWidget *> { m_type, m_cost })
        toolkit::keepPlaceholderReadable(field);

    auto *form = new QFormLayout(this);
    const auto addRow = [this, form](const QString &label, QWidget *field) {
        auto *name = new QLabel(label, this);
        toolkit::nameByLabel(name, field);
        form->addRow(name, field);
    };
    addRow(QStringLiteral("Tipo di schermatura:"), m_type);
    addRow(QStringLiteral("Superficie del dispositivo [m²]:"), m_area);
    form->addRow(QString(), m_areaNote);
    addRow(QStringLiteral("Materiale:"), m_material);
    addRow(QStringLiteral("Regolazione:"), m_regulation);
    addRow(QStringLiteral("Costo [€]:"), m_cost);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annulla"));
    form->addRow(buttons);
    // Goes to tryAccept() and not straight to accept(), so that OK cannot close the dialog past
    // the checks.
    connect(buttons, &QDialogButtonBox::accepted, this, &DeviceDialog::tryAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    const QString title = QStringLiteral("Dati del dispositivo");
    // Kept as members so that tryAccept() can run the same rules again when OK is pressed.
    m_areaCheck = new toolkit::LeaveCheck(m_area, this, title, areaRefusal);
    m_costCheck = new toolkit::LeaveCheck(m_cost, this, title, costRefusal);
}

void DeviceDialog::tryAccept()
{
    // Index -1 is the state a new entry starts in when its proposal carries no type.
    if (m_type->currentIndex() < 0) {
        showMessage(this, MessageKind::Warning, QStringLiteral("Dati del dispositivo"),
            QStringLiteral("Scegli il tipo di schermatura: esterna, interna o integrata."));
        m_type->setFocus();
        return;
    }
    // The cost is checked only once the area has passed, so one press of OK reports at most one of
    // the two.
    if (!m_areaCheck->run() || !m_costCheck->run())
        return;
    accept();
}

// Overwrites only the five device fields; everything else in the entry, its glazed area included,
// comes back as it was passed in.
pratica::PraticaEntry DeviceDialog::apply(pratica::PraticaEntry entry) const
{
    // With nothing selected the entry keeps its type, as casting -1 would give a value outside the
    // enum.
    if (m_type->currentIndex() >= 0)
        entry.deviceType = static_cast<pratica::DeviceType>(m_type->currentIndex());
    // An unreadable area becomes 0, which the constructor for an existing entry takes as no device
    // area.
    entry.deviceArea = readNumber(m_area).value_or(0.0);
    entry.material = m_material->text().trimmed().toStdString();
    entry.regulation = static_cast<pratica::Regulation>(m_regulation->currentIndex());
    // Keeps "not stated" apart from zero: a blank field stores no value, while "0" stores a cost
    // of 0 that is shown again when the entry is reopened.
    entry.cost = m_cost->text().trimmed().isEmpty() ? std::nullopt : readNumber(m_cost);
    return entry;
}

} // namespace brisola::app
