/*
 * Looks for an active modal window on a short timer, records each new one, checks that it was
 * announced and queues the call that answers it. This works while a test is blocked inside a modal
 * window, because that window's own event loop delivers both the timer and the queued call.
 * Without a running event loop nothing is seen or answered.
 */
#include "support/modalwatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace brisola::test {

ModalWatcher::ModalWatcher(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &ModalWatcher::poll);
    m_timer.start();
}

QList<ModalWatcher::Seen> ModalWatcher::boxes() const
{
    QList<Seen> out;
    for (const Seen &s : m_seen) {
        if (s.kind == u"information" || s.kind == u"warning" || s.kind == u"critical"
            || s.kind == u"question")
            out.append(s);
    }
    return out;
}

void ModalWatcher::checkExpected(const Seen &seen, bool isBox)
{
    if (isBox) {
        // Titles are checked before the count, so a box expected by title does not use up one of
        // the counted ones.
        if (m_expectedTitles.contains(seen.title))
            return;
        if (m_expected > 0) {
            --m_expected;
            return;
        }
    } else if (m_handler) {
        return;
    }
    const QString what = QStringLiteral("unexpected %1 \"%2\": %3")
                             .arg(seen.kind, seen.title,
                                 seen.text.isEmpty() ? QStringLiteral("(no text)") : seen.text);
    // qFail records the failure and returns, so poll goes on to answer the window instead of
    // leaving the test blocked.
    QTest::qFail(qPrintable(what), __FILE__, __LINE__);
}

void ModalWatcher::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    // A window stays active for some ticks until its queued answer arrives, and must not be
    // handled twice. The pointers turn null when a window is destroyed, so a later one at the same
    // address counts as new.
    for (const QPointer<QWidget> &done : std::as_const(m_handled)) {
        if (done == modal)
            return;
    }
    m_handled.append(modal);

    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        QString kind;
        switch (box->icon()) {
        case QMessageBox::Information:
            kind = QStringLiteral("information");
            break;
        case QMessageBox::Warning:
            kind = QStringLiteral("warning");
            break;
        case QMessageBox::Critical:
            kind = QStringLiteral("critical");
            break;
        default:
            // A box without an icon lands here too.
            kind = QStringLiteral("question");
            break;
        }
        m_seen.append({ kind, box->windowTitle(), box->text() });
        checkExpected(m_seen.last(), true);
        QPointer<QMessageBox> guarded(box);
        // Taken now rather than in the queued call, so answers follow the order in which boxes
        // appear. Zero means that no button was chosen.
        const int answer = m_answers.isEmpty() ? m_answer : m_answers.takeFirst();
        QMetaObject::invokeMethod(
            this,
            [guarded, answer] {
                if (!guarded)
                    return;
                // button() gives null when the box lacks the wanted button; then come the default
                // button, OK, and at last a plain accept.
                QAbstractButton *chosen = answer
                    ? guarded->button(static_cast<QMessageBox::StandardButton>(answer))
                    : nullptr;
                if (chosen)
                    chosen->click();
                else if (QAbstractButton *button = guarded->defaultButton())
                    button->click();
                else if (QAbstractButton *ok = guarded->button(QMessageBox::Ok))
                    ok->click();
                else
                    guarded->accept();
            },
            Qt::QueuedConnection);
        return;
    }

    if (auto *dialog = qobject_cast<QDialog *>(modal)) {
        m_seen.append({ QString::fromLatin1(dialog->metaObject()->className()),
            dialog->windowTitle(), QString() });
        checkExpected(m_seen.last(), false);
        QPointer<QDialog> guarded(dialog);
        QMetaObject::invokeMethod(
            this,
            [this, guarded] {
                if (!guarded)
                    return;
                // The handler is looked up at delivery, so the one set at that moment runs.
                if (m_handler)
                    m_handler(guarded);
                else
                    guarded->reject();
            },
            Qt::QueuedConnection);
    }
}

QStringList describe(const QList<ModalWatcher::Seen> &seen)
{
    QStringList out;
    // Dialogs are recorded without text, so their lines end in a bar.
    for (const auto &s : seen)
        out << s.kind + u'|' + s.title + u'|' + s.text;
    return out;
}

} // namespace brisola::test
