#include "reference/referencefile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace brisola::reference {

namespace {

    const QString kFileName = QStringLiteral("data.sqlite");

    // Set once by the entry point before any window exists and only read after
    // that, all on the GUI thread.
    QString &currentPath()
    {
        static QString path = kFileName;
        return path;
    }

} // namespace

QString executableDir()
{
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return exe.isEmpty() ? QString() : QFileInfo(exe).absolutePath();
}

ReferenceLocation locateReferenceFile(const QString &executableDir)
{
    // Anything by that name counts, as for the check before each read: a
    // folder called data.sqlite in the working directory still wins and then
    // fails to open with the usual message, rather than silently using
    // another file.
    const QFileInfo local(kFileName);
    if (local.exists())
        return { local.absoluteFilePath(), ReferenceOrigin::WorkingDirectory };

    const QString installed = QStandardPaths::locate(QStandardPaths::AppDataLocation, kFileName);
    if (!installed.isEmpty())
        return { QFileInfo(installed).absoluteFilePath(), ReferenceOrigin::ApplicationData };

    if (!executableDir.isEmpty()) {
        const QFileInfo beside(QDir(executableDir).filePath(kFileName));
        if (beside.isFile())
            return { beside.absoluteFilePath(), ReferenceOrigin::BesideExecutable };
    }
    return { kFileName, ReferenceOrigin::NotFound };
}

QString referenceFilePath()
{
    return currentPath();
}

void setReferenceFilePath(const QString &path)
{
    currentPath() = path;
}

} // namespace brisola::reference
