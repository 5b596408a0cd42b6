/*
 * Runs the saving of a text report from the choice of file to the closing message. The caller
 * supplies the wording and a function for the lines, which is called only once a path is chosen.
 */
#include "widgets/reportsave.h"

#include "reports/textfile.h"
#include "widgets/messages.h"

#include <QFileDialog>
#include <QStandardPaths>

namespace brisola::widgets {

void saveReport(QWidget *parent, const ReportSaveSettings &settings,
    const std::function<QStringList()> &buildLines)
{
    const QString proposed = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
        + QStringLiteral("/") + settings.proposedName;
    QString path;
    {
        // The block destroys the dialog before the file is written and a result box opens.
        QFileDialog dialog(parent, settings.caption, proposed, settings.filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Left unset, a name typed without an extension is kept as typed.
        if (!settings.defaultSuffix.isEmpty())
            dialog.setDefaultSuffix(settings.defaultSuffix);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        path = dialog.selectedFiles().constFirst();
    }
    if (const auto error = reports::writeTextLines(path, buildLines())) {
        showMessage(parent, MessageKind::Critical, QStringLiteral("Errore di Salvataggio"),
            settings.errorText + QStringLiteral("\n") + *error);
        return;
    }
    showMessage(
        parent, MessageKind::Information, settings.successTitle, settings.successText(path));
}

} // namespace brisola::widgets
