#pragma once

#include "data/names.h"
#include "data/referencedb.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QComboBox;
class QWidget;

namespace brisola::widgets {

// Opens data.sqlite for one operation, or tells the user why it can't and
// gives nothing. The caller owns the connection; it closes when released.
std::unique_ptr<data::Database> connectOrWarn(QWidget *parent);

// One drop-down list filled from one column of one table.
struct PickListSource {
    data::PickList list; // the table and column of the entries
    QString readAllError; // message when reading all entries fails, before "\n{error}"
    QString readLastError; // message when reading the last entry fails
};

QStringList readPickEntries(QWidget *parent, const PickListSource &source);
std::optional<QString> readLastPickEntry(QWidget *parent, const PickListSource &source);

// Clears the list, adds the entries in row order and makes current the first
// entry equal to the table's last row (normally the placeholder "Seleziona").
void loadPickList(QWidget *parent, QComboBox *box, const PickListSource &source);

// Selects the entry with this text, if the list has one.
void selectEntry(QComboBox *box, const QString &text);

} // namespace brisola::widgets
