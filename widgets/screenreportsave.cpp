/*
 * Saves the screen dialogs' declarations as text files, supplying the settings and time stamp that
 * saveReport needs. The stamp is fixed first, while the dialog's texts are read only after a file
 * has been chosen.
 */
#include "widgets/screenreportsave.h"

#include "reports/timestamp.h"
#include "widgets/reportsave.h"

namespace brisola::widgets {

void saveDeclarationReport(QWidget *dialog, const QString &caption, const QString &fileName,
    const std::function<QStringList(const QString &stamp)> &buildLines)
{
    // Taken when the button is pressed, however long the save dialog stays open.
    const QString stamp = reports::reportTimestamp(reports::StampNote::ScreenReport);
    const ReportSaveSettings settings {
        .caption = caption,
        .proposedName = fileName,
        .filter = QStringLiteral("File di testo (*.txt);;Tutti i file (*.*)"),
        .defaultSuffix = QString(),
        .errorText = QStringLiteral("Impossibile salvare il file:"),
        .successTitle = QStringLiteral("Salvataggio completato"),
        .successText =
            [](const QString &path) {
                return QStringLiteral("Report salvato con successo in:\n") + path;
            },
    };
    // Capturing by reference is enough, since saveReport calls the function before it returns and
    // doesn't keep it.
    saveReport(dialog, settings, [&] { return buildLines(stamp); });
}

void saveScreenReport(QWidget *dialog, reports::ScreenVariant variant,
    const std::function<reports::ScreenReportTexts()> &readTexts)
{
    saveDeclarationReport(dialog, reports::screenReportCaption(variant),
        reports::screenReportFileName(variant), [&](const QString &stamp) {
            reports::ScreenReportTexts texts = readTexts();
            // Replaces whatever readTexts put in this field, so the report carries the time of the
            // click and not that of the writing.
            texts.dataOra = stamp;
            return reports::screenReportLines(variant, texts);
        });
}

} // namespace brisola::widgets
