#pragma once

#include <QImage>
#include <QString>

#include <variant>

namespace brisola::declarations {

// The most pixels a logo may have before it is decoded: far above any
// letterhead logo, far below what would exhaust the memory (a 30000 × 30000
// picture is 3.6 GB decoded).
inline constexpr qint64 kMaxLogoPixels = 40'000'000;
// The longest side of a logo as the papers keep it; a larger one is scaled
// while it is decoded.
inline constexpr int kLogoSide = 1200;

// Reads the company logo for a paper: only a regular file of at most
// files::kReadLimitBytes, of at most kMaxLogoPixels, scaled on reading to at
// most kLogoSide on its longer side. The reason, in Italian, when it cannot be
// used.
std::variant<QImage, QString> readLogo(const QString &path);

} // namespace brisola::declarations
