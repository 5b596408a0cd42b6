/*
 * A field's loss of focus runs its check, and a refusal shows a warning and then queues the focus
 * back. The check object is a child of the field, so the field owns it and a caller need not keep
 * it.
 */
#include "toolkit/fieldcheck.h"

#include "toolkit/messages.h"

#include <QFocusEvent>
#include <QLineEdit>

namespace brisola::toolkit {

LeaveCheck::LeaveCheck(QLineEdit *field, QWidget *window, QString title, Check check)
    : QObject(field)
    , m_field(field)
    , m_window(window)
    , m_title(std::move(title))
    , m_check(std::move(check))
{
    field->installEventFilter(this);
}

bool LeaveCheck::run()
{
    if (!m_field || m_running)
        return true;
    const QString refusal = m_check(m_field->text());
    if (refusal.isEmpty())
        return true;
    // While the box is open, a further focus loss can call run() again; the flag makes that nested
    // call return true at once instead of opening a second box.
    m_running = true;
    showMessage(m_window, MessageKind::Warning, m_title, refusal);
    m_running = false;
    reselect(m_field);
    return false;
}

bool LeaveCheck::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        // Consumed when refused: the field keeps its selection and the focus.
        return !run();
    }
    return QObject::eventFilter(watched, event);
}

void reselect(QLineEdit *field)
{
    if (!field)
        return;
    // Once the focus change under way (the one that left the field) is done.
    QMetaObject::invokeMethod(
        field,
        [field] {
            // The field is also the context object of the queued call, so if it is destroyed
            // first, the call is dropped.
            field->setFocus(Qt::OtherFocusReason);
            field->selectAll();
        },
        Qt::QueuedConnection);
}

} // namespace brisola::toolkit
