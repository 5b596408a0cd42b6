#pragma once

#include <QString>

namespace brisola::reference {

// Where the reference file was found at start-up.
enum class ReferenceOrigin {
    WorkingDirectory, // a user's own data.sqlite, which always wins
    ApplicationData, // ~/.local/share/brisola, /usr/local/share/brisola, /usr/share/brisola
    BesideExecutable, // a build folder, or a copy unpacked by hand
    NotFound,
};

struct ReferenceLocation {
    QString path; // absolute when found; the bare name "data.sqlite" otherwise
    ReferenceOrigin origin = ReferenceOrigin::NotFound;
};

// Looks for data.sqlite in the working directory, then in the application data
// locations (QStandardPaths::AppDataLocation, so the application name must be
// set), then in executableDir. Found nowhere, the path is the bare name, which
// every read then resolves against the working directory as it always did.
ReferenceLocation locateReferenceFile(const QString &executableDir);

// The folder of the running executable, also before the application object
// exists (read from /proc/self/exe).
QString executableDir();

// The path every read of the reference file uses: the one set at start-up, or
// the bare name "data.sqlite" when none was set.
QString referenceFilePath();
void setReferenceFilePath(const QString &path);

} // namespace brisola::reference
