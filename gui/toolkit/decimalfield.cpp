#include "toolkit/decimalfield.h"

#include "numbers/numfmt.h"
#include "toolkit/messages.h"

#include <QDoubleValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>

namespace brisola::toolkit {

DecimalField::DecimalField(QLineEdit *edit, QWidget *window, DecimalFieldSettings settings,
    std::function<void()> companion, std::function<void()> beforeCheck)
    : m_edit(edit)
    , m_window(window)
    , m_settings(std::move(settings))
    , m_companion(std::move(companion))
    , m_beforeCheck(std::move(beforeCheck))
{
    auto *validator = new QDoubleValidator(
        m_settings.validatorBottom, m_settings.validatorTop, m_settings.decimals, window);
    validator->setNotation(QDoubleValidator::StandardNotation);
    validator->setLocale(QLocale::c());
    edit->setValidator(validator);
}

QString pointsForCommas(QLineEdit *field, const QString &text, int cursor)
{
    if (!text.contains(u','))
        return text;
    QString replaced = text;
    replaced.replace(u',', u'.');
    {
        const QSignalBlocker blocker(field);
        field->setText(replaced);
    }
    field->setCursorPosition(cursor < 0 ? static_cast<int>(replaced.size()) : cursor);
    return replaced;
}

void DecimalField::replaceCommas(const QString &text)
{
    if (m_companion)
        m_companion();
    if (m_edit)
        pointsForCommas(m_edit, text, m_edit->cursorPosition());
}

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
    const QString text = m_edit->text().trimmed();
    if (text.isEmpty())
        return;
    const std::optional<double> value = calc::readFieldNumber(text.toStdString());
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
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        checkInput();
    }
    return false;
}

bool filterFieldEvents(
    std::initializer_list<DecimalField *> fields, QObject *watched, QEvent *event)
{
    for (DecimalField *field : fields) {
        if (field && field->filterEvent(watched, event))
            return true;
    }
    return false;
}

} // namespace brisola::toolkit
