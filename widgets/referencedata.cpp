/*
 * Reads the entries of drop-down lists from the reference database and puts them into combo boxes.
 * Each read opens its own connection and releases it when done, so nothing stays open between
 * calls. Failures are shown to the user here, and callers just get an empty result.
 */
#include "widgets/referencedata.h"

#include "widgets/messages.h"

#include <QComboBox>

namespace brisola::widgets {

std::unique_ptr<data::Database> connectOrWarn(QWidget *parent)
{
    data::Connection connection = data::connectReference();
    switch (connection.failure) {
    case data::ConnectFailure::None:
        return std::move(connection.db);
    case data::ConnectFailure::Missing:
        showMessage(parent, MessageKind::Warning, QStringLiteral("Attenzione"),
            QStringLiteral("Il database '%1' non esiste.").arg(data::referenceFileName()));
        break;
    case data::ConnectFailure::OpenFailed:
        showMessage(parent, MessageKind::Critical, QStringLiteral("Errore Database"),
            QStringLiteral("Errore di connessione al database:\n") + connection.error);
        break;
    }
    return nullptr;
}

QStringList readPickEntries(QWidget *parent, const PickListSource &source)
{
    data::TextsRead read;
    {
        // The inner block closes the connection before a query error is shown, so the file isn't
        // held open while the message box waits. An empty return needs no message, as
        // connectOrWarn has given one.
        const auto db = connectOrWarn(parent);
        if (!db)
            return {};
        read = data::readFirstColumn(*db, data::pickListQuery(source.list));
    }
    if (!read.ok) {
        showMessage(parent, MessageKind::Warning, QStringLiteral("Errore Query"),
            source.readAllError + QStringLiteral("\n") + read.error);
        return {};
    }
    return read.texts;
}

// No value means that the read failed and the user has been told.
std::optional<QString> readLastPickEntry(QWidget *parent, const PickListSource &source)
{
    data::LastTextRead read;
    {
        const auto db = connectOrWarn(parent);
        if (!db)
            return std::nullopt;
        read = data::readLastRow(*db, data::pickListQuery(source.list));
    }
    if (!read.ok) {
        showMessage(parent, MessageKind::Warning, QStringLiteral("Errore Query"),
            source.readLastError + QStringLiteral("\n") + read.error);
        return std::nullopt;
    }
    return read.text;
}

void loadPickList(QWidget *parent, QComboBox *box, const PickListSource &source)
{
    const QStringList entries = readPickEntries(parent, source);
    // The old entries go even when the read failed, which leaves the box empty.
    box->clear();
    box->addItems(entries);
    const std::optional<QString> last = readLastPickEntry(parent, source);
    if (last) {
        // indexOf finds the first match: with entries A, B, A and last row A, index 0 becomes
        // current. Without a match the box keeps the selection that addItems gave it.
        const int index = entries.indexOf(*last);
        if (index >= 0)
            box->setCurrentIndex(index);
    }
}

void selectEntry(QComboBox *box, const QString &text)
{
    // Case counts and partial matches don't; a text that isn't found leaves the current selection
    // alone.
    const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        box->setCurrentIndex(index);
}

} // namespace brisola::widgets
