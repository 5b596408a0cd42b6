#pragma once

#include <QString>

namespace brisola::files {

// Writes one diagnostic line to standard output and flushes it at once, so the
// notes keep their order when the output is a pipe.
void writeNote(const QString &line);

// Writes the bytes to standard output at once and flushes them: a tool's whole
// report, made before it is written.
void writeOut(const QByteArray &bytes);

} // namespace brisola::files
