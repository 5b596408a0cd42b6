#include "praticawindow/devicedialog.h"

#include "numbers/numfmt.h"
#include "pratica/praticarules.h"
#include "toolkit/messages.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace brisola::app {

using toolkit::MessageKind;
using toolkit::showMessage;

namespace {

    std::optional<double> readNumber(const QLineEdit *field)
    {
        return calc::parseDecimal(field->text().replace(',', '.').toStdString());
    }

    QString fixed2(double value)
    {
        return QString::fromStdString(calc::formatFixed2(value));
    }

} // namespace

DeviceDialog::DeviceDialog(const pratica::PraticaEntry &entry, QWidget *parent)
    : QDialog(parent)
    , m_type(new QComboBox(this))
    , m_area(new QLineEdit(this))
    , m_material(new QLineEdit(this))
    , m_regulation(new QComboBox(this))
    , m_cost(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Dati del dispositivo"));
    m_type->setObjectName(QStringLiteral("comboBox_tipoDispositivo"));
    m_area->setObjectName(QStringLiteral("lineEdit_superficieDispositivo"));
    m_material->setObjectName(QStringLiteral("lineEdit_materiale"));
    m_regulation->setObjectName(QStringLiteral("comboBox_regolazione"));
    m_cost->setObjectName(QStringLiteral("lineEdit_costo"));
    m_material->setMaxLength(pratica::kMaxTextLength);

    for (auto type : { pratica::DeviceType::Esterna, pratica::DeviceType::Interna,
             pratica::DeviceType::Integrata })
        m_type->addItem(QString::fromStdString(pratica::deviceTypeText(type)));
    for (auto r : { pratica::Regulation::Manuale, pratica::Regulation::Motorizzata,
             pratica::Regulation::Automatica })
        m_regulation->addItem(QString::fromStdString(pratica::regulationText(r)));
    m_type->setCurrentIndex(static_cast<int>(entry.deviceType));
    m_regulation->setCurrentIndex(static_cast<int>(entry.regulation));
    // A new entry proposes the glazed area, which a device usually covers.
    if (entry.deviceArea > 0.0)
        m_area->setText(fixed2(entry.deviceArea));
    else
        m_area->setText(QString::fromStdString(entry.area));
    m_material->setText(QString::fromStdString(entry.material));
    if (entry.cost)
        m_cost->setText(fixed2(*entry.cost));
    m_cost->setPlaceholderText(QStringLiteral("facoltativo"));

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Tipo di schermatura:"), m_type);
    form->addRow(QStringLiteral("Superficie del dispositivo [m²]:"), m_area);
    form->addRow(QStringLiteral("Materiale:"), m_material);
    form->addRow(QStringLiteral("Regolazione:"), m_regulation);
    form->addRow(QStringLiteral("Costo [€]:"), m_cost);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annulla"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &DeviceDialog::tryAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void DeviceDialog::tryAccept()
{
    const std::optional<double> area = readNumber(m_area);
    if (!area || *area <= 0.0) {
        showMessage(this, MessageKind::Warning, QStringLiteral("Dati del dispositivo"),
            QStringLiteral(
                "La superficie del dispositivo deve essere un numero maggiore di zero."));
        m_area->setFocus();
        return;
    }
    if (!m_cost->text().trimmed().isEmpty()) {
        const std::optional<double> cost = readNumber(m_cost);
        if (!cost || *cost < 0.0) {
            showMessage(this, MessageKind::Warning, QStringLiteral("Dati del dispositivo"),
                QStringLiteral("Il costo deve essere un numero non negativo, oppure vuoto."));
            m_cost->setFocus();
            return;
        }
    }
    accept();
}

pratica::PraticaEntry DeviceDialog::apply(pratica::PraticaEntry entry) const
{
    entry.deviceType = static_cast<pratica::DeviceType>(m_type->currentIndex());
    entry.deviceArea = readNumber(m_area).value_or(0.0);
    entry.material = m_material->text().trimmed().toStdString();
    entry.regulation = static_cast<pratica::Regulation>(m_regulation->currentIndex());
    entry.cost = m_cost->text().trimmed().isEmpty() ? std::nullopt : readNumber(m_cost);
    return entry;
}

} // namespace brisola::app
