// Where a report may be saved: the writer replaces regular files only (through
// a symbolic link, keeping it), and the save dialog refuses names that are no
// names and the reference file the program reads, whatever name leads there.
#include "files/textfile.h"
#include "support/fixtures.h"
#include "support/guitestmain.h"
#include "support/modalwatcher.h"
#include "toolkit/reportsave.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using brisola::test::describe;
using brisola::test::folderEntries;
using brisola::test::ModalWatcher;
using brisola::test::WorkDir;

namespace {

// A file that cannot be opened gives empty bytes, so a comparison with the expected report text
// fails instead of needing a check of its own.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Uses lstat, which does not follow links: a symbolic link is reported as S_IFLNK and not as the
// type of its target. The result is 0 when nothing exists at the path.
mode_t typeOf(const QString &path)
{
    struct stat info { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

// The two lines each successful save writes. On disk they become "prima riga\nseconda riga\n",
// with a line break after the last one too.
const QStringList kLines { QStringLiteral("prima riga"), QStringLiteral("seconda riga") };

} // namespace

// Two layers are tested. writerTargets calls the file writer directly, while the dialog tests run
// saveReport with a ModalWatcher answering the windows it opens. The dialog tests share one home
// folder, prepared in initTestCase, so files saved by one row are still there for the next.
class TestSaveTargets : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void writerTargets_data();
    void writerTargets();
    void dialogNames_data();
    void dialogNames();
    void dialogStateStaysInOwnFolder();

private:
    // Installs the handler that types the path into the save dialog and accepts it. m_watcher must
    // already exist, and the call must come before saveReport, which runs the dialog.
    void answerSaveDialog(const QString &path);

    QTemporaryDir m_home;
    std::unique_ptr<ModalWatcher> m_watcher;
    // Written by the dialog handler: true when accept() left the dialog visible, that is, when the
    // name was refused. The test reads it after saveReport has returned.
    bool m_stayedOpen = false;
};

void TestSaveTargets::initTestCase()
{
    // A home of our own, set before the first QSettings fixes its default folder.
    QVERIFY(m_home.isValid());
    QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("Documents")));
    qputenv("HOME", m_home.path().toLocal8Bit());
    // User settings are kept under this folder, and dialogStateStaysInOwnFolder looks for the
    // files there.
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral(".config")).toLocal8Bit());
}

// Each kind names what writerTargets puts at the path before saving. A refused row carries the end
// of the message, which the test completes with the quoted path.
void TestSaveTargets::writerTargets_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("refusal"); // after "'{path}'"; empty when the save goes through
    // clang-format off
    QTest::newRow("new-file")      << "new"       << "";
    QTest::newRow("regular")       << "regular"   << "";
    QTest::newRow("link-to-file")  << "link"      << "";
    QTest::newRow("folder")        << "folder"    << " non è un file ma è una cartella: non viene sostituito";
    QTest::newRow("fifo")          << "fifo"      << " non è un file ma è una pipe con nome (FIFO): non viene sostituito";
    QTest::newRow("device")        << "device"    << " non è un file ma è un dispositivo: non viene sostituito";
    // The message describes the pipe behind the link, yet the path it quotes is that of the link.
    QTest::newRow("link-to-fifo")  << "link-fifo" << " non è un file ma è una pipe con nome (FIFO): non viene sostituito";
    QTest::newRow("dangling-link") << "dangling"  << " è un collegamento simbolico a un file che non esiste";
    // clang-format on
}

void TestSaveTargets::writerTargets()
{
    QFETCH(QString, kind);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString path = dir.filePath("report.txt");
    const QString real = dir.filePath("real.txt");
    const QByteArray name = QFile::encodeName(path);
    if (kind == "regular") {
        // The temporary QFile closes at the end of the statement and leaves an empty regular file
        // behind.
        QVERIFY(QFile(path).open(QIODevice::WriteOnly));
    } else if (kind == "link") {
        QFile old(real);
        // "vecchio\n" is 8 bytes. The old content must be gone after the save.
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("vecchio\n") == 8);
        old.close();
        // The target is relative and so resolved from the link's own folder. symLinkTarget() later
        // gives it back as an absolute path, which is why it can be compared with real.
        QVERIFY(QFile::link("real.txt", path));
    } else if (kind == "folder") {
        QVERIFY(QDir(dir.path()).mkdir("report.txt"));
    } else if (kind == "fifo") {
        // Nothing reads from this pipe. A writer that opened it in the ordinary blocking way would
        // wait for a reader, so the refusal has to come from looking at the type first.
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (kind == "device") {
        // A node of the null device in our own folder: harmless even if written.
        if (::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            QSKIP("cannot make a device node here (not root, or a nodev file system)");
    } else if (kind == "link-fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(real).constData(), 0600), 0);
        QVERIFY(QFile::link("real.txt", path));
    } else if (kind == "dangling") {
        QVERIFY(QFile::link("gone.txt", path));
    }
    // Both are taken after the target has been set up and before the write, so a refused save can
    // be shown to have changed neither the kind of entry nor the folder's content.
    const mode_t typeBefore = typeOf(path);
    const QStringList before = folderEntries(dir.path());

    const auto error = brisola::files::writeTextLines(path, kLines);
    if (!refusal.isEmpty()) {
        // With value_or a save that goes through by mistake compares as an empty text against the
        // message, and the failure shows both.
        QCOMPARE(error.value_or(QString()), "'" + path + "'" + refusal);
        QCOMPARE(typeOf(path), typeBefore);
        QCOMPARE(folderEntries(dir.path()), before);
        return;
    }
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    QCOMPARE(readAll(path), QByteArray("prima riga\nseconda riga\n"));
    if (kind == "link") {
        QCOMPARE(typeOf(path), mode_t(S_IFLNK)); // the link stays, its file is replaced
        QCOMPARE(QFile::symLinkTarget(path), real);
    } else {
        QCOMPARE(typeOf(path), mode_t(S_IFREG));
    }
    // No temporary file is left beside it.
    const QStringList expected
        = kind == "link" ? QStringList { "real.txt", "report.txt" } : QStringList { "report.txt" };
    QCOMPARE(folderEntries(dir.path()), expected);
}

void TestSaveTargets::answerSaveDialog(const QString &path)
{
    m_stayedOpen = false;
    // The path is captured by value because the handler runs later, inside saveReport, when this
    // function has already returned.
    m_watcher->setDialogHandler([this, path](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        // Any other dialog is rejected at once, so that an unexpected one cannot keep the test
        // waiting.
        if (!files) {
            dialog->reject();
            return;
        }
        // While the dialog is visible and its name field has the focus, selectFile() does not
        // replace the text there. Without this step the proposed name could be saved instead of
        // the path under test.
        if (QWidget *focused = files->focusWidget())
            focused->clearFocus();
        files->selectFile(path);
        // accept() is protected in QFileDialog but public in QDialog. The cast makes it callable,
        // and being virtual it still runs the file dialog's own checks.
        static_cast<QDialog *>(files)->accept();
        // A dialog still visible here has refused the name. It is then rejected, because
        // saveReport would otherwise go on waiting for another one.
        m_stayedOpen = files->isVisible();
        if (m_stayedOpen)
            files->reject();
    });
}

void TestSaveTargets::dialogNames_data()
{
    QTest::addColumn<QString>("name"); // in Documents; {REF} for the reference file's folder
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("refusal"); // empty: saved

    // In the "blanks-and-suffix" row the name is "  .txt": it is refused as blank although the
    // suffix itself is there.
    const QString blanks = "il nome del file è vuoto o fatto solo di spazi: scegli un nome";
    const QString tooLong = "il nome del file è troppo lungo per il file system (al massimo 255 "
                            "byte): scegli un nome più corto";
    const QString reference = "' è il file dei dati di riferimento che il programma legge: "
                              "scegli un altro nome";
    // clang-format off
    QTest::newRow("blanks")              << "   "                       << "txt" << blanks;
    QTest::newRow("blanks-no-suffix")    << "   "                       << ""    << blanks;
    QTest::newRow("tab-and-blanks")      << " \t "                      << "txt" << blanks;
    QTest::newRow("blanks-and-suffix")   << "  .txt"                    << "txt" << blanks;
    QTest::newRow("too-long")            << QString(252, u'a') + ".txt" << ""    << tooLong;
    // 128 characters, 256 bytes: the limit counts bytes.
    QTest::newRow("too-long-in-bytes")   << QString(128, u'è')          << ""    << tooLong;
    // 251 letters and the 4 characters of ".txt" make exactly 255 bytes, the longest name
    // accepted. The "too-long" row has one letter more, 256 bytes.
    QTest::newRow("longest")             << QString(251, u'a') + ".txt" << ""    << "";
    // Blanks are refused only when nothing else is in the name. Here the leading one is kept in
    // the saved file's name.
    QTest::newRow("leading-blank")       << " report.txt"               << "txt" << "";
    QTest::newRow("reference")           << "{REF}/data.sqlite"         << ""    << reference;
    QTest::newRow("reference-dotdot")    << "{REF}/sub/../data.sqlite"  << ""    << reference;
    QTest::newRow("reference-link")      << "link.sqlite"               << ""    << reference;
    // A hard link is a second name for the same file. Resolving the path does not lead back to
    // data.sqlite, so only the identity of the file itself can give it away.
    QTest::newRow("reference-hard-link") << "{REF}/copy.sqlite"         << ""    << reference;
    // SQLite keeps its write-ahead log under this name beside the database, so a report there
    // would get in its way even when no such file exists yet.
    QTest::newRow("reference-wal")       << "{REF}/data.sqlite-wal"     << ""    << reference;
    // Neither the folder nor the suffix is the reason for a refusal: another .sqlite name beside
    // the reference file is accepted.
    QTest::newRow("other-sqlite")        << "{REF}/other.sqlite"        << ""    << "";
    // clang-format on
}

void TestSaveTargets::dialogNames()
{
    QFETCH(QString, name);
    QFETCH(QString, suffix);
    QFETCH(QString, refusal);
    WorkDir dir;
    QVERIFY(dir.installReference());
    const QString reference = dir.filePath("data.sqlite");
    // The folder has to exist for "{REF}/sub/../data.sqlite" to lead to the reference file.
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    QVERIFY(::link(QFile::encodeName(reference).constData(),
                QFile::encodeName(dir.filePath("copy.sqlite")).constData())
        == 0);
    const QString documents = m_home.filePath("Documents");
    // Documents outlives the row while WorkDir is new each time, so a link left by an earlier row
    // would point to a reference file of that row.
    QFile::remove(documents + "/link.sqlite");
    QVERIFY(QFile::link(reference, documents + "/link.sqlite"));
    const QByteArray referenceBytes = readAll(reference);

    QString path = name.startsWith("{REF}") ? QString(name).replace("{REF}", dir.path())
                                            : documents + "/" + name;
    // Listed once the links and folders above are in place. Documents may also hold reports saved
    // by earlier rows, which count as already there.
    const QStringList documentsBefore = folderEntries(documents);
    const QStringList workBefore = folderEntries(dir.path());

    const brisola::toolkit::ReportSaveSettings settings {
        QStringLiteral("Salva Report"),
        QStringLiteral("proposto.txt"),
        QStringLiteral("File di testo (*.txt);;Tutti i file (*.*)"),
        suffix,
        QStringLiteral("Impossibile salvare il file:"),
        QStringLiteral("Salvataggio completato"),
        [](const QString &saved) { return QStringLiteral("Salvato in:\n") + saved; },
    };
    m_watcher = std::make_unique<ModalWatcher>();
    m_watcher->setBoxAnswer(QMessageBox::Yes); // replace an existing file, if asked
    m_watcher->expectBoxes(1); // the completion or the refusal
    answerSaveDialog(path);
    // Returns only after the handler has dealt with the dialog, so the boxes and m_stayedOpen can
    // be read straight afterwards.
    brisola::toolkit::saveReport(nullptr, settings, [] { return kLines; });

    if (refusal.isEmpty()) {
        if (!suffix.isEmpty() && !QFileInfo(path).fileName().contains(u'.'))
            path += "." + suffix;
        QCOMPARE(describe(m_watcher->boxes()),
            QStringList { "information|Salvataggio completato|Salvato in:\n" + path });
        QCOMPARE(readAll(path), QByteArray("prima riga\nseconda riga\n"));
    } else {
        // The reference refusal starts with the closing quote of a path, so the quoted path is put
        // before it. The texts about blank and too long names mention no path and are used as they
        // are.
        const QString detail = refusal.startsWith(u'\'') ? "'" + path + refusal : refusal;
        // No question whether to replace the file comes first, only the refusal, and
        // the dialog stays open for another name.
        // Qt's dialog gives "sub/../" back as typed or already cleaned, depending on
        // whether its folder model has read "sub" yet.
        QStringList boxes = describe(m_watcher->boxes());
        boxes.replaceInStrings("/sub/../", "/");
        QCOMPARE(boxes,
            QStringList { "critical|Errore di Salvataggio|Impossibile salvare il file:\n"
                + QString(detail).replace("/sub/../", "/") });
        QVERIFY(m_stayedOpen);
        QCOMPARE(folderEntries(documents), documentsBefore);
        QCOMPARE(folderEntries(dir.path()), workBefore);
    }
    // Checked for refused and accepted rows alike: no save may alter the reference file, be it
    // through a link, a hard link or a roundabout path.
    QCOMPARE(readAll(reference), referenceBytes);
    m_watcher.reset();
}

// Qt's file dialog keeps its history in a settings file of its own; the save
// puts it in the program's configuration folder, not in the user's shared
// QtProject.conf, and leaves the default place as it was for other settings.
void TestSaveTargets::dialogStateStaysInOwnFolder()
{
    const QString config = m_home.filePath(QStringLiteral(".config"));
    WorkDir dir;
    m_watcher = std::make_unique<ModalWatcher>();
    // The folder differs from the shared Documents, and the handler must be set on the watcher
    // made just above.
    answerSaveDialog(dir.filePath("stato.txt"));
    m_watcher->expectBoxes(1);
    const brisola::toolkit::ReportSaveSettings settings {
        QStringLiteral("Salva Report"),
        QStringLiteral("proposto.txt"),
        QStringLiteral("File di testo (*.txt)"),
        QStringLiteral("txt"),
        QStringLiteral("Impossibile salvare il file:"),
        QStringLiteral("Salvataggio completato"),
        [](const QString &) { return QStringLiteral("ok"); },
    };
    brisola::toolkit::saveReport(nullptr, settings, [] { return kLines; });
    QCOMPARE(describe(m_watcher->boxes()), QStringList { "information|Salvataggio completato|ok" });
    m_watcher.reset();

    QVERIFY(!QFileInfo::exists(config + "/QtProject.conf"));
    // QSettings opens a missing file without complaint, as an empty one. The proof that the
    // history was written here is the "FileDialog" group checked next.
    const QSettings history(config + "/brisola/QtProject.conf", QSettings::IniFormat);
    QVERIFY2(history.childGroups().contains("FileDialog"), qPrintable(history.fileName()));
    // A settings object made after the save must still land directly in the configuration folder.
    // If saveReport left its own folder set as the default, the name would contain "brisola".
    const QSettings other(QSettings::UserScope, QStringLiteral("Altro"));
    QCOMPARE(other.fileName(), config + "/Altro.conf");
}

BRISOLA_GUI_TEST_MAIN(TestSaveTargets)
#include "tst_savetargets.moc"
