/*
 * Computes gtot for a glass row combined with one of three kinds of screen. screenGtot reads the
 * glass row first and stops there if that fails; otherwise the type held in the selections picks
 * the gtotOf overload, which checks for lists still on the placeholder and calls the matching
 * formula. The result of the glass read is attached to the outcome in both cases, so a caller can
 * see the values used or the reason none were found.
 */
#include "glazing/screengtot.h"

#include "reference/names.h"

namespace brisola::glazing {

namespace {

    using Kind = ScreenGtotOutcome::Kind;

    bool isPlaceholder(const QString &text)
    {
        return text == reference::placeholder();
    }

    GlassRowOutcome glassFailure(GlassRowOutcome::Kind kind, QString detail = {})
    {
        GlassRowOutcome outcome;
        outcome.kind = kind;
        outcome.detail = std::move(detail);
        return outcome;
    }

    ScreenGtotOutcome computed(const calc::GtotResult &gtot)
    {
        ScreenGtotOutcome outcome;
        // A fresh outcome already has the kind Computed, so the Ok case only stores the value; the
        // other two leave gtot at 0.0.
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
        // One list left on the placeholder is enough to stop, before any of the three texts is
        // used to choose a coefficient or formula.
        if (isPlaceholder(s.opacity) || isPlaceholder(s.colour) || isPlaceholder(s.position)) {
            ScreenGtotOutcome outcome;
            outcome.kind = Kind::Unselected;
            return outcome;
        }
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
        // Set last because computed() returns a whole new outcome, which would wipe a factor
        // stored earlier.
        outcome.factor = factor;
        return outcome;
    }

    ScreenGtotOutcome gtotOf(const GlassRowOutcome &glass, const InclinedScreen &s)
    {
        return factorOutcome(glass, s.opacity,
            calc::inclinedFactor(s.opacity.toStdString(), s.fattoreOpaco, s.fattoreSemitrasp));
    }

    ScreenGtotOutcome gtotOf(const GlassRowOutcome &glass, const HorizontalScreen &s)
    {
        return factorOutcome(glass, s.opacity,
            calc::horizontalFactor(s.opacity.toStdString(), s.exposure.toStdString(), s.factors));
    }

} // namespace

GlassRowOutcome readGlassRow(
    const reference::Database &db, reference::GlassColumns columns, int row)
{
    const reference::Read<std::vector<reference::GlassRow>> read
        = reference::readGlassTable(db, columns);
    if (!read.ok()) {
        const reference::Failure &failure = read.failure();
        if (failure.kind == reference::FailureKind::Query)
            return glassFailure(GlassRowOutcome::Kind::QueryFailed, failure.detail);
        GlassRowOutcome outcome = glassFailure(GlassRowOutcome::Kind::NotNumber, failure.detail);
        // Every failure other than a query error is reported as NotNumber; this flag is what still
        // tells a NULL cell from the rest.
        outcome.nullCell = failure.kind == reference::FailureKind::NullCell;
        return outcome;
    }
    const std::vector<reference::GlassRow> &rows = read.value();
    if (rows.empty())
        return glassFailure(GlassRowOutcome::Kind::TableEmpty);
    // Rows count from 0, so a table of 5 rows accepts 0 to 4. The sign is tested first, which
    // keeps a -1 from being cast to a huge unsigned number.
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size())
        return glassFailure(GlassRowOutcome::Kind::NoRow);
    const reference::GlassRow &found = rows[static_cast<std::size_t>(row)];
    GlassRowOutcome outcome;
    // A row without Ug gives 0.0, which is not a measured value: check which columns were asked
    // for before using it.
    outcome.Ug = found.Ug.value_or(0.0);
    outcome.g = found.g;
    return outcome;
}

ScreenGtotOutcome screenGtot(
    const reference::Database &db, int glassRow, const ScreenSelections &selections)
{
    // Only the parallel screen's formula needs Ug: the others read g alone, so a
    // bad Ug cell does not stop them.
    const reference::GlassColumns columns = std::holds_alternative<ParallelScreen>(selections)
        ? reference::GlassColumns::UgAndG
        : reference::GlassColumns::G;
    const GlassRowOutcome glass = readGlassRow(db, columns, glassRow);
    if (glass.kind != GlassRowOutcome::Kind::Found) {
        ScreenGtotOutcome outcome;
        outcome.kind = Kind::GlassFailed;
        outcome.glass = glass;
        return outcome;
    }
    // The overload is resolved at compile time for each alternative, so a new screen type in the
    // variant needs its own gtotOf.
    ScreenGtotOutcome outcome
        = std::visit([&glass](const auto &s) { return gtotOf(glass, s); }, selections);
    outcome.glass = glass;
    return outcome;
}

} // namespace brisola::glazing
