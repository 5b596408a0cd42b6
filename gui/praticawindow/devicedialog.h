#pragma once

#include "pratica/pratica.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace brisola::toolkit {
class LeaveCheck;
}

namespace brisola::app {

// What is known of a new entry's device before the user says: the type from
// the dialog that gave gtot (none when gtot was typed), and the entry added
// before it, whose material and regulation the next window usually shares.
struct DeviceProposal {
    std::optional<pratica::DeviceType> type;
    std::optional<pratica::PraticaEntry> previous;
};

// Asks the data the incentive portal wants for the shading device of one
// entry: type, area, material, regulation and, optionally, the cost; and what
// the incentives and the papers need: gtot on glass C, maker, model, product
// standard, DoP, EU-made components, automation driven by the sun.
class DeviceDialog : public QDialog {
    Q_OBJECT

public:
    // An entry already in the job: its own device data.
    explicit DeviceDialog(const pratica::PraticaEntry &entry, QWidget *parent = nullptr);
    // A new entry: the proposal, and the glazed area as the device's area,
    // marked as proposed.
    DeviceDialog(
        const pratica::PraticaEntry &entry, const DeviceProposal &proposal, QWidget *parent);
    ~DeviceDialog() override;

    // The entry with the dialog's device data.
    pratica::PraticaEntry apply(pratica::PraticaEntry entry) const;

private:
    void build();
    void tryAccept();

    QComboBox *m_type;
    QLineEdit *m_area;
    QLabel *m_areaNote;
    QLineEdit *m_material;
    QComboBox *m_regulation;
    QLineEdit *m_cost;
    QLineEdit *m_gtotGlassC;
    QLineEdit *m_maker;
    QLineEdit *m_model;
    QComboBox *m_standard;
    QLineEdit *m_dop;
    QCheckBox *m_euComponents;
    QCheckBox *m_solarControl;
    toolkit::LeaveCheck *m_areaCheck = nullptr;
    toolkit::LeaveCheck *m_costCheck = nullptr;
    toolkit::LeaveCheck *m_gtotGlassCCheck = nullptr;
    void showIncentiveData(const pratica::PraticaEntry &entry);
};

// The device type a screen position means: "Esterna" and the external
// Venetian blind → esterna, "Interna" and the internal one → interna, a screen
// integrated or between the panes → integrata; nothing for another text.
std::optional<pratica::DeviceType> deviceTypeForPosition(const QString &position);

} // namespace brisola::app
