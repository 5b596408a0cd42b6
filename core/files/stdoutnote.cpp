/*
 * Sends UTF-8 notes and raw bytes to standard output through one write-and-flush routine.
 */
#include "files/stdoutnote.h"

#include <cstdio>

namespace brisola::files {

void writeNote(const QString &line)
{
    writeOut(line.toUtf8() + '\n');
}

void writeOut(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace brisola::files
