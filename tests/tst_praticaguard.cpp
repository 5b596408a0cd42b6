// Nothing lost, nothing overwritten in the job window's files: a job file open
// in a second program (a real child process), a file changed on disk by another
// program before a save, every save (the job window's and the reports') onto
// the files it must not replace, hostile files chosen to open, and a logo that
// cannot be used.
#include "declarations/logo.h"
#include "files/boundedread.h"
#include "pratica/praticafile.h"
#include "pratica/praticalock.h"
#include "praticawindow/praticawindow.h"
#include "support/fixtures.h"
#include "support/guitestmain.h"
#include "support/modalwatcher.h"
#include "support/samplepratica.h"
#include "toolkit/reportsave.h"

#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QLockFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextOption>

#include <memory>

#include <sys/stat.h>

using brisola::app::PraticaWindow;
using brisola::test::describe;
using brisola::test::ModalWatcher;
using brisola::test::samplePratica;
using brisola::test::WorkDir;

namespace {

// Gives an empty array when the file cannot be opened, so a missing file and an empty one look the
// same to the callers. Opening a FIFO here would block until some writer opened the other end,
// which is why saveTargets() checks the file type first.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads the name back through the real job loader, not by searching the bytes, so a match also
// shows that the file on disk is a job that still loads. A file that does not load gives a fixed
// text, which makes the comparison fail with something readable instead of throwing from std::get.
std::string committenteIn(const QString &path)
{
    const auto read = brisola::pratica::loadPraticaFile(path);
    return std::holds_alternative<brisola::pratica::Pratica>(read)
        ? std::get<brisola::pratica::Pratica>(read).committente
        : std::string("(illeggibile)");
}

// A PNG that claims `width` × `height` pixels: signature, header, a token of
// pixel data and end; enough for a reader to learn the size before it would
// decode.
QByteArray pngHeaderOnly(quint32 width, quint32 height)
{
    // Bitwise form of the CRC that PNG puts after each chunk. The cast to quint8 matters where
    // char is signed: 0x89 would otherwise be sign-extended to 0xffffff89 and spoil the upper
    // bytes. The term 0u - (crc & 1u) is all ones when the low bit is set and zero when it is not,
    // so the polynomial is applied without a branch.
    const auto crc32 = [](const QByteArray &bytes) {
        quint32 crc = 0xffffffffu;
        for (const char c : bytes) {
            crc ^= static_cast<quint8>(c);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        return crc ^ 0xffffffffu;
    };
    // PNG stores its integers with the high byte first, whatever the machine does: 30000 is 0x7530
    // and comes out as 00 00 75 30.
    const auto be32 = [](quint32 v) {
        QByteArray out(4, '\0');
        for (int i = 0; i < 4; ++i)
            out[i] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
        return out;
    };
    // Length, type, data, CRC. The length counts the data alone, while the CRC covers type and
    // data; mixing the two up gives a chunk that readers reject before they look at the size.
    const auto chunk = [&](const QByteArray &type, const QByteArray &data) {
        return be32(static_cast<quint32>(data.size())) + type + data + be32(crc32(type + data));
    };
    // The lengths are given by hand here and below because these literals contain zero bytes, at
    // which a plain C string conversion would stop. The header must come to 13 bytes: 4 + 4 + 5.
    const QByteArray header = be32(width) + be32(height) + QByteArray("\x08\x06\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header)
        + chunk("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + chunk("IEND", {});
}

// The other program: a child process on the same job file.
class Child {
public:
    // start() does not wait for the program to run, so a test has to synchronise through
    // saidOpen() or finishedNormally() before it relies on anything the child did. Only the error
    // channel is forwarded; standard output stays readable here, since saidOpen() reads its answer
    // from it.
    explicit Child(const QStringList &args)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(BRISOLA_PRATICA_CHILD), args);
    }
    ~Child() { kill(); }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    // Blocks until a whole line has arrived, since output may come in pieces. When the child ends
    // or stays silent for 20 seconds the wait gives false, the loop stops, and the missing line
    // compares unequal, so a child that failed to start shows up as false and not as a hang.
    bool saidOpen()
    {
        while (!m_process.canReadLine() && m_process.waitForReadyRead(20000)) { }
        return m_process.readLine().trimmed() == "aperta";
    }
    // To be called while Qt still takes the child for running, as right after construction:
    // waitForFinished() also returns false for a process whose end has already been noticed. A
    // crash and a non-zero exit code both count as failure.
    bool finishedNormally()
    {
        return m_process.waitForFinished(20000) && m_process.exitStatus() == QProcess::NormalExit
            && m_process.exitCode() == 0;
    }
    // SIGKILL: its lock file stays behind, held by no process.
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(20000);
    }
    // Valid only while the child runs; Qt gives 0 afterwards, so read it before kill().
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
};

} // namespace

// Dialogs and message boxes are modal and block the call that opens them. Each test therefore arms
// the watcher first (how many boxes, which answers, what to do with a dialog), then calls the
// window, and reads the recorded boxes afterwards. clear() separates the steps within one test, so
// that boxes of an earlier step are not counted again. Qt Test runs init() and cleanup() around
// every data row, so rows share no window and no work folder.
class TestPraticaGuard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void secondProgram_data();
    void secondProgram();
    void changedOnDisk_data();
    void changedOnDisk();
    void saveTargets_data();
    void saveTargets();
    void hostileOpens_data();
    void hostileOpens();
    void logo_data();
    void logo();
    void logoScaledOnReading();
    void longNotes();

private:
    // Drives the next file dialogs: selects `path` and accepts; a dialog that
    // stays open (a refused name) is cancelled and noted.
    void answerFileDialog(const QString &path);
    QString saveSample(const QString &name);

    // Stands in for the home folder during the whole run, unlike m_dir, which is new for each row.
    QTemporaryDir m_home;
    std::unique_ptr<WorkDir> m_dir;
    std::unique_ptr<ModalWatcher> m_watcher;
    // Declared after the watcher and the work folder, so that it is destroyed before them even if
    // cleanup() did not run; cleanup() keeps the same order.
    std::unique_ptr<PraticaWindow> m_window;
    // Set by answerFileDialog() to tell whether the last file dialog was still visible after
    // accept(), which is how a name refused inside the dialog shows itself.
    bool m_stayedOpen = false;
};

// On Unix, QSettings looks in XDG_CONFIG_HOME before it falls back to .config under HOME, so both
// are redirected. This has to happen before a window or a QSettings object is made, or the tests
// would read and change the settings of whoever runs them.
void TestPraticaGuard::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", m_home.filePath(".config").toUtf8());
    QVERIFY(QDir(m_home.path()).mkpath("Documents"));
}

// The reference data is put in place and the watcher made before the window exists, so the window
// finds the former and anything modal it opens meets the latter.
void TestPraticaGuard::init()
{
    m_dir = std::make_unique<WorkDir>();
    QVERIFY(m_dir->installReference());
    m_watcher = std::make_unique<ModalWatcher>();
    m_window = std::make_unique<PraticaWindow>();
    m_window->show();
    m_stayedOpen = false;
}

void TestPraticaGuard::cleanup()
{
    // Removing the group takes "azienda/logo" with it. logo() removes that key itself at its end,
    // but a failed check returns early, and the leftover path would then change the PDF exports of
    // the following tests.
    QSettings(QStringLiteral("Brisola"), QStringLiteral("Brisola")).remove("azienda");
    m_window.reset();
    m_watcher.reset();
    m_dir.reset();
}

void TestPraticaGuard::answerFileDialog(const QString &path)
{
    // The path is captured by value because the handler runs later, from within the modal dialog,
    // when this function has long returned. It stays in force until another handler is set.
    m_watcher->setDialogHandler([this, path](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        // A dialog that is not a file dialog is dismissed, so that an unexpected one cannot block
        // the test.
        if (!files || path.isEmpty()) {
            dialog->reject();
            return;
        }
        // While the name field has the focus, selectFile() leaves its text alone and the path
        // would not be taken over. The field is looked up by the name it has in Qt's own dialog,
        // hence the null check.
        if (auto *name = files->findChild<QLineEdit *>("fileNameEdit"))
            name->clearFocus();
        files->selectFile(path);
        // A refused name leaves the dialog visible after accept(). It must then be rejected, or
        // its modal loop would go on and the call under test would never return.
        dialog->accept();
        m_stayedOpen = files->isVisible();
        if (m_stayedOpen)
            files->reject();
    });
}

// The save function's result is true in a condition when it failed, so the empty string means
// failure here and callers check for it before they use the path.
QString TestPraticaGuard::saveSample(const QString &name)
{
    const QString path = m_dir->filePath(name);
    return brisola::pratica::savePraticaFile(path, samplePratica()) ? QString() : path;
}

// The standard buttons carry the three choices of the question: Open for read-only, Apply for a
// copy, Cancel for neither. The outcome text selects the branch of checks in secondProgram().
void TestPraticaGuard::secondProgram_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("read-only") << int(QMessageBox::Open) << "read-only";
    QTest::newRow("copy") << int(QMessageBox::Apply) << "copy";
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << "nothing";
}

void TestPraticaGuard::secondProgram()
{
    QFETCH(int, button);
    QFETCH(QString, outcome);
    const QString path = saveSample("Bianchi_Lucia.brisola");
    QVERIFY(!path.isEmpty());
    const QByteArray bytes = readAll(path);
    // The lock lies in the job's own folder, named after the file with a dot in front and ".lock"
    // behind.
    const QString lock = m_dir->filePath(".Bianchi_Lucia.brisola.lock");

    auto other = std::make_unique<Child>(QStringList { path, "resta" });
    // The window may open the file only after the child has reported; otherwise the two would race
    // for the lock and the question might not appear.
    QVERIFY(other->saidOpen());
    QVERIFY(QFileInfo::exists(lock));

    m_watcher->expectBoxes(1);
    m_watcher->setBoxAnswer(button);
    const bool opened = m_window->openFile(path);
    const QList<ModalWatcher::Seen> boxes = m_watcher->boxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.at(0).kind, QString("question"));
    QCOMPARE(boxes.at(0).title, QString("Pratica in uso"));
    // The host name differs from machine to machine, so the text is checked in two parts: up to
    // "su " here, and from the closing bracket on below. The process id is compared exactly, which
    // shows that the message names the real holder.
    QVERIFY2(boxes.at(0).text.startsWith("La pratica \"Bianchi_Lucia.brisola\" è aperta in un "
                                         "altro programma (praticachild, processo "
                 + QString::number(other->pid()) + " su "),
        qPrintable(boxes.at(0).text));
    QVERIFY(boxes.at(0).text.endsWith(").\nAprirla in sola lettura, o aprirne una copia da "
                                      "salvare con un altro nome?"));
    m_watcher->clear();

    if (outcome == "nothing") {
        QVERIFY(!opened);
        QCOMPARE(m_window->filePath(), QString());
        QVERIFY(m_window->pratica().entries.empty());
    } else if (outcome == "copy") {
        QVERIFY(opened);
        QVERIFY(m_window->pratica() == samplePratica());
        QCOMPARE(m_window->filePath(), QString()); // a job of its own: Salva asks where
        QVERIFY(m_window->isModified());
        QVERIFY(!m_window->isReadOnly());
    } else {
        QVERIFY(opened);
        QVERIFY(m_window->pratica() == samplePratica());
        QCOMPARE(m_window->filePath(), path);
        QVERIFY(m_window->isReadOnly());
        QVERIFY(m_window->windowTitle().contains("Bianchi_Lucia.brisola (sola lettura)"));
        // Salva does not write over it: it asks for another file, and the job
        // file itself is refused there.
        auto *committente = m_window->findChild<QLineEdit *>("lineEdit_committente");
        // The text goes at the end of the sample's name, giving "Bianchi Lucia bis", which is
        // looked for in the new file further down.
        QTest::keyClicks(committente, " bis");
        m_watcher->expectBoxes(1);
        // The path offered is the read-only job itself. The refusal keeps the dialog open, the
        // handler cancels it, and so salva() returns false.
        answerFileDialog(path);
        QVERIFY(!m_window->salva());
        QVERIFY(m_stayedOpen);
        QCOMPARE(describe(m_watcher->boxes()),
            QStringList { "critical|Errore di Salvataggio|Si è verificato un errore durante il "
                          "salvataggio del file:\n'"
                + path + "' è la pratica aperta in sola lettura: scegli un altro nome" });
        m_watcher->clear();
        // Another name is saved, and becomes the job's own file.
        const QString other2 = m_dir->filePath("Bianchi_bis.brisola");
        answerFileDialog(other2);
        QVERIFY(m_window->salva());
        QCOMPARE(m_window->filePath(), other2);
        QVERIFY(!m_window->isReadOnly());
        QCOMPARE(committenteIn(other2), std::string("Bianchi Lucia bis"));
        // The lock follows the job to its new file, so another program is now warned about that
        // one.
        QVERIFY(QFileInfo::exists(m_dir->filePath(".Bianchi_bis.brisola.lock")));
    }
    // Holds for all three answers: whatever was chosen, the file held by the other program keeps
    // its bytes.
    QCOMPARE(readAll(path), bytes);

    // Once the other program is killed its lock is stale: the job opens with no
    // question, and the lock is this program's.
    other->kill();
    // Shows that the lock file really was left behind; without this the opening below could
    // succeed merely because no lock was there.
    QVERIFY(QFileInfo::exists(lock));
    m_watcher->expectBoxes(0);
    m_watcher->setBoxAnswer(QMessageBox::No); // "Salvare le modifiche" is not asked here
    QVERIFY(m_window->openFile(path));
    QVERIFY(!m_window->isReadOnly());
    QCOMPARE(m_window->filePath(), path);
    QVERIFY(m_watcher->boxes().isEmpty());
    QVERIFY(!brisola::pratica::otherHolder(path).has_value());
    // The probe never tries to lock, it only reads who is written in the file, so it neither takes
    // the lock over nor deletes it when it goes out of scope.
    QLockFile probe(lock);
    qint64 holder = 0;
    QString host;
    QString program;
    QVERIFY(probe.getLockInfo(&holder, &host, &program));
    QCOMPARE(holder, QCoreApplication::applicationPid());
    // Opened again here (from the recent files, say): no question, still ours.
    QVERIFY(m_window->openFile(path));
    QVERIFY(!m_window->isReadOnly());
    QVERIFY(m_watcher->boxes().isEmpty());
    QVERIFY(QFileInfo::exists(lock));
}

void TestPraticaGuard::changedOnDisk_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("yes") << int(QMessageBox::Yes);
    QTest::newRow("no") << int(QMessageBox::No);
    QTest::newRow("save-as") << int(QMessageBox::Save);
}

// Three versions of one field tell the writers apart: "Qui" is saved by the window, "Altrove" is
// written by the child, and "Qui ancora" is in the window but not yet on disk. Which of them ends
// up in which file shows what each answer did.
void TestPraticaGuard::changedOnDisk()
{
    QFETCH(int, button);
    const QString path = saveSample("lavoro.brisola");
    QVERIFY(!path.isEmpty());
    QVERIFY(m_window->openFile(path));
    auto *committente = m_window->findChild<QLineEdit *>("lineEdit_committente");
    // With the old text selected the first key replaces it, so the field ends up as "Qui" alone.
    committente->selectAll();
    // The sample was sent to ENEA (it has a CPID): the first change asks, "Sì".
    m_watcher->expectBoxes(1);
    m_watcher->setBoxAnswer(QMessageBox::Yes);
    QTest::keyClicks(committente, "Qui");
    // Three keystrokes but one box: after a "Sì" the later changes are not questioned again.
    QCOMPARE(m_watcher->boxes().size(), 1);
    m_watcher->clear();

    // Saved once with nothing changed elsewhere: no question.
    QVERIFY(m_window->salva());
    QCOMPARE(committenteIn(path), std::string("Qui"));
    QVERIFY(m_watcher->boxes().isEmpty());

    // Another program (one that knows no locks) writes the same file.
    Child other(QStringList { path, "scrivi", "Altrove" });
    // The child must have ended before the checks go on, so that its write is complete when the
    // window compares the file.
    QVERIFY(other.finishedNormally());
    // Confirms that the file did change under the window; otherwise the missing or present
    // question below would prove nothing.
    QCOMPARE(committenteIn(path), std::string("Altrove"));
    QTest::keyClicks(committente, " ancora");

    const QString elsewhere = m_dir->filePath("copia.brisola");
    m_watcher->expectBoxes(1);
    m_watcher->setBoxAnswer(button);
    // Armed for all the rows, though only the "save-as" answer leads on to a file dialog.
    answerFileDialog(elsewhere);
    const bool saved = m_window->salva();
    QCOMPARE(describe(m_watcher->boxes()),
        QStringList { "question|Pratica|La pratica è stata modificata da un altro programma. "
                      "Sovrascriverla?" });
    if (button == QMessageBox::Yes) {
        QVERIFY(saved);
        QCOMPARE(committenteIn(path), std::string("Qui ancora"));
        QVERIFY(!m_window->isModified());
    } else if (button == QMessageBox::No) {
        // A declined save must lose neither side: the other program's version stays on disk, and
        // the window still counts its own as unsaved.
        QVERIFY(!saved);
        QCOMPARE(committenteIn(path), std::string("Altrove"));
        QVERIFY(m_window->isModified());
    } else {
        QVERIFY(saved);
        QCOMPARE(committenteIn(path), std::string("Altrove"));
        QCOMPARE(committenteIn(elsewhere), std::string("Qui ancora"));
        QCOMPARE(m_window->filePath(), elsewhere);
    }
}

// Each row is one way of saving onto one target. "boxes" lists the messages in the order they
// appear, with "?" for the replace question Qt asks by itself, and "answers" holds replies for the
// questions only: "pdf-fifo" shows two boxes but needs one answer, since the second is a plain
// error message. The files named as targets are created in saveTargets().
void TestPraticaGuard::saveTargets_data()
{
    QTest::addColumn<QString>("save"); // "salvaCome", "pdf" or "report"
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("boxes"); // {path} stands for the path chosen
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("written");

    const QString pre = "critical|Errore di Salvataggio|Si è verificato un errore durante il "
                        "salvataggio del file:\n";
    const QString reference = pre
        + "'{path}' è il file dei dati di riferimento che il programma legge: scegli un altro nome";
    const QString fifo
        = pre + "'{path}' non è un file ma è una pipe con nome (FIFO): non viene sostituito";
    const QString done
        = "information|Salvataggio Completato|Il file è stato salvato correttamente.";
    const QString jobQuestion = "question|Esporta PDF|Il file \"altra.brisola\" è una pratica di "
                                "Brisola.\nSostituirla? La pratica andrà persa.";
    const QList<int> none;
    // clang-format off
    QTest::newRow("job-reference")      << "salvaCome" << "data.sqlite"      << QStringList { reference } << none << false;
    // The name looks like a job's, but the link leads to the reference data, so the refusal must
    // depend on the file reached and not on the name typed.
    QTest::newRow("job-reference-link") << "salvaCome" << "rif.brisola"      << QStringList { reference } << none << false;
    // SQLite keeps its write-ahead log beside the database under this name; replacing it can
    // damage the database just as well, so it is refused with the same message.
    QTest::newRow("job-reference-wal")  << "salvaCome" << "data.sqlite-wal"  << QStringList { reference } << none << false;
    QTest::newRow("job-fifo")           << "salvaCome" << "tubo.brisola"     << QStringList { "?", fifo } << QList<int> { QMessageBox::Yes } << false;
    QTest::newRow("job-blanks")         << "salvaCome" << "   "              << QStringList { pre + "il nome del file è vuoto o fatto solo di spazi: scegli un nome" } << none << false;
    // 300 one-byte letters are over the 255 bytes allowed for a name.
    QTest::newRow("job-too-long")       << "salvaCome" << QString(300, u'a') << QStringList { pre + "il nome del file è troppo lungo per il file system (al massimo 255 byte): scegli un nome più corto" } << none << false;
    QTest::newRow("pdf-reference")      << "pdf"       << "data.sqlite"      << QStringList { reference } << none << false;
    QTest::newRow("pdf-reference-link") << "pdf"       << "rif.brisola"      << QStringList { reference } << none << false;
    QTest::newRow("pdf-fifo")           << "pdf"       << "tubo.brisola"     << QStringList { "?", fifo } << QList<int> { QMessageBox::Yes } << false;
    QTest::newRow("pdf-open-job")       << "pdf"       << "aperta.brisola"   << QStringList { pre + "'{path}' è il file della pratica aperta: scegli un altro nome" } << none << false;
    QTest::newRow("pdf-open-job-link")  << "pdf"       << "link.pdf"         << QStringList { pre + "'{path}' è il file della pratica aperta: scegli un altro nome" } << none << false;
    QTest::newRow("pdf-other-job-no")   << "pdf"       << "altra.brisola"    << QStringList { jobQuestion } << QList<int> { QMessageBox::No } << false;
    // Two separate confirmations, the program's about losing a job and then Qt's about replacing a
    // file; only after both is the PDF written.
    QTest::newRow("pdf-other-job-yes")  << "pdf"       << "altra.brisola"    << QStringList { jobQuestion, "?", done } << QList<int> { QMessageBox::Yes, QMessageBox::Yes } << true;
    // The target is a copy of a job under a PDF name, so the question can only come from looking
    // into the file.
    QTest::newRow("pdf-job-by-content") << "pdf"       << "altra.pdf"        << QStringList { QString(jobQuestion).replace("altra.brisola", "altra.pdf") } << QList<int> { QMessageBox::No } << false;
    QTest::newRow("pdf-new")            << "pdf"       << "nuova.pdf"        << QStringList { done } << none << true;
    QTest::newRow("report-reference")   << "report"    << "data.sqlite"      << QStringList { reference } << none << false;
    QTest::newRow("report-fifo")        << "report"    << "tubo.brisola"     << QStringList { "?", fifo } << QList<int> { QMessageBox::Yes } << false;
    QTest::newRow("report-open-job")    << "report"    << "aperta.brisola"   << QStringList { pre + "'{path}' è il file della pratica aperta: scegli un altro nome" } << none << false;
    QTest::newRow("report-open-link")   << "report"    << "link.pdf"         << QStringList { pre + "'{path}' è il file della pratica aperta: scegli un altro nome" } << none << false;
    QTest::newRow("report-other-job")   << "report"    << "altra.brisola"    << QStringList { QString(jobQuestion).replace("Esporta PDF", "Salva Report") } << QList<int> { QMessageBox::No } << false;
    QTest::newRow("report-new")         << "report"    << "nuovo.txt"        << QStringList { "information|Salvataggio completato|salvato" } << none << true;
    // clang-format on
}

void TestPraticaGuard::saveTargets()
{
    QFETCH(QString, save);
    QFETCH(QString, target);
    QFETCH(QStringList, boxes);
    QFETCH(QList<int>, answers);
    QFETCH(bool, written);

    const QString reference = m_dir->filePath("data.sqlite");
    const QByteArray referenceBytes = readAll(reference);
    // All the targets are made anew for each row, including those it does not use, so a row can be
    // run alone. On Unix QFile::link() makes symbolic links.
    QVERIFY(QFile::link(reference, m_dir->filePath("rif.brisola")));
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir->filePath("tubo.brisola")).constData(), 0600), 0);
    const QString open = saveSample("aperta.brisola");
    QVERIFY(QFile::link(open, m_dir->filePath("link.pdf")));
    QVERIFY(!saveSample("altra.brisola").isEmpty());
    // The same bytes as the job, under a suffix that does not give it away.
    QVERIFY(QFile::copy(m_dir->filePath("altra.brisola"), m_dir->filePath("altra.pdf")));
    QVERIFY(m_window->openFile(open));
    const QByteArray openBytes = readAll(open);

    // A name of blanks only is joined to the folder here directly, so that the blanks reach the
    // dialog as they are.
    const QString path
        = target.trimmed().isEmpty() ? m_dir->path() + "/" + target : m_dir->filePath(target);
    // lstat() looks at the name itself and does not follow a link, so a link replaced by a regular
    // file would be noticed. When nothing can be found under the name the value is 0, which is
    // also how "not created" is recognised afterwards.
    const mode_t typeBefore = [&] {
        struct stat info { };
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
    }();
    // A named pipe is never read here: that would wait for a writer.
    const QByteArray before = S_ISREG(typeBefore) ? readAll(path) : QByteArray();
    m_watcher->expectBoxes(boxes.size());
    m_watcher->setBoxAnswers(answers);
    answerFileDialog(path);
    if (save == "pdf") {
        m_window->esportaPDF();
    } else if (save == "report") {
        // The main window's and the screen dialogs' report save.
        const brisola::toolkit::ReportSaveSettings settings {
            QStringLiteral("Salva Report"),
            QStringLiteral("report.txt"),
            QStringLiteral("File di testo (*.txt);;Tutti i file (*.*)"),
            QString(),
            QStringLiteral("Si è verificato un errore durante il salvataggio del file:"),
            QStringLiteral("Salvataggio completato"),
            [](const QString &) { return QStringLiteral("salvato"); },
        };
        // The last argument supplies the lines of the report; the single line given here is
        // expected in the file as "una riga" and a newline.
        brisola::toolkit::saveReport(
            m_window.get(), settings, [] { return QStringList { "una riga" }; });
    } else {
        m_window->salvaCome();
    }

    // The wording of Qt's own question is not this program's to fix, so at the places marked "?"
    // whatever was seen is accepted. The loop stops at the shorter list; a box too many or too few
    // still makes the comparison below fail.
    QStringList seen = describe(m_watcher->boxes());
    for (int i = 0; i < boxes.size() && i < seen.size(); ++i) {
        if (boxes.at(i) == "?") // Qt's own question whether to replace the file
            seen[i] = "?";
    }
    QStringList expected = boxes;
    expected.replaceInStrings("{path}", path);
    QCOMPARE(seen, expected);
    QCOMPARE(readAll(reference), referenceBytes);
    QCOMPARE(readAll(open), openBytes);
    struct stat after { };
    const mode_t typeAfter
        = ::lstat(QFile::encodeName(path).constData(), &after) == 0 ? after.st_mode : 0;
    // The kind of file stays (a pipe stays a pipe); a new PDF is a regular file.
    QCOMPARE(typeAfter & S_IFMT, written ? mode_t(S_IFREG) : typeBefore & S_IFMT);
    if (written) {
        // The report is compared whole. A PDF is known only by its opening signature, as the rest
        // of its content is not fixed here.
        QVERIFY(
            save == "report" ? readAll(path) == "una riga\n" : readAll(path).startsWith("%PDF-"));
    } else if (S_ISREG(typeBefore)) {
        QCOMPARE(readAll(path), before);
    }
    // The window still shows the job as saved in its own file.
    QCOMPARE(m_window->filePath(), open);
    QVERIFY(!m_window->isModified());
}

// One reason serves two messages: the dialog's, which names no file, and the one from openFile(),
// which does.
void TestPraticaGuard::hostileOpens_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // clang-format off
    QTest::newRow("fifo")      << "fifo"      << "non è un file ma è una pipe con nome (FIFO)";
    QTest::newRow("zero-link") << "zero-link" << "non è un file ma è un dispositivo";
    QTest::newRow("oversized") << "oversized" << "il file è più grande di 64 MB, il massimo che il programma legge";
    // clang-format on
}

void TestPraticaGuard::hostileOpens()
{
    // Refused in the open dialog, which stays open; and refused by the reader
    // when the file comes another way (a recent file, a drop), without waiting.
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString path = m_dir->filePath("ostile.brisola");
    if (kind == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "zero-link") {
        // The device delivers zeros without end, so a reader that went on to the end of the file
        // would never finish.
        QVERIFY(QFile::link("/dev/zero", path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte over the limit is enough. resize() sets the length without writing that much
        // data, so the row stays quick.
        QVERIFY(file.resize(brisola::files::kReadLimitBytes + 1));
    }
    m_watcher->expectBoxes(1);
    answerFileDialog(path);
    m_window->apri();
    QVERIFY(m_stayedOpen);
    QCOMPARE(describe(m_watcher->boxes()),
        QStringList { "critical|Errore di Apertura|Impossibile aprire la pratica:\n" + reason });
    m_watcher->clear();

    m_watcher->expectBoxes(1);
    QVERIFY(!m_window->openFile(path));
    QCOMPARE(describe(m_watcher->boxes()),
        QStringList {
            "critical|Errore di Apertura|Impossibile aprire la pratica \"ostile.brisola\":\n"
            + reason });
    QCOMPARE(m_window->filePath(), QString());
}

void TestPraticaGuard::logo_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("boxes");
    // 30000 × 30000 is 900 million pixels. The picture is refused from its header, before memory
    // for such an image would be needed.
    const QString huge = "warning|Dati azienda|Impossibile usare il logo \"logo.png\":\nl'immagine "
                         "è di 30000 × 30000 pixel, più dei 40 milioni che il programma legge: "
                         "scegli un'immagine più piccola";
    // clang-format off
    QTest::newRow("huge-png")  << "huge" << QStringList { huge };
    // This one is refused by the file dialog itself, hence the other title and the missing file
    // name; the two warnings come after the dialog has accepted the choice.
    QTest::newRow("fifo")      << "fifo" << QStringList { "critical|Errore di Apertura|Impossibile usare il logo:\nnon è un file ma è una pipe con nome (FIFO)" };
    QTest::newRow("not-image") << "text" << QStringList { "warning|Dati azienda|Impossibile usare il logo \"logo.png\":\nil file non è un'immagine che il programma sa leggere" };
    QTest::newRow("good")      << "good" << QStringList {};
    // clang-format on
}

void TestPraticaGuard::logo()
{
    // Chosen in "Dati azienda…": refused there with a message, so no paper
    // goes without it unannounced; a logo already in the settings that cannot
    // be used is named before the PDF is written without it.
    QFETCH(QString, kind);
    QFETCH(QStringList, boxes);
    const QString path = m_dir->filePath("logo.png");
    if (kind == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "good") {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(path));
    } else {
        QVERIFY(m_dir->installFile("logo.png",
            kind == "huge" ? pngHeaderOnly(30000, 30000) : QByteArray("non un'immagine")));
    }

    QString logoText;
    bool browsed = false;
    m_watcher->expectBoxes(boxes.size());
    // The handler is entered a second time from within itself: click() on the logo button opens
    // the file dialog, which is answered in the inner call before click() returns to the outer
    // one.
    m_watcher->setDialogHandler([&](QDialog *dialog) {
        if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
            if (auto *name = files->findChild<QLineEdit *>("fileNameEdit"))
                name->clearFocus();
            files->selectFile(path);
            // QFileDialog declares accept() protected, while it is public in QDialog. The call is
            // virtual, so going through the base class still runs the file dialog's own checks.
            static_cast<QDialog *>(files)->accept();
            if (files->isVisible())
                files->reject();
            return;
        }
        // Each run browses once; if the company dialog comes up again, or another dialog does, it
        // is dismissed.
        if (dialog->objectName() != "DatiAzienda" || browsed) {
            dialog->reject();
            return;
        }
        // Set before the click, because the handler runs again while the click is still in
        // progress.
        browsed = true;
        dialog->findChild<QPushButton *>("pushButton_logo")->click();
        // Read before accept() closes the dialog: a refused picture must have left the field
        // empty, a good one its full path.
        logoText = dialog->findChild<QLineEdit *>("lineEdit_logo")->text();
        dialog->accept();
    });
    m_window->datiAzienda();
    // Keeps the event loop running for a while, so the test also holds if the dialog is answered
    // only after datiAzienda() has returned.
    QTRY_VERIFY(browsed);
    QCOMPARE(describe(m_watcher->boxes()), boxes);
    QCOMPARE(logoText, kind == "good" ? path : QString());

    if (kind != "huge")
        return;
    // The same picture already in the settings (from an earlier version): the
    // PDF says so before it goes out without it.
    QSettings settings(QStringLiteral("Brisola"), QStringLiteral("Brisola"));
    // Written past the dialog, which has just refused this very file, as there is no other way to
    // get it into the settings. sync() flushes it before the export looks for it.
    settings.setValue("azienda/logo", path);
    settings.sync();
    m_watcher->clear();
    m_watcher->expectBoxes(2);
    answerFileDialog(m_dir->filePath("dichiarazione.pdf"));
    m_window->esportaPDF();
    // The warning is the same as in the dialog with one sentence added, and it comes before the
    // success message: the export is still carried out.
    QCOMPARE(describe(m_watcher->boxes()),
        QStringList({ QString(boxes.at(0)) + "\nIl documento è senza logo.",
            "information|Salvataggio Completato|Il file è stato salvato correttamente." }));
    settings.remove("azienda/logo");
}

void TestPraticaGuard::logoScaledOnReading()
{
    QTemporaryDir dir;
    QImage big(2400, 1200, QImage::Format_RGB32);
    big.fill(Qt::blue);
    QVERIFY(big.save(dir.filePath("grande.png")));
    const auto read = brisola::declarations::readLogo(dir.filePath("grande.png"));
    QVERIFY(std::holds_alternative<QImage>(read));
    // Both sides are halved, from 2400 × 1200 to 1200 × 600, so the proportions stay.
    QCOMPARE(std::get<QImage>(read).size(), QSize(1200, 600));
    // At the pixel limit itself the size is accepted (the header alone is read).
    const QString edge = dir.filePath("limite.png");
    QFile file(edge);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 8000 × 5000 is exactly 40 million, the largest size still allowed. Reading fails all the
    // same, since the file has no real picture data; what counts is that the error is not the one
    // about too many pixels.
    file.write(pngHeaderOnly(8000, 5000));
    // Closed before reading, so that the buffered bytes are in the file.
    file.close();
    const auto atLimit = brisola::declarations::readLogo(edge);
    QVERIFY(std::holds_alternative<QString>(atLimit));
    QVERIFY2(
        !std::get<QString>(atLimit).contains("milioni"), qPrintable(std::get<QString>(atLimit)));
}

void TestPraticaGuard::longNotes()
{
    // A word of a million characters pasted into the notes: cut to the limit the
    // job file reader holds a file to, before the field lays it out, and wrapped
    // anywhere.
    auto *note = m_window->findChild<QPlainTextEdit *>("plainTextEdit_note");
    QCOMPARE(note->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    // These six characters take up part of the allowance, so the paste has to be cut to what is
    // left and not to the full limit.
    note->insertPlainText("Nota: ");
    QApplication::clipboard()->setText(QString(1'000'000, u'x'));
    note->paste();
    QCOMPARE(note->toPlainText().size(), brisola::pratica::kMaxNoteLength);
    QVERIFY(note->toPlainText().startsWith("Nota: xxx"));
    // The text is plain ASCII, so its length is the same number in the field and in the job. A
    // limit reached in accented letters could not be compared this simply.
    QCOMPARE(m_window->pratica().note.size(), std::size_t(brisola::pratica::kMaxNoteLength));
    QVERIFY(m_window->isModified());
    // A job so saved reads back.
    const QString path = m_dir->filePath("note.brisola");
    answerFileDialog(path);
    QVERIFY(m_window->salvaCome());
    QCOMPARE(brisola::pratica::loadPraticaFile(path).index(), std::size_t(0));
}

// Stays at the end, followed by the moc file: the class with Q_OBJECT is declared in this .cpp, so
// its generated code has to be included after it.
BRISOLA_GUI_TEST_MAIN(TestPraticaGuard)
#include "tst_praticaguard.moc"
