/*
 * Keeps a line edit to decimal numbers written with a dot and within a set range. While the user
 * types, a validator filters the text and commas become dots; when the focus leaves, the whole
 * text is parsed, checked against the range and rewritten with a fixed number of decimals. A text
 * that fails is cleared, explained in a message box, and the focus returns to the field.
 */
#include "widgets/decimalfield.h"

#include "calc/numfmt.h"
#include "widgets/messages.h"

#include <QDoubleValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>

namespace brisola::widgets {

DecimalField::DecimalField(QLineEdit *edit, QWidget *window, DecimalFieldSettings settings,
    std::function<void()> companion, std::function<void()> beforeCheck)
    : m_edit(edit)
    , m_window(window)
    , m_settings(std::move(settings))
    , m_companion(std::move(companion))
    , m_beforeCheck(std::move(beforeCheck))
{
    // The validator's limits are separate settings from the low and high that inRange tests on
    // leaving the field. The window is its parent and deletes it.
    auto *validator = new QDoubleValidator(
        m_settings.validatorBottom, m_settings.validatorTop, m_settings.decimals, window);
    validator->setNotation(QDoubleValidator::StandardNotation);
    // The C locale makes the dot the decimal separator whatever the system's language.
    validator->setLocale(QLocale::c());
    edit->setValidator(validator);
}

void DecimalField::replaceCommas(const QString &text)
{
    // Runs on each call, even when the text has no comma.
    if (m_companion)
        m_companion();
    if (!text.contains(u',') || !m_edit)
        return;
    const int cursor = m_edit->cursorPosition();
    QString replaced = text;
    replaced.replace(u',', u'.');
    {
        // setText would otherwise emit textChanged for a change the program itself makes.
        const QSignalBlocker blocker(m_edit);
        m_edit->setText(replaced);
    }
    // setText moves the cursor to the end. One character replaces one, so the old position still
    // fits: in "1,5" with the cursor at 2, it stays before the 5.
    m_edit->setCursorPosition(cursor);
}

// Each end can be open or closed: with low 0 and lowStrict, 0 is refused and 0.01 passes the lower
// test.
bool DecimalField::inRange(double value) const
{
    const bool aboveLow = m_settings.lowStrict ? value > m_settings.low : value >= m_settings.low;
    const bool belowHigh
        = m_settings.highStrict ? value < m_settings.high : value <= m_settings.high;
    return aboveLow && belowHigh;
}

void DecimalField::checkInput()
{
    if (m_beforeCheck)
        m_beforeCheck();
    if (!m_edit)
        return;
    QString text = m_edit->text().trimmed();
    // An empty field is accepted silently, which also lets showError clear the text without
    // causing a second message.
    if (text.isEmpty())
        return;
    text.replace(u',', u'.');
    const std::optional<double> value = calc::parseDecimal(text.toStdString());
    if (!value) {
        showError(QStringLiteral("Inserisci solo numeri decimali."));
        return;
    }
    if (!inRange(*value)) {
        showError(m_settings.outOfRangeMessage);
        return;
    }
    // In range means positive, so the text carries no sign ("+5" becomes "5.00").
    m_edit->setText(QString::fromStdString(calc::formatFixed(*value, m_settings.decimals)));
}

void DecimalField::showError(const QString &message)
{
    if (!m_edit)
        return;
    // Emptied before the box opens: the focus-out that the box causes then
    // finds nothing to check, so one fault gives one box.
    m_edit->clear();
    showMessage(m_window, MessageKind::Warning, m_settings.errorTitle, message);
    if (m_edit)
        m_edit->setFocus();
}

bool DecimalField::filterEvent(QObject *watched, QEvent *event)
{
    if (!m_edit || watched != m_edit)
        return false;
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->text() == QStringLiteral(",")) {
            // Through the field's own insertion, so the validator still judges it.
            m_edit->insert(QStringLiteral("."));
            // True swallows the key press, so the comma itself never reaches the field. The
            // focus-out below returns false, because the line edit still has to handle it.
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        checkInput();
    }
    return false;
}

} // namespace brisola::widgets
