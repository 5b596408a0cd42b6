#pragma once

// The print module's one entry point, declared once for both sides: the
// module defines it, the program resolves it by this name when the user
// prints and calls it through this type.
#include <QString>
#include <QtGlobal>

#include <functional>

class QPagedPaintDevice;
class QWidget;

// Asks for a printer (high resolution, the document named docName) and, when
// the user confirms, hands it to paint, which sets the page and paints the
// pages, with the way to drop the print run when the user stops it. True when
// printed.
extern "C" Q_DECL_EXPORT bool brisola_print_pages(QWidget *parent, const QString &title,
    const QString &docName,
    const std::function<void(QPagedPaintDevice &, const std::function<void()> &)> &paint);

namespace brisola::app {

inline constexpr auto kPrintEntryName = "brisola_print_pages";
using PrintEntry = decltype(&brisola_print_pages);

} // namespace brisola::app
