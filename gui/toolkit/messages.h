#pragma once

#include <QString>

class QWidget;

namespace brisola::toolkit {

enum class MessageKind { Information, Warning, Critical };

// Every message of the program: a modal box over the window that acted, with
// the kind's icon, an Italian title and text, and a single OK button.
void showMessage(QWidget *parent, MessageKind kind, const QString &title, const QString &text);

} // namespace brisola::toolkit
