// The job's operations at 10, 200, 1,000 and 5,000 entries, each beside its
// floor measured in the same run and interleaved with it (so load on the
// machine moves both alike): the autosave's share of the window's thread, one
// entry added to the job window's table, the job file written and read. Times
// are the processor time of the thread that does the work (the window's
// thread), the median of the repetitions; the growth exponent is
// log(t₂/t₁)/log(n₂/n₁) from the size before. Given job files
// (bench_pratica_scaling FILE.brisola ...), it measures those jobs instead,
// smallest first: the change the autosave copies and the entry added are then
// entries of the job itself.
#include "files/textfile.h"
#include "pratica/praticafile.h"
#include "pratica/recovery.h"
#include "praticawindow/autosave.h"
#include "praticawindow/praticawindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

using brisola::pratica::Pratica;
using brisola::pratica::PraticaEntry;

double threadMs()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

PraticaEntry entry(int i)
{
    PraticaEntry e;
    e.description = "Finestra " + std::to_string(i + 1) + ", soggiorno al piano terra";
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
    e.saving = 10.25 + i;
    e.savingText = std::to_string(10 + i) + ".25";
    if (i % 4 == 0)
        e.provenance
            = { "Irradiazione stimata per la provincia: valore non tratto dalla UNI 10349" };
    if (i % 5 == 0)
        e.scheda = brisola::pratica::SchedaTecnica { 0.6, 1.3, 0.1, 0.5, "interna" };
    return e;
}

Pratica job(int entries)
{
    Pratica p;
    p.committente = "Rossi Mario";
    p.indirizzo = "Via Roma 1, Perugia";
    p.date = "2024-06-30";
    for (int i = 0; i < entries; ++i)
        p.entries.push_back(entry(i));
    return p;
}

struct Row {
    double op;
    double floor;
};

// Runs the operation and its floor alternately, `reps` times each; `prepare`
// (not timed) runs before each.
Row measure(int reps, const std::function<void()> &prepareOp, const std::function<double()> &op,
    const std::function<void()> &prepareFloor, const std::function<double()> &floor)
{
    std::vector<double> a;
    std::vector<double> b;
    for (int r = 0; r < reps; ++r) {
        prepareOp();
        a.push_back(op());
        prepareFloor();
        b.push_back(floor());
    }
    return { median(a), median(b) };
}

double timed(const std::function<void()> &work)
{
    const double t0 = threadMs();
    work();
    return threadMs() - t0;
}

const QStringList headers { "Descrizione", "Provincia", "Esposizione", "Superficie vetrata [m²]",
    "gtot", "Classe UNI EN 14501", "Risparmio [kWh/anno]" };

// One add and its paint, or the floor's append, as separate functions a
// profiler can collect alone (callgrind --toggle-collect=benchOneAdd*).
[[gnu::noinline]] void benchOneAdd(brisola::app::PraticaWindow &window, const PraticaEntry &extra)
{
    window.addEntry(extra);
    QApplication::processEvents();
}

[[gnu::noinline]] void benchOneAppend(QTableWidget &table, const QStringList &texts)
{
    const int row = table.rowCount();
    table.insertRow(row);
    for (int c = 0; c < 7; ++c)
        table.setItem(row, c, new QTableWidgetItem(texts.at(c)));
    QApplication::processEvents();
}

// The floor's table: as large as the job window's, so both show as many rows
// and grow a scroll bar at the same row; n rows.
void fillFloor(QTableWidget &table, const brisola::app::PraticaWindow &window, const Pratica &p)
{
    const int n = int(p.entries.size());
    table.setHorizontalHeaderLabels(headers);
    table.resize(window.findChild<QTableWidget *>(QStringLiteral("tableWidget_voci"))->size());
    table.show();
    table.setRowCount(n);
    for (int row = 0; row < n; ++row) {
        const PraticaEntry &e = p.entries[std::size_t(row)];
        for (int c = 0; c < 7; ++c)
            table.setItem(row, c,
                new QTableWidgetItem(QString::fromStdString(c ? e.province : e.description)));
    }
}

QStringList extraTexts(const PraticaEntry &extra)
{
    return { QString::fromStdString(extra.description), "PG", "SUD", "2.40", "0.12", "3", "10.25" };
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // For a profiler: `add N` (or `append N`, the floor), 10 adds to a shown
    // job window of N entries, the job put back to N entries before each;
    // `add FILE.brisola` the same on that job, its last entry added to the
    // others.
    if (argc == 3 && (qstrcmp(argv[1], "add") == 0 || qstrcmp(argv[1], "append") == 0)) {
        Pratica p;
        PraticaEntry extra;
        const QString what = QString::fromLocal8Bit(argv[2]);
        if (what.endsWith(QStringLiteral(".brisola"))) {
            auto loaded = brisola::pratica::loadPraticaFile(what);
            if (const auto *fault = std::get_if<brisola::pratica::PraticaFileError>(&loaded)) {
                std::fprintf(stderr, "%s: %s\n", argv[2], qPrintable(fault->message));
                return 1;
            }
            p = std::get<Pratica>(std::move(loaded));
            if (p.entries.size() < 2) {
                std::fprintf(stderr, "%s: a job of at least two entries is needed\n", argv[2]);
                return 1;
            }
            extra = p.entries.back();
            p.entries.pop_back();
        } else {
            const int n = std::max(1, std::atoi(argv[2]));
            p = job(n);
            extra = entry(n);
        }
        const int n = int(p.entries.size());
        brisola::app::PraticaWindow window;
        window.resize(900, 560);
        window.show();
        QApplication::processEvents();
        QTableWidget table(0, 7);
        const bool add = qstrcmp(argv[1], "add") == 0;
        if (!add)
            fillFloor(table, window, p);
        for (int r = 0; r < 10; ++r) {
            if (add) {
                window.setPratica(p, QString(), false);
                QApplication::processEvents();
                benchOneAdd(window, extra);
            } else {
                table.setRowCount(n);
                QApplication::processEvents();
                benchOneAppend(table, extraTexts(extra));
            }
        }
        return 0;
    }
    // For a profiler: `save` or `open` alone, 100 times on 1,000 entries.
    if (argc == 2 && (qstrcmp(argv[1], "save") == 0 || qstrcmp(argv[1], "open") == 0)) {
        const Pratica p = job(1000);
        const QByteArray bytes = brisola::pratica::praticaToJson(p);
        for (int i = 0; i < 100; ++i) {
            if (qstrcmp(argv[1], "save") == 0)
                (void)brisola::pratica::praticaToJson(p);
            else
                (void)brisola::pratica::praticaFromJson(bytes);
        }
        return 0;
    }
    // The jobs: the files given, or the generated ones of 10 to 5,000 entries.
    std::vector<Pratica> jobs;
    const QStringList args = app.arguments();
    for (qsizetype k = 1; k < args.size(); ++k) {
        auto loaded = brisola::pratica::loadPraticaFile(args.at(k));
        if (const auto *fault = std::get_if<brisola::pratica::PraticaFileError>(&loaded)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(args.at(k)), qPrintable(fault->message));
            return 1;
        }
        jobs.push_back(std::get<Pratica>(std::move(loaded)));
        if (jobs.back().entries.size() < 2) {
            std::fprintf(
                stderr, "%s: a job of at least two entries is needed\n", qPrintable(args.at(k)));
            return 1;
        }
    }
    const bool ownJobs = !jobs.empty();
    if (!ownJobs) {
        for (int n : { 10, 200, 1000, 5000 })
            jobs.push_back(job(n));
    }
    std::stable_sort(jobs.begin(), jobs.end(),
        [](const Pratica &a, const Pratica &b) { return a.entries.size() < b.entries.size(); });
    QTemporaryDir dir;

    struct Line {
        const char *operation;
        const char *floor;
        const char *goal;
        std::vector<Row> at;
    };
    std::vector<Line> lines {
        { "autosave, the window's thread per copy", "write + fsync of the same bytes",
            "≤ 5 ms at 1,000", {} },
        { "autosave, the whole copy on the worker (wall)", "write + fsync of the same bytes", "",
            {} },
        { "add one entry to the job window (and paint)", "append one row to a QTableWidget",
            "≤ 1.5×", {} },
        { "save: the job to the file's bytes", "QJsonDocument::toJson of the same tree", "≤ 1.5×",
            {} },
        { "open: the file's bytes to the job", "QJsonDocument::fromJson of the same bytes",
            "≤ 1.5×", {} },
    };

    for (std::size_t j = 0; j < jobs.size(); ++j) {
        // A job of its own adds its last entry to the others; a generated one
        // adds one more of the same kind.
        const Pratica p = [&] {
            Pratica shown = jobs[j];
            if (ownJobs)
                shown.entries.pop_back();
            return shown;
        }();
        const PraticaEntry extra = ownJobs ? jobs[j].entries.back() : entry(int(p.entries.size()));
        const int n = int(p.entries.size());
        const int reps = n >= 5000 ? 7 : n >= 1000 ? 11 : 21;
        const QByteArray bytes = brisola::pratica::praticaToJson(p);
        const QString bytesPath = dir.filePath("floor.brisola");

        // The autosave: a change, then the event loop until the copy is done.
        {
            brisola::pratica::RecoveryStore store(dir.filePath("recupero"));
            brisola::app::PraticaWindow window;
            window.setPratica(p, QString(), true);
            auto *autosave = new brisola::app::PraticaAutosave(&window, &store);
            autosave->setDelay(0);
            QEventLoop loop;
            QObject::connect(
                autosave, &brisola::app::PraticaAutosave::copyFinished, &loop, &QEventLoop::quit);
            std::vector<double> share;
            std::vector<double> whole;
            std::vector<double> floor;
            for (int r = 0; r < reps; ++r) {
                // The change (not counted).
                window.replaceEntry(
                    0, ownJobs ? p.entries[std::size_t(r + 1) % p.entries.size()] : entry(r));
                QElapsedTimer wall;
                wall.start();
                const double t0 = threadMs();
                loop.exec();
                share.push_back(threadMs() - t0);
                whole.push_back(double(wall.nsecsElapsed()) / 1e6);
                QElapsedTimer w;
                w.start();
                brisola::files::writeFileAtomically(bytesPath, bytes);
                floor.push_back(double(w.nsecsElapsed()) / 1e6);
            }
            store.remove();
            lines[0].at.push_back({ median(share), median(floor) });
            lines[1].at.push_back({ median(whole), median(floor) });
        }

        // One entry added, painted; the job put back to n entries before each.
        {
            brisola::app::PraticaWindow window;
            window.resize(900, 560);
            window.show();
            // The floor's table as large as the job window's, so both show as
            // many rows and grow a scroll bar at the same row.
            QApplication::processEvents();
            // The add is measured as the program does it, with the
            // "Incentivi" part judging the entry on the rules it has read.
            const auto *rules = window.findChild<QLabel *>(QStringLiteral("label_regole"));
            if (!rules || !rules->text().startsWith(QStringLiteral("Regole degli incentivi")))
                std::printf("warning: the rules of the incentives were not read; the add below "
                            "is measured without the \"Incentivi\" part\n");
            QTableWidget table(0, 7);
            fillFloor(table, window, p);
            const QStringList texts = extraTexts(extra);
            lines[2].at.push_back(measure(
                reps,
                [&] {
                    window.setPratica(p, QString(), false);
                    QApplication::processEvents();
                },
                [&] { return timed([&] { benchOneAdd(window, extra); }); },
                [&] {
                    table.setRowCount(n);
                    QApplication::processEvents();
                },
                [&] { return timed([&] { benchOneAppend(table, texts); }); }));
        }

        // The job file, without the disk (the same writer and reader take the
        // same bytes either way).
        {
            const QJsonObject tree = QJsonDocument::fromJson(bytes).object();
            auto nothing = [] {};
            lines[3].at.push_back(measure(
                reps, nothing,
                [&] { return timed([&] { (void)brisola::pratica::praticaToJson(p); }); }, nothing,
                [&] {
                    return timed(
                        [&] { (void)QJsonDocument(tree).toJson(QJsonDocument::Indented); });
                }));
            lines[4].at.push_back(measure(
                reps, nothing,
                [&] { return timed([&] { (void)brisola::pratica::praticaFromJson(bytes); }); },
                nothing, [&] { return timed([&] { (void)QJsonDocument::fromJson(bytes); }); }));
        }
    }

    std::printf("| Operation / floor | Entries | Operation [ms] | Floor [ms] | Ratio | Growth "
                "(operation / floor) | Goal |\n|---|---|---|---|---|---|---|\n");
    for (const Line &line : lines) {
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            const std::size_t n = jobs[i].entries.size() - (ownJobs ? 1 : 0);
            const Row &row = line.at.at(i);
            char growth[64] = "";
            const std::size_t nBefore = i ? jobs[i - 1].entries.size() - (ownJobs ? 1 : 0) : 0;
            if (i > 0 && n > nBefore) {
                const Row &before = line.at.at(i - 1);
                const double span = std::log(double(n) / double(nBefore));
                std::snprintf(growth, sizeof growth, "n^%.2f / n^%.2f",
                    std::log(row.op / before.op) / span, std::log(row.floor / before.floor) / span);
            }
            const std::string what
                = i ? std::string() : std::string(line.operation) + " / " + line.floor;
            std::printf("| %s | %zu | %.3f | %.3f | %.2f | %s | %s |\n", what.c_str(), n, row.op,
                row.floor, row.op / row.floor, growth, i ? "" : line.goal);
        }
    }
    return 0;
}
