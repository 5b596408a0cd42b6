#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QLineEdit;
class QWidget;

namespace brisola::toolkit {

// Refuses a value when the user leaves its field: the check gives the
// warning's text (empty when the value is fine); the warning names the
// range, and the field keeps the typed text, selected, with the focus back
// for correction. Nothing is changed behind the user's back. Leaving for
// another window (a box, a menu) is not leaving the field.
class LeaveCheck : public QObject {
public:
    using Check = std::function<QString(const QString &text)>;
    LeaveCheck(QLineEdit *field, QWidget *window, QString title, Check check);

    // Runs the check now (as the dialog's OK does); false when refused.
    bool run();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QLineEdit> m_field;
    QWidget *m_window;
    QString m_title;
    Check m_check;
    bool m_running = false;
};

// Gives the field back to the user after a refusal: the focus, and the whole
// text selected, once the event loop has finished the focus change under way.
void reselect(QLineEdit *field);

} // namespace brisola::toolkit
