/*
 * Finds the three monthly shading factors of one element in two stages. Planning works on the
 * form's texts alone and decides whether a lookup is needed and at which row and exposure offset.
 * The lookup then turns the province into a latitude band, and the band into a column, and reads
 * one cell from each month's table. Row and offset are set only in a plan of kind Lookup, so only
 * such a plan should reach the second stage.
 */
#include "glazing/factorlookup.h"

#include "numbers/numfmt.h"
#include "reference/referencedb.h"
#include "reference/shadingreads.h"

namespace brisola::glazing {

FactorPlan planFactorLookup(
    calc::ShadingKind kind, const QString &angleText, const QString &exposure)
{
    FactorPlan plan;
    const QString trimmed = angleText.trimmed();
    // An empty or unreadable angle returns the plan in its initial state.
    if (trimmed.isEmpty())
        return plan;
    const std::optional<double> angle = calc::parseDecimal(trimmed.toStdString());
    if (!angle)
        return plan;
    // A zero angle needs no table, so it is settled before the exposure is even looked at.
    if (*angle == 0.0) {
        plan.kind = FactorPlan::Kind::Neutral;
        return plan;
    }
    // A fin exposure without a column of its own stops here, before the
    // reference file is opened; the other elements fall back to column S.
    const std::optional<int> offset = calc::exposureOffset(kind, exposure.toStdString());
    if (!offset)
        return plan;
    plan.kind = FactorPlan::Kind::Lookup;
    plan.row = calc::angleClass(kind, *angle);
    plan.exposureOffset = *offset;
    return plan;
}

FactorOutcome lookUpFactors(const reference::Database &db, calc::ShadingKind kind,
    const FactorPlan &plan, const QString &province)
{
    FactorOutcome outcome;
    // Records the failure in the shared outcome and returns it. Whatever was stored earlier stays:
    // if August fails, the June and July factors are still there, so callers must look at `kind`
    // first.
    const auto fail = [&outcome](FactorOutcome::Kind failure, QString detail = {}) {
        outcome.kind = failure;
        outcome.detail = std::move(detail);
        return outcome;
    };
    if (province.isEmpty())
        return fail(FactorOutcome::Kind::NoProvince);

    const auto latitude = reference::readLatitude(db, province, reference::LatitudeColumn::Rounded);
    if (!latitude.ok())
        return fail(FactorOutcome::Kind::LatitudeQueryFailed, latitude.failure().detail);
    // The query worked but gave no latitude, which is reported apart from a failed query.
    if (!latitude.value())
        return fail(FactorOutcome::Kind::NoLatitude);
    const std::optional<double> degrees = reference::cellToNumber(*latitude.value());
    if (!degrees)
        return fail(
            FactorOutcome::Kind::LatitudeNotNumber, reference::cellToText(*latitude.value()));

    // Row and column are the same for all three months; only the table changes.
    const int column = calc::shadingColumn(kind, calc::latitudeBand(*degrees), plan.exposureOffset);
    const std::array<QString, 3> tables = reference::shadingTables(kind);
    const QStringList columns = reference::shadingColumns(kind);
    for (std::size_t month = 0; month < 3; ++month) {
        const reference::Read<double> factor
            = reference::readShadingCell(db, tables[month], columns, plan.row, column);
        if (!factor.ok())
            return fail(FactorOutcome::Kind::CellFailed, factor.failure().detail);
        outcome.factors[month] = factor.value();
        // Added only after a successful read, so the cells follow the order of the factors and
        // record where each one came from.
        outcome.cells.push_back({ tables[month], columns.value(column), plan.row, QString() });
    }
    return outcome;
}

} // namespace brisola::glazing
