#include "toolkit/reportsave.h"

#include "files/textfile.h"
#include "reference/referencedb.h"
#include "settings/settings.h"
#include "toolkit/messages.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <optional>
#include <vector>

namespace brisola::toolkit {

namespace {

    QString &namePrefix()
    {
        static QString prefix;
        return prefix;
    }

    // Why the save must not write to `path`, in the words of the error box.
    std::optional<QString> targetProblem(const QString &path, const QString &defaultSuffix)
    {
        if (auto problem = files::fileNameProblem(path, defaultSuffix))
            return problem;
        if (reference::isReferenceFile(path))
            return u'\'' + path
                + QStringLiteral("' è il file dei dati di riferimento che il programma legge: "
                                 "scegli un altro nome");
        return std::nullopt;
    }

    // The save dialog refuses a name that is no name, or the reference file, with
    // the error box over it and stays open, before it would ask whether to replace
    // an existing file.
    class ReportFileDialog : public QFileDialog {
    public:
        ReportFileDialog(
            QWidget *parent, const ReportSaveSettings &settings, const QString &proposed)
            : QFileDialog(parent, settings.caption, proposed, settings.filter)
            , m_errorText(settings.errorText)
        {
        }

        void accept() override
        {
            const QString path = selectedFiles().value(0);
            if (!path.isEmpty() && !QFileInfo(path).isDir()) {
                if (const auto problem = targetProblem(path, defaultSuffix())) {
                    showMessage(this, MessageKind::Critical,
                        QStringLiteral("Errore di Salvataggio"),
                        m_errorText + QStringLiteral("\n") + *problem);
                    return;
                }
            }
            QFileDialog::accept();
        }

    private:
        QString m_errorText;
    };

    // Qt's file dialog keeps its state (recent folders, view) in the user's
    // "QtProject.conf"; while ours is open that file lives in the program's own
    // configuration folder, and the previous place is restored afterwards.
    class DialogStateInOwnFolder {
    public:
        DialogStateInOwnFolder()
        {
            const QString own
                = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                + QStringLiteral("/brisola");
            for (const auto format : { QSettings::NativeFormat, QSettings::IniFormat }) {
                const QSettings probe(format, QSettings::UserScope, QStringLiteral("QtProject"));
                m_previous.push_back({ format, QFileInfo(probe.fileName()).absolutePath() });
                QSettings::setPath(format, QSettings::UserScope, own);
            }
        }
        ~DialogStateInOwnFolder()
        {
            for (const auto &[format, path] : m_previous)
                QSettings::setPath(format, QSettings::UserScope, path);
        }
        DialogStateInOwnFolder(const DialogStateInOwnFolder &) = delete;
        DialogStateInOwnFolder &operator=(const DialogStateInOwnFolder &) = delete;

    private:
        std::vector<std::pair<QSettings::Format, QString>> m_previous;
    };

} // namespace

QString lastUsedFolder()
{
    const QString folder = settings::lastFolder();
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
    const QString proposed
        = lastUsedFolder() + QStringLiteral("/") + reportFileName(settings.proposedName);
    QString path;
    {
        const DialogStateInOwnFolder dialogState;
        ReportFileDialog dialog(parent, settings, proposed);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        if (!settings.defaultSuffix.isEmpty())
            dialog.setDefaultSuffix(settings.defaultSuffix);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        path = dialog.selectedFiles().constFirst();
    }
    rememberFolder(path);
    // Checked again: a desktop's own dialog may accept without asking ours.
    std::optional<QString> error = targetProblem(path, settings.defaultSuffix);
    if (!error)
        error = files::writeTextLines(path, buildLines());
    if (error) {
        showMessage(parent, MessageKind::Critical, QStringLiteral("Errore di Salvataggio"),
            settings.errorText + QStringLiteral("\n") + *error);
        return;
    }
    showMessage(
        parent, MessageKind::Information, settings.successTitle, settings.successText(path));
}

} // namespace brisola::toolkit
