#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QPagedPaintDevice;

namespace brisola::declarations {

// How a cell's text is set: size in points, weight, slant and alignment.
struct PaperStyle {
    double points = 9.0;
    bool bold = false;
    bool italic = false;
    bool right = false; // aligned right, as figures in a column
    bool centred = false;
};

// A piece of text across a share of the text width (from, to: 0 to 1). A
// line end in the text starts a new line.
struct PaperCell {
    double from = 0.0;
    double to = 1.0;
    QString text;
    PaperStyle style;
};

// Cells side by side, as high as the tallest; framed rows are table rows.
struct PaperRow {
    std::vector<PaperCell> cells;
    bool framed = false;
    bool shaded = false; // a table's heading
    double spaceBefore = 0.0; // points
};

// What is placed on the pages as one piece: a block that keeps together is
// never split across pages (it moves to the next page whole); any other block
// may break between its rows.
struct PaperBlock {
    std::vector<PaperRow> rows;
    bool keepTogether = true;
    bool newPage = false; // starts on a page of its own
    // The index of a heading in PaperContent::headings that stands above this
    // block: it is repeated at the top of every page where such blocks go on.
    int heading = -1;
};

// A whole paper: what heads the first page, what every page's foot says
// besides "pagina N di M", and the blocks in reading order.
struct PaperContent {
    QString title; // the PDF's title
    QString creator; // the program that wrote it
    QStringList headerLines; // the first one in bold
    QImage logo; // beside the header lines; null for none
    QString footer; // the client, the date, the job's state
    std::vector<PaperBlock> headings;
    std::vector<PaperBlock> blocks;
};

// Told the share of the work done (0 to 1) now and then; returns false to stop.
using PaperProgress = std::function<bool(double done)>;

// Lays the paper out on the device's pages once, at its resolution, and
// paints it page by page. The time grows with the number of rows, not faster.
// False when progress stopped it or the device could not be painted; stopped
// while painting, abort is called before the painter ends (a printer drops
// the pages instead of printing half of them).
bool paintPaper(const PaperContent &content, QPagedPaintDevice &device,
    const PaperProgress &progress = {}, const std::function<void()> &abort = {});

// The number of pages the paper takes on an A4 PDF.
int paperPageCount(const PaperContent &content);

struct PaperOutcome {
    bool cancelled = false;
    std::optional<QString> error; // the failure's description
};

// Writes the paper as an A4 PDF with real, selectable text. The file is
// replaced only by a complete PDF (the project's atomic writer); a stopped
// or failed export leaves what was there and no other file.
PaperOutcome writePaperPdf(
    const QString &path, const PaperContent &content, const PaperProgress &progress = {});

// The A4 page and margins every paper uses, set on a PDF writer or a printer.
void setPaperPage(QPagedPaintDevice &device);

} // namespace brisola::declarations
