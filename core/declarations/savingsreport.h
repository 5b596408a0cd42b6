#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace brisola::declarations {

// The texts of the main form that the savings report copies, unchanged.
struct SavingsReportTexts {
    QString province;
    QString eer;
    QString area;
    QString glassType;
    QString exposure;
    QString tilt;
    QString gtot;
    // June FobH, FobV, FobO; July FobH, FobV, FobO; August FobH, FobV, FobO.
    std::array<QString, 9> factors;
    QString overhangAngle;
    QString finAngle;
    QString obstructionAngle;
    QString finExposure;
    QString thermalSaving; // reduction of solar heat gain, kWh/anno
    QString primarySaving; // saving of non-renewable primary energy, kWh/anno
    QString timestamp;
};

// The 43 lines of the savings report. Columns are counted in characters; a
// text longer than its column is written whole and pushes the rest of its
// line to the right. Trailing blanks are part of the lines.
QStringList savingsReportLines(const SavingsReportTexts &texts);

// The text followed by blanks up to `width` characters (code points).
QString leftAligned(const QString &text, int width);

} // namespace brisola::declarations
