#include "files/terminaltext.h"

#include <algorithm>

namespace brisola::files {

namespace {

    bool isControl(char16_t c)
    {
        if (c >= 0x20 && c < 0x7f)
            return false; // printable ASCII, the common case
        return c < 0x20 || (c >= 0x7f && c <= 0x9f) // C0, DEL and C1
            || c == 0x061c || (c >= 0x200e && c <= 0x200f) // direction marks
            || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
    }

} // namespace

QString visibleControls(const QString &text)
{
    // Most texts have no control character: they pass as they are, not copied.
    const auto first
        = std::find_if(text.begin(), text.end(), [](QChar ch) { return isControl(ch.unicode()); });
    if (first == text.end())
        return text;
    QString out;
    out.reserve(text.size() + 8);
    out += QStringView(text.begin(), first);
    for (const QChar ch : QStringView(first, text.end())) {
        const char16_t c = ch.unicode();
        if (!isControl(c)) {
            out += ch;
            continue;
        }
        if (c <= 0xff)
            out += QStringLiteral("\\x%1").arg(static_cast<uint>(c), 2, 16, QLatin1Char('0'));
        else
            out += QStringLiteral("\\u%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0'));
    }
    return out;
}

} // namespace brisola::files
