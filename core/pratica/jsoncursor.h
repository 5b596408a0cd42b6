#pragma once

#include <QtGlobal>

#include <cstdint>
#include <string>
#include <string_view>

namespace brisola::pratica {

// What a JSON value is, known from its first byte; Missing for a member an
// object does not have.
enum class JsonKind : std::uint8_t { Missing, Null, Bool, Number, Text, Array, Object };

// The bytes are not JSON as QJsonDocument::fromJson reads it; `offset` is
// where the reader stopped.
struct JsonSyntaxFault {
    qsizetype offset;
};

// Walks JSON in UTF-8 in one pass, value by value, to the grammar of
// QJsonDocument::fromJson (Qt 6): what Qt refuses throws JsonSyntaxFault, what
// it accepts is read with the same values. Qt's own liberties are kept: a
// UTF-8 byte order mark before the document, an unknown escape standing for
// the character after the backslash (as Latin-1), numbers such as "1." and
// ".5", control characters inside texts, at most 1024 levels of nesting.
// Texts come out as UTF-8 decoded once, as QString::toUtf8 would give Qt's
// value (an unpaired surrogate becomes '?'); numbers as doubles, with Qt's
// refusals (a number too large for a double, or a non-zero one that would
// round to zero) and its zero always positive.
//
// The calls follow the document: at a value, kind() tells what it is and one
// of text(), flag(), number(), null(), skip(), enterObject() or enterArray()
// consumes it. Inside an object, key() reads the next member's key (and its
// colon) and nextMember() steps past the member's value; inside an array,
// nextElement() steps past an element.
class JsonCursor {
public:
    JsonCursor(const char *begin, const char *end);

    // The start of the document: its byte order mark and blanks.
    void begin();
    // Only blanks may follow the document.
    void end();

    // The value at the cursor; a byte no value starts with reads as a number,
    // which then refuses it.
    JsonKind kind() const;

    // true when the object has a member, whose key() comes next.
    bool enterObject();
    // The member's key; valid until the next call of key().
    std::string_view key();
    // true when another member follows, false at the end of the object.
    bool nextMember();

    // true when the array has an element, at the cursor.
    bool enterArray();
    // true when another element follows, false at the end of the array.
    bool nextElement();

    void text(std::string &out);
    bool flag();
    double number();
    void null();
    // Any value, checked as strictly as the others.
    void skip();

private:
    [[noreturn]] void fault() const;
    void blanks();
    void expect(char c);
    void deeper();
    void word(const char *rest, std::size_t size);
    void textTail(std::string &out);
    void escape(std::string &out);
    void utf8Char(std::string &out);
    unsigned hex4(const char *at) const;

    const char *m_begin;
    const char *m_p;
    const char *m_end;
    int m_depth = 0;
    std::string m_key; // a key with escapes, decoded
};

} // namespace brisola::pratica
