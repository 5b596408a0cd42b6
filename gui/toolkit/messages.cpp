/*
 * Shows the message and question boxes and blocks until the user closes them. A question's answers
 * are mapped to standard buttons when the box is built, and the same mapping turns the clicked
 * button back into an answer. Each answer must therefore keep a standard button of its own.
 */
#include "toolkit/messages.h"

#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace brisola::toolkit {

namespace {

    QMessageBox::StandardButton standardButton(Answer answer)
    {
        switch (answer) {
        case Answer::Yes:
            return QMessageBox::Yes;
        case Answer::No:
            return QMessageBox::No;
        case Answer::Cancel:
            return QMessageBox::Cancel;
        case Answer::SaveAs:
            return QMessageBox::Save;
        case Answer::ReadOnly:
            return QMessageBox::Open;
        case Answer::Copy:
            return QMessageBox::Apply;
        }
        return QMessageBox::NoButton;
    }

} // namespace

void showMessage(QWidget *parent, MessageKind kind, const QString &title, const QString &text)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (kind) {
    case MessageKind::Information:
        icon = QMessageBox::Information;
        break;
    case MessageKind::Warning:
        icon = QMessageBox::Warning;
        break;
    case MessageKind::Critical:
        icon = QMessageBox::Critical;
        break;
    }
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

Answer ask(QWidget *parent, const Question &question)
{
    QMessageBox box(
        QMessageBox::Question, question.title, question.text, QMessageBox::NoButton, parent);
    for (const QuestionButton &b : question.buttons) {
        QPushButton *button = box.addButton(standardButton(b.answer));
        // Only the label changes; the button keeps its standard identity and role, by which it is
        // found again below.
        if (!b.text.isEmpty())
            button->setText(b.text);
    }
    const auto has = [&](Answer answer) {
        return std::any_of(question.buttons.begin(), question.buttons.end(),
            [answer](const QuestionButton &b) { return b.answer == answer; });
    };
    // The default and escape answers are applied only when the question offers their buttons;
    // otherwise the box picks for itself.
    if (has(question.defaultAnswer))
        box.setDefaultButton(standardButton(question.defaultAnswer));
    if (has(question.escapeAnswer))
        box.setEscapeButton(standardButton(question.escapeAnswer));
    box.exec();
    for (const QuestionButton &b : question.buttons) {
        // With yesNo() and the escape answer left at Cancel, Escape presses No, so this loop gives
        // No and not Cancel.
        if (box.clickedButton() == box.button(standardButton(b.answer)))
            return b.answer;
    }
    // Reached only when the clicked button matches none of those offered.
    return question.escapeAnswer;
}

QList<QuestionButton> yesNo()
{
    return { { Answer::Yes, QStringLiteral("Sì") }, { Answer::No, QStringLiteral("No") } };
}

} // namespace brisola::toolkit
