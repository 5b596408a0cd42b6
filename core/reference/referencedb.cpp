/*
 * Decides whether a path leads to the reference file or its SQLite companions, opens the file, and
 * runs small reads on an open connection. The readers take the Database that connectReference
 * yields, or another one, and keep no state. A failed query passes its Failure on unchanged, while
 * a query that finds nothing is a success holding an empty list or optional.
 */
#include "reference/referencedb.h"

#include "reference/names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace brisola::reference {

namespace {

    // Compares device and inode, since two hard links have different canonical paths. Both files
    // must exist: a failed stat gives false.
    bool sameFile(const QString &a, const QString &b)
    {
        struct stat sa { };
        struct stat sb { };
        return ::stat(QFile::encodeName(a).constData(), &sa) == 0
            && ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev
            && sa.st_ino == sb.st_ino;
    }

    // The path with its folder made canonical, for a file that may not exist yet.
    QString canonicalInFolder(const QString &path)
    {
        const QFileInfo info(path);
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        return folder.isEmpty() ? QString() : QDir(folder).filePath(info.fileName());
    }

} // namespace

bool isReferenceFile(const QString &path)
{
    const QString reference = referenceFileName();
    const QString canonical = QFileInfo(reference).canonicalFilePath();
    // Empty when the reference file does not exist; the name comparison below still protects its
    // place.
    if (!canonical.isEmpty()) {
        if (QFileInfo(path).canonicalFilePath() == canonical || sameFile(path, reference))
            return true;
    }
    // Empty when the folder of `path` does not exist, so nothing there can be replaced.
    const QString target = canonicalInFolder(path);
    if (target.isEmpty())
        return false;
    const QString resolved = QFileInfo(path).canonicalFilePath();
    // SQLite names its companions after the file it opened, a link resolved.
    for (const QString &base : { canonicalInFolder(reference), canonical }) {
        if (base.isEmpty())
            continue;
        // The empty suffix tests the base name itself. With base "/d/r.db", the path
        // "/d/x/../r.db-wal" becomes "/d/r.db-wal" and matches at "-wal".
        for (const char *companion : { "", "-journal", "-wal", "-shm" }) {
            const QString name = base + QLatin1String(companion);
            if (target == name || resolved == name)
                return true;
        }
    }
    return false;
}

Read<std::unique_ptr<Database>> connectReference(const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        return Failure { FailureKind::Missing, QString() };
    auto db = std::make_unique<Database>(fileName);
    if (!db->isOpen())
        return Failure { FailureKind::OpenFailed, db->openError() };
    // Ownership of the open connection moves to the caller; destroying it ends the connection.
    return db;
}

Read<QStringList> readFirstColumn(const Database &db, const QString &select)
{
    const Read<std::vector<Row>> rows = db.query(select);
    if (!rows.ok())
        return rows.failure();
    QStringList texts;
    // A row without columns still adds an empty text, keeping list positions equal to row
    // positions.
    for (const Row &row : rows.value())
        texts.append(row.empty() ? QString() : cellToText(row.front()));
    return texts;
}

Read<std::optional<QString>> readLastRow(const Database &db, const QString &select)
{
    // The clause is appended as text, so `select` must not end in a semicolon or carry its own
    // ORDER BY or LIMIT.
    const Read<std::vector<Row>> rows
        = db.query(select + QStringLiteral(" ORDER BY rowid DESC LIMIT 1"));
    if (!rows.ok())
        return rows.failure();
    if (rows.value().empty() || rows.value().front().empty())
        return std::optional<QString>();
    return std::optional<QString>(cellToText(rows.value().front().front()));
}

Read<std::optional<Cell>> readLatitude(
    const Database &db, const QString &province, LatitudeColumn column)
{
    const std::string_view columnName = column == LatitudeColumn::Shown
        ? vocab::kShownLatitudeColumn
        : vocab::kRoundedLatitudeColumn;
    // Identifiers cannot be bound, so they go into the text; only the province is a parameter.
    // `rows` is not const so that the cell can be moved out below.
    Read<std::vector<Row>> rows = db.query(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
            .arg(name(columnName), name(vocab::kLatitudeTable), name(vocab::kProvinceCodeColumn)),
        { province });
    if (!rows.ok())
        return rows.failure();
    if (rows.value().empty() || rows.value().front().empty())
        return std::optional<Cell>();
    return std::optional<Cell>(std::move(rows.value().front().front()));
}

} // namespace brisola::reference
