/*
 * Runs the file choosers and turns down bad targets while the dialog is still open. For a paper,
 * choosePaperFile fills in the refusal and the question about job files, then hands over to
 * chooseSaveFile. The dialog's accept() puts the path through saveTargetProblem and the question,
 * and chooseSaveFile repeats only the first of these after the dialog closes. Each dialog lives
 * inside the scope of a guard that redirects Qt's settings path for the whole process, so the
 * guard must be created before the dialog and outlive it.
 */
#include "toolkit/filedialog.h"

#include "files/boundedread.h"
#include "files/textfile.h"
#include "pratica/praticalock.h"
#include "reference/referencedb.h"
#include "toolkit/messages.h"
#include "toolkit/reportsave.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <utility>
#include <variant>
#include <vector>

#include <sys/stat.h>

namespace brisola::toolkit {

namespace {

    // Qt's file dialog keeps its state (recent folders, view) in the user's
    // "QtProject.conf"; while ours is open that file lives in the program's own
    // configuration folder, and the previous place is restored afterwards.
    class DialogStateInOwnFolder {
    public:
        // QSettings::setPath affects only the settings objects created after it, which is why the
        // guard has to exist before the file dialog reads its state.
        DialogStateInOwnFolder()
        {
            const QString own
                = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                + QStringLiteral("/brisola");
            for (const auto format : { QSettings::NativeFormat, QSettings::IniFormat }) {
                // QSettings has no getter for the path set per format, so a probe object reveals
                // it through its file name: a probe at /home/u/.config/QtProject.conf gives
                // /home/u/.config. It must be read before setPath replaces it.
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

    // The save dialog refuses what saveTargetProblem refuses, with the error box
    // over it, and stays open, before it would ask whether to replace an
    // existing file; then it asks the save's own question.
    class GuardedSaveDialog : public QFileDialog {
    public:
        explicit GuardedSaveDialog(QWidget *parent, const SaveDialogSettings &settings)
            : QFileDialog(parent, settings.caption, settings.proposed, settings.filter)
            , m_settings(settings)
        {
            setAcceptMode(QFileDialog::AcceptSave);
            if (!settings.defaultSuffix.isEmpty())
                setDefaultSuffix(settings.defaultSuffix);
        }

        void accept() override
        {
            // value(0) gives an empty string when nothing is selected. That case and a folder skip
            // the checks and go to the base class, which opens a folder instead of accepting it.
            const QString path = selectedFiles().value(0);
            if (!path.isEmpty() && !QFileInfo(path).isDir()) {
                if (const auto problem = saveTargetProblem(m_settings, path)) {
                    showMessage(this, MessageKind::Critical,
                        QStringLiteral("Errore di Salvataggio"),
                        m_settings.errorText + QStringLiteral("\n") + *problem);
                    return;
                }
                // Returning without calling the base accept() keeps the dialog open with the
                // user's choice still in it.
                if (m_settings.confirm && !m_settings.confirm(this, path))
                    return;
            }
            QFileDialog::accept();
        }

    private:
        // Held by reference: the settings must outlive the dialog, as the parameter of
        // chooseSaveFile does.
        const SaveDialogSettings &m_settings;
    };

    class GuardedOpenDialog : public QFileDialog {
    public:
        explicit GuardedOpenDialog(QWidget *parent, const OpenDialogSettings &settings)
            : QFileDialog(parent, settings.caption, settings.folder, settings.filter)
            , m_errorText(settings.errorText)
        {
            setAcceptMode(QFileDialog::AcceptOpen);
            setFileMode(QFileDialog::ExistingFile);
        }

        void accept() override
        {
            const QString path = selectedFiles().value(0);
            // A name that does not exist is left to the base class, which tells the user itself
            // because the file mode is ExistingFile.
            if (!path.isEmpty() && QFileInfo::exists(path) && !QFileInfo(path).isDir()) {
                const auto size = files::regularFileSize(path);
                if (const auto *failure = std::get_if<files::ReadFailure>(&size)) {
                    showMessage(this, MessageKind::Critical, QStringLiteral("Errore di Apertura"),
                        m_errorText + QStringLiteral("\n") + failure->reason);
                    return;
                }
            }
            QFileDialog::accept();
        }

    private:
        QString m_errorText;
    };

} // namespace

std::optional<QString> saveTargetProblem(const SaveDialogSettings &settings, const QString &path)
{
    // The first problem found is the one shown, so a save's own refusal is asked only about a path
    // that has passed the two general checks.
    if (auto problem = files::fileNameProblem(path, settings.defaultSuffix))
        return problem;
    if (reference::isReferenceFile(path))
        return u'\'' + path
            + QStringLiteral("' è il file dei dati di riferimento che il programma legge: "
                             "scegli un altro nome");
    if (settings.refusal)
        return settings.refusal(path);
    return std::nullopt;
}

QString chooseSaveFile(QWidget *parent, const SaveDialogSettings &settings)
{
    QString path;
    {
        // Locals are destroyed in reverse order, on the cancel path too: the dialog goes first and
        // writes its state while the path still points to our folder, then the guard restores the
        // previous one.
        const DialogStateInOwnFolder dialogState;
        GuardedSaveDialog dialog(parent, settings);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        path = dialog.selectedFiles().constFirst();
    }
    // The folder is remembered before the second check, so it stays remembered even when that
    // check refuses the file.
    rememberFolder(path);
    // Checked again: a desktop's own dialog may accept without asking ours.
    if (const auto problem = saveTargetProblem(settings, path)) {
        showMessage(parent, MessageKind::Critical, QStringLiteral("Errore di Salvataggio"),
            settings.errorText + QStringLiteral("\n") + *problem);
        return QString();
    }
    return path;
}

QString chooseOpenFile(QWidget *parent, const OpenDialogSettings &settings)
{
    QString path;
    {
        const DialogStateInOwnFolder dialogState;
        GuardedOpenDialog dialog(parent, settings);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        path = dialog.selectedFiles().constFirst();
    }
    if (settings.rememberFolder)
        rememberFolder(path);
    return path;
}

QString choosePaperFile(QWidget *parent, SaveDialogSettings settings, const QString &openJob)
{
    // Replaces any refusal the caller had put in the settings. The job's path is captured by
    // value, so the function does not depend on the caller's string.
    settings.refusal = [openJob](const QString &path) -> std::optional<QString> {
        // The first test compares the paths; sameFile also finds a hard link, whose path differs
        // although it leads to the same file. An empty openJob skips both.
        if (!openJob.isEmpty()
            && (QFileInfo(path) == QFileInfo(openJob) || sameFile(path, openJob)))
            return u'\'' + path
                + QStringLiteral("' è il file della pratica aperta: scegli un altro nome");
        if (const auto holder = pratica::liveHolder(path)) {
            // The lock can be our own even when openJob is empty or names another file, so the
            // process id decides which of the two messages fits.
            if (holder->pid == QCoreApplication::applicationPid())
                return u'\'' + path
                    + QStringLiteral("' è il file della pratica aperta: scegli un altro nome");
            return u'\'' + path
                + QStringLiteral("' è una pratica aperta in un altro programma (%1): scegli un "
                                 "altro nome")
                      .arg(pratica::holderText(*holder));
        }
        return std::nullopt;
    };
    // Only an existing job file gets this question; any other target passes at once. No is both
    // the default and the Escape answer, so a hasty key press keeps the job. After a Yes, Qt's own
    // replace question still follows.
    settings.confirm = [caption = settings.caption](QWidget *dialog, const QString &path) {
        if (!QFileInfo::exists(path) || !pratica::isPraticaFile(path))
            return true;
        return ask(dialog,
                   { caption,
                       QStringLiteral("Il file \"%1\" è una pratica di Brisola.\nSostituirla? La "
                                      "pratica andrà persa.")
                           .arg(QFileInfo(path).fileName()),
                       yesNo(), Answer::No, Answer::No })
            == Answer::Yes;
    };
    return chooseSaveFile(parent, settings);
}

bool sameFile(const QString &a, const QString &b)
{
    struct stat sa { };
    struct stat sb { };
    // Inode numbers are unique only within one device, so inode 12 on two disks is two files and
    // both numbers must agree. If either path cannot be examined, for instance because it does not
    // exist yet, the answer is false.
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0
        && ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev
        && sa.st_ino == sb.st_ino;
}

} // namespace brisola::toolkit
