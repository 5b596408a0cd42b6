/*
 * Turns a paper's blocks of rows into painted pages, on a paged device or in a PDF file. The work
 * has two stages: every text is laid out and every row given its page and position, and only then
 * is anything painted, because each foot states the total number of pages. Pagination stores
 * pointers to the laid rows and painting follows them page by page. All measures derive from the
 * device's size and resolution when the Composer is built, so both must be set before that. Each
 * stage accounts for half of the reported progress.
 */
#include "declarations/paper.h"

#include "files/textfile.h"

#include <QBuffer>
#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <memory>

namespace brisola::declarations {

namespace {

    constexpr double kFooterPoints = 7.5;
    constexpr double kLogoPoints = 48.0; // the logo's height on the page
    constexpr double kFramedPadding = 2.0; // points inside a table cell
    constexpr double kPlainPadding = 1.0; // points above and below a plain line

    // The fonts of one paper, made once per style for the device's resolution.
    class Fonts {
    public:
        // Looks the style up by size, weight and slant only; alignment does not change the font,
        // so a right-aligned and a centred cell share one. The reference points into m_fonts, and
        // a later call that adds a style may move the fonts, so use it before asking for another.
        const QFont &font(const PaperStyle &style)
        {
            for (const auto &[key, font] : m_fonts) {
                if (key.points == style.points && key.bold == style.bold
                    && key.italic == style.italic)
                    return font;
            }
            QFont font;
            font.setPointSizeF(style.points);
            font.setBold(style.bold);
            font.setItalic(style.italic);
            // No shaping: ligatures such as "fi" would reach the PDF as one
            // glyph, and a search for "finestra" in a viewer would not find it.
            font.setStyleStrategy(QFont::PreferNoShaping);
            m_fonts.emplace_back(style, font);
            return m_fonts.back().second;
        }

    private:
        std::vector<std::pair<PaperStyle, QFont>> m_fonts;
    };

    // Position and width are in device pixels. The layout is null for an empty cell, which
    // painting has to check.
    struct LaidCell {
        std::unique_ptr<QTextLayout> layout;
        double x = 0.0;
        double width = 0.0;
    };

    struct LaidRow {
        std::vector<LaidCell> cells;
        double height = 0.0;
        double spaceBefore = 0.0;
        bool framed = false;
        bool shaded = false;
    };

    struct LaidBlock {
        std::vector<LaidRow> rows;
        // The first row's space is left out because it depends on where the block lands: place()
        // drops it when the row opens a page.
        double height = 0.0; // without the first row's space before
        bool keepTogether = true;
        bool newPage = false;
        int heading = -1;
    };

    // The row is borrowed from m_headings, m_header or m_blocks, so those must not change once
    // pagination has begun. A repeated heading is laid out once and pointed to from several pages.
    struct Placed {
        const LaidRow *row;
        double y;
    };

    // One paper laid out on one device: every text laid out once, at the
    // device's resolution, then the rows given their pages.
    class Composer {
    public:
        // Content and device are kept by reference and must outlive the Composer. footerHeight()
        // reads m_unit, so m_unit has to stay declared before m_bottom: members are initialised in
        // the order of their declaration.
        Composer(const PaperContent &content, QPaintDevice &device)
            : m_content(content)
            , m_device(device)
            , m_unit(device.logicalDpiY() / 72.0)
            , m_width(device.width())
            , m_bottom(device.height() - footerHeight())
        {
        }

        // Everything is laid out before paginate() runs, since it needs the final heights and
        // takes pointers into these vectors. When progress stops the work, false is returned
        // before any page exists.
        bool compose(const PaperProgress &progress)
        {
            for (const PaperBlock &heading : m_content.headings)
                m_headings.push_back(layBlock(heading));
            m_header = layHeader();
            const std::size_t count = m_content.blocks.size();
            m_blocks.reserve(count);
            for (std::size_t i = 0; i < count; ++i) {
                m_blocks.push_back(layBlock(m_content.blocks[i]));
                // Asked after every 64th block, and scaled to the first half of the work: with 128
                // blocks the calls report about 0.25 and 0.50. Shorter papers get no call here.
                if (progress && i % 64 == 63 && !progress(0.5 * double(i) / double(count)))
                    return false;
            }
            paginate();
            return true;
        }

        int pageCount() const { return static_cast<int>(m_pages.size()); }

        void paintPage(QPainter &painter, int page) const
        {
            if (page == 0 && !m_content.logo.isNull()) {
                const double h = kLogoPoints * m_unit;
                // The width is capped at 22% of the page and the height then recomputed from it,
                // to keep the proportions. At 300 dpi on the A4 page the full height is 200
                // pixels; a 1200 × 300 logo would be 800 wide, so it is cut to about 462 × 116.
                const double w = std::min(
                    h * m_content.logo.width() / m_content.logo.height(), 0.22 * m_width);
                painter.drawImage(
                    QRectF(
                        0, 0, w, w * m_content.logo.height() / std::max(1, m_content.logo.width())),
                    m_content.logo);
            }
            for (const Placed &placed : m_pages[static_cast<std::size_t>(page)])
                paintRow(painter, *placed.row, placed.y);
            paintFooter(painter, page);
        }

    private:
        // The 6 points are the 4 between body and rule plus the 2 between rule and text in
        // paintFooter(); the rest, 12 points, is for the line itself. At 300 dpi this makes 75
        // pixels.
        double footerHeight() const { return (kFooterPoints * 1.6 + 6.0) * m_unit; }

        // Wraps each cell's text to its column and makes the row as high as its tallest cell.
        // Empty cells add no height, so a row without any text is zero high.
        LaidRow layRow(const PaperRow &row)
        {
            LaidRow laid;
            laid.framed = row.framed;
            laid.shaded = row.shaded;
            laid.spaceBefore = row.spaceBefore * m_unit;
            const double pad = (row.framed ? kFramedPadding : 0.0) * m_unit;
            const double vpad = (row.framed ? kFramedPadding : kPlainPadding) * m_unit;
            for (const PaperCell &cell : row.cells) {
                LaidCell out;
                out.x = cell.from * m_width;
                out.width = (cell.to - cell.from) * m_width;
                if (cell.text.isEmpty()) {
                    // An empty cell has its frame only.
                    laid.cells.push_back(std::move(out));
                    continue;
                }
                QString text = cell.text;
                // QTextLayout does not break lines at a newline character; a line separator forces
                // the break while the text stays in one layout.
                text.replace(u'\n', QChar::LineSeparator);
                out.layout
                    = std::make_unique<QTextLayout>(text, m_fonts.font(cell.style), &m_device);
                QTextOption option;
                // A word longer than its column is split rather than allowed to run into the next
                // cell.
                option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                option.setAlignment(cell.style.right ? Qt::AlignRight
                        : cell.style.centred         ? Qt::AlignHCenter
                                                     : Qt::AlignLeft);
                out.layout->setTextOption(option);
                // Keeps the layout data after endLayout(), as the text is drawn later, and a
                // heading possibly on many pages.
                out.layout->setCacheEnabled(true);
                // A column narrower than its two paddings would otherwise give a negative width.
                const double lineWidth = std::max(1.0, out.width - 2 * pad);
                double y = 0.0;
                out.layout->beginLayout();
                for (QTextLine line = out.layout->createLine(); line.isValid();
                     line = out.layout->createLine()) {
                    // Has to be set before height() is read below, so that the space between lines
                    // is counted in the row's height.
                    line.setLeadingIncluded(true);
                    line.setLineWidth(lineWidth);
                    // The padding goes into the line positions, so painting only needs the cell's
                    // top left corner.
                    line.setPosition(QPointF(pad, vpad + y));
                    y += line.height();
                }
                out.layout->endLayout();
                laid.height = std::max(laid.height, y + 2 * vpad);
                laid.cells.push_back(std::move(out));
            }
            return laid;
        }

        LaidBlock layBlock(const PaperBlock &block)
        {
            LaidBlock laid;
            laid.keepTogether = block.keepTogether;
            laid.newPage = block.newPage;
            laid.heading = block.heading;
            laid.rows.reserve(block.rows.size());
            for (const PaperRow &row : block.rows) {
                laid.rows.push_back(layRow(row));
                laid.height += laid.rows.back().height;
                // Three rows of 50 pixels, each with 10 before it, give 50 + 60 + 60 = 170.
                if (laid.rows.size() > 1)
                    laid.height += laid.rows.back().spaceBefore;
            }
            return laid;
        }

        // The company's lines, beside the logo when there is one.
        LaidBlock layHeader()
        {
            PaperBlock block;
            if (!m_content.headerLines.isEmpty()) {
                PaperRow row;
                // Starting at a quarter of the width clears the logo, which paintPage() limits to
                // 22%.
                const double from = m_content.logo.isNull() ? 0.0 : 0.25;
                row.cells.push_back({ from, 1.0, m_content.headerLines.constFirst(),
                    { 10.0, true, false, false, false } });
                block.rows.push_back(row);
                if (m_content.headerLines.size() > 1) {
                    PaperRow rest;
                    rest.cells.push_back(
                        { from, 1.0, m_content.headerLines.mid(1).join(u'\n'), PaperStyle {} });
                    block.rows.push_back(rest);
                }
            }
            LaidBlock laid = layBlock(block);
            if (!m_content.logo.isNull()) {
                const double logo = kLogoPoints * m_unit;
                // Only the height is raised, not a row: paginate() uses it to start the body below
                // the logo when the company's lines are shorter.
                laid.height = std::max(laid.height, logo);
            }
            return laid;
        }

        void newPage()
        {
            m_pages.emplace_back();
            m_y = 0.0;
            // Forgetting the heading is what makes placeHeading() repeat it on the new page.
            m_pageHeading = -1;
        }

        // The position is checked as well as the rows, because the first page may hold a logo and
        // no header row. Once paginate() has added its gap below the header, the first page no
        // longer counts as empty.
        bool pageEmpty() const { return m_pages.back().empty() && m_y == 0.0; }

        void place(const LaidRow &row)
        {
            // Space before a row only separates it from something above, so it is dropped for the
            // first row on a page.
            if (!m_pages.back().empty())
                m_y += row.spaceBefore;
            m_pages.back().push_back({ &row, m_y });
            m_y += row.height;
        }

        void placeHeading(int heading)
        {
            // Only the latest heading is remembered. Blocks with headings 0, -1, 0 on one page
            // show heading 0 once; with 0, 1, 0 it appears again for the third block.
            if (heading < 0 || heading == m_pageHeading
                || heading >= static_cast<int>(m_headings.size()))
                return;
            for (const LaidRow &row : m_headings[static_cast<std::size_t>(heading)].rows)
                place(row);
            m_pageHeading = heading;
        }

        // The height placeHeading() would add at this point. Its conditions must stay the same as
        // those there, or the space reserved and the space used would differ.
        double headingNeed(int heading) const
        {
            if (heading < 0 || heading == m_pageHeading
                || heading >= static_cast<int>(m_headings.size()))
                return 0.0;
            return m_headings[static_cast<std::size_t>(heading)].height;
        }

        // Fills the pages in one pass, in reading order, and never goes back to an earlier page.
        void paginate()
        {
            newPage();
            for (const LaidRow &row : m_header.rows)
                place(row);
            m_y = std::max(m_y, m_header.height) + 8.0 * m_unit;
            const double body = m_bottom;
            for (const LaidBlock &block : m_blocks) {
                // The code below takes the first row, so a block without rows is passed over, and
                // its newPage flag has no effect.
                if (block.rows.empty())
                    continue;
                // The check for an empty page avoids leaving a blank one when the previous block
                // has just ended or a page has just begun.
                if (block.newPage && !pageEmpty())
                    newPage();
                const double gap = pageEmpty() ? 0.0 : block.rows.front().spaceBefore;
                const double whole = block.height + headingNeed(block.heading);
                // A block taller than a whole page breaks between its rows
                // rather than run off the page.
                const bool together = block.keepTogether && whole <= body;
                // With the body ending at 3000 and the position at 2900, a block of 200 moves
                // whole to the next page, while one of 3200 goes row by row below.
                if (together) {
                    if (m_y + gap + whole > m_bottom && !pageEmpty())
                        newPage();
                    placeHeading(block.heading);
                    for (const LaidRow &row : block.rows)
                        place(row);
                    continue;
                }
                for (const LaidRow &row : block.rows) {
                    // Counting a heading not yet on the page together with the row breaks the page
                    // before both, so the heading is not left alone at the foot.
                    const double need = row.height + headingNeed(block.heading);
                    if (m_y + row.spaceBefore + need > m_bottom && !pageEmpty())
                        newPage();
                    // Called for every row, but it places something only for the first one and
                    // after a page break.
                    placeHeading(block.heading);
                    place(row);
                }
            }
        }

        void paintRow(QPainter &painter, const LaidRow &row, double y) const
        {
            for (const LaidCell &cell : row.cells) {
                if (row.framed) {
                    // Boxes take the row's height, not the text's, so the frames of neighbouring
                    // cells line up. The shading is filled first, or it would cover the frame and
                    // the text.
                    const QRectF box(cell.x, y, cell.width, row.height);
                    if (row.shaded)
                        painter.fillRect(box, QColor(232, 232, 232));
                    painter.drawRect(box);
                }
                if (cell.layout)
                    cell.layout->draw(&painter, QPointF(cell.x, y));
            }
        }

        void paintFooter(QPainter &painter, int page) const
        {
            const QFont &font = m_fonts.font({ kFooterPoints, false, false, false, false });
            const double top = m_bottom + 4.0 * m_unit;
            painter.drawLine(QPointF(0, top), QPointF(m_width, top));
            const QString number = QStringLiteral("pagina %1 di %2").arg(page + 1).arg(pageCount());
            // The page number is laid out first because its width decides how much room the text
            // on the left has.
            QTextLayout right(number, font, &m_device);
            right.beginLayout();
            QTextLine line = right.createLine();
            line.setLineWidth(m_width);
            right.endLayout();
            const double numberWidth = line.naturalTextWidth();
            QTextLayout left(m_content.footer, font, &m_device);
            QTextOption option;
            // The foot is a single line: a longer text is clipped before the page number instead
            // of wrapping below the reserved strip.
            option.setWrapMode(QTextOption::NoWrap);
            left.setTextOption(option);
            left.beginLayout();
            QTextLine leftLine = left.createLine();
            leftLine.setLineWidth(m_width - numberWidth - 12.0 * m_unit);
            left.endLayout();
            const QPointF at(0, top + 2.0 * m_unit);
            painter.save();
            painter.setClipRect(QRectF(0, top, m_width - numberWidth - 6.0 * m_unit, m_bottom));
            left.draw(&painter, at);
            painter.restore();
            right.draw(&painter, QPointF(m_width - numberWidth, at.y()));
        }

        const PaperContent &m_content;
        QPaintDevice &m_device;
        // At 300 dpi this is about 4.17, so 48 points become 200 pixels.
        const double m_unit; // device pixels per point
        const double m_width;
        const double m_bottom; // where the body ends and the foot begins
        // Mutable because painting is const, yet the foot may be the first to ask for its font.
        mutable Fonts m_fonts;
        std::vector<LaidBlock> m_headings;
        LaidBlock m_header;
        std::vector<LaidBlock> m_blocks;
        std::vector<std::vector<Placed>> m_pages;
        // The next free position on the last page, used during pagination only.
        double m_y = 0.0;
        int m_pageHeading = -1;
    };

} // namespace

void setPaperPage(QPagedPaintDevice &device)
{
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageOrientation(QPageLayout::Portrait);
    // Left, top, right and bottom, which leaves 178 × 271 mm for the text and its foot.
    device.setPageMargins(QMarginsF(16, 14, 16, 12), QPageLayout::Millimeter);
}

bool paintPaper(const PaperContent &content, QPagedPaintDevice &device,
    const PaperProgress &progress, const std::function<void()> &abort)
{
    Composer composer(content, device);
    // Laid out before the painter begins, so a stop during layout leaves the device unpainted.
    if (!composer.compose(progress))
        return false;
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Set after begin(), which resets the painter's settings. Half a point is about 2 pixels at
    // 300 dpi.
    QPen pen(Qt::black);
    pen.setWidthF(0.5 * device.logicalDpiY() / 72.0);
    painter.setPen(pen);
    const int pages = composer.pageCount();
    for (int page = 0; page < pages; ++page) {
        // Beginning to paint already opens the first page, so a new one is asked for only between
        // pages.
        if (page > 0 && !device.newPage())
            return false;
        composer.paintPage(painter, page);
        // The second half of the work: four pages report 0.625, 0.75, 0.875 and 1. A stop after
        // the last page still counts as a stop.
        if (progress && !progress(0.5 + 0.5 * double(page + 1) / double(pages))) {
            if (abort)
                abort();
            painter.end();
            return false;
        }
    }
    return painter.end();
}

namespace {

    // Shared by counting and exporting, so both lay the paper out on the same page at the same
    // resolution and agree on the number of pages.
    void setUpWriter(QPdfWriter &writer, const PaperContent &content)
    {
        setPaperPage(writer);
        writer.setResolution(300);
        writer.setTitle(content.title);
        writer.setCreator(content.creator);
    }

} // namespace

int paperPageCount(const PaperContent &content)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    setUpWriter(writer, content);
    Composer composer(content, writer);
    // Without a progress function the layout cannot be stopped, so the result needs no check.
    // Nothing is painted; the buffer only gives the writer a target.
    composer.compose({});
    return composer.pageCount();
}

PaperOutcome writePaperPdf(
    const QString &path, const PaperContent &content, const PaperProgress &progress)
{
    // The PDF is made in memory and then written in one piece through the
    // atomic writer, so a stop or a failure leaves no partial file and an
    // existing one untouched.
    PaperOutcome outcome;
    QByteArray bytes;
    // The inner scope destroys the writer and then the buffer before the bytes are used.
    bool painted = false;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        setUpWriter(writer, content);
        // paintPaper() returns false both for a stop and for a failure; this wrapper records which
        // it was.
        const PaperProgress watched = [&](double done) {
            if (progress && !progress(done)) {
                outcome.cancelled = true;
                return false;
            }
            return true;
        };
        painted = paintPaper(content, writer, watched);
    }
    // Checked before the failure, so that a stop by the user is not reported as an error.
    if (outcome.cancelled)
        return outcome;
    if (!painted || bytes.isEmpty()) {
        outcome.error = QStringLiteral("Il documento PDF non è stato generato.");
        return outcome;
    }
    outcome.error = files::writeFileAtomically(path, bytes);
    return outcome;
}

} // namespace brisola::declarations
