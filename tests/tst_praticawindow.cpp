// The job window driven as a user drives it: adding windows from the main
// form, editing one and replacing it, removing, the unsaved-changes question,
// saving and opening, and a broken job file.
#include "app/startup.h"
#include "glazing/surface.h"
#include "mainwindow/widget.h"
#include "numbers/numfmt.h"
#include "pratica/praticafile.h"
#include "praticawindow/devicedialog.h"
#include "praticawindow/praticawindow.h"
#include "praticawindow/printmodule.h"
#include "settings/settings.h"
#include "support/fixtures.h"
#include "support/guitestmain.h"
#include "support/modalwatcher.h"
#include "support/samplepratica.h"
#include "toolkit/accessibility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPagedPaintDevice>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

using brisola::app::PraticaWindow;
using brisola::test::darkPalette;
using brisola::test::lightPalette;
using brisola::test::ModalWatcher;
using brisola::test::WorkDir;

namespace {

// Compared in two ways: as a whole element of an entry's provenance list, where every character
// has to match, and as a part of tooltips and of the PDF's text. The PDF comparison works across
// wrapped lines because pdfText() turns line ends into single spaces.
const QString kEstimatedIrradiation
    = "Irradiazione stimata per la provincia: valore non tratto dalla UNI 10349";

// The PDF's text in reading order, with all runs of blanks and line ends made
// single spaces, since the table's cells wrap.
QString pdfText(const QString &path)
{
    // Runs the external pdftotext program, with "-" as the output name so that the text comes back
    // on standard output. A program that does not start, takes more than 30 seconds or exits with
    // an error gives an empty string, so a caller's contains() check fails instead of reading half
    // a text.
    QProcess p;
    p.start("pdftotext", { path, "-" });
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    // A phrase that the page breaks in two, such as "Risparmio annuo" at the end of one line and
    // "stimato" on the next, becomes "Risparmio annuo stimato". Callers can therefore search for
    // whole sentences.
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// Types a fabric's datasheet into the datasheet dialog and computes: gtot 0.38
// for τe 0.225, ρe 0.577 inside the glazing g 0.59, Ug 1.3.
void computeDatasheet(QDialog *dialog)
{
    // Pairs of object name and text, typed in this order. datasheetPerEntry() expects the same
    // four numbers and "Interna" in the entry's record, so a change here has to be made there too,
    // together with the expected gtot "0.38".
    const std::pair<const char *, const char *> values[] = { { "lineEdit_g", "0.59" },
        { "lineEdit_Ug", "1.3" }, { "lineEdit_Teb", "0.225" }, { "lineEdit_Roeb", "0.577" } };
    for (const auto &[name, value] : values) {
        auto *field = dialog->findChild<QLineEdit *>(name);
        field->setFocus();
        // Selecting first makes the typed characters replace what the field held; otherwise they
        // would be inserted into the old number. Key clicks are used instead of setText() because
        // they pass through the validator and emit textEdited, as a user's typing does.
        field->selectAll();
        QTest::keyClicks(field, value);
    }
    dialog->findChild<QComboBox *>("comboBox_posizione")->setCurrentText("Interna");
    dialog->findChild<QPushButton *>("pushButton_CALCOLA")->click();
}

// A figure of the main window ("85.65") as the job window shows it ("85,65").
QString italian(const QString &figure)
{
    // toItalian() gives an optional. When it cannot convert the text, the text is used as it
    // stands, so a comparison then fails with the odd figure visible in the message.
    return QString::fromStdString(
        brisola::calc::toItalian(figure.toStdString()).value_or(figure.toStdString()));
}

} // namespace

// The slots run in the order declared, and a function ending in _data supplies the rows of the
// test with the same name. Each run gets a new main window, working folder and dialog watcher from
// init(), but the home folder and the settings stored in it last for the whole class, so a test
// that depends on stored settings has to set them first, as recentJobs() does.
class TestPraticaWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls init() before and cleanup() after each test function, and once per data row
    // where there are rows. A _data function runs before init(), so it must not use m_dir,
    // m_window or m_praticaWindow.
    void init();
    void cleanup();
    void addFollowsSalva();
    void addEntries();
    void editAndReplace();
    void editRunsFormRules();
    void removeEntry();
    void changesTouchTheirRow();
    void unsavedChangesQuestion_data();
    void unsavedChangesQuestion();
    void closingAsksToo();
    void saveAndOpen();
    void openBrokenFile();
    void provenancePerEntry();
    void notesFollowTheCellsRead();
    void datasheetPerEntry();
    void reportNamesFollowJob();
    void companyData();
    void printDialogCancelled();
    void longExportCancelled();
    void sentJobAsksFirst();
    void duplicaLeavesTheOriginal();
    void eneaSheetFromTheWindow();
    void printModuleMissing();
    void undoRedo_data();
    void undoRedo();
    void fieldUndoComesFirst();
    void removeSeveral();
    void keysAndTooltips();
    void tabOrderAndNames();
    void classCellReadable_data();
    void classCellReadable();
    void recentJobs();
    void dropOpens();
    void commandLine_data();
    void commandLine();
    void commandLineFile_data();
    void commandLineFile();
    void devicePositions_data();
    void devicePositions();
    void deviceDefaults_data();
    void deviceDefaults();
    void deviceOwnData();
    void deviceRefusals_data();
    void deviceRefusals();
    void devicePlaceholdersReadable_data();
    void devicePlaceholdersReadable();

private:
    // What the user sees of the job, and the job itself.
    struct Shown {
        // The three parts are compared together by the defaulted operator==, so a table or total
        // that was not redrawn after an undo is noticed even when the job behind it is right.
        brisola::pratica::Pratica pratica;
        // The table's texts row by row: with seven columns, the cell at row r and column c is at
        // index r * 7 + c.
        QStringList cells;
        QString total;
        bool operator==(const Shown &) const = default;
    };
    Shown shown();
    // Builds a job of four entries, A to D, from fixed data, so two calls can be compared with
    // each other. It uses no member of the class, which is why commandLineFile_data() may call it
    // before init() has run.
    brisola::pratica::Pratica threeEntries();
    void activate();
    // The device dialog's type, area, note and material as it opened, before
    // it is accepted with the type "esterna" if none was chosen.
    QStringList addRecordingDevice(const QString &description);

    // get() searches the main window and job() the job window, by object name and type. findChild
    // gives nullptr when either does not match, and the callers use the result at once, so the
    // name and the class in the call must be those of the real widget.
    template <typename T> T *get(const char *name) { return m_window->findChild<T *>(name); }
    template <typename T> T *job(const char *name) { return m_praticaWindow->findChild<T *>(name); }
    void fill(const QString &eer, const QString &gtot, const QString &province = "MI");
    // Presses "AGGIUNGI ALLA PRATICA", answering the description and the
    // device dialog; records the description proposed.
    void add(const QString &description, const QString &deviceArea = "2.50");
    // Needs an item at that position; the row and column are those of the table as it is now, so
    // an index taken before a removal may point at another entry afterwards.
    QString cell(int row, int column)
    {
        return job<QTableWidget>("tableWidget_voci")->item(row, column)->text();
    }
    // Drives the next file dialog: accepts `path`, or cancels when empty.
    void answerFileDialog(const QString &path);

    // Stands in for the user's home during the whole class. It is declared first and so destroyed
    // last, after the windows that may still write settings.
    QTemporaryDir m_home;
    std::unique_ptr<WorkDir> m_dir;
    std::unique_ptr<ModalWatcher> m_watcher;
    std::unique_ptr<Widget> m_window;
    // Not owned here: it comes from m_window and has to be fetched again whenever m_window is
    // replaced, as companyData() does halfway through.
    PraticaWindow *m_praticaWindow = nullptr;
    // The description the input dialog proposed in the last add(), kept before add() writes its
    // own over it.
    QString m_proposed;
    // The full path the last file dialog opened with. It is written only when that dialog had a
    // file selected at the start, and init() does not clear it, so read it right after a dialog
    // that proposes a name.
    QString m_proposedFile;
};

void TestPraticaWindow::initTestCase()
{
    // Both variables have to be set before the first settings object is used, since Qt derives the
    // user's settings folder from them. companyData() checks that the settings file really lies
    // below m_home, so a test run leaves the developer's own settings alone.
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", m_home.filePath(".config").toUtf8());
    QVERIFY(QDir(m_home.path()).mkpath("Documents"));
}

void TestPraticaWindow::init()
{
    // The order matters: the folder with the reference data comes first because the windows read
    // from it, then the watcher, so that a dialog raised while the window is being built already
    // has somebody to answer it, and the window last.
    m_dir = std::make_unique<WorkDir>();
    // Puts the reference database into the working folder. A test may change this copy, as
    // notesFollowTheCellsRead() does with data.sqlite, without touching the next test's data.
    QVERIFY(m_dir->installReference());
    m_watcher = std::make_unique<ModalWatcher>();
    m_window = std::make_unique<Widget>();
    m_window->show();
    m_praticaWindow = m_window->praticaWindow();
    m_proposed.clear();
}

void TestPraticaWindow::cleanup()
{
    // The reverse of init(): the window goes while the watcher and the folder still exist, so
    // nothing it does on its way out meets a removed folder or an unanswered dialog.
    m_window.reset();
    m_watcher.reset();
    m_dir.reset();
}

void TestPraticaWindow::fill(const QString &eer, const QString &gtot, const QString &province)
{
    // Leaves the main form with a computed result, for a window of 2.00 with single clear glass
    // facing south; the EER, the gtot and the province vary. A province that the list does not
    // contain would leave the choice as it was, because setCurrentText() on a fixed list ignores
    // unknown texts.
    get<QComboBox>("comboBox_Prov")->setCurrentText(province);
    get<QComboBox>("comboBox_tipovetro")->setCurrentText("Vetro singolo chiaro");
    get<QComboBox>("comboBox_esposizionesupvetr")->setCurrentText("SUD");
    get<QLineEdit>("lineEdit_EER")->setText(eer);
    get<QLineEdit>("lineEdit_SUP")->setText("2.00");
    get<QLineEdit>("lineEdit_gtotmain")->setText(gtot);
    // Computing comes last because changing a field afterwards resets the result and disables the
    // add button, as addFollowsSalva() shows with the EER.
    get<QPushButton>("pushButton_CALCOLAMAIN")->click();
}

void TestPraticaWindow::add(const QString &description, const QString &deviceArea)
{
    // One handler serves both dialogs that the button opens and tells them apart by class. It has
    // to be installed before the click, which returns only when the dialogs are closed. It also
    // stays installed afterwards, replacing what an earlier answerFileDialog() had set.
    m_watcher->setDialogHandler([this, description, deviceArea](QDialog *dialog) {
        if (auto *input = qobject_cast<QInputDialog *>(dialog)) {
            // Read before the next line overwrites it; tests compare it with "Finestra 1",
            // "Finestra 2" or the description of an edited entry.
            m_proposed = input->textValue();
            input->setTextValue(description);
            input->accept();
        } else if (qobject_cast<brisola::app::DeviceDialog *>(dialog)) {
            // Found by name instead of through the DeviceDialog class, so the values pass through
            // the same fields a user fills. addEntries() expects them back as area 2.5,
            // Regulation::Automatica and cost 1200.
            dialog->findChild<QLineEdit *>("lineEdit_superficieDispositivo")->setText(deviceArea);
            dialog->findChild<QComboBox *>("comboBox_regolazione")->setCurrentText("automatica");
            dialog->findChild<QLineEdit *>("lineEdit_costo")->setText("1200");
            dialog->accept();
        } else {
            // A dialog of another kind is closed instead of left open, since an open modal dialog
            // would block the click below for good. The entry is then not added and the calling
            // test fails on its own checks.
            dialog->reject();
        }
    });
    get<QPushButton>("pushButton_aggiungiPratica")->click();
}

void TestPraticaWindow::answerFileDialog(const QString &path)
{
    // The handler stays in force for later file dialogs until another one is set. Because add()
    // sets its own, call this after add() and just before the button that opens the file dialog.
    m_watcher->setDialogHandler([this, path](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        if (!files || path.isEmpty()) {
            dialog->reject();
            return;
        }
        // The proposed name has to be read before selectFile() below replaces it. The list can be
        // empty when a dialog opens without a name, and constFirst() must not be called on an
        // empty list.
        if (!files->selectedFiles().isEmpty())
            m_proposedFile = files->selectedFiles().constFirst();
        // Qt's own file dialog does not write the name given to selectFile() into its name field
        // while that field has the focus. Without this, accept() would take the name proposed by
        // the program instead of the path of the test.
        if (auto *name = files->findChild<QLineEdit *>("fileNameEdit"))
            name->clearFocus();
        files->selectFile(path);
        dialog->accept();
    });
}

void TestPraticaWindow::addFollowsSalva()
{
    // Both buttons depend on the same thing, a result that fits the form as it stands. The test
    // takes the form through no result, a result, a changed input and a cleared form, and looks at
    // the buttons at every stage.
    auto *salva = get<QPushButton>("pushButton_SALVAMAIN");
    auto *aggiungi = get<QPushButton>("pushButton_aggiungiPratica");
    QCOMPARE(aggiungi->text(), QString("AGGIUNGI ALLA PRATICA"));
    QCOMPARE(get<QPushButton>("pushButton_pratica")->text(), QString("PRATICA…"));
    QVERIFY(!aggiungi->isEnabled());
    fill("3.00", "0.25");
    QVERIFY(salva->isEnabled());
    QVERIFY(aggiungi->isEnabled());
    get<QLineEdit>("lineEdit_EER")->setText("3.10"); // the result reset
    QVERIFY(!salva->isEnabled());
    QVERIFY(!aggiungi->isEnabled());
    // Computed again so that the cleared form below starts from an enabled button; otherwise the
    // last check would hold even if "PULISCI" did nothing.
    fill("3.00", "0.25");
    get<QPushButton>("pushButton_PULISCIMAIN")->click();
    QVERIFY(!aggiungi->isEnabled());
    QVERIFY(m_watcher->boxes().isEmpty());
}

void TestPraticaWindow::addEntries()
{
    fill("3.00", "0.25");
    // Read from the main window before add(), as the text the job window's row must repeat. The
    // next fill() overwrites the field.
    const QString first = get<QLineEdit>("lineEdit_Risparmio")->text();
    add("Soggiorno");
    QCOMPARE(m_proposed, QString("Finestra 1"));
    fill("3.00", "0.40");
    const QString second = get<QLineEdit>("lineEdit_Risparmio")->text();
    // The two savings must differ, or the row and total checks below could not tell a swapped or
    // repeated entry from a right one.
    QVERIFY(first != second);
    add("Cucina");
    QCOMPARE(m_proposed, QString("Finestra 2"));
    QVERIFY(m_watcher->boxes().isEmpty());

    auto *table = job<QTableWidget>("tableWidget_voci");
    QCOMPARE(table->rowCount(), 2);
    // The job window's figures in the Italian format.
    const QStringList row0 { "Soggiorno", "MI", "SUD", "2,00", "0,25", "2", italian(first) };
    // A gtot of 0.25 gives class "2", while 0.40 gives class "1" with the mark "*", whose
    // explanation is in the cell's tooltip checked below.
    const QStringList row1 { "Cucina", "MI", "SUD", "2,00", "0,40", "1 *", italian(second) };
    for (int c = 0; c < 7; ++c) {
        QCOMPARE(cell(0, c), row0.at(c));
        QCOMPARE(cell(1, c), row1.at(c));
    }
    QVERIFY(!table->item(1, 5)->toolTip().isEmpty()); // the class note
    QVERIFY(table->item(0, 5)->toolTip().isEmpty());

    // Added up from the displayed texts, so the expected total is the sum of the rounded figures a
    // user can add by hand, and not of the unrounded results.
    const double sum = first.toDouble() + second.toDouble();
    QCOMPARE(job<QLabel>("label_totale")->text(),
        "Totale: " + italian(QString::fromStdString(brisola::calc::formatTotal2(sum)))
            + " kWh/anno");
    // Texts of the form are stored as the form writes them, with a decimal point, while the table
    // shows a comma. The tilt "90.00" was not set by fill(): it is what the form holds when nobody
    // touches it.
    const auto &entry = m_praticaWindow->pratica().entries.at(0);
    QCOMPARE(entry.deviceArea, 2.5);
    QCOMPARE(entry.regulation, brisola::pratica::Regulation::Automatica);
    QCOMPARE(entry.cost, std::optional<double>(1200.0));
    QCOMPARE(entry.glassType, std::string("Vetro singolo chiaro"));
    QCOMPARE(entry.tilt, std::string("90.00"));
    QVERIFY(m_praticaWindow->isModified());
    QVERIFY(m_praticaWindow->isWindowModified());
    // "[*]" is Qt's placeholder in a window title: Qt shows an asterisk there while
    // isWindowModified() is true. If the title lost it, the modified state would no longer be
    // visible.
    QVERIFY(m_praticaWindow->windowTitle().contains("[*]"));
}

void TestPraticaWindow::editAndReplace()
{
    fill("3.00", "0.25");
    add("Soggiorno");
    fill("2.50", "0.30");
    add("Cucina");

    auto *table = job<QTableWidget>("tableWidget_voci");
    // "Modifica" works on the selected row: it puts the entry's inputs back into the main form,
    // and the job window remembers which entry is being edited for the next add.
    table->selectRow(0);
    job<QPushButton>("pushButton_modifica")->click();
    QCOMPARE(get<QLineEdit>("lineEdit_EER")->text(), QString("3.00"));
    QCOMPARE(get<QLineEdit>("lineEdit_gtotmain")->text(), QString("0.25"));
    QCOMPARE(get<QComboBox>("comboBox_esposizionesupvetr")->currentText(), QString("SUD"));
    QCOMPARE(get<QLineEdit>("lineEdit_angolosupinclinata")->text(), QString("90.00"));
    // Only the inputs come back, not a result, so the add button stays disabled until "CALCOLA" is
    // pressed.
    QVERIFY(!get<QPushButton>("pushButton_aggiungiPratica")->isEnabled());

    get<QLineEdit>("lineEdit_gtotmain")->setText("0.12");
    get<QPushButton>("pushButton_CALCOLAMAIN")->click();
    const QString saving = get<QLineEdit>("lineEdit_Risparmio")->text();
    // The answer and the expected number of boxes are set before add(), because the question
    // appears while its click is still running.
    m_watcher->setBoxAnswer(QMessageBox::Yes);
    m_watcher->expectBoxes(1);
    add("Soggiorno", "3.00");
    QCOMPARE(m_proposed, QString("Soggiorno")); // the edited entry's description
    const auto boxes = m_watcher->boxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.at(0).kind, QString("question"));
    QVERIFY(boxes.at(0).text.contains("\"Soggiorno\""));

    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(cell(0, 0), QString("Soggiorno"));
    QCOMPARE(cell(0, 4), QString("0,12"));
    // 0.12 lies in class 3, where the former 0.25 was in class 2, so the class cell shows that the
    // whole row was rewritten and not just the gtot.
    QCOMPARE(cell(0, 5), QString("3"));
    QCOMPARE(cell(0, 6), italian(saving));
    QCOMPARE(cell(1, 0), QString("Cucina"));
    // The area typed in the second round, 3.00, replaces the 2.50 of the first: the device data
    // are replaced together with the form's inputs.
    QCOMPARE(m_praticaWindow->pratica().entries.at(0).deviceArea, 3.0);

    // Declining the replacement changes nothing.
    m_watcher->clear();
    // The form now holds gtot 0.50. After "No" there must be neither a third row nor a changed
    // one, so row 1 still shows the 0,30 it was added with.
    m_watcher->setBoxAnswer(QMessageBox::No);
    get<QLineEdit>("lineEdit_gtotmain")->setText("0.50");
    get<QPushButton>("pushButton_CALCOLAMAIN")->click();
    m_watcher->expectBoxes(1);
    add("Cucina");
    QCOMPARE(m_watcher->boxes().size(), 1);
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(cell(1, 4), QString("0,30"));
}

void TestPraticaWindow::editRunsFormRules()
{
    // The factors of an overhang come from the reference file for its angle,
    // as when a user hands the angle over, not from the entry.
    get<QComboBox>("comboBox_Prov")->setCurrentText("MI");
    get<QComboBox>("comboBox_esposizionesupvetr")->setCurrentText("SUD");
    get<QRadioButton>("radioButton_SIPRESENAAGGOSTR")->setChecked(true);
    {
        // Ticking the box would open its dialog. With its signals blocked it is just marked, and
        // the angle goes straight into the field below. The braces end the blocking as soon as the
        // box is set.
        const QSignalBlocker quiet(get<QCheckBox>("checkBox_aggoriz"));
        get<QCheckBox>("checkBox_aggoriz")->setChecked(true);
    }
    get<QLineEdit>("lineEdit_angcaratt_aggoriz_main")->setText("40.00");
    // What the form itself finds for 40.00 degrees, kept as the reference for the entry loaded
    // below. The check that follows makes sure it is not 1.00, the value the field has without an
    // overhang; otherwise the later comparison would prove nothing.
    const QString june = get<QLineEdit>("lineEdit_GiugnoFobH")->text();
    QVERIFY(june != "1.00");
    get<QPushButton>("pushButton_PULISCIMAIN")->click();

    brisola::pratica::PraticaEntry e;
    e.province = "MI";
    e.glassType = "Vetro singolo chiaro";
    e.exposure = "SUD";
    e.tilt = "90.00";
    e.eer = "3.00";
    e.area = "2.00";
    e.gtot = "0.25";
    e.elementsPresent = true;
    e.overhang = true;
    e.overhangAngle = "40.00";
    // A value planted to be recognised: if loading copied the factors of the entry, the June field
    // would show "0.11" and not the figure looked up for the angle.
    e.factors.fill("0.11");
    m_window->loadPraticaEntry(e);
    QVERIFY(get<QRadioButton>("radioButton_SIPRESENAAGGOSTR")->isChecked());
    QVERIFY(get<QCheckBox>("checkBox_aggoriz")->isChecked());
    QCOMPARE(get<QLineEdit>("lineEdit_GiugnoFobH")->text(), june);
    // The entry has an overhang and no other projection, so the field of the other kind of factor
    // stays at the neutral 1.00.
    QCOMPARE(get<QLineEdit>("lineEdit_GiugnoFobV")->text(), QString("1.00"));
    QCOMPARE(get<QLineEdit>("lineEdit_gtotmain")->text(), QString("0.25"));
    get<QPushButton>("pushButton_CALCOLAMAIN")->click();
    QVERIFY(get<QPushButton>("pushButton_aggiungiPratica")->isEnabled());

    // A province the list does not have stays unchosen: "CALCOLA" then asks
    // for it, as for a form the user left incomplete.
    e.province = "ZZ";
    m_window->loadPraticaEntry(e);
    // The form falls back to its placeholder and the obstruction settings of the entry are not
    // applied either: the radio button is off and the June factor is 1.00 again, although the
    // entry still says 40.00 degrees.
    QCOMPARE(get<QComboBox>("comboBox_Prov")->currentText(), QString("Seleziona"));
    QVERIFY(!get<QRadioButton>("radioButton_SIPRESENAAGGOSTR")->isChecked());
    QCOMPARE(get<QLineEdit>("lineEdit_GiugnoFobH")->text(), QString("1.00"));
    QVERIFY(m_watcher->boxes().isEmpty());
}

void TestPraticaWindow::removeEntry()
{
    fill("3.00", "0.25");
    add("A");
    fill("3.00", "0.40");
    const QString second = get<QLineEdit>("lineEdit_Risparmio")->text();
    add("B");
    auto *table = job<QTableWidget>("tableWidget_voci");
    table->selectRow(0);
    // Afterwards a row is still selected, the one that moved into the gap. That is why the same
    // button, pressed again below without a new selection, removes "B".
    job<QPushButton>("pushButton_rimuovi")->click();
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(cell(0, 0), QString("B"));
    QCOMPARE(job<QLabel>("label_totale")->text(), "Totale: " + italian(second) + " kWh/anno");
    job<QPushButton>("pushButton_rimuovi")->click();
    QCOMPARE(table->rowCount(), 0);
    QCOMPARE(job<QLabel>("label_totale")->text(), QString("Totale: 0,00 kWh/anno"));
    job<QPushButton>("pushButton_rimuovi")->click(); // nothing selected: nothing happens
    QVERIFY(m_watcher->boxes().isEmpty());
}

void TestPraticaWindow::changesTouchTheirRow()
{
    // Three plain entries with a saving of 1.00 each, so the total can be read as a count of rows.
    // B gets a provenance note and C a long exposure, which make wrong marks or widths show up.
    brisola::pratica::Pratica p;
    p.date = "2026-12-15";
    for (const char *d : { "A", "B", "C" }) {
        brisola::pratica::PraticaEntry e;
        e.description = d;
        e.province = "MI";
        e.exposure = "SUD";
        e.area = "2.00";
        e.gtot = "0.25";
        // The text and the number are set together: the text is what the row shows, the number is
        // there for arithmetic, and they have to agree.
        e.savingText = "1.00";
        e.saving = 1.0;
        p.entries.push_back(e);
    }
    p.entries[1].provenance = { "nota di B" };
    p.entries[2].exposure = "NORD-OVEST";
    // The arguments are the job, its file path, here none, and whether it counts as modified.
    m_praticaWindow->setPratica(p, QString(), false);
    auto *table = job<QTableWidget>("tableWidget_voci");
    // Put in place: the columns fit their contents.
    const int fitted = table->columnWidth(2);
    QVERIFY(fitted > table->fontMetrics().horizontalAdvance("NORD-OVEST"));

    // A width the user chose stays through every change of one entry.
    table->setColumnWidth(2, 40);
    // A width of 40 is too narrow for the texts, so any refit of the column would make it larger
    // and be noticed. The entry used for the changes has a longer exposure than those already
    // there, to provoke such a refit.
    brisola::pratica::PraticaEntry wide = p.entries[0];
    wide.description = "D";
    wide.exposure = "UNA ESPOSIZIONE MOLTO LUNGA";
    m_praticaWindow->addEntry(wide);
    wide.description = "A";
    // After adding D, lengthening A and removing B, the rows are A, C, D. C moves from row 2 to
    // row 1, the place of the entry that carried the note.
    m_praticaWindow->replaceEntry(0, wide);
    table->selectRow(1);
    job<QPushButton>("pushButton_rimuovi")->click();
    QCOMPARE(table->columnWidth(2), 40);

    // The rows left show their own entries, marks and notes included.
    const QStringList rows[] = { { "A", "UNA ESPOSIZIONE MOLTO LUNGA", "" },
        { "C", "NORD-OVEST", "" }, { "D", "UNA ESPOSIZIONE MOLTO LUNGA", "" } };
    QCOMPARE(table->rowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        QCOMPARE(cell(r, 0), rows[r].at(0));
        QCOMPARE(cell(r, 2), rows[r].at(1));
        // Empty in all three rows: the tooltip and the icon belonged to B and must leave with it,
        // not stay behind on the row where C now is.
        QCOMPARE(table->item(r, 0)->toolTip(), rows[r].at(2));
        QVERIFY(table->item(r, 0)->icon().isNull());
    }
    QCOMPARE(job<QLabel>("label_totale")->text(), QString("Totale: 3,00 kWh/anno"));

    // Another job put in place is measured again.
    m_praticaWindow->setPratica(m_praticaWindow->pratica(), QString(), false);
    // setPratica() fits the columns anew even when it is handed the job already shown, in contrast
    // to the changes of single entries above.
    QVERIFY(table->columnWidth(2)
        > table->fontMetrics().horizontalAdvance("UNA ESPOSIZIONE MOLTO LUNGA"));
}

void TestPraticaWindow::unsavedChangesQuestion_data()
{
    // The answer given to the question, the entries left after "nuova" and whether a file was
    // written. "No" drops the entry, "Yes" saves it before dropping it and "Cancel" leaves things
    // as they were.
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("entriesAfter");
    QTest::addColumn<bool>("fileWritten");
    // clang-format off
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << 1 << false;
    QTest::newRow("no")     << int(QMessageBox::No)     << 0 << false;
    QTest::newRow("yes")    << int(QMessageBox::Yes)    << 0 << true;
    // clang-format on
}

void TestPraticaWindow::unsavedChangesQuestion()
{
    QFETCH(int, answer);
    QFETCH(int, entriesAfter);
    QFETCH(bool, fileWritten);
    fill("3.00", "0.25");
    add("A");
    job<QLineEdit>("lineEdit_committente")->clear();
    // Typed key by key, so that the job follows through the field's editing signals; the next line
    // checks that it has arrived there without a save or a change of focus.
    QTest::keyClicks(job<QLineEdit>("lineEdit_committente"), "Rossi Mario");
    QCOMPARE(m_praticaWindow->pratica().committente, std::string("Rossi Mario"));

    const QString path = m_dir->filePath("scelta.brisola");
    m_watcher->setBoxAnswer(answer);
    // Used by the "yes" row, where saving a job without a file has to ask for a name. In the other
    // rows no file dialog is expected and the handler stays idle.
    answerFileDialog(path);
    m_watcher->expectBoxes(1);
    job<QPushButton>("pushButton_nuova")->click();

    const auto boxes = m_watcher->boxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.at(0).text, QString("Salvare le modifiche alla pratica?"));
    QCOMPARE(int(m_praticaWindow->pratica().entries.size()), entriesAfter);
    QCOMPARE(QFile::exists(path), fileWritten);
    if (fileWritten) {
        // The proposal comes from the committente, with the blank turned into an underscore, while
        // the file is written under the name the dialog returned, "scelta.brisola".
        QCOMPARE(QFileInfo(m_proposedFile).fileName(), QString("Rossi_Mario.brisola"));
        // loadPraticaFile() gives a variant: a Pratica when the file was read, and something else
        // when it was not. The entry count is taken only after the first alternative is confirmed.
        const auto back = brisola::pratica::loadPraticaFile(path);
        QVERIFY(std::holds_alternative<brisola::pratica::Pratica>(back));
        QCOMPARE(std::get<brisola::pratica::Pratica>(back).entries.size(), std::size_t(1));
    }
    // After "no" and "yes" there is a new, empty and unmodified job. After "cancel" the changed
    // one is still open, and the last part of the test is skipped for it, since it would ask
    // again.
    QCOMPARE(m_praticaWindow->isModified(), answer == QMessageBox::Cancel);

    // Without changes there is nothing to ask.
    m_watcher->clear();
    if (!m_praticaWindow->isModified()) {
        job<QPushButton>("pushButton_nuova")->click();
        QVERIFY(m_watcher->boxes().isEmpty());
    }
}

void TestPraticaWindow::closingAsksToo()
{
    fill("3.00", "0.25");
    add("A");
    // Closing the main window asks on behalf of the job window. "Annulla" makes close() return
    // false, and both windows stay; "No" lets the main window close and takes the job window with
    // it.
    m_watcher->setBoxAnswer(QMessageBox::Cancel);
    m_watcher->expectBoxes(1);
    QVERIFY(!m_window->close());
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_watcher->boxes().size(), 1);
    m_watcher->setBoxAnswer(QMessageBox::No);
    m_watcher->expectBoxes(1);
    QVERIFY(m_window->close());
    QVERIFY(!m_praticaWindow->isVisible());
}

void TestPraticaWindow::saveAndOpen()
{
    fill("3.00", "0.25");
    add("Soggiorno");
    QTest::keyClicks(job<QLineEdit>("lineEdit_committente"), "Rossi Mario");
    QTest::keyClicks(job<QLineEdit>("lineEdit_indirizzo"), "Via Roma 1");
    // A copy of the whole job, compared with the one read back from the file: a field that saving
    // or loading dropped would make the two unequal.
    const brisola::pratica::Pratica before = m_praticaWindow->pratica();

    QVERIFY(QDir(m_dir->path()).mkdir("pratiche"));
    const QString path = m_dir->filePath("pratiche/Rossi_Mario.brisola");
    // The folder differs from the working folder on purpose, so the open dialog further down can
    // show that it starts where the last file was saved.
    answerFileDialog(path);
    job<QPushButton>("pushButton_salva")->click();
    QVERIFY(QFile::exists(path));
    QVERIFY(!m_praticaWindow->isModified());
    QVERIFY(m_praticaWindow->windowTitle().contains("Rossi_Mario.brisola"));
    QCOMPARE(QFileInfo(m_proposedFile).fileName(), QString("Rossi_Mario.brisola"));

    // No question is expected here, since the job was just saved. The answer is set only so that
    // an unexpected box would be closed; the check for empty boxes further down would then report
    // it.
    m_watcher->setBoxAnswer(QMessageBox::No);
    job<QPushButton>("pushButton_nuova")->click();
    QCOMPARE(m_praticaWindow->pratica().entries.size(), std::size_t(0));

    // The open dialog starts in the folder last used.
    QString openedIn;
    // answerFileDialog() does not record the folder, so this dialog has a handler of its own. The
    // folder is read before selectFile(), which may change it.
    m_watcher->setDialogHandler([&openedIn, path](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        openedIn = files->directory().absolutePath();
        if (auto *name = files->findChild<QLineEdit *>("fileNameEdit"))
            name->clearFocus();
        files->selectFile(path);
        dialog->accept();
    });
    job<QPushButton>("pushButton_apri")->click();
    QCOMPARE(openedIn, QFileInfo(path).absolutePath());
    QVERIFY(m_praticaWindow->pratica() == before);
    QCOMPARE(job<QLineEdit>("lineEdit_committente")->text(), QString("Rossi Mario"));
    QCOMPARE(job<QTableWidget>("tableWidget_voci")->rowCount(), 1);
    QVERIFY(!m_praticaWindow->isModified());
    QVERIFY(m_watcher->boxes().isEmpty());

    // The PDF's proposed name follows the committente too.
    answerFileDialog(m_dir->filePath("pratiche/dichiarazione.pdf"));
    // A finished export reports itself in one box. The proposed name joins the committente and the
    // kind of document, while the file is again written under the name chosen in the dialog.
    m_watcher->expectBoxes(1);
    job<QPushButton>("pushButton_esportaPDF")->click();
    QCOMPARE(QFileInfo(m_proposedFile).fileName(), QString("Rossi_Mario_dichiarazione.pdf"));
    QVERIFY(QFile::exists(m_dir->filePath("pratiche/dichiarazione.pdf")));
    QCOMPARE(m_watcher->boxes().size(), 1);
    QCOMPARE(m_watcher->boxes().at(0).title, QString("Salvataggio Completato"));
}

void TestPraticaWindow::openBrokenFile()
{
    fill("3.00", "0.25");
    add("A");
    QTest::keyClicks(job<QLineEdit>("lineEdit_committente"), "Bianchi");
    const QString good = m_dir->filePath("buona.brisola");
    answerFileDialog(good);
    // Saving first gives the job a file path and the unmodified state, so the checks at the end
    // can show that the failed opening changed neither.
    QVERIFY(m_praticaWindow->salva());
    const brisola::pratica::Pratica before = m_praticaWindow->pratica();

    const QString broken = m_dir->filePath("rotta.brisola");
    // The file is valid JSON of the right format whose version number is above what the program
    // reads, so the message has to name the newer version and not a damaged file.
    QVERIFY(
        m_dir->installFile("rotta.brisola", "{\"formato\": \"brisola-pratica\", \"versione\": 7}"));
    answerFileDialog(broken);
    m_watcher->expectBoxes(1);
    job<QPushButton>("pushButton_apri")->click();
    const auto boxes = m_watcher->boxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.at(0).kind, QString("critical"));
    QCOMPARE(boxes.at(0).title, QString("Errore di Apertura"));
    QVERIFY2(boxes.at(0).text.startsWith("Impossibile aprire la pratica \"rotta.brisola\": "),
        qPrintable(boxes.at(0).text));
    QVERIFY(boxes.at(0).text.contains("versione più recente"));
    QVERIFY(m_praticaWindow->pratica() == before);
    // The open job is replaced only after the new file has been read completely. On failure its
    // entries, path and unmodified state are those from before.
    QCOMPARE(m_praticaWindow->filePath(), good);
    QVERIFY(!m_praticaWindow->isModified());
    QCOMPARE(job<QTableWidget>("tableWidget_voci")->rowCount(), 1);
}

// The factors are read when the angle is entered, the rest by "CALCOLA": an
// entry's notes are those of the cells these reads took, also when the file
// changed in between (a second read of the factors' cells would now take the
// cells of another latitude band). A new angle reads, and notes, again.
void TestPraticaWindow::notesFollowTheCellsRead()
{
    // The two notes exclude each other for one angle: which of them an entry carries tells which
    // latitude band the factors were read from.
    const QString estimated = QStringLiteral("Fattore di riduzione dell'aggetto orizzontale "
                                             "stimato per la fascia di latitudine: valore non "
                                             "tratto dalla UNI/TS 11300-1");
    const QString interpolated = QStringLiteral("Fattore di riduzione dell'aggetto orizzontale "
                                                "interpolato per la classe di angolo: valore non "
                                                "tratto direttamente dalla UNI/TS 11300-1");
    const auto notesOf = [](const std::vector<std::string> &notes) {
        QStringList out;
        for (const std::string &n : notes)
            out << QString::fromStdString(n);
        return out;
    };
    // Reads the job again on every call, so the same lambda gives the notes as they are after
    // later changes.
    const auto entryNotes = [&](int row) {
        return notesOf(m_praticaWindow->pratica().entries.at(std::size_t(row)).provenance);
    };
    // Sets up the overhang the way the form would and computes. The text change of the angle field
    // triggers the lookup of the factors, and the click on "CALCOLA" reads the remaining data.
    const auto overhang = [this](const QString &angle) {
        get<QRadioButton>("radioButton_SIPRESENAAGGOSTR")->setChecked(true);
        auto *box = get<QCheckBox>("checkBox_aggoriz");
        const QSignalBlocker blocker(box); // no dialog: the angle is written directly
        box->setChecked(true);
        get<QLineEdit>("lineEdit_angcaratt_aggoriz_main")->setText(angle);
        get<QPushButton>("pushButton_CALCOLAMAIN")->click();
    };

    // Palermo (38.12) reads band L2, whose factors are estimated.
    fill("3.00", "0.25", "PA");
    // This is when the factors are looked up. The database is changed only afterwards, so the form
    // keeps factors from the old band while the file already says otherwise.
    overhang("30.00");
    const QString reference = m_dir->filePath("data.sqlite");
    // Computes the notes from scratch for the inputs of the last entry, on a database opened anew
    // in each call. It shows what a second read of the file would note now, to set against what
    // the entry actually recorded.
    const auto recomputed = [&reference, &notesOf, this] {
        const brisola::reference::Database db(reference);
        return notesOf(brisola::glazing::provenanceNotes(
            db, brisola::glazing::entrySurface(m_praticaWindow->pratica().entries.back())));
    };
    // Palermo's latitude becomes Milano's (band L6, interpolated factors) after the lookup.
    QString error;
    // Written into the test's own copy of the database while the main window is open. Palermo's
    // latitude moves from 38.12 to 45.47, which puts it in another band without a change of any
    // input of the form.
    QVERIFY2(brisola::test::execSql(reference,
                 "UPDATE TABLATITUDINE SET Latarrotondata = 45.47 WHERE Sigla = 'PA';", &error),
        qPrintable(error));
    // "CALCOLA" reads the data again but leaves the factors as the angle field's lookup left them,
    // so the entry must carry the note of the band in force at that lookup.
    get<QPushButton>("pushButton_CALCOLAMAIN")->click();
    add("Palermo");
    QVERIFY(m_watcher->boxes().isEmpty());
    QVERIFY2(entryNotes(0).contains(estimated), qPrintable(entryNotes(0).join(u'\n')));
    QVERIFY(!entryNotes(0).contains(interpolated));
    // Computing the same inputs again reads band L6: what a replay would note.
    QVERIFY(recomputed().contains(interpolated));
    QVERIFY(!recomputed().contains(estimated));

    // The angle typed again is looked up again, in band L6 now.
    get<QLineEdit>("lineEdit_angcaratt_aggoriz_main")->clear();
    // The field was cleared just before because setting the same text again emits no change signal
    // in Qt: "30.00" over "30.00" would start no new lookup.
    overhang("30.00");
    add("Palermo L6");
    QVERIFY(m_watcher->boxes().isEmpty());
    QCOMPARE(m_praticaWindow->pratica().entries.size(), std::size_t(2));
    QVERIFY2(entryNotes(1).contains(interpolated), qPrintable(entryNotes(1).join(u'\n')));
    QVERIFY(!entryNotes(1).contains(estimated));
    // After the new lookup, the recorded notes and the recomputed ones come from the same cells,
    // so the whole lists agree and not just the one note.
    QCOMPARE(entryNotes(1), recomputed());
}

void TestPraticaWindow::provenancePerEntry()
{
    // Milano's summer irradiation is published, Palermo's is estimated.
    fill("3.00", "0.25", "MI");
    add("Milano");
    fill("3.00", "0.25", "PA");
    add("Palermo");
    QVERIFY(m_watcher->boxes().isEmpty());
    auto *table = job<QTableWidget>("tableWidget_voci");
    QCOMPARE(table->rowCount(), 2);
    // Asks the window for the job in each call, so after a replacement it gives the notes of the
    // new entry.
    const auto notes = [this](int row) {
        QStringList out;
        for (const std::string &n :
            m_praticaWindow->pratica().entries.at(std::size_t(row)).provenance)
            out << QString::fromStdString(n);
        return out;
    };
    QVERIFY(!notes(0).contains(kEstimatedIrradiation));
    QVERIFY(notes(1).contains(kEstimatedIrradiation));
    QVERIFY(!table->item(0, 0)->toolTip().contains(kEstimatedIrradiation));
    // The description, the province and the saving carry the note, so a user meets it wherever on
    // the row the pointer rests.
    for (int column : { 0, 1, 6 })
        QVERIFY(table->item(1, column)->toolTip().contains(kEstimatedIrradiation));
    QVERIFY(!table->item(1, 0)->icon().isNull()); // the mark on the row

    // Re-added after "Modifica" in another province, the notes are those of the new inputs.
    table->selectRow(1);
    // Brings Palermo's inputs back into the form. Changing the province and computing again must
    // give the entry the notes of Milano's data, although it keeps the description "Palermo".
    job<QPushButton>("pushButton_modifica")->click();
    get<QComboBox>("comboBox_Prov")->setCurrentText("MI");
    get<QLineEdit>("lineEdit_gtotmain")->setText("0.25");
    get<QPushButton>("pushButton_CALCOLAMAIN")->click();
    m_watcher->setBoxAnswer(QMessageBox::Yes);
    m_watcher->expectBoxes(1); // the replace question
    add("Palermo");
    QCOMPARE(table->rowCount(), 2);
    QVERIFY(!notes(1).contains(kEstimatedIrradiation));
    QVERIFY(!table->item(1, 0)->toolTip().contains(kEstimatedIrradiation));
    // The same way back, so that the job has one entry with the note and one without when it is
    // saved and exported below.
    table->selectRow(1);
    job<QPushButton>("pushButton_modifica")->click();
    get<QComboBox>("comboBox_Prov")->setCurrentText("PA");
    get<QLineEdit>("lineEdit_gtotmain")->setText("0.25");
    get<QPushButton>("pushButton_CALCOLAMAIN")->click();
    m_watcher->expectBoxes(1); // the replace question
    add("Palermo");
    QVERIFY(notes(1).contains(kEstimatedIrradiation));

    // The notes go through the job file and into the PDF, for Palermo only.
    const QString path = m_dir->filePath("provenienza.brisola");
    answerFileDialog(path);
    QVERIFY(m_praticaWindow->salva());
    const auto back = brisola::pratica::loadPraticaFile(path);
    QVERIFY(std::holds_alternative<brisola::pratica::Pratica>(back));
    // Equality covers the provenance lists too, so the notes come back from the file unchanged and
    // are not worked out again on loading.
    QVERIFY(std::get<brisola::pratica::Pratica>(back) == m_praticaWindow->pratica());

    const QString pdf = m_dir->filePath("provenienza.pdf");
    answerFileDialog(pdf);
    m_watcher->expectBoxes(1);
    job<QPushButton>("pushButton_esportaPDF")->click();
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains("Palermo"), qPrintable(text));
    // Counted, not merely found: with two entries and one note, a note printed for both or
    // repeated elsewhere would give 2. Its place after the word "Palermo" ties it to that entry.
    QCOMPARE(text.count(kEstimatedIrradiation), 1);
    QVERIFY(text.indexOf(kEstimatedIrradiation) > text.indexOf("Palermo"));
}

void TestPraticaWindow::datasheetPerEntry()
{
    // Opens the datasheet dialog, types the values and leaves by the button that hands the result
    // to the main form. The handler is installed anew on each call because add() replaces it in
    // between.
    const auto fromDatasheet = [this] {
        m_watcher->setDialogHandler([](QDialog *dialog) {
            computeDatasheet(dialog);
            dialog->findChild<QPushButton *>("pushButton_SALVAESCI")->click();
        });
        get<QPushButton>("pushButton_schedatecnica")->click();
    };
    // The numbers and the position that computeDatasheet() enters, in the order of the record's
    // members.
    const brisola::pratica::SchedaTecnica expected { 0.59, 1.3, 0.225, 0.577, "Interna" };

    // The gtot typed here, 0.50, is there to be overwritten: the field must show 0.38 once the
    // datasheet dialog has closed.
    fill("3.00", "0.50");
    fromDatasheet();
    QCOMPARE(get<QLineEdit>("lineEdit_gtotmain")->text(), QString("0.38"));
    get<QPushButton>("pushButton_CALCOLAMAIN")->click();
    // Taken right after the computation, since the next one overwrites the member. It is compared
    // further down with the text stored in the entry.
    const std::string firstGain = m_window->SRisparmioAPPTERMKWHTOT.toStdString();
    add("Soggiorno");
    // The field already holds "0.38", and setting an equal text emits no change signal. Emptying
    // it first makes the following text count as typed, which cuts the link to the datasheet.
    get<QLineEdit>("lineEdit_gtotmain")->clear();
    fill("3.00", "0.38"); // the same gtot, typed
    add("Cucina");
    QVERIFY(m_watcher->boxes().isEmpty());
    // A reference, not a copy: the checks after the replacements below read the changed entries
    // through it.
    const auto &entries = m_praticaWindow->pratica().entries;
    QCOMPARE(entries.size(), std::size_t(2));
    QVERIFY(entries.at(0).scheda == expected);
    QVERIFY(!entries.at(1).scheda);
    // Both entries have a gtot of 0.38, and the origin and the record are what tells the computed
    // one from the typed one.
    QCOMPARE(entries.at(0).gtotOrigin, std::string("scheda tecnica"));
    QCOMPARE(entries.at(1).gtotOrigin, std::string("dichiarato"));
    // The summer heat kept out, as the savings report would print it.
    QVERIFY(!firstGain.empty());
    QCOMPARE(entries.at(0).summerGainText, firstGain);
    QCOMPARE(entries.at(1).summerGainText, m_window->SRisparmioAPPTERMKWHTOT.toStdString());

    // "Modifica" brings the record back with the gtot; re-added, the entry keeps it.
    auto *table = job<QTableWidget>("tableWidget_voci");
    table->selectRow(0);
    job<QPushButton>("pushButton_modifica")->click();
    QCOMPARE(get<QLineEdit>("lineEdit_gtotmain")->text(), QString("0.38"));
    QVERIFY(m_window->lastDatasheet());
    QCOMPARE(m_window->lastDatasheet()->teb, 0.225);
    // Changing the EER does not concern the gtot, so the datasheet record survives the new
    // computation. Changing the gtot, as done further down, drops it.
    get<QLineEdit>("lineEdit_EER")->setText("2.80");
    get<QPushButton>("pushButton_CALCOLAMAIN")->click();
    m_watcher->setBoxAnswer(QMessageBox::Yes);
    m_watcher->expectBoxes(1); // the replace question
    add("Soggiorno");
    QCOMPARE(entries.size(), std::size_t(2));
    QCOMPARE(entries.at(0).eer, std::string("2.80"));
    QVERIFY(entries.at(0).scheda == expected);

    // gtot typed over after "Modifica": the entry no longer comes from the datasheet.
    table->selectRow(0);
    job<QPushButton>("pushButton_modifica")->click();
    get<QLineEdit>("lineEdit_gtotmain")->setText("0.30");
    get<QPushButton>("pushButton_CALCOLAMAIN")->click();
    m_watcher->expectBoxes(1); // the replace question
    add("Soggiorno");
    QVERIFY(!entries.at(0).scheda);
    // And an entry without a record does not inherit one from the dialog's last use.
    table->selectRow(1);
    // Loading an entry sets the window's last datasheet to that entry's own, which here is none.
    // Otherwise the record from the first entry would be attached to the second one when it is
    // added again.
    job<QPushButton>("pushButton_modifica")->click();
    QVERIFY(!m_window->lastDatasheet());
}

void TestPraticaWindow::reportNamesFollowJob()
{
    // The savings report: today's name without a committente, the job's name
    // in front of it with one; the dialog starts where a file was last saved.
    QTemporaryDir elsewhere;
    QVERIFY(QDir(elsewhere.path()).mkdir("relazioni"));
    // The absolute form, because the paths reported by the file dialogs are compared with it as
    // text.
    const QString folder = QDir(elsewhere.filePath("relazioni")).absolutePath();
    fill("3.00", "0.25");
    answerFileDialog(folder + "/primo.txt");
    m_watcher->expectBoxes(1);
    // Saving here does two things for the rest of the test: it checks the name proposed without a
    // committente, and it makes this folder the one later dialogs start in.
    get<QPushButton>("pushButton_SALVAMAIN")->click();
    QVERIFY(QFile::exists(folder + "/primo.txt"));
    QCOMPARE(QFileInfo(m_proposedFile).fileName(), QString("report_Schermatura_N.txt"));

    QTest::keyClicks(job<QLineEdit>("lineEdit_committente"), "Rossi Mario");
    answerFileDialog(folder + "/secondo.txt");
    m_watcher->expectBoxes(1);
    get<QPushButton>("pushButton_SALVAMAIN")->click();
    // The whole path is compared, so both the folder of the last save and the prefix made from
    // "Rossi Mario" are checked.
    QCOMPARE(m_proposedFile, folder + "/Rossi_Mario_report_Schermatura_N.txt");

    // The datasheet dialog's report too, in the same folder.
    QString proposed;
    // Called twice, the second time while the first call is still running: the datasheet dialog
    // comes first, and the click on its report button opens a file dialog that is handed to this
    // same handler. The file dialog is therefore tested for first and ends the call.
    m_watcher->setDialogHandler([&proposed, folder](QDialog *dialog) {
        if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
            // value(0) gives an empty text when nothing is selected, so a dialog without a
            // proposal fails the comparison below instead of reading past the end.
            proposed = files->selectedFiles().value(0);
            files->reject();
            return;
        }
        computeDatasheet(dialog);
        dialog->findChild<QPushButton *>("pushButton_REPORT")->click();
        dialog->reject();
    });
    get<QPushButton>("pushButton_schedatecnica")->click();
    QCOMPARE(proposed, folder + "/Rossi_Mario_report_gtot_scheda_tecnica.txt");

    // The job's own save dialog starts in the same folder.
    m_watcher->setDialogHandler([&proposed](QDialog *dialog) {
        // Takes the proposal and cancels, so the job gets no file and the next steps still start
        // from an unsaved one.
        proposed = qobject_cast<QFileDialog *>(dialog)->selectedFiles().value(0);
        dialog->reject();
    });
    job<QPushButton>("pushButton_salvaCome")->click();
    QCOMPARE(proposed, folder + "/Rossi_Mario.brisola");

    // No committente, no prefix.
    job<QLineEdit>("lineEdit_committente")->selectAll();
    // The key deletes the selected text as an edit by the user. The line below checks that the job
    // has received the empty name before the proposals are looked at again.
    QTest::keyClick(job<QLineEdit>("lineEdit_committente"), Qt::Key_Delete);
    QVERIFY(m_praticaWindow->pratica().committente.empty());
    get<QPushButton>("pushButton_CALCOLAMAIN")->click(); // the datasheet dialog reset the result
    answerFileDialog(folder + "/terzo.txt");
    m_watcher->expectBoxes(1);
    get<QPushButton>("pushButton_SALVAMAIN")->click();
    QVERIFY(QFile::exists(folder + "/terzo.txt"));
    // The folder is still the one last used, although the save dialogs in between were cancelled;
    // just the prefix is gone.
    QCOMPARE(m_proposedFile, folder + "/report_Schermatura_N.txt");
}

void TestPraticaWindow::companyData()
{
    // The settings live under this test's own XDG_CONFIG_HOME (initTestCase).
    const QStringList values { "Tende Verdi S.n.c.", "Via Po 3, Torino", "09876543210",
        "011 123456", "info@tendeverdi.it", "Anna Verdi", "titolare" };
    // In the same order as the values above: the handler uses one index for both lists, so an
    // added field needs an entry in each.
    const char *const names[]
        = { "lineEdit_ragioneSociale", "lineEdit_indirizzoAzienda", "lineEdit_partitaIva",
              "lineEdit_telefono", "lineEdit_email", "lineEdit_firmatario", "lineEdit_ruolo" };
    QStringList shown;
    // Notes what every field shows and then writes the test's values over it. The first opening
    // therefore stores them, and the second one, in the new window, fills the list with what was
    // read back from the settings.
    m_watcher->setDialogHandler([&](QDialog *dialog) {
        shown.clear();
        for (int i = 0; i < values.size(); ++i) {
            auto *field = dialog->findChild<QLineEdit *>(names[i]);
            shown << field->text();
            field->setText(values.at(i));
        }
        dialog->accept();
    });
    job<QPushButton>("pushButton_datiAzienda")->click();
    QCOMPARE(shown.size(), values.size());
    {
        // A settings object of its own, under the same organisation and application name as the
        // program's, reads what the dialog stored. The last check keeps the test from passing on a
        // settings file outside its home folder.
        QSettings settings(QStringLiteral("Brisola"), QStringLiteral("Brisola"));
        QCOMPARE(settings.value("azienda/ragioneSociale").toString(), values.at(0));
        QCOMPARE(settings.value("azienda/partitaIva").toString(), values.at(2));
        QVERIFY(settings.fileName().startsWith(m_home.path()));
    }

    // A new job window (a new program run) shows them and prints them.
    m_window = std::make_unique<Widget>();
    // The old job window went with the old main window, so the pointer has to be taken from the
    // new one before job() is used again.
    m_praticaWindow = m_window->praticaWindow();
    job<QPushButton>("pushButton_datiAzienda")->click();
    QCOMPARE(shown, values);

    fill("3.00", "0.25");
    add("Soggiorno");
    const QString pdf = m_dir->filePath("azienda.pdf");
    answerFileDialog(pdf);
    m_watcher->expectBoxes(1);
    job<QPushButton>("pushButton_esportaPDF")->click();
    const QString text = pdfText(pdf);
    // The values appear with the labels the document puts in front of them: "P. IVA", "Tel." and
    // "E-mail". The comparison relies on pdfText() having reduced the blanks to one.
    for (const QString &expected : { values.at(0), values.at(1), "P. IVA " + values.at(2),
             "Tel. " + values.at(3), "E-mail " + values.at(4) })
        QVERIFY2(text.contains(expected), qPrintable(expected));
    // The signer and the role make the statement.
    QVERIFY2(text.contains("Il sottoscritto Anna Verdi, in qualità di titolare di Tende Verdi "
                           "S.n.c. (P. IVA 09876543210), dichiara che per"),
        qPrintable(text));
    QVERIFY(text.contains("Anna Verdi (titolare) Il dichiarante (timbro e firma)"));

    // Cancelled, the dialog keeps what was there.
    m_watcher->setDialogHandler([](QDialog *dialog) {
        // The change is made and then rejected. A settings object made afterwards must still give
        // the first company name, which shows that the dialog stores on acceptance and not while
        // typing.
        dialog->findChild<QLineEdit *>("lineEdit_ragioneSociale")->setText("Altra");
        dialog->reject();
    });
    job<QPushButton>("pushButton_datiAzienda")->click();
    QCOMPARE(QSettings(QStringLiteral("Brisola"), QStringLiteral("Brisola"))
                 .value("azienda/ragioneSociale")
                 .toString(),
        values.at(0));
}

void TestPraticaWindow::printDialogCancelled()
{
    fill("3.00", "0.25");
    add("Soggiorno");
    QString seen;
    m_watcher->setDialogHandler([&seen](QDialog *dialog) {
        // The title is recorded for a print dialog alone: if another dialog came up instead, the
        // text would stay empty and the comparison would fail.
        if (qobject_cast<QPrintDialog *>(dialog))
            seen = dialog->windowTitle();
        dialog->reject();
    });
    job<QPushButton>("pushButton_stampa")->click();
    QCOMPARE(seen, QString("Stampa dichiarazione"));
    QVERIFY(m_watcher->boxes().isEmpty());
    QCOMPARE(m_praticaWindow->pratica().entries.size(), std::size_t(1));
}

// A long export shows its progress beside the window, which keeps drawing
// itself with its fields disabled; "Annulla" stops it and leaves no file.
void TestPraticaWindow::longExportCancelled()
{
    fill("3.00", "0.25");
    add("Soggiorno");
    brisola::pratica::Pratica big = m_praticaWindow->pratica();
    const brisola::pratica::PraticaEntry one = big.entries.front();
    // Four thousand copies of one real entry make the export last long enough for the timer below
    // to fire while it is still running.
    big.entries.assign(4000, one);
    m_praticaWindow->setPratica(big, QString(), true);
    const QString pdf = m_dir->filePath("lunga.pdf");
    answerFileDialog(pdf);
    bool seen = false;
    bool fieldsDisabled = false;
    QTimer watch;
    watch.setInterval(10);
    // The click that starts the export returns when the export is over, so the progress can be
    // looked at only from a timer. It fires during the export because the export lets events
    // through; that is also what keeps the window drawing.
    connect(&watch, &QTimer::timeout, this, [&] {
        auto *progress = m_praticaWindow->findChild<QProgressDialog *>("progressDialog_carta");
        // Ticks before the dialog is there, or after it has been dealt with, do nothing. The flag
        // keeps "Annulla" from being clicked twice.
        if (!progress || !progress->isVisible() || seen)
            return;
        seen = true;
        fieldsDisabled = !job<QLineEdit>("lineEdit_committente")->isEnabled();
        QCOMPARE(progress->labelText(), QString("Esportazione della dichiarazione in PDF…"));
        auto *annulla = progress->findChild<QPushButton *>();
        // A check that fails in here marks the test as failed but returns from the lambda alone.
        // The flags looked at after the click are what shows the body ran.
        QVERIFY(annulla);
        QCOMPARE(annulla->text(), QString("Annulla"));
        annulla->click();
    });
    watch.start();
    job<QPushButton>("pushButton_esportaPDF")->click();
    watch.stop();
    // If the export ended before the timer found its dialog, nothing above would have been
    // checked; this line turns that case into a failure.
    QVERIFY(seen);
    QVERIFY(fieldsDisabled);
    QVERIFY(job<QLineEdit>("lineEdit_committente")->isEnabled());
    QVERIFY(m_watcher->boxes().isEmpty());
    QVERIFY(!QFile::exists(pdf));
    // The pattern also catches a half-written or temporary file whose name begins with that of the
    // PDF.
    QCOMPARE(QDir(m_dir->path()).entryList({ "lunga*" }, QDir::Files), QStringList());
}

// A job sent to ENEA (a CPID when it was opened): the first change asks; "No"
// takes it back and asks again next time, "Sì" allows changes until the job
// is closed. The papers say it was sent.
void TestPraticaWindow::sentJobAsksFirst()
{
    fill("3.00", "0.25");
    add("Soggiorno");
    QTest::keyClicks(job<QLineEdit>("lineEdit_cpid"), "ENEA-2026-42");
    auto *invio = job<QDateEdit>("dateEdit_invio");
    // The text the date field shows while no date of sending is set. Once a date is chosen, the
    // job stores it in the form year-month-day.
    QCOMPARE(invio->text(), QString("non inviata"));
    invio->setDate(QDate(2026, 7, 10));
    QVERIFY(m_watcher->boxes().isEmpty()); // a CPID typed into an unsent job asks nothing
    QCOMPARE(m_praticaWindow->pratica().cpid, std::string("ENEA-2026-42"));
    QCOMPARE(m_praticaWindow->pratica().dataInvio, std::string("2026-07-10"));
    const QString path = m_dir->filePath("inviata.brisola");
    answerFileDialog(path);
    QVERIFY(m_praticaWindow->salva());
    // std::get throws when the file could not be read. The job is taken from the file and not from
    // the window, so the later comparisons are against what was really saved.
    const auto sent = std::get<brisola::pratica::Pratica>(brisola::pratica::loadPraticaFile(path));
    QCOMPARE(sent.cpid, std::string("ENEA-2026-42"));
    // Opened again from its file (the window lets its own lock go first).
    job<QPushButton>("pushButton_nuova")->click();
    // Opening is what makes it a sent job: the same CPID typed a few lines above asked nothing,
    // but now the job arrives with one.
    QVERIFY(m_praticaWindow->openFile(path));

    const QString question = "La pratica è già stata inviata (CPID ENEA-2026-42). Modificarla?";
    auto *committente = job<QLineEdit>("lineEdit_committente");
    m_watcher->expectBoxes(1);
    m_watcher->setBoxAnswer(QMessageBox::No);
    // One key is enough to bring up the question. With "No" the character disappears again and the
    // job equals the one from the file, so it does not count as modified either.
    QTest::keyClicks(committente, "X");
    QCOMPARE(m_watcher->boxes().size(), 1);
    QCOMPARE(m_watcher->boxes().constFirst().text, question);
    QCOMPARE(committente->text(), QString());
    QVERIFY(m_praticaWindow->pratica() == sent);
    QVERIFY(!m_praticaWindow->isModified());

    // Removing an entry is a change too; still "No".
    m_watcher->clear();
    // The question is asked again although it was answered just before: a "No" holds for one
    // change only.
    m_watcher->expectBoxes(1);
    job<QTableWidget>("tableWidget_voci")->selectRow(0);
    job<QPushButton>("pushButton_rimuovi")->click();
    QCOMPARE(m_watcher->boxes().size(), 1);
    QCOMPARE(m_praticaWindow->pratica().entries.size(), std::size_t(1));
    QVERIFY(m_praticaWindow->pratica() == sent);

    m_watcher->clear();
    m_watcher->expectBoxes(1);
    m_watcher->setBoxAnswer(QMessageBox::Yes);
    // Five keys and one box: the "Yes" given at the first letter covers the rest, and the letter
    // that raised the question is not lost.
    QTest::keyClicks(committente, "Rossi");
    QCOMPARE(m_watcher->boxes().size(), 1);
    QCOMPARE(committente->text(), QString("Rossi"));
    QCOMPARE(m_praticaWindow->pratica().committente, std::string("Rossi"));
    QVERIFY(m_praticaWindow->isModified());

    // The papers name the sending.
    const QString pdf = m_dir->filePath("inviata.pdf");
    answerFileDialog(pdf);
    m_watcher->clear();
    m_watcher->expectBoxes(1);
    job<QPushButton>("pushButton_esportaPDF")->click();
    QCOMPARE(m_watcher->boxes().size(), 1);
    // The date is printed as day, month and year, while the job stores 2026-07-10.
    QVERIFY(pdfText(pdf).contains("Inviata il 10/07/2026 (CPID ENEA-2026-42)"));
}

// "Duplica": the open job becomes a copy without CPID and without file name,
// unsaved; the original file keeps its bytes.
void TestPraticaWindow::duplicaLeavesTheOriginal()
{
    fill("3.00", "0.25");
    add("Soggiorno");
    QTest::keyClicks(job<QLineEdit>("lineEdit_committente"), "Rossi Mario");
    QTest::keyClicks(job<QLineEdit>("lineEdit_cpid"), "CPID-7");
    const QString path = m_dir->filePath("originale.brisola");
    answerFileDialog(path);
    QVERIFY(m_praticaWindow->salva());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The bytes on disk, read once after saving and once after the copy was made and changed, show
    // that the original file was not written again.
    const QByteArray bytes = file.readAll();
    file.close();
    const brisola::pratica::Pratica original = m_praticaWindow->pratica();

    job<QPushButton>("pushButton_duplica")->click();
    QVERIFY(m_watcher->boxes().isEmpty()); // nothing unsaved: no question
    // The copy keeps the content, the date and the entries, and loses the CPID and the date of
    // sending, which belong to the job already sent.
    brisola::pratica::Pratica expected = original;
    expected.cpid.clear();
    expected.dataInvio.clear();
    QVERIFY(m_praticaWindow->pratica() == expected);
    QCOMPARE(m_praticaWindow->filePath(), QString());
    // The copy exists nowhere on disk yet, so it counts as unsaved even though nothing was typed.
    QVERIFY(m_praticaWindow->isModified());
    QCOMPARE(job<QLineEdit>("lineEdit_cpid")->text(), QString());
    QVERIFY(m_praticaWindow->windowTitle().contains("nuova pratica"));
    // The copy is no sent job: a change asks nothing.
    QTest::keyClicks(job<QLineEdit>("lineEdit_committente"), " bis");
    QVERIFY(m_watcher->boxes().isEmpty());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
    file.close();

    // With unsaved changes it asks first; "Annulla" keeps the job as it is.
    m_watcher->expectBoxes(1);
    // " bis" was typed into the copy, so there are changes to lose. After "Annulla" the name still
    // ends in " bis": the duplicate was not made and the open job was not replaced.
    m_watcher->setBoxAnswer(QMessageBox::Cancel);
    job<QPushButton>("pushButton_duplica")->click();
    QCOMPARE(m_watcher->boxes().size(), 1);
    QCOMPARE(m_watcher->boxes().constFirst().text, QString("Salvare le modifiche alla pratica?"));
    QCOMPARE(m_praticaWindow->pratica().committente, std::string("Rossi Mario bis"));
}

void TestPraticaWindow::eneaSheetFromTheWindow()
{
    fill("3.00", "0.25");
    add("Soggiorno");
    const QString pdf = m_dir->filePath("scheda.pdf");
    answerFileDialog(pdf);
    m_watcher->expectBoxes(1);
    job<QPushButton>("pushButton_schedaEnea")->click();
    QCOMPARE(m_watcher->boxes().size(), 1);
    // Without a committente the proposal starts with "pratica"; with one, the names checked in
    // saveAndOpen() start with the customer's name instead.
    QCOMPARE(QFileInfo(m_proposedFile).fileName(), QString("pratica_scheda_ENEA.pdf"));
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains("Scheda per il portale ENEA")
            && text.contains("Risparmio annuo stimato di energia primaria non rinnovabile")
            && text.contains("Da conservare"),
        qPrintable(text));
}

// Without the print module (loaded only to print) the user gets a box that
// names where it was looked for, and nothing is printed.
void TestPraticaWindow::printModuleMissing()
{
    // An empty folder is the single place the module is looked for in, so the outcome does not
    // depend on whether the module is installed on the machine.
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    bool filled = false;
    m_watcher->expectBoxes(1);
    // The drawing function only sets a flag. It must not be called, because the search for the
    // module comes before any drawing.
    brisola::app::printDocument(m_praticaWindow, "Stampa dichiarazione", "voce",
        [&filled](QPagedPaintDevice &, const std::function<void()> &) { filled = true; },
        { empty.path() });
    QCOMPARE(m_watcher->boxes().size(), 1);
    const auto box = m_watcher->boxes().constFirst();
    QCOMPARE(box.kind, QString("critical"));
    QCOMPARE(box.title, QString("Stampa non disponibile"));
    QVERIFY2(box.text.contains("libbrisola_print.so") && box.text.contains(empty.path()),
        qPrintable(box.text));
    QVERIFY(!filled);
}

brisola::pratica::Pratica TestPraticaWindow::threeEntries()
{
    brisola::pratica::Pratica p;
    p.committente = "Rossi Mario";
    p.date = "2026-12-15";
    const char *descriptions[] = { "A", "B", "C", "D" };
    for (int i = 0; i < 4; ++i) {
        // An entry the job file's checks accept.
        brisola::pratica::PraticaEntry e = brisola::test::samplePratica().entries.at(0);
        e.description = descriptions[i];
        // Without notes the rows carry no marks or tooltips from the sample, so just what a test
        // adds can put them there.
        e.provenance.clear();
        e.area = "2.00";
        e.gtot = i == 3 ? "0.45" : "0.25"; // D above the Ecobonus limit
        e.gtotGlassC = e.gtot;
        // The shown text and the number belong together: for i = 0 they are "1000.50" and 1000.5,
        // for i = 3 "4000.50" and 4000.5. The four add up to 10002, which undoRedo() expects as
        // "10.002,00".
        e.savingText = QString::number(1000 * (i + 1)).toStdString() + ".50";
        e.saving = 1000.0 * (i + 1) + 0.5;
        p.entries.push_back(e);
    }
    return p;
}

TestPraticaWindow::Shown TestPraticaWindow::shown()
{
    Shown out;
    // Takes a copy of the job along with what the widgets display at this moment, so a later state
    // can be compared with it after the window has changed.
    out.pratica = m_praticaWindow->pratica();
    auto *table = job<QTableWidget>("tableWidget_voci");
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < table->columnCount(); ++c)
            out.cells << table->item(r, c)->text();
    out.total = job<QLabel>("label_totale")->text();
    return out;
}

void TestPraticaWindow::activate()
{
    // Key presses and focus checks need the job window to be the active one. A failure here
    // returns from this helper alone, but the test is still marked as failed.
    m_praticaWindow->show();
    m_praticaWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_praticaWindow));
}

void TestPraticaWindow::undoRedo_data()
{
    // One row per kind of step in the undo history; the text selects the branch in undoRedo() that
    // makes the change.
    QTest::addColumn<QString>("change");
    QTest::newRow("add") << "add";
    QTest::newRow("replace") << "replace";
    QTest::newRow("remove") << "remove";
    QTest::newRow("committente") << "committente";
    QTest::newRow("indirizzo") << "indirizzo";
    QTest::newRow("data") << "data";
    QTest::newRow("note") << "note";
}

// Each kind of change, undone and redone with the keys: the table, the total
// and the job as they were, and the unsaved state back at the saved job.
void TestPraticaWindow::undoRedo()
{
    QFETCH(QString, change);
    const QString path = m_dir->filePath("tre.brisola");
    // savePraticaFile() returns something that is false on success, hence the negation.
    QVERIFY(!brisola::pratica::savePraticaFile(path, threeEntries()));
    // Set as unmodified with the path just written, so this state is the saved one that the undo
    // must lead back to.
    m_praticaWindow->setPratica(threeEntries(), path, false);
    activate();
    auto *table = job<QTableWidget>("tableWidget_voci");
    const Shown before = shown();
    // Four texts from index 3 are the area, the gtot, the class and the saving of row 0. They make
    // sure that the snapshot holds real content before it is used for comparisons.
    QCOMPARE(before.cells.mid(3, 4), (QStringList { "2,00", "0,25", "2", "1.000,50" }));
    QCOMPARE(before.total, QString("Totale: 10.002,00 kWh/anno"));

    brisola::pratica::PraticaEntry other = threeEntries().entries.at(0);
    other.description = "E";
    other.savingText = "12.25";
    other.saving = 12.25;
    if (change == "add") {
        m_praticaWindow->addEntry(other);
    } else if (change == "replace") {
        m_praticaWindow->replaceEntry(1, other);
    } else if (change == "remove") {
        table->selectRow(1);
        job<QPushButton>("pushButton_rimuovi")->click();
    } else if (change == "data") {
        // The date is changed through its own field, which makes the step the user would make; the
        // two text branches below do the same with key clicks.
        auto *date = job<QDateEdit>("dateEdit_data");
        date->setFocus();
        date->setDate(QDate(2027, 1, 20));
    } else {
        // The casts give the branches of the conditional one common type, since a line edit and a
        // plain text edit have none of their own. What is left after the three choices is the
        // notes field.
        QWidget *field = change == "committente"
            ? static_cast<QWidget *>(job<QLineEdit>("lineEdit_committente"))
            : change == "indirizzo"
            ? static_cast<QWidget *>(job<QLineEdit>("lineEdit_indirizzo"))
            : static_cast<QWidget *>(job<QPlainTextEdit>("plainTextEdit_note"));
        field->setFocus();
        // Eight characters are typed, yet one Ctrl+Z below has to bring the old text back: typing
        // in one field in one go counts as a single step of the job.
        QTest::keyClicks(field, " e figli");
    }
    const Shown after = shown();
    // Without this a change that did nothing would pass, since undoing and redoing it would also
    // leave everything equal.
    QVERIFY(!(after == before));
    QVERIFY(m_praticaWindow->isModified());

    // The keys from the table, where no field has typing of its own.
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(shown() == before);
    QVERIFY(!m_praticaWindow->isModified()); // back at the job as saved
    // Redo is Ctrl+Shift+Z. The comparison with the snapshot after the change covers the table,
    // the total and the job at once.
    QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(shown() == after);
    QVERIFY(m_praticaWindow->isModified());
    // Undone and saved: the redo now leads away from the saved job.
    QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(shown() == before);
    QVERIFY(m_watcher->boxes().isEmpty());
}

// Ctrl+Z in a field with typing of its own undoes the typing first; the job's
// steps come after.
void TestPraticaWindow::fieldUndoComesFirst()
{
    m_praticaWindow->setPratica(threeEntries(), QString(), false);
    activate();
    brisola::pratica::PraticaEntry e = threeEntries().entries.at(0);
    e.description = "E";
    // Gives the job a step of its own before the field is touched: five entries mean that this
    // step is still in place, four that it was undone.
    m_praticaWindow->addEntry(e);
    auto *name = job<QLineEdit>("lineEdit_committente");
    name->setFocus();
    name->selectAll();
    // The selected "Rossi Mario" is replaced while typing, so the field now holds both the removal
    // and the new text in its own undo history.
    QTest::keyClicks(name, "Bianchi");
    QCOMPARE(m_praticaWindow->pratica().committente, std::string("Bianchi"));
    QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_praticaWindow->pratica().entries.size(), std::size_t(5)); // the field's own undo
    // How many steps Qt makes of the typing is left open: the loop presses Ctrl+Z until the field
    // has nothing left to undo, with ten as a bound so that it ends in any case.
    for (int i = 0; i < 10 && name->isUndoAvailable(); ++i)
        QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(name->text(), QString("Rossi Mario"));
    QCOMPARE(m_praticaWindow->pratica().committente, std::string("Rossi Mario"));
    QCOMPARE(m_praticaWindow->pratica().entries.size(), std::size_t(5));
    // Nothing left to undo in the field: the job's last step, the entry added.
    QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_praticaWindow->pratica().entries.size(), std::size_t(4));
    QCOMPARE(name->text(), QString("Rossi Mario"));
}

void TestPraticaWindow::removeSeveral()
{
    m_praticaWindow->setPratica(threeEntries(), QString(), false);
    activate();
    auto *table = job<QTableWidget>("tableWidget_voci");
    const Shown before = shown();
    table->clearSelection();
    // Two rows with one between them, so the test also catches a removal that shifts the second
    // index after the first row is gone. Select without Clear adds to the selection.
    for (int row : { 0, 2 })
        table->selectionModel()->select(
            table->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Delete); // Canc
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(cell(0, 0), QString("B"));
    QCOMPARE(cell(1, 0), QString("D"));
    // B and D are left: 2000.50 + 4000.50 = 6001.00.
    QCOMPARE(job<QLabel>("label_totale")->text(), QString("Totale: 6.001,00 kWh/anno"));
    QCOMPARE(m_praticaWindow->pratica().entries.size(), std::size_t(2));
    QCOMPARE(table->selectionModel()->selectedRows().size(), 1); // the row after the first removed
    QVERIFY(m_praticaWindow->isModified());

    // One step brings both back, in their places and selected.
    QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(shown() == before);
    QList<int> selected;
    for (const QModelIndex &i : table->selectionModel()->selectedRows())
        selected << i.row();
    // The selection model gives rows in the order of selection, not of the table, so they are
    // sorted before the comparison.
    std::sort(selected.begin(), selected.end());
    QCOMPARE(selected, (QList<int> { 0, 2 }));

    // Everything selected, everything removed; closing then asks.
    table->selectAll();
    job<QPushButton>("pushButton_rimuovi")->click();
    QCOMPARE(table->rowCount(), 0);
    QCOMPARE(job<QLabel>("label_totale")->text(), QString("Totale: 0,00 kWh/anno"));
    // An emptied job is still a changed one: removing the last entry does not make the question go
    // away.
    m_watcher->setBoxAnswer(QMessageBox::Cancel);
    m_watcher->expectBoxes(1);
    QVERIFY(!m_window->close());
    QCOMPARE(m_watcher->boxes().size(), 1);
    QCOMPARE(m_watcher->boxes().at(0).text, QString("Salvare le modifiche alla pratica?"));
}

void TestPraticaWindow::keysAndTooltips()
{
    // The key names are the Italian ones the tooltips use, "Maiusc" for Shift, "Canc" for Delete
    // and "Invio" for Return. They have to close the tooltip's text.
    const std::pair<const char *, const char *> tips[]
        = { { "pushButton_nuova", "(Ctrl+N)" }, { "pushButton_apri", "(Ctrl+O)" },
              { "pushButton_salva", "(Ctrl+S)" }, { "pushButton_salvaCome", "(Ctrl+Maiusc+S)" },
              { "pushButton_stampa", "(Ctrl+P)" }, { "pushButton_esportaPDF", "(Ctrl+E)" },
              { "pushButton_rimuovi", "(Canc)" }, { "pushButton_modifica", "(Invio)" } };
    for (const auto &[name, keys] : tips)
        QVERIFY2(job<QPushButton>(name)->toolTip().endsWith(QString::fromUtf8(keys)), name);

    // Set as modified, because the second loop needs unsaved changes for Ctrl+O and Ctrl+N to ask
    // about.
    m_praticaWindow->setPratica(threeEntries(), QString(), true);
    activate();
    auto *table = job<QTableWidget>("tableWidget_voci");
    table->setFocus();
    // The file dialogs the keys open, each cancelled.
    const std::pair<QKeyCombination, const char *> dialogs[] = {
        { Qt::CTRL | Qt::Key_S, "Salva pratica" },
        { Qt::CTRL | Qt::SHIFT | Qt::Key_S, "Salva pratica" },
        { Qt::CTRL | Qt::Key_E, "Esporta PDF" },
    };
    for (const auto &[keys, title] : dialogs) {
        QString seen;
        // Records the title and cancels, so no file is written and the job stays unsaved for the
        // following keys.
        m_watcher->setDialogHandler([&seen](QDialog *d) {
            seen = d->windowTitle();
            d->reject();
        });
        activate(); // a closed dialog leaves no window active offscreen
        table->setFocus();
        QTest::keyClick(table, keys.key(), keys.keyboardModifiers());
        // Waits, because the dialog may come up after the key press has returned. On a match the
        // text shows which action the key reached.
        QTRY_COMPARE(seen, QString::fromUtf8(title));
    }
    // Ctrl+O and Ctrl+N ask about the unsaved job first (cancelled here).
    for (const Qt::Key key : { Qt::Key_O, Qt::Key_N }) {
        m_watcher->clear();
        m_watcher->setBoxAnswer(QMessageBox::Cancel);
        m_watcher->expectBoxes(1);
        // Activated again in every round for the same reason as above: the dialog or box of the
        // round before took the activation with it.
        activate();
        table->setFocus();
        QTest::keyClick(table, key, Qt::ControlModifier);
        QCOMPARE(m_watcher->boxes().size(), 1);
        QCOMPARE(m_watcher->boxes().at(0).text, QString("Salvare le modifiche alla pratica?"));
    }
    // Return on a row is "Modifica"; Canc in a field edits the field.
    QSignalSpy modifica(m_praticaWindow, &PraticaWindow::modificaRequested);
    activate();
    table->setFocus();
    table->selectRow(2);
    QTest::keyClick(table, Qt::Key_Return);
    // The signal carries the entry itself, so its description shows that the selected row, the
    // third one, was meant.
    QCOMPARE(modifica.size(), 1);
    QCOMPARE(
        modifica.at(0).at(0).value<brisola::pratica::PraticaEntry>().description, std::string("C"));
    // The Enter key of the number pad is another key code than Return and needs its own handling
    // in the table.
    QTest::keyClick(table, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(modifica.size(), 2);
    auto *name = job<QLineEdit>("lineEdit_committente");
    name->setFocus();
    // With the cursor in front, Delete takes the first letter, "Rossi" becoming "ossi". The four
    // rows still present show that the table's key did not act at the same time.
    name->setCursorPosition(0);
    QTest::keyClick(name, Qt::Key_Delete);
    QCOMPARE(name->text(), QString("ossi Mario"));
    QCOMPARE(table->rowCount(), 4);
}

void TestPraticaWindow::tabOrderAndNames()
{
    activate();
    // The order a keyboard user meets: the buttons on top, the fields, the table and then its two
    // buttons. The name of a new widget has to be inserted here at its place.
    const QStringList expected { "pushButton_nuova", "pushButton_apri", "pushButton_recenti",
        "pushButton_salva", "pushButton_salvaCome", "pushButton_duplica", "pushButton_esportaPDF",
        "pushButton_schedaEnea", "pushButton_stampa", "pushButton_datiAzienda",
        "lineEdit_committente", "lineEdit_indirizzo", "dateEdit_data", "plainTextEdit_note",
        "lineEdit_cpid", "dateEdit_invio", "tableWidget_voci", "pushButton_modifica",
        "pushButton_rimuovi" };
    job<QPushButton>("pushButton_nuova")->setFocus();
    QTRY_VERIFY(job<QPushButton>("pushButton_nuova")->hasFocus());
    QStringList reached { QApplication::focusWidget()->objectName() };
    // Nineteen names are expected; the limit of forty leaves room for the extra steps inside the
    // date fields and ends the loop if the focus goes round in circles.
    for (int i = 0; i < 40 && reached.size() < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The notes field must pass Tab on to reach the next name, while a plain text edit by
        // default inserts it as a character; otherwise the list would stop growing there.
        QWidget *w = QApplication::focusWidget();
        // A date edit's line edit stands for the date edit.
        while (w && w->objectName().isEmpty())
            w = w->parentWidget();
        const QString name = w ? w->objectName() : QString();
        // Tab goes through the date's day, month and year before it leaves.
        if (name != reached.constLast())
            reached << name;
    }
    QCOMPARE(reached, expected);
    // These names are what a screen reader announces. The object names used by the tests are not
    // visible to it.
    for (const char *name :
        { "lineEdit_committente", "lineEdit_indirizzo", "dateEdit_data", "plainTextEdit_note" })
        QVERIFY2(!job<QWidget>(name)->accessibleName().isEmpty(), name);
    QCOMPARE(job<QWidget>("lineEdit_committente")->accessibleName(), QString("Committente"));
    QVERIFY(!job<QWidget>("tableWidget_voci")->accessibleName().isEmpty());
}

namespace {

// The cell's painted background (its most frequent colour) and the painted
// pixel that stands out most from it: the contrast of what is drawn.
std::pair<QColor, double> paintedContrast(QTableWidget *table, int row, int column)
{
    // visualItemRect() is in the coordinates of the viewport, so the viewport is what gets
    // grabbed, not the table with its headers.
    const QRect rect = table->visualItemRect(table->item(row, column));
    const QImage image = table->viewport()->grab(rect).toImage();
    // Counting colours finds the background without knowing the style: in a cell with short text
    // most pixels are background, whatever shade was painted. An image without pixels gives black
    // and a ratio of 1.0, which fails the readability checks.
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    // 1.0 is the ratio of a colour with itself, the lowest possible. The highest one found belongs
    // to the core of a letter, because smoothed edges lie between the text and the background
    // colour.
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best
            = std::max(best, brisola::toolkit::contrastRatio(QColor(it.key()), QColor(background)));
    return { QColor(background), best };
}

} // namespace

void TestPraticaWindow::classCellReadable_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("switchAfter"); // the desktop changes its scheme with the window open
    QTest::newRow("light") << false << false;
    QTest::newRow("dark") << true << false;
    QTest::newRow("light-then-dark") << false << true;
    QTest::newRow("dark-then-light") << true << true;
}

// The class cell below the incentives' class, its mark "*" and the ordinary
// cells, read on the pixels painted: 4.5:1 at least on either palette.
void TestPraticaWindow::classCellReadable()
{
    QFETCH(bool, dark);
    QFETCH(bool, switchAfter);
    // The palette belongs to the whole application and would carry over into the next test, so it
    // is kept here and put back in the last line.
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(dark ? darkPalette() : lightPalette());
    m_praticaWindow->setPratica(threeEntries(), QString(), false);
    activate();
    if (switchAfter) {
        // From here on the flag names the palette now in force, which the comparison with the base
        // colour below relies on.
        dark = !dark;
        QApplication::setPalette(dark ? darkPalette() : lightPalette());
        // Handed as Qt hands it inside a running event loop.
        QEvent change(QEvent::ApplicationPaletteChange);
        // The loop addresses the widgets directly, so each one has renewed its own colours when
        // the pixels are read below.
        for (QWidget *widget : QApplication::allWidgets())
            QCoreApplication::sendEvent(widget, &change);
    }
    auto *table = job<QTableWidget>("tableWidget_voci");
    // Neither a selection nor a current cell may be left, as the style would paint those in
    // highlight colours and the measurement would not be that of an ordinary cell.
    table->clearSelection();
    table->setCurrentCell(-1, -1);
    // Row 3 is entry D with gtot 0.45, the one of the four whose class carries the mark.
    QCOMPARE(cell(3, 5), QString("1 *"));
    const auto [fill, marked] = paintedContrast(table, 3, 5);
    // A simple measure of the hue: red must exceed blue by more than 60 of 255 steps, which a grey
    // or a plain palette background does not do.
    QVERIFY2(fill.red() > fill.blue() + 60, qPrintable(fill.name())); // still orange
    QVERIFY2(marked >= 4.5, qPrintable(QString("%1: %2").arg(fill.name()).arg(marked)));
    const auto [base, plain] = paintedContrast(table, 0, 4);
    QCOMPARE(base, (dark ? darkPalette() : lightPalette()).color(QPalette::Base));
    QVERIFY2(plain >= 4.5, qPrintable(QString::number(plain)));
    // For the label, the background is taken from the palette and not counted from pixels. The
    // grabbed picture gives the text's colours, and the pixel with the best ratio is kept as in
    // paintedContrast().
    const auto [totalBack, total] = [this] {
        QLabel *label = job<QLabel>("label_totale");
        const QImage image = label->grab().toImage();
        const QColor back = label->palette().color(QPalette::Window);
        double best = 1.0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                best
                    = std::max(best, brisola::toolkit::contrastRatio(image.pixelColor(x, y), back));
        return std::pair { back, best };
    }();
    QVERIFY2(total >= 4.5, qPrintable(QString("%1: %2").arg(totalBack.name()).arg(total)));
    QApplication::setPalette(saved);
}

void TestPraticaWindow::recentJobs()
{
    // The list is kept in the settings, which outlive a single test here, so entries left by other
    // tests are removed first.
    brisola::settings::setRecentPratiche({});
    // Nine jobs saved one after the other: the last eight, newest first.
    QStringList paths;
    for (int i = 1; i <= 9; ++i) {
        const QString path = m_dir->filePath(QString("pratica%1.brisola").arg(i));
        answerFileDialog(path);
        QVERIFY(m_praticaWindow->salvaCome());
        // Put in front, so index 0 is the newest: paths.at(0) is pratica9, at(1) is pratica8,
        // at(5) is pratica4 and at(8) is pratica1, the one that falls off the list of eight.
        paths.prepend(QFileInfo(path).absoluteFilePath());
    }
    QCOMPARE(PraticaWindow::recentFiles(), paths.mid(0, 8));
    // Opening one puts it first.
    QVERIFY(m_praticaWindow->openFile(paths.at(5)));
    QCOMPARE(PraticaWindow::recentFiles().constFirst(), paths.at(5));

    // A file gone since is dropped from the list with a word.
    QVERIFY(QFile::remove(paths.at(1)));
    // The menu is brought up to date when it is about to be shown. The signal is emitted by hand,
    // which runs that step without opening the menu.
    auto *menu = job<QPushButton>("pushButton_recenti")->menu();
    QVERIFY(menu);
    emit menu->aboutToShow();
    QStringList texts;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            texts << a->text();
    // Eight jobs less the deleted pratica8 make seven, and the line that names it is the eighth.
    QCOMPARE(texts.size(), 8); // seven jobs and the word
    QCOMPARE(texts.constLast(), QString("Non più trovata, tolta dall’elenco: pratica8.brisola"));
    QVERIFY(!menu->actions().constLast()->isEnabled());
    QVERIFY(!PraticaWindow::recentFiles().contains(paths.at(1)));
    QCOMPARE(texts.constFirst(), QString("pratica4.brisola"));

    // Choosing one opens it, asking first about unsaved changes.
    m_praticaWindow->addEntry(threeEntries().entries.at(0));
    m_watcher->setBoxAnswer(QMessageBox::No);
    m_watcher->expectBoxes(1);
    // The order is now pratica4, pratica9, pratica7, so the third action opens pratica7. The same
    // index works for the texts, since no separator comes before it.
    menu->actions().at(2)->trigger();
    QCOMPARE(m_watcher->boxes().size(), 1);
    QCOMPARE(QFileInfo(m_praticaWindow->filePath()).fileName(), texts.at(2));
    QVERIFY(!m_praticaWindow->isModified());
}

void TestPraticaWindow::dropOpens()
{
    const QString path = m_dir->filePath("trascinata.brisola");
    QVERIFY(!brisola::pratica::savePraticaFile(path, threeEntries()));
    // Leaves something unsaved, so the drop has to pass the question. The job at the end equals
    // the file's, without this entry in it.
    m_praticaWindow->addEntry(threeEntries().entries.at(0));
    activate();
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(path) });
    // A window has to accept the entering drag, or the system would not offer it the drop at all.
    // The mouse is bypassed: both events are made here and sent straight to the window.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_praticaWindow, &enter);
    QVERIFY(enter.isAccepted());
    m_watcher->setBoxAnswer(QMessageBox::No);
    m_watcher->expectBoxes(1); // the unsaved changes
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_praticaWindow, &drop);
    // Waits for the path, as the opening may happen after the drop event has returned to its
    // sender.
    QTRY_COMPARE(m_praticaWindow->filePath(), QFileInfo(path).absoluteFilePath());
    QCOMPARE(m_watcher->boxes().size(), 1);
    QVERIFY(m_praticaWindow->pratica() == threeEntries());
}

void TestPraticaWindow::commandLine_data()
{
    // The expected values are the action, the file taken from the arguments and the beginning of
    // the error text; an empty error means that the text is not looked at.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error");
    using A = brisola::app::CommandLine::Action;
    // clang-format off
    QTest::newRow("none")          << QStringList {} << int(A::Run) << "" << "";
    QTest::newRow("job")           << QStringList { "Rossi_Mario.brisola" } << int(A::Run) << "Rossi_Mario.brisola" << "";
    QTest::newRow("upper suffix")  << QStringList { "VECCHIA.BRISOLA" } << int(A::Run) << "VECCHIA.BRISOLA" << "";
    // "Fusion" is the value of the option before it and must not be mistaken for the name of a
    // job, nor be refused as an unexpected word.
    QTest::newRow("with options")  << QStringList { "-style", "Fusion", "a.brisola" } << int(A::Run) << "a.brisola" << "";
    QTest::newRow("folder")        << QStringList { "FOLDER" } << int(A::Run) << "FOLDER" << "";
    QTest::newRow("other word")    << QStringList { "pippo" } << int(A::Fail) << "" << "brisola: argomento non previsto: pippo\n";
    // One job at most: the first is accepted and the second is the word named in the message.
    QTest::newRow("two jobs")      << QStringList { "a.brisola", "b.brisola" } << int(A::Fail) << "" << "brisola: argomento non previsto: b.brisola\n";
    // clang-format on
}

void TestPraticaWindow::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(int, action);
    QFETCH(QString, file);
    QFETCH(QString, error);
    // The working folder does not exist yet when the rows are made, so they hold the word FOLDER,
    // replaced here in both the arguments and the expected file.
    args.replaceInStrings("FOLDER", m_dir->path());
    file.replace("FOLDER", m_dir->path());
    // The first element is the program's name, as in a real argument list, and is not read as a
    // job.
    const auto line = brisola::app::parseCommandLine(QStringList { "brisola" } + args, {});
    QCOMPARE(int(line.action), action);
    QCOMPARE(line.praticaFile, file);
    if (!error.isEmpty())
        QVERIFY2(line.text.startsWith(error), qPrintable(line.text));
    const auto help = brisola::app::parseCommandLine({ "brisola", "--help" }, {});
    QVERIFY(help.text.contains("brisola [opzioni] PRATICA.brisola\n"));
}

void TestPraticaWindow::commandLineFile_data()
{
    // The three columns are the name, the content to write and the expected box in the form
    // "kind|title|text", as describe() writes it.
    QTest::addColumn<QString>("name"); // in the working folder
    QTest::addColumn<QByteArray>("content"); // none: not created
    QTest::addColumn<QString>("box"); // empty: the job opens
    // clang-format off
    QTest::newRow("good")    << "buona.brisola"  << brisola::pratica::praticaToJson(threeEntries()) << "";
    // The closing brace is absent, so the JSON cannot be parsed. The expected text ends after the
    // colon, because the reason that follows is not fixed here.
    QTest::newRow("damaged") << "rotta.brisola"  << QByteArray("{\"formato\": \"brisola-pratica\"") << "critical|Errore di Apertura|Impossibile aprire la pratica \"rotta.brisola\": ";
    QTest::newRow("missing") << "manca.brisola"  << QByteArray() << "critical|Errore di Apertura|Impossibile aprire la pratica \"manca.brisola\": il file non esiste.";
    QTest::newRow("folder")  << "cartella.brisola" << QByteArray() << "critical|Errore di Apertura|Impossibile aprire la pratica \"cartella.brisola\": è una cartella, non un file.";
    // clang-format on
}

// The job file of the command line, as start-up hands it to the main window:
// the job in the job window, or the job window's message and the main window
// alone.
void TestPraticaWindow::commandLineFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, box);
    if (!content.isEmpty())
        QVERIFY(m_dir->installFile(name, content));
    // The folder carries the suffix of a job file, so the name alone cannot give it away and the
    // opening itself has to notice.
    if (name.startsWith("cartella"))
        QVERIFY(QDir(m_dir->path()).mkdir(name));
    m_watcher->expectBoxes(box.isEmpty() ? 0 : 1);
    // Takes the same entry point as the start-up does. The job window is shown when the job opens
    // and stays hidden when it does not.
    m_window->openPraticaFile(m_dir->filePath(name));
    if (box.isEmpty()) {
        QVERIFY(m_watcher->boxes().isEmpty());
        QVERIFY(m_praticaWindow->isVisible());
        QVERIFY(m_praticaWindow->pratica() == threeEntries());
        QCOMPARE(m_praticaWindow->filePath(), QFileInfo(m_dir->filePath(name)).absoluteFilePath());
        QVERIFY(!m_praticaWindow->isModified());
        QCOMPARE(job<QTableWidget>("tableWidget_voci")->rowCount(), 4);
    } else {
        const QStringList lines = brisola::test::describe(m_watcher->boxes());
        QCOMPARE(lines.size(), 1);
        // Compared from the start only, so rows may leave the end of the message open.
        QVERIFY2(lines.at(0).startsWith(box), qPrintable(lines.at(0)));
        QVERIFY(!m_praticaWindow->isVisible());
        QVERIFY(m_praticaWindow->pratica().entries.empty());
        QVERIFY(m_window->isVisible());
    }
}

void TestPraticaWindow::devicePositions_data()
{
    QTest::addColumn<QString>("position");
    QTest::addColumn<int>("type"); // -1: none
    using D = brisola::pratica::DeviceType;
    // clang-format off
    QTest::newRow("esterna")            << "Esterna" << int(D::Esterna);
    QTest::newRow("interna")            << "Interna" << int(D::Interna);
    QTest::newRow("integrata")          << "Integrata tra due superfici vetrate" << int(D::Integrata);
    QTest::newRow("veneziana-interna")  << "Veneziana interna con alette a 45°" << int(D::Interna);
    QTest::newRow("veneziana-esterna")  << "Veneziana esterna con alette a 45°" << int(D::Esterna);
    QTest::newRow("veneziana-integrata")<< "Veneziana integrata con alette a 45°" << int(D::Integrata);
    QTest::newRow("placeholder")        << "Seleziona" << -1;
    // clang-format on
}

void TestPraticaWindow::devicePositions()
{
    QFETCH(QString, position);
    QFETCH(int, type);
    const auto found = brisola::app::deviceTypeForPosition(position);
    // The optional is turned into a number, so that "no type" can be compared with the same macro
    // and shows up as -1 in a failure.
    QCOMPARE(found ? int(*found) : -1, type);
}

QStringList TestPraticaWindow::addRecordingDevice(const QString &description)
{
    QStringList seen;
    m_watcher->setDialogHandler([&seen, description](QDialog *dialog) {
        if (auto *input = qobject_cast<QInputDialog *>(dialog)) {
            input->setTextValue(description);
            input->accept();
            return;
        }
        auto *type = dialog->findChild<QComboBox *>("comboBox_tipoDispositivo");
        auto *note = dialog->findChild<QLabel *>("label_superficieProposta");
        // Five texts in a fixed order: type, area, note, material and regulation; the callers
        // index into them. An index below zero means that no type is chosen. isVisibleTo() asks
        // whether the note would show within the dialog, so it does not depend on the dialog being
        // on screen.
        seen << (type->currentIndex() < 0 ? QString() : type->currentText())
             << dialog->findChild<QLineEdit *>("lineEdit_superficieDispositivo")->text()
             << (note->isVisibleTo(dialog) ? note->text() : QString())
             << dialog->findChild<QLineEdit *>("lineEdit_materiale")->text()
             << dialog->findChild<QComboBox *>("comboBox_regolazione")->currentText();
        // A dialog without a type would not be accepted as complete, so the first one in the list
        // is taken; deviceDefaults() expects it to be "esterna".
        if (type->currentIndex() < 0)
            type->setCurrentIndex(0);
        // Written after the defaults were recorded: they are what the next entry's dialog has to
        // propose.
        dialog->findChild<QLineEdit *>("lineEdit_materiale")->setText("alluminio");
        dialog->findChild<QComboBox *>("comboBox_regolazione")->setCurrentText("motorizzata");
        // The button is clicked instead of calling accept(), so that whatever the dialog does on
        // "OK" runs as well.
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    get<QPushButton>("pushButton_aggiungiPratica")->click();
    return seen;
}

void TestPraticaWindow::deviceDefaults_data()
{
    // An empty button means that the gtot was typed into the main form. Then no position is known,
    // no type may be proposed and the user has to choose.
    QTest::addColumn<QString>("button"); // the screen dialog that gives gtot; empty: typed
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("type"); // proposed; empty: none
    // clang-format off
    QTest::newRow("typed")              << "" << "" << "";
    QTest::newRow("parallel-esterna")   << "pushButton_schermvert" << "Esterna" << "esterna";
    QTest::newRow("parallel-interna")   << "pushButton_schermvert" << "Interna" << "interna";
    QTest::newRow("parallel-integrata") << "pushButton_schermvert" << "Integrata tra due superfici vetrate" << "integrata";
    QTest::newRow("inclined")           << "pushButton_scherminclin" << "" << "esterna";
    QTest::newRow("horizontal")         << "pushButton_schermorizz" << "" << "esterna";
    QTest::newRow("datasheet-interna")  << "pushButton_schedatecnica" << "Interna" << "interna";
    // clang-format on
}

// The device dialog of a new entry starts from what is known: the type from
// the dialog that gave gtot, the glazed area marked as proposed, and the
// previous entry's material and regulation.
void TestPraticaWindow::deviceDefaults()
{
    QFETCH(QString, button);
    QFETCH(QString, position);
    QFETCH(QString, type);
    // Called before both entries, so each starts from a gtot freshly taken from the same source.
    // With an empty button the computed form from fill() is all that is needed.
    const auto provide = [&] {
        fill("3.00", "0.25");
        if (button.isEmpty())
            return;
        m_watcher->setDialogHandler([position](QDialog *dialog) {
            // The datasheet dialog is told from the other screen dialogs by this field, which
            // needs typed values; the others work from lists alone.
            if (dialog->findChild<QLineEdit *>("lineEdit_Teb")) {
                computeDatasheet(dialog);
                dialog->findChild<QPushButton *>("pushButton_SALVAESCI")->click();
                return;
            }
            // The dialogs name their widgets with varying endings, so the names are matched by
            // their beginning. The list of positions gets the row's text, and the remaining lists
            // take their first item.
            for (QComboBox *list : dialog->findChildren<QComboBox *>()) {
                if (list->objectName().startsWith("comboBox_posizione"))
                    list->setCurrentText(position);
                else
                    list->setCurrentIndex(0);
            }
            for (QPushButton *b : dialog->findChildren<QPushButton *>())
                if (b->objectName().startsWith("pushButton_CALCOLA"))
                    b->click();
            // A second loop, not one with the first: the result must be computed before the button
            // that saves and leaves is pressed.
            for (QPushButton *b : dialog->findChildren<QPushButton *>())
                if (b->objectName().startsWith("pushButton_SALVAESCI"))
                    b->click();
        });
        get<QPushButton>(qPrintable(button))->click();
        QVERIFY(!get<QLineEdit>("lineEdit_gtotmain")->text().isEmpty());
        // The dialog has written a new gtot into the form, so the former result no longer holds
        // and has to be computed again before the entry can be added.
        get<QPushButton>("pushButton_CALCOLAMAIN")->click();
    };
    provide();
    QVERIFY(get<QPushButton>("pushButton_aggiungiPratica")->isEnabled());
    const QStringList first = addRecordingDevice("Prima");
    // For the first entry there is no previous one to follow, so the material is empty and the
    // regulation is "manuale". The area is the form's 2.00 with the note that it is a proposal.
    QCOMPARE(first,
        (QStringList {
            type, "2,00", "Proposta: la superficie vetrata della finestra", "", "manuale" }));
    const auto &entry = m_praticaWindow->pratica().entries.at(0);
    QCOMPARE(QString::fromStdString(brisola::pratica::deviceTypeText(entry.deviceType)),
        type.isEmpty() ? QString("esterna") : type);
    QCOMPARE(entry.deviceArea, 2.0);

    // The next window: the material and the regulation of the one before.
    provide();
    const QStringList second = addRecordingDevice("Seconda");
    QCOMPARE(second.at(0), type);
    // Written by addRecordingDevice() into the first entry. The type, by contrast, comes again
    // from the source of the gtot and not from the entry before, where it may have been chosen by
    // hand.
    QCOMPARE(second.at(3), QString("alluminio"));
    QCOMPARE(second.at(4), QString("motorizzata"));
    QVERIFY(m_watcher->boxes().isEmpty());
}

// "Modifica" then "AGGIUNGI ALLA PRATICA": the entry's own device data.
void TestPraticaWindow::deviceOwnData()
{
    fill("3.00", "0.25");
    m_watcher->setDialogHandler([](QDialog *dialog) {
        if (auto *input = qobject_cast<QInputDialog *>(dialog)) {
            input->setTextValue("Soggiorno");
            input->accept();
            return;
        }
        dialog->findChild<QComboBox *>("comboBox_tipoDispositivo")->setCurrentText("integrata");
        // Typed with a decimal comma, as an Italian user would; the job holds the cost as the
        // number 1234.5.
        dialog->findChild<QLineEdit *>("lineEdit_superficieDispositivo")->setText("3,5");
        dialog->findChild<QLineEdit *>("lineEdit_materiale")->setText("tessuto");
        dialog->findChild<QLineEdit *>("lineEdit_costo")->setText("1234,5");
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    get<QPushButton>("pushButton_aggiungiPratica")->click();
    QCOMPARE(m_praticaWindow->pratica().entries.at(0).cost, std::optional<double>(1234.5));
    job<QTableWidget>("tableWidget_voci")->selectRow(0);
    job<QPushButton>("pushButton_modifica")->click();
    // "Modifica" restores the inputs but no result, so this is needed before the add button can be
    // pressed again.
    get<QPushButton>("pushButton_CALCOLAMAIN")->click();
    QStringList seen;
    m_watcher->setBoxAnswer(QMessageBox::Yes);
    m_watcher->expectBoxes(1); // the replace question
    // The description is accepted as proposed. The device dialog is only read and then cancelled,
    // as its opening state is all the test is about.
    m_watcher->setDialogHandler([&seen](QDialog *dialog) {
        if (auto *input = qobject_cast<QInputDialog *>(dialog)) {
            input->accept();
            return;
        }
        seen << dialog->findChild<QComboBox *>("comboBox_tipoDispositivo")->currentText()
             << dialog->findChild<QLineEdit *>("lineEdit_superficieDispositivo")->text()
             << (dialog->findChild<QLabel *>("label_superficieProposta")->isVisibleTo(dialog)
                        ? "marked"
                        : "")
             << dialog->findChild<QLineEdit *>("lineEdit_materiale")->text()
             << dialog->findChild<QLineEdit *>("lineEdit_costo")->text();
        dialog->reject();
    });
    get<QPushButton>("pushButton_aggiungiPratica")->click();
    // The numbers come back in the dialog's own form, with two decimals and without a dot for the
    // thousands. The mark is absent, because 3.50 is the entry's own area and not a proposal from
    // the glazing.
    QCOMPARE(seen, (QStringList { "integrata", "3,50", "", "tessuto", "1234,50" }));
}

void TestPraticaWindow::deviceRefusals_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("box"); // empty: accepted
    // Written as describe() renders a box, with the kind, the title and the text separated by
    // bars. The rows add the two possible endings of the sentence.
    const QString area = "warning|Dati del dispositivo|La superficie del dispositivo deve essere ";
    const QString cost
        = "warning|Dati del dispositivo|Il costo deve essere un numero non negativo, oppure vuoto.";
    // clang-format off
    QTest::newRow("area-zero")     << "lineEdit_superficieDispositivo" << "0"       << area + "un numero maggiore di zero.";
    QTest::newRow("area-negative") << "lineEdit_superficieDispositivo" << "-2"      << area + "un numero maggiore di zero.";
    QTest::newRow("area-word")     << "lineEdit_superficieDispositivo" << "tanta"   << area + "un numero maggiore di zero.";
    // One hundredth above the limit of 1000 is refused and 1000 itself is accepted by the next
    // row. This case has a message of its own that names the range, while zero, negative numbers
    // and words share another.
    QTest::newRow("area-above")    << "lineEdit_superficieDispositivo" << "1000,01" << area + "maggiore di 0 e al massimo 1.000 m².";
    QTest::newRow("area-limit")    << "lineEdit_superficieDispositivo" << "1000"    << "";
    QTest::newRow("area-small")    << "lineEdit_superficieDispositivo" << "0,01"    << "";
    QTest::newRow("cost-negative") << "lineEdit_costo"                 << "-1"      << cost;
    QTest::newRow("cost-word")     << "lineEdit_costo"                 << "molto"   << cost;
    QTest::newRow("cost-zero")     << "lineEdit_costo"                 << "0"       << "";
    // An empty cost means that none is known and is accepted, unlike the area, which has to be a
    // number above zero.
    QTest::newRow("cost-empty")    << "lineEdit_costo"                 << ""        << "";
    // clang-format on
}

// A field of the device dialog refuses a value out of its range when it is
// left: the warning names the range, the text stays, selected.
void TestPraticaWindow::deviceRefusals()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, box);
    brisola::pratica::PraticaEntry e;
    e.area = "2.00";
    // The dialog is tested by itself, without a main window, and with an empty proposal, so the
    // values come from the entry alone.
    brisola::app::DeviceDialog dialog(e, brisola::app::DeviceProposal {}, nullptr);
    dialog.show();
    dialog.activateWindow();
    // Without an active window there is no focus to lose, and the check of the field below would
    // not be triggered.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *edit = dialog.findChild<QLineEdit *>(qPrintable(field));
    edit->setFocus();
    edit->selectAll();
    // keyClicks() with an empty text would press nothing and leave the old value, so the empty
    // case deletes the selected text instead.
    if (typed.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, typed);
    m_watcher->expectBoxes(box.isEmpty() ? 0 : 1);
    // Moving the focus to another field is the trigger of the check. The box appears during this
    // call, so the number expected has to be set before it.
    dialog.findChild<QLineEdit *>("lineEdit_materiale")->setFocus();
    QCOMPARE(brisola::test::describe(m_watcher->boxes()),
        box.isEmpty() ? QStringList() : QStringList { box });
    QCOMPARE(edit->text(), typed);
    if (!box.isEmpty()) {
        // The box had taken the activation, and the field can have the focus only in the active
        // window. The focus itself may come back a little later, hence the waiting check.
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(edit->selectedText(), typed);
    }
}

void TestPraticaWindow::devicePlaceholdersReadable_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("switchAfter");
    // No row starts dark and turns light here; the three rows cover both palettes and one change
    // while the dialog is open.
    QTest::newRow("light") << false << false;
    QTest::newRow("dark") << true << false;
    QTest::newRow("light-then-dark") << false << true;
}

// "facoltativo" in the cost and "scegli il tipo" in the type list, as painted.
void TestPraticaWindow::devicePlaceholdersReadable()
{
    QFETCH(bool, dark);
    QFETCH(bool, switchAfter);
    // Kept to be put back at the end, as the palette set here applies to the whole application.
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(dark ? darkPalette() : lightPalette());
    // An entry without a cost, and a dialog without a proposed type, leave both fields empty, so
    // that their placeholders are what gets painted.
    brisola::pratica::PraticaEntry e;
    e.area = "2.00";
    brisola::app::DeviceDialog dialog(e, brisola::app::DeviceProposal {}, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    if (switchAfter) {
        // The flag is turned over, so that the palette chosen in the next line is the opposite of
        // the one the dialog was opened with.
        dark = !dark;
        QApplication::setPalette(dark ? darkPalette() : lightPalette());
        QEvent change(QEvent::ApplicationPaletteChange);
        for (QWidget *widget : QApplication::allWidgets())
            QCoreApplication::sendEvent(widget, &change);
    }
    // Both are grabbed as plain widgets, since the same measurement applies to the line edit and
    // to the list.
    for (const char *name : { "lineEdit_costo", "comboBox_tipoDispositivo" }) {
        auto *field = dialog.findChild<QWidget *>(name);
        const QImage image = field->grab().toImage();
        QHash<QRgb, int> counts;
        // Four pixels on the top, bottom and left are left out, so the frame does not count as
        // text. Its dark line would otherwise give a good ratio even with an unreadable
        // placeholder.
        for (int y = 4; y < image.height() - 4; ++y)
            for (int x = 4; x < image.width() / 2; ++x) // the text, not the list's arrow
                ++counts[image.pixel(x, y)];
        QRgb background = 0;
        int most = -1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > most) {
                most = it.value();
                background = it.key();
            }
        // The strongest contrast among the painted colours stands for the text, as the smoothed
        // edges of the letters are paler than their core.
        double best = 1.0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            best = std::max(
                best, brisola::toolkit::contrastRatio(QColor(it.key()), QColor(background)));
        QVERIFY2(best >= 4.5, qPrintable(QString("%1: %2").arg(name).arg(best)));
    }
    QApplication::setPalette(saved);
}

// The class with Q_OBJECT is declared in this source file, so its generated moc code has to be
// included below, after the class is complete.
BRISOLA_GUI_TEST_MAIN(TestPraticaWindow)
#include "tst_praticawindow.moc"
