/*
 * Runs the gtot calculation for three kinds of screen dialog and turns its outcome into field
 * changes and message boxes. The alternative held in the selections decides the kind of screen,
 * and that kind picks the wording, since the same failure is worded differently, or passed over
 * silently, from one dialog to another. calculateScreenGtot connects, computes, then either fills
 * the result and enables the report button or looks up a box through the helpers above it. The
 * pick list sources are independent of that path: constant pairings of a list with its two error
 * texts.
 */
#include "toolkit/screengtot.h"

#include "numbers/numfmt.h"
#include "toolkit/messages.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace brisola::toolkit {

namespace {

    using glazing::GlassRowOutcome;
    using glazing::ScreenGtotOutcome;

    enum class Screen { Parallel, Inclined, Horizontal };

    // Tests for the inclined and horizontal alternatives only; whatever else the variant holds
    // counts as Parallel, so a further alternative would silently get the parallel dialog's
    // messages.
    Screen screenOf(const glazing::ScreenSelections &selections)
    {
        if (std::holds_alternative<glazing::InclinedScreen>(selections))
            return Screen::Inclined;
        if (std::holds_alternative<glazing::HorizontalScreen>(selections))
            return Screen::Horizontal;
        return Screen::Parallel;
    }

    // The arguments of one showMessage call, so that choosing a message stays apart from showing
    // it.
    struct Box {
        MessageKind kind;
        QString title;
        QString text;
    };

    // The box of a glass row that gave no g; none where the dialog ends the
    // press without a word (an unreadable g of the inclined screen, a NULL g of
    // the horizontal one).
    std::optional<Box> glassBox(
        Screen screen, const GlassRowOutcome &glass, int glassRow, const QString &glassType)
    {
        // The outer switch goes by what went wrong, the inner ones by the dialog. The inner
        // switches return for each screen, so the break after them is reached only by a value
        // outside the enumeration, which ends in no box. Found also gives no box.
        switch (glass.kind) {
        case GlassRowOutcome::Kind::Found:
            break;
        case GlassRowOutcome::Kind::QueryFailed:
            switch (screen) {
            case Screen::Parallel:
                return Box { MessageKind::Critical, QStringLiteral("Errore Query"),
                    QStringLiteral("Impossibile leggere i dati da TABVETROPARAM: ")
                        + glass.detail };
            case Screen::Inclined:
                return Box { MessageKind::Critical, QStringLiteral("Errore Query"),
                    QStringLiteral("Errore durante l'esecuzione della query:\n") + glass.detail };
            case Screen::Horizontal:
                return Box { MessageKind::Critical, QStringLiteral("Errore Query"),
                    QStringLiteral("Errore nel recupero dati:\n") + glass.detail };
            }
            break;
        case GlassRowOutcome::Kind::NotNumber:
            switch (screen) {
            case Screen::Parallel:
                return Box { MessageKind::Critical, QStringLiteral("Errore Dati Database"),
                    QStringLiteral("Valore non numerico trovato in TABVETROPARAM:\n")
                        + glass.detail };
            case Screen::Inclined:
                return std::nullopt;
            case Screen::Horizontal:
                // A NULL cell and a cell that holds something unreadable arrive as the same kind;
                // nullCell tells them apart, and only the second gets a box here.
                if (glass.nullCell)
                    return std::nullopt;
                return Box { MessageKind::Critical, QStringLiteral("Errore Dati"),
                    QStringLiteral("Errore nella conversione di un valore 'g' dal database.") };
            }
            break;
        case GlassRowOutcome::Kind::TableEmpty:
            if (screen == Screen::Parallel)
                return Box { MessageKind::Critical, QStringLiteral("Errore Database"),
                    QStringLiteral("La tabella TABVETROPARAM è vuota. Nessun dato da caricare.") };
            // The inclined and horizontal screens find no row in an empty table.
            [[fallthrough]];
        case GlassRowOutcome::Kind::NoRow:
            switch (screen) {
            case Screen::Parallel:
                return Box { MessageKind::Warning, QStringLiteral("Errore Vetro"),
                    QStringLiteral("Tipo di vetro non riconosciuto o dati non trovati nel "
                                   "database.") };
            case Screen::Inclined:
                return Box { MessageKind::Warning, QStringLiteral("Errore Dati"),
                    QStringLiteral("Errore: indice 'sceltavetro' (%1) non valido per i dati "
                                   "Gsolov recuperati.")
                        .arg(glassRow) };
            case Screen::Horizontal:
                // The first arg fills %1 with the glass type and the second fills %2 with the row:
                // type "A" and row 3 give "'A' ... (sceltavetro=3)". Swapping the two calls would
                // swap the values in the text.
                return Box { MessageKind::Warning, QStringLiteral("Errore Dati"),
                    QStringLiteral("Tipo di vetro '%1' non trovato o indice (sceltavetro=%2) "
                                   "non valido per i dati del database.")
                        .arg(glassType)
                        .arg(glassRow) };
            }
            break;
        }
        return std::nullopt;
    }

    // The inclined and horizontal dialogs share the text that asks for the opacity; the parallel
    // one says only that some selections are missing.
    QString unselectedText(Screen screen)
    {
        return screen == Screen::Parallel
            ? QStringLiteral("Mancano alcune selezioni")
            : QStringLiteral("Seleziona l'opacità della schermatura.");
    }

    // No number is shown or handed back where no formula or factor applies,
    // rather than a meaningless 0.00 or 1000 × g.
    QString noMethodText(Screen screen)
    {
        switch (screen) {
        case Screen::Parallel:
            return QStringLiteral("Con le selezioni fatte non è possibile calcolare il gtot: "
                                  "nessun metodo semplificato si applica alla posizione "
                                  "della schermatura.");
        case Screen::Inclined:
            return QStringLiteral("Con le selezioni fatte non è possibile calcolare il gtot: "
                                  "nessun fattore di riduzione si applica all'opacità scelta.");
        // Leaves the switch for the return below, which also gives the function a result for a
        // value outside the enumeration.
        case Screen::Horizontal:
            break;
        }
        return QStringLiteral("Con le selezioni fatte non è possibile calcolare il gtot: "
                              "nessun fattore di riduzione si applica all'opacità e "
                              "all'esposizione scelte.");
    }

} // namespace

const PickListSource &inclinedOpacitySource()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference. The three sources below work the same way.
    static const PickListSource source {
        reference::kInclinedOpacityList,
        QStringLiteral("Errore durante la lettura delle opacita:"),
        QStringLiteral("Errore durante la lettura dell’ultima opacita:"),
    };
    return source;
}

const PickListSource &opacitySource()
{
    static const PickListSource source {
        reference::kOpacityList,
        QStringLiteral("Errore durante la lettura delle opacita:"),
        QStringLiteral("Errore durante la lettura dell’ultima opacita:"),
    };
    return source;
}

const PickListSource &colourSource()
{
    static const PickListSource source {
        reference::kColourList,
        QStringLiteral("Errore durante la lettura dei colori:"),
        QStringLiteral("Errore durante la lettura dell’ultimo colore:"),
    };
    return source;
}

const PickListSource &screenPositionSource()
{
    static const PickListSource source {
        reference::kScreenPositionList,
        QStringLiteral("Errore durante la lettura delle posizioni:"),
        QStringLiteral("Errore durante la lettura dell’ultima posizione:"),
    };
    return source;
}

// Both fields change together, so the report button is not left enabled beside an emptied result.
// The view's pointers are used unchecked: report and result must be set, although they default to
// null.
void clearScreenGtot(const ScreenGtotView &view)
{
    view.report->setEnabled(false);
    view.result->clear();
}

std::optional<ScreenGtotOutcome> calculateScreenGtot(QWidget *dialog, const ScreenGtotView &view,
    int glassRow, const glazing::ScreenSelections &selections)
{
    const Screen screen = screenOf(selections);
    // Declared outside the block so that it outlives the connection: db is destroyed at the
    // closing brace, before a message box can wait for the user.
    ScreenGtotOutcome outcome;
    {
        const auto db = connectOrWarn(dialog);
        if (!db)
            return std::nullopt;
        outcome = glazing::screenGtot(*db, glassRow, selections);
    }
    // Only Computed and NoMethod touch the result and the report button. The other outcomes leave
    // both as they were before the press, so a caller that wants them emptied has to call
    // clearScreenGtot itself.
    switch (outcome.kind) {
    case ScreenGtotOutcome::Kind::Computed:
        view.result->setText(QString::fromStdString(calc::formatFixed2(outcome.gtot)));
        view.report->setEnabled(true);
        break;
    case ScreenGtotOutcome::Kind::GlassFailed:
        // The glass type is read from its field only here, for the message; the calculation itself
        // goes by glassRow. Without a box the press ends silently, but the outcome is still
        // returned.
        if (const std::optional<Box> box
            = glassBox(screen, outcome.glass, glassRow, view.glassType->text()))
            showMessage(dialog, box->kind, box->title, box->text);
        break;
    case ScreenGtotOutcome::Kind::Unselected:
        showMessage(
            dialog, MessageKind::Information, QStringLiteral("Attenzione"), unselectedText(screen));
        break;
    case ScreenGtotOutcome::Kind::NoMethod:
        // Cleared before the box is shown, so an earlier result is already gone while the user
        // reads the message.
        clearScreenGtot(view);
        showMessage(
            dialog, MessageKind::Warning, QStringLiteral("Attenzione"), noMethodText(screen));
        break;
    case ScreenGtotOutcome::Kind::DivisionByZero:
        showMessage(dialog, MessageKind::Critical, QStringLiteral("Errore di Calcolo"),
            QStringLiteral("Divisione per zero nel calcolo di GM. Controllare i valori di "
                           "ug, G1, G2, G3, G4."));
        break;
    }
    // Returned for failures too, so having a value doesn't mean a gtot was computed: callers must
    // check that kind is Computed before they use it.
    return outcome;
}

} // namespace brisola::toolkit
