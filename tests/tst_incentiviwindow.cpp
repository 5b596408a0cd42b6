// The "Incentivi" part of the job window driven as a user drives it: the
// job's data typed and chosen, undone and saved; the table and the results in
// the Italian format with their reasons; the device dialog's data of the
// incentives; gtot on glass C from the datasheet dialog down to the entry.
#include "dialogs/infodialogschedatecnica.h"
#include "mainwindow/widget.h"
#include "method/datasheet.h"
#include "numbers/numfmt.h"
#include "pratica/praticafile.h"
#include "praticawindow/devicedialog.h"
#include "praticawindow/praticawindow.h"
#include "support/fixtures.h"
#include "support/guitestmain.h"
#include "support/modalwatcher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QUndoStack>

using brisola::app::PraticaWindow;
using brisola::test::ModalWatcher;
using brisola::test::WorkDir;
namespace pratica = brisola::pratica;

namespace {

pratica::PraticaEntry entry(const std::string &description, double cost, double area)
{
    pratica::PraticaEntry e;
    e.description = description;
    e.province = "MI";
    e.exposure = "SUD";
    e.area = "2.00";
    e.gtot = "0.20";
    e.gtotGlassC = "0.12";
    e.deviceArea = area;
    e.cost = cost;
    e.savingText = "10.19";
    e.saving = 10.19;
    return e;
}

// What the "Incentivi" part shows: every cell with its tooltip, and the
// results with theirs, one line each.
QStringList shownIncentives(const PraticaWindow &window)
{
    QStringList shown;
    const auto *table = window.findChild<QTableWidget *>("tableWidget_incentivi");
    for (int row = 0; row < table->rowCount(); ++row)
        for (int column = 0; column < table->columnCount(); ++column)
            shown << table->item(row, column)->text() + " | " + table->item(row, column)->toolTip();
    for (const char *name : { "label_detrazione", "label_contoTermico", "label_scadenzaEnea",
             "label_risparmioDaDichiarare", "label_regole" }) {
        const auto *label = window.findChild<QLabel *>(name);
        shown << label->text() + " | " + label->toolTip();
    }
    return shown;
}

// Entries of the kinds the part counts differently, by a letter: admitted by
// both (A), made in the EU (E), north (N), no gtot on glass C (U), no cost
// (C), internal (I), over both caps (B), small amounts that do not add up
// exactly in doubles (S).
pratica::PraticaEntry entryOfKind(char kind, int serial)
{
    pratica::PraticaEntry e = entry("Voce " + std::to_string(serial) + kind, 1234.57, 4.0);
    switch (kind) {
    case 'E':
        e.euComponents = true;
        break;
    case 'N':
        e.exposure = "NORD";
        e.saving = 0.1;
        break;
    case 'U':
        e.gtotGlassC.clear();
        e.saving = 0.2;
        break;
    case 'C':
        e.cost.reset();
        e.saving = 0.3;
        break;
    case 'I':
        e.deviceType = pratica::DeviceType::Interna;
        break;
    case 'B':
        e.cost = 400000.0;
        e.deviceArea = 1500.0;
        e.saving = 123.456;
        break;
    case 'S':
        e.cost = 0.1;
        e.deviceArea = 0.3;
        e.saving = 0.7;
        break;
    default:
        break;
    }
    return e;
}

// A shop owner's main residence... on a shop: both schemes admit it.
pratica::Pratica admittedJob()
{
    pratica::Pratica p;
    p.date = "2026-12-01";
    p.titolo = "proprietario";
    p.abitazionePrincipale = true;
    p.categoriaCatastale = "C/1";
    p.fineLavori = "2026-12-31";
    p.soggetto = "privato";
    p.serramentiConformi = true;
    p.entries = { entry("Vetrina", 2469.12, 10.0), entry("Retro", 100000.0, 200.0) };
    p.entries[1].gtotGlassC.clear(); // to check: the class is the window's
    p.entries[1].saving = 2.0;
    return p;
}

} // namespace

class TestIncentiviWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fieldsStartNotStated();
    void editsAreUndoableAndSaved();
    void resultsInItalian();
    void badCategoryIsTold();
    void deviceDialogData();
    void glassCFromTheDatasheet();
    void oneEntryJudgedAsTheWholeJob();
    void keptAsAFreshWindow_data();
    void keptAsAFreshWindow();
    void labelsMeasureAsLabels_data();
    void labelsMeasureAsLabels();
    void labelsMeasureAsLabelsAtTheirOwnWidths_data();
    void labelsMeasureAsLabelsAtTheirOwnWidths();
    void labelsMeasureAsLabelsAtEveryWidth_data();
    void labelsMeasureAsLabelsAtEveryWidth();

private:
    template <typename T> T *job(const char *name) { return m_job->findChild<T *>(name); }
    QString cell(int row, int column)
    {
        return job<QTableWidget>("tableWidget_incentivi")->item(row, column)->text();
    }

    std::unique_ptr<WorkDir> m_dir;
    std::unique_ptr<ModalWatcher> m_watcher;
    std::unique_ptr<Widget> m_window;
    PraticaWindow *m_job = nullptr;
};

void TestIncentiviWindow::init()
{
    m_dir = std::make_unique<WorkDir>();
    QVERIFY(m_dir->installReference());
    m_watcher = std::make_unique<ModalWatcher>();
    m_window = std::make_unique<Widget>();
    m_window->show();
    m_job = m_window->praticaWindow();
    m_job->show();
}

void TestIncentiviWindow::cleanup()
{
    m_window.reset();
    m_watcher.reset();
    m_dir.reset();
}

void TestIncentiviWindow::fieldsStartNotStated()
{
    for (const char *name : { "lineEdit_codiceFiscale", "lineEdit_comune",
             "lineEdit_categoriaCatastale", "lineEdit_speseTecniche" })
        QVERIFY2(job<QLineEdit>(name) && job<QLineEdit>(name)->text().isEmpty(), name);
    auto *titolo = job<QComboBox>("comboBox_titolo");
    QCOMPARE(titolo->currentText(), QString());
    QCOMPARE(titolo->count(), 6);
    QCOMPARE(titolo->itemText(2), QString("titolare di diritto reale"));
    auto *soggetto = job<QComboBox>("comboBox_soggetto");
    QCOMPARE(soggetto->currentText(), QString());
    QCOMPARE(soggetto->itemText(3), QString("pubblica amministrazione"));
    QVERIFY(job<QCheckBox>("checkBox_raffrescamento")->isChecked());
    for (const char *name :
        { "checkBox_abitazionePrincipale", "checkBox_art11c2", "checkBox_serramentiConformi" })
        QVERIFY2(!job<QCheckBox>(name)->isChecked(), name);
    QCOMPARE(job<QDateEdit>("dateEdit_inizioLavori")->text(), QString("non indicata"));
    QCOMPARE(job<QDateEdit>("dateEdit_fineLavori")->text(), QString("non indicata"));
    QCOMPARE(job<QSpinBox>("spinBox_annoSpesa")->text(), QString("non indicato"));
    QCOMPARE(job<QLabel>("label_scadenzaEnea")->text(),
        QString("Scadenza per l’invio a ENEA: fine dei lavori non indicata"));
    QCOMPARE(job<QTableWidget>("tableWidget_incentivi")->rowCount(), 0);
    QVERIFY(!m_job->isModified());
    QVERIFY(m_watcher->boxes().isEmpty());
}

void TestIncentiviWindow::editsAreUndoableAndSaved()
{
    auto *cf = job<QLineEdit>("lineEdit_codiceFiscale");
    cf->setFocus();
    QTest::keyClicks(cf, "RSSMRA70A01H501U");
    job<QComboBox>("comboBox_titolo")->setCurrentText("inquilino");
    job<QCheckBox>("checkBox_raffrescamento")->click();
    job<QDateEdit>("dateEdit_fineLavori")->setDate(QDate(2026, 10, 3));
    auto *fees = job<QLineEdit>("lineEdit_speseTecniche");
    fees->setFocus();
    QTest::keyClicks(fees, "1.234,5");

    const pratica::Pratica &p = m_job->pratica();
    QCOMPARE(p.codiceFiscale, std::string("RSSMRA70A01H501U"));
    QCOMPARE(p.titolo, std::string("inquilino"));
    QVERIFY(!p.raffrescamento);
    QCOMPARE(p.fineLavori, std::string("2026-10-03"));
    QCOMPARE(p.speseTecniche, std::optional<double>(1234.5));
    QVERIFY(!p.annoSpesa); // the year follows the end of works
    QCOMPARE(job<QSpinBox>("spinBox_annoSpesa")->value(), 2026);
    QCOMPARE(job<QLabel>("label_scadenzaEnea")->text(),
        QString("Scadenza per l’invio a ENEA: 01/01/2027"));
    QVERIFY(m_job->isModified());

    // A year of its own, then undone step by step: each field as it was.
    job<QSpinBox>("spinBox_annoSpesa")->setValue(2027);
    QCOMPARE(p.annoSpesa, std::optional<int>(2027));
    QUndoStack *undo = m_job->undoStack();
    undo->undo();
    QVERIFY(!p.annoSpesa);
    undo->undo(); // the fees, typed in one go
    QVERIFY(!p.speseTecniche);
    QVERIFY(fees->text().isEmpty());
    undo->undo();
    QVERIFY(p.fineLavori.empty());
    QCOMPARE(job<QDateEdit>("dateEdit_fineLavori")->text(), QString("non indicata"));
    undo->undo();
    QVERIFY(p.raffrescamento);
    QVERIFY(job<QCheckBox>("checkBox_raffrescamento")->isChecked());
    undo->redo();
    undo->redo();
    QCOMPARE(p.fineLavori, std::string("2026-10-03"));

    // Saved and opened again: the fields show the job.
    const QString path = m_dir->filePath("incentivi.brisola");
    pratica::Pratica saved = p;
    QCOMPARE(pratica::savePraticaFile(path, saved), std::nullopt);
    m_job->setPratica(pratica::Pratica(), QString(), false);
    QVERIFY(job<QLineEdit>("lineEdit_codiceFiscale")->text().isEmpty());
    QVERIFY(m_job->openFile(path));
    QCOMPARE(job<QLineEdit>("lineEdit_codiceFiscale")->text(), QString("RSSMRA70A01H501U"));
    QCOMPARE(job<QComboBox>("comboBox_titolo")->currentText(), QString("inquilino"));
    QVERIFY(!job<QCheckBox>("checkBox_raffrescamento")->isChecked());
    QCOMPARE(job<QDateEdit>("dateEdit_fineLavori")->date(), QDate(2026, 10, 3));
    QVERIFY(m_job->pratica() == saved);
    QVERIFY(!m_job->isModified());
    QVERIFY(m_watcher->boxes().isEmpty());
}

void TestIncentiviWindow::resultsInItalian()
{
    m_job->setPratica(admittedJob(), QString(), false);
    auto *table = job<QTableWidget>("tableWidget_incentivi");
    QCOMPARE(table->rowCount(), 2);
    const QStringList row0 { "Vetrina", "3 (vetro C)", "ammessa", "ammessa", "987,65 €" };
    for (int c = 0; c < row0.size(); ++c)
        QCOMPARE(cell(0, c), row0.at(c));
    QCOMPARE(cell(1, 1), QString("2 (vetro della finestra)"));
    QCOMPARE(cell(1, 2), QString("da verificare"));
    QCOMPARE(cell(1, 4), QString());
    QVERIFY(table->item(0, 2)->toolTip().isEmpty());
    const QString tip = table->item(1, 3)->toolTip();
    QVERIFY2(tip.contains("Ecobonus: gtot sul vetro C non indicato"), qPrintable(tip));
    QVERIFY2(tip.contains("Conto Termico: gtot sul vetro C non indicato"), qPrintable(tip));
    QVERIFY2(tip.contains("definite sul vetro C"), qPrintable(tip));

    // 50 % of 2.469,12 €; the entry to check adds nothing.
    const QString eco = job<QLabel>("label_detrazione")->text();
    QVERIFY2(eco.startsWith("Ecobonus: da verificare – aliquota 50 %, spesa ammessa 2.469,12 €, "
                            "detrazione 1.234,56 € in 10 rate annuali da 123,46 €"),
        qPrintable(eco));
    QVERIFY2(eco.contains("voce da verificare: \"Retro\""), qPrintable(eco));
    QCOMPARE(job<QLabel>("label_contoTermico")->text().section(" (", 0, 0),
        QString("Conto Termico 3.0: da verificare – incentivo 987,65 €, in un’unica soluzione"));
    QCOMPARE(job<QLabel>("label_scadenzaEnea")->text(),
        QString("Scadenza per l’invio a ENEA: 31/03/2027"));
    QCOMPARE(job<QLabel>("label_risparmioDaDichiarare")->text(),
        QString("Risparmio da dichiarare: 12,19 kWh/anno"));

    // The second entry known on glass C, above the Ecobonus limit.
    pratica::Pratica p = admittedJob();
    p.entries[1].gtotGlassC = "0.36";
    p.raffrescamento = false;
    m_job->setPratica(p, QString(), false);
    QCOMPARE(cell(1, 2), QString("non ammessa"));
    QVERIFY(table->item(1, 0)->toolTip().contains("gtot sul vetro C 0,36 oltre il limite di 0,35"));
    QVERIFY(
        job<QLabel>("label_detrazione")->text().startsWith("Ecobonus: ammessa – aliquota 50 %"));
    QCOMPARE(job<QLabel>("label_risparmioDaDichiarare")->text(),
        QString("Risparmio da dichiarare: 0,00 kWh/anno (nessun impianto di raffrescamento)"));
    QVERIFY(job<QLabel>("label_regole")->text().contains("2025-12-16"));

    // A long job's reasons name every entry: the label shows their start, the
    // tooltip all of them, so a change does not lay out thousands of names.
    pratica::Pratica many = admittedJob();
    for (int i = 0; i < 200; ++i) {
        pratica::PraticaEntry e = many.entries[1];
        e.description = "Finestra " + std::to_string(i + 10);
        many.entries.push_back(e);
    }
    m_job->setPratica(many, QString(), false);
    const auto *detrazione = job<QLabel>("label_detrazione");
    QVERIFY2(detrazione->text().size() < 700, qPrintable(detrazione->text()));
    QVERIFY(detrazione->text().endsWith("… (tutti i motivi nel suggerimento))"));
    QVERIFY(detrazione->toolTip().contains("\"Finestra 209\""));
    QVERIFY(m_watcher->boxes().isEmpty());
}

void TestIncentiviWindow::badCategoryIsTold()
{
    m_job->setPratica(admittedJob(), QString(), false);
    auto *category = job<QLineEdit>("lineEdit_categoriaCatastale");
    auto *note = job<QLabel>("label_categoriaCatastale");
    QVERIFY(!note->isVisible());
    category->setFocus();
    category->selectAll();
    QTest::keyClicks(category, "C1");
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(),
        QString("categoria catastale \"C1\" non riconosciuta: va scritta come A/2, C/1 o D/8"));
    QCOMPARE(cell(0, 3), QString("da verificare"));
    QTest::keyClick(category, Qt::Key_Left);
    QTest::keyClick(category, '/');
    QCOMPARE(category->text(), QString("C/1"));
    QVERIFY(!note->isVisible());
    QCOMPARE(cell(0, 3), QString("ammessa"));
}

void TestIncentiviWindow::deviceDialogData()
{
    pratica::PraticaEntry e = entry("Vetrina", 100.0, 2.0);
    e.maker = "Tende Sud";
    e.productStandard = "UNI EN 13659";
    e.euComponents = true;
    brisola::app::DeviceDialog dialog(e, m_job);
    const auto field = [&dialog](const char *name) { return dialog.findChild<QLineEdit *>(name); };
    QCOMPARE(field("lineEdit_gtotVetroC")->text(), QString("0,12"));
    QCOMPARE(field("lineEdit_produttore")->text(), QString("Tende Sud"));
    QCOMPARE(
        dialog.findChild<QComboBox *>("comboBox_norma")->currentText(), QString("UNI EN 13659"));
    QCOMPARE(dialog.findChild<QComboBox *>("comboBox_norma")->itemText(0), QString());
    QVERIFY(dialog.findChild<QCheckBox *>("checkBox_componentiUE")->isChecked());
    QVERIFY(!dialog.findChild<QCheckBox *>("checkBox_comandoRadiazione")->isChecked());

    field("lineEdit_gtotVetroC")->setText("0,095");
    field("lineEdit_modello")->setText(" Zip 2 ");
    field("lineEdit_dop")->setText("DoP 7/2026");
    dialog.findChild<QComboBox *>("comboBox_norma")->setCurrentIndex(0);
    dialog.findChild<QCheckBox *>("checkBox_comandoRadiazione")->setChecked(true);
    const pratica::PraticaEntry out = dialog.apply(e);
    QCOMPARE(out.gtotGlassC, std::string("0.10")); // two decimals, as every gtot
    QCOMPARE(out.model, std::string("Zip 2"));
    QCOMPARE(out.dop, std::string("DoP 7/2026"));
    QVERIFY(out.productStandard.empty());
    QVERIFY(out.solarControl && out.euComponents);

    // A gtot on glass C out of range is refused on OK, with its reason.
    dialog.show();
    field("lineEdit_gtotVetroC")->setText("1,5");
    m_watcher->expectBoxes(1);
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(m_watcher->boxes().size(), 1);
    QVERIFY2(m_watcher->boxes().first().text.contains(
                 "Il gtot sul vetro C deve essere un numero compreso tra 0 e 1, oppure vuoto."),
        qPrintable(m_watcher->boxes().first().text));
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.result() != QDialog::Accepted);
}

void TestIncentiviWindow::glassCFromTheDatasheet()
{
    // τe 0.225, ρe 0.577 inside a double clear glazing (g 0.76, Ug 2.9); on
    // glass C the same fabric with g 0.59 and Ug 1.2.
    InfoDialog_SchedaTecnica dialog(nullptr, nullptr);
    const std::pair<const char *, const char *> values[] = { { "lineEdit_g", "0.76" },
        { "lineEdit_Ug", "2.9" }, { "lineEdit_Teb", "0.225" }, { "lineEdit_Roeb", "0.577" } };
    for (const auto &[name, value] : values)
        dialog.findChild<QLineEdit *>(name)->setText(value);
    dialog.findChild<QComboBox *>("comboBox_posizione")->setCurrentText("Interna");
    dialog.findChild<QPushButton *>("pushButton_CALCOLA")->click();
    const auto expected = brisola::calc::datasheetGtotOnGlassC(
        0.225, 0.577, brisola::calc::screenPosition("Interna"));
    QCOMPARE(expected.fault, brisola::calc::DatasheetFault::None);
    const QString onC = QString::fromStdString(brisola::calc::formatFixed2(expected.gtot));
    QCOMPARE(dialog.findChild<QLineEdit *>("lineEdit_gtotVetroC")->text(), onC);
    // Another glass, another gtot.
    QVERIFY(onC != dialog.findChild<QLineEdit *>("lineEdit_gtot")->text());
    QVERIFY(dialog.findChild<QLabel *>("label_classeVetroC")->text().startsWith("Sul vetro C: "));
    dialog.findChild<QLineEdit *>("lineEdit_Teb")->setText("0.2");
    dialog.findChild<QPushButton *>("pushButton_PULISCI")->click();
    QVERIFY(dialog.findChild<QLineEdit *>("lineEdit_gtotVetroC")->text().isEmpty());

    // Handed back to the main window, the entry added carries it.
    m_window->setLastDatasheet(
        brisola::calc::DatasheetValues { 0.76, 2.9, 0.225, 0.577, "Interna" });
    QCOMPARE(m_window->currentPraticaEntry().gtotGlassC, onC.toStdString());
    QCOMPARE(m_window->currentPraticaEntry().gtotOrigin, std::string("scheda tecnica"));
}

// Adding, replacing and removing an entry judge only that entry again: what
// the part shows is what judging the whole job shows, at every step.
void TestIncentiviWindow::oneEntryJudgedAsTheWholeJob()
{
    m_job->setPratica(admittedJob(), QString(), false);
    const auto sameAsWhole = [this] {
        PraticaWindow whole;
        whole.setPratica(m_job->pratica(), QString(), false);
        return shownIncentives(*m_job) == shownIncentives(whole);
    };
    pratica::PraticaEntry internal = entry("Bagno", 500.0, 1.5);
    internal.deviceType = pratica::DeviceType::Interna; // not for Conto Termico
    m_job->addEntry(internal);
    QVERIFY(sameAsWhole());
    QCOMPARE(cell(2, 3), QString("non ammessa"));
    pratica::PraticaEntry above = entry("Vetrina", 2469.12, 10.0);
    above.gtotGlassC = "0.36"; // now above the Ecobonus limit
    m_job->replaceEntry(0, above);
    QVERIFY(sameAsWhole());
    QCOMPARE(cell(0, 2), QString("non ammessa"));
    m_job->undoStack()->undo(); // the replacement
    m_job->undoStack()->undo(); // the addition: the entry removed
    QVERIFY(sameAsWhole());
    QCOMPARE(job<QTableWidget>("tableWidget_incentivi")->rowCount(), 2);
}

void TestIncentiviWindow::keptAsAFreshWindow_data()
{
    // Steps: "+K" adds an entry of kind K, "=iK" replaces entry i by one of
    // kind K, "-i,j" removes entries i and j, "u" undoes, "r" redoes.
    QTest::addColumn<QString>("entries");
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("adds, replaces, removes, undo and redo")
        << "AUN"
        << QStringList { "+C", "+S", "+S", "=0B", "-1", "+E", "u", "u", "r", "=2I", "-0,2", "u",
               "r", "u", "+N", "+S", "-0", "u", "u", "u" };
    QTest::newRow("from an empty job to empty again")
        << ""
        << QStringList { "+U", "+S", "+C", "+S", "=1E", "-0,1,2,3", "u", "r", "u", "u", "u", "u",
               "u", "r", "r" };
    QTest::newRow("over the caps and back")
        << "BE"
        << QStringList { "+B", "=0S", "+C", "-1", "u", "=1N", "u", "u", "r", "-0,1,2", "u" };
}

// Whatever the user adds, replaces, removes, undoes and redoes, the part
// shows at every step exactly what a window opened on the same job shows:
// the same rows, verdicts, amounts, reasons and tooltips.
void TestIncentiviWindow::keptAsAFreshWindow()
{
    QFETCH(QString, entries);
    QFETCH(QStringList, steps);
    pratica::Pratica start = admittedJob();
    start.entries.clear();
    int serial = 0;
    for (QChar kind : entries)
        start.entries.push_back(entryOfKind(kind.toLatin1(), ++serial));
    m_job->setPratica(start, QString(), false);
    QUndoStack *undo = m_job->undoStack();
    for (const QString &step : steps) {
        const char what = step.at(0).toLatin1();
        if (what == '+') {
            m_job->addEntry(entryOfKind(step.at(1).toLatin1(), ++serial));
        } else if (what == '=') {
            m_job->replaceEntry(step.mid(1, step.size() - 2).toInt(),
                entryOfKind(step.back().toLatin1(), ++serial));
        } else if (what == '-') {
            QList<int> rows;
            for (const QString &row : step.mid(1).split(u','))
                rows << row.toInt();
            m_job->removeEntries(rows);
        } else if (what == 'u') {
            QVERIFY2(undo->canUndo(), qPrintable(step));
            undo->undo();
        } else {
            QVERIFY2(undo->canRedo(), qPrintable(step));
            undo->redo();
        }
        PraticaWindow fresh;
        fresh.setPratica(m_job->pratica(), QString(), false);
        const QStringList shown = shownIncentives(*m_job);
        QCOMPARE(shown.size(), shownIncentives(fresh).size());
        for (qsizetype line = 0; line < shown.size(); ++line)
            QCOMPARE(shown.at(line), shownIncentives(fresh).at(line));
        QCOMPARE(job<QTableWidget>("tableWidget_incentivi")->rowCount(),
            static_cast<int>(m_job->pratica().entries.size()));
    }
    QVERIFY(m_watcher->boxes().isEmpty());
}

void TestIncentiviWindow::labelsMeasureAsLabels_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pointSize"); // 0: the window's font
    const QString names = "Ecobonus: da verificare (voci da verificare: \"Finestra 1\", "
                          "\"Finestra 2\", \"Finestra 3\", \"Finestra 4\", \"Finestra 5\"; "
                          "nessuna voce ammessa; anno della spesa non indicato (né fine dei "
                          "lavori): aliquota da verificare)";
    QTest::newRow("reasons naming entries") << names << 0;
    QTest::newRow("reasons, larger font") << names << 17;
    QTest::newRow("one line") << "Risparmio da dichiarare: 27.088,50 kWh/anno" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("a word longer than the window") << QString(300, u'x') + " fine" << 0;
    QTest::newRow("lines of their own") << "Conto Termico 3.0:\nnon ammessa\n\n(motivi)" << 0;
    QTest::newRow("a description that reads as markup")
        << "<b>Finestra</b> del bagno – incentivo 1.234,57 €" << 0;
    QTest::newRow("long") << QString("Finestra con un nome lungo, ").repeated(30) << 9;
    // Spaces where a line may end, and words a line breaks at or not.
    QTest::newRow("spaces at the end") << "Risparmio da dichiarare: 12,19 kWh/anno     " << 0;
    QTest::newRow("spaces at the start") << "     Conto Termico 3.0: non ammessa" << 0;
    QTest::newRow("spaces between") << "Scadenza   per\tl’invio  a ENEA:    31/03/2027" << 0;
    QTest::newRow("spaces that hold")
        << QString("Incentivo 1.234,57 € – rate 10 – voce \"Finestra 1\"")
               .replace(u' ', QChar(0xa0))
        << 0;
    QTest::newRow("one word") << "Ecobonus:" << 0;
    QTest::newRow("only spaces") << "   " << 0;
    QTest::newRow("a line to itself in a text") << "Ecobonus: ammessa\n"
            + QString("voce \"Finestra con un nome lungo\", ").repeated(12)
            + "\n\nfine" << 11;
    // Paragraphs nearly as wide as the first width tried: the hint narrows
    // twice.
    const QString paragraph = "Ecobonus: da verificare – voce \"Finestra del bagno\", 1.234,57 €";
    QTest::newRow("paragraphs nearly as wide as a hint") << (paragraph + "\n").repeated(6) << 0;
    QTest::newRow("fewer, wider") << (paragraph + " fine.\n").repeated(4) << 0;
    QTest::newRow("more, narrower") << (paragraph.left(50) + "\n").repeated(9) << 0;
    // A line of long words: narrowed to a few, too tall, widened again.
    QTest::newRow("long words on one line")
        << "Serramento Finestrone Portafinestra Lucernario Vetrata Persiana Tapparella" << 0;
    QTest::newRow("long words, larger font")
        << "Serramento Finestrone Portafinestra Lucernario Vetrata Persiana Tapparella" << 15;
    // Pieces ending in letters that stand out to their right.
    QTest::newRow("letters that stand out")
        << "Finestra/ serramento-f kWh/anno ‘Retro’ y j f/ lavori) (né fine” «voce» – 1/2 – "
           "Elf Golf Surf; jj ff// Ecobonus: ammessa/ f) j] y” kWh/anno, f,"
        << 0;
    QTest::newRow("letters that stand out, larger font")
        << "Finestra/ serramento-f kWh/anno ‘Retro’ y j f/ lavori) (né fine” «voce» – 1/2 – "
           "Elf Golf Surf; jj ff// Ecobonus: ammessa/ f) j] y” kWh/anno, f,"
        << 19;
    QTest::newRow("many entries, larger font") << names.repeated(4) << 14;
    QTest::newRow("a markup text that wraps") << "<p>Ecobonus: <b>da verificare</b></p><p>"
            + QString("voce \"Retro\" ").repeated(40)
            + "</p>" << 0;
}

// The part's labels measure their texts their own way, once per text and
// width: their hints and heights are those of a label of the same kind, so
// the window is laid out as it would be with them, for any text, any width,
// and after the text or the font changed.
void TestIncentiviWindow::labelsMeasureAsLabels()
{
    QFETCH(QString, text);
    QFETCH(int, pointSize);
    const int widths[] = { 0, 1, 40, 197, 500, 975, 981, 4000, QWIDGETSIZE_MAX };
    for (const char *name : { "label_detrazione", "label_risparmioDaDichiarare" }) {
        auto *label = job<QLabel>(name);
        QVERIFY(label);
        if (pointSize) {
            QFont font = label->font();
            font.setPointSize(pointSize);
            label->setFont(font);
        }
        QLabel same(label->parentWidget());
        same.setWordWrap(true);
        same.setTextInteractionFlags(Qt::TextSelectableByMouse);
        same.setFont(label->font());
        // Each text measured after another, so that nothing of the one
        // before is left.
        for (const QString &shown : { QString("Ecobonus: ammessa"), text }) {
            label->setText(shown);
            same.setText(shown);
            QCOMPARE(label->minimumSizeHint(), same.minimumSizeHint());
            QCOMPARE(label->sizeHint(), same.sizeHint());
            for (int width : widths) {
                QCOMPARE(label->heightForWidth(width), same.heightForWidth(width));
                QCOMPARE(label->heightForWidth(width), same.heightForWidth(width)); // remembered
            }
        }
    }
}

void TestIncentiviWindow::labelsMeasureAsLabelsAtTheirOwnWidths_data()
{
    labelsMeasureAsLabels_data();
}

// The widths where a label's text is about to break otherwise (around its
// hint's width, its widest word and its unbroken lines), the heights asked
// before the hints or after: the same as a label of the same kind.
void TestIncentiviWindow::labelsMeasureAsLabelsAtTheirOwnWidths()
{
    QFETCH(QString, text);
    QFETCH(int, pointSize);
    auto *label = job<QLabel>("label_contoTermico");
    QVERIFY(label);
    if (pointSize) {
        QFont font = label->font();
        font.setPointSize(pointSize);
        label->setFont(font);
    }
    QLabel same(label->parentWidget());
    same.setWordWrap(true);
    same.setTextInteractionFlags(Qt::TextSelectableByMouse);
    same.setFont(label->font());
    same.setText(QString("Ecobonus: ammessa")); // a text label, as the part's are
    same.setText(text);
    QLabel unbroken(text, label->parentWidget());
    unbroken.setTextInteractionFlags(Qt::TextSelectableByMouse);
    unbroken.setFont(label->font());
    std::vector<int> widths;
    for (int around :
        { same.sizeHint().width(), same.minimumSizeHint().width(), unbroken.sizeHint().width() }) {
        for (int w = around - 3; w <= around + 3; ++w)
            widths.push_back(std::max(w, 0));
    }
    for (bool heightsFirst : { true, false }) {
        label->setText(QString("Ecobonus: ammessa"));
        QVERIFY(label->sizeHint().isValid()); // another text measured before
        label->setText(text);
        if (heightsFirst) {
            for (int width : widths)
                QCOMPARE(label->heightForWidth(width), same.heightForWidth(width));
        }
        QCOMPARE(label->sizeHint(), same.sizeHint());
        QCOMPARE(label->minimumSizeHint(), same.minimumSizeHint());
        for (int width : widths)
            QCOMPARE(label->heightForWidth(width), same.heightForWidth(width));
    }
}

void TestIncentiviWindow::labelsMeasureAsLabelsAtEveryWidth_data()
{
    labelsMeasureAsLabels_data();
}

// Every width from none to a little more than the unbroken lines (or to
// 1,500 points): where each line ends, the heights are a label's.
void TestIncentiviWindow::labelsMeasureAsLabelsAtEveryWidth()
{
    QFETCH(QString, text);
    QFETCH(int, pointSize);
    auto *label = job<QLabel>("label_scadenzaEnea");
    QVERIFY(label);
    if (pointSize) {
        QFont font = label->font();
        font.setPointSize(pointSize);
        label->setFont(font);
    }
    QLabel same(label->parentWidget());
    same.setWordWrap(true);
    same.setTextInteractionFlags(Qt::TextSelectableByMouse);
    same.setFont(label->font());
    same.setText(QString("Ecobonus: ammessa"));
    same.setText(text);
    QLabel unbroken(text, label->parentWidget());
    unbroken.setTextInteractionFlags(Qt::TextSelectableByMouse);
    unbroken.setFont(label->font());
    label->setText(text);
    const int last = std::min(unbroken.sizeHint().width() + 4, 1500);
    for (int width = 0; width <= last; ++width) {
        const int height = same.heightForWidth(width);
        if (label->heightForWidth(width) != height)
            QFAIL(qPrintable(QString("at %1 points: %2, a label %3")
                                 .arg(width)
                                 .arg(label->heightForWidth(width))
                                 .arg(height)));
    }
    QCOMPARE(label->sizeHint(), same.sizeHint());
    QCOMPARE(label->minimumSizeHint(), same.minimumSizeHint());
    // The hints at other sizes of the font: other lines end the widest.
    for (int points = 7; points <= 24; ++points) {
        QFont font = label->font();
        font.setPointSize(points);
        label->setFont(font);
        same.setFont(font);
        QCOMPARE(label->sizeHint(), same.sizeHint());
        QCOMPARE(label->minimumSizeHint(), same.minimumSizeHint());
    }
}

BRISOLA_GUI_TEST_MAIN(TestIncentiviWindow)
#include "tst_incentiviwindow.moc"
