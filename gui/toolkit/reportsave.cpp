/*
 * Writes a report's text lines to a file the user picks. The proposed path joins the last folder,
 * kept in the settings, with a file name that may carry a prefix held in memory for the whole
 * process. saveReport reads both once, while it sets up the dialog, so a prefix must be set before
 * that call to count.
 */
#include "toolkit/reportsave.h"

#include "files/textfile.h"
#include "settings/settings.h"
#include "toolkit/filedialog.h"
#include "toolkit/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <optional>

namespace brisola::toolkit {

namespace {

    QString &namePrefix()
    {
        static QString prefix;
        return prefix;
    }

} // namespace

QString lastUsedFolder()
{
    const QString folder = settings::lastFolder();
    // The empty test is needed because QDir of an empty string means the working directory, which
    // exists, so the empty string would be returned as the folder.
    if (!folder.isEmpty() && QDir(folder).exists())
        return folder;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void rememberFolder(const QString &filePath)
{
    settings::setLastFolder(QFileInfo(filePath).absolutePath());
}

void setReportNamePrefix(const QString &prefix)
{
    namePrefix() = prefix;
}

QString reportFileName(const QString &name)
{
    return namePrefix().isEmpty() ? name : namePrefix() + QStringLiteral("_") + name;
}

void saveReport(QWidget *parent, const ReportSaveSettings &settings,
    const std::function<QStringList()> &buildLines)
{
    const SaveDialogSettings dialog {
        .caption = settings.caption,
        .proposed = lastUsedFolder() + QStringLiteral("/") + reportFileName(settings.proposedName),
        .filter = settings.filter,
        .defaultSuffix = settings.defaultSuffix,
        .errorText = settings.errorText,
        .refusal = {},
        .confirm = {},
    };
    // A report is a paper too: never over an open job, and over another job
    // file only when the user says so.
    const QString path = choosePaperFile(parent, dialog, QString());
    if (path.isEmpty())
        return;
    // The lines are built only now, after a path was chosen, so cancelling never runs buildLines.
    const std::optional<QString> error = files::writeTextLines(path, buildLines());
    if (error) {
        showMessage(parent, MessageKind::Critical, QStringLiteral("Errore di Salvataggio"),
            settings.errorText + QStringLiteral("\n") + *error);
        return;
    }
    showMessage(
        parent, MessageKind::Information, settings.successTitle, settings.successText(path));
}

} // namespace brisola::toolkit
