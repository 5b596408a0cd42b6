#pragma once

#include "method/shading.h"
#include "reference/provenance.h"
#include "reference/sqlitedb.h"

#include <QString>

#include <array>

namespace brisola::glazing {

// Where an angle written into the main form leads before the reference file is
// needed: nowhere (no number, or a fin side without a column), to the neutral
// factors (an angle of 0), or to one row and exposure offset of the tables.
struct FactorPlan {
    enum class Kind { Nothing, Neutral, Lookup };
    Kind kind = Kind::Nothing;
    int row = 0;
    int exposureOffset = 0;
};

// `angleText` with its commas already turned into points.
FactorPlan planFactorLookup(
    calc::ShadingKind kind, const QString &angleText, const QString &exposure);

struct FactorOutcome {
    enum class Kind {
        Found, // factors holds June, July and August
        NoProvince, // the province text is empty
        LatitudeQueryFailed, // detail: the engine's text
        NoLatitude, // the province has no row
        LatitudeNotNumber, // detail: the stored value as text
        CellFailed, // detail: the engine's text or the message naming the cell
    };
    Kind kind = Kind::Found;
    QString detail;
    std::array<double, 3> factors {};
    // When found: the June, July and August cells the factors were read from.
    reference::CellRefs cells;
};

// The June, July and August reduction factors of the element for the
// province's latitude band, read from the open reference file. All three are
// read before any is given, so a failure in July or August gives none.
FactorOutcome lookUpFactors(const reference::Database &db, calc::ShadingKind kind,
    const FactorPlan &plan, const QString &province);

} // namespace brisola::glazing
