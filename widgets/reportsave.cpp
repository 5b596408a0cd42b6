#include "widgets/reportsave.h"

#include "reports/textfile.h"
#include "widgets/messages.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace brisola::widgets {

namespace {

    const QString folderKey = QStringLiteral("pratica/ultimaCartella");

    QString &namePrefix()
    {
        static QString prefix;
        return prefix;
    }

} // namespace

QString lastUsedFolder()
{
    const QSettings settings(QStringLiteral("Brisola"), QStringLiteral("Brisola"));
    const QString folder = settings.value(folderKey).toString();
    if (!folder.isEmpty() && QDir(folder).exists())
        return folder;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void rememberFolder(const QString &filePath)
{
    QSettings settings(QStringLiteral("Brisola"), QStringLiteral("Brisola"));
    settings.setValue(folderKey, QFileInfo(filePath).absolutePath());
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
    const QString proposed
        = lastUsedFolder() + QStringLiteral("/") + reportFileName(settings.proposedName);
    QString path;
    {
        QFileDialog dialog(parent, settings.caption, proposed, settings.filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        if (!settings.defaultSuffix.isEmpty())
            dialog.setDefaultSuffix(settings.defaultSuffix);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        path = dialog.selectedFiles().constFirst();
    }
    rememberFolder(path);
    if (const auto error = reports::writeTextLines(path, buildLines())) {
        showMessage(parent, MessageKind::Critical, QStringLiteral("Errore di Salvataggio"),
            settings.errorText + QStringLiteral("\n") + *error);
        return;
    }
    showMessage(
        parent, MessageKind::Information, settings.successTitle, settings.successText(path));
}

} // namespace brisola::widgets
