#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QPagedPaintDevice;
class QWidget;

namespace brisola::app {

// Paints the pages on a printer; the second argument drops the print run.
using PagePainter = std::function<void(QPagedPaintDevice &, const std::function<void()> &)>;

// The folders the print module is looked for in, from the folder of the
// running executable: the installed layout (…/bin beside …/lib/…/brisola),
// then the build tree (the program at its top, tests and benchmarks one
// level down). No library search path is involved.
QStringList printModuleDirs(const QString &executableDir);

// Shows the print dialog titled title for a document named docName and, when
// the user confirms, hands the printer to paint, which paints the pages. The print
// module is loaded from the first of dirs that has it; when none has it, an
// Italian message box says so and nothing is printed.
void printDocument(QWidget *parent, const QString &title, const QString &docName,
    const PagePainter &paint, const QStringList &dirs);

} // namespace brisola::app
