/*
 * Shows one job (m_pratica) in fields and a table, and keeps its file, lock and undo steps in line
 * with it. An edit pushes a command on m_undo, whose redo calls a small function that changes the
 * job first and the widgets after. The stack's indexChanged then sets the modified mark and, for a
 * job opened with a CPID, asks whether the change may stand. Loading goes through showPratica,
 * which replaces the job and empties the stack while both listeners are held off. Papers are made
 * on a worker thread from a copy of the job.
 */
#include "praticawindow/praticawindow.h"

#include "praticawindow/incentivipanel.h"
#include "praticawindow/paperprogress.h"
#include "praticawindow/praticaundo.h"
#include "praticawindow/printmodule.h"

#include "declarations/logo.h"
#include "numbers/numfmt.h"
#include "pratica/praticafile.h"
#include "pratica/praticalock.h"
#include "reference/names.h"
#include "reference/referencedb.h"
#include "reference/referencefile.h"
#include "settings/settings.h"
#include "toolkit/accessibility.h"
#include "toolkit/filedialog.h"
#include "toolkit/messages.h"
#include "toolkit/reportsave.h"
#include "toolkit/windowfit.h"

#include <QAction>
#include <QCompleter>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPagedPaintDevice>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QUndoStack>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace brisola::app {

using toolkit::MessageKind;
using toolkit::showMessage;

namespace {

    // Tooltip of the class cell, set by fillRow on the entries whose class carries a star.
    const QString classNote = QStringLiteral(
        "gtot superiore a 0,35: l'Ecobonus per le schermature solari richiede gtot ≤ 0,35 sul "
        "vetro C di riferimento della UNI EN 14501 (g 0,59, Ug 1,2 W/m²K).");

    // The button is owned by parent; the caller places it in a layout and connects it.
    QPushButton *button(QWidget *parent, const char *name, const QString &text)
    {
        auto *b = new QPushButton(text, parent);
        b->setObjectName(QString::fromUtf8(name));
        return b;
    }

    // What the windows accept in a job, with the provinces of the reference
    // file when it can be read (its absence is told where the form needs it).
    pratica::PraticaRules praticaRules()
    {
        pratica::PraticaRules rules;
        auto db = reference::connectReference();
        // Without a readable reference file the rules go back as they were constructed, and
        // openFile passes them to the reader all the same.
        if (!db.ok())
            return rules;
        const auto read = reference::readFirstColumn(
            *db.value(), reference::pickListQuery(reference::kProvinceList));
        if (!read.ok())
            return rules;
        // The pick list also holds its placeholder entry, which is not a province a job may name.
        for (const QString &province : read.value()) {
            if (province != reference::name(vocab::kPlaceholder))
                rules.provinces.push_back(province.toStdString());
        }
        return rules;
    }

    // The job's notes: what is pasted or dropped is cut to the room the limit
    // leaves before the field lays it out (a megabyte of one word would hold
    // the window for minutes).
    class NotesEdit : public QPlainTextEdit {
    public:
        using QPlainTextEdit::QPlainTextEdit;

    protected:
        void insertFromMimeData(const QMimeData *source) override
        {
            // Data without text goes the inherited way, as the limit below is one on text.
            if (!source->hasText()) {
                QPlainTextEdit::insertFromMimeData(source);
                return;
            }
            // characterCount() includes the closing paragraph mark, hence the + 1; the selected
            // text is about to be replaced, so its length counts as room. With a limit of 10, a
            // note of 8 characters (count 9) and 3 of them selected, room is 10 - 9 + 1 + 3 = 5,
            // and the note ends at 8 - 3 + 5 = 10. In a note already over the limit the room is
            // negative, and left() with a negative count returns the whole text: hence the floor
            // of 0.
            const qsizetype room = pratica::kMaxNoteLength - document()->characterCount() + 1
                + textCursor().selectedText().size();
            textCursor().insertText(source->text().left(std::max<qsizetype>(room, 0)));
            ensureCursorVisible();
        }
    };

    QString jobFilter()
    {
        return QStringLiteral("Pratiche Brisola (*.brisola)");
    }

    // A figure of the job's texts ("2.00") as the job window shows it
    // ("2,00"); a text that is not a plain number is shown as it is.
    QString italian(const std::string &text)
    {
        return QString::fromStdString(calc::toItalian(text).value_or(text));
    }

    // The class cell of an entry below the incentives' class: an orange fill
    // for the palette's kind (pale on a light palette, deep on a dark one) and
    // the text colour that reads on it.
    std::pair<QColor, QColor> belowClassColours(const QPalette &palette)
    {
        // The palette's kind is read from the lightness (0 to 255) of the field background: white
        // gives 255 and the pale fill, a base of 30, 30, 30 gives 30 and the deep one.
        const QColor base = palette.color(QPalette::Active, QPalette::Base);
        const bool dark = base.lightness() < 128;
        const QColor fill = dark ? QColor(110, 52, 0) : QColor(255, 205, 160);
        // The palette's own text colour is kept when it reads well enough on the fill; otherwise
        // black or white is taken, whichever contrasts more, and black on a tie.
        QColor text = palette.color(QPalette::Active, QPalette::Text);
        if (toolkit::contrastRatio(text, fill) < toolkit::kReadableContrast)
            text
                = toolkit::contrastRatio(Qt::black, fill) >= toolkit::contrastRatio(Qt::white, fill)
                ? QColor(Qt::black)
                : QColor(Qt::white);
        return { fill, text };
    }

    // The ids that merge consecutive edits of one field into one undo step.
    enum FieldId {
        // A new field needs a number of its own. If the address shared the number of the client,
        // typing "A" to "B" in one and then "X" to "Y" in the other would merge into a single step
        // from "A" to "Y", applied through setCommittente.
        CommittenteField = 1,
        IndirizzoField,
        DataField,
        NoteField,
        CpidField,
        InvioField
    };

    // A date field that may be empty: its lowest date shows as "non inviata".
    const QDate kNoDate(2000, 1, 1);

    // A date edit that shows its special text has no section to step through:
    // Tab moves on instead of staying in the field.
    class OptionalDateEdit : public QDateEdit {
    public:
        using QDateEdit::QDateEdit;

    protected:
        bool focusNextPrevChild(bool next) override
        {
            if (date() == minimumDate() && !specialValueText().isEmpty())
                return QWidget::focusNextPrevChild(next);
            return QDateEdit::focusNextPrevChild(next);
        }
    };

    // The context decides when the keys count: Qt::WindowShortcut while owner's window is active,
    // Qt::WidgetShortcut only while owner itself has the focus.
    QShortcut *shortcut(QWidget *owner, const QKeySequence &keys, Qt::ShortcutContext context)
    {
        auto *s = new QShortcut(keys, owner);
        s->setContext(context);
        return s;
    }

} // namespace

// Builds the widgets, connects them and then shows an empty job dated today. The connections are
// already in place when showFields fills the widgets, so the handlers of the dates and of the
// notes have to heed m_showing. Without it, a value that a widget gives back in another form than
// the stored one would be pushed as an edit.
PraticaWindow::PraticaWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_undo(new QUndoStack(this))
    , m_recentMenu(new QMenu(this))
    , m_committente(new QLineEdit(this))
    , m_indirizzo(new QLineEdit(this))
    , m_data(new QDateEdit(this))
    , m_cpid(new QLineEdit(this))
    , m_invio(new OptionalDateEdit(this))
    , m_note(new NotesEdit(this))
    , m_table(new QTableWidget(0, 7, this))
    , m_totale(new QLabel(this))
    , m_incentivi(new IncentiviPanel(this))
{
    setObjectName(QStringLiteral("PraticaWindow"));
    setAcceptDrops(true);
    resize(900, 820);
    m_committente->setObjectName(QStringLiteral("lineEdit_committente"));
    m_indirizzo->setObjectName(QStringLiteral("lineEdit_indirizzo"));
    m_data->setObjectName(QStringLiteral("dateEdit_data"));
    m_data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_data->setCalendarPopup(true);
    m_note->setObjectName(QStringLiteral("plainTextEdit_note"));
    m_note->setMaximumHeight(70);
    m_note->setTabChangesFocus(true); // Tab moves on, as in the other fields
    // The limits the job file reader holds a file to; a long word wraps
    // anywhere rather than widening the line without end.
    m_committente->setMaxLength(pratica::kMaxTextLength);
    m_indirizzo->setMaxLength(pratica::kMaxTextLength);
    m_note->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_table->setObjectName(QStringLiteral("tableWidget_voci"));
    m_table->setHorizontalHeaderLabels(
        { QStringLiteral("Descrizione"), QStringLiteral("Provincia"), QStringLiteral("Esposizione"),
            QStringLiteral("Superficie vetrata [m²]"), QStringLiteral("gtot"),
            QStringLiteral("Classe UNI EN 14501"), QStringLiteral("Risparmio [kWh/anno]") });
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The cells are not edited in place: fillRow derives their texts from the entry (decimal
    // comma, star on the class) and nothing reads them back into the job.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sized to the contents when a job is put in place and when the user
    // double-clicks a column's edge, not on every change: a change touches its
    // own row only.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The call without a column number sets the whole header, so the one for the description must
    // come after it.
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->verticalHeader()->setVisible(false);
    m_table->setAccessibleName(QStringLiteral("Finestre della pratica"));
    m_table->setTabKeyNavigation(false); // Tab leaves the table for the buttons below
    m_totale->setObjectName(QStringLiteral("label_totale"));

    auto *fields = new QFormLayout;
    const auto addField = [this, fields](const QString &label, QWidget *field) {
        auto *name = new QLabel(label, this);
        toolkit::nameByLabel(name, field);
        fields->addRow(name, field);
    };
    addField(QStringLiteral("Committente:"), m_committente);
    addField(QStringLiteral("Indirizzo del cantiere:"), m_indirizzo);
    addField(QStringLiteral("Data:"), m_data);
    addField(QStringLiteral("Note:"), m_note);
    m_cpid->setObjectName(QStringLiteral("lineEdit_cpid"));
    m_invio->setObjectName(QStringLiteral("dateEdit_invio"));
    m_invio->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_invio->setCalendarPopup(true);
    // Qt shows the special text when the value equals the minimum, so the minimum has to be
    // kNoDate. The first day of 2000 thus stands for "no date": it is stored as an empty text and
    // cannot be recorded as a sending day.
    m_invio->setMinimumDate(kNoDate);
    m_invio->setSpecialValueText(QStringLiteral("non inviata"));
    addField(QStringLiteral("CPID (ricevuta ENEA):"), m_cpid);
    addField(QStringLiteral("Inviata il:"), m_invio);

    auto *fileButtons = new QHBoxLayout;
    auto *nuovaButton = button(this, "pushButton_nuova", QStringLiteral("Nuova"));
    auto *apriButton = button(this, "pushButton_apri", QStringLiteral("Apri…"));
    auto *recentiButton = button(this, "pushButton_recenti", QStringLiteral("Recenti"));
    auto *salvaButton = button(this, "pushButton_salva", QStringLiteral("Salva"));
    auto *salvaComeButton = button(this, "pushButton_salvaCome", QStringLiteral("Salva come…"));
    auto *rimuoviButton = button(this, "pushButton_rimuovi", QStringLiteral("Rimuovi"));
    auto *modificaButton = button(this, "pushButton_modifica", QStringLiteral("Modifica"));
    auto *duplicaButton = button(this, "pushButton_duplica", QStringLiteral("Duplica"));
    auto *pdfButton = button(this, "pushButton_esportaPDF", QStringLiteral("Esporta PDF…"));
    auto *schedaButton
        = button(this, "pushButton_schedaEnea", QStringLiteral("Scheda per il portale ENEA…"));
    auto *stampaButton = button(this, "pushButton_stampa", QStringLiteral("Stampa…"));
    auto *aziendaButton = button(this, "pushButton_datiAzienda", QStringLiteral("Dati azienda…"));
    m_recentMenu->setObjectName(QStringLiteral("menu_recenti"));
    recentiButton->setMenu(m_recentMenu);
    connect(m_recentMenu, &QMenu::aboutToShow, this, &PraticaWindow::fillRecentMenu);
    for (QPushButton *b :
        { nuovaButton, apriButton, recentiButton, salvaButton, salvaComeButton, duplicaButton })
        fileButtons->addWidget(b);
    fileButtons->addStretch();
    for (QPushButton *b : { pdfButton, schedaButton, stampaButton, aziendaButton })
        fileButtons->addWidget(b);
    auto *entryButtons = new QHBoxLayout;
    entryButtons->addWidget(modificaButton);
    entryButtons->addWidget(rimuoviButton);
    entryButtons->addStretch();
    entryButtons->addWidget(m_totale);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fileButtons);
    layout->addLayout(fields);
    layout->addWidget(m_table, 1);
    layout->addLayout(entryButtons);
    layout->addWidget(m_incentivi, 1);

    // Tab in reading order: the file buttons, the fields, the table, the
    // buttons under it.
    const QList<QWidget *> chain { nuovaButton, apriButton, recentiButton, salvaButton,
        salvaComeButton, duplicaButton, pdfButton, schedaButton, stampaButton, aziendaButton,
        m_committente, m_indirizzo, m_data, m_note, m_cpid, m_invio, m_table, modificaButton,
        rimuoviButton, m_incentivi->firstField() };
    // Links each widget to the one before it in chain (Nuova to Apri, Apri to Recenti and so on),
    // so a new widget gets its turn from its place in that list.
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain.at(i - 1), chain.at(i));

    connect(nuovaButton, &QPushButton::clicked, this, &PraticaWindow::nuova);
    connect(apriButton, &QPushButton::clicked, this, &PraticaWindow::apri);
    connect(salvaButton, &QPushButton::clicked, this, &PraticaWindow::salva);
    connect(salvaComeButton, &QPushButton::clicked, this, &PraticaWindow::salvaCome);
    connect(rimuoviButton, &QPushButton::clicked, this, &PraticaWindow::rimuovi);
    connect(modificaButton, &QPushButton::clicked, this, &PraticaWindow::modifica);
    connect(pdfButton, &QPushButton::clicked, this, &PraticaWindow::esportaPDF);
    connect(stampaButton, &QPushButton::clicked, this, &PraticaWindow::stampa);
    connect(schedaButton, &QPushButton::clicked, this, &PraticaWindow::schedaEnea);
    connect(duplicaButton, &QPushButton::clicked, this, &PraticaWindow::duplica);
    connect(aziendaButton, &QPushButton::clicked, this, &PraticaWindow::datiAzienda);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &PraticaWindow::modifica);

    // The keys, each named in its button's tooltip. The buttons are pressed
    // as a click presses them.
    const struct {
        QPushButton *button;
        QKeySequence keys;
        const char *tip;
    } keyed[] = {
        { nuovaButton, QKeySequence(Qt::CTRL | Qt::Key_N), "Nuova pratica (Ctrl+N)" },
        { apriButton, QKeySequence(Qt::CTRL | Qt::Key_O), "Apri una pratica salvata (Ctrl+O)" },
        { salvaButton, QKeySequence(Qt::CTRL | Qt::Key_S), "Salva la pratica (Ctrl+S)" },
        { salvaComeButton, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
            "Salva la pratica con un altro nome (Ctrl+Maiusc+S)" },
        { stampaButton, QKeySequence(Qt::CTRL | Qt::Key_P), "Stampa la dichiarazione (Ctrl+P)" },
        { pdfButton, QKeySequence(Qt::CTRL | Qt::Key_E),
            "Esporta la dichiarazione in PDF (Ctrl+E)" },
    };
    for (const auto &k : keyed) {
        k.button->setToolTip(QString::fromUtf8(k.tip));
        // Copied out of the local array, which is gone by the time the lambda runs. click() does
        // nothing on a disabled button, so while runWithProgress keeps the buttons disabled their
        // keys have no effect either.
        QPushButton *b = k.button;
        connect(shortcut(this, k.keys, Qt::WindowShortcut), &QShortcut::activated, b,
            [b] { b->click(); });
    }
    recentiButton->setToolTip(QStringLiteral("Le ultime pratiche aperte o salvate"));
    duplicaButton->setToolTip(QStringLiteral(
        "Una copia della pratica, da salvare, senza CPID: per un'offerta alternativa"));
    schedaButton->setToolTip(
        QStringLiteral("I dati nell'ordine della scheda descrittiva del portale ENEA, in PDF"));
    aziendaButton->setToolTip(QStringLiteral("I dati dell’azienda stampati sulla dichiarazione"));
    modificaButton->setToolTip(
        QStringLiteral("Riporta la finestra scelta nella finestra principale (Invio)"));
    rimuoviButton->setToolTip(QStringLiteral("Toglie dalla pratica le finestre scelte (Canc)"));
    // Delete, Return and Enter act on the table's rows only while the table
    // has the focus: in a field they edit the field.
    connect(shortcut(m_table, QKeySequence(Qt::Key_Delete), Qt::WidgetShortcut),
        &QShortcut::activated, rimuoviButton, [rimuoviButton] { rimuoviButton->click(); });
    // Qt tells the Return of the main block from the Enter of the numeric pad, so both need a
    // shortcut.
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter })
        connect(shortcut(m_table, QKeySequence(key), Qt::WidgetShortcut), &QShortcut::activated,
            modificaButton, [modificaButton] { modificaButton->click(); });
    // Undo and redo of the job. A text field with its own typing to undo
    // takes the keys first (it accepts them before any shortcut); the job's
    // steps come once the field has none.
    connect(shortcut(this, QKeySequence(Qt::CTRL | Qt::Key_Z), Qt::WindowShortcut),
        &QShortcut::activated, m_undo, &QUndoStack::undo);
    connect(shortcut(this, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), Qt::WindowShortcut),
        &QShortcut::activated, m_undo, &QUndoStack::redo);
    for (QLineEdit *field : { m_committente, m_indirizzo })
        field->installEventFilter(this);
    m_note->installEventFilter(this);

    // textEdited comes from the user's editing and not from setText, so setCommittente and
    // showFields can write the field without m_showing. The same holds for the address and the
    // CPID.
    connect(m_committente, &QLineEdit::textEdited, this, [this](const QString &text) {
        pushFieldEdit(CommittenteField, QStringLiteral("Committente"),
            &pratica::Pratica::committente, text.toStdString(), &PraticaWindow::setCommittente);
    });
    connect(m_indirizzo, &QLineEdit::textEdited, this, [this](const QString &text) {
        pushFieldEdit(IndirizzoField, QStringLiteral("Indirizzo del cantiere"),
            &pratica::Pratica::indirizzo, text.toStdString(), &PraticaWindow::setIndirizzo);
    });
    connect(m_data, &QDateEdit::dateChanged, this, [this](QDate date) {
        // Unlike textEdited, dateChanged is also sent when the code sets the date. The test keeps
        // setDate and showFields from being taken for an edit: a push in the middle of an undo
        // would drop the steps that can still be redone.
        if (m_showing)
            return;
        pushFieldEdit(DataField, QStringLiteral("Data"), &pratica::Pratica::date,
            date.toString(Qt::ISODate).toStdString(), &PraticaWindow::setDate);
    });
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] {
        if (m_showing)
            return;
        QString note = m_note->toPlainText();
        // Typing is not held to the limit by the field, so the text is cut here; m_showing stops
        // the textChanged of setPlainText from entering this handler again. With a limit of 10, a
        // letter typed after ten others is cut off, the note equals the job's and pushFieldEdit
        // makes no step. A letter typed in the middle stays, and the tenth of the old ones goes.
        if (note.size() > pratica::kMaxNoteLength) {
            note.truncate(pratica::kMaxNoteLength);
            m_showing = true;
            m_note->setPlainText(note);
            // setPlainText leaves the cursor at the start, where the next letter typed would land.
            m_note->moveCursor(QTextCursor::End);
            m_showing = false;
        }
        pushFieldEdit(NoteField, QStringLiteral("Note"), &pratica::Pratica::note,
            note.toStdString(), &PraticaWindow::setNote);
    });
    // The panel hands over its fields after the edit as one value. The value before is read from
    // m_pratica here, so the job must not hold the edit yet; setIncentiveFields then applies
    // either of the two. A step of this kind does not merge with one of the text fields even on an
    // equal id, as the dynamic_cast in mergeWith refuses a command of another value type.
    m_incentivi->onEdit = [this](int fieldId, const QString &what, const IncentiveFields &after) {
        m_undo->push(
            new FieldCommand<IncentiveFields>(what, fieldId, IncentiveFields::of(m_pratica), after,
                [this](const IncentiveFields &value) { setIncentiveFields(value); }));
    };
    m_cpid->installEventFilter(this);
    connect(m_cpid, &QLineEdit::textEdited, this, [this](const QString &text) {
        // The CPID is stored without spaces at its ends, so a space typed after it gives the same
        // text and makes no step.
        pushFieldEdit(CpidField, QStringLiteral("CPID"), &pratica::Pratica::cpid,
            text.trimmed().toStdString(), &PraticaWindow::setCpid);
    });
    connect(m_invio, &QDateEdit::dateChanged, this, [this](QDate date) {
        if (m_showing)
            return;
        pushFieldEdit(InvioField, QStringLiteral("Inviata il"), &pratica::Pratica::dataInvio,
            date == kNoDate ? std::string() : date.toString(Qt::ISODate).toStdString(),
            &PraticaWindow::setDataInvio);
    });
    // Every step done, undone or redone: the job is unsaved unless the steps
    // lead back to the one last saved.
    connect(m_undo, &QUndoStack::indexChanged, this, [this] {
        // While showPratica empties the stack, the signal says nothing about the new job;
        // showPratica sets the mark itself at the end.
        if (!m_resetting)
            setModified(!m_undo->isClean());
    });
    // Connected second, so it runs once the mark is set: the title already shows the job as
    // modified while the question is up. A refusal moves the stack back, which sends indexChanged
    // again and recomputes the mark.
    connect(m_undo, &QUndoStack::indexChanged, this, &PraticaWindow::guardSentJob);

    // Written straight into the job and not through the stack: today's date belongs to the empty
    // job and is not a step to undo.
    m_pratica.date = QDate::currentDate().toString(Qt::ISODate).toStdString();
    showFields();
    refreshTable();
    refreshTitle();

    // Like the other windows: on a screen smaller than the window the form
    // scrolls, and the window opens within the screen.
    toolkit::scrollForm(this);
    toolkit::fitToScreenOnShow(this);
}

PraticaWindow::~PraticaWindow()
{
    // The undo stack is a child, destroyed after this object: the signals it
    // sends while it goes must not reach a window that is already gone.
    m_undo->disconnect(this);
}

// The counterpart of openFile for a job already in memory. nuova, duplica and a job opened as a
// copy come here with an empty path, which leaves the window with no file, no lock and no
// read-only mark. Unsaved changes must have been asked about before the call, since the job shown
// is replaced without a question.
void PraticaWindow::setPratica(const pratica::Pratica &pratica, const QString &path, bool modified)
{
    // A job put in place from elsewhere (a recovery copy, a new job): its file,
    // if it has one, is marked without asking; one another program holds is
    // shown read-only.
    m_lock.reset();
    m_readOnly = false;
    m_disk.reset();
    if (!path.isEmpty()) {
        // The old lock was let go above, before this one is taken: if path is the file already
        // open here, a lock still held by this window would look like another program's.
        auto lock = std::make_unique<pratica::PraticaLock>();
        const auto outcome = lock->lock(path);
        // An outcome that is neither Locked nor HeldByOther leaves the job writable with no lock
        // kept.
        if (outcome == pratica::PraticaLock::Outcome::Locked)
            m_lock = std::move(lock);
        m_readOnly = outcome == pratica::PraticaLock::Outcome::HeldByOther;
        m_disk = pratica::diskStateOf(path);
    }
    showPratica(pratica, path, modified);
}

// Replaces the job in the window. The caller must have set m_lock, m_readOnly and m_disk before,
// as setPratica and openFile do: the setModified at the end redraws the title, which reads
// m_readOnly, and announces the job through praticaChanged.
void PraticaWindow::showPratica(const pratica::Pratica &pratica, const QString &path, bool modified)
{
    // Holds off both listeners of indexChanged. clear() goes to index 0, which guardSentJob could
    // otherwise take for an undo in the job that is leaving.
    m_resetting = true;
    m_pratica = pratica;
    m_path = path;
    showFields();
    refreshTable();
    // The steps belonged to the job that was open. A job that was never saved
    // as it is now has no step at which it would be saved.
    m_undo->clear();
    // An emptied stack counts as clean at index 0. Without this, a copy never saved would lose its
    // mark after one edit and one undo, back at index 0; with it the stack has no clean index
    // until writeTo calls setClean.
    if (modified)
        m_undo->resetClean();
    m_resetting = false;
    m_undoIndex = m_undo->index();
    // Emptied here, so the question about a sent job comes only when openFile sets the CPID after
    // this call. A new job, a duplicate or a copy is changed without it.
    m_openedCpid.clear();
    m_sentChangesAllowed = false;
    m_modified = !modified; // so that setModified always announces the new job
    setModified(modified);
}

// The row of the first entry with exactly this description, or -1. Nothing here keeps descriptions
// unique; of two equal ones the later is not found.
int PraticaWindow::indexOf(const std::string &description) const
{
    for (std::size_t i = 0; i < m_pratica.entries.size(); ++i) {
        if (m_pratica.entries[i].description == description)
            return static_cast<int>(i);
    }
    return -1;
}

// Appends the entry as a step. push runs redo at once, so the entry goes in during the call,
// though guardSentJob may have it taken out again before this returns. The two calls hold a copy
// of the entry and a fixed row number. That number stays right because the stack undoes and redoes
// strictly in order, so the rows stand as they did when the step was made.
void PraticaWindow::addEntry(const pratica::PraticaEntry &entry)
{
    const int index = static_cast<int>(m_pratica.entries.size());
    m_undo->push(new PraticaCommand(
        QStringLiteral("Aggiungi \"%1\"").arg(QString::fromStdString(entry.description)),
        [this, index, entry] { insertEntryAt(index, entry); },
        [this, index] { eraseEntryAt(index); }));
}

// A row out of range is ignored and makes no step. The old entry is copied before the push,
// because redo overwrites what undo has to bring back.
void PraticaWindow::replaceEntry(int index, const pratica::PraticaEntry &entry)
{
    if (index < 0 || index >= static_cast<int>(m_pratica.entries.size()))
        return;
    const pratica::PraticaEntry old = m_pratica.entries[static_cast<std::size_t>(index)];
    m_undo->push(new PraticaCommand(
        QStringLiteral("Sostituisci \"%1\"").arg(QString::fromStdString(entry.description)),
        [this, index, entry] { setEntryAt(index, entry); },
        [this, index, old] { setEntryAt(index, old); }));
}

// Removes the rows as one step. The list may come in any order, with repeats and rows out of
// range: 3, 1, 3, 9 in a job of four entries becomes 1, 3. If nothing is left, no step is made.
// The two calls below rely on the ascending order.
void PraticaWindow::removeEntries(QList<int> rows)
{
    const int count = static_cast<int>(m_pratica.entries.size());
    rows.erase(std::remove_if(
                   rows.begin(), rows.end(), [count](int row) { return row < 0 || row >= count; }),
        rows.end());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.isEmpty())
        return;
    // Each entry is kept with its row, copied before the push erases it, as undo needs both.
    std::vector<std::pair<int, pratica::PraticaEntry>> removed;
    for (int row : rows)
        removed.emplace_back(row, m_pratica.entries[static_cast<std::size_t>(row)]);
    const QString what = rows.size() == 1
        ? QStringLiteral("Rimuovi \"%1\"")
              .arg(QString::fromStdString(removed.front().second.description))
        : QStringLiteral("Rimuovi %1 finestre").arg(rows.size());
    // With A B C D and rows 1 and 3, redo erases 3 and then 1, leaving A C. Undo starts from the
    // first: B at 1 gives A B C, then D at 3 gives A B C D. Starting from the last, D would be
    // inserted past the end of the two entries left.
    m_undo->push(new PraticaCommand(
        what,
        [this, removed] {
            // From the last, so that the earlier rows keep their numbers.
            for (auto it = removed.rbegin(); it != removed.rend(); ++it)
                eraseEntryAt(it->first);
            // Selects the row that moved up into the first gap, or the last row when the gap was
            // at the end: removing row 3 of four leaves three, and min(3, 2) is 2. An emptied
            // table gives -1 and nothing is selected.
            const int next = std::min(removed.front().first, m_table->rowCount() - 1);
            if (next >= 0)
                m_table->selectRow(next);
        },
        [this, removed] {
            m_table->clearSelection();
            for (const auto &[row, entry] : removed)
                insertEntryAt(row, entry);
            // insertEntryAt selects its own row each time, so the selection is built again here:
            // the rows put back, and no others.
            m_table->clearSelection();
            for (const auto &[row, entry] : removed)
                m_table->selectionModel()->select(m_table->model()->index(row, 0),
                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
            // NoUpdate moves the current cell, which modifica goes by, without touching the
            // selection just made.
            m_table->setCurrentCell(removed.front().first, 0, QItemSelectionModel::NoUpdate);
        }));
}

// index may equal the number of entries, which appends. The entry goes into the job first, because
// fillRow, the total and the incentives panel read it from there. The table then gets its row at
// the same index: rows and entries are matched by number alone, so the two must change together.
void PraticaWindow::insertEntryAt(int index, const pratica::PraticaEntry &entry)
{
    m_pratica.entries.insert(m_pratica.entries.begin() + index, entry);
    m_table->insertRow(index);
    fillRow(index);
    refreshTotal();
    m_incentivi->entryInserted(m_pratica, index);
    m_table->selectRow(index);
}

// Entry and row keep their place, so fillRow on this one row is enough. Both directions of
// replaceEntry come through here, and index must be a row that exists.
void PraticaWindow::setEntryAt(int index, const pratica::PraticaEntry &entry)
{
    m_pratica.entries[static_cast<std::size_t>(index)] = entry;
    fillRow(index);
    refreshTotal();
    m_incentivi->entryChanged(m_pratica, index);
    m_table->selectRow(index);
}

// Leaves the selection to its caller: removeEntries erases several rows in a run and selects one
// at the end.
void PraticaWindow::eraseEntryAt(int index)
{
    m_pratica.entries.erase(m_pratica.entries.begin() + index);
    m_table->removeRow(index);
    refreshTotal();
    m_incentivi->entryRemoved(m_pratica, index);
}

// Turns an edit of one text of the job into a step. The text before comes from the job, and an
// edit that changes nothing is dropped. Typing "R" and then "o" in an empty field pushes "" to "R"
// and "R" to "Ro", which merge into "" to "Ro"; going back to "" makes the step obsolete and the
// stack drops it. Right after a save QUndoStack does not merge, so the next letter starts a new
// step and the saved state can still be reached by undo.
void PraticaWindow::pushFieldEdit(int fieldId, const QString &what,
    std::string pratica::Pratica::*member, const std::string &after,
    void (PraticaWindow::*set)(const std::string &))
{
    const std::string before = m_pratica.*member;
    if (before == after)
        return;
    m_undo->push(new FieldCommand<std::string>(
        what, fieldId, before, after, [this, set](const std::string &v) { (this->*set)(v); }));
}

// Each setter writes the job and, when the field shows something else (an
// undo, a redo), the field; the text being typed is left alone.
void PraticaWindow::setCommittente(const std::string &text)
{
    m_pratica.committente = text;
    // Compared first, because setText moves the cursor to the end and clears the field's own undo
    // history. While the user types, the two texts are equal and the field is left as it is. After
    // an undo of the job they differ, and with its history gone the field lets the next Ctrl+Z go
    // to the job as well.
    if (m_committente->text().toStdString() != text)
        m_committente->setText(QString::fromStdString(text));
}

void PraticaWindow::setIndirizzo(const std::string &text)
{
    m_pratica.indirizzo = text;
    if (m_indirizzo->text().toStdString() != text)
        m_indirizzo->setText(QString::fromStdString(text));
}

void PraticaWindow::setDate(const std::string &isoDate)
{
    m_pratica.date = isoDate;
    const QDate date = QDate::fromString(QString::fromStdString(isoDate), Qt::ISODate);
    if (m_data->date() != date) {
        m_showing = true;
        m_data->setDate(date);
        m_showing = false;
    }
}

void PraticaWindow::setNote(const std::string &text)
{
    m_pratica.note = text;
    if (m_note->toPlainText().toStdString() != text) {
        m_showing = true;
        m_note->setPlainText(QString::fromStdString(text));
        m_showing = false;
    }
}

// The job is written first and the panel then filled from it, also when the edit came from the
// panel itself.
void PraticaWindow::setIncentiveFields(const IncentiveFields &fields)
{
    fields.applyTo(m_pratica);
    m_incentivi->showFields(m_pratica);
}

void PraticaWindow::setCpid(const std::string &text)
{
    m_pratica.cpid = text;
    // Compared without the spaces at the ends, as the text is stored: with " A" in the field and
    // "A" in the job nothing is written, and the space typed first does not vanish under the
    // user's hands.
    if (m_cpid->text().trimmed().toStdString() != text)
        m_cpid->setText(QString::fromStdString(text));
}

void PraticaWindow::setDataInvio(const std::string &isoDate)
{
    m_pratica.dataInvio = isoDate;
    const QDate parsed = QDate::fromString(QString::fromStdString(isoDate), Qt::ISODate);
    // An empty or unreadable text gives an invalid QDate, which the field shows as kNoDate, that
    // is "non inviata".
    const QDate date = parsed.isValid() ? parsed : kNoDate;
    if (m_invio->date() != date) {
        m_showing = true;
        m_invio->setDate(date);
        m_showing = false;
    }
}

// Asks before a job opened with a CPID is changed. The signal comes after the step, so the change
// is already in the job when the question appears. The answer No takes it back by moving the stack
// the other way: a first edit goes from index 0 to 1, and undo() returns to 0. The refused step
// stays on the stack, so a redo brings the question again.
void PraticaWindow::guardSentJob(int undoIndex)
{
    const int previous = m_undoIndex;
    m_undoIndex = undoIndex;
    // An edit that merges into the step on top sends the signal with the same index; it opens no
    // new step and so asks nothing.
    if (m_resetting || m_guarding || m_sentChangesAllowed || m_openedCpid.empty()
        || undoIndex == previous)
        return;
    // The undo() or redo() below sends indexChanged again, and the flag keeps that nested call
    // from asking a second time.
    m_guarding = true;
    // The text names the CPID the file was opened with and not the one in the job, since the
    // change in question may be to the CPID itself.
    const toolkit::Answer answer = toolkit::ask(this,
        { QStringLiteral("Pratica"),
            QStringLiteral("La pratica è già stata inviata (CPID %1). Modificarla?")
                .arg(QString::fromStdString(m_openedCpid)),
            toolkit::yesNo(), toolkit::Answer::No, toolkit::Answer::No });
    if (answer == toolkit::Answer::Yes) {
        m_sentChangesAllowed = true; // until the job is closed
    } else if (undoIndex > previous) {
        m_undo->undo();
    } else {
        m_undo->redo();
    }
    // Taken from the stack again, so that the next comparison starts from where the answer left
    // it.
    m_undoIndex = m_undo->index();
    m_guarding = false;
}

bool PraticaWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A text field takes Ctrl+Z and Ctrl+Maiusc+Z for its own typing; when
    // it has nothing of its own to undo or redo, the keys go to the job.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QKeySequence pressed(key->modifiers() | key->key());
        const bool undo = pressed == QKeySequence(Qt::CTRL | Qt::Key_Z);
        const bool redo = pressed == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        if (undo || redo) {
            bool own = false;
            if (const auto *line = qobject_cast<QLineEdit *>(watched))
                own = undo ? line->isUndoAvailable() : line->isRedoAvailable();
            else if (const auto *text = qobject_cast<QPlainTextEdit *>(watched))
                own = undo ? text->document()->isUndoAvailable()
                           : text->document()->isRedoAvailable();
            // Qt sends ShortcutOverride to the focused field before it tries the shortcuts, and a
            // field that accepts it gets the key for itself. Returning true keeps the field from
            // seeing the event, and ignore() leaves it unaccepted, so the window's shortcut on
            // m_undo fires.
            if (!own) {
                event->ignore();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// True when the caller may replace the job: nothing was unsaved, the user gave the changes up, or
// they are saved. Annulla, a file dialog closed without a name and a failed save all give false,
// and the job must then stay as it is.
bool PraticaWindow::maybeSave()
{
    if (!m_modified)
        return true;
    const toolkit::Answer answer = toolkit::ask(this,
        { QStringLiteral("Pratica"), QStringLiteral("Salvare le modifiche alla pratica?"),
            { { toolkit::Answer::Yes, QStringLiteral("Sì") },
                { toolkit::Answer::No, QStringLiteral("No") },
                { toolkit::Answer::Cancel, QStringLiteral("Annulla") } },
            toolkit::Answer::Yes, toolkit::Answer::Cancel });
    if (answer == toolkit::Answer::Yes)
        return salva();
    return answer == toolkit::Answer::No;
}

// The name proposed for job files and papers, without folder or suffix; "pratica" stands in when
// the client's name yields nothing usable.
QString PraticaWindow::baseName() const
{
    const QString name = pratica::praticaBaseName(QString::fromStdString(m_pratica.committente));
    return name.isEmpty() ? QStringLiteral("pratica") : name;
}

// The empty path makes setPratica let go of the old file's lock and of the read-only mark, so the
// first Salva asks for a name.
void PraticaWindow::nuova()
{
    if (!maybeSave())
        return;
    pratica::Pratica fresh;
    fresh.date = QDate::currentDate().toString(Qt::ISODate).toStdString();
    setPratica(fresh, QString(), false);
}

// The unsaved changes are settled before the file dialog opens; closing that dialog without a
// choice leaves the job in the window.
void PraticaWindow::apri()
{
    if (!maybeSave())
        return;
    const QString path = toolkit::chooseOpenFile(this,
        { QStringLiteral("Apri pratica"), lastFolder(), jobFilter(),
            QStringLiteral("Impossibile aprire la pratica:"), true });
    if (path.isEmpty())
        return;
    openFile(path);
}

// Opens a job file, true when it or a copy of it is now shown. It does not ask about unsaved
// changes, so maybeSave comes first, as in apri, the recent menu and the drop. The job in the
// window, its path and its undo steps stay until the new file has been read; on a fault or on
// Annulla they are still there.
bool PraticaWindow::openFile(const QString &path)
{
    const QFileInfo info(path);
    QString fault;
    if (!info.exists())
        fault = QStringLiteral("Impossibile aprire la pratica \"%1\": il file non esiste.")
                    .arg(info.fileName());
    else if (info.isDir())
        fault = QStringLiteral("Impossibile aprire la pratica \"%1\": è una cartella, non un file.")
                    .arg(info.fileName());
    if (!fault.isEmpty()) {
        showMessage(this, MessageKind::Critical, QStringLiteral("Errore di Apertura"), fault);
        return false;
    }
    const QString absolute = info.absoluteFilePath();
    // The job file open here already is this program's: opened again, it keeps
    // its lock (a second lock of this process would look like another's).
    const bool ours = m_lock && toolkit::sameFile(m_lock->path(), absolute);
    auto lock = ours ? std::move(m_lock) : std::make_unique<pratica::PraticaLock>();
    bool readOnly = false;
    bool asCopy = false;
    // The test on ours comes first and skips lock(), as the lock is held already. For the same
    // reason the return on Annulla has nothing to give back: m_lock was moved out only when ours
    // is true.
    if (!ours && lock->lock(absolute) == pratica::PraticaLock::Outcome::HeldByOther) {
        const toolkit::Answer answer = toolkit::ask(this,
            { QStringLiteral("Pratica in uso"),
                QStringLiteral("La pratica \"%1\" è aperta in un altro programma (%2).\nAprirla "
                               "in sola lettura, o aprirne una copia da salvare con un altro "
                               "nome?")
                    .arg(info.fileName(), pratica::holderText(lock->holder())),
                { { toolkit::Answer::ReadOnly, QStringLiteral("Apri in sola lettura") },
                    { toolkit::Answer::Copy, QStringLiteral("Apri una copia") },
                    { toolkit::Answer::Cancel, QStringLiteral("Annulla") } },
                toolkit::Answer::ReadOnly, toolkit::Answer::Cancel });
        if (answer == toolkit::Answer::Cancel)
            return false;
        readOnly = answer == toolkit::Answer::ReadOnly;
        asCopy = answer == toolkit::Answer::Copy;
    }
    // What is on disk now: the state a save compares with.
    const std::optional<pratica::DiskState> disk = pratica::diskStateOf(absolute);
    auto result = pratica::loadPraticaFile(absolute, praticaRules());
    if (const auto *error = std::get_if<pratica::PraticaFileError>(&result)) {
        if (ours)
            m_lock = std::move(lock); // the job shown is still that file's
        showMessage(
            this, MessageKind::Critical, QStringLiteral("Errore di Apertura"), error->message);
        return false;
    }
    if (asCopy) {
        // A job of its own, not yet in any file: Salva asks where.
        setPratica(std::get<pratica::Pratica>(result), QString(), true);
        return true;
    }
    // Only now, with the file read, does the new lock take the place of the old one. A read-only
    // job keeps none, as another program holds the file. When ours is true this puts back the lock
    // moved out above.
    m_lock = readOnly ? nullptr : std::move(lock);
    m_readOnly = readOnly;
    // Taken before the file was read. If another program wrote in between, the state kept here is
    // the older one, so the next save finds a difference and asks.
    m_disk = disk;
    showPratica(std::get<pratica::Pratica>(result), absolute, false);
    // A job already sent to ENEA, opened from its file to be changed: the
    // first change asks (a read-only job cannot be written over).
    if (!m_readOnly)
        m_openedCpid = m_pratica.cpid;
    rememberRecent(absolute);
    return true;
}

QStringList PraticaWindow::recentFiles()
{
    return settings::recentPratiche();
}

// Moves the file to the front of the list, without a second entry for the same absolute path, and
// cuts the tail: with a, b, c in the list, opening c gives c, a, b. At kRecentCount entries a new
// file pushes out the oldest.
void PraticaWindow::rememberRecent(const QString &path)
{
    QStringList recent = recentFiles();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    recent.removeAll(absolute);
    recent.prepend(absolute);
    while (recent.size() > kRecentCount)
        recent.removeLast();
    settings::setRecentPratiche(recent);
}

// Rebuilt each time the menu is about to show, so it follows files saved, moved or deleted in the
// meantime.
void PraticaWindow::fillRecentMenu()
{
    m_recentMenu->clear();
    QStringList kept;
    QStringList gone;
    for (const QString &path : recentFiles()) {
        if (QFileInfo(path).isFile())
            kept << path;
        else
            gone << QFileInfo(path).fileName();
    }
    // The shortened list is stored at once, so a missing file is named in the menu this one time
    // and is gone at the next opening.
    if (!gone.isEmpty()) {
        settings::setRecentPratiche(kept);
    }
    for (const QString &path : kept) {
        QAction *action = m_recentMenu->addAction(QFileInfo(path).fileName());
        action->setToolTip(QDir::toNativeSeparators(path));
        action->setData(path);
        // The path is captured by value, since the list it comes from ends with this function.
        connect(action, &QAction::triggered, this, [this, path] {
            if (maybeSave())
                openFile(path);
        });
    }
    m_recentMenu->setToolTipsVisible(true);
    if (kept.isEmpty())
        m_recentMenu->addAction(QStringLiteral("Nessuna pratica recente"))->setEnabled(false);
    // A file moved or deleted since leaves the list with a word.
    if (!gone.isEmpty()) {
        m_recentMenu->addSeparator();
        m_recentMenu
            ->addAction(
                (gone.size() == 1 ? QStringLiteral("Non più trovata, tolta dall’elenco: %1")
                                  : QStringLiteral("Non più trovate, tolte dall’elenco: %1"))
                    .arg(gone.join(QStringLiteral(", "))))
            ->setEnabled(false);
    }
}

// One local file is accepted whatever its suffix; openFile tells the user when it cannot be read
// as a job.
void PraticaWindow::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.constFirst().isLocalFile())
        event->acceptProposedAction();
}

void PraticaWindow::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.constFirst().isLocalFile())
        return;
    event->acceptProposedAction();
    const QString path = urls.constFirst().toLocalFile();
    // Asked after the drop is done, so that the source is not kept waiting.
    QMetaObject::invokeMethod(
        this,
        [this, path] {
            if (maybeSave())
                openFile(path);
        },
        Qt::QueuedConnection);
}

// fillRow sets the whole row again from the entry; of what it sets, the fill and text colours of
// the marked class cells come from the palette.
void PraticaWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The class cells' colours follow the palette (light or dark desktop).
    if (event->type() == QEvent::PaletteChange) {
        for (int row = 0; row < m_table->rowCount(); ++row)
            fillRow(row);
    }
}

// True only when the job has been written; maybeSave passes this on, so false keeps the job in the
// window.
bool PraticaWindow::salva()
{
    // A job opened read-only is never saved over: Salva asks for another file.
    if (m_path.isEmpty() || m_readOnly)
        return salvaCome();
    return writeTo(m_path);
}

bool PraticaWindow::salvaCome()
{
    // A job with a file proposes that file; one without proposes the last folder and the client's
    // name, or "pratica.brisola" when there is no usable name.
    const QString proposed = m_path.isEmpty()
        ? lastFolder() + QStringLiteral("/") + baseName() + QStringLiteral(".brisola")
        : m_path;
    toolkit::SaveDialogSettings settings {
        .caption = QStringLiteral("Salva pratica"),
        .proposed = proposed,
        .filter = jobFilter(),
        .defaultSuffix = QStringLiteral("brisola"),
        .errorText = QStringLiteral("Si è verificato un errore durante il salvataggio del file:"),
        .refusal = {},
        .confirm = {},
    };
    // A text returned here refuses the chosen path with that message, and nullopt lets it through.
    // The job's own file is refused only in a read-only window; another file is refused while some
    // other program has it open, since writing it would change the job under that program.
    settings.refusal = [this](const QString &path) -> std::optional<QString> {
        const bool ownFile = !m_path.isEmpty() && toolkit::sameFile(path, m_path);
        if (ownFile && m_readOnly)
            return u'\'' + path
                + QStringLiteral("' è la pratica aperta in sola lettura: scegli un altro nome");
        if (!ownFile) {
            if (const auto holder = pratica::otherHolder(path))
                return u'\'' + path
                    + QStringLiteral("' è una pratica aperta in un altro programma (%1): scegli "
                                     "un altro nome")
                          .arg(pratica::holderText(*holder));
        }
        return std::nullopt;
    };
    const QString path = toolkit::chooseSaveFile(this, settings);
    if (path.isEmpty())
        return false;
    if (!writeTo(path))
        return false;
    return true;
}

// Writes the job and, on success, makes path its file. On a refusal or an error it returns before
// m_path, the lock, m_disk and the clean step are touched, so the job stays modified and bound to
// its old file. Read-only is not tested here: salva and salvaCome keep such a job from its own
// file.
bool PraticaWindow::writeTo(const QString &path)
{
    // Equal texts settle it; sameFile finds the same file under another spelling of its path.
    const bool ownFile = !m_path.isEmpty() && (path == m_path || toolkit::sameFile(path, m_path));
    if (ownFile && m_disk) {
        // Another program may have saved the same file since it was read here.
        const std::optional<pratica::DiskState> now = pratica::diskStateOf(path);
        // The question comes only when both states are known and differ. With the file deleted
        // meanwhile, now is empty and the job is written again without asking.
        if (now && *now != *m_disk) {
            const toolkit::Answer answer = toolkit::ask(this,
                { QStringLiteral("Pratica"),
                    QStringLiteral(
                        "La pratica è stata modificata da un altro programma. Sovrascriverla?"),
                    { { toolkit::Answer::Yes, QStringLiteral("Sì") },
                        { toolkit::Answer::No, QStringLiteral("No") },
                        { toolkit::Answer::SaveAs, QStringLiteral("Salva come…") } },
                    toolkit::Answer::No, toolkit::Answer::No });
            // salvaCome ends in this function again with the path chosen there; if that is the
            // same file, the question comes back, because m_disk is still the old state.
            if (answer == toolkit::Answer::SaveAs)
                return salvaCome();
            if (answer != toolkit::Answer::Yes)
                return false;
        }
    }
    if (const auto error = pratica::savePraticaFile(path, m_pratica)) {
        showMessage(this, MessageKind::Critical, QStringLiteral("Errore di Salvataggio"),
            QStringLiteral("Si è verificato un errore durante il salvataggio del file:\n")
                + *error);
        return false;
    }
    if (!ownFile) {
        // The job now lives in the new file: that one is marked, the old one freed.
        auto lock = std::make_unique<pratica::PraticaLock>();
        // The job is already written here, so failing to get the lock does not fail the save. The
        // old lock goes in both cases, as it marks a file this job has left.
        if (lock->lock(path) == pratica::PraticaLock::Outcome::Locked)
            m_lock = std::move(lock);
        else
            m_lock.reset();
        m_path = path;
        m_readOnly = false;
    }
    // Read again after the write; otherwise the next save would take this one for a change by
    // another program.
    m_disk = pratica::diskStateOf(path);
    // Makes the present step the one at which the job counts as saved, so an undo from here marks
    // it modified and a redo clears the mark. setClean does not send indexChanged, hence the
    // explicit setModified.
    m_undo->setClean();
    setModified(false);
    // setModified redraws the title only when the mark changes. An unmodified job saved under
    // another name changes its path alone, and the title would keep the old name.
    refreshTitle();
    rememberRecent(path);
    return true;
}

// The selection gives the rows in no fixed order; removeEntries sorts them.
void PraticaWindow::rimuovi()
{
    QList<int> rows;
    for (const QModelIndex &index : m_table->selectionModel()->selectedRows())
        rows << index.row();
    removeEntries(rows);
}

// Goes by the current row, not the selection: with several rows selected, one entry is sent. The
// job does not change here; the entry goes out with the signal.
void PraticaWindow::modifica()
{
    const int row = m_table->currentRow();
    if (row < 0 || row >= static_cast<int>(m_pratica.entries.size()))
        return;
    emit modificaRequested(m_pratica.entries[static_cast<std::size_t>(row)]);
}

// Shared by the declaration and the ENEA sheet, which differ in their texts, their suffix and the
// make function. The path is asked first, then the user is told of an unusable logo, and the paper
// is made last, so after a cancelled dialog no warning appears.
void PraticaWindow::exportPaper(const QString &caption, const QString &suffix, const QString &label,
    const std::function<declarations::PaperContent(
        const pratica::Pratica &, const declarations::DeclarationInfo &)> &make)
{
    const QString path = toolkit::choosePaperFile(this,
        {
            .caption = caption,
            .proposed = lastFolder() + QStringLiteral("/") + baseName() + suffix,
            .filter = QStringLiteral("Documenti PDF (*.pdf)"),
            .defaultSuffix = QStringLiteral("pdf"),
            .errorText
            = QStringLiteral("Si è verificato un errore durante il salvataggio del file:"),
            .refusal = {},
            .confirm = {},
        },
        m_path);
    if (path.isEmpty())
        return;
    warnIfLogoUnusable();
    // The worker makes the paper from a copy: the job may change meanwhile.
    const pratica::Pratica copy = m_pratica;
    // Read here on the window's thread, so the worker uses a copy and does not go to the settings
    // itself.
    const declarations::DeclarationInfo info = settings::declarationInfo();
    declarations::PaperOutcome outcome;
    // The lambda holds references to this function's locals. They stay good because
    // runWithProgress returns only when the work has ended, and outcome can be read right after
    // it. make too runs inside the work, on the worker.
    runWithProgress(this, label, [&](const declarations::PaperProgress &progress) {
        outcome = declarations::writePaperPdf(path, make(copy, info), progress);
    });
    // A stop asked for by the user ends without a message; an error and a success each have one.
    if (outcome.cancelled)
        return;
    if (outcome.error) {
        showMessage(this, MessageKind::Critical, QStringLiteral("Errore di Salvataggio"),
            QStringLiteral("Si è verificato un errore durante il salvataggio del file:\n")
                + *outcome.error);
        return;
    }
    showMessage(this, MessageKind::Information, QStringLiteral("Salvataggio Completato"),
        QStringLiteral("Il file è stato salvato correttamente."));
}

void PraticaWindow::esportaPDF()
{
    exportPaper(QStringLiteral("Esporta PDF"), QStringLiteral("_dichiarazione.pdf"),
        QStringLiteral("Esportazione della dichiarazione in PDF…"),
        &declarations::declarationPaper);
}

void PraticaWindow::schedaEnea()
{
    exportPaper(QStringLiteral("Scheda per il portale ENEA"), QStringLiteral("_scheda_ENEA.pdf"),
        QStringLiteral("Esportazione della scheda per il portale ENEA…"),
        &declarations::eneaSheetPaper);
}

// Goes on with a copy of the job in place of the original, so unsaved changes are settled first.
// The CPID and the sending date belong to the job already sent and are cleared; the rest, the
// job's date included, is kept. The copy has no path and counts as modified, so it is asked about
// before it is replaced, and guardSentJob leaves it alone.
void PraticaWindow::duplica()
{
    if (!maybeSave())
        return;
    pratica::Pratica copy = m_pratica;
    copy.cpid.clear();
    copy.dataInvio.clear();
    setPratica(copy, QString(), true);
}

// Prints the declaration through the same worker and progress box as the PDF. The copy is taken
// before the print dialog and captured by reference, so the callback must run before printDocument
// returns.
void PraticaWindow::stampa()
{
    warnIfLogoUnusable();
    const pratica::Pratica copy = m_pratica;
    printDocument(
        this, QStringLiteral("Stampa dichiarazione"), baseName() + QStringLiteral("_dichiarazione"),
        [this, &copy](QPagedPaintDevice &printer, const std::function<void()> &abort) {
            const declarations::DeclarationInfo info = settings::declarationInfo();
            // The page is set up before painting starts, as the layout of the paper depends on it.
            declarations::setPaperPage(printer);
            runWithProgress(this, QStringLiteral("Stampa della dichiarazione…"),
                [&](const declarations::PaperProgress &progress) {
                    declarations::paintPaper(
                        declarations::declarationPaper(copy, info), printer, progress, abort);
                });
        },
        printModuleDirs(reference::executableDir()));
}

// Edits the company data in a dialog that lives on the stack and owns its fields. They are read
// after exec() returns, while the dialog still exists, and the settings are written only on OK.
void PraticaWindow::datiAzienda()
{
    const declarations::Azienda current = settings::azienda();
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("DatiAzienda"));
    dialog.setWindowTitle(QStringLiteral("Dati azienda"));
    auto *form = new QFormLayout(&dialog);
    // Adds one labelled line and returns it, to be read after the dialog closes. The accessible
    // name is derived from the label's text.
    auto field = [&dialog, form](const char *name, const QString &label, const QString &value) {
        auto *edit = new QLineEdit(value, &dialog);
        edit->setObjectName(QString::fromUtf8(name));
        edit->setAccessibleName(toolkit::nameFromLabelText(label));
        form->addRow(label, edit);
        return edit;
    };
    QLineEdit *ragione = field(
        "lineEdit_ragioneSociale", QStringLiteral("Ragione sociale:"), current.ragioneSociale);
    QLineEdit *indirizzo
        = field("lineEdit_indirizzoAzienda", QStringLiteral("Indirizzo:"), current.indirizzo);
    QLineEdit *iva
        = field("lineEdit_partitaIva", QStringLiteral("Partita IVA:"), current.partitaIva);
    QLineEdit *telefono = field("lineEdit_telefono", QStringLiteral("Telefono:"), current.telefono);
    QLineEdit *email = field("lineEdit_email", QStringLiteral("E-mail:"), current.email);
    QLineEdit *firmatario
        = field("lineEdit_firmatario", QStringLiteral("Firmatario:"), current.firmatario);
    QLineEdit *ruolo = field("lineEdit_ruolo", QStringLiteral("In qualità di:"), current.ruolo);
    // The usual roles are offered; any other is typed.
    auto *roles
        = new QCompleter({ QStringLiteral("titolare"), QStringLiteral("legale rappresentante"),
                             QStringLiteral("tecnico incaricato") },
            ruolo);
    roles->setCaseSensitivity(Qt::CaseInsensitive);
    ruolo->setCompleter(roles);
    auto *logoRow = new QHBoxLayout;
    auto *logo = new QLineEdit(current.logoPath, &dialog);
    logo->setObjectName(QStringLiteral("lineEdit_logo"));
    logo->setAccessibleName(QStringLiteral("Logo (facoltativo)"));
    auto *browse = button(&dialog, "pushButton_logo", QStringLiteral("Sfoglia…"));
    logoRow->addWidget(logo);
    logoRow->addWidget(browse);
    form->addRow(QStringLiteral("Logo (facoltativo):"), logoRow);
    connect(browse, &QPushButton::clicked, &dialog, [&dialog, logo] {
        const QString path = toolkit::chooseOpenFile(&dialog,
            { QStringLiteral("Scegli il logo"), QFileInfo(logo->text()).absolutePath(),
                QStringLiteral("Immagini (*.png *.jpg *.jpeg *.bmp *.gif *.svg)"),
                QStringLiteral("Impossibile usare il logo:"), false });
        if (path.isEmpty())
            return;
        // Refused when chosen, so that no paper goes without it unannounced.
        const auto image = declarations::readLogo(path);
        if (const auto *reason = std::get_if<QString>(&image)) {
            showMessage(&dialog, MessageKind::Warning, QStringLiteral("Dati azienda"),
                QStringLiteral("Impossibile usare il logo \"%1\":\n%2")
                    .arg(QFileInfo(path).fileName(), *reason));
            return;
        }
        logo->setText(path);
    });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annulla"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The values go in by position, and the logo comes before the signatory and the role, unlike
    // in the dialog. They are all texts, so a swapped pair would compile and end up in the wrong
    // place on the paper.
    settings::setAzienda({ ragione->text().trimmed(), indirizzo->text().trimmed(),
        iva->text().trimmed(), telefono->text().trimmed(), email->text().trimmed(),
        logo->text().trimmed(), firmatario->text().trimmed(), ruolo->text().trimmed() });
}

// The title is redrawn only when the mark changes, but the signal goes out on each call: a second
// edit leaves the mark at true and still changes the job, which the listeners need to know.
void PraticaWindow::setModified(bool modified)
{
    const bool changed = m_modified != modified;
    m_modified = modified;
    if (changed)
        refreshTitle();
    emit praticaChanged(m_modified);
}

// Fills the whole table from the job, for a job just put in place; single changes go through
// insertEntryAt, setEntryAt and eraseEntryAt. Updates are held off meanwhile, so the table is
// painted once and not row by row.
void PraticaWindow::refreshTable()
{
    m_table->setUpdatesEnabled(false);
    m_table->setRowCount(static_cast<int>(m_pratica.entries.size()));
    for (int row = 0; row < m_table->rowCount(); ++row)
        fillRow(row);
    m_table->setUpdatesEnabled(true);
    refreshTotal();
    fitColumns();
}

// Writes one row from the entry with the same number, so the job must hold the entry before the
// call; at() throws on a row beyond it. Cells that exist are reused, which lets the same function
// serve new rows, changed entries and a change of palette.
void PraticaWindow::fillRow(int row)
{
    const pratica::PraticaEntry &e = m_pratica.entries.at(static_cast<std::size_t>(row));
    const QIcon provenanceMark = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    QStringList notes;
    for (const std::string &note : e.provenance)
        notes << QString::fromStdString(note);
    const QString provenance = notes.join(u'\n');
    const std::optional<int> cls = pratica::gtotClass(e);
    const bool aboveLimit = pratica::aboveEcobonusLimit(e);
    const QStringList texts { QString::fromStdString(e.description),
        QString::fromStdString(e.province), QString::fromStdString(e.exposure), italian(e.area),
        italian(e.gtot),
        cls ? QString::number(*cls) + (aboveLimit ? QStringLiteral(" *") : QString()) : QString(),
        italian(e.savingText) };
    const auto [belowFill, belowText] = belowClassColours(palette());
    for (int column = 0; column < texts.size(); ++column) {
        QTableWidgetItem *item = m_table->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            m_table->setItem(row, column, item);
        }
        item->setText(texts.at(column));
        // Columns 3 to 6 hold figures (area, gtot, class, saving) and are set to the right; column
        // 5 is the class. These numbers follow the order of texts and of the header labels in the
        // constructor.
        item->setTextAlignment(
            column >= 3 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        if (column == 5)
            item->setToolTip(aboveLimit ? classNote : QString());
        else
            item->setToolTip(provenance);
        const bool marked = column == 5 && aboveLimit;
        // An empty brush gives the cell back its default colours. It is needed because the cell is
        // reused: an entry replaced by one within the limit would otherwise stay orange.
        item->setBackground(marked ? QBrush(belowFill) : QBrush());
        item->setForeground(marked ? QBrush(belowText) : QBrush());
    }
    // A row whose result rests on values that are not published carries a
    // mark, with the notes in the tooltip of every cell but the class.
    m_table->item(row, 0)->setIcon(provenance.isEmpty() ? QIcon() : provenanceMark);
}

// Computed again from the whole job after each change of an entry, and not adjusted by the
// difference.
void PraticaWindow::refreshTotal()
{
    m_totale->setText(
        QStringLiteral("Totale: %1 kWh/anno").arg(italian(pratica::totalSavingText(m_pratica))));
}

// Starts from column 1: the description stretches over the width the others leave.
void PraticaWindow::fitColumns()
{
    // Measures every row: done when a job is put in place, not on each change
    // (the user sizes a column to its contents by double-clicking its edge).
    for (int column = 1; column < m_table->columnCount(); ++column)
        m_table->resizeColumnToContents(column);
}

// Qt shows the "[*]" as an asterisk while the window is marked modified and as nothing otherwise,
// so the text must contain it for setWindowModified to have an effect. Called when the mark or the
// path changes; a new read-only state reaches the title through showPratica.
void PraticaWindow::refreshTitle()
{
    const QString name
        = m_path.isEmpty() ? QStringLiteral("nuova pratica") : QFileInfo(m_path).fileName();
    const QString mode = m_readOnly ? QStringLiteral(" (sola lettura)") : QString();
    setWindowTitle(QStringLiteral("Pratica – %1%2[*] – Brisola").arg(name, mode));
    setWindowModified(m_modified);
}

// Fills the fields from the job without making undo steps. m_showing covers the dates and the
// notes, whose signals are also sent when the code sets them. The panel is filled after the flag
// is down, as its edits come through onEdit and not through these handlers.
void PraticaWindow::showFields()
{
    m_showing = true;
    m_committente->setText(QString::fromStdString(m_pratica.committente));
    m_indirizzo->setText(QString::fromStdString(m_pratica.indirizzo));
    m_data->setDate(QDate::fromString(QString::fromStdString(m_pratica.date), Qt::ISODate));
    m_note->setPlainText(QString::fromStdString(m_pratica.note));
    m_cpid->setText(QString::fromStdString(m_pratica.cpid));
    const QDate sent = QDate::fromString(QString::fromStdString(m_pratica.dataInvio), Qt::ISODate);
    m_invio->setDate(sent.isValid() ? sent : kNoDate);
    m_showing = false;
    m_incentivi->showFields(m_pratica);
}

// Tells the user before a paper is made that the stored logo cannot be read. It stops nothing:
// exportPaper and stampa go on, and the message says the document has no logo. With no logo set
// there is nothing to tell.
void PraticaWindow::warnIfLogoUnusable()
{
    const QString logo = settings::azienda().logoPath;
    if (logo.isEmpty())
        return;
    const auto image = declarations::readLogo(logo);
    if (const auto *reason = std::get_if<QString>(&image))
        showMessage(this, MessageKind::Warning, QStringLiteral("Dati azienda"),
            QStringLiteral("Impossibile usare il logo \"%1\":\n%2\nIl documento è senza logo.")
                .arg(QFileInfo(logo).fileName(), *reason));
}

// The folder is kept by the toolkit and not by this window.
QString PraticaWindow::lastFolder() const
{
    return toolkit::lastUsedFolder();
}

void PraticaWindow::rememberFolder(const QString &path)
{
    toolkit::rememberFolder(path);
}

} // namespace brisola::app
