#pragma once

#include <QString>

namespace brisola::files {

// The text as a terminal should print it when it comes from a file (a cell, a
// CSV field, a name in a schema): every control character, the line feed
// included, and the marks that reverse the direction of text are written as a
// visible escape ("\x1b", "\u202e"), so no escape sequence reaches the terminal
// raw (clearing the screen, retitling the window) and one message stays one line.
QString visibleControls(const QString &text);

} // namespace brisola::files
