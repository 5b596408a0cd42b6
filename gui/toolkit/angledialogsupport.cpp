/*
 * Shared behaviour of the angle dialogs: the limits of their leg fields, the calculation with its
 * warnings, the guide text and the unticking of the box that opened a dialog. The calculation gets
 * a status from the core library and turns it into either a written angle or one message box.
 * Unticking is put off to the event loop, so it never runs inside the handler that asked for it.
 */
#include "toolkit/angledialogsupport.h"

#include "files/stdoutnote.h"
#include "method/shading.h"
#include "toolkit/messages.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTimer>

namespace brisola::toolkit {

// The two tops work at different moments: with validatorTop 100 the user cannot type 500, but 500
// set by code passes the final check, which goes up to 1000. Settings not listed keep their
// defaults, so a leg has two decimals and a refused one is emptied.
DecimalFieldSettings legFieldSettings(double validatorTop)
{
    return DecimalFieldSettings {
        .validatorBottom = 0.0,
        .validatorTop = validatorTop,
        .low = 0.0,
        .lowStrict = true,
        .high = 1000.0,
        .highStrict = false,
        .outOfRangeMessage = QStringLiteral("Il valore deve essere maggiore di 0"),
        .errorTitle = QStringLiteral("Errore di inserimento"),
    };
}

void calculateAngle(
    QWidget *dialog, QLineEdit *opposite, QLineEdit *adjacent, QLineEdit *angle, double largest)
{
    using Status = calc::LegsAngle::Status;
    const calc::LegsAngle result = calc::angleFromLegs(
        opposite->text().toStdString(), adjacent->text().toStdString(), largest);
    // Each status leaves the function by itself and there is no default, so a compiler can point
    // out a status added later. Only Angle writes a result.
    switch (result.status) {
    case Status::Angle:
        angle->setText(QString::fromStdString(result.text));
        return;
    case Status::MissingLeg:
        showMessage(dialog, MessageKind::Warning, QStringLiteral("Attenzione"),
            QStringLiteral("Mancano degli inserimenti. Compila tutti i campi"));
        return;
    case Status::NotNumber:
        showMessage(dialog, MessageKind::Warning, QStringLiteral("Errore di Formato"),
            QStringLiteral("Inserire solo valori numerici validi."));
        return;
    case Status::ZeroAdjacent:
        showMessage(dialog, MessageKind::Warning, QStringLiteral("Errore di Calcolo"),
            QStringLiteral("Il cateto adiacente non può essere zero."));
        return;
    case Status::OutOfRange:
        showMessage(dialog, MessageKind::Warning, QStringLiteral("Attenzione"),
            QStringLiteral("Angolo caratteristico fuori range. Controlla l'inserimento "
                           "dei cateti"));
        // Only this refusal empties the legs; the other three leave them as typed for correction.
        // clear() signals the text change, which the angle field's emptying relies on.
        opposite->clear();
        adjacent->clear();
        return;
    }
}

void showAngleGuide(QWidget *dialog)
{
    const QStringList lines {
        QStringLiteral("Il calcolo degli angoli caratterizzanti le ombreggiature per i componenti "
                       "vetrati e si effettua secondo la seguente procedura:"),
        QStringLiteral("Considerare la superficie esterna degli elementi comprensiva di telaio;"),
        QStringLiteral(
            "·Trovare il baricentro di tale superficie e da esso determinare la distanza "
            "(d) e la profondità (h) dell’aggetto, fermandosi all’intradosso "
            "dell’aggetto stesso;"),
        QStringLiteral("·Analogamente calcolare l’angolo formato dalle ostruzioni partendo sempre "
                       "dal baricentro dell’intero componente finestrato."),
        QStringLiteral(
            "In caso di presenza di più aggetti od ostruzioni della stessa tipologia, si "
            "considera solo quello che determina l’angolo maggiore o comunque quello "
            "che per esposizione incide maggiormente."),
    };
    showMessage(dialog, MessageKind::Information, QStringLiteral("Nota"), lines.join(u'\n'));
}

void scheduleUntick(QCheckBox *box)
{
    if (!box)
        return;
    // Zero delay means the next pass of the event loop, not at once. With the box as context the
    // call is dropped if the box is destroyed first. Unticking a ticked box emits its signals, so
    // handlers connected to it run then.
    QTimer::singleShot(0, box, [guarded = QPointer<QCheckBox>(box)] {
        if (guarded)
            guarded->setChecked(false);
    });
}

void untickUnlessHandedBack(const QLineEdit *target, QCheckBox *box)
{
    // A null target counts as no angle handed back. A target holding "35.20" leaves the box
    // ticked; one holding only blanks does not.
    if (target && !target->text().trimmed().isEmpty())
        return;
    files::writeNote(
        QStringLiteral("Dialogo Rifiutato. Invio QTimer per deselezionare la checkbox."));
    scheduleUntick(box);
}

} // namespace brisola::toolkit
