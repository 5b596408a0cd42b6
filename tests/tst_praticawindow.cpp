// The job window driven as a user drives it: adding windows from the main
// form, editing one and replacing it, removing, the unsaved-changes question,
// saving and opening, and a broken job file.
#include "mainwindow/widget.h"
#include "numbers/numfmt.h"
#include "pratica/praticafile.h"
#include "praticawindow/devicedialog.h"
#include "praticawindow/praticawindow.h"
#include "praticawindow/printmodule.h"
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
#include <QPagedPaintDevice>
#include <QPrintDialog>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

using brisola::app::PraticaWindow;
using brisola::test::ModalWatcher;
using brisola::test::WorkDir;

namespace {

const QString kEstimatedIrradiation
    = "Irradiazione stimata per la provincia: valore non tratto dalla UNI 10349";

// The PDF's text in reading order, with all runs of blanks and line ends made
// single spaces, since the table's cells wrap.
QString pdfText(const QString &path)
{
    QProcess p;
    p.start("pdftotext", { path, "-" });
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// Types a fabric's datasheet into the datasheet dialog and computes: gtot 0.38
// for τe 0.225, ρe 0.577 inside the glazing g 0.59, Ug 1.3.
void computeDatasheet(QDialog *dialog)
{
    const std::pair<const char *, const char *> values[] = { { "lineEdit_g", "0.59" },
        { "lineEdit_Ug", "1.3" }, { "lineEdit_Teb", "0.225" }, { "lineEdit_Roeb", "0.577" } };
    for (const auto &[name, value] : values) {
        auto *field = dialog->findChild<QLineEdit *>(name);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, value);
    }
    dialog->findChild<QComboBox *>("comboBox_posizione")->setCurrentText("Interna");
    dialog->findChild<QPushButton *>("pushButton_CALCOLA")->click();
}

// A figure of the main window ("85.65") as the job window shows it ("85,65").
QString italian(const QString &figure)
{
    return QString::fromStdString(
        brisola::calc::toItalian(figure.toStdString()).value_or(figure.toStdString()));
}

} // namespace

class TestPraticaWindow : public QObject {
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
    void changesTouchTheirRow();
    void unsavedChangesQuestion_data();
    void unsavedChangesQuestion();
    void closingAsksToo();
    void saveAndOpen();
    void openBrokenFile();
    void provenancePerEntry();
    void datasheetPerEntry();
    void reportNamesFollowJob();
    void companyData();
    void printDialogCancelled();
    void longExportCancelled();
    void printModuleMissing();

private:
    template <typename T> T *get(const char *name) { return m_window->findChild<T *>(name); }
    template <typename T> T *job(const char *name) { return m_praticaWindow->findChild<T *>(name); }
    void fill(const QString &eer, const QString &gtot, const QString &province = "MI");
    // Presses "AGGIUNGI ALLA PRATICA", answering the description and the
    // device dialog; records the description proposed.
    void add(const QString &description, const QString &deviceArea = "2.50");
    QString cell(int row, int column)
    {
        return job<QTableWidget>("tableWidget_voci")->item(row, column)->text();
    }
    // Drives the next file dialog: accepts `path`, or cancels when empty.
    void answerFileDialog(const QString &path);

    QTemporaryDir m_home;
    std::unique_ptr<WorkDir> m_dir;
    std::unique_ptr<ModalWatcher> m_watcher;
    std::unique_ptr<Widget> m_window;
    PraticaWindow *m_praticaWindow = nullptr;
    QString m_proposed;
    QString m_proposedFile;
};

void TestPraticaWindow::initTestCase()
{
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", m_home.filePath(".config").toUtf8());
    QVERIFY(QDir(m_home.path()).mkpath("Documents"));
}

void TestPraticaWindow::init()
{
    m_dir = std::make_unique<WorkDir>();
    QVERIFY(m_dir->installReference());
    m_watcher = std::make_unique<ModalWatcher>();
    m_window = std::make_unique<Widget>();
    m_window->show();
    m_praticaWindow = m_window->praticaWindow();
    m_proposed.clear();
}

void TestPraticaWindow::cleanup()
{
    m_window.reset();
    m_watcher.reset();
    m_dir.reset();
}

void TestPraticaWindow::fill(const QString &eer, const QString &gtot, const QString &province)
{
    get<QComboBox>("comboBox_Prov")->setCurrentText(province);
    get<QComboBox>("comboBox_tipovetro")->setCurrentText("Vetro singolo chiaro");
    get<QComboBox>("comboBox_esposizionesupvetr")->setCurrentText("SUD");
    get<QLineEdit>("lineEdit_EER")->setText(eer);
    get<QLineEdit>("lineEdit_SUP")->setText("2.00");
    get<QLineEdit>("lineEdit_gtotmain")->setText(gtot);
    get<QPushButton>("pushButton_CALCOLAMAIN")->click();
}

void TestPraticaWindow::add(const QString &description, const QString &deviceArea)
{
    m_watcher->setDialogHandler([this, description, deviceArea](QDialog *dialog) {
        if (auto *input = qobject_cast<QInputDialog *>(dialog)) {
            m_proposed = input->textValue();
            input->setTextValue(description);
            input->accept();
        } else if (qobject_cast<brisola::app::DeviceDialog *>(dialog)) {
            dialog->findChild<QLineEdit *>("lineEdit_superficieDispositivo")->setText(deviceArea);
            dialog->findChild<QComboBox *>("comboBox_regolazione")->setCurrentText("automatica");
            dialog->findChild<QLineEdit *>("lineEdit_costo")->setText("1200");
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
    get<QPushButton>("pushButton_aggiungiPratica")->click();
}

void TestPraticaWindow::answerFileDialog(const QString &path)
{
    m_watcher->setDialogHandler([this, path](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        if (!files || path.isEmpty()) {
            dialog->reject();
            return;
        }
        if (!files->selectedFiles().isEmpty())
            m_proposedFile = files->selectedFiles().constFirst();
        if (auto *name = files->findChild<QLineEdit *>("fileNameEdit"))
            name->clearFocus();
        files->selectFile(path);
        dialog->accept();
    });
}

void TestPraticaWindow::addFollowsSalva()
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
    fill("3.00", "0.25");
    get<QPushButton>("pushButton_PULISCIMAIN")->click();
    QVERIFY(!aggiungi->isEnabled());
    QVERIFY(m_watcher->boxes().isEmpty());
}

void TestPraticaWindow::addEntries()
{
    fill("3.00", "0.25");
    const QString first = get<QLineEdit>("lineEdit_Risparmio")->text();
    add("Soggiorno");
    QCOMPARE(m_proposed, QString("Finestra 1"));
    fill("3.00", "0.40");
    const QString second = get<QLineEdit>("lineEdit_Risparmio")->text();
    QVERIFY(first != second);
    add("Cucina");
    QCOMPARE(m_proposed, QString("Finestra 2"));
    QVERIFY(m_watcher->boxes().isEmpty());

    auto *table = job<QTableWidget>("tableWidget_voci");
    QCOMPARE(table->rowCount(), 2);
    // The job window's figures in the Italian format.
    const QStringList row0 { "Soggiorno", "MI", "SUD", "2,00", "0,25", "2", italian(first) };
    const QStringList row1 { "Cucina", "MI", "SUD", "2,00", "0,40", "1 *", italian(second) };
    for (int c = 0; c < 7; ++c) {
        QCOMPARE(cell(0, c), row0.at(c));
        QCOMPARE(cell(1, c), row1.at(c));
    }
    QVERIFY(!table->item(1, 5)->toolTip().isEmpty()); // the class note
    QVERIFY(table->item(0, 5)->toolTip().isEmpty());

    const double sum = first.toDouble() + second.toDouble();
    QCOMPARE(job<QLabel>("label_totale")->text(),
        "Totale: " + italian(QString::fromStdString(brisola::calc::formatTotal2(sum)))
            + " kWh/anno");
    const auto &entry = m_praticaWindow->pratica().entries.at(0);
    QCOMPARE(entry.deviceArea, 2.5);
    QCOMPARE(entry.regulation, brisola::pratica::Regulation::Automatica);
    QCOMPARE(entry.cost, std::optional<double>(1200.0));
    QCOMPARE(entry.glassType, std::string("Vetro singolo chiaro"));
    QCOMPARE(entry.tilt, std::string("90.00"));
    QVERIFY(m_praticaWindow->isModified());
    QVERIFY(m_praticaWindow->isWindowModified());
    QVERIFY(m_praticaWindow->windowTitle().contains("[*]"));
}

void TestPraticaWindow::editAndReplace()
{
    fill("3.00", "0.25");
    add("Soggiorno");
    fill("2.50", "0.30");
    add("Cucina");

    auto *table = job<QTableWidget>("tableWidget_voci");
    table->selectRow(0);
    job<QPushButton>("pushButton_modifica")->click();
    QCOMPARE(get<QLineEdit>("lineEdit_EER")->text(), QString("3.00"));
    QCOMPARE(get<QLineEdit>("lineEdit_gtotmain")->text(), QString("0.25"));
    QCOMPARE(get<QComboBox>("comboBox_esposizionesupvetr")->currentText(), QString("SUD"));
    QCOMPARE(get<QLineEdit>("lineEdit_angolosupinclinata")->text(), QString("90.00"));
    QVERIFY(!get<QPushButton>("pushButton_aggiungiPratica")->isEnabled());

    get<QLineEdit>("lineEdit_gtotmain")->setText("0.12");
    get<QPushButton>("pushButton_CALCOLAMAIN")->click();
    const QString saving = get<QLineEdit>("lineEdit_Risparmio")->text();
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
    QCOMPARE(cell(0, 5), QString("3"));
    QCOMPARE(cell(0, 6), italian(saving));
    QCOMPARE(cell(1, 0), QString("Cucina"));
    QCOMPARE(m_praticaWindow->pratica().entries.at(0).deviceArea, 3.0);

    // Declining the replacement changes nothing.
    m_watcher->clear();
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
        const QSignalBlocker quiet(get<QCheckBox>("checkBox_aggoriz"));
        get<QCheckBox>("checkBox_aggoriz")->setChecked(true);
    }
    get<QLineEdit>("lineEdit_angcaratt_aggoriz_main")->setText("40.00");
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
    e.factors.fill("0.11");
    m_window->loadPraticaEntry(e);
    QVERIFY(get<QRadioButton>("radioButton_SIPRESENAAGGOSTR")->isChecked());
    QVERIFY(get<QCheckBox>("checkBox_aggoriz")->isChecked());
    QCOMPARE(get<QLineEdit>("lineEdit_GiugnoFobH")->text(), june);
    QCOMPARE(get<QLineEdit>("lineEdit_GiugnoFobV")->text(), QString("1.00"));
    QCOMPARE(get<QLineEdit>("lineEdit_gtotmain")->text(), QString("0.25"));
    get<QPushButton>("pushButton_CALCOLAMAIN")->click();
    QVERIFY(get<QPushButton>("pushButton_aggiungiPratica")->isEnabled());

    // A province the list does not have stays unchosen: "CALCOLA" then asks
    // for it, as for a form the user left incomplete.
    e.province = "ZZ";
    m_window->loadPraticaEntry(e);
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
    brisola::pratica::Pratica p;
    p.date = "2026-12-15";
    for (const char *d : { "A", "B", "C" }) {
        brisola::pratica::PraticaEntry e;
        e.description = d;
        e.province = "MI";
        e.exposure = "SUD";
        e.area = "2.00";
        e.gtot = "0.25";
        e.savingText = "1.00";
        e.saving = 1.0;
        p.entries.push_back(e);
    }
    p.entries[1].provenance = { "nota di B" };
    p.entries[2].exposure = "NORD-OVEST";
    m_praticaWindow->setPratica(p, QString(), false);
    auto *table = job<QTableWidget>("tableWidget_voci");
    // Put in place: the columns fit their contents.
    const int fitted = table->columnWidth(2);
    QVERIFY(fitted > table->fontMetrics().horizontalAdvance("NORD-OVEST"));

    // A width the user chose stays through every change of one entry.
    table->setColumnWidth(2, 40);
    brisola::pratica::PraticaEntry wide = p.entries[0];
    wide.description = "D";
    wide.exposure = "UNA ESPOSIZIONE MOLTO LUNGA";
    m_praticaWindow->addEntry(wide);
    wide.description = "A";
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
        QCOMPARE(table->item(r, 0)->toolTip(), rows[r].at(2));
        QVERIFY(table->item(r, 0)->icon().isNull());
    }
    QCOMPARE(job<QLabel>("label_totale")->text(), QString("Totale: 3,00 kWh/anno"));

    // Another job put in place is measured again.
    m_praticaWindow->setPratica(m_praticaWindow->pratica(), QString(), false);
    QVERIFY(table->columnWidth(2)
        > table->fontMetrics().horizontalAdvance("UNA ESPOSIZIONE MOLTO LUNGA"));
}

void TestPraticaWindow::unsavedChangesQuestion_data()
{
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
    QTest::keyClicks(job<QLineEdit>("lineEdit_committente"), "Rossi Mario");
    QCOMPARE(m_praticaWindow->pratica().committente, std::string("Rossi Mario"));

    const QString path = m_dir->filePath("scelta.brisola");
    m_watcher->setBoxAnswer(answer);
    answerFileDialog(path);
    m_watcher->expectBoxes(1);
    job<QPushButton>("pushButton_nuova")->click();

    const auto boxes = m_watcher->boxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.at(0).text, QString("Salvare le modifiche alla pratica?"));
    QCOMPARE(int(m_praticaWindow->pratica().entries.size()), entriesAfter);
    QCOMPARE(QFile::exists(path), fileWritten);
    if (fileWritten) {
        QCOMPARE(QFileInfo(m_proposedFile).fileName(), QString("Rossi_Mario.brisola"));
        const auto back = brisola::pratica::loadPraticaFile(path);
        QVERIFY(std::holds_alternative<brisola::pratica::Pratica>(back));
        QCOMPARE(std::get<brisola::pratica::Pratica>(back).entries.size(), std::size_t(1));
    }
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
    const brisola::pratica::Pratica before = m_praticaWindow->pratica();

    QVERIFY(QDir(m_dir->path()).mkdir("pratiche"));
    const QString path = m_dir->filePath("pratiche/Rossi_Mario.brisola");
    answerFileDialog(path);
    job<QPushButton>("pushButton_salva")->click();
    QVERIFY(QFile::exists(path));
    QVERIFY(!m_praticaWindow->isModified());
    QVERIFY(m_praticaWindow->windowTitle().contains("Rossi_Mario.brisola"));
    QCOMPARE(QFileInfo(m_proposedFile).fileName(), QString("Rossi_Mario.brisola"));

    m_watcher->setBoxAnswer(QMessageBox::No);
    job<QPushButton>("pushButton_nuova")->click();
    QCOMPARE(m_praticaWindow->pratica().entries.size(), std::size_t(0));

    // The open dialog starts in the folder last used.
    QString openedIn;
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
    QVERIFY(m_praticaWindow->salva());
    const brisola::pratica::Pratica before = m_praticaWindow->pratica();

    const QString broken = m_dir->filePath("rotta.brisola");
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
    QCOMPARE(m_praticaWindow->filePath(), good);
    QVERIFY(!m_praticaWindow->isModified());
    QCOMPARE(job<QTableWidget>("tableWidget_voci")->rowCount(), 1);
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
    for (int column : { 0, 1, 6 })
        QVERIFY(table->item(1, column)->toolTip().contains(kEstimatedIrradiation));
    QVERIFY(!table->item(1, 0)->icon().isNull()); // the mark on the row

    // Re-added after "Modifica" in another province, the notes are those of the new inputs.
    table->selectRow(1);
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
    QVERIFY(std::get<brisola::pratica::Pratica>(back) == m_praticaWindow->pratica());

    const QString pdf = m_dir->filePath("provenienza.pdf");
    answerFileDialog(pdf);
    m_watcher->expectBoxes(1);
    job<QPushButton>("pushButton_esportaPDF")->click();
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains("Palermo"), qPrintable(text));
    QCOMPARE(text.count(kEstimatedIrradiation), 1);
    QVERIFY(text.indexOf(kEstimatedIrradiation) > text.indexOf("Palermo"));
}

void TestPraticaWindow::datasheetPerEntry()
{
    const auto fromDatasheet = [this] {
        m_watcher->setDialogHandler([](QDialog *dialog) {
            computeDatasheet(dialog);
            dialog->findChild<QPushButton *>("pushButton_SALVAESCI")->click();
        });
        get<QPushButton>("pushButton_schedatecnica")->click();
    };
    const brisola::pratica::SchedaTecnica expected { 0.59, 1.3, 0.225, 0.577, "Interna" };

    fill("3.00", "0.50");
    fromDatasheet();
    QCOMPARE(get<QLineEdit>("lineEdit_gtotmain")->text(), QString("0.38"));
    get<QPushButton>("pushButton_CALCOLAMAIN")->click();
    const std::string firstGain = m_window->SRisparmioAPPTERMKWHTOT.toStdString();
    add("Soggiorno");
    get<QLineEdit>("lineEdit_gtotmain")->clear();
    fill("3.00", "0.38"); // the same gtot, typed
    add("Cucina");
    QVERIFY(m_watcher->boxes().isEmpty());
    const auto &entries = m_praticaWindow->pratica().entries;
    QCOMPARE(entries.size(), std::size_t(2));
    QVERIFY(entries.at(0).scheda == expected);
    QVERIFY(!entries.at(1).scheda);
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
    job<QPushButton>("pushButton_modifica")->click();
    QVERIFY(!m_window->lastDatasheet());
}

void TestPraticaWindow::reportNamesFollowJob()
{
    // The savings report: today's name without a committente, the job's name
    // in front of it with one; the dialog starts where a file was last saved.
    QTemporaryDir elsewhere;
    QVERIFY(QDir(elsewhere.path()).mkdir("relazioni"));
    const QString folder = QDir(elsewhere.filePath("relazioni")).absolutePath();
    fill("3.00", "0.25");
    answerFileDialog(folder + "/primo.txt");
    m_watcher->expectBoxes(1);
    get<QPushButton>("pushButton_SALVAMAIN")->click();
    QVERIFY(QFile::exists(folder + "/primo.txt"));
    QCOMPARE(QFileInfo(m_proposedFile).fileName(), QString("report_Schermatura_N.txt"));

    QTest::keyClicks(job<QLineEdit>("lineEdit_committente"), "Rossi Mario");
    answerFileDialog(folder + "/secondo.txt");
    m_watcher->expectBoxes(1);
    get<QPushButton>("pushButton_SALVAMAIN")->click();
    QCOMPARE(m_proposedFile, folder + "/Rossi_Mario_report_Schermatura_N.txt");

    // The datasheet dialog's report too, in the same folder.
    QString proposed;
    m_watcher->setDialogHandler([&proposed, folder](QDialog *dialog) {
        if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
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
        proposed = qobject_cast<QFileDialog *>(dialog)->selectedFiles().value(0);
        dialog->reject();
    });
    job<QPushButton>("pushButton_salvaCome")->click();
    QCOMPARE(proposed, folder + "/Rossi_Mario.brisola");

    // No committente, no prefix.
    job<QLineEdit>("lineEdit_committente")->selectAll();
    QTest::keyClick(job<QLineEdit>("lineEdit_committente"), Qt::Key_Delete);
    QVERIFY(m_praticaWindow->pratica().committente.empty());
    get<QPushButton>("pushButton_CALCOLAMAIN")->click(); // the datasheet dialog reset the result
    answerFileDialog(folder + "/terzo.txt");
    m_watcher->expectBoxes(1);
    get<QPushButton>("pushButton_SALVAMAIN")->click();
    QVERIFY(QFile::exists(folder + "/terzo.txt"));
    QCOMPARE(m_proposedFile, folder + "/report_Schermatura_N.txt");
}

void TestPraticaWindow::companyData()
{
    // The settings live under this test's own XDG_CONFIG_HOME (initTestCase).
    const QStringList values { "Tende Verdi S.n.c.", "Via Po 3, Torino", "09876543210",
        "011 123456", "info@tendeverdi.it" };
    const char *const names[] = { "lineEdit_ragioneSociale", "lineEdit_indirizzoAzienda",
        "lineEdit_partitaIva", "lineEdit_telefono", "lineEdit_email" };
    QStringList shown;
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
        QSettings settings(QStringLiteral("Brisola"), QStringLiteral("Brisola"));
        QCOMPARE(settings.value("azienda/ragioneSociale").toString(), values.at(0));
        QCOMPARE(settings.value("azienda/partitaIva").toString(), values.at(2));
        QVERIFY(settings.fileName().startsWith(m_home.path()));
    }

    // A new job window (a new program run) shows them and prints them.
    m_window = std::make_unique<Widget>();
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
    for (const QString &expected : { values.at(0), values.at(1), "P. IVA " + values.at(2),
             "Tel. " + values.at(3), "E-mail " + values.at(4) })
        QVERIFY2(text.contains(expected), qPrintable(expected));

    // Cancelled, the dialog keeps what was there.
    m_watcher->setDialogHandler([](QDialog *dialog) {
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
    big.entries.assign(4000, one);
    m_praticaWindow->setPratica(big, QString(), true);
    const QString pdf = m_dir->filePath("lunga.pdf");
    answerFileDialog(pdf);
    bool seen = false;
    bool fieldsDisabled = false;
    QTimer watch;
    watch.setInterval(10);
    connect(&watch, &QTimer::timeout, this, [&] {
        auto *progress = m_praticaWindow->findChild<QProgressDialog *>("progressDialog_carta");
        if (!progress || !progress->isVisible() || seen)
            return;
        seen = true;
        fieldsDisabled = !job<QLineEdit>("lineEdit_committente")->isEnabled();
        QCOMPARE(progress->labelText(), QString("Esportazione della dichiarazione in PDF…"));
        auto *annulla = progress->findChild<QPushButton *>();
        QVERIFY(annulla);
        QCOMPARE(annulla->text(), QString("Annulla"));
        annulla->click();
    });
    watch.start();
    job<QPushButton>("pushButton_esportaPDF")->click();
    watch.stop();
    QVERIFY(seen);
    QVERIFY(fieldsDisabled);
    QVERIFY(job<QLineEdit>("lineEdit_committente")->isEnabled());
    QVERIFY(m_watcher->boxes().isEmpty());
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(QDir(m_dir->path()).entryList({ "lunga*" }, QDir::Files), QStringList());
}

// Without the print module (loaded only to print) the user gets a box that
// names where it was looked for, and nothing is printed.
void TestPraticaWindow::printModuleMissing()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    bool filled = false;
    m_watcher->expectBoxes(1);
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

BRISOLA_GUI_TEST_MAIN(TestPraticaWindow)
#include "tst_praticawindow.moc"
