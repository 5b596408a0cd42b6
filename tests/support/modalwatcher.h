#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QDialog;

namespace brisola::test {

// Watches for modal windows while a test drives the program. A message box is
// recorded (kind, title, text) and answered with its default button; any other
// dialog is handed to the test's handler through a queued call, so a handler
// that raises a box of its own does not block the watcher.
//
// A test announces the boxes it expects before they appear (expectBoxes,
// expectBoxesTitled) and the dialogs it expects by setting a handler. A box or
// dialog nobody announced fails the running test at once with its kind, title
// and text; it is still answered, so the test goes on and reports the rest.
class ModalWatcher : public QObject {
    Q_OBJECT

public:
    struct Seen {
        QString kind; // "information", "warning", "critical", "question" or the dialog's class
        QString title;
        QString text;
    };

    explicit ModalWatcher(QObject *parent = nullptr);

    void setDialogHandler(std::function<void(QDialog *)> handler)
    {
        m_handler = std::move(handler);
    }
    // The button to press on boxes that have it (for instance Yes on the save
    // dialog's replace question); other boxes get their default button.
    void setBoxAnswer(int standardButton) { m_answer = standardButton; }
    // Buttons for the next boxes, one each in the order they appear; boxes after
    // these get the answer above.
    void setBoxAnswers(QList<int> standardButtons) { m_answers = std::move(standardButtons); }
    // The next `count` boxes are expected, whatever they say; replaces an
    // earlier count (0 takes it back).
    void expectBoxes(int count = 1) { m_expected = count; }
    // Any number of boxes with one of these titles are expected, until the next
    // call (an empty set takes it back).
    void expectBoxesTitled(QSet<QString> titles) { m_expectedTitles = std::move(titles); }
    const QList<Seen> &seen() const { return m_seen; }
    QList<Seen> boxes() const; // message boxes only
    void clear() { m_seen.clear(); }

private:
    void poll();
    void checkExpected(const Seen &seen, bool isBox);

    QTimer m_timer;
    QList<Seen> m_seen;
    QList<QPointer<QWidget>> m_handled;
    std::function<void(QDialog *)> m_handler;
    int m_answer = 0;
    QList<int> m_answers;
    int m_expected = 0;
    QSet<QString> m_expectedTitles;
};

// The boxes seen, one "kind|title|text" line each, for a single comparison.
QStringList describe(const QList<ModalWatcher::Seen> &seen);

} // namespace brisola::test
