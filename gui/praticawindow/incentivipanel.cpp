#include "praticawindow/incentivipanel.h"

#include "incentivi/incentivi.h"
#include "incentivi/rulesfile.h"
#include "numbers/numfmt.h"
#include "pratica/praticarules.h"
#include "toolkit/accessibility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGlyphRun>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRawFont>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>
#include <QTextLayout>
#include <QTextOption>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace brisola::app {

namespace {

    // The first day a date field holds stands for "not stated".
    const QDate kNoDate(2000, 1, 1);
    constexpr int kNoYear = 1999;

    enum FieldId {
        CodiceFiscaleField = 101,
        TitoloField,
        AbitazioneField,
        ComuneField,
        CategoriaField,
        InizioField,
        FineField,
        AnnoField,
        RaffrescamentoField,
        SoggettoField,
        Art11Field,
        SerramentiField,
        SpeseField,
    };

    QString euro(double value)
    {
        const std::string plain = calc::formatTotal2(value);
        return QString::fromStdString(calc::toItalian(plain).value_or(plain))
            + QStringLiteral(" €");
    }

    QString percent(double fraction)
    {
        std::string text = calc::formatTotal2(fraction * 100.0);
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
        return QString::fromStdString(calc::toItalian(text).value_or(text)) + QStringLiteral(" %");
    }

    QString shownDate(const std::string &iso)
    {
        return QDate::fromString(QString::fromStdString(iso), Qt::ISODate)
            .toString(QStringLiteral("dd/MM/yyyy"));
    }

    QString esito(incentivi::Esito e)
    {
        return QString::fromStdString(incentivi::esitoText(e));
    }

    QString joined(const std::vector<std::string> &reasons, const QString &separator)
    {
        qsizetype bytes = 0;
        for (const std::string &r : reasons)
            bytes += static_cast<qsizetype>(r.size()) + separator.size();
        QString out;
        out.reserve(bytes);
        for (const std::string &r : reasons) {
            if (!out.isEmpty())
                out += separator;
            out += QString::fromStdString(r);
        }
        return out;
    }

    // An amount as typed in the field: a decimal comma or point; a comma with
    // thousands dots ("1.234,56") too. Nothing for an empty text.
    std::optional<double> typedAmount(QString text, bool *readable)
    {
        text = text.trimmed();
        *readable = true;
        if (text.isEmpty())
            return std::nullopt;
        if (text.endsWith(u'€'))
            text.chop(1);
        text = text.trimmed();
        if (text.contains(u','))
            text.remove(u'.');
        const std::optional<double> value = calc::readFieldNumber(text.toStdString());
        if (!value || *value < 0.0 || *value > pratica::kMaxCost) {
            *readable = false;
            return std::nullopt;
        }
        return value;
    }

    QString amountText(const std::optional<double> &value)
    {
        if (!value)
            return QString();
        return QString::fromStdString(calc::formatTotal2(*value)).replace(u'.', u',');
    }

    QDateEdit *dateField(QWidget *parent, const char *name)
    {
        auto *d = new QDateEdit(parent);
        d->setObjectName(QString::fromUtf8(name));
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        d->setMinimumDate(kNoDate);
        d->setSpecialValueText(QStringLiteral("non indicata"));
        d->setDate(kNoDate);
        return d;
    }

    std::string isoOf(const QDateEdit *d)
    {
        return d->date() == kNoDate ? std::string() : d->date().toString(Qt::ISODate).toStdString();
    }

    void showDate(QDateEdit *d, const std::string &iso)
    {
        const QDate date = QDate::fromString(QString::fromStdString(iso), Qt::ISODate);
        d->setDate(date.isValid() && date > kNoDate ? date : kNoDate);
    }

    QComboBox *listField(
        QWidget *parent, const char *name, std::initializer_list<const char *> items)
    {
        auto *c = new QComboBox(parent);
        c->setObjectName(QString::fromUtf8(name));
        c->addItem(QString()); // not stated
        for (const char *item : items)
            c->addItem(QString::fromUtf8(item));
        return c;
    }

    // A word-wrapped label that measures its text once per text and width.
    // Every change of the job lays the window out again, and a selectable
    // label measures through its own text document: each hint and each height
    // for a width lays the whole text out two or more times (once more to put
    // the document back at the width it paints at), several times a change,
    // for every label whose text changed. The label measures here, with the
    // same arithmetic on a document of its own that is never painted, and
    // lays the text out as seldom as the answers allow: each layout shapes
    // the whole text anew, the dearest part of measuring. A plain text of
    // simple letters is laid out once on unbroken lines; where its lines end
    // at a width, and so its height and its widest line, follows from where
    // its pieces end there. It is laid out again only where that leaves a
    // doubt (a line's end within half a point of the width); another text is
    // laid out at each width asked. The hints and heights are remembered
    // until the text changes.
    class ResultLabel : public QLabel {
    public:
        explicit ResultLabel(QWidget *parent)
            : QLabel(parent)
        {
            setWordWrap(true);
            setTextInteractionFlags(Qt::TextSelectableByMouse);
        }

        QSize sizeHint() const override
        {
            measureHints();
            return m_hint;
        }

        QSize minimumSizeHint() const override
        {
            measureHints();
            return m_minimumHint;
        }

        int heightForWidth(int width) const override
        {
            sync();
            for (const auto &[w, h] : m_heights) {
                if (w == width)
                    return h;
            }
            const int height = sizeForWidth(width).height();
            if (m_heights.size() == kWidths)
                m_heights.erase(m_heights.begin());
            m_heights.push_back({ width, height });
            return height;
        }

    protected:
        void changeEvent(QEvent *event) override
        {
            switch (event->type()) {
            case QEvent::FontChange:
            case QEvent::ApplicationFontChange:
            case QEvent::StyleChange:
            case QEvent::ContentsRectChange:
            case QEvent::LayoutDirectionChange:
                m_document.reset(); // they change the measures
                break;
            default:
                break;
            }
            QLabel::changeEvent(event);
        }

    private:
        // What the label adds around its text, across and down.
        struct Extra {
            int across;
            int down;
        };

        // The document measured, for the text shown; a new text starts anew.
        void sync() const
        {
            if (m_document && m_measured == text())
                return;
            m_measured = text();
            m_heights.clear();
            m_hintsValid = false;
            m_widestWord.reset();
            m_unbroken.reset();
            m_pieces = Pieces::Unknown;
            // Set up as the label sets up the document it paints: its font, its
            // alignment, wrapped at words, no margin around the text. The text
            // is put in before any layout exists, so it is laid out only at the
            // widths asked.
            m_document = std::make_unique<QTextDocument>();
            m_document->setUndoRedoEnabled(false);
            m_document->setDefaultFont(font());
            QTextOption option = m_document->defaultTextOption();
            option.setAlignment(alignment());
            option.setWrapMode(QTextOption::WordWrap);
            m_document->setDefaultTextOption(option);
            m_plain = !(textFormat() == Qt::RichText
                || (textFormat() == Qt::AutoText && Qt::mightBeRichText(m_measured)));
            if (m_plain)
                m_document->setPlainText(m_measured);
            else
                m_document->setHtml(m_measured);
            QTextFrameFormat frame = m_document->rootFrame()->frameFormat();
            frame.setMargin(0);
            m_document->rootFrame()->setFrameFormat(frame);
        }

        void measureHints() const
        {
            ensurePolished();
            sync();
            if (m_hintsValid)
                return;
            // As a word-wrapped label: the hint at the document's own
            // proportions; the least, one line high and as wide as the widest
            // word.
            m_hint = withExtra(hintText());
            const Extra extra = this->extra();
            if (m_widestWord && textWidth(0, extra) == 0)
                m_minimumHint.setWidth(withExtra(QSize(qCeil(*m_widestWord), 0)).width());
            else
                m_minimumHint.setWidth(sizeForWidth(0).width());
            m_minimumHint.setHeight(sizeForWidth(QWIDGETSIZE_MAX).height());
            if (m_hint.height() < m_minimumHint.height())
                m_minimumHint.setHeight(m_hint.height());
            m_hintsValid = true;
        }

        Extra extra() const
        {
            int hextra = 2 * margin();
            int vextra = hextra;
            int shift = indent();
            if (shift < 0 && frameWidth())
                shift = fontMetrics().horizontalAdvance(u'x') - margin() * 2;
            if (shift > 0) {
                const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
                if (align & (Qt::AlignLeft | Qt::AlignRight))
                    hextra += shift;
                if (align & (Qt::AlignTop | Qt::AlignBottom))
                    vextra += shift;
            }
            const QMargins margins = contentsMargins();
            return { hextra + margins.left() + margins.right(),
                vextra + margins.top() + margins.bottom() };
        }

        // The width the text is laid out at for the label's width.
        int textWidth(int width, const Extra &extra) const
        {
            if (minimumWidth() > 0)
                width = std::max(width, minimumWidth());
            return std::max(width - extra.across, 0);
        }

        // The text's size laid out at its width, with the margins, indent and
        // least size as the label counts them.
        QSize withExtra(const QSizeF &text) const
        {
            const Extra extra = this->extra();
            return (
                QSize(qCeil(text.width()), qCeil(text.height())) + QSize(extra.across, extra.down))
                .expandedTo(minimumSize());
        }

        // The label's size for a width.
        QSize sizeForWidth(int width) const
        {
            const int text = textWidth(width, extra());
            // A text that fits unbroken in the width is laid out as on its
            // unbroken lines (a point more than their width leaves no doubt).
            if (m_unbroken && text >= m_unbroken->width + 1)
                return withExtra(QSizeF(text, m_unbroken->height));
            return withExtra(at(text));
        }

        // The text's size at a width.
        QSizeF at(qreal width) const
        {
            if (const std::optional<Broken> found = brokenAt(width))
                return found->size;
            return layOut(width);
        }

        // A plain text of simple letters breaks its lines at the places a
        // line may end, each line taking the pieces whose letters fit in the
        // width (the spaces after them may stand out): the lines, and so the
        // height, at a width follow from the pieces' places on the unbroken
        // lines, laid out once. Where a piece's end comes within a few points
        // of the width (its last letters may stand out and count), or a piece
        // alone is wider, nothing is assumed and the text is laid out. (How wide the widest line is
        // drawn, the last letter's overhang counted, only a layout tells.)
        // The size at a width and, where sure, its widest line's width
        // rounded up: between the end of its letters and that plus how far
        // they may stand out.
        struct Broken {
            QSizeF size;
            std::optional<int> widest;
        };

        std::optional<Broken> brokenAt(qreal width) const
        {
            if (!piecesKnown())
                return std::nullopt;
            int lines = 0;
            qreal least = 0;
            qreal most = 0;
            bool sure = true;
            const auto ends = [&](const Piece *last, qreal start) {
                if (!last)
                    return;
                const qreal letters = last->letters - start;
                sure = sure && letters > 0; // a line of spaces counts them
                least = std::max(least, letters);
                most = std::max(most, letters + last->overhang + m_doubt);
            };
            for (const std::vector<Piece> &paragraph : m_paragraphs) {
                ++lines;
                qreal start = paragraph.empty() ? 0 : paragraph.front().start;
                const Piece *last = nullptr;
                for (const Piece &piece : paragraph) {
                    const qreal needs = piece.letters - start;
                    if (width >= needs - m_doubt && width <= needs + piece.overhang + m_doubt)
                        return std::nullopt;
                    if (needs > width) {
                        if (!last)
                            return std::nullopt;
                        ends(last, start);
                        ++lines;
                        start = piece.start;
                        const qreal alone = piece.letters - start;
                        if (alone + piece.overhang + m_doubt >= width)
                            return std::nullopt;
                    }
                    last = &piece;
                }
                ends(last, start);
                // Spaces that end a paragraph count in its last line.
                sure = sure && !(last && last->spacesAfter && last == &paragraph.back());
            }
            Broken broken { QSizeF(width, lines * m_lineHeight), std::nullopt };
            if (sure && qCeil(least) == qCeil(most))
                broken.widest = qCeil(most);
            return broken;
        }

        // The pieces of a plain text between the places a line may end, from
        // its unbroken layout; false where the text is not one to measure so.
        bool piecesKnown() const
        {
            if (m_pieces != Pieces::Unknown)
                return m_pieces == Pieces::Known;
            m_pieces = Pieces::None;
            m_paragraphs.clear();
            if (!m_plain || layoutDirection() != Qt::LeftToRight
                || (alignment() & Qt::AlignJustify))
                return false;
            for (const QChar c : std::as_const(m_measured)) {
                const char16_t u = c.unicode();
                const bool simple = (u >= 0x20 && u < 0x7f) || u == u'\n'
                    || (u >= 0xa0 && u < 0x250 && u != 0xad) || (u >= 0x2010 && u < 0x2028)
                    || (u >= 0x2030 && u < 0x205f) || (u >= 0x20a0 && u < 0x20d0);
                if (!simple)
                    return false;
            }
            layOut(textWidth(QWIDGETSIZE_MAX, extra()));
            if (!m_unbroken)
                return false;
            const QFontMetricsF metrics(m_document->defaultFont());
            qreal lineHeight = -1;
            qreal height = 0;
            for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
                const QTextLayout *layout = block.layout();
                if (layout->lineCount() != 1)
                    return false;
                const QTextLine line = layout->lineAt(0);
                // Letters of another font would make their own lines higher.
                const QList<QGlyphRun> runs = line.glyphRuns();
                for (const QGlyphRun &run : runs) {
                    if (run.rawFont() != runs.front().rawFont())
                        return false;
                }
                if (lineHeight < 0)
                    lineHeight = line.height();
                else if (line.height() != lineHeight)
                    return false;
                height += line.height();
                const QString text = block.text();
                std::vector<Piece> pieces;
                QTextBoundaryFinder ends(QTextBoundaryFinder::Line, text);
                int from = 0;
                for (qsizetype to = ends.toNextBoundary(); to > 0; to = ends.toNextBoundary()) {
                    int letters = int(to);
                    while (letters > from && text.at(letters - 1) == u' ')
                        --letters;
                    if (letters > from && text.at(letters - 1).isSpace())
                        return false; // a space of another kind
                    qreal overhang = 0;
                    for (int k = std::max(from, letters - 2); k < letters; ++k)
                        overhang = std::max(overhang, -metrics.rightBearing(text.at(k)));
                    pieces.push_back(
                        { line.cursorToX(from), line.cursorToX(letters), overhang, letters < to });
                    from = int(to);
                }
                if (from != text.size())
                    return false;
                m_paragraphs.push_back(std::move(pieces));
            }
            if (lineHeight <= 0 || height != m_unbroken->height)
                return false;
            m_lineHeight = lineHeight;
            m_doubt = 0.5;
            m_pieces = Pieces::Known;
            return true;
        }

        // The document at a width, and what a plain text's layout tells of
        // the other widths.
        QSizeF layOut(qreal width) const
        {
            m_document->setTextWidth(width);
            const QSizeF size = m_document->size();
            if (!m_plain)
                return size;
            qreal widest = 0;
            bool broken = false;
            for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
                const QTextLayout *layout = block.layout();
                widest = std::max(widest, layout->minimumWidth());
                broken = broken || layout->lineCount() > 1;
            }
            m_widestWord = widest;
            if (!broken && !m_unbroken)
                m_unbroken = Unbroken { m_document->idealWidth(), size.height() };
            return size;
        }

        static int squareRoot(qreal value)
        {
            const auto n = static_cast<unsigned>(value);
            auto root = static_cast<unsigned>(std::sqrt(static_cast<double>(n)));
            while (root > 0 && root * root > n)
                --root;
            while ((root + 1) * (root + 1) <= n)
                ++root;
            return static_cast<int>(root);
        }

        // The text at the proportions a document takes of itself: tried 80
        // letters wide, then narrower for a block of about five to three,
        // then two to one if that came out too tall; at last as wide as its
        // widest line there, where its lines break as they did.
        QSizeF hintText() const
        {
            const int most = QFontMetrics(m_document->defaultFont()).horizontalAdvance(u'x') * 80;
            int width = most;
            int tried = most;
            std::optional<Broken> broken;
            const auto at = [&](int w) {
                broken = brokenAt(w);
                return broken ? broken->size : layOut(w);
            };
            QSizeF size = at(tried);
            if (size.width() != 0) {
                width = squareRoot(5 * size.height() * size.width() / 3);
                tried = std::min(width, most);
                size = at(tried);
                if (width * 3 < 5 * size.height()) {
                    width = squareRoot(2 * size.height() * size.width());
                    tried = std::min(width, most);
                    size = at(tried);
                }
            }
            // The widest line known without a layout, if it is no wider
            // than the width tried.
            if (broken && broken->widest && *broken->widest <= tried)
                return QSizeF(*broken->widest, size.height());
            if (m_document->textWidth() != tried)
                size = layOut(tried);
            const qreal ideal = m_document->idealWidth();
            if (m_plain && ideal <= tried)
                return QSizeF(ideal, size.height());
            return layOut(ideal);
        }

        struct Unbroken {
            qreal width;
            qreal height;
        };

        // A piece of a line between two places it may end: where it starts
        // and where its letters end (the spaces after them left out), on the
        // unbroken line.
        struct Piece {
            qreal start;
            qreal letters;
            qreal overhang; // how far its last letters may stand out to the right
            bool spacesAfter;
        };
        enum class Pieces { Unknown, Known, None };

        static constexpr std::size_t kWidths = 4;
        mutable QString m_measured;
        mutable std::unique_ptr<QTextDocument> m_document;
        mutable bool m_plain = true;
        mutable bool m_hintsValid = false;
        mutable QSize m_hint;
        mutable QSize m_minimumHint;
        mutable std::vector<std::pair<int, int>> m_heights;
        mutable std::optional<qreal> m_widestWord;
        mutable std::optional<Unbroken> m_unbroken;
        mutable Pieces m_pieces = Pieces::Unknown;
        mutable std::vector<std::vector<Piece>> m_paragraphs;
        mutable qreal m_lineHeight = 0;
        mutable qreal m_doubt = 0;
    };

} // namespace

IncentiveFields IncentiveFields::of(const pratica::Pratica &p)
{
    return { p.codiceFiscale, p.titolo, p.abitazionePrincipale, p.comune, p.categoriaCatastale,
        p.inizioLavori, p.fineLavori, p.annoSpesa, p.raffrescamento, p.soggetto, p.art11c2,
        p.serramentiConformi, p.speseTecniche };
}

void IncentiveFields::applyTo(pratica::Pratica &p) const
{
    p.codiceFiscale = codiceFiscale;
    p.titolo = titolo;
    p.abitazionePrincipale = abitazionePrincipale;
    p.comune = comune;
    p.categoriaCatastale = categoriaCatastale;
    p.inizioLavori = inizioLavori;
    p.fineLavori = fineLavori;
    p.annoSpesa = annoSpesa;
    p.raffrescamento = raffrescamento;
    p.soggetto = soggetto;
    p.art11c2 = art11c2;
    p.serramentiConformi = serramentiConformi;
    p.speseTecniche = speseTecniche;
}

IncentiviPanel::IncentiviPanel(QWidget *parent)
    : QGroupBox(QStringLiteral("Incentivi"), parent)
    , m_codiceFiscale(new QLineEdit(this))
    , m_titolo(listField(this, "comboBox_titolo",
          { "proprietario", "titolare di diritto reale", "inquilino", "comodatario",
              "familiare convivente" }))
    , m_abitazionePrincipale(new QCheckBox(QStringLiteral("Abitazione principale"), this))
    , m_comune(new QLineEdit(this))
    , m_categoria(new QLineEdit(this))
    , m_categoriaNote(new QLabel(this))
    , m_soggetto(listField(
          this, "comboBox_soggetto", { "privato", "impresa", "pubblica amministrazione" }))
    , m_art11c2(new QCheckBox(
          QStringLiteral("Edificio pubblico dell’art. 11 c. 2 del D.M. 7 agosto 2025"), this))
    , m_serramenti(new QCheckBox(
          QStringLiteral("Serramenti sostituiti insieme o già conformi al D.M. 26/06/2015"), this))
    , m_inizio(dateField(this, "dateEdit_inizioLavori"))
    , m_fine(dateField(this, "dateEdit_fineLavori"))
    , m_anno(new QSpinBox(this))
    , m_raffrescamento(new QCheckBox(QStringLiteral("Impianto di raffrescamento presente"), this))
    , m_spese(new QLineEdit(this))
    , m_table(new QTableWidget(0, 5, this))
    , m_regole(new ResultLabel(this))
    , m_detrazione(new ResultLabel(this))
    , m_contoTermico(new ResultLabel(this))
    , m_scadenza(new ResultLabel(this))
    , m_risparmio(new ResultLabel(this))
{
    setObjectName(QStringLiteral("groupBox_incentivi"));
    m_codiceFiscale->setObjectName(QStringLiteral("lineEdit_codiceFiscale"));
    m_abitazionePrincipale->setObjectName(QStringLiteral("checkBox_abitazionePrincipale"));
    m_comune->setObjectName(QStringLiteral("lineEdit_comune"));
    m_categoria->setObjectName(QStringLiteral("lineEdit_categoriaCatastale"));
    m_categoriaNote->setObjectName(QStringLiteral("label_categoriaCatastale"));
    m_art11c2->setObjectName(QStringLiteral("checkBox_art11c2"));
    m_serramenti->setObjectName(QStringLiteral("checkBox_serramentiConformi"));
    m_anno->setObjectName(QStringLiteral("spinBox_annoSpesa"));
    m_raffrescamento->setObjectName(QStringLiteral("checkBox_raffrescamento"));
    m_spese->setObjectName(QStringLiteral("lineEdit_speseTecniche"));
    m_table->setObjectName(QStringLiteral("tableWidget_incentivi"));
    m_regole->setObjectName(QStringLiteral("label_regole"));
    m_detrazione->setObjectName(QStringLiteral("label_detrazione"));
    m_contoTermico->setObjectName(QStringLiteral("label_contoTermico"));
    m_scadenza->setObjectName(QStringLiteral("label_scadenzaEnea"));
    m_risparmio->setObjectName(QStringLiteral("label_risparmioDaDichiarare"));

    for (QLineEdit *text : { m_codiceFiscale, m_comune, m_categoria, m_spese })
        text->setMaxLength(pratica::kMaxTextLength);
    m_codiceFiscale->setMaxLength(16);
    m_categoria->setPlaceholderText(QStringLiteral("come A/2, C/1, D/8"));
    m_spese->setPlaceholderText(QStringLiteral("facoltativo"));
    m_anno->setRange(kNoYear, 2100);
    m_anno->setSpecialValueText(QStringLiteral("non indicato"));
    m_anno->setToolTip(QStringLiteral("Se non indicato, l’anno della fine dei lavori"));
    m_raffrescamento->setChecked(true);
    m_categoriaNote->setWordWrap(true);
    m_categoriaNote->hide();

    m_table->setHorizontalHeaderLabels({ QStringLiteral("Descrizione"),
        QStringLiteral("Classe UNI EN 14501"), QStringLiteral("Ecobonus"),
        QStringLiteral("Conto Termico"), QStringLiteral("Incentivo Conto Termico [€]") });
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sized when a job is put in place (showFields), not re-measured over
    // every row at each change; the user sizes a column by double-clicking
    // its edge.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->verticalHeader()->setVisible(false);
    m_table->setAccessibleName(QStringLiteral("Incentivi per finestra"));
    m_table->setTabKeyNavigation(false);
    m_table->setMinimumHeight(120);

    auto *left = new QFormLayout;
    auto *right = new QFormLayout;
    const auto addField = [this](QFormLayout *form, const QString &label, QWidget *field) {
        auto *name = new QLabel(label, this);
        toolkit::nameByLabel(name, field);
        form->addRow(name, field);
    };
    addField(left, QStringLiteral("Codice fiscale del committente:"), m_codiceFiscale);
    addField(left, QStringLiteral("Titolo:"), m_titolo);
    left->addRow(QString(), m_abitazionePrincipale);
    addField(left, QStringLiteral("Comune dell’edificio:"), m_comune);
    addField(left, QStringLiteral("Categoria catastale:"), m_categoria);
    left->addRow(QString(), m_categoriaNote);
    addField(left, QStringLiteral("Soggetto richiedente:"), m_soggetto);
    left->addRow(QString(), m_art11c2);
    left->addRow(QString(), m_serramenti);
    addField(right, QStringLiteral("Inizio lavori:"), m_inizio);
    addField(right, QStringLiteral("Fine lavori:"), m_fine);
    addField(right, QStringLiteral("Anno della spesa:"), m_anno);
    right->addRow(QString(), m_raffrescamento);
    addField(right, QStringLiteral("Spese tecniche [€]:"), m_spese);
    auto *forms = new QHBoxLayout;
    forms->addLayout(left, 1);
    forms->addLayout(right, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(forms);
    layout->addWidget(m_table, 1);
    for (QLabel *label : { m_detrazione, m_contoTermico, m_scadenza, m_risparmio, m_regole })
        layout->addWidget(label);

    const QList<QWidget *> chain { m_codiceFiscale, m_titolo, m_abitazionePrincipale, m_comune,
        m_categoria, m_soggetto, m_art11c2, m_serramenti, m_inizio, m_fine, m_anno,
        m_raffrescamento, m_spese, m_table };
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain.at(i - 1), chain.at(i));

    const auto text = [this](QLineEdit *field, int id, const QString &what) {
        connect(field, &QLineEdit::textEdited, this, [this, id, what] { edited(id, what); });
    };
    text(m_codiceFiscale, CodiceFiscaleField, QStringLiteral("Codice fiscale"));
    text(m_comune, ComuneField, QStringLiteral("Comune"));
    text(m_categoria, CategoriaField, QStringLiteral("Categoria catastale"));
    text(m_spese, SpeseField, QStringLiteral("Spese tecniche"));
    const auto list = [this](QComboBox *field, int id, const QString &what) {
        connect(
            field, &QComboBox::currentIndexChanged, this, [this, id, what] { edited(id, what); });
    };
    list(m_titolo, TitoloField, QStringLiteral("Titolo"));
    list(m_soggetto, SoggettoField, QStringLiteral("Soggetto"));
    const auto flag = [this](QCheckBox *field, int id, const QString &what) {
        connect(field, &QCheckBox::toggled, this, [this, id, what] { edited(id, what); });
    };
    flag(m_abitazionePrincipale, AbitazioneField, QStringLiteral("Abitazione principale"));
    flag(m_raffrescamento, RaffrescamentoField, QStringLiteral("Raffrescamento"));
    flag(m_art11c2, Art11Field, QStringLiteral("Art. 11 c. 2"));
    flag(m_serramenti, SerramentiField, QStringLiteral("Serramenti conformi"));
    connect(m_inizio, &QDateEdit::dateChanged, this,
        [this] { edited(InizioField, QStringLiteral("Inizio lavori")); });
    connect(m_fine, &QDateEdit::dateChanged, this,
        [this] { edited(FineField, QStringLiteral("Fine lavori")); });
    connect(m_anno, &QSpinBox::valueChanged, this,
        [this] { edited(AnnoField, QStringLiteral("Anno della spesa")); });
}

QWidget *IncentiviPanel::firstField() const
{
    return m_codiceFiscale;
}

QWidget *IncentiviPanel::lastField() const
{
    return m_table;
}

IncentiveFields IncentiviPanel::fromFields() const
{
    IncentiveFields f = m_shown;
    f.codiceFiscale = m_codiceFiscale->text().trimmed().toStdString();
    f.titolo = m_titolo->currentText().toStdString();
    f.abitazionePrincipale = m_abitazionePrincipale->isChecked();
    f.comune = m_comune->text().trimmed().toStdString();
    f.categoriaCatastale = m_categoria->text().trimmed().toStdString();
    f.inizioLavori = isoOf(m_inizio);
    f.fineLavori = isoOf(m_fine);
    f.raffrescamento = m_raffrescamento->isChecked();
    f.soggetto = m_soggetto->currentText().toStdString();
    f.art11c2 = m_art11c2->isChecked();
    f.serramentiConformi = m_serramenti->isChecked();
    bool readable = true;
    f.speseTecniche = typedAmount(m_spese->text(), &readable);
    m_spese->setToolTip(readable ? QString()
                                 : QStringLiteral("Importo non leggibile: scrivere ad esempio "
                                                  "1500,00. Le spese tecniche non sono contate."));
    return f;
}

void IncentiviPanel::edited(int fieldId, const QString &what)
{
    if (m_showing)
        return;
    IncentiveFields after = fromFields();
    if (fieldId == AnnoField) {
        after.annoSpesa
            = m_anno->value() == kNoYear ? std::nullopt : std::optional<int>(m_anno->value());
    }
    if (after == m_shown)
        return;
    m_shown = after;
    if (onEdit)
        onEdit(fieldId, what, after);
}

void IncentiviPanel::showFields(const pratica::Pratica &p)
{
    m_showing = true;
    m_shown = IncentiveFields::of(p);
    const auto setText = [](QLineEdit *field, const std::string &text) {
        if (field->text().trimmed().toStdString() != text)
            field->setText(QString::fromStdString(text));
    };
    setText(m_codiceFiscale, p.codiceFiscale);
    setText(m_comune, p.comune);
    setText(m_categoria, p.categoriaCatastale);
    m_titolo->setCurrentIndex(std::max(0, m_titolo->findText(QString::fromStdString(p.titolo))));
    m_soggetto->setCurrentIndex(
        std::max(0, m_soggetto->findText(QString::fromStdString(p.soggetto))));
    m_abitazionePrincipale->setChecked(p.abitazionePrincipale);
    m_raffrescamento->setChecked(p.raffrescamento);
    m_art11c2->setChecked(p.art11c2);
    m_serramenti->setChecked(p.serramentiConformi);
    showDate(m_inizio, p.inizioLavori);
    showDate(m_fine, p.fineLavori);
    // Without a year of its own, the year of the end of works.
    m_anno->setValue(incentivi::expenseYear(p).value_or(kNoYear));
    // What is being typed stays while it means the job's value (or, not
    // readable, no value).
    bool readable = true;
    const std::optional<double> typed = typedAmount(m_spese->text(), &readable);
    if (readable ? typed != p.speseTecniche : p.speseTecniche.has_value())
        m_spese->setText(amountText(p.speseTecniche));
    m_showing = false;
    refresh(p);
    for (int column = 1; column < m_table->columnCount(); ++column)
        m_table->resizeColumnToContents(column);
}

namespace {

    // The reasons as a label shows them: a job's reasons can name every
    // entry, and laying out thousands of names at each change would make
    // every change cost as much as the job is long; the whole list is in the
    // tooltip.
    QString labelReasons(const std::vector<std::string> &motivi)
    {
        constexpr qsizetype kShown = 400;
        // Only as much of the reasons as the label can show is read: a
        // character is at most four bytes.
        constexpr std::size_t kBytes = 4 * (kShown + 1);
        QString all;
        for (const std::string &m : motivi) {
            if (all.size() > kShown)
                break;
            if (&m != &motivi.front())
                all += QStringLiteral("; ");
            std::size_t end = std::min(m.size(), kBytes);
            while (end < m.size() && (static_cast<unsigned char>(m[end]) & 0xC0) == 0x80)
                --end; // not within a character
            all += QString::fromUtf8(m.data(), static_cast<qsizetype>(end));
        }
        if (all.size() <= kShown)
            return all;
        return all.left(kShown) + QStringLiteral("… (tutti i motivi nel suggerimento)");
    }

    void setToolTipOf(QWidget *widget, const QString &tip)
    {
        if (widget->toolTip() != tip)
            widget->setToolTip(tip);
    }

} // namespace

void IncentiviPanel::refresh(const pratica::Pratica &p)
{
    std::string categoryError;
    const bool badCategory = !p.categoriaCatastale.empty()
        && !incentivi::parseCategory(p.categoriaCatastale, &categoryError);
    m_categoriaNote->setText(QString::fromStdString(categoryError));
    m_categoriaNote->setVisible(badCategory);

    auto loaded = incentivi::loadDefaultRules();
    if (const auto *error = std::get_if<incentivi::RulesError>(&loaded)) {
        m_evaluation.reset();
        m_table->setRowCount(0);
        m_regole->setText(QString::fromStdString(error->message));
        for (QLabel *label : { m_detrazione, m_contoTermico, m_scadenza, m_risparmio }) {
            label->clear();
            label->setToolTip(QString());
        }
        return;
    }
    m_evaluation.emplace(p, std::move(std::get<incentivi::Rules>(loaded)));
    m_regole->setText(QStringLiteral("Regole degli incentivi: edizione %1")
                          .arg(QString::fromStdString(m_evaluation->result().edizioneRegole)));

    m_table->setUpdatesEnabled(false);
    m_table->setRowCount(static_cast<int>(m_evaluation->result().voci.size()));
    for (int row = 0; row < m_table->rowCount(); ++row)
        fillRow(row);
    m_table->setUpdatesEnabled(true);
    showResults();
}

bool IncentiviPanel::judgeAgain(const pratica::Pratica &p, std::size_t expected)
{
    // Without rules (their message is shown) or out of step with the job, the
    // whole job is judged again.
    if (!m_evaluation || m_evaluation->result().voci.size() != expected) {
        refresh(p);
        return false;
    }
    return true;
}

void IncentiviPanel::entryInserted(const pratica::Pratica &p, int index)
{
    if (!judgeAgain(p, p.entries.size() - 1))
        return;
    m_evaluation->entryInserted(p, static_cast<std::size_t>(index));
    m_table->insertRow(index);
    fillRow(index);
    showResults();
}

void IncentiviPanel::entryChanged(const pratica::Pratica &p, int index)
{
    if (!judgeAgain(p, p.entries.size()))
        return;
    m_evaluation->entryChanged(p, static_cast<std::size_t>(index));
    fillRow(index);
    showResults();
}

void IncentiviPanel::entryRemoved(const pratica::Pratica &p, int index)
{
    if (!judgeAgain(p, p.entries.size() + 1))
        return;
    m_evaluation->entryRemoved(p, static_cast<std::size_t>(index));
    m_table->removeRow(index);
    showResults();
}

void IncentiviPanel::fillRow(int row)
{
    const incentivi::EntryResult &v = m_evaluation->result().voci[static_cast<std::size_t>(row)];
    QString cls;
    if (v.classe)
        cls = QString::number(*v.classe)
            + (v.classeSuVetroC ? QStringLiteral(" (vetro C)")
                                : QStringLiteral(" (vetro della finestra)"));
    const QStringList texts { QString::fromStdString(v.descrizione), cls, esito(v.ecobonus.esito),
        esito(v.contoTermico.esito), v.incentivo ? euro(*v.incentivo) : QString() };
    QStringList tip;
    if (!v.classeSuVetroC && v.classe)
        tip << QStringLiteral("Classe del gtot sul vetro della finestra: le classi della UNI "
                              "EN 14501 sono definite sul vetro C.");
    if (!v.ecobonus.motivi.empty())
        tip << QStringLiteral("Ecobonus: ") + joined(v.ecobonus.motivi, QStringLiteral("; "));
    if (!v.contoTermico.motivi.empty())
        tip << QStringLiteral("Conto Termico: ")
                + joined(v.contoTermico.motivi, QStringLiteral("; "));
    for (int column = 0; column < texts.size(); ++column) {
        QTableWidgetItem *item = m_table->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            m_table->setItem(row, column, item);
        }
        item->setText(texts.at(column));
        item->setToolTip(tip.join(u'\n'));
        item->setTextAlignment(
            column == 4 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void IncentiviPanel::showResults()
{
    const incentivi::Result &result = m_evaluation->result();
    const incentivi::EcobonusResult &eco = result.ecobonus;
    QStringList ecoParts;
    if (eco.aliquota)
        ecoParts << QStringLiteral("aliquota %1").arg(percent(*eco.aliquota));
    if (eco.spesaAmmessa)
        ecoParts << QStringLiteral("spesa ammessa %1").arg(euro(*eco.spesaAmmessa));
    if (eco.detrazione && eco.rataAnnua)
        ecoParts << QStringLiteral("detrazione %1 in %2 rate annuali da %3")
                        .arg(euro(*eco.detrazione))
                        .arg(eco.rate)
                        .arg(euro(*eco.rataAnnua));
    QString ecoText = QStringLiteral("Ecobonus: %1").arg(esito(eco.verdict.esito));
    if (!ecoParts.isEmpty())
        ecoText += QStringLiteral(" – ") + ecoParts.join(QStringLiteral(", "));
    if (eco.verdict.esito != incentivi::Esito::Ammessa && !eco.verdict.motivi.empty())
        ecoText += QStringLiteral(" (") + labelReasons(eco.verdict.motivi) + QStringLiteral(")");
    m_detrazione->setText(ecoText);
    setToolTipOf(m_detrazione, joined(eco.verdict.motivi, QStringLiteral("\n")));

    const incentivi::ContoTermicoResult &ct = result.contoTermico;
    QString ctText = QStringLiteral("Conto Termico 3.0: %1").arg(esito(ct.verdict.esito));
    if (ct.incentivo && ct.rate) {
        ctText += QStringLiteral(" – incentivo %1").arg(euro(*ct.incentivo));
        if (*ct.rate == 1)
            ctText += QStringLiteral(", in un’unica soluzione");
        else if (ct.rataAnnua)
            ctText += QStringLiteral(", in %1 rate annuali da %2")
                          .arg(*ct.rate)
                          .arg(euro(*ct.rataAnnua));
    }
    if (ct.verdict.esito != incentivi::Esito::Ammessa && !ct.verdict.motivi.empty())
        ctText += QStringLiteral(" (") + labelReasons(ct.verdict.motivi) + QStringLiteral(")");
    m_contoTermico->setText(ctText);
    setToolTipOf(m_contoTermico, joined(ct.verdict.motivi, QStringLiteral("\n")));

    m_scadenza->setText(result.scadenzaEnea
            ? QStringLiteral("Scadenza per l’invio a ENEA: %1").arg(shownDate(*result.scadenzaEnea))
            : QStringLiteral("Scadenza per l’invio a ENEA: %1")
                  .arg(QString::fromStdString(result.notaScadenza)));

    const std::string saving = calc::formatTotal2(result.risparmioDaDichiarare);
    QString savingText = QStringLiteral("Risparmio da dichiarare: %1 kWh/anno")
                             .arg(QString::fromStdString(calc::toItalian(saving).value_or(saving)));
    if (!result.noteRisparmio.empty())
        savingText += QStringLiteral(" (") + joined(result.noteRisparmio, QStringLiteral("; "))
            + QStringLiteral(")");
    m_risparmio->setText(savingText);
}

} // namespace brisola::app
