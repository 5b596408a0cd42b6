#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace brisola::importa {

// Why the importer must not write `output`, in Italian; nothing when it may. Refused:
// the reference file it starts from and the files SQLite keeps beside it, any of
// the user's tables, by whatever name leads there (a link, "..", a hard link: the
// same device and inode), anything that is not a regular file (a folder, a named
// pipe, a device, a socket, a link to nothing), and an existing file that is not
// an SQLite database (so that a forgotten destination, with a table in its place,
// replaces nothing). A symbolic link to a database is written through.
std::optional<QString> outputRefusal(
    const QString &output, const QString &base, const QStringList &inputs);

// The new reference file, built in a temporary file in the target's own folder
// and renamed over the target only once complete and on disk: a failure at any
// step leaves the target as it was, and the temporary file is removed.
class OutputFile {
public:
    explicit OutputFile(const QString &output);
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Creates the temporary file as a copy of `base`, every write checked.
    std::optional<QString> create(const QString &base);
    QString temporaryPath() const { return m_temporary; }
    // Syncs the temporary file, gives it the target's permissions (a new file:
    // the usual ones under the umask), renames it over the target and syncs the
    // folder.
    std::optional<QString> commit();

private:
    QString m_target;
    QString m_temporary;
    bool m_committed = false;
};

// The Italian text for a failed system call's errno.
QString systemErrorText(int error);

} // namespace brisola::importa
