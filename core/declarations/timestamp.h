#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace brisola::declarations {

// Which report asks: the two word their standard-output note differently when
// the time zone is missing.
enum class StampNote { SavingsReport, ScreenReport };

// The date and time printed after "Data: " in every report: now in the zone
// "Europe/Rome" as "dd/MM/yyyy HH:mm:ss"; when the zone is not available, the
// local time with " (Locale)" and one note on standard output.
QString reportTimestamp(StampNote note, const QByteArray &zoneId = QByteArrayLiteral("Europe/Rome"),
    const QDateTime &now = QDateTime::currentDateTime());

} // namespace brisola::declarations
