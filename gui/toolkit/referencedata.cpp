/*
 * Reads the entries of drop-down lists from the reference database and reports failures to the
 * user in a box. loadPickList hands two reads to fillPickList, one for all entries and one for the
 * last row. In the overloads taking a parent widget, each read opens and closes its own
 * connection; in those taking a session, both go through the connection the session keeps. A
 * failed read yields an empty result after its message, so callers need not report it again.
 */
#include "toolkit/referencedata.h"

#include "toolkit/messages.h"

#include <QComboBox>
#include <QFileInfo>

namespace brisola::toolkit {

std::unique_ptr<reference::Database> connectOrWarn(QWidget *parent)
{
    reference::Read<std::unique_ptr<reference::Database>> connection
        = reference::connectReference();
    if (connection.ok())
        return std::move(connection.value());
    // A missing file gets a warning that names it; any other failure gets an error box with the
    // database's own detail.
    if (connection.failure().kind == reference::FailureKind::Missing) {
        showMessage(parent, MessageKind::Warning, QStringLiteral("Attenzione"),
            QStringLiteral("Il database '%1' non esiste.").arg(reference::referenceFileName()));
    } else {
        showMessage(parent, MessageKind::Critical, QStringLiteral("Errore Database"),
            QStringLiteral("Errore di connessione al database:\n") + connection.failure().detail);
    }
    return nullptr;
}

ReferenceSession::ReferenceSession(QWidget *parent)
    : m_parent(parent)
{
}

ReferenceSession::~ReferenceSession() = default;

const reference::Database *ReferenceSession::connectOrWarn()
{
    // An open connection could go on reading a file that has since been deleted. Dropping it here
    // makes the new attempt below report the missing file, or open one that has been put back in
    // its place.
    if (m_db) {
        // The existence check of every read, as if it opened its own.
        if (QFileInfo::exists(reference::referenceFileName()))
            return m_db.get();
        m_db.reset();
    }
    // The qualifier is needed: inside the class, the plain name would find this member function
    // and not the free one.
    m_db = toolkit::connectOrWarn(m_parent);
    return m_db.get();
}

QStringList readPickEntries(ReferenceSession &session, const PickListSource &source)
{
    // The session is asked at each read and the pointer is not kept between reads, since a later
    // connectOrWarn() may close the connection it points to.
    const reference::Database *db = session.connectOrWarn();
    if (!db)
        return {};
    const reference::Read<QStringList> read
        = reference::readFirstColumn(*db, reference::pickListQuery(source.list));
    if (!read.ok()) {
        showMessage(session.parent(), MessageKind::Warning, QStringLiteral("Errore Query"),
            source.readAllError + QStringLiteral("\n") + read.failure().detail);
        return {};
    }
    return read.value();
}

std::optional<QString> readLastPickEntry(ReferenceSession &session, const PickListSource &source)
{
    const reference::Database *db = session.connectOrWarn();
    if (!db)
        return std::nullopt;
    const reference::Read<std::optional<QString>> read
        = reference::readLastRow(*db, reference::pickListQuery(source.list));
    if (!read.ok()) {
        showMessage(session.parent(), MessageKind::Warning, QStringLiteral("Errore Query"),
            source.readLastError + QStringLiteral("\n") + read.failure().detail);
        // No value can mean a failure already reported or a successful read that found nothing;
        // the caller cannot tell them apart.
        return std::nullopt;
    }
    return read.value();
}

QStringList readPickEntries(QWidget *parent, const PickListSource &source)
{
    // The connection closes before a box shows.
    std::optional<reference::Read<QStringList>> read;
    {
        const auto db = connectOrWarn(parent);
        if (!db)
            return {};
        read.emplace(reference::readFirstColumn(*db, reference::pickListQuery(source.list)));
    }
    if (!read->ok()) {
        showMessage(parent, MessageKind::Warning, QStringLiteral("Errore Query"),
            source.readAllError + QStringLiteral("\n") + read->failure().detail);
        return {};
    }
    return read->value();
}

std::optional<QString> readLastPickEntry(QWidget *parent, const PickListSource &source)
{
    std::optional<reference::Read<std::optional<QString>>> read;
    {
        // Scoped as in readPickEntries: the connection is released at the closing brace, before
        // the result is examined.
        const auto db = connectOrWarn(parent);
        if (!db)
            return std::nullopt;
        read.emplace(reference::readLastRow(*db, reference::pickListQuery(source.list)));
    }
    if (!read->ok()) {
        showMessage(parent, MessageKind::Warning, QStringLiteral("Errore Query"),
            source.readLastError + QStringLiteral("\n") + read->failure().detail);
        return std::nullopt;
    }
    return read->value();
}

namespace {

    // A load: all entries in row order, then the first entry equal to the table's
    // last row made current. The reads are given as callables so that a load runs
    // over its own connections or over a session's.
    template <typename ReadAll, typename ReadLast>
    void fillPickList(QComboBox *box, ReadAll readAll, ReadLast readLast)
    {
        // When this read fails, the entries are empty and the box ends up cleared. The last row is
        // read all the same, so a missing file is reported twice in one load.
        const QStringList entries = readAll();
        // Signals are not blocked, so slots connected to the box can run during the clearing, the
        // filling and the selection.
        box->clear();
        box->addItems(entries);
        const std::optional<QString> last = readLast();
        if (last) {
            // indexOf gives the first match: for the rows "Seleziona", "A", "Seleziona", the last
            // row selects index 0, not 2. Without a match, the box keeps the selection it got from
            // being filled.
            const int index = entries.indexOf(*last);
            if (index >= 0)
                box->setCurrentIndex(index);
        }
    }

} // namespace

void loadPickList(QWidget *parent, QComboBox *box, const PickListSource &source)
{
    // Capturing by reference is enough, since fillPickList calls both functions before it returns
    // and stores neither.
    fillPickList(
        box, [&] { return readPickEntries(parent, source); },
        [&] { return readLastPickEntry(parent, source); });
}

void loadPickList(ReferenceSession &session, QComboBox *box, const PickListSource &source)
{
    fillPickList(
        box, [&] { return readPickEntries(session, source); },
        [&] { return readLastPickEntry(session, source); });
}

void selectEntry(QComboBox *box, const QString &text)
{
    // The whole text must match, case included: "seleziona" does not select "Seleziona". findText
    // gives -1 when there is no match, and the current entry then stays.
    const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        box->setCurrentIndex(index);
}

} // namespace brisola::toolkit
