#pragma once

#include "pratica/pratica.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace brisola::app {

// Asks the data the incentive portal wants for the shading device of one
// entry: type, area, material, regulation and, optionally, the cost.
class DeviceDialog : public QDialog {
    Q_OBJECT

public:
    explicit DeviceDialog(const pratica::PraticaEntry &entry, QWidget *parent = nullptr);

    // The entry with the dialog's device data.
    pratica::PraticaEntry apply(pratica::PraticaEntry entry) const;

private:
    void tryAccept();

    QComboBox *m_type;
    QLineEdit *m_area;
    QLineEdit *m_material;
    QComboBox *m_regulation;
    QLineEdit *m_cost;
};

} // namespace brisola::app
