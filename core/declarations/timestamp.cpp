/*
 * Formats a moment in the requested time zone, falling back to local time, with a mark in the text
 * and a note on standard output, when the zone is unknown.
 */
#include "declarations/timestamp.h"

#include "files/stdoutnote.h"

#include <QTimeZone>

namespace brisola::declarations {

QString reportTimestamp(StampNote note, const QByteArray &zoneId, const QDateTime &now)
{
    const QString format = QStringLiteral("dd/MM/yyyy HH:mm:ss");
    const QTimeZone zone(zoneId);
    // Tested before converting, because a date converted to an invalid zone is itself invalid and
    // prints as an empty text. With Rome, 10:00 UTC in January prints as 11:00:00.
    if (zone.isValid())
        return now.toTimeZone(zone).toString(format);

    const QString reason
        = QStringLiteral("Fuso orario '%1' non valido.").arg(QString::fromLatin1(zoneId));
    if (note == StampNote::SavingsReport)
        files::writeNote(
            QStringLiteral("Errore nel recupero del fuso orario: %1. Uso l'ora locale.")
                .arg(reason));
    else
        files::writeNote(QStringLiteral("Errore nel recupero del fuso orario: ") + reason);
    return now.toLocalTime().toString(format) + QStringLiteral(" (Locale)");
}

} // namespace brisola::declarations
