/*
 * Computes the gtot of a glass and screen combination from one row of the glass table and the
 * selections of a screen dialog. The glass row is read and checked first, and a failure there ends
 * the computation before any selection is examined. The variant's alternative then picks the
 * formula: the parallel screen uses Ug and g, while the inclined and horizontal ones multiply g by
 * a reduction factor. Each stage reports trouble through the kind of its outcome, so callers must
 * look at the kind before they use a number.
 */
#include "usecases/screengtot.h"

#include "data/glassreads.h"
#include "data/names.h"

namespace brisola::usecases {

namespace {

    using Kind = ScreenGtotOutcome::Kind;

    bool isPlaceholder(const QString &text)
    {
        return text == data::name(vocab::kPlaceholder);
    }

    // With 3 rows, 0 to 2 pass and 3 fails. The -1 of an unknown glass type stops at the sign
    // test, before the cast to an unsigned type, and a table without rows accepts nothing.
    bool rowWithin(int row, std::size_t rows)
    {
        return row >= 0 && static_cast<std::size_t>(row) < rows;
    }

    // Ug and g keep their 0.0 in a failed outcome, so they mean nothing unless the kind is Found.
    GlassRowOutcome glassFailure(GlassRowOutcome::Kind kind, QString detail = {})
    {
        GlassRowOutcome outcome;
        outcome.kind = kind;
        outcome.detail = std::move(detail);
        return outcome;
    }

    // The table's own failures are judged before the row number. An empty table therefore gives
    // TableEmpty even for row -1, and NoRow is left for a table that was read in full.
    GlassRowOutcome readUgAndG(const data::Database &db, int row)
    {
        const data::GlassParamsRead read = data::readGlassParams(db);
        switch (read.failure) {
        case data::GlassReadFailure::None:
            break;
        case data::GlassReadFailure::Query:
            return glassFailure(GlassRowOutcome::Kind::QueryFailed, read.error);
        case data::GlassReadFailure::Empty:
            return glassFailure(GlassRowOutcome::Kind::TableEmpty);
        // This read hands over the two stored texts and the reason, and nullCell keeps its
        // default; readG does the reverse and fills nullCell alone.
        case data::GlassReadFailure::NotNumeric: {
            GlassRowOutcome outcome = glassFailure(GlassRowOutcome::Kind::NotNumber);
            outcome.ugText = read.ugText;
            outcome.gText = read.gText;
            outcome.reason = read.reason;
            return outcome;
        }
        }
        if (!rowWithin(row, read.rows.size()))
            return glassFailure(GlassRowOutcome::Kind::NoRow);
        // The kind is already Found by default, so only the values need filling in.
        GlassRowOutcome outcome;
        outcome.Ug = read.rows[static_cast<std::size_t>(row)].Ug;
        outcome.g = read.rows[static_cast<std::size_t>(row)].g;
        return outcome;
    }

    // Ug stays 0.0 in the result, which is why the outcome must not be passed to the parallel
    // formula.
    GlassRowOutcome readG(const data::Database &db, int row)
    {
        const data::GlassGRead read = data::readGlassG(db);
        switch (read.failure) {
        case data::GlassReadFailure::None:
        case data::GlassReadFailure::Empty: // the row check below tells an empty table
            break;
        case data::GlassReadFailure::Query:
            return glassFailure(GlassRowOutcome::Kind::QueryFailed, read.error);
        case data::GlassReadFailure::NotNumeric: {
            GlassRowOutcome outcome = glassFailure(GlassRowOutcome::Kind::NotNumber);
            outcome.nullCell = read.nullValue;
            return outcome;
        }
        }
        if (!rowWithin(row, read.g.size()))
            return glassFailure(GlassRowOutcome::Kind::NoRow);
        GlassRowOutcome outcome;
        outcome.g = read.g[static_cast<std::size_t>(row)];
        return outcome;
    }

    // The outcome starts as Computed, so the Ok case only stores the value. In the other two cases
    // gtot remains 0.0, which is not a result.
    ScreenGtotOutcome computed(const calc::GtotResult &gtot)
    {
        ScreenGtotOutcome outcome;
        switch (gtot.status) {
        case calc::GtotStatus::Ok:
            outcome.gtot = gtot.value;
            break;
        case calc::GtotStatus::NoMethod:
            outcome.kind = Kind::NoMethod;
            break;
        case calc::GtotStatus::DivisionByZero:
            outcome.kind = Kind::DivisionByZero;
            break;
        }
        return outcome;
    }

    ScreenGtotOutcome gtotOf(const GlassRowOutcome &glass, const ParallelScreen &s)
    {
        const std::string opacity = s.opacity.toStdString();
        // One list still on the placeholder is enough to stop here, before its text reaches the
        // calculation functions.
        if (isPlaceholder(s.opacity) || isPlaceholder(s.colour) || isPlaceholder(s.position)) {
            ScreenGtotOutcome outcome;
            outcome.kind = Kind::Unselected;
            return outcome;
        }
        // The opacity enters twice: alone for Teb, and together with the colour for Roeb.
        const double Teb = calc::screenTeb(opacity);
        const double Roeb = calc::screenRoeb(s.colour.toStdString(), opacity);
        return computed(calc::parallelGtot(calc::screenPosition(s.position.toStdString()), glass.Ug,
            glass.g, Teb, Roeb, s.conductances));
    }

    // The inclined and horizontal screens: g times the factor, once the opacity
    // is chosen. The factor is given back even when the opacity is not.
    ScreenGtotOutcome factorOutcome(
        const GlassRowOutcome &glass, const QString &opacity, double factor)
    {
        ScreenGtotOutcome outcome;
        if (isPlaceholder(opacity))
            outcome.kind = Kind::Unselected;
        else
            outcome = computed(calc::factorGtot(glass.g, factor));
        // Set after the branches because computed() returns a fresh outcome that would overwrite a
        // factor stored earlier.
        outcome.factor = factor;
        return outcome;
    }

    // The factor is worked out from the opacity text even when that is still the placeholder;
    // factorOutcome then decides whether gtot is computed.
    ScreenGtotOutcome gtotOf(const GlassRowOutcome &glass, const InclinedScreen &s)
    {
        return factorOutcome(glass, s.opacity,
            calc::inclinedFactor(s.opacity.toStdString(), s.fattoreOpaco, s.fattoreSemitrasp));
    }

    // Only the opacity is compared with the placeholder, in factorOutcome. The exposure goes to
    // horizontalFactor as it stands.
    ScreenGtotOutcome gtotOf(const GlassRowOutcome &glass, const HorizontalScreen &s)
    {
        return factorOutcome(glass, s.opacity,
            calc::horizontalFactor(s.opacity.toStdString(), s.exposure.toStdString(), s.factors));
    }

} // namespace

// The one reader of the glass table for the windows.
GlassRowOutcome readGlassRow(const data::Database &db, GlassColumns columns, int row)
{
    return columns == GlassColumns::UgAndG ? readUgAndG(db, row) : readG(db, row);
}

ScreenGtotOutcome screenGtot(
    const data::Database &db, int glassRow, const ScreenSelections &selections)
{
    // Must agree with what the gtotOf overloads use: an alternative whose formula needs Ug has to
    // ask for UgAndG here, or it would calculate with 0.0.
    const GlassColumns columns = std::holds_alternative<ParallelScreen>(selections)
        ? GlassColumns::UgAndG
        : GlassColumns::G;
    const GlassRowOutcome glass = readGlassRow(db, columns, glassRow);
    if (glass.kind != GlassRowOutcome::Kind::Found) {
        ScreenGtotOutcome outcome;
        outcome.kind = Kind::GlassFailed;
        outcome.glass = glass;
        return outcome;
    }
    // The overload is chosen by the type held in the variant. A new alternative without its own
    // gtotOf doesn't compile.
    ScreenGtotOutcome outcome
        = std::visit([&glass](const auto &s) { return gtotOf(glass, s); }, selections);
    // The gtotOf overloads leave `glass` unset, so the row is attached here, whatever the kind.
    outcome.glass = glass;
    return outcome;
}

} // namespace brisola::usecases
