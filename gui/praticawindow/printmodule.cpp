/*
 * Loads the print code from a shared library only when a document is printed. printModuleDirs
 * turns the build's relative locations into absolute folders, and printDocument searches the
 * folders it is given in order and passes the page painter to the first module found. Failures end
 * in a message box, since nothing is returned to the caller.
 */
#include "praticawindow/printmodule.h"

#include "praticawindow/printmodule/printentry.h"

#include "toolkit/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace brisola::app {

namespace {

    const QString kModuleFile = QStringLiteral("libbrisola_print.so");

} // namespace

QStringList printModuleDirs(const QString &executableDir)
{
    const QDir exe(executableDir);
    QStringList dirs;
    for (const QString &relative : { QStringLiteral(BRISOLA_PRINT_MODULE_FROM_BINDIR),
             QStringLiteral(BRISOLA_PRINT_MODULE_LIBDIR),
             QStringLiteral("../") + QStringLiteral(BRISOLA_PRINT_MODULE_LIBDIR) }) {
        // Collapsing ".." lets contains() spot one folder spelled two ways: "../lib" from
        // /opt/b/bin becomes /opt/b/lib.
        const QString dir = QDir::cleanPath(exe.absoluteFilePath(relative));
        if (!dirs.contains(dir))
            dirs << dir;
    }
    return dirs;
}

void printDocument(QWidget *parent, const QString &title, const QString &docName,
    const PagePainter &paint, const QStringList &dirs)
{
    for (const QString &dir : dirs) {
        const QString path = dir + u'/' + kModuleFile;
        if (!QFileInfo::exists(path))
            continue;
        // The module stays loaded: QLibrary unloads only when asked to.
        QLibrary module(path);
        // resolve() loads the library itself, so null means either a failed load or a missing
        // symbol. The cast is unchecked: PrintEntry must match the module's function exactly.
        const auto print = reinterpret_cast<PrintEntry>(module.resolve(kPrintEntryName));
        if (!print) {
            toolkit::showMessage(parent, toolkit::MessageKind::Critical,
                QStringLiteral("Stampa non disponibile"),
                QStringLiteral("Impossibile stampare: il modulo di stampa del programma non si "
                               "carica:\n%1")
                    .arg(module.errorString()));
            // A module that is found but unusable ends the search; later folders are not tried.
            return;
        }
        print(parent, title, docName, paint);
        return;
    }
    // Also reached when dirs is empty.
    toolkit::showMessage(parent, toolkit::MessageKind::Critical,
        QStringLiteral("Stampa non disponibile"),
        QStringLiteral("Impossibile stampare: il modulo di stampa del programma (%1) non è stato "
                       "trovato in:\n%2")
            .arg(kModuleFile, QDir::toNativeSeparators(dirs.join(u'\n'))));
}

} // namespace brisola::app
