// Google Benchmark: a job of 200 entries in the job window (adding one and
// redrawing the table), saved and opened as a job file, and exported as PDF.
#include "declarations/declaration.h"
#include "pratica/praticafile.h"
#include "praticawindow/praticawindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

namespace {

// The entries depend only on their index, so each run measures the same data: exposure alternates,
// and gtot is 0.40 at i = 0, 3, 6 and 0.12 elsewhere.
brisola::pratica::Pratica job(int entries)
{
    brisola::pratica::Pratica p;
    p.committente = "Rossi Mario";
    p.indirizzo = "Via Roma 1, Perugia";
    p.date = "2024-06-30";
    for (int i = 0; i < entries; ++i) {
        brisola::pratica::PraticaEntry e;
        e.description = "Finestra " + std::to_string(i + 1);
        e.province = "PG";
        e.glassType = "Vetro doppio chiaro";
        e.exposure = i % 2 ? "SUD" : "OVEST";
        e.tilt = "90.00";
        e.eer = "3.00";
        e.area = "2.40";
        e.gtot = i % 3 ? "0.12" : "0.40";
        e.deviceArea = 2.8;
        e.material = "Tessuto acrilico";
        e.cost = 900.0;
        // The number and its text have to agree: i = 7 gives 17.25 and "17.25".
        e.saving = 10.25 + i;
        e.savingText = std::to_string(10 + i) + ".25";
        p.entries.push_back(e);
    }
    return p;
}

void addToJobOf200(benchmark::State &state)
{
    brisola::app::PraticaWindow window;
    // Shown before the loop, since a hidden window gets no paint events and the redraw would go
    // unmeasured.
    window.show();
    // 199 entries, so that the timed add brings the job to 200.
    const brisola::pratica::Pratica base = job(199);
    const brisola::pratica::PraticaEntry extra = job(1).entries.front();
    for (auto _ : state) {
        // Putting the job back to 199 entries stays off the clock; without it the table would grow
        // by one entry per iteration.
        state.PauseTiming();
        window.setPratica(base, QString(), false);
        state.ResumeTiming();
        window.addEntry(extra);
        QApplication::processEvents(); // the repaint
    }
}
BENCHMARK(addToJobOf200)->Unit(benchmark::kMillisecond);

void saveJobOf200(benchmark::State &state)
{
    QTemporaryDir dir;
    const brisola::pratica::Pratica p = job(200);
    for (auto _ : state)
        benchmark::DoNotOptimize(brisola::pratica::savePraticaFile(dir.filePath("j.brisola"), p));
}
BENCHMARK(saveJobOf200)->Unit(benchmark::kMillisecond);

void openJobOf200(benchmark::State &state)
{
    QTemporaryDir dir;
    // Written once before the loop, so only the loading is timed.
    brisola::pratica::savePraticaFile(dir.filePath("j.brisola"), job(200));
    for (auto _ : state)
        benchmark::DoNotOptimize(brisola::pratica::loadPraticaFile(dir.filePath("j.brisola")));
}
BENCHMARK(openJobOf200)->Unit(benchmark::kMillisecond);

void pdfOfJobOf200(benchmark::State &state)
{
    QTemporaryDir dir;
    const brisola::pratica::Pratica p = job(200);
    brisola::declarations::DeclarationInfo info;
    info.azienda.ragioneSociale = "Tende Bianchi S.r.l.";
    info.program = "Brisola 3.00";
    for (auto _ : state)
        benchmark::DoNotOptimize(
            brisola::declarations::writeDeclarationPdf(dir.filePath("d.pdf"), p, info));
}
// The count is fixed at 3 instead of being left to the library, which would repeat until its
// minimum time is reached.
BENCHMARK(pdfOfJobOf200)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is built, which is when Qt picks its platform; offscreen needs no
    // display, and a value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Has to exist before a benchmark creates its window, and takes Qt's own options out of the
    // arguments before the benchmark library parses the rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
