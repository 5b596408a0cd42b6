// The job window's printout, in a module of its own: Qt Print Support is
// loaded only when the user prints, not at every start-up. The program finds
// this module with app/printmodule.h.
#include <QDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QString>
#include <QTextDocument>
#include <QWidget>

#include <functional>

// Asks for a printer (A4, high resolution, the document named docName) and,
// when the user confirms, prints the document fill writes. True when printed.
extern "C" Q_DECL_EXPORT bool brisola_print_document(QWidget *parent, const QString &title,
    const QString &docName, const std::function<void(QTextDocument &)> &fill)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(docName);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QTextDocument document;
    fill(document);
    document.print(&printer);
    return true;
}
