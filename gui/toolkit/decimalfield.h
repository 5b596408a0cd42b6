#pragma once

// Part of the toolkit every window is built from. The toolkit may use the core
// libraries, never a dialog or a window of the program.

#include <QLineEdit>
#include <QPointer>
#include <QString>

#include <functional>
#include <initializer_list>

class QEvent;
class QObject;
class QWidget;

namespace brisola::toolkit {

// The text with its commas turned into points. When it had any, the field
// shows the new text without a new change signal, the cursor at `cursor` (at
// the end when negative).
QString pointsForCommas(QLineEdit *field, const QString &text, int cursor = -1);

// The settings that tell one decimal input field from another.
struct DecimalFieldSettings {
    double validatorBottom = 0.0;
    double validatorTop = 100.0;
    double low = 0.0;
    bool lowStrict = false; // true: the value must be greater than low
    double high = 100.0;
    bool highStrict = false;
    QString outOfRangeMessage;
    QString errorTitle = QStringLiteral("Errore di inserimento");
    // Decimals the validator lets through and the final check writes back.
    int decimals = 2;
    // A refused value stays in the field, selected, for correction, instead
    // of the field being emptied; leaving for another window checks nothing.
    bool keepRefused = false;
    // A fraction typed as a percentage: leaving the field with a number above
    // 1 and at most 100 whose hundredth the field can hold asks "Il valore 12
    // sembra una percentuale: usare 0,12?" (Sì writes the hundredth, No keeps
    // the text for correction). Needs keepRefused.
    bool percentQuestion = false;
};

// A one-line field for a decimal number typed with a point or a comma. A double
// validator limits typing; a comma key types a point; when editing ends the
// value is rewritten with its decimals (two unless configured otherwise), or
// the field is emptied with a warning and gets the focus back. The owning
// window creates one per field, routes the field's signals to it through its
// own named slots and forwards its event filter calls.
class DecimalField {
public:
    DecimalField(QLineEdit *edit, QWidget *window, DecimalFieldSettings settings,
        std::function<void()> companion, std::function<void()> beforeCheck = {});

    QLineEdit *lineEdit() const { return m_edit; }

    // On every change of the text: the companion effect, then any comma that
    // came in by pasting or by code is turned into a point without a new signal.
    void replaceCommas(const QString &text);

    // The final check of the value, run when editing ends or the field loses
    // the focus. Leaves the field empty or holding a two-decimal number in range
    // (with keepRefused, or holding the refused text); false when refused.
    bool checkInput();

    // The check when the user leaves the field (also by Return): with
    // percentQuestion, a percentage is asked about before the range refuses it.
    bool checkOnLeaving();

    void showError(const QString &message);

    // For the window's eventFilter: true when the event was consumed.
    bool filterEvent(QObject *watched, QEvent *event);

private:
    bool inRange(double value) const;
    bool check(bool leaving);
    void refuse(const QString &message);
    bool askPercentage(const QString &text, double value);

    QPointer<QLineEdit> m_edit;
    QWidget *m_window;
    DecimalFieldSettings m_settings;
    std::function<void()> m_companion;
    std::function<void()> m_beforeCheck;
    bool m_asking = false; // a box of this field is open
};

// For a window's eventFilter: hands the event to each field in turn; true when
// one of them consumed it.
bool filterFieldEvents(
    std::initializer_list<DecimalField *> fields, QObject *watched, QEvent *event);

} // namespace brisola::toolkit
