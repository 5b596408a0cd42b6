// Google Benchmark: "CALCOLA" end to end on the development database (the
// connection, the latitude, the nine table reads, the radiation factor and the
// saving) and its parts, so the figures say what dominates.
#include "calc/numfmt.h"
#include "calc/saving.h"
#include "data/referencedb.h"
#include "data/savingreads.h"
#include "data/shadingreads.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <cstdlib>

namespace {

QString databasePath()
{
    const char *path = std::getenv("BRISOLA_BENCH_DB");
    return QString::fromLocal8Bit(path ? path : "data.sqlite");
}

brisola::calc::SavingInputs southWindow(double latitude)
{
    brisola::calc::SavingInputs in;
    in.tiltText = "90.00";
    in.tilt = 90.0;
    in.gtot = 0.35;
    in.area = 2.0;
    in.latitude = latitude;
    in.provincePosition = 52; // any province row of the development database
    in.glassPosition = 1;
    in.glassType = "Vetro doppio chiaro";
    in.exposure = "SUD";
    in.factorTexts.fill("1.00");
    return in;
}

void calcolaEndToEnd(benchmark::State &state)
{
    const QString path = databasePath();
    for (auto _ : state) {
        brisola::data::Connection connection = brisola::data::connectReference(path);
        if (!connection.db) {
            state.SkipWithError("data.sqlite not found");
            return;
        }
        const auto latitude
            = brisola::data::readRoundedLatitude(*connection.db, QStringLiteral("MI"));
        const auto reads = brisola::data::readSavingTables(*connection.db);
        connection.db.reset();
        if (!latitude.found || !latitude.latitude.number || !reads.ok) {
            state.SkipWithError("the development database does not read");
            return;
        }
        const auto thermal
            = brisola::calc::thermalSaving(southWindow(*latitude.latitude.number), reads.tables);
        const auto &saving = std::get<brisola::calc::ThermalSaving>(thermal);
        const auto primary = brisola::calc::primaryEnergySaving(saving, 3.0);
        benchmark::DoNotOptimize(brisola::calc::formatTotal2(std::get<double>(primary)));
    }
}
BENCHMARK(calcolaEndToEnd)->Unit(benchmark::kMicrosecond);

void openAndClose(benchmark::State &state)
{
    const QString path = databasePath();
    for (auto _ : state)
        benchmark::DoNotOptimize(brisola::data::connectReference(path).db);
}
BENCHMARK(openAndClose)->Unit(benchmark::kMicrosecond);

void nineReads(benchmark::State &state)
{
    brisola::data::Connection connection = brisola::data::connectReference(databasePath());
    if (!connection.db) {
        state.SkipWithError("data.sqlite not found");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(brisola::data::readSavingTables(*connection.db));
}
BENCHMARK(nineReads)->Unit(benchmark::kMicrosecond);

void calculationOnly(benchmark::State &state)
{
    brisola::data::Connection connection = brisola::data::connectReference(databasePath());
    if (!connection.db) {
        state.SkipWithError("data.sqlite not found");
        return;
    }
    const auto reads = brisola::data::readSavingTables(*connection.db);
    const auto in = southWindow(45.47);
    for (auto _ : state)
        benchmark::DoNotOptimize(brisola::calc::thermalSaving(in, reads.tables));
}
BENCHMARK(calculationOnly)->Unit(benchmark::kMicrosecond);

// What writing an overhang angle into the main form costs: the connection, the
// latitude, the class, band and column, and the June, July and August cells.
void factorLookup(benchmark::State &state)
{
    using brisola::calc::ShadingKind;
    const QString path = databasePath();
    const auto tables = brisola::data::shadingTables(ShadingKind::Overhang);
    const QStringList columns = brisola::data::shadingColumns(ShadingKind::Overhang);
    for (auto _ : state) {
        brisola::data::Connection connection = brisola::data::connectReference(path);
        if (!connection.db) {
            state.SkipWithError("data.sqlite not found");
            return;
        }
        const auto latitude
            = brisola::data::readFactorLatitude(*connection.db, QStringLiteral("MI"));
        const int row = brisola::calc::angleClass(ShadingKind::Overhang, 33.0);
        const int column = brisola::calc::shadingColumn(ShadingKind::Overhang,
            brisola::calc::latitudeBand(latitude.value),
            *brisola::calc::exposureOffset(ShadingKind::Overhang, "SUD"));
        for (const QString &table : tables)
            benchmark::DoNotOptimize(
                brisola::data::readShadingCell(*connection.db, table, columns, row, column));
    }
}
BENCHMARK(factorLookup)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
