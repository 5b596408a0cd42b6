#pragma once

#include <QString>

namespace brisola::files {

// Writes one diagnostic line to standard output and flushes it at once, so the
// notes keep their order when the output is a pipe.
void writeNote(const QString &line);

} // namespace brisola::files
