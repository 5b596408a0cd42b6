#include "files/stdoutnote.h"

#include <cstdio>

namespace brisola::files {

void writeNote(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace brisola::files
