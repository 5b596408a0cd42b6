/*
 * Checks decimal input in two stages: a validator and comma replacement while the text changes,
 * then a range check when editing ends or the focus leaves. Both public checks run through
 * check(), which accepts and rewrites the value, refuses it, or asks whether it was meant as a
 * percentage. A refusal either empties the field or keeps its text selected, depending on
 * keepRefused. Message boxes take the focus themselves, so m_asking or an emptied field stops them
 * from setting off a second check.
 */
#include "toolkit/decimalfield.h"

#include "numbers/numfmt.h"
#include "toolkit/fieldcheck.h"
#include "toolkit/messages.h"

#include <QDoubleValidator>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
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
    // The window owns the validator, so it lives as long as the window even if the field goes
    // earlier.
    auto *validator = new QDoubleValidator(
        m_settings.validatorBottom, m_settings.validatorTop, m_settings.decimals, window);
    validator->setNotation(QDoubleValidator::StandardNotation);
    // The C locale makes the point the decimal separator whatever the desktop's language; commas
    // are turned into points before they reach the final check.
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
        // Blocked only around setText: its change signal would otherwise lead back into
        // replaceCommas and run the companion twice.
        const QSignalBlocker blocker(field);
        field->setText(replaced);
    }
    // setText moves the cursor to the end, so it is put back. One character replaces one, so the
    // old position still fits: "12,5" and "12.5" are equally long.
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

bool DecimalField::checkInput()
{
    return check(false);
}

bool DecimalField::checkOnLeaving()
{
    return check(true);
}

bool DecimalField::check(bool leaving)
{
    // The focus-out caused by this field's own open box lands here. True lets it pass without a
    // second box.
    if (m_asking)
        return true;
    // Runs even when the field is empty, and before the text is read, so a change it makes to the
    // text is what gets checked. The field is tested for null only afterwards.
    if (m_beforeCheck)
        m_beforeCheck();
    if (!m_edit)
        return true;
    const QString text = m_edit->text().trimmed();
    if (text.isEmpty())
        return true;
    const std::optional<double> value = calc::readFieldNumber(text.toStdString());
    if (!value) {
        refuse(QStringLiteral("Inserisci solo numeri decimali."));
        return false;
    }
    if (!inRange(*value)) {
        // Asked only about values already out of range. In a field from 0 to 1, leaving with 12
        // asks, while 1 is accepted and 100.5 is refused outright.
        if (leaving && m_settings.percentQuestion && *value > 1.0 && *value <= 100.0)
            return askPercentage(text, *value);
        refuse(m_settings.outOfRangeMessage);
        return false;
    }
    // In range means positive, so the text carries no sign ("+5" becomes "5.00").
    m_edit->setText(QString::fromStdString(calc::formatFixed(*value, m_settings.decimals)));
    return true;
}

bool DecimalField::askPercentage(const QString &text, double value)
{
    // The hundredth as the field writes it, offered only when it is exact
    // (12.5 in a field of three decimals is 0.125; 12.5 in one of two is not
    // a percentage this field can take) and in range.
    const std::string hundredth = calc::formatFixed(value / 100.0, m_settings.decimals);
    const std::optional<double> fraction = calc::parseDecimal(hundredth);
    const std::optional<double> back = calc::parseDecimal(text.toStdString());
    // Comparing in the field's own decimals finds lost digits. With two decimals, 12.5 gives a
    // hundredth of two digits, which times 100 is a whole number and not "12.50", so it is
    // refused; with three, 0.125 gives back "12.500".
    if (!fraction || !back || !inRange(*fraction)
        || calc::formatFixed(*fraction * 100.0, m_settings.decimals)
            != calc::formatFixed(*back, m_settings.decimals)) {
        refuse(m_settings.outOfRangeMessage);
        return false;
    }
    // The offer without the padding zeros: "0,12", not "0,120"; "1", not "1,000".
    std::string shown = hundredth;
    // Only a text with a point loses zeros: "1.000" becomes "1.", then "1" below. This is for
    // display; the field gets the padded hundredth.
    while (shown.find('.') != std::string::npos && shown.back() == '0')
        shown.pop_back();
    if (shown.back() == '.')
        shown.pop_back();
    const Question question { m_settings.errorTitle,
        QStringLiteral("Il valore %1 sembra una percentuale: usare %2?")
            .arg(QString::fromStdString(calc::toItalian(text.toStdString()).value_or("")),
                QString::fromStdString(calc::toItalian(shown).value_or(shown))),
        yesNo(), Answer::Yes, Answer::No };
    m_asking = true;
    const Answer answer = ask(m_window, question);
    m_asking = false;
    // The field may have been destroyed while the box was open.
    if (!m_edit)
        return false;
    if (answer == Answer::Yes) {
        m_edit->setText(QString::fromStdString(hundredth));
        return true;
    }
    reselect(m_edit);
    return false;
}

void DecimalField::refuse(const QString &message)
{
    // Without keepRefused the emptied field stops the repeated check; with it the text stays, so
    // m_asking has to do that.
    if (!m_settings.keepRefused) {
        showError(message);
        return;
    }
    m_asking = true;
    showMessage(m_window, MessageKind::Warning, m_settings.errorTitle, message);
    m_asking = false;
    reselect(m_edit);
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
        // The focus-out goes on even after a refusal here, because showError has already given the
        // focus back.
        if (!m_settings.keepRefused) {
            checkInput();
            return false;
        }
        // Leaving for a box or a menu is not leaving the field; a refusal
        // keeps the focus and the selection (the event is consumed).
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        // A refusal gives true, which stops the field from handling the loss of focus; an accepted
        // or empty value lets it through.
        return !checkOnLeaving();
    }
    return false;
}

bool filterFieldEvents(
    std::initializer_list<DecimalField *> fields, QObject *watched, QEvent *event)
{
    for (DecimalField *field : fields) {
        // Null entries are skipped. Each field ignores events of other widgets, and the first to
        // consume one ends the search.
        if (field && field->filterEvent(watched, event))
            return true;
    }
    return false;
}

} // namespace brisola::toolkit
