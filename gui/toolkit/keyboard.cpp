/*
 * Gives buttons their keyboard access in two separate ways. bindShortcut puts a shortcut on the
 * button's window and sends its activation through pressLikeAClick, which moves the focus first
 * and gives up if a modal window appeared meanwhile. pressButtonsOnReturn instead installs one
 * shared event filter on the window's push buttons.
 */
#include "toolkit/keyboard.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>

namespace brisola::toolkit {

namespace {

    QList<QKeySequence> keysOf(Shortcut shortcut)
    {
        switch (shortcut) {
        case Shortcut::Calculate:
            // Qt gives the main Return key and the keypad's Enter different key codes, so both
            // sequences are needed.
            return { QKeySequence(Qt::CTRL | Qt::Key_Return),
                QKeySequence(Qt::CTRL | Qt::Key_Enter) };
        case Shortcut::Save:
            return { QKeySequence(Qt::CTRL | Qt::Key_S) };
        case Shortcut::Help:
            return { QKeySequence(Qt::Key_F1) };
        case Shortcut::CopySaving:
            return { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C) };
        }
        return {};
    }

    // Notes whether a modal window blocked the watched window meanwhile.
    class BlockWatch : public QObject {
    public:
        explicit BlockWatch(QWidget *window)
            : m_window(window)
        {
            window->installEventFilter(this);
        }
        ~BlockWatch() override
        {
            // The window may be destroyed while the watch exists; the guarded pointer is then null
            // and there is no filter to remove.
            if (m_window)
                m_window->removeEventFilter(this);
        }
        BlockWatch(const BlockWatch &) = delete;
        BlockWatch &operator=(const BlockWatch &) = delete;

        bool blocked() const { return m_blocked; }

        bool eventFilter(QObject *, QEvent *event) override
        {
            // Qt sends this event when a modal window opens over the watched one. The flag is not
            // cleared on unblocking, so it still tells of a box that has already been closed.
            if (event->type() == QEvent::WindowBlocked)
                m_blocked = true;
            return false;
        }

    private:
        QPointer<QWidget> m_window;
        bool m_blocked = false;
    };

    void pressLikeAClick(QAbstractButton *button)
    {
        if (!button->isEnabled())
            return;
        {
            BlockWatch watch(button->window());
            // The field losing the focus gets its event inside this call, so a warning raised by
            // its check has been shown and closed by the time the call returns.
            button->setFocus(Qt::ShortcutFocusReason);
            if (watch.blocked())
                return;
        }
        // Tested again because handlers of the focus change may have disabled the button.
        if (button->isEnabled())
            button->click();
    }

    class ReturnPressesButton : public QObject {
    public:
        using QObject::QObject;

        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() != QEvent::KeyPress)
                return false;
            const auto *key = static_cast<QKeyEvent *>(event);
            // Enter on the keypad carries KeypadModifier, which would fail the test for no
            // modifiers. Ctrl+Return still fails it and is left to the shortcuts.
            const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
            if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
                || modifiers != Qt::NoModifier)
                return false;
            auto *button = qobject_cast<QPushButton *>(watched);
            if (!button || !button->isEnabled())
                return false;
            button->click();
            return true;
        }
    };

} // namespace

QString shortcutText(Shortcut shortcut)
{
    switch (shortcut) {
    case Shortcut::Calculate:
        return QStringLiteral("Ctrl+Invio");
    case Shortcut::Save:
        return QStringLiteral("Ctrl+S");
    case Shortcut::Help:
        return QStringLiteral("F1");
    case Shortcut::CopySaving:
        return QStringLiteral("Ctrl+Maiusc+C");
    }
    return {};
}

QString withShortcut(const QString &toolTip, Shortcut shortcut)
{
    return toolTip + QStringLiteral(" (") + shortcutText(shortcut) + u')';
}

void bindShortcut(QAbstractButton *button, Shortcut shortcut)
{
    auto *keys = new QShortcut(button->window());
    keys->setKeys(keysOf(shortcut));
    keys->setContext(Qt::WindowShortcut);
    // With the button as context, the connection ends when the button is destroyed, although the
    // shortcut itself belongs to the window.
    QObject::connect(keys, &QShortcut::activated, button, [button] { pressLikeAClick(button); });
}

void pressButtonsOnReturn(QWidget *window)
{
    auto *filter = new ReturnPressesButton(window);
    // Reaches nested buttons too, but only those that exist now: call this after the window is
    // built.
    for (QPushButton *button : window->findChildren<QPushButton *>())
        button->installEventFilter(filter);
}

} // namespace brisola::toolkit
