/*
 * Turns one scan of the recovery store into message boxes and gives back at most one copy to open.
 * Damaged copies are reported before the first question; readable ones are then asked about in the
 * scan's order until one is accepted. Deleting a copy takes two answers. The leftovers are
 * released only when the loop ends with none chosen.
 */
#include "praticawindow/recoveryprompt.h"

#include "toolkit/messages.h"

namespace brisola::app {

namespace {

    using toolkit::Answer;

    Answer ask(QWidget *parent, const QString &title, const QString &text, bool withLater,
        Answer preferred)
    {
        toolkit::Question question { title, text, toolkit::yesNo(), preferred, Answer::No };
        // Closing the box is Più tardi (or No to the confirmation): nothing is
        // deleted by a box dismissed without a choice.
        if (withLater) {
            question.buttons.append({ Answer::Cancel, QStringLiteral("Più tardi") });
            question.escapeAnswer = Answer::Cancel;
        }
        return toolkit::ask(parent, question);
    }

    // Names a copy the same way in the first question and in the confirmation of its deletion. A
    // job without entries reads "0 finestre", one with a single entry "1 finestra".
    QString summary(const pratica::RecoveryCopy &copy)
    {
        const QString client = copy.pratica.committente.empty()
            ? QStringLiteral("senza committente")
            : QString::fromStdString(copy.pratica.committente);
        const auto count = copy.pratica.entries.size();
        const QString windows
            = count == 1 ? QStringLiteral("1 finestra") : QStringLiteral("%1 finestre").arg(count);
        // One arg call with all three texts fills them in a single pass, so a "%2" inside a
        // client's name stays plain text.
        return QStringLiteral("%1, %2, %3")
            .arg(client, copy.writtenAt.toLocalTime().toString("dd/MM/yyyy HH:mm"), windows);
    }

    void reportDamaged(QWidget *parent, const pratica::DamagedRecoveryCopy &damaged)
    {
        const QString where = damaged.setAsidePath.isEmpty()
            ? QStringLiteral("Non è stato possibile spostarla: resta in \"%1\".").arg(damaged.path)
            : QStringLiteral("È stata messa da parte come \"%1\".").arg(damaged.setAsidePath);
        toolkit::showMessage(parent, toolkit::MessageKind::Warning,
            QStringLiteral("Copia di recupero danneggiata"),
            QStringLiteral("La copia di recupero di una pratica non salvata non si può leggere: "
                           "%1\n%2")
                .arg(damaged.reason, where));
    }

} // namespace

QString recoveryQuestion(const pratica::RecoveryCopy &copy)
{
    return QStringLiteral("È stata trovata una pratica non salvata (%1). Recuperarla?")
        .arg(summary(copy));
}

std::optional<pratica::RecoveryCopy> offerLeftovers(QWidget *parent, pratica::RecoveryStore &store)
{
    const pratica::RecoveryStore::Scan scan = store.scanLeftovers();
    for (const pratica::DamagedRecoveryCopy &damaged : scan.damaged)
        reportDamaged(parent, damaged);

    const QString title = QStringLiteral("Pratica non salvata");
    for (const pratica::RecoveryCopy &copy : scan.copies) {
        switch (ask(parent, title, recoveryQuestion(copy), true, Answer::Yes)) {
        case Answer::Yes:
            // The copy is duplicated into the result, since scan ends with this function.
            // Returning here skips releaseLeftovers.
            return copy;
        case Answer::No:
            // No is the preferred button here, so a hasty Return deletes nothing. Any answer but
            // Yes keeps the copy and goes on to the next one.
            if (ask(parent, title,
                    QStringLiteral("La pratica non salvata (%1) sarà eliminata e non si potrà più "
                                   "recuperare. Eliminarla?")
                        .arg(summary(copy)),
                    false, Answer::No)
                == Answer::Yes)
                store.discard(copy);
            break;
        // Più tardi, or a closed box, arrives here as Cancel.
        default:
            break;
        }
    }
    store.releaseLeftovers();
    return std::nullopt;
}

} // namespace brisola::app
