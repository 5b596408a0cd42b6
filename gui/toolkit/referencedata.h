#pragma once

#include "reference/names.h"
#include "reference/referencedb.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QComboBox;
class QWidget;

namespace brisola::toolkit {

// Opens data.sqlite for one operation, or tells the user why it can't and
// gives nothing. The caller owns the connection; it closes when released.
std::unique_ptr<reference::Database> connectOrWarn(QWidget *parent);

// Several reads of one operation over one connection. Each read still checks
// that the file exists and gives the same messages as a connection of its own
// would; the file is opened once, by the first read that can open it, and
// closed when the session ends.
class ReferenceSession {
public:
    explicit ReferenceSession(QWidget *parent);
    ~ReferenceSession();
    ReferenceSession(const ReferenceSession &) = delete;
    ReferenceSession &operator=(const ReferenceSession &) = delete;

    // The open connection, or nullptr after the user has been told why not.
    const reference::Database *connectOrWarn();
    QWidget *parent() const { return m_parent; }

private:
    QWidget *m_parent;
    std::unique_ptr<reference::Database> m_db;
};

// One drop-down list filled from one column of one table.
struct PickListSource {
    reference::PickList list; // the table and column of the entries
    QString readAllError; // message when reading all entries fails, before "\n{error}"
    QString readLastError; // message when reading the last entry fails
};

QStringList readPickEntries(QWidget *parent, const PickListSource &source);
std::optional<QString> readLastPickEntry(QWidget *parent, const PickListSource &source);
QStringList readPickEntries(ReferenceSession &session, const PickListSource &source);
std::optional<QString> readLastPickEntry(ReferenceSession &session, const PickListSource &source);

// Clears the list, adds the entries in row order and makes current the first
// entry equal to the table's last row (normally the placeholder "Seleziona").
void loadPickList(QWidget *parent, QComboBox *box, const PickListSource &source);
void loadPickList(ReferenceSession &session, QComboBox *box, const PickListSource &source);

// Selects the entry with this text, if the list has one.
void selectEntry(QComboBox *box, const QString &text);

} // namespace brisola::toolkit
