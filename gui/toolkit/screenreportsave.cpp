/*
 * Saves declaration reports that carry the time of the click. saveScreenReport supplies the
 * caption, file name and lines of a screen variant to saveDeclarationReport, which fixes the stamp
 * first and hands the rest to saveReport. The callbacks nest, so the dialog's texts are read only
 * when saveReport asks for the lines.
 */
#include "toolkit/screenreportsave.h"

#include "declarations/timestamp.h"
#include "toolkit/reportsave.h"

namespace brisola::toolkit {

void saveDeclarationReport(QWidget *dialog, const QString &caption, const QString &fileName,
    const std::function<QStringList(const QString &stamp)> &buildLines)
{
    // Taken when the button is pressed, however long the save dialog stays open.
    const QString stamp = declarations::reportTimestamp(declarations::StampNote::ScreenReport);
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
    // Capturing by reference is enough because saveReport calls this before it returns, while
    // stamp and buildLines still exist.
    saveReport(dialog, settings, [&] { return buildLines(stamp); });
}

void saveScreenReport(QWidget *dialog, declarations::ScreenVariant variant,
    const std::function<declarations::ScreenReportTexts()> &readTexts)
{
    saveDeclarationReport(dialog, declarations::screenReportCaption(variant),
        declarations::screenReportFileName(variant), [&](const QString &stamp) {
            declarations::ScreenReportTexts texts = readTexts();
            // Replaces whatever readTexts put in this field, so the report shows the click's
            // stamp.
            texts.dataOra = stamp;
            return declarations::screenReportLines(variant, texts);
        });
}

} // namespace brisola::toolkit
