#include "praticawindow/praticawindow.h"

#include "praticawindow/printmodule.h"
#include "reference/referencefile.h"

#include "declarations/logo.h"
#include "pratica/praticafile.h"
#include "pratica/praticalock.h"
#include "reference/names.h"
#include "reference/referencedb.h"
#include "reference/referencefile.h"
#include "shippedreference.h"
#include "toolkit/filedialog.h"
#include "toolkit/messages.h"
#include "toolkit/reportsave.h"
#include "toolkit/windowfit.h"

#include <QCryptographicHash>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace brisola::app {

using toolkit::MessageKind;
using toolkit::showMessage;

namespace {

// The program's settings: the company data and the folder last used.
#define BRISOLA_SETTINGS(name) QSettings name(QStringLiteral("Brisola"), QStringLiteral("Brisola"))

    const QString classNote = QStringLiteral(
        "Classe inferiore a 2: gli incentivi per le schermature solari richiedono di solito la "
        "classe 2 o migliore (gtot inferiore a 0.35).");

    declarations::Azienda loadAzienda()
    {
        BRISOLA_SETTINGS(s);
        s.beginGroup(QStringLiteral("azienda"));
        declarations::Azienda a;
        a.ragioneSociale = s.value(QStringLiteral("ragioneSociale")).toString();
        a.indirizzo = s.value(QStringLiteral("indirizzo")).toString();
        a.partitaIva = s.value(QStringLiteral("partitaIva")).toString();
        a.telefono = s.value(QStringLiteral("telefono")).toString();
        a.email = s.value(QStringLiteral("email")).toString();
        a.logoPath = s.value(QStringLiteral("logo")).toString();
        return a;
    }

    void storeAzienda(const declarations::Azienda &a)
    {
        BRISOLA_SETTINGS(s);
        s.beginGroup(QStringLiteral("azienda"));
        s.setValue(QStringLiteral("ragioneSociale"), a.ragioneSociale);
        s.setValue(QStringLiteral("indirizzo"), a.indirizzo);
        s.setValue(QStringLiteral("partitaIva"), a.partitaIva);
        s.setValue(QStringLiteral("telefono"), a.telefono);
        s.setValue(QStringLiteral("email"), a.email);
        s.setValue(QStringLiteral("logo"), a.logoPath);
    }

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
        if (!db.ok())
            return rules;
        const auto read = reference::readFirstColumn(
            *db.value(), reference::pickListQuery(reference::kProvinceList));
        if (!read.ok())
            return rules;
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
            if (!source->hasText()) {
                QPlainTextEdit::insertFromMimeData(source);
                return;
            }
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

} // namespace

declarations::ReferenceFileInfo referenceFileInfo()
{
    declarations::ReferenceFileInfo info;
    // The file every read of this run uses, as chosen at start-up.
    info.location = QFileInfo(::brisola::reference::referenceFilePath()).absoluteFilePath();
    QFile file(info.location);
    if (!file.open(QIODevice::ReadOnly))
        return info;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return info;
    const QString hex = QString::fromLatin1(hash.result().toHex());
    info.sha256Prefix = hex.left(12);
    info.shipped = hex == QLatin1String(BRISOLA_SHIPPED_REFERENCE_SHA256);
    return info;
}

PraticaWindow::PraticaWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_committente(new QLineEdit(this))
    , m_indirizzo(new QLineEdit(this))
    , m_data(new QDateEdit(this))
    , m_note(new NotesEdit(this))
    , m_table(new QTableWidget(0, 7, this))
    , m_totale(new QLabel(this))
{
    setObjectName(QStringLiteral("PraticaWindow"));
    resize(900, 560);
    m_committente->setObjectName(QStringLiteral("lineEdit_committente"));
    m_indirizzo->setObjectName(QStringLiteral("lineEdit_indirizzo"));
    m_data->setObjectName(QStringLiteral("dateEdit_data"));
    m_data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_data->setCalendarPopup(true);
    m_note->setObjectName(QStringLiteral("plainTextEdit_note"));
    m_note->setMaximumHeight(70);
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
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sized to the contents when a job is put in place and when the user
    // double-clicks a column's edge, not on every change: a change touches its
    // own row only.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->verticalHeader()->setVisible(false);
    m_totale->setObjectName(QStringLiteral("label_totale"));

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Committente:"), m_committente);
    fields->addRow(QStringLiteral("Indirizzo del cantiere:"), m_indirizzo);
    fields->addRow(QStringLiteral("Data:"), m_data);
    fields->addRow(QStringLiteral("Note:"), m_note);

    auto *fileButtons = new QHBoxLayout;
    auto *nuovaButton = button(this, "pushButton_nuova", QStringLiteral("Nuova"));
    auto *apriButton = button(this, "pushButton_apri", QStringLiteral("Apri…"));
    auto *salvaButton = button(this, "pushButton_salva", QStringLiteral("Salva"));
    auto *salvaComeButton = button(this, "pushButton_salvaCome", QStringLiteral("Salva come…"));
    auto *rimuoviButton = button(this, "pushButton_rimuovi", QStringLiteral("Rimuovi"));
    auto *modificaButton = button(this, "pushButton_modifica", QStringLiteral("Modifica"));
    auto *pdfButton = button(this, "pushButton_esportaPDF", QStringLiteral("Esporta PDF…"));
    auto *stampaButton = button(this, "pushButton_stampa", QStringLiteral("Stampa…"));
    auto *aziendaButton = button(this, "pushButton_datiAzienda", QStringLiteral("Dati azienda…"));
    for (QPushButton *b : { nuovaButton, apriButton, salvaButton, salvaComeButton })
        fileButtons->addWidget(b);
    fileButtons->addStretch();
    for (QPushButton *b : { pdfButton, stampaButton, aziendaButton })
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

    connect(nuovaButton, &QPushButton::clicked, this, &PraticaWindow::nuova);
    connect(apriButton, &QPushButton::clicked, this, &PraticaWindow::apri);
    connect(salvaButton, &QPushButton::clicked, this, &PraticaWindow::salva);
    connect(salvaComeButton, &QPushButton::clicked, this, &PraticaWindow::salvaCome);
    connect(rimuoviButton, &QPushButton::clicked, this, &PraticaWindow::rimuovi);
    connect(modificaButton, &QPushButton::clicked, this, &PraticaWindow::modifica);
    connect(pdfButton, &QPushButton::clicked, this, &PraticaWindow::esportaPDF);
    connect(stampaButton, &QPushButton::clicked, this, &PraticaWindow::stampa);
    connect(aziendaButton, &QPushButton::clicked, this, &PraticaWindow::datiAzienda);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &PraticaWindow::modifica);

    connect(m_committente, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_pratica.committente = text.toStdString();
        setModified(true);
    });
    connect(m_indirizzo, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_pratica.indirizzo = text.toStdString();
        setModified(true);
    });
    connect(m_data, &QDateEdit::dateChanged, this, [this](QDate date) {
        if (m_showing)
            return;
        m_pratica.date = date.toString(Qt::ISODate).toStdString();
        setModified(true);
    });
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] {
        if (m_showing)
            return;
        QString note = m_note->toPlainText();
        if (note.size() > pratica::kMaxNoteLength) {
            note.truncate(pratica::kMaxNoteLength);
            const QSignalBlocker quiet(m_note);
            m_note->setPlainText(note);
            m_note->moveCursor(QTextCursor::End);
        }
        m_pratica.note = note.toStdString();
        setModified(true);
    });

    m_pratica.date = QDate::currentDate().toString(Qt::ISODate).toStdString();
    showFields();
    refreshTable();
    refreshTitle();

    // Like the other windows: on a screen smaller than the window the form
    // scrolls, and the window opens within the screen.
    toolkit::scrollForm(this);
    toolkit::fitToScreenOnShow(this);
}

PraticaWindow::~PraticaWindow() = default;

void PraticaWindow::setPratica(const pratica::Pratica &pratica, const QString &path, bool modified)
{
    // A job put in place from elsewhere (a recovery copy, a new job): its file,
    // if it has one, is marked without asking; one another program holds is
    // shown read-only.
    m_lock.reset();
    m_readOnly = false;
    m_disk.reset();
    if (!path.isEmpty()) {
        auto lock = std::make_unique<pratica::PraticaLock>();
        const auto outcome = lock->lock(path);
        if (outcome == pratica::PraticaLock::Outcome::Locked)
            m_lock = std::move(lock);
        m_readOnly = outcome == pratica::PraticaLock::Outcome::HeldByOther;
        m_disk = pratica::diskStateOf(path);
    }
    showPratica(pratica, path, modified);
}

void PraticaWindow::showPratica(const pratica::Pratica &pratica, const QString &path, bool modified)
{
    m_pratica = pratica;
    m_path = path;
    showFields();
    refreshTable();
    m_modified = !modified; // so that setModified always announces the new job
    setModified(modified);
}

int PraticaWindow::indexOf(const std::string &description) const
{
    for (std::size_t i = 0; i < m_pratica.entries.size(); ++i) {
        if (m_pratica.entries[i].description == description)
            return static_cast<int>(i);
    }
    return -1;
}

void PraticaWindow::addEntry(const pratica::PraticaEntry &entry)
{
    m_pratica.entries.push_back(entry);
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    fillRow(row);
    refreshTotal();
    m_table->selectRow(row);
    setModified(true);
}

void PraticaWindow::replaceEntry(int index, const pratica::PraticaEntry &entry)
{
    if (index < 0 || index >= static_cast<int>(m_pratica.entries.size()))
        return;
    m_pratica.entries[static_cast<std::size_t>(index)] = entry;
    fillRow(index);
    refreshTotal();
    m_table->selectRow(index);
    setModified(true);
}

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

QString PraticaWindow::baseName() const
{
    const QString name = pratica::praticaBaseName(QString::fromStdString(m_pratica.committente));
    return name.isEmpty() ? QStringLiteral("pratica") : name;
}

void PraticaWindow::nuova()
{
    if (!maybeSave())
        return;
    pratica::Pratica fresh;
    fresh.date = QDate::currentDate().toString(Qt::ISODate).toStdString();
    setPratica(fresh, QString(), false);
}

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

bool PraticaWindow::openFile(const QString &path)
{
    auto lock = std::make_unique<pratica::PraticaLock>();
    bool readOnly = false;
    bool asCopy = false;
    if (lock->lock(path) == pratica::PraticaLock::Outcome::HeldByOther) {
        const toolkit::Answer answer = toolkit::ask(this,
            { QStringLiteral("Pratica in uso"),
                QStringLiteral("La pratica \"%1\" è aperta in un altro programma (%2).\nAprirla "
                               "in sola lettura, o aprirne una copia da salvare con un altro "
                               "nome?")
                    .arg(QFileInfo(path).fileName(), pratica::holderText(lock->holder())),
                { { toolkit::Answer::ReadOnly, QStringLiteral("Apri in sola lettura") },
                    { toolkit::Answer::Copy, QStringLiteral("Apri una copia") },
                    { toolkit::Answer::Cancel, QStringLiteral("Annulla") } },
                toolkit::Answer::ReadOnly, toolkit::Answer::Cancel });
        if (answer == toolkit::Answer::Cancel)
            return false;
        readOnly = answer == toolkit::Answer::ReadOnly;
        asCopy = answer == toolkit::Answer::Copy;
    }
    // What is on disk now, read once: the job shown and the state a save
    // compares with are the same bytes.
    const std::optional<pratica::DiskState> disk = pratica::diskStateOf(path);
    auto result = pratica::loadPraticaFile(path, praticaRules());
    if (const auto *error = std::get_if<pratica::PraticaFileError>(&result)) {
        showMessage(
            this, MessageKind::Critical, QStringLiteral("Errore di Apertura"), error->message);
        return false;
    }
    if (asCopy) {
        // A job of its own, not yet in any file: Salva asks where.
        setPratica(std::get<pratica::Pratica>(result), QString(), true);
        return true;
    }
    m_lock = readOnly ? nullptr : std::move(lock);
    m_readOnly = readOnly;
    m_disk = disk;
    showPratica(std::get<pratica::Pratica>(result), path, false);
    return true;
}

bool PraticaWindow::salva()
{
    // A job opened read-only is never saved over: Salva asks for another file.
    if (m_path.isEmpty() || m_readOnly)
        return salvaCome();
    return writeTo(m_path);
}

bool PraticaWindow::salvaCome()
{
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

bool PraticaWindow::writeTo(const QString &path)
{
    const bool ownFile = !m_path.isEmpty() && (path == m_path || toolkit::sameFile(path, m_path));
    if (ownFile && m_disk) {
        // Another program may have saved the same file since it was read here.
        const std::optional<pratica::DiskState> now = pratica::diskStateOf(path);
        if (now && *now != *m_disk) {
            const toolkit::Answer answer = toolkit::ask(this,
                { QStringLiteral("Pratica"),
                    QStringLiteral(
                        "La pratica è stata modificata da un altro programma. Sovrascriverla?"),
                    { { toolkit::Answer::Yes, QStringLiteral("Sì") },
                        { toolkit::Answer::No, QStringLiteral("No") },
                        { toolkit::Answer::SaveAs, QStringLiteral("Salva come…") } },
                    toolkit::Answer::No, toolkit::Answer::No });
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
        if (lock->lock(path) == pratica::PraticaLock::Outcome::Locked)
            m_lock = std::move(lock);
        else
            m_lock.reset();
        m_path = path;
        m_readOnly = false;
    }
    m_disk = pratica::diskStateOf(path);
    setModified(false);
    refreshTitle();
    return true;
}

void PraticaWindow::rimuovi()
{
    const int row = m_table->currentRow();
    if (row < 0 || row >= static_cast<int>(m_pratica.entries.size()))
        return;
    m_pratica.entries.erase(m_pratica.entries.begin() + row);
    m_table->removeRow(row);
    refreshTotal();
    if (m_table->rowCount() > 0)
        m_table->selectRow(std::min(row, m_table->rowCount() - 1));
    setModified(true);
}

void PraticaWindow::modifica()
{
    const int row = m_table->currentRow();
    if (row < 0 || row >= static_cast<int>(m_pratica.entries.size()))
        return;
    emit modificaRequested(m_pratica.entries[static_cast<std::size_t>(row)]);
}

void PraticaWindow::esportaPDF()
{
    const QString path = toolkit::choosePaperFile(this,
        {
            .caption = QStringLiteral("Esporta PDF"),
            .proposed = lastFolder() + QStringLiteral("/") + baseName()
                + QStringLiteral("_dichiarazione.pdf"),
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
    if (const auto error = declarations::writeDeclarationPdf(path, m_pratica, declarationInfo())) {
        showMessage(this, MessageKind::Critical, QStringLiteral("Errore di Salvataggio"),
            QStringLiteral("Si è verificato un errore durante il salvataggio del file:\n")
                + *error);
        return;
    }
    showMessage(this, MessageKind::Information, QStringLiteral("Salvataggio Completato"),
        QStringLiteral("Il file è stato salvato correttamente."));
}

void PraticaWindow::stampa()
{
    warnIfLogoUnusable();
    printDocument(
        this, QStringLiteral("Stampa dichiarazione"), baseName() + QStringLiteral("_dichiarazione"),
        [this](QTextDocument &document) {
            declarations::fillDeclarationDocument(document, m_pratica, declarationInfo());
        },
        printModuleDirs(reference::executableDir()));
}

void PraticaWindow::datiAzienda()
{
    const declarations::Azienda current = loadAzienda();
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("DatiAzienda"));
    dialog.setWindowTitle(QStringLiteral("Dati azienda"));
    auto *form = new QFormLayout(&dialog);
    auto field = [&dialog, form](const char *name, const QString &label, const QString &value) {
        auto *edit = new QLineEdit(value, &dialog);
        edit->setObjectName(QString::fromUtf8(name));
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
    auto *logoRow = new QHBoxLayout;
    auto *logo = new QLineEdit(current.logoPath, &dialog);
    logo->setObjectName(QStringLiteral("lineEdit_logo"));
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
    storeAzienda({ ragione->text().trimmed(), indirizzo->text().trimmed(), iva->text().trimmed(),
        telefono->text().trimmed(), email->text().trimmed(), logo->text().trimmed() });
}

void PraticaWindow::setModified(bool modified)
{
    const bool changed = m_modified != modified;
    m_modified = modified;
    if (changed)
        refreshTitle();
    emit praticaChanged(m_modified);
}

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

void PraticaWindow::fillRow(int row)
{
    const pratica::PraticaEntry &e = m_pratica.entries.at(static_cast<std::size_t>(row));
    const QIcon provenanceMark = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    QStringList notes;
    for (const std::string &note : e.provenance)
        notes << QString::fromStdString(note);
    const QString provenance = notes.join(u'\n');
    const std::optional<int> cls = pratica::gtotClass(e);
    const bool below = cls && calc::belowIncentiveClass(*cls);
    const QStringList texts { QString::fromStdString(e.description),
        QString::fromStdString(e.province), QString::fromStdString(e.exposure),
        QString::fromStdString(e.area), QString::fromStdString(e.gtot),
        cls ? QString::number(*cls) + (below ? QStringLiteral(" *") : QString()) : QString(),
        QString::fromStdString(e.savingText) };
    for (int column = 0; column < texts.size(); ++column) {
        QTableWidgetItem *item = m_table->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            m_table->setItem(row, column, item);
        }
        item->setText(texts.at(column));
        item->setTextAlignment(
            column >= 3 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        if (column == 5)
            item->setToolTip(below ? classNote : QString());
        else
            item->setToolTip(provenance);
        item->setBackground(column == 5 && below ? QBrush(QColor(255, 205, 160)) : QBrush());
    }
    // A row whose result rests on values that are not published carries a
    // mark, with the notes in the tooltip of every cell but the class.
    m_table->item(row, 0)->setIcon(provenance.isEmpty() ? QIcon() : provenanceMark);
}

void PraticaWindow::refreshTotal()
{
    m_totale->setText(QStringLiteral("Totale: %1 kWh/anno")
                          .arg(QString::fromStdString(pratica::totalSavingText(m_pratica))));
}

void PraticaWindow::fitColumns()
{
    // Measures every row: done when a job is put in place, not on each change
    // (the user sizes a column to its contents by double-clicking its edge).
    for (int column = 1; column < m_table->columnCount(); ++column)
        m_table->resizeColumnToContents(column);
}

void PraticaWindow::refreshTitle()
{
    const QString name
        = m_path.isEmpty() ? QStringLiteral("nuova pratica") : QFileInfo(m_path).fileName();
    const QString mode = m_readOnly ? QStringLiteral(" (sola lettura)") : QString();
    setWindowTitle(QStringLiteral("Pratica – %1%2[*] – Brisola").arg(name, mode));
    setWindowModified(m_modified);
}

void PraticaWindow::showFields()
{
    m_showing = true;
    m_committente->setText(QString::fromStdString(m_pratica.committente));
    m_indirizzo->setText(QString::fromStdString(m_pratica.indirizzo));
    m_data->setDate(QDate::fromString(QString::fromStdString(m_pratica.date), Qt::ISODate));
    m_note->setPlainText(QString::fromStdString(m_pratica.note));
    m_showing = false;
}

QString PraticaWindow::lastFolder() const
{
    return toolkit::lastUsedFolder();
}

void PraticaWindow::rememberFolder(const QString &path)
{
    toolkit::rememberFolder(path);
}

void PraticaWindow::warnIfLogoUnusable()
{
    const QString logo = loadAzienda().logoPath;
    if (logo.isEmpty())
        return;
    const auto image = declarations::readLogo(logo);
    if (const auto *reason = std::get_if<QString>(&image))
        showMessage(this, MessageKind::Warning, QStringLiteral("Dati azienda"),
            QStringLiteral("Impossibile usare il logo \"%1\":\n%2\nLa dichiarazione è senza logo.")
                .arg(QFileInfo(logo).fileName(), *reason));
}

declarations::DeclarationInfo PraticaWindow::declarationInfo() const
{
    declarations::DeclarationInfo info;
    info.azienda = loadAzienda();
    info.reference = referenceFileInfo();
    info.program = QStringLiteral("Brisola " BRISOLA_VERSION_TEXT);
    return info;
}

} // namespace brisola::app
