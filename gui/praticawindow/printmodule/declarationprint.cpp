// The job window's printout, in a module of its own: Qt Print Support is
// loaded only when the user prints, not at every start-up. The program finds
// this module with praticawindow/printmodule.h and calls the entry point
// declared in printentry.h.
#include "printentry.h"

#include <QDialog>
#include <QPagedPaintDevice>
#include <QPrintDialog>
#include <QPrinter>
#include <QString>
#include <QWidget>

#include <functional>

bool brisola_print_pages(QWidget *parent, const QString &title, const QString &docName,
    const std::function<void(QPagedPaintDevice &, const std::function<void()> &)> &paint)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(docName);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    paint(printer, [&printer] { printer.abort(); });
    return true;
}
