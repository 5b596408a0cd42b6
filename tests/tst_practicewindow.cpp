// The job window driven as a user drives it: adding windows from the main
// form, editing one and replacing it, removing, the unsaved-changes question,
// saving and opening, and a broken job file.
#include "app/devicedialog.h"
#include "app/practicewindow.h"
#include "app/widget.h"
#include "calc/numfmt.h"
#include "reports/praticafile.h"
#include "support/fixtures.h"
#include "support/guitestmain.h"
#include "support/modalwatcher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>

using brisola::app::PracticeWindow;
using brisola::test::ModalWatcher;
using brisola::test::WorkDir;

// The tests reach the widgets by object name and answer dialogs through the watcher. A click that
// opens a dialog comes back only once the dialog is closed, so the handler or the box answer has
// to be set before the click.
class TestPracticeWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void addFollowsSalva();
    void addEntries();
    void editAndReplace();
    void editRunsFormRules();
    void removeEntry();
    void unsavedChangesQuestion_data();
    void unsavedChangesQuestion();
    void closingAsksToo();
    void saveAndOpen();
    void openBrokenFile();

private:
    // get() searches the main form, job() the job window. Both return null for a wrong name or a
    // type that does not match, and the callers use the result unchecked, so a renamed widget
    // crashes the test.
    template <typename T> T *get(const char *name) { return m_window->findChild<T *>(name); }
    template <typename T> T *job(const char *name) { return m_practice->findChild<T *>(name); }
    void fill(const QString &eer, const QString &gtot);
    // Presses "AGGIUNGI ALLA PRATICA", answering the description and the
    // device dialog; records the description proposed.
    void add(const QString &description, const QString &deviceArea = "2.50");
    // item() is null for a cell that does not exist, so the tests compare rowCount() first.
    QString cell(int row, int column)
    {
        return job<QTableWidget>("tableWidget_voci")->item(row, column)->text();
    }
    // Drives the next file dialog: accepts `path`, or cancels when empty.
    void answerFileDialog(const QString &path);

    // One home directory for the whole class, not one per test; it is deleted with the test
    // object.
    QTemporaryDir m_home;
    std::unique_ptr<WorkDir> m_dir;
    std::unique_ptr<ModalWatcher> m_watcher;
    std::unique_ptr<Widget> m_window;
    // Not owned: it comes from m_window and is fetched again by init() for each test.
    PracticeWindow *m_practice = nullptr;
    // The description that the input dialog offered before add() replaced it.
    QString m_proposed;
    // The file that the dialog had selected before answerFileDialog() chose its own.
    QString m_proposedFile;
};

// Runs once, before the first Widget exists, so that settings and folders looked up through these
// variables land in the temporary directory and not in the home of whoever runs the tests.
void TestPracticeWindow::initTestCase()
{
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", m_home.filePath(".config").toUtf8());
    QVERIFY(QDir(m_home.path()).mkpath("Documents"));
}

// Runs before each test and before each row of a test with data. The reference files and the
// watcher come first, so both are in place while the window is built.
void TestPracticeWindow::init()
{
    m_dir = std::make_unique<WorkDir>();
    QVERIFY(m_dir->installReference());
    m_watcher = std::make_unique<ModalWatcher>();
    m_window = std::make_unique<Widget>();
    m_window->show();
    m_practice = m_window->practiceWindow();
    m_proposed.clear();
}

// Also runs after a failed test. The window goes first, while the watcher and the directory it may
// still use exist.
void TestPracticeWindow::cleanup()
{
    m_window.reset();
    m_watcher.reset();
    m_dir.reset();
}

// Province, glass, exposure and area are fixed, so results differ only through the two arguments.
// The click has to come last, because changing a field drops the result, as addFollowsSalva()
// shows.
void TestPracticeWindow::fill(const QString &eer, const QString &gtot)
{
    // A list that cannot be edited ignores a text it does not contain, so these entries must be in
    // the installed reference files.
    get<QComboBox>("comboBox_Prov")->setCurrentText("MI");
    get<QComboBox>("comboBox_tipovetro")->setCurrentText("Vetro singolo chiaro");
    get<QComboBox>("comboBox_esposizionesupvetr")->setCurrentText("SUD");
    get<QLineEdit>("lineEdit_EER")->setText(eer);
    get<QLineEdit>("lineEdit_SUP")->setText("2.00");
    get<QLineEdit>("lineEdit_gtotmain")->setText(gtot);
    get<QPushButton>("pushButton_CALCOLAMAIN")->click();
}

void TestPracticeWindow::add(const QString &description, const QString &deviceArea)
{
    // One handler serves both dialogs of the sequence and tells them apart by type. The arguments
    // are captured by value because the handler stays installed after add() has returned.
    m_watcher->setDialogHandler([this, description, deviceArea](QDialog *dialog) {
        if (auto *input = qobject_cast<QInputDialog *>(dialog)) {
            // Read before the next line overwrites it.
            m_proposed = input->textValue();
            input->setTextValue(description);
            input->accept();
        } else if (qobject_cast<brisola::app::DeviceDialog *>(dialog)) {
            dialog->findChild<QLineEdit *>("lineEdit_superficieDispositivo")->setText(deviceArea);
            dialog->findChild<QComboBox *>("comboBox_regolazione")->setCurrentText("automatica");
            dialog->findChild<QLineEdit *>("lineEdit_costo")->setText("1200");
            dialog->accept();
        } else {
            // An unexpected dialog is dismissed, since leaving it open would block the click
            // below.
            dialog->reject();
        }
    });
    get<QPushButton>("pushButton_aggiungiPratica")->click();
}

void TestPracticeWindow::answerFileDialog(const QString &path)
{
    // Replaces the handler that add() installed, and stays in force until another one is set. The
    // path is captured by value for that reason.
    m_watcher->setDialogHandler([this, path](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        // A dialog of another kind is rejected too, not just the one to be cancelled.
        if (!files || path.isEmpty()) {
            dialog->reject();
            return;
        }
        // Taken before selectFile() changes the selection, so it holds the name the program
        // proposed.
        if (!files->selectedFiles().isEmpty())
            m_proposedFile = files->selectedFiles().constFirst();
        // While the name field of a visible dialog has the focus, selectFile() does not change its
        // text, and accept() would then take the proposed name instead of the path. A dialog
        // without such a field skips this step.
        if (auto *name = files->findChild<QLineEdit *>("fileNameEdit"))
            name->clearFocus();
        files->selectFile(path);
        dialog->accept();
    });
}

void TestPracticeWindow::addFollowsSalva()
{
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
    // Calculates again, so that the clearing below starts from an enabled button; otherwise its
    // check would pass without testing anything.
    fill("3.00", "0.25");
    get<QPushButton>("pushButton_PULISCIMAIN")->click();
    QVERIFY(!aggiungi->isEnabled());
    QVERIFY(m_watcher->boxes().isEmpty());
}

void TestPracticeWindow::addEntries()
{
    fill("3.00", "0.25");
    const QString first = get<QLineEdit>("lineEdit_Risparmio")->text();
    add("Soggiorno");
    // The number follows the count of entries and not their names: the job is empty here, and the
    // second proposal is "Finestra 2" although the first entry was renamed "Soggiorno".
    QCOMPARE(m_proposed, QString("Finestra 1"));
    fill("3.00", "0.40");
    const QString second = get<QLineEdit>("lineEdit_Risparmio")->text();
    // Equal savings would hide rows that were swapped, so the two must differ.
    QVERIFY(first != second);
    add("Cucina");
    QCOMPARE(m_proposed, QString("Finestra 2"));
    QVERIFY(m_watcher->boxes().isEmpty());

    auto *table = job<QTableWidget>("tableWidget_voci");
    QCOMPARE(table->rowCount(), 2);
    // The sixth column is the class, derived from the gtot before it: 0.25 gives "2", 0.40 gives
    // "1 *". The asterisk goes with a tooltip on that cell, checked below.
    const QStringList row0 { "Soggiorno", "MI", "SUD", "2.00", "0.25", "2", first };
    const QStringList row1 { "Cucina", "MI", "SUD", "2.00", "0.40", "1 *", second };
    for (int c = 0; c < 7; ++c) {
        QCOMPARE(cell(0, c), row0.at(c));
        QCOMPARE(cell(1, c), row1.at(c));
    }
    QVERIFY(!table->item(1, 5)->toolTip().isEmpty()); // the class note
    QVERIFY(table->item(0, 5)->toolTip().isEmpty());

    // Adds the figures as shown, already rounded to two decimals, so the total agrees with the
    // column above it.
    const double sum = first.toDouble() + second.toDouble();
    QCOMPARE(job<QLabel>("label_totale")->text(),
        "Totale: " + QString::fromStdString(brisola::calc::formatTotal2(sum)) + " kWh/anno");
    // A reference into the job's own list, to be used only while no entry is added or removed.
    const auto &entry = m_practice->pratica().entries.at(0);
    QCOMPARE(entry.deviceArea, 2.5);
    QCOMPARE(entry.regulation, brisola::calc::Regulation::Automatica);
    QCOMPARE(entry.cost, std::optional<double>(1200.0));
    QCOMPARE(entry.glassType, std::string("Vetro singolo chiaro"));
    // fill() does not enter an angle; the form supplies this one.
    QCOMPARE(entry.tilt, std::string("90.00"));
    QVERIFY(m_practice->isModified());
    QVERIFY(m_practice->isWindowModified());
    // "[*]" is the place where Qt shows the mark for unsaved changes. windowTitle() returns it
    // unreplaced, and setWindowModified() has no visible effect without it.
    QVERIFY(m_practice->windowTitle().contains("[*]"));
}

void TestPracticeWindow::editAndReplace()
{
    fill("3.00", "0.25");
    add("Soggiorno");
    fill("2.50", "0.30");
    add("Cucina");

    auto *table = job<QTableWidget>("tableWidget_voci");
    // The edit button works on the selected row, so the selection comes first.
    table->selectRow(0);
    job<QPushButton>("pushButton_modifica")->click();
    QCOMPARE(get<QLineEdit>("lineEdit_EER")->text(), QString("3.00"));
    QCOMPARE(get<QLineEdit>("lineEdit_gtotmain")->text(), QString("0.25"));
    QCOMPARE(get<QComboBox>("comboBox_esposizionesupvetr")->currentText(), QString("SUD"));
    QCOMPARE(get<QLineEdit>("lineEdit_angolosupinclinata")->text(), QString("90.00"));
    // Loading an entry fills the form but leaves no result, so "CALCOLA" must be pressed before
    // the entry can go back into the job.
    QVERIFY(!get<QPushButton>("pushButton_aggiungiPratica")->isEnabled());

    get<QLineEdit>("lineEdit_gtotmain")->setText("0.12");
    get<QPushButton>("pushButton_CALCOLAMAIN")->click();
    const QString saving = get<QLineEdit>("lineEdit_Risparmio")->text();
    // Set before add(), because the question comes up during the click inside it.
    m_watcher->setBoxAnswer(QMessageBox::Yes);
    // An area other than the default 2.50 shows that the device data are replaced along with the
    // form's.
    add("Soggiorno", "3.00");
    QCOMPARE(m_proposed, QString("Soggiorno")); // the edited entry's description
    const auto boxes = m_watcher->boxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.at(0).kind, QString("question"));
    QVERIFY(boxes.at(0).text.contains("\"Soggiorno\""));

    // Still two rows, and the changed one keeps its place at the top: the entry is replaced, not
    // removed and added at the end.
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(cell(0, 0), QString("Soggiorno"));
    QCOMPARE(cell(0, 4), QString("0.12"));
    // The class is worked out anew: gtot 0.12 gives "3", where 0.25 gave "2".
    QCOMPARE(cell(0, 5), QString("3"));
    QCOMPARE(cell(0, 6), saving);
    QCOMPARE(cell(1, 0), QString("Cucina"));
    QCOMPARE(m_practice->pratica().entries.at(0).deviceArea, 3.0);

    // Declining the replacement changes nothing.
    m_watcher->clear();
    // The edit button was not pressed for "Cucina", yet one question is expected: the description
    // of an existing entry is enough to raise it. The watcher was cleared above, so the count
    // covers this question alone.
    m_watcher->setBoxAnswer(QMessageBox::No);
    // Differs from the 0.30 in the job, so a replacement in spite of the "No" would show in the
    // table.
    get<QLineEdit>("lineEdit_gtotmain")->setText("0.50");
    get<QPushButton>("pushButton_CALCOLAMAIN")->click();
    add("Cucina");
    QCOMPARE(m_watcher->boxes().size(), 1);
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(cell(1, 4), QString("0.30"));
}

void TestPracticeWindow::editRunsFormRules()
{
    // The factors of an overhang come from the reference file for its angle,
    // as when a user hands the angle over, not from the entry.
    get<QComboBox>("comboBox_Prov")->setCurrentText("MI");
    get<QComboBox>("comboBox_esposizionesupvetr")->setCurrentText("SUD");
    get<QRadioButton>("radioButton_SIPRESENAAGGOSTR")->setChecked(true);
    {
        // Ticks the box with its signals blocked, so nothing connected to it runs. The angle is
        // entered directly in the next step.
        const QSignalBlocker quiet(get<QCheckBox>("checkBox_aggoriz"));
        get<QCheckBox>("checkBox_aggoriz")->setChecked(true);
    }
    get<QLineEdit>("lineEdit_angcaratt_aggoriz_main")->setText("40.00");
    // The reference value for the comparison after loading. It must not be "1.00", the text the
    // field starts with, or that comparison could pass without any lookup.
    const QString june = get<QLineEdit>("lineEdit_GiugnoFobH")->text();
    QVERIFY(june != "1.00");
    // Clears the form, so that what is found after loading comes from the entry and not from the
    // steps above.
    get<QPushButton>("pushButton_PULISCIMAIN")->click();

    brisola::calc::PraticaEntry e;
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
    // A false value in every factor: if loading copied the factors, the fields would show "0.11"
    // instead of the June value looked up for 40 degrees.
    e.factors.fill("0.11");
    m_window->loadPraticaEntry(e);
    QVERIFY(get<QRadioButton>("radioButton_SIPRESENAAGGOSTR")->isChecked());
    QVERIFY(get<QCheckBox>("checkBox_aggoriz")->isChecked());
    QCOMPARE(get<QLineEdit>("lineEdit_GiugnoFobH")->text(), june);
    // The entry has no vertical element, so this factor keeps its starting value in spite of the
    // "0.11" in the entry.
    QCOMPARE(get<QLineEdit>("lineEdit_GiugnoFobV")->text(), QString("1.00"));
    QCOMPARE(get<QLineEdit>("lineEdit_gtotmain")->text(), QString("0.25"));
    get<QPushButton>("pushButton_CALCOLAMAIN")->click();
    QVERIFY(get<QPushButton>("pushButton_aggiungiPratica")->isEnabled());

    // A province the list does not have stays unchosen: "CALCOLA" then asks
    // for it, as for a form the user left incomplete.
    e.province = "ZZ";
    m_window->loadPraticaEntry(e);
    QCOMPARE(get<QComboBox>("comboBox_Prov")->currentText(), QString("Seleziona"));
    // The entry still has elementsPresent and its overhang set, but without a province they are
    // not applied, and the factor left by the previous load is gone.
    QVERIFY(!get<QRadioButton>("radioButton_SIPRESENAAGGOSTR")->isChecked());
    QCOMPARE(get<QLineEdit>("lineEdit_GiugnoFobH")->text(), QString("1.00"));
    QVERIFY(m_watcher->boxes().isEmpty());
}

void TestPracticeWindow::removeEntry()
{
    fill("3.00", "0.25");
    add("A");
    fill("3.00", "0.40");
    const QString second = get<QLineEdit>("lineEdit_Risparmio")->text();
    add("B");
    auto *table = job<QTableWidget>("tableWidget_voci");
    table->selectRow(0);
    job<QPushButton>("pushButton_rimuovi")->click();
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(cell(0, 0), QString("B"));
    // With one entry left, the total is simply its saving, here with the very text the form
    // showed.
    QCOMPARE(job<QLabel>("label_totale")->text(), "Totale: " + second + " kWh/anno");
    // No row is selected again before this click, so the remaining row has to be selected once the
    // first one is gone.
    job<QPushButton>("pushButton_rimuovi")->click();
    QCOMPARE(table->rowCount(), 0);
    QCOMPARE(job<QLabel>("label_totale")->text(), QString("Totale: 0.00 kWh/anno"));
    job<QPushButton>("pushButton_rimuovi")->click(); // nothing selected: nothing happens
    QVERIFY(m_watcher->boxes().isEmpty());
}

void TestPracticeWindow::unsavedChangesQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("entriesAfter");
    QTest::addColumn<bool>("fileWritten");
    // Cancel keeps the entry and writes nothing, No drops it, and Yes writes the file before the
    // job is emptied.
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << 1 << false;
    QTest::newRow("no") << int(QMessageBox::No) << 0 << false;
    QTest::newRow("yes") << int(QMessageBox::Yes) << 0 << true;
}

void TestPracticeWindow::unsavedChangesQuestion()
{
    QFETCH(int, answer);
    QFETCH(int, entriesAfter);
    QFETCH(bool, fileWritten);
    fill("3.00", "0.25");
    add("A");
    job<QLineEdit>("lineEdit_committente")->clear();
    // Sends real key events, so the field reacts as to typing; setText() would not emit
    // textEdited().
    QTest::keyClicks(job<QLineEdit>("lineEdit_committente"), "Rossi Mario");
    QCOMPARE(m_practice->pratica().committente, std::string("Rossi Mario"));

    const QString path = m_dir->filePath("scelta.brisola");
    m_watcher->setBoxAnswer(answer);
    // Set for all three answers, although only "Yes" is expected to reach the file dialog. A file
    // written after another answer would be found at this path.
    answerFileDialog(path);
    job<QPushButton>("pushButton_nuova")->click();

    const auto boxes = m_watcher->boxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.at(0).text, QString("Salvare le modifiche alla pratica?"));
    QCOMPARE(int(m_practice->pratica().entries.size()), entriesAfter);
    QCOMPARE(QFile::exists(path), fileWritten);
    if (fileWritten) {
        // The proposed name comes from the committente, with the blank turned into an underscore.
        QCOMPARE(QFileInfo(m_proposedFile).fileName(), QString("Rossi_Mario.brisola"));
        const auto back = brisola::reports::loadPraticaFile(path);
        // The loader returns either a job or something else in a variant. Without this check
        // std::get below would throw on a failed load.
        QVERIFY(std::holds_alternative<brisola::calc::Pratica>(back));
        // The file has the entry that the window has already dropped, so saving came before
        // emptying.
        QCOMPARE(std::get<brisola::calc::Pratica>(back).entries.size(), std::size_t(1));
    }
    QCOMPARE(m_practice->isModified(), answer == QMessageBox::Cancel);

    // Without changes there is nothing to ask.
    m_watcher->clear();
    // Left out after Cancel, where the changes are still there and the question would rightly come
    // again.
    if (!m_practice->isModified()) {
        job<QPushButton>("pushButton_nuova")->click();
        QVERIFY(m_watcher->boxes().isEmpty());
    }
}

void TestPracticeWindow::closingAsksToo()
{
    fill("3.00", "0.25");
    add("A");
    m_watcher->setBoxAnswer(QMessageBox::Cancel);
    // close() returns false when the window refuses to close. Cancelling the question about the
    // job must keep the main window open as well.
    QVERIFY(!m_window->close());
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_watcher->boxes().size(), 1);
    m_watcher->setBoxAnswer(QMessageBox::No);
    // The changes are still unsaved, so the question comes again, and this time "No" lets both
    // windows close.
    QVERIFY(m_window->close());
    QVERIFY(!m_practice->isVisible());
}

void TestPracticeWindow::saveAndOpen()
{
    fill("3.00", "0.25");
    add("Soggiorno");
    QTest::keyClicks(job<QLineEdit>("lineEdit_committente"), "Rossi Mario");
    QTest::keyClicks(job<QLineEdit>("lineEdit_indirizzo"), "Via Roma 1");
    // A copy and not a reference, because the job is emptied and loaded again before the
    // comparison.
    const brisola::calc::Pratica before = m_practice->pratica();

    // A folder other than the working directory, so that the check on where the open dialog starts
    // can tell the two apart.
    QVERIFY(QDir(m_dir->path()).mkdir("pratiche"));
    const QString path = m_dir->filePath("pratiche/Rossi_Mario.brisola");
    answerFileDialog(path);
    job<QPushButton>("pushButton_salva")->click();
    QVERIFY(QFile::exists(path));
    QVERIFY(!m_practice->isModified());
    QVERIFY(m_practice->windowTitle().contains("Rossi_Mario.brisola"));
    QCOMPARE(QFileInfo(m_proposedFile).fileName(), QString("Rossi_Mario.brisola"));

    // The job has just been saved, so no question should come up; the check that boxes() is empty,
    // further down, covers this step too.
    m_watcher->setBoxAnswer(QMessageBox::No);
    job<QPushButton>("pushButton_nuova")->click();
    QCOMPARE(m_practice->pratica().entries.size(), std::size_t(0));

    // The open dialog starts in the folder last used.
    QString openedIn;
    // Written out here because the folder must be read before a file is selected. openedIn can be
    // captured by reference since the click below ends before this function does.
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
    // Compares the whole job, so a field lost in the file or on reading makes the test fail.
    QVERIFY(m_practice->pratica() == before);
    QCOMPARE(job<QLineEdit>("lineEdit_committente")->text(), QString("Rossi Mario"));
    QCOMPARE(job<QTableWidget>("tableWidget_voci")->rowCount(), 1);
    QVERIFY(!m_practice->isModified());
    QVERIFY(m_watcher->boxes().isEmpty());

    // The PDF's proposed name follows the committente too.
    answerFileDialog(m_dir->filePath("pratiche/dichiarazione.pdf"));
    job<QPushButton>("pushButton_esportaPDF")->click();
    QCOMPARE(QFileInfo(m_proposedFile).fileName(), QString("Rossi_Mario_dichiarazione.pdf"));
    QVERIFY(QFile::exists(m_dir->filePath("pratiche/dichiarazione.pdf")));
    // No box had appeared until now, so this one belongs to the export.
    QCOMPARE(m_watcher->boxes().size(), 1);
    QCOMPARE(m_watcher->boxes().at(0).title, QString("Salvataggio Completato"));
}

void TestPracticeWindow::openBrokenFile()
{
    fill("3.00", "0.25");
    add("A");
    QTest::keyClicks(job<QLineEdit>("lineEdit_committente"), "Bianchi");
    const QString good = m_dir->filePath("buona.brisola");
    answerFileDialog(good);
    // Called directly and not through the button, to have its return value. The job now has a file
    // path and no changes, so opening another file asks nothing first.
    QVERIFY(m_practice->salva());
    const brisola::calc::Pratica before = m_practice->pratica();

    // The content is well-formed JSON with the expected format name; it is refused for its version
    // number, which the message below calls more recent.
    const QString broken = m_dir->filePath("rotta.brisola");
    QVERIFY(
        m_dir->installFile("rotta.brisola", "{\"formato\": \"brisola-pratica\", \"versione\": 7}"));
    answerFileDialog(broken);
    job<QPushButton>("pushButton_apri")->click();
    const auto boxes = m_watcher->boxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.at(0).kind, QString("critical"));
    QCOMPARE(boxes.at(0).title, QString("Errore di Apertura"));
    // The message names the file without its folder.
    QVERIFY2(boxes.at(0).text.startsWith("Impossibile aprire la pratica \"rotta.brisola\": "),
        qPrintable(boxes.at(0).text));
    QVERIFY(boxes.at(0).text.contains("versione più recente"));
    // A failed opening must leave everything as it was: the entries, the path of the current file,
    // the unmodified state and the table. The current job may therefore be replaced only after the
    // new file has been read in full.
    QVERIFY(m_practice->pratica() == before);
    QCOMPARE(m_practice->filePath(), good);
    QVERIFY(!m_practice->isModified());
    QCOMPARE(job<QTableWidget>("tableWidget_voci")->rowCount(), 1);
}

// Supplies main() for a test that needs widgets, where tst_numfmt.cpp does without an application
// object.
BRISOLA_GUI_TEST_MAIN(TestPracticeWindow)
#include "tst_practicewindow.moc"
