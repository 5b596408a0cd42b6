#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class QDialog;

namespace brisola::test {

// Watches for modal windows while a test drives the program. A message box is
// recorded (kind, title, text) and answered with its default button; any other
// dialog is handed to the test's handler through a queued call, so a handler
// that raises a box of its own does not block the watcher.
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
    const QList<Seen> &seen() const { return m_seen; }
    QList<Seen> boxes() const; // message boxes only
    void clear() { m_seen.clear(); }

private:
    void poll();

    QTimer m_timer;
    QList<Seen> m_seen;
    QList<QPointer<QWidget>> m_handled;
    std::function<void(QDialog *)> m_handler;
    int m_answer = 0;
    QList<int> m_answers;
};

} // namespace brisola::test
