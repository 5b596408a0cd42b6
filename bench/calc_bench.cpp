// Google Benchmark: "CALCOLA" end to end on the development database (the
// connection, the latitude, the nine table reads, the radiation factor and the
// saving) and its parts, so the figures say what dominates.
#include "glazing/factorlookup.h"
#include "glazing/saving.h"
#include "method/saving.h"
#include "numbers/numfmt.h"
#include "reference/names.h"
#include "reference/referencedb.h"
#include "reference/savingreads.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <cstdlib>

namespace {

QString databasePath()
{
    const char *path = std::getenv("BRISOLA_BENCH_DB");
    return QString::fromLocal8Bit(path ? path : "data.sqlite");
}

// A south window of Milan: the form as "CALCOLA" reads it.
brisola::glazing::SavingForm southWindow()
{
    brisola::glazing::SavingForm form;
    form.province = QStringLiteral("MI");
    form.provincePosition = 52; // any province row of the development database
    form.glassType = QStringLiteral("Vetro doppio chiaro");
    form.glassPosition = 1;
    form.exposure = QStringLiteral("SUD");
    form.tiltText = QStringLiteral("90.00");
    form.eerText = QStringLiteral("3.00");
    form.areaText = QStringLiteral("2.00");
    form.gtotText = QStringLiteral("0.35");
    form.factorTexts.fill(brisola::reference::name(brisola::vocab::kNeutralFactorText));
    return form;
}

// "CALCOLA" after the fields are read: the numbers, the connection, the
// latitude, the nine table reads, the radiation factor and the saving, through
// the same functions the main window calls.
void calcolaEndToEnd(benchmark::State &state)
{
    const QString path = databasePath();
    const auto form = southWindow();
    for (auto _ : state) {
        const auto numbers = brisola::glazing::readSavingNumbers(form);
        auto connection = brisola::reference::connectReference(path);
        if (!connection.ok()) {
            state.SkipWithError("data.sqlite not found");
            return;
        }
        const auto outcome = brisola::glazing::computeSaving(
            *connection.value(), form, std::get<brisola::glazing::SavingNumbers>(numbers));
        connection.value().reset();
        if (outcome.kind != brisola::glazing::SavingOutcome::Kind::Saved) {
            state.SkipWithError("the development database does not read");
            return;
        }
        benchmark::DoNotOptimize(brisola::calc::formatTotal2(outcome.primarySaving));
    }
}
BENCHMARK(calcolaEndToEnd)->Unit(benchmark::kMicrosecond);

void openAndClose(benchmark::State &state)
{
    const QString path = databasePath();
    for (auto _ : state)
        benchmark::DoNotOptimize(brisola::reference::connectReference(path).ok());
}
BENCHMARK(openAndClose)->Unit(benchmark::kMicrosecond);

void nineReads(benchmark::State &state)
{
    const auto connection = brisola::reference::connectReference(databasePath());
    if (!connection.ok()) {
        state.SkipWithError("data.sqlite not found");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(brisola::reference::readSavingTables(*connection.value()));
}
BENCHMARK(nineReads)->Unit(benchmark::kMicrosecond);

void calculationOnly(benchmark::State &state)
{
    const auto connection = brisola::reference::connectReference(databasePath());
    if (!connection.ok()) {
        state.SkipWithError("data.sqlite not found");
        return;
    }
    const auto reads = brisola::reference::readSavingTables(*connection.value());
    if (!reads.ok()) {
        state.SkipWithError("the development database does not read");
        return;
    }
    auto in = std::get<brisola::glazing::SavingNumbers>(
        brisola::glazing::readSavingNumbers(southWindow()))
                  .inputs;
    in.latitude = 45.47;
    in.factorTexts.fill(std::string(brisola::vocab::kNeutralFactorText));
    for (auto _ : state)
        benchmark::DoNotOptimize(brisola::calc::thermalSaving(in, reads.value()));
}
BENCHMARK(calculationOnly)->Unit(benchmark::kMicrosecond);

// What writing an overhang angle into the main form costs: the connection, the
// latitude, the class, band and column, and the June, July and August cells.
void factorLookup(benchmark::State &state)
{
    using brisola::calc::ShadingKind;
    const QString path = databasePath();
    for (auto _ : state) {
        const auto plan = brisola::glazing::planFactorLookup(
            ShadingKind::Overhang, QStringLiteral("33"), QStringLiteral("SUD"));
        auto connection = brisola::reference::connectReference(path);
        if (!connection.ok()) {
            state.SkipWithError("data.sqlite not found");
            return;
        }
        benchmark::DoNotOptimize(brisola::glazing::lookUpFactors(
            *connection.value(), ShadingKind::Overhang, plan, QStringLiteral("MI")));
    }
}
BENCHMARK(factorLookup)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
