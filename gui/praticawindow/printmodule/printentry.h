#pragma once

// The print module's one entry point, declared once for both sides: the
// module defines it, the program resolves it by this name when the user
// prints and calls it through this type.
#include <QString>
#include <QtGlobal>

#include <functional>

class QTextDocument;
class QWidget;

// Asks for a printer (A4, high resolution, the document named docName) and,
// when the user confirms, prints the document fill writes. True when printed.
extern "C" Q_DECL_EXPORT bool brisola_print_document(QWidget *parent, const QString &title,
    const QString &docName, const std::function<void(QTextDocument &)> &fill);

namespace brisola::app {

inline constexpr auto kPrintEntryName = "brisola_print_document";
using PrintEntry = decltype(&brisola_print_document);

} // namespace brisola::app
