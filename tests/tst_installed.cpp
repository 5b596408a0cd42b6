// The program as installed: its command line, where it finds the reference
// file, its start from a menu (an empty working directory) and Qt's own
// strings in Italian. The fixture "installed" has put a DESTDIR install with
// the prefix /usr into BRISOLA_STAGE.
#include "app/startup.h"
#include "dialogs/infodialogschermvert.h"
#include "mainwindow/widget.h"
#include "praticawindow/printmodule.h"
#include "support/fixtures.h"
#include "support/guitestmain.h"
#include "support/modalwatcher.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>

using brisola::reference::ReferenceOrigin;
using brisola::test::ModalWatcher;
using brisola::test::WorkDir;

namespace {

// The installed paths below are all built from this one. It must stay first, since constants of
// one file are initialised in the order they are written.
const QString kStage = QStringLiteral(BRISOLA_STAGE);
const QString kInstalledExe = kStage + QStringLiteral("/usr/bin/brisola");
const QString kInstalledCheckdb = kStage + QStringLiteral("/usr/bin/brisola-checkdb");
const QString kInstalledImporta = kStage + QStringLiteral("/usr/bin/brisola-importa");
const QString kInstalledPratica = kStage + QStringLiteral("/usr/bin/brisola-pratica");
const QString kInstalledShare = kStage + QStringLiteral("/usr/share");
const QString kInstalledData = kInstalledShare + QStringLiteral("/brisola/data.sqlite");

// Result of one child process. Test finished before relying on exitCode, which means nothing after
// a crash.
struct Run {
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program as a desktop menu would, minus the display: no DISPLAY, no
// WAYLAND_DISPLAY and no platform chosen, so a program that tried to open a
// window would abort.
Run runProgram(const QString &program, const QStringList &args, const QString &workDir,
    const QString &dataHome, const QString &dataDirs)
{
    // The test has its own display settings, which a child would inherit; they are taken out of a
    // copy, so the test's environment is untouched.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        env.remove(QString::fromLatin1(name));
    // Both variables are set on each run, so the data folders of the machine's user and system do
    // not enter the search.
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    env.insert(QStringLiteral("XDG_DATA_DIRS"), dataDirs);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workDir);
    process.start(program, args);
    Run run;
    // False if the program could not be started, crashed or ran past 30 seconds. A process still
    // running is killed when the QProcess is destroyed on return.
    run.finished = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    // The messages hold characters outside ASCII, such as the apostrophe in "l’opzione", so the
    // bytes are decoded as UTF-8 whatever the locale.
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Turns "&Copy\tCtrl+C" into "Copy", so that a label can be compared as a whole entry.
QString withoutMnemonic(QString text)
{
    text = text.section(u'\t', 0, 0); // the menus add the shortcut after a tab
    return text.remove(u'&');
}

// Visible texts of Qt's own dialogs and menus: a question box with Yes and
// No, the save dialog and the context menu of a line edit.
QStringList qtTexts()
{
    // The widgets are built anew on each call and never shown, so the texts follow the translators
    // installed at that moment. This lets qtStringsItalian call it before, during and after a
    // translation.
    QStringList texts;
    QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("x"),
        QMessageBox::Yes | QMessageBox::No);
    for (QAbstractButton *button : box.buttons())
        texts << withoutMnemonic(button->text());

    QFileDialog dialog;
    // A native dialog would offer no Qt labels or buttons to search.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // In the default open mode the button would read "Open", and the "Save" row would find
    // nothing.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        texts << withoutMnemonic(label->text());
    for (const QDialogButtonBox *buttons : dialog.findChildren<QDialogButtonBox *>())
        for (QAbstractButton *button : buttons->buttons())
            texts << withoutMnemonic(button->text());

    QLineEdit edit;
    // The caller owns this menu. Declared after edit, it is destroyed before it.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    for (const QAction *action : menu->actions())
        texts << withoutMnemonic(action->text());
    return texts;
}

} // namespace

// The tests work in two ways. Some start the installed programs as separate processes through
// runProgram, with the folders passed in the child's environment. Others build the windows inside
// the test process, where useInstalledData changes the environment and the reference path of the
// process itself, and cleanup() resets them.
class TestInstalled : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void commandLine_data();
    void commandLine();
    void referenceLookup_data();
    void referenceLookup();
    void startsFromMenu();
    void ownFileWins();
    void qtStringsItalian_data();
    void qtStringsItalian();
    void missingTranslation();
    void printModuleFound();
    void jobFilesKnownToDesktop();
    void praticaWithoutDisplay();

private:
    void useInstalledData(const QString &dataHome);
};

void TestInstalled::initTestCase()
{
    // A failure here makes Qt Test skip the other test functions, so a missing install shows up as
    // one clear error with the path.
    QVERIFY2(QFileInfo(kInstalledExe).isExecutable(), qPrintable(kInstalledExe));
    QVERIFY2(QFileInfo(kInstalledData).isFile(), qPrintable(kInstalledData));
}

// Runs after each test function and each data row, also after a failure. The reference path and
// the variables belong to the whole process, so without this a test would inherit the folders of
// the previous one, whose temporary directory is already gone.
void TestInstalled::cleanup()
{
    brisola::reference::setReferenceFilePath(QStringLiteral("data.sqlite"));
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_DIRS");
}

// The expected text is a prefix of the output, so a row gives just as much as it wants to fix: the
// first line of the help, or two lines in "help names jobs". The status also selects the stream
// that is read.
void TestInstalled::commandLine_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("expected"); // on stdout for status 0, on stderr otherwise

    const QString app = kInstalledExe;
    const QString checkdb = kInstalledCheckdb;
    // clang-format off
    QTest::newRow("--help") << app << QStringList { "--help" } << 0 << "Uso: brisola [opzioni]\n";
    QTest::newRow("-h") << app << QStringList { "-h" } << 0 << "Uso: brisola [opzioni]\n";
    QTest::newRow("--version") << app << QStringList { "--version" } << 0 << "brisola 3.0\n";
    QTest::newRow("-v") << app << QStringList { "-v" } << 0 << "brisola 3.0\n";
    // Qt's own option and its value are passed over and --version is still answered, although xcb
    // could not open a display here.
    QTest::newRow("Qt option") << app << QStringList { "-platform", "xcb", "--version" } << 0 << "brisola 3.0\n";
    QTest::newRow("unknown long") << app << QStringList { "--nessuna" } << 2 << "brisola: opzione sconosciuta: --nessuna\n";
    QTest::newRow("unknown short") << app << QStringList { "-x" } << 2 << "brisola: opzione sconosciuta: -x\n";
    // A wrong option outweighs a valid --help before it: status 2 and no help on stdout.
    QTest::newRow("unknown after help") << app << QStringList { "--help", "--nessuna" } << 2 << "brisola: opzione sconosciuta: --nessuna\n";
    QTest::newRow("argument") << app << QStringList { "pippo" } << 2 << "brisola: argomento non previsto: pippo\n";
    // The first job file is accepted as an argument, so the complaint names the second one.
    QTest::newRow("two jobs") << app << QStringList { "a.brisola", "b.brisola" } << 2 << "brisola: argomento non previsto: b.brisola\n";
    QTest::newRow("help names jobs") << app << QStringList { "--help" } << 0 << "Uso: brisola [opzioni]\n     brisola [opzioni] PRATICA.brisola\n";
    // The word is reported whole, not taken apart into the short options -n, -e and so on.
    QTest::newRow("single dash") << app << QStringList { "-nessuna" } << 2 << "brisola: opzione sconosciuta: -nessuna\n";
    QTest::newRow("missing value") << app << QStringList { "-style" } << 2 << "brisola: manca il valore dell’opzione -style\n";
    QTest::newRow("value of a flag") << app << QStringList { "--version=2" } << 2 << "brisola: l’opzione --version non accetta un valore\n";
    QTest::newRow("checkdb --help") << checkdb << QStringList { "--help" } << 0 << "Uso: brisola-checkdb PERCORSO_DEL_FILE\n";
    QTest::newRow("checkdb --version") << checkdb << QStringList { "--version" } << 0 << "brisola-checkdb 3.0\n";
    QTest::newRow("importa --help") << kInstalledImporta << QStringList { "--help" } << 0 << "Uso: brisola-importa ORIGINE DESTINAZIONE";
    QTest::newRow("importa --version") << kInstalledImporta << QStringList { "--version" } << 0 << "brisola-importa 3.0\n";
    QTest::newRow("importa no tables") << kInstalledImporta << QStringList { "a.sqlite" } << 2 << "Uso: brisola-importa";
    QTest::newRow("pratica --help") << kInstalledPratica << QStringList { "--help" } << 0 << "Uso: brisola-pratica SOTTOCOMANDO";
    QTest::newRow("pratica --version") << kInstalledPratica << QStringList { "--version" } << 0 << "brisola-pratica 3.0\n";
    QTest::newRow("pratica no subcommand") << kInstalledPratica << QStringList {} << 2 << "brisola-pratica: manca il sottocomando\n";
    QTest::newRow("pratica unknown subcommand") << kInstalledPratica << QStringList { "stampa" } << 2 << "brisola-pratica: sottocomando sconosciuto: stampa\n";
    QTest::newRow("pratica ricalcola --help") << kInstalledPratica << QStringList { "ricalcola", "--help" } << 0 << "Uso: brisola-pratica ricalcola";
    QTest::newRow("pratica ricalcola no job") << kInstalledPratica << QStringList { "ricalcola" } << 2 << "brisola-pratica ricalcola: manca il file della pratica\n";
    // No a.brisola exists in the new working folder, yet the expected complaint is about the
    // missing output: the arguments are checked before the job is read.
    QTest::newRow("pratica pdf no output") << kInstalledPratica << QStringList { "pdf", "a.brisola" } << 2 << "brisola-pratica pdf: manca il file PDF (-o FILE)\n";
    // The prefix ends before the amount, so a change in the reference data does not break this
    // row. The relative p.brisola lands in the temporary working folder.
    QTest::newRow("pratica da-csv on the installed template and data") << kInstalledPratica << QStringList { "da-csv", kStage + "/usr/share/brisola/modelli/pratica_finestre.csv", "-o", "p.brisola" } << 0 << "2 voci scritte in p.brisola, totale ";
    QTest::newRow("pratica unknown option") << kInstalledPratica << QStringList { "pdf", "--nessuna" } << 2 << "brisola-pratica pdf: opzione sconosciuta: --nessuna\n";
    // clang-format on
}

void TestInstalled::commandLine()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, expected);

    // New folders for each row, removed when the function returns, so files written by one row are
    // not there for the next.
    QTemporaryDir work;
    QTemporaryDir home;
    const Run run = runProgram(program, args, work.path(), home.path(), kInstalledShare);
    QVERIFY2(run.finished, qPrintable(run.err));
    QCOMPARE(run.exitCode, status);
    // The other stream must stay empty: no warnings beside a good answer, and nothing on stdout
    // that a script could take for a result after an error.
    if (status == 0) {
        QVERIFY2(run.out.startsWith(expected), qPrintable(run.out));
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    } else {
        QVERIFY2(run.err.startsWith(expected), qPrintable(run.err));
        QVERIFY2(run.out.isEmpty(), qPrintable(run.out));
    }
}

// Together the rows fix the search order: working folder, the user's data folder, the folders of
// XDG_DATA_DIRS, then the program's own folder. The second and third rows leave the installed file
// visible as well, to show that the earlier place wins.
void TestInstalled::referenceLookup_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("placed"); // where a data.sqlite is put besides the installed one
    QTest::addColumn<bool>("installedVisible"); // XDG_DATA_DIRS names the installed share folder
    QTest::addColumn<QString>("expected"); // the line of --version; WORK and HOME stand for folders

    const QString app = kInstalledExe;
    // clang-format off
    QTest::newRow("installed") << app << "" << true << "File dei dati di riferimento: " + kInstalledData + " (nella cartella dei dati dell’applicazione)\n";
    QTest::newRow("working dir wins") << app << "work" << true << "File dei dati di riferimento: WORK/data.sqlite (nella cartella di lavoro)\n";
    QTest::newRow("user data first") << app << "home" << true << "File dei dati di riferimento: HOME/brisola/data.sqlite (nella cartella dei dati dell’applicazione)\n";
    // Needs the program in the build tree, which has a data.sqlite next to it; the row "nowhere"
    // shows that the installed one has none in its folder.
    QTest::newRow("beside program") << QStringLiteral(BRISOLA_BUILD_EXE) << "" << false << "File dei dati di riferimento: " + QFileInfo(QStringLiteral(BRISOLA_BUILD_EXE)).absolutePath() + "/data.sqlite (accanto al programma)\n";
    QTest::newRow("nowhere") << app << "" << false << "File dei dati di riferimento: data.sqlite non trovato (cercato in: la cartella di lavoro, HOME/brisola, EMPTY/brisola, la cartella del programma)\n";
    // clang-format on
}

void TestInstalled::referenceLookup()
{
    QFETCH(QString, program);
    QFETCH(QString, placed);
    QFETCH(bool, installedVisible);
    QFETCH(QString, expected);

    QTemporaryDir work;
    QTemporaryDir home;
    // Named in XDG_DATA_DIRS when the installed file must stay hidden. Leaving the variable empty
    // would not do, since the standard then falls back to /usr/local/share and /usr/share.
    QTemporaryDir empty;
    // Gives an empty array if the file cannot be read; the check below stops the test before an
    // empty file is placed as reference data.
    const QByteArray sqlite = [] {
        QFile f(kInstalledData);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(!sqlite.isEmpty());
    if (placed == "work") {
        QFile f(work.filePath("data.sqlite"));
        // The QFile closes at the end of the branch, so the content is written out before the
        // program starts.
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(sqlite) == sqlite.size());
    } else if (placed == "home") {
        QVERIFY(QDir(home.path()).mkpath("brisola"));
        QFile f(home.filePath("brisola/data.sqlite"));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(sqlite) == sqlite.size());
    }
    // The working folder is reported with symbolic links resolved, hence the canonical path. The
    // other two reach the program as text in its environment and are expected back as they were
    // given.
    expected.replace("WORK", QDir(work.path()).canonicalPath());
    expected.replace("HOME", home.path());
    expected.replace("EMPTY", empty.path());

    const Run run = runProgram(program, { "--version" }, work.path(), home.path(),
        installedVisible ? kInstalledShare : empty.path());
    QVERIFY2(run.finished, qPrintable(run.err));
    QCOMPARE(run.exitCode, 0);
    // Drops the version line and compares all the rest: of "brisola 3.0\nFile dei dati...\n" the
    // part from "File" to the last line end remains, so an extra line would fail too.
    QCOMPARE(run.out.section(u'\n', 1), expected);
}

// Does inside the test process what runProgram does for a child. Call it after the WorkDir is set
// up and before a window is built: a data.sqlite in the working folder is preferred over the
// installed one, and the windows read from the path that is set here. The changes last until
// cleanup().
void TestInstalled::useInstalledData(const QString &dataHome)
{
    qputenv("XDG_DATA_HOME", dataHome.toLocal8Bit());
    qputenv("XDG_DATA_DIRS", kInstalledShare.toLocal8Bit());
    // The variables have to be set before this point, because the search that follows depends on
    // them.
    brisola::app::setApplicationIdentity();
    const auto reference
        = brisola::reference::locateReferenceFile(brisola::reference::executableDir());
    brisola::reference::setReferenceFilePath(reference.path);
}

void TestInstalled::startsFromMenu()
{
    WorkDir dir; // empty, like a home folder without data.sqlite
    QTemporaryDir home;
    useInstalledData(home.path());
    QCOMPARE(brisola::reference::referenceFilePath(), kInstalledData);

    // Declared before the window, so that a box raised while the window is being built is seen as
    // well.
    ModalWatcher watcher;
    Widget w;
    for (const char *name :
        { "comboBox_Prov", "comboBox_tipovetro", "comboBox_esposizionesupvetr" }) {
        const auto *box = w.findChild<QComboBox *>(name);
        // More than four entries with "Seleziona" still current means that the list was filled and
        // nothing has been chosen yet.
        QVERIFY2(box->count() > 4, name);
        QCOMPARE(box->currentText(), QString("Seleziona"));
    }
    // A screen dialog reads through the same path.
    QLineEdit target;
    // The line edit and the window are declared earlier and so outlive the dialog that points to
    // them.
    InfoDialog_Schermvert dialog(&target, &w);
    QVERIFY(dialog.findChild<QComboBox *>("comboBox_opacschervert")->count() > 1);
    QVERIFY(watcher.seen().isEmpty());

    // QIcon has no comparison, so the icons are rendered at the same size and compared pixel by
    // pixel. The check for a null image comes first, because two missing icons would also be
    // equal.
    const QImage embedded = QIcon(":/Brisolaresource/images/app_icon.png").pixmap(64).toImage();
    QVERIFY(!embedded.isNull());
    QCOMPARE(w.windowIcon().pixmap(64).toImage(), embedded);
    QCOMPARE(dialog.windowIcon().pixmap(64).toImage(), embedded);
}

// The counterpart of startsFromMenu: the installed file is visible here too, but the working
// folder has its own. The path shows which file was chosen, the list of provinces that its content
// was really read.
void TestInstalled::ownFileWins()
{
    WorkDir dir;
    QVERIFY(dir.installDatabase(brisola::test::mainListsSql()));
    QTemporaryDir home;
    useInstalledData(home.path());
    QCOMPARE(brisola::reference::referenceFilePath(), dir.filePath("data.sqlite"));

    ModalWatcher watcher;
    Widget w;
    const auto *box = w.findChild<QComboBox *>("comboBox_Prov");
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries << box->itemText(i);
    // The order counts: the entries from the file come first and the prompt is last. The extra
    // parentheses keep the commas of the list from splitting the macro's arguments.
    QCOMPARE(entries, (QStringList { "MI", "RM", "TO", "XX", "Seleziona" }));
    QVERIFY(watcher.seen().isEmpty());
}

// Each row is one text that qtTexts() collects, written without its mnemonic but with its colon
// where it has one.
void TestInstalled::qtStringsItalian_data()
{
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("italian");

    // clang-format off
    QTest::newRow("box yes")   << "Yes"        << "Sì";
    QTest::newRow("save")      << "Save"       << "Salva";
    QTest::newRow("cancel")    << "Cancel"     << "Annulla";
    QTest::newRow("file name") << "File name:" << "Nome del file:";
    QTest::newRow("copy")      << "Copy"       << "Copia";
    QTest::newRow("paste")     << "Paste"      << "Incolla";
    // clang-format on
}

// Checks English, then Italian, then English again. The first check proves that the text occurs at
// all; without it, the later check that the English is gone could pass for a text that never
// appears.
void TestInstalled::qtStringsItalian()
{
    QFETCH(QString, english);
    QFETCH(QString, italian);

    QVERIFY(qtTexts().contains(english));
    {
        // The block sets how long the translation lasts: the destructor of QTranslator removes it
        // from the application, so later tests start with English texts again.
        QTranslator translator;
        QVERIFY2(brisola::app::installQtTranslation(translator, brisola::app::qtTranslationsDir()),
            "qtbase_it.qm missing: install qt6-translations-l10n");
        const QStringList texts = qtTexts();
        QVERIFY2(texts.contains(italian), qPrintable(texts.join(" | ")));
        // contains() compares whole entries, so a longer label that merely includes the English
        // word does not count.
        QVERIFY(!texts.contains(english));
    }
    QVERIFY(qtTexts().contains(english)); // the translator goes with its object
}

void TestInstalled::missingTranslation()
{
    // An empty folder stands for a system without Qt's translations. The load must report false
    // and leave the texts in English, and the main window must still open without a message.
    QTemporaryDir noTranslations;
    QTranslator translator;
    QVERIFY(!brisola::app::installQtTranslation(translator, noTranslations.path()));
    QVERIFY(qtTexts().contains("Yes"));

    WorkDir dir;
    QVERIFY(dir.installDatabase(brisola::test::mainListsSql()));
    ModalWatcher watcher;
    Widget w;
    // Shown and waited for, so that a box raised on the first display would be caught too, not
    // just one from the constructor.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(watcher.seen().isEmpty());
}

// The installed program finds its print module from its own folder, in the
// package's library folder, not in the build tree.
void TestInstalled::printModuleFound()
{
    // The argument is the folder of the installed program, not that of the running test, so the
    // answer is the one the installed program would get.
    const QStringList dirs = brisola::app::printModuleDirs(kStage + QStringLiteral("/usr/bin"));
    QString found;
    for (const QString &dir : dirs) {
        // The first folder that holds the module wins, as the candidates come in order of
        // preference.
        if (QFileInfo::exists(dir + QStringLiteral("/libbrisola_print.so"))) {
            found = dir;
            break;
        }
    }
    // If no folder held the module, found is empty and fails here, with the searched folders in
    // the message. The part between the two checks is left open, since the name of the library
    // folder differs between systems, as in /usr/lib/x86_64-linux-gnu.
    QVERIFY2(found.startsWith(kStage + QStringLiteral("/usr/lib")), qPrintable(dirs.join(' ')));
    QVERIFY(found.endsWith(QStringLiteral("/brisola/plugins")));
}

// The desktop opens a job file with the program: the entry takes a file and
// names the type, the type's file gives the suffix, the program's icon and an
// Italian comment, and the metainfo lists the type.
void TestInstalled::jobFilesKnownToDesktop()
{
    // A file that cannot be read gives an empty string, so the checks on its content fail without
    // a separate test for its existence.
    const auto read = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // Split into lines because contains() on a list wants a whole line: "Exec=brisola %f --altro"
    // would fail. The XML files below are searched as plain text, so there the indentation does
    // not matter, but the spelling inside a tag does.
    const QStringList entry
        = read(kInstalledShare + "/applications/it.brisola.Brisola.desktop").split(u'\n');
    QVERIFY(entry.contains("Exec=brisola %f"));
    QVERIFY(entry.contains("MimeType=application/x-brisola-pratica;"));
    const QString mime = read(kInstalledShare + "/mime/packages/it.brisola.Brisola.xml");
    // The type's name has to be the same in the desktop entry, this file and the metainfo;
    // changing it in one place breaks the link between job file and program.
    QVERIFY(mime.contains("<mime-type type=\"application/x-brisola-pratica\">"));
    QVERIFY(mime.contains("<glob pattern=\"*.brisola\"/>"));
    QVERIFY(mime.contains("<icon name=\"it.brisola.Brisola\"/>"));
    QVERIFY(mime.contains("<comment xml:lang=\"it\">Pratica di Brisola</comment>"));
    QVERIFY(QFile::exists(kInstalledShare + "/icons/hicolor/scalable/apps/it.brisola.Brisola.svg"));
    const QString metainfo = read(kInstalledShare + "/metainfo/it.brisola.Brisola.metainfo.xml");
    QVERIFY(metainfo.contains("<mediatype>application/x-brisola-pratica</mediatype>"));
}

// The installed brisola-pratica, with no display and no platform chosen, on
// the installed template and reference file: a job from the sheet, the same
// savings on recomputing it, its declaration in PDF.
void TestInstalled::praticaWithoutDisplay()
{
    // The three runs share this working folder and pass files on by relative name: da-csv writes
    // p.brisola, ricalcola and pdf read it. Each step is checked before the next, so a failure is
    // reported where it arises.
    QTemporaryDir work;
    QTemporaryDir home;
    const Run made = runProgram(kInstalledPratica,
        { "da-csv", kStage + "/usr/share/brisola/modelli/pratica_finestre.csv", "-o", "p.brisola",
            "--committente", "Rossi Mario" },
        work.path(), home.path(), kInstalledShare);
    QVERIFY2(made.finished && made.exitCode == 0, qPrintable(made.err));
    const Run again = runProgram(
        kInstalledPratica, { "ricalcola", "p.brisola" }, work.path(), home.path(), kInstalledShare);
    QVERIFY2(again.finished && again.exitCode == 0, qPrintable(again.err));
    // Counts line ends, so the last line needs one as well. The two entries match the "2 voci
    // scritte" that commandLine_data expects from the same template.
    QCOMPARE(again.out.count('\n'), 4); // the heading, two entries, the total
    const Run pdf = runProgram(kInstalledPratica, { "pdf", "p.brisola", "-o", "d.pdf" },
        work.path(), home.path(), kInstalledShare);
    QVERIFY2(pdf.finished && pdf.exitCode == 0, qPrintable(pdf.err));
    // The program wrote d.pdf relative to its own working folder, so the test needs the full path.
    QFile written(work.filePath("d.pdf"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    // A PDF file starts with these five characters; an empty or truncated file fails the
    // comparison.
    QVERIFY(written.read(5) == "%PDF-");
}

BRISOLA_GUI_TEST_MAIN(TestInstalled)
#include "tst_installed.moc"
