#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace brisola::toolkit {

enum class MessageKind { Information, Warning, Critical };

// Every message of the program: a modal box over the window that acted, with
// the kind's icon, an Italian title and text, and a single OK button.
void showMessage(QWidget *parent, MessageKind kind, const QString &title, const QString &text);

// The answers a question box can offer. Each is a standard button of the box
// (in brackets), so that every question behaves alike for the keyboard and
// for the tests: Yes (Yes), No (No), Cancel (Cancel), SaveAs (Save),
// ReadOnly (Open), Copy (Apply).
enum class Answer { Yes, No, Cancel, SaveAs, ReadOnly, Copy };

struct QuestionButton {
    Answer answer;
    QString text; // empty: the standard button's own (translated) text
};

struct Question {
    QString title;
    QString text;
    QList<QuestionButton> buttons; // in the order they are added to the box
    Answer defaultAnswer = Answer::Yes;
    // Escape (or closing the box) gives this; when it is not among the
    // buttons, the box's own choice (its No or Cancel) counts.
    Answer escapeAnswer = Answer::Cancel;
};

// Every question of the program: a modal box with the question icon over the
// window that asks. Gives the answer of the button pressed.
Answer ask(QWidget *parent, const Question &question);

// The buttons most questions offer: "Sì" and "No".
QList<QuestionButton> yesNo();

} // namespace brisola::toolkit
