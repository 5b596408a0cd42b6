/*
 * Formats a given moment as text in a requested time zone; when the zone id is not valid it writes
 * a note and falls back to local time, marked by a suffix.
 */
#include "reports/timestamp.h"

#include "reports/stdoutnote.h"

#include <QTimeZone>

namespace brisola::reports {

QString reportTimestamp(StampNote note, const QByteArray &zoneId, const QDateTime &now)
{
    const QString format = QStringLiteral("dd/MM/yyyy HH:mm:ss");
    const QTimeZone zone(zoneId);
    if (zone.isValid())
        return now.toTimeZone(zone).toString(format);

    const QString reason
        = QStringLiteral("Fuso orario '%1' non valido.").arg(QString::fromLatin1(zoneId));
    // Both notes carry the same reason; the savings report's also announces the fallback to local
    // time, which follows in either case.
    if (note == StampNote::SavingsReport)
        writeNote(QStringLiteral("Errore nel recupero del fuso orario: %1. Uso l'ora locale.")
                      .arg(reason));
    else
        writeNote(QStringLiteral("Errore nel recupero del fuso orario: ") + reason);
    return now.toLocalTime().toString(format) + QStringLiteral(" (Locale)");
}

} // namespace brisola::reports
