// The job's papers against their floor, in one run: the declaration exported
// as PDF (the paper made, laid out once at the writer's resolution, painted
// page by page and written atomically) beside QPdfWriter + QPainter drawText
// of the same texts on as many A4 pages, written the same way; at 10, 200,
// 1,000 and 5,000 entries, with the growth exponent of the processor time from
// 1,000 to 5,000 entries. Given job files (bench_paper FILE.brisola ...), it
// measures those jobs instead, smallest first, with the growth exponent from
// each to the next. With --write DIR it writes the papers of a 1-, 4- and
// 60-window job, with and without a logo, to look at.
#include "declarations/declaration.h"
#include "files/textfile.h"
#include "pratica/praticafile.h"
#include "settings/settings.h"

#include <QBuffer>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

using namespace brisola;

namespace {

pratica::Pratica job(int entries)
{
    pratica::Pratica p;
    p.committente = "Rossi Mario";
    p.indirizzo = "Via Roma 1, Perugia";
    p.date = "2026-06-30";
    p.note = "Sopralluogo del 12/05/2026.";
    for (int i = 0; i < entries; ++i) {
        pratica::PraticaEntry e;
        e.description = "Finestra " + std::to_string(i + 1) + (i % 4 == 0 ? " del soggiorno" : "");
        e.province = i % 5 == 0 ? "PA" : "PG";
        e.glassType = "Vetro doppio chiaro";
        e.exposure = i % 2 ? "SUD" : "OVEST";
        e.tilt = "90.00";
        e.eer = "3.00";
        e.area = "2.40";
        e.gtot = i % 3 ? "0.12" : "0.40";
        e.overhang = i % 7 == 0;
        e.overhangAngle = "25.00";
        e.deviceArea = 2.8;
        e.material = "Tessuto acrilico";
        e.regulation = i % 2 ? pratica::Regulation::Motorizzata : pratica::Regulation::Manuale;
        e.cost = 900.0 + i;
        e.saving = 10.25 + i;
        e.savingText = std::to_string(10 + i) + ".25";
        if (i % 5 == 0)
            e.provenance = { "Irradiazione stimata per la provincia: valore non tratto dalla UNI "
                             "10349" };
        e.maker = "Tende Alfa";
        e.model = i % 2 ? "Zip 90" : "Rullo 40";
        e.productStandard = "UNI EN 13561";
        e.dop = "DoP-" + std::to_string(100 + i % 3);
        e.gtotOrigin = "dichiarato";
        if (i % 3)
            e.gtotGlassC = "0.10";
        e.summerGainText = std::to_string(40 + i) + ".5";
        p.entries.push_back(e);
    }
    p.codiceFiscale = "RSSMRA70A01G478X";
    p.comune = "Perugia";
    p.unita = 1;
    p.inizioLavori = "2026-05-04";
    p.fineLavori = "2026-06-30";
    p.speseTecniche = 1250.0;
    p.categoriaCatastale = "C/1";
    p.titolo = "proprietario";
    p.abitazionePrincipale = true;
    p.annoSpesa = 2026;
    p.soggetto = "impresa";
    p.serramentiConformi = true;
    p.cpid = "ABC123XYZ";
    p.dataInvio = "2026-07-10";
    return p;
}

declarations::DeclarationInfo info(const QString &logo = {})
{
    declarations::DeclarationInfo i;
    i.azienda = { "Tende Bianchi S.r.l.", "Corso Italia 5, 06081 Assisi (PG)", "01234567890",
        "075 123456", "info@tendebianchi.example", logo, "Mario Bianchi", "legale rappresentante" };
    i.reference = { "/usr/share/brisola/data.sqlite", "3fa4c2d19b07", true };
    i.program = "Brisola 3.00";
    return i;
}

double cpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double wallSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Times {
    double cpu;
    double wall;
};

// The median of a few runs, processor time and wall time apart.
Times measure(int runs, const std::function<void()> &work)
{
    std::vector<double> cpu;
    std::vector<double> wall;
    for (int r = 0; r < runs; ++r) {
        const double c0 = cpuSeconds();
        const double w0 = wallSeconds();
        work();
        cpu.push_back(cpuSeconds() - c0);
        wall.push_back(wallSeconds() - w0);
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    return { cpu[cpu.size() / 2], wall[wall.size() / 2] };
}

// The floor: every text of the paper drawn with drawText in its cell's width
// and its font,
// on as many A4 pages as the paper has, at the same resolution and written
// through the same atomic writer.
void floorPdf(const QString &path, const declarations::PaperContent &content, int pages)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        declarations::setPaperPage(writer);
        writer.setResolution(300);
        QPainter painter(&writer);
        // Each text in the font the paper gives it, so that both PDFs embed
        // the same fonts.
        const auto fontOf = [](const declarations::PaperStyle &style) {
            QFont font;
            font.setPointSizeF(style.points);
            font.setBold(style.bold);
            font.setItalic(style.italic);
            font.setStyleStrategy(QFont::PreferNoShaping);
            return font;
        };
        std::size_t cells = 0;
        for (const auto &block : content.blocks) {
            for (const auto &row : block.rows)
                cells += row.cells.size();
        }
        const std::size_t perPage = std::max<std::size_t>(1, (cells + pages - 1) / pages);
        const double width = writer.width();
        const double step = double(writer.height()) / double(perPage + 1);
        declarations::PaperStyle last;
        bool fontSet = false;
        std::size_t onPage = 0;
        double y = 0.0;
        for (const auto &block : content.blocks) {
            for (const auto &row : block.rows) {
                for (const auto &cell : row.cells) {
                    if (onPage == perPage) {
                        writer.newPage();
                        onPage = 0;
                        y = 0.0;
                    }
                    const auto &st = cell.style;
                    if (!fontSet || st.points != last.points || st.bold != last.bold
                        || st.italic != last.italic) {
                        painter.setFont(fontOf(st));
                        last = st;
                        fontSet = true;
                    }
                    painter.drawText(
                        QRectF(cell.from * width, y, (cell.to - cell.from) * width, step * 4),
                        Qt::TextWordWrap, cell.text);
                    y += step;
                    ++onPage;
                }
            }
        }
    }
    files::writeFileAtomically(path, bytes);
}

int writeSamples(const QString &dir)
{
    QDir().mkpath(dir);
    QImage logo(360, 160, QImage::Format_RGB32);
    logo.fill(QColor(40, 110, 60));
    {
        QPainter p(&logo);
        p.setPen(Qt::white);
        QFont f;
        f.setPixelSize(60);
        p.setFont(f);
        p.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("TB"));
    }
    const QString logoPath = dir + QStringLiteral("/logo.png");
    logo.save(logoPath);
    // The incentive rules as the program finds them (the working directory
    // first), for the verdicts and the façade page.
    const declarations::DeclarationInfo found = brisola::settings::declarationInfo();
    if (!found.judge)
        std::fprintf(stderr, "%s\n", qPrintable(found.judgeProblem));
    const auto judged = [&](const QString &logoFile) {
        declarations::DeclarationInfo i = info(logoFile);
        i.judge = found.judge;
        return i;
    };
    for (int n : { 1, 4, 60 }) {
        for (bool withLogo : { false, true }) {
            const QString name = QStringLiteral("%1/dichiarazione_%2%3.pdf")
                                     .arg(dir)
                                     .arg(n)
                                     .arg(withLogo ? QStringLiteral("_logo") : QString());
            const auto outcome = declarations::writePaperPdf(name,
                declarations::declarationPaper(job(n), judged(withLogo ? logoPath : QString())));
            if (outcome.error) {
                std::fprintf(stderr, "%s\n", qPrintable(*outcome.error));
                return 1;
            }
            std::printf("%s\n", qPrintable(name));
        }
        const QString sheet = QStringLiteral("%1/scheda_%2.pdf").arg(dir).arg(n);
        declarations::writePaperPdf(sheet, declarations::eneaSheetPaper(job(n), judged(logoPath)));
        std::printf("%s\n", qPrintable(sheet));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == QStringLiteral("--write"))
        return writeSamples(args.at(2));

    // The jobs: the files given, or the generated ones of 10 to 5,000 entries.
    std::vector<pratica::Pratica> jobs;
    for (qsizetype k = 1; k < args.size(); ++k) {
        auto loaded = pratica::loadPraticaFile(args.at(k));
        if (const auto *fault = std::get_if<pratica::PraticaFileError>(&loaded)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(args.at(k)), qPrintable(fault->message));
            return 1;
        }
        jobs.push_back(std::get<pratica::Pratica>(std::move(loaded)));
    }
    if (jobs.empty()) {
        for (int n : { 10, 200, 1000, 5000 })
            jobs.push_back(job(n));
    }
    std::stable_sort(jobs.begin(), jobs.end(),
        [](const auto &a, const auto &b) { return a.entries.size() < b.entries.size(); });

    QTemporaryDir dir;
    std::printf("%-8s %6s %14s %14s %14s %14s %7s %16s\n", "entries", "pages", "paper cpu ms",
        "floor cpu ms", "paper wall ms", "floor wall ms", "ratio", "growth (floor)");
    Times paperBefore {};
    Times floorBefore {};
    std::size_t before = 0;
    for (const pratica::Pratica &p : jobs) {
        const std::size_t n = p.entries.size();
        const declarations::DeclarationInfo i = info();
        const int pages = declarations::paperPageCount(declarations::declarationPaper(p, i));
        const int runs = n >= 5000 ? 3 : n >= 1000 ? 5 : 9;
        const Times paper = measure(runs, [&] {
            declarations::writePaperPdf(
                dir.filePath(QStringLiteral("paper.pdf")), declarations::declarationPaper(p, i));
        });
        // The floor's texts are those of the paper, made before its clock starts.
        const declarations::PaperContent content = declarations::declarationPaper(p, i);
        const Times floor = measure(
            runs, [&] { floorPdf(dir.filePath(QStringLiteral("floor.pdf")), content, pages); });
        // The processor time's growth exponent from the job before, when it is
        // smaller.
        char growth[48] = "";
        if (before > 0 && n > before) {
            const double span = std::log(double(n) / double(before));
            std::snprintf(growth, sizeof growth, "n^%.3f (n^%.3f)",
                std::log(paper.cpu / paperBefore.cpu) / span,
                std::log(floor.cpu / floorBefore.cpu) / span);
        }
        std::printf("%-8zu %6d %14.1f %14.1f %14.1f %14.1f %7.2f %16s\n", n, pages, paper.cpu * 1e3,
            floor.cpu * 1e3, paper.wall * 1e3, floor.wall * 1e3, paper.cpu / floor.cpu, growth);
        paperBefore = paper;
        floorBefore = floor;
        before = n;
    }
    return 0;
}
