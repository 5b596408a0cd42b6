/*
 * Walks a JSON text in place, one token at a time, without building a tree. The caller runs
 * begin(), reads or skips one value and closes with end(); an object is a loop of enterObject(),
 * key(), a value and nextMember(), an array the same with enterArray() and nextElement() and no
 * key. m_p is the shared position, and each completed read leaves it on the next non-blank
 * character, so the reading methods test it directly. Input that is refused throws a
 * JsonSyntaxFault with the byte offset of m_p.
 */
#include "pratica/jsoncursor.h"

#include <charconv>
#include <cstring>
#include <system_error>

namespace brisola::pratica {

namespace {

    // QJsonDocument refuses a document nested deeper than this.
    constexpr int kMaxDepth = 1024;

    bool isBlank(char c)
    {
        return c == ' ' || c == '\n' || c == '\r' || c == '\t';
    }

    bool isDigit(char c)
    {
        return c >= '0' && c <= '9';
    }

    // Writes one code point as one to four bytes: U+20AC falls in the third range and becomes e2
    // 82 ac. The value is not checked, so callers keep surrogates out.
    void appendUtf8(std::string &out, char32_t u)
    {
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xc0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3f));
        } else if (u < 0x10000) {
            out += static_cast<char>(0xe0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (u & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | (u >> 18));
            out += static_cast<char>(0x80 | ((u >> 12) & 0x3f));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (u & 0x3f));
        }
    }

    bool isHighSurrogate(char32_t u)
    {
        return u >= 0xd800 && u <= 0xdbff;
    }

    bool isLowSurrogate(char32_t u)
    {
        return u >= 0xdc00 && u <= 0xdfff;
    }

} // namespace

// Keeps pointers only, so the characters must outlive the cursor and any name that key() returns
// from them.
JsonCursor::JsonCursor(const char *begin, const char *end)
    : m_begin(begin)
    , m_p(begin)
    , m_end(end)
{
}

void JsonCursor::fault() const
{
    throw JsonSyntaxFault { m_p - m_begin };
}

void JsonCursor::blanks()
{
    while (m_p != m_end && isBlank(*m_p))
        ++m_p;
}

void JsonCursor::expect(char c)
{
    if (m_p == m_end || *m_p != c)
        fault();
    ++m_p;
    blanks();
}

void JsonCursor::deeper()
{
    // Entering a container counts up and closing it counts down, so siblings do not add up: level
    // 1024 passes, 1025 faults. The limit also bounds the recursion of skip().
    if (++m_depth > kMaxDepth)
        fault();
}

void JsonCursor::begin()
{
    // A UTF-8 byte order mark is stepped over if at least one byte follows it.
    if (m_end - m_p > 3 && std::memcmp(m_p, "\xef\xbb\xbf", 3) == 0)
        m_p += 3;
    blanks();
    // Qt reads only an object or an array as a document.
    if (m_p == m_end || (*m_p != '{' && *m_p != '['))
        fault();
}

void JsonCursor::end()
{
    blanks();
    if (m_p != m_end)
        fault();
}

JsonKind JsonCursor::kind() const
{
    // At the end of the input the answer is Number, and number() then faults on the empty span.
    // Elsewhere only the first character is looked at, so the reading method still has to check
    // the rest.
    if (m_p == m_end)
        return JsonKind::Number;
    switch (*m_p) {
    case '"':
        return JsonKind::Text;
    case '{':
        return JsonKind::Object;
    case '[':
        return JsonKind::Array;
    case 't':
    case 'f':
        return JsonKind::Bool;
    case 'n':
        return JsonKind::Null;
    default:
        return JsonKind::Number;
    }
}

bool JsonCursor::enterObject()
{
    expect('{');
    deeper();
    // An empty object is closed here, depth included, so on false the caller must call neither
    // key() nor nextMember().
    if (m_p != m_end && *m_p == '}') {
        ++m_p;
        blanks();
        --m_depth;
        return false;
    }
    if (m_p == m_end || *m_p != '"')
        fault();
    return true;
}

// Returns a view into the input when the name is plain ASCII, and otherwise a view of m_key, which
// a later key() or skip() can overwrite. Use or copy the name before moving on.
std::string_view JsonCursor::key()
{
    // Called where enterObject() or nextMember() saw the opening quote.
    ++m_p;
    const char *from = m_p;
    std::string_view name;
    while (true) {
        if (m_p == m_end)
            fault();
        const auto c = static_cast<unsigned char>(*m_p);
        if (c == '"') {
            name = std::string_view(from, static_cast<std::size_t>(m_p - from));
            ++m_p;
            break;
        }
        if (c == '\\' || c >= 0x80) {
            m_key.assign(from, m_p);
            textTail(m_key);
            name = m_key;
            break;
        }
        ++m_p;
    }
    blanks();
    expect(':');
    return name;
}

bool JsonCursor::nextMember()
{
    if (m_p != m_end && *m_p == ',') {
        ++m_p;
        blanks();
        // A comma must lead to another name, so {"a":1,} faults here.
        if (m_p == m_end || *m_p != '"')
            fault();
        return true;
    }
    expect('}');
    --m_depth;
    return false;
}

bool JsonCursor::enterArray()
{
    expect('[');
    deeper();
    if (m_p != m_end && *m_p == ']') {
        ++m_p;
        blanks();
        --m_depth;
        return false;
    }
    return true;
}

bool JsonCursor::nextElement()
{
    // After a comma the next value is not checked here: in [1,] the read that follows meets the
    // bracket and faults.
    if (m_p != m_end && *m_p == ',') {
        ++m_p;
        blanks();
        return true;
    }
    expect(']');
    --m_depth;
    return false;
}

void JsonCursor::text(std::string &out)
{
    if (m_p == m_end || *m_p != '"')
        fault();
    ++m_p;
    const char *from = m_p;
    // Most texts are ASCII without escapes: taken whole.
    while (m_p != m_end) {
        const auto c = static_cast<unsigned char>(*m_p);
        if (c == '"') {
            out.assign(from, m_p);
            ++m_p;
            blanks();
            return;
        }
        if (c == '\\' || c >= 0x80)
            break;
        ++m_p;
    }
    out.assign(from, m_p);
    textTail(out);
    blanks();
}

// The rest of a text from an escape or a byte outside ASCII, through its
// closing quote.
void JsonCursor::textTail(std::string &out)
{
    while (true) {
        if (m_p == m_end)
            fault();
        const auto c = static_cast<unsigned char>(*m_p);
        if (c == '"') {
            ++m_p;
            return;
        }
        if (c == '\\') {
            escape(out);
        } else if (c >= 0x80) {
            utf8Char(out);
        } else {
            const char *from = m_p;
            while (m_p != m_end && *m_p != '"' && *m_p != '\\'
                && static_cast<unsigned char>(*m_p) < 0x80)
                ++m_p;
            out.append(from, m_p);
        }
    }
}

// Four hex digits as a UTF-16 code unit, or 0x10000 when they are not.
unsigned JsonCursor::hex4(const char *at) const
{
    // Reads four bytes unchecked, so the caller makes sure they are there. Four digits give at
    // most 0xffff, so 0x10000 cannot be mistaken for a unit.
    unsigned u = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = at[i];
        u <<= 4;
        if (isDigit(c))
            u |= static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            u |= static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            u |= static_cast<unsigned>(c - 'A' + 10);
        else
            return 0x10000;
    }
    return u;
}

void JsonCursor::escape(std::string &out)
{
    if (m_end - m_p < 2)
        fault();
    const auto escaped = static_cast<unsigned char>(m_p[1]);
    m_p += 2;
    switch (escaped) {
    case 'b':
        out += '\b';
        return;
    case 'f':
        out += '\f';
        return;
    case 'n':
        out += '\n';
        return;
    case 'r':
        out += '\r';
        return;
    case 't':
        out += '\t';
        return;
    case 'u':
        break;
    default:
        // '"', '\\', '/', and as in Qt any other character stands for itself
        // (a byte outside ASCII read as Latin-1).
        appendUtf8(out, escaped);
        return;
    }
    if (m_end - m_p < 4)
        fault();
    const char32_t unit = hex4(m_p);
    if (unit > 0xffff)
        fault();
    m_p += 4;
    if (isHighSurrogate(unit) && m_end - m_p >= 6 && m_p[0] == '\\' && m_p[1] == 'u') {
        const char32_t low = hex4(m_p + 2);
        if (isLowSurrogate(low)) {
            m_p += 6;
            appendUtf8(out, 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00));
            return;
        }
    }
    // An unpaired surrogate: QString::toUtf8 writes '?' for it.
    if (isHighSurrogate(unit) || isLowSurrogate(unit))
        out += '?';
    else
        appendUtf8(out, unit);
}

// One character of UTF-8 outside ASCII, checked as Qt checks it (no overlong
// forms, no surrogates, nothing above U+10FFFF) and copied as it is.
void JsonCursor::utf8Char(std::string &out)
{
    const auto *u = reinterpret_cast<const unsigned char *>(m_p);
    const auto lead = u[0];
    std::ptrdiff_t size = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    // The first byte gives the length and, for four of its values, a narrower range for the
    // second: e0 and f0 exclude overlong forms, ed the surrogates, f4 what lies above U+10FFFF.
    // Bytes 80 to c1 and f5 to ff cannot start a character and reach the fault.
    if (lead >= 0xc2 && lead <= 0xdf) {
        size = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        size = 3;
        if (lead == 0xe0)
            low = 0xa0;
        else if (lead == 0xed)
            high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        size = 4;
        if (lead == 0xf0)
            low = 0x90;
        else if (lead == 0xf4)
            high = 0x8f;
    } else {
        fault();
    }
    if (m_end - m_p < size || u[1] < low || u[1] > high)
        fault();
    for (std::ptrdiff_t i = 2; i < size; ++i) {
        if ((u[i] & 0xc0) != 0x80)
            fault();
    }
    out.append(m_p, static_cast<std::size_t>(size));
    m_p += size;
}

void JsonCursor::word(const char *rest, std::size_t size)
{
    // The caller has already matched the first letter. What follows the word is not looked at: in
    // "truex" the x is left for the next call.
    ++m_p;
    if (static_cast<std::size_t>(m_end - m_p) < size || std::memcmp(m_p, rest, size) != 0)
        fault();
    m_p += size;
    blanks();
}

bool JsonCursor::flag()
{
    if (m_p != m_end && *m_p == 't') {
        word("rue", 3);
        return true;
    }
    if (m_p != m_end && *m_p == 'f') {
        word("alse", 4);
        return false;
    }
    fault();
}

void JsonCursor::null()
{
    if (m_p == m_end || *m_p != 'n')
        fault();
    word("ull", 3);
}

double JsonCursor::number()
{
    // The span Qt's parser takes for a number; it must then read whole as a
    // double.
    const char *from = m_p;
    if (m_p != m_end && *m_p == '-')
        ++m_p;
    // A leading zero stands alone: of "01" only the 0 is taken, and the 1 is left behind for the
    // next call.
    if (m_p != m_end && *m_p == '0') {
        ++m_p;
    } else {
        while (m_p != m_end && isDigit(*m_p))
            ++m_p;
    }
    if (m_p != m_end && *m_p == '.') {
        ++m_p;
        while (m_p != m_end && isDigit(*m_p))
            ++m_p;
    }
    if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
        ++m_p;
        if (m_p != m_end && (*m_p == '-' || *m_p == '+'))
            ++m_p;
        while (m_p != m_end && isDigit(*m_p))
            ++m_p;
    }
    double value = 0.0;
    // Out of range covers both of Qt's refusals: beyond the largest double,
    // and a non-zero number that would round to zero.
    const auto [stop, error] = std::from_chars(from, m_p, value);
    if (error != std::errc() || stop != m_p) {
        // Goes back so that the fault reports where the number starts.
        m_p = from;
        fault();
    }
    blanks();
    // Qt gives +0 for "-0" and "-0.0" alike.
    return value == 0.0 ? 0.0 : value;
}

void JsonCursor::skip()
{
    // Reads the value through the ordinary methods, so a skipped part is checked as strictly as
    // one that is used. m_key serves as scratch space, which can end the view a previous key()
    // returned.
    switch (kind()) {
    case JsonKind::Text:
        text(m_key);
        return;
    case JsonKind::Object:
        if (enterObject()) {
            do {
                key();
                skip();
            } while (nextMember());
        }
        return;
    case JsonKind::Array:
        if (enterArray()) {
            do
                skip();
            while (nextElement());
        }
        return;
    case JsonKind::Bool:
        flag();
        return;
    case JsonKind::Null:
        null();
        return;
    case JsonKind::Missing:
    case JsonKind::Number:
        number();
        return;
    }
}

} // namespace brisola::pratica
