/*
 * Turns a path into either a decoded picture or an Italian reason for refusing it. The checks go
 * from cheap to costly: the size on disk, then the dimensions the reader reports, then the
 * decoding itself, so an oversized picture is refused before its pixels are decoded.
 */
#include "declarations/logo.h"

#include "files/boundedread.h"

#include <QImageReader>

namespace brisola::declarations {

std::variant<QImage, QString> readLogo(const QString &path)
{
    const auto size = files::regularFileSize(path);
    if (const auto *failure = std::get_if<files::ReadFailure>(&size))
        return failure->reason;
    QImageReader reader(path);
    // A second fence inside the decoder, in MB: a picture whose header lies
    // about its size still cannot take more.
    reader.setAllocationLimit(static_cast<int>(kMaxLogoPixels * 4 / (1024 * 1024)) + 1);
    const QSize full = reader.size();
    if (!reader.canRead() || !full.isValid() || full.isEmpty())
        return QStringLiteral("il file non è un'immagine che il programma sa leggere");
    // Widened before multiplying: 50000 × 50000 is 2,500,000,000, which a 32-bit int cannot hold.
    const qint64 pixels = qint64(full.width()) * full.height();
    if (pixels > kMaxLogoPixels)
        return QStringLiteral("l'immagine è di %1 × %2 pixel, più dei %3 milioni che il programma "
                              "legge: scegli un'immagine più piccola")
            .arg(full.width())
            .arg(full.height())
            .arg(kMaxLogoPixels / 1'000'000);
    // Only shrinks: 2400 × 600 is decoded to 1200 × 300, while a smaller picture keeps its size.
    if (full.width() > kLogoSide || full.height() > kLogoSide)
        reader.setScaledSize(full.scaled(kLogoSide, kLogoSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        return QStringLiteral("l'immagine non si può leggere (%1)").arg(reader.errorString());
    return image;
}

} // namespace brisola::declarations
