// The datasheet gtot dialog and its opener in the main window, driven through
// typed keys and real focus changes on a small reference file.
#include "declarations/datasheetreport.h"
#include "dialogs/infodialogschedatecnica.h"
#include "dialogs/infodialogschermvert.h"
#include "mainwindow/widget.h"
#include "support/fixtures.h"
#include "support/guitestmain.h"
#include "support/modalwatcher.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using brisola::test::ModalWatcher;
using brisola::test::WorkDir;

namespace {

// The reference glazing C of UNI EN 14501 (g 0.59, Ug 1.2) is the third glass type.
const QString kListsSql = QStringLiteral(R"(
CREATE TABLE Posizione_scherm (Posizione TEXT);
INSERT INTO Posizione_scherm VALUES ('Esterna'), ('Interna'), ('Integrata tra due superfici vetrate'),
    ('Veneziana interna con alette a 45°'), ('Veneziana esterna con alette a 45°'),
    ('Veneziana integrata con alette a 45°'), ('Sopra il vetro'), ('Seleziona');
CREATE TABLE Opacita (Opacita TEXT);
INSERT INTO Opacita VALUES ('Opaco'), ('Trasparente medio'), ('Seleziona');
CREATE TABLE Colore (Coloreschermatura TEXT);
INSERT INTO Colore VALUES ('bianco'), ('pastello'), ('Seleziona');
CREATE TABLE TABVETROPARAM (Ug, g);
INSERT INTO TABVETROPARAM VALUES (5.7, 0.85), (1.0, 0.5), (1.2, 0.59), (0.8, 0.4);
)");

// Second of the glass types, so it takes the second row of TABVETROPARAM, Ug 1.0 and g 0.5. The
// text must match the list entry letter for letter: setCurrentText on a combo box that cannot be
// edited ignores a text it does not contain.
const QString kDoppio = QStringLiteral("Vetro doppio chiaro");
const QString kBassaEmissivita
    = QStringLiteral("Vetro doppio chiaro con rivestimento a bassa emissività");
const char *const kInterna = "Interna";

// Same order as the value lists given to calcola and refusals: entry i of a list goes into field
// i, so the two orders must change together.
const char *const kFields[] = { "lineEdit_g", "lineEdit_Ug", "lineEdit_Teb", "lineEdit_Roeb" };

// Finds a descendant by object name and type. A missing or differently typed one ends the whole
// test program through qFatal with the name in the message, which is why callers use the result
// without a null check.
template <typename T> T *child(QObject *window, const char *name)
{
    T *found = window->findChild<T *>(name);
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// Joins each message box seen into kind|title|text, so the rows can hold whole boxes as plain
// strings and one comparison covers their number, order and wording.
QStringList boxLines(const ModalWatcher &watcher)
{
    QStringList out;
    for (const ModalWatcher::Seen &s : watcher.boxes())
        out << s.kind + u'|' + s.title + u'|' + s.text;
    return out;
}

// Types into a field as a user would: focus, keys.
void typeInto(QLineEdit *edit, const QString &text)
{
    // Taking the focus makes the field that had it lose it and run its own check first, just as
    // for a user.
    edit->setFocus();
    edit->selectAll();
    // keyClicks with an empty string presses nothing and would leave the old text standing, so
    // Delete removes the selection instead.
    if (!text.isEmpty())
        QTest::keyClicks(edit, text);
    else
        QTest::keyClick(edit, Qt::Key_Delete);
}

// Types the four values (a null string leaves a field as it is), picks the
// position and presses "CALCOLA".
void calcola(QDialog *dialog, const QStringList &values, const QString &position)
{
    for (int i = 0; i < 4; ++i) {
        // value(i) returns a null string past the end of the list, so a short or empty list leaves
        // the remaining fields alone. An empty but non-null string clears the field.
        if (!values.value(i).isNull())
            typeInto(child<QLineEdit>(dialog, kFields[i]), values.value(i));
    }
    if (!position.isNull())
        child<QComboBox>(dialog, "comboBox_posizione")->setCurrentText(position);
    // click() does not move the focus, so the last field typed into still has it when the
    // calculation starts.
    child<QPushButton>(dialog, "pushButton_CALCOLA")->click();
}

// gtot, class and validity note joined by bars: "0.38|Classe 1|" for a result inside the field of
// validity, "||" when nothing is shown.
QString resultLine(QDialog *dialog)
{
    return child<QLineEdit>(dialog, "lineEdit_gtot")->text() + u'|'
        + child<QLabel>(dialog, "label_classe")->text() + u'|'
        + child<QLabel>(dialog, "label_validita")->text();
}

} // namespace

// Drives the datasheet dialog as a user would and reads back its fields, labels, message boxes and
// report. Before each test or data row, init builds a work directory with a new database and a
// watcher. The watcher records boxes and dialogs and answers them, because a modal one would
// otherwise block the test inside the call that opened it; it must therefore be told what to
// expect before the action that raises it. Tests of the dialog alone give it a loose line edit as
// target, and those of the hand-back open it through the main window's button.
class TestDatasheetDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void construction();
    void prefill_data();
    void prefill();
    void accessibility();
    void results_data();
    void results();
    void refusals_data();
    void refusals();
    void fieldDecimals_data();
    void fieldDecimals();
    void leavingRefusesOrAsks_data();
    void leavingRefusesOrAsks();
    void changesClearResult();
    void shortcuts();
    void handBack();
    void escapeWritesNothing();
    void otherMeansClearDatasheet();
    void report();
    void reportLinesWithNote();

private:
    // The caller owns the dialog. The target is handed to it as a pointer and must outlive it, so
    // the tests declare the line edit first.
    std::unique_ptr<InfoDialog_SchedaTecnica> openDialog(
        QLineEdit *target, const QString &glass = kBassaEmissivita);

    QTemporaryDir m_home;
    std::unique_ptr<WorkDir> m_dir;
    std::unique_ptr<ModalWatcher> m_watcher;
};

void TestDatasheetDialog::initTestCase()
{
    // A home of our own with a Documents folder, where the save dialog starts.
    QVERIFY(m_home.isValid());
    QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("Documents")));
    qputenv("HOME", m_home.path().toLocal8Bit());
    // On Linux the Documents location is read from user-dirs.dirs in the configuration folder and
    // falls back to Documents under HOME. Pointing both variables into the temporary folder keeps
    // a real user's settings from changing the path that report expects.
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral(".config")).toLocal8Bit());
}

void TestDatasheetDialog::init()
{
    m_dir = std::make_unique<WorkDir>();
    // The main window's lists come first, then the tables of the dialogs, in one script. A new
    // database for each row lets prefill alter or delete it without effect on the next.
    QVERIFY(m_dir->installDatabase(brisola::test::mainListsSql() + kListsSql));
    m_watcher = std::make_unique<ModalWatcher>();
}

void TestDatasheetDialog::cleanup()
{
    m_watcher.reset();
    m_dir.reset();
}

std::unique_ptr<InfoDialog_SchedaTecnica> TestDatasheetDialog::openDialog(
    QLineEdit *target, const QString &glass)
{
    auto dialog = std::make_unique<InfoDialog_SchedaTecnica>(target, nullptr);
    // Fills g and Ug from the table, as prefill checks, so callers can leave those two untouched.
    dialog->setGlassType(glass);
    dialog->show();
    dialog->activateWindow();
    // A widget has the keyboard focus only while its window is active, and the leaving checks hang
    // on focus changes. A failure is just a warning here because QVERIFY does a plain return and
    // cannot be used in a function that returns a value.
    if (!QTest::qWaitForWindowActive(dialog.get()))
        qWarning("the dialog did not become active");
    return dialog;
}

void TestDatasheetDialog::construction()
{
    // The lambda runs on the spot and yields the icon's bytes from the resources, or an empty
    // array if they cannot be opened. The file is put in place before the dialog opens, for the
    // window icon checked below.
    QVERIFY(m_dir->installFile("app_icon.png", [] {
        QFile f(":/Brisolaresource/images/app_icon.png");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }()));
    QLineEdit target;
    const auto dialog = openDialog(&target);
    QCOMPARE(dialog->windowTitle(), QString("Schermatura da scheda tecnica"));
    QVERIFY(!dialog->windowIcon().isNull());
    auto *position = child<QComboBox>(dialog.get(), "comboBox_posizione");
    // The eight rows inserted into Posizione_scherm, with the position that has no method and the
    // "Seleziona" placeholder among them.
    QCOMPARE(position->count(), 8);
    QCOMPARE(position->currentText(), QString("Seleziona"));
    QVERIFY(!child<QLineEdit>(dialog.get(), "lineEdit_gtot")->isEnabled());
    QVERIFY(!child<QPushButton>(dialog.get(), "pushButton_REPORT")->isEnabled());
    for (const char *button :
        { "pushButton_CALCOLA", "pushButton_PULISCI", "pushButton_REPORT", "pushButton_SALVAESCI" })
        QVERIFY2(!child<QPushButton>(dialog.get(), button)->icon().isNull(), button);
    QVERIFY(child<QLabel>(dialog.get(), "label_classe")->text().isEmpty());
    QVERIFY(child<QLabel>(dialog.get(), "label_validita")->text().isEmpty());
    QVERIFY(m_watcher->seen().isEmpty());
}

void TestDatasheetDialog::prefill_data()
{
    QTest::addColumn<QString>("glass");
    QTest::addColumn<QString>("sql"); // applied before the dialog opens; "-" removes the file
    QTest::addColumn<QString>("g");
    QTest::addColumn<QString>("ug");
    QTest::addColumn<QStringList>("boxes");
    const QString unreadable = "warning|Attenzione|Impossibile leggere g e Ug del tipo di vetro "
                               "dal database: inseriscili dalla scheda tecnica del vetro.";
    // clang-format off
    QTest::newRow("doppio") << kDoppio << "" << "0.50" << "1.00" << QStringList();
    QTest::newRow("singolo") << "Vetro singolo chiaro" << "" << "0.85" << "5.70" << QStringList();
    QTest::newRow("none") << "Seleziona" << "" << "" << "" << QStringList();
    // A stored value with more decimals is shown with two, tie to even.
    QTest::newRow("rounded") << kDoppio << "UPDATE TABVETROPARAM SET g = 0.625 WHERE rowid = 2;" << "0.62" << "1.00" << QStringList();
    QTest::newRow("row-missing") << "Triplo vetro con rivestimento a bassa emissività" << "DELETE FROM TABVETROPARAM WHERE rowid = 4;" << "" << "" << QStringList { unreadable };
    // The text goes into row 1 although the chosen glass type is row 2, whose values are still
    // good. One cell that is no number is thus enough to leave both fields empty and raise the
    // box.
    QTest::newRow("not-numeric") << kDoppio << "UPDATE TABVETROPARAM SET g = 'x' WHERE rowid = 1;" << "" << "" << QStringList { unreadable };
    QTest::newRow("no-file") << kDoppio << "-" << "" << "" << QStringList { "warning|Attenzione|Il database 'data.sqlite' non esiste.", "warning|Attenzione|Il database 'data.sqlite' non esiste.", "warning|Attenzione|Il database 'data.sqlite' non esiste." };
    // clang-format on
}

// g and Ug come from the glass type's row of TABVETROPARAM, the row the
// parallel screen dialog reads.
void TestDatasheetDialog::prefill()
{
    QFETCH(QString, glass);
    QFETCH(QString, sql);
    QFETCH(QString, g);
    QFETCH(QString, ug);
    QFETCH(QStringList, boxes);
    // The constructor and setGlassType can already raise boxes, so the number expected is given
    // before either runs.
    m_watcher->expectBoxes(int(boxes.size()));
    if (sql == "-")
        QVERIFY(QFile::remove(m_dir->filePath("data.sqlite")));
    else if (!sql.isEmpty())
        QVERIFY(brisola::test::execSql(m_dir->filePath("data.sqlite"), sql));
    QLineEdit target;
    InfoDialog_SchedaTecnica dialog(&target, nullptr);
    dialog.setGlassType(glass);
    QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_g")->text(), g);
    QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_Ug")->text(), ug);
    QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_tipovetro")->text(),
        glass == "Seleziona" ? QString() : glass);
    QCOMPARE(boxLines(*m_watcher), boxes);
}

// Every input has its label as buddy and the label's text as accessible name.
void TestDatasheetDialog::accessibility()
{
    QLineEdit target;
    const auto dialog = openDialog(&target);
    const QList<QPair<const char *, const char *>> inputs {
        { "label_g", "lineEdit_g" },
        { "label_Ug", "lineEdit_Ug" },
        { "label_Teb", "lineEdit_Teb" },
        { "label_Roeb", "lineEdit_Roeb" },
        { "label_posizione", "comboBox_posizione" },
        { "label_gtot", "lineEdit_gtot" },
    };
    for (const auto &[labelName, inputName] : inputs) {
        auto *label = child<QLabel>(dialog.get(), labelName);
        // Looked up as a QWidget because the inputs are line edits and a combo box; buddy() also
        // returns a QWidget pointer, so the two compare directly.
        auto *input = child<QWidget>(dialog.get(), inputName);
        QCOMPARE(label->buddy(), input);
        // Checked first, because the next line cuts the last character without looking at it: a
        // label "X:" must give the accessible name "X".
        QVERIFY2(label->text().endsWith(u':'), labelName);
        QCOMPARE(input->accessibleName(), label->text().chopped(1));
    }
    QVERIFY(
        child<QPushButton>(dialog.get(), "pushButton_CALCOLA")->toolTip().contains("Ctrl+Invio"));
    QVERIFY(child<QPushButton>(dialog.get(), "pushButton_REPORT")->toolTip().contains("Ctrl+S"));
}

void TestDatasheetDialog::results_data()
{
    QTest::addColumn<QStringList>("values"); // g, Ug, τe,B, ρe,B as typed; null: prefilled
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("expected"); // gtot|class|validity note
    const QString null;
    // The maker's published 0.38 for an internal fabric on the reference glazing.
    // clang-format off
    QTest::newRow("published") << QStringList { null, null, "0,225", "0,577" } << kInterna << "0.38|Classe 1|";
    QTest::newRow("esterna") << QStringList { null, null, "0.225", "0.577" } << "Esterna" << "0.17|Classe 2|";
    QTest::newRow("ven-integrata") << QStringList { null, null, "0.225", "0.577" } << "Veneziana integrata con alette a 45°" << "0.21|Classe 2|";
    // Typed glazing values take the place of the table's.
    QTest::newRow("typed-glazing") << QStringList { "0,85", "5,7", "0", "0.7" } << "Esterna" << "0.06|Classe 4|";
    // 0.66478…
    QTest::newRow("class-0") << QStringList { "0.85", "5.7", "0.5", "0.2" } << kInterna << "0.66|Classe 0|";
    // Outside the field of validity the value is still given, with the note.
    QTest::newRow("teb-outside") << QStringList { null, null, "0.6", "0.3" } << kInterna << "0.48|Classe 1|Attenzione: τe,B fuori dal campo di validità del metodo semplificato (τe,B tra 0 e 0.5): il valore di gtot è solo indicativo.";
    // 0.1 × 0.59 + 0.85 × (15/17)/10 + 0.1 × 0.41 × (15/17)/5 = 0.1412, hence 0.14 and class 3.
    // Roeb alone is out of range, so the note names one quantity and one range.
    QTest::newRow("roeb-below") << QStringList { null, null, "0.1", "0.05" } << "Esterna" << "0.14|Classe 3|Attenzione: ρe,B fuori dal campo di validità del metodo semplificato (ρe,B tra 0.1 e 0.8): il valore di gtot è solo indicativo.";
    // 0.9 × (1 − 0.9 × 0.05 − 0.35 × (15/13)/30) = 0.847, with the prefilled Ug 1.20. The note
    // lists Teb, Roeb and g in that order, and their ranges in the same order.
    QTest::newRow("all-outside") << QStringList { "0.9", null, "0.6", "0.05" } << kInterna << "0.85|Classe 0|Attenzione: τe,B, ρe,B e g fuori dal campo di validità del metodo semplificato (τe,B tra 0 e 0.5, ρe,B tra 0.1 e 0.8, g tra 0.15 e 0.85): il valore di gtot è solo indicativo.";
    // 0.14544… is shown as 0.15, and the class is that of the value shown.
    QTest::newRow("bounds-inside") << QStringList { "0.15", null, "0.5", "0.1" } << kInterna << "0.15|Classe 2|";
    // clang-format on
}

void TestDatasheetDialog::results()
{
    QFETCH(QStringList, values);
    QFETCH(QString, position);
    QFETCH(QString, expected);
    QLineEdit target;
    const auto dialog = openDialog(&target);
    calcola(dialog.get(), values, position);
    QCOMPARE(resultLine(dialog.get()), expected);
    QVERIFY(child<QPushButton>(dialog.get(), "pushButton_REPORT")->isEnabled());
    // A value outside the field of validity is announced in the label and not in a box, so the
    // watcher must have seen nothing for those rows either.
    QVERIFY(m_watcher->seen().isEmpty());
}

void TestDatasheetDialog::refusals_data()
{
    QTest::addColumn<QString>("glass");
    QTest::addColumn<QStringList>("values"); // typed after a first good result; null: kept
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("box");
    const QString null;
    const QString missing = "information|Attenzione|Mancano alcuni dati: ";
    // clang-format off
    QTest::newRow("no-g") << kBassaEmissivita << QStringList { "", null, null, null } << null << missing + "g del vetro.";
    // Nothing is typed, so the four fields keep the values of the first calculation and the
    // position alone is missing.
    QTest::newRow("no-position") << kBassaEmissivita << QStringList() << "Seleziona" << missing + "posizione della schermatura.";
    // No first calculation is made for this row, and without a glass type g and Ug are empty as
    // well. The box lists what is missing in the order of kFields, with the position last.
    QTest::newRow("no-glass-type") << "Seleziona" << QStringList { null, null, "", null } << "Seleziona" << missing + "g del vetro, Ug del vetro, τe,B, ρe,B, posizione della schermatura.";
    QTest::newRow("sum-above-1") << kBassaEmissivita << QStringList { null, null, "0.5", "0.501" } << null << "warning|Dati non validi|La somma di τe,B e ρe,B non può superare 1: la schermatura non può trasmettere e riflettere più energia solare di quella che riceve.";
    QTest::newRow("no-method") << kBassaEmissivita << QStringList() << "Sopra il vetro" << "warning|Attenzione|Con le selezioni fatte non è possibile calcolare il gtot: nessun metodo semplificato si applica alla posizione della schermatura.";
    // Values the field's own check refuses, reached with the focus still in it.
    QTest::newRow("g-zero") << kBassaEmissivita << QStringList { "0", null, null, null } << null << "warning|Errore di inserimento|Il valore deve essere maggiore di 0 e al massimo 1";
    QTest::newRow("g-above-1") << kBassaEmissivita << QStringList { "1.5", null, null, null } << null << "warning|Errore di inserimento|Il valore deve essere maggiore di 0 e al massimo 1";
    QTest::newRow("ug-zero") << kBassaEmissivita << QStringList { null, "0", null, null } << null << "warning|Errore di inserimento|Il valore deve essere maggiore di 0 e al massimo 10";
    // Leaving the field with 1.5 brings the percentage question, as the row teb-1.5 of
    // leavingRefusesOrAsks_data expects. Pressing "CALCOLA" with the focus still in the field
    // refuses the value outright.
    QTest::newRow("teb-above-1") << kBassaEmissivita << QStringList { null, null, "1.5", null } << null << "warning|Errore di inserimento|Il valore deve essere compreso tra 0 e 1";
    QTest::newRow("lone-point") << kBassaEmissivita << QStringList { null, null, null, "." } << null << "warning|Errore di inserimento|Inserisci solo numeri decimali.";
    // clang-format on
}

// A refused "CALCOLA" shows one box and leaves no result, and nothing to report.
void TestDatasheetDialog::refusals()
{
    QFETCH(QString, glass);
    QFETCH(QStringList, values);
    QFETCH(QString, position);
    QFETCH(QString, box);
    QLineEdit target;
    const auto dialog = openDialog(&target, glass);
    // Without a glass type g and Ug are empty, and this calculation could not succeed.
    if (glass != "Seleziona") {
        // A good result must be on screen first, otherwise the empty result line at the end would
        // prove nothing.
        calcola(dialog.get(), { QString(), QString(), "0.225", "0.577" }, kInterna);
        QCOMPARE(resultLine(dialog.get()), QString("0.38|Classe 1|"));
    }
    // Typed with the focus staying in the last field, as Ctrl+Return would find it.
    for (int i = 0; i < 4; ++i) {
        if (!values.value(i).isNull())
            typeInto(child<QLineEdit>(dialog.get(), kFields[i]), values.value(i));
    }
    if (!position.isNull())
        child<QComboBox>(dialog.get(), "comboBox_posizione")->setCurrentText(position);
    // Empties the record so that the comparison below sees just the box raised by the click. This
    // step between typing and clicking is why the loop above repeats the typing instead of calling
    // calcola.
    m_watcher->clear();
    m_watcher->expectBoxes(1);
    child<QPushButton>(dialog.get(), "pushButton_CALCOLA")->click();
    QCOMPARE(boxLines(*m_watcher), QStringList { box });
    QCOMPARE(resultLine(dialog.get()), QString("||"));
    QVERIFY(!child<QPushButton>(dialog.get(), "pushButton_REPORT")->isEnabled());
}

void TestDatasheetDialog::fieldDecimals_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("g-comma")             << "lineEdit_g"    << "0,5"    << "0.50";
    QTest::newRow("g-third-decimal")     << "lineEdit_g"    << "0.595"  << "0.59";
    QTest::newRow("ug-leading-point")    << "lineEdit_Ug"   << ".8"     << "0.80";
    // Teb and Roeb hold three decimals, where g and Ug hold two, so a datasheet percentage with
    // one decimal, such as 22.5 %, fits exactly.
    QTest::newRow("teb-percent")         << "lineEdit_Teb"  << "0,225"  << "0.225";
    QTest::newRow("teb-pad")             << "lineEdit_Teb"  << ".2"     << "0.200";
    // One digit more than the field holds: the last 5 is not accepted as a key, so the result is
    // 0.577 and no rounding to 0.578 takes place.
    QTest::newRow("roeb-fourth-decimal") << "lineEdit_Roeb" << "0.5775" << "0.577";
    QTest::newRow("roeb-zero")           << "lineEdit_Roeb" << "0"      << "0.000";
    QTest::newRow("roeb-one")            << "lineEdit_Roeb" << "1"      << "1.000";
    // clang-format on
}

// The validator lets through the field's decimals and no more; leaving the field
// writes them all.
void TestDatasheetDialog::fieldDecimals()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QLineEdit target;
    const auto dialog = openDialog(&target);
    auto *edit = child<QLineEdit>(dialog.get(), qPrintable(field));
    typeInto(edit, typed);
    auto *other = child<QComboBox>(dialog.get(), "comboBox_posizione");
    // Moving the focus away is what makes the field rewrite its text with the full number of
    // decimals.
    other->setFocus();
    QTRY_VERIFY(!edit->hasFocus());
    QCOMPARE(edit->text(), expected);
    QVERIFY(m_watcher->seen().isEmpty());
}

void TestDatasheetDialog::leavingRefusesOrAsks_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer"); // to the percentage question
    QTest::addColumn<QString>("box"); // empty for none
    QTest::addColumn<QString>("after"); // the field's text once the box is answered
    QTest::addColumn<bool>("kept"); // the focus back in the field, its text selected
    // %1 is the typed number and %2 its hundredth, both written with a decimal comma even when a
    // point was typed.
    const QString percent
        = "question|Errore di inserimento|Il valore %1 sembra una percentuale: usare %2?";
    const QString gRange
        = "warning|Errore di inserimento|Il valore deve essere maggiore di 0 e al massimo 1";
    const QString fabricRange
        = "warning|Errore di inserimento|Il valore deve essere compreso tra 0 e 1";
    const int yes = QMessageBox::Yes;
    const int no = QMessageBox::No;
    // clang-format off
    QTest::newRow("teb-12-yes")      << "lineEdit_Teb"  << "12"   << yes << percent.arg("12", "0,12")    << "0.120" << false;
    // Declined, the number stays exactly as typed, not padded to three decimals, and the field
    // takes the focus back.
    QTest::newRow("teb-12-no")       << "lineEdit_Teb"  << "12"   << no  << percent.arg("12", "0,12")    << "12"    << true;
    QTest::newRow("roeb-comma")      << "lineEdit_Roeb" << "57,7" << yes << percent.arg("57,7", "0,577") << "0.577" << false;
    QTest::newRow("teb-100")         << "lineEdit_Teb"  << "100"  << yes << percent.arg("100", "1")      << "1.000" << false;
    // g holds two decimals, so the question needs a hundredth that fits in two: 59 gives 0.59,
    // while 59.5 would need 0.595 and is refused.
    QTest::newRow("g-59-yes")        << "lineEdit_g"    << "59"   << yes << percent.arg("59", "0,59")    << "0.59"  << false;
    QTest::newRow("teb-1.5")         << "lineEdit_Teb"  << "1.5"  << yes << percent.arg("1,5", "0,015")  << "0.015" << false;
    // A hundredth the field cannot hold, or a number that is no percentage.
    QTest::newRow("g-59.5")          << "lineEdit_g"    << "59.5" << yes << gRange                       << "59.5"  << true;
    // 150 / 100 = 1.5 is still above 1, so reading it as a percentage would not help and the plain
    // range message appears.
    QTest::newRow("teb-150")         << "lineEdit_Teb"  << "150"  << yes << fabricRange                  << "150"   << true;
    // Ug is no fraction, so no percentage is offered even though 0.15 would lie within its range.
    QTest::newRow("ug-15")           << "lineEdit_Ug"   << "15"   << yes << "warning|Errore di inserimento|Il valore deve essere maggiore di 0 e al massimo 10" << "15" << true;
    QTest::newRow("g-zero")          << "lineEdit_g"    << "0"    << yes << gRange                       << "0"     << true;
    QTest::newRow("lone-point")      << "lineEdit_Roeb" << "."    << yes << "warning|Errore di inserimento|Inserisci solo numeri decimali." << "." << true;
    // 1 lies within the range and is taken as it is, with no question whether 1 % was meant.
    QTest::newRow("teb-1-in-range")  << "lineEdit_Teb"  << "1"    << yes << ""                           << "1.000" << false;
    // clang-format on
}

// Leaving a field: no value is changed without a word. A value out of range is
// refused and stays, selected, for correction; a percentage is asked about.
void TestDatasheetDialog::leavingRefusesOrAsks()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(QString, box);
    QFETCH(QString, after);
    QFETCH(bool, kept);
    QLineEdit target;
    const auto dialog = openDialog(&target);
    auto *edit = child<QLineEdit>(dialog.get(), qPrintable(field));
    typeInto(edit, typed);
    QCOMPARE(edit->text(), QString(typed).replace(',', '.')); // nothing cut while typing
    // The answer and the number of boxes must be set before the focus moves: the box opens during
    // setFocus, and the watcher has to answer it before that call can return. The comparisons
    // after it can then do without waiting.
    m_watcher->setBoxAnswer(answer);
    m_watcher->expectBoxes(box.isEmpty() ? 0 : 1);
    child<QComboBox>(dialog.get(), "comboBox_posizione")->setFocus();
    QCOMPARE(boxLines(*m_watcher), box.isEmpty() ? QStringList() : QStringList { box });
    QCOMPARE(edit->text(), after);
    // The box took the activation; offscreen, nothing gives it back.
    const auto reactivate = [&dialog] {
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    };
    if (kept) {
        reactivate();
        QTRY_VERIFY(edit->hasFocus());
        // The refused text is selected as a whole, so the next key replaces it.
        QCOMPARE(edit->selectedText(), after);
    } else {
        QVERIFY(!edit->hasFocus());
    }

    // Left again without a change: the same refusal, once.
    if (kept && !box.startsWith("question")) {
        // The record is emptied so that one box in the list means one new refusal and not the
        // first one still on file. A row that ended in the percentage question is left out of this
        // second round.
        m_watcher->clear();
        m_watcher->expectBoxes(1);
        child<QComboBox>(dialog.get(), "comboBox_posizione")->setFocus();
        QCOMPARE(boxLines(*m_watcher), QStringList { box });
        reactivate();
        QTRY_VERIFY(edit->hasFocus());
    }
}

// A result stays exactly as long as the inputs that made it; "PULISCI" puts the
// glazing back to the glass type's values.
void TestDatasheetDialog::changesClearResult()
{
    QLineEdit target;
    const auto dialog = openDialog(&target);
    auto *report = child<QPushButton>(dialog.get(), "pushButton_REPORT");
    // Teb is 0.6 here and also in the calculation below. Retyping the same number counts as a
    // change too, because the first key replaces the selected text before the rest arrives.
    const QStringList values { "0.6", "1.1", "0.6", "0.3" };
    for (int i = 0; i < 4; ++i) {
        // Teb 0.6 exceeds 0.5, so the validity note is filled as well, and the bare "||"
        // afterwards shows that value, class and note vanish together. The sum with Roeb, 0.8,
        // stays below 1 and is not refused.
        calcola(dialog.get(), { "0.59", "1.2", "0.6", "0.2" }, kInterna);
        QVERIFY(!resultLine(dialog.get()).endsWith("||"));
        QVERIFY(report->isEnabled());
        typeInto(child<QLineEdit>(dialog.get(), kFields[i]), values[i]);
        QVERIFY2(resultLine(dialog.get()) == "||" && !report->isEnabled(), kFields[i]);
    }
    calcola(dialog.get(), { "0.7", "1.5", "0.2", "0.3" }, kInterna);
    QVERIFY(report->isEnabled());
    child<QComboBox>(dialog.get(), "comboBox_posizione")->setCurrentText("Esterna");
    QCOMPARE(resultLine(dialog.get()), QString("||"));
    QVERIFY(!report->isEnabled());

    calcola(dialog.get(), {}, kInterna);
    QVERIFY(report->isEnabled());
    child<QPushButton>(dialog.get(), "pushButton_PULISCI")->click();
    QCOMPARE(resultLine(dialog.get()), QString("||"));
    QVERIFY(!report->isEnabled());
    QStringList after;
    for (const char *name : kFields)
        after << child<QLineEdit>(dialog.get(), name)->text();
    // The typed 0.7 and 1.5 give way to the table's row for the glass type, while Teb and Roeb
    // have no such source and are emptied.
    QCOMPARE(after, QStringList({ "0.59", "1.20", "", "" }));
    QCOMPARE(
        child<QComboBox>(dialog.get(), "comboBox_posizione")->currentText(), QString("Seleziona"));
    QVERIFY(m_watcher->seen().isEmpty());
}

void TestDatasheetDialog::shortcuts()
{
    QLineEdit target;
    const auto dialog = openDialog(&target);
    child<QComboBox>(dialog.get(), "comboBox_posizione")->setCurrentText(kInterna);
    auto *teb = child<QLineEdit>(dialog.get(), "lineEdit_Teb");
    auto *roeb = child<QLineEdit>(dialog.get(), "lineEdit_Roeb");
    typeInto(teb, "0.225");
    typeInto(roeb, "0,577");

    // Ctrl+S before a result does nothing.
    QTest::keyClick(roeb, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(m_watcher->seen().isEmpty());

    // Ctrl+Return from the field being typed: its check runs, then "CALCOLA".
    QTest::keyClick(roeb, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(roeb->text(), QString("0.577"));
    QCOMPARE(resultLine(dialog.get()), QString("0.38|Classe 1|"));
    typeInto(teb, "0.2");
    QCOMPARE(resultLine(dialog.get()), QString("||"));
    // The keypad's Enter has a key code of its own, different from Return, and carries the keypad
    // modifier, so the shortcut has to cover both.
    QTest::keyClick(teb, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    QVERIFY(!child<QLineEdit>(dialog.get(), "lineEdit_gtot")->text().isEmpty());

    // Ctrl+S with a result opens the report's save dialog.
    QString caption;
    // The handler has to be in place before the key press, since the save dialog is modal;
    // rejecting it ends the call with no file written.
    m_watcher->setDialogHandler([&](QDialog *d) {
        caption = d->windowTitle();
        d->reject();
    });
    QTest::keyClick(teb, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_watcher->seen().size(), 1);
    QCOMPARE(caption, QString("Salva Report"));
}

// "SALVA ED ESCI" through the main window's button: the main form's gtot field
// gets the value, and the main window keeps the values behind it.
void TestDatasheetDialog::handBack()
{
    Widget w;
    w.show();
    // Chosen before gtot is filled, because a new glass type empties gtot, as
    // otherMeansClearDatasheet shows.
    child<QComboBox>(&w, "comboBox_tipovetro")->setCurrentText(kBassaEmissivita);
    child<QLineEdit>(&w, "lineEdit_Risparmio")->setText("123.45");
    auto *gtot = child<QLineEdit>(&w, "lineEdit_gtotmain");
    gtot->setText("0.40");
    QVERIFY(!w.lastDatasheet());
    QVERIFY(!child<QPushButton>(&w, "pushButton_schedatecnica")->toolTip().isEmpty());

    QObject *seenParent = nullptr;
    QStringList seenPrefill;
    bool modal = false;
    // Runs while the dialog is open inside the button's click, so what it captures by reference is
    // ready to be checked when click() returns.
    m_watcher->setDialogHandler([&](QDialog *dialog) {
        seenParent = dialog->parent();
        modal = dialog->isModal();
        seenPrefill << child<QLineEdit>(dialog, "lineEdit_g")->text()
                    << child<QLineEdit>(dialog, "lineEdit_Ug")->text();
        // g keeps the prefilled 0.59 and Ug is typed over. Ug 1.2 would show 0.38 as well, 0.3847
        // against 0.3843, so it is the kept Ug further down that proves the typed value was used.
        calcola(dialog, { QString(), "1.3", "0.225", "0.577" }, kInterna);
        child<QPushButton>(dialog, "pushButton_SALVAESCI")->click();
    });
    child<QPushButton>(&w, "pushButton_schedatecnica")->click();

    QCOMPARE(m_watcher->seen().size(), 1);
    QCOMPARE(m_watcher->seen().first().kind, QString("InfoDialog_SchedaTecnica"));
    QCOMPARE(seenParent, &w);
    QVERIFY(modal);
    QCOMPARE(seenPrefill, QStringList({ "0.59", "1.20" }));
    QCOMPARE(gtot->text(), QString("0.38"));
    QVERIFY(child<QLineEdit>(&w, "lineEdit_Risparmio")->text().isEmpty());
    // The dialog has the window as its parent; one that was closed but not deleted would still be
    // found here.
    QVERIFY(w.findChildren<QDialog *>().isEmpty());
    const auto kept = w.lastDatasheet();
    QVERIFY(kept);
    QCOMPARE(kept->g, 0.59);
    QCOMPARE(kept->Ug, 1.3);
    QCOMPARE(kept->teb, 0.225);
    QCOMPARE(kept->roeb, 0.577);
    QCOMPARE(QString::fromStdString(kept->position), QString(kInterna));

    // Nothing computed: the dialog closes, hands nothing back and the kept values stay.
    m_watcher->setDialogHandler(
        [](QDialog *dialog) { child<QPushButton>(dialog, "pushButton_SALVAESCI")->click(); });
    child<QPushButton>(&w, "pushButton_schedatecnica")->click();
    QCOMPARE(gtot->text(), QString("0.38"));
    QVERIFY(w.lastDatasheet());
}

void TestDatasheetDialog::escapeWritesNothing()
{
    Widget w;
    w.show();
    auto *gtot = child<QLineEdit>(&w, "lineEdit_gtotmain");
    gtot->setText("0.40");
    // −1 is neither Accepted nor Rejected, so it would reveal a dialog that did not report its end
    // through finished.
    int closedWith = -1;
    m_watcher->setDialogHandler([&](QDialog *dialog) {
        // A good result is computed first, so that Escape has something to discard.
        calcola(dialog, { "0.59", "1.2", "0.225", "0.577" }, kInterna);
        connect(dialog, &QDialog::finished, dialog, [&](int r) { closedWith = r; });
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    child<QPushButton>(&w, "pushButton_schedatecnica")->click();
    QCOMPARE(m_watcher->seen().size(), 1);
    QCOMPARE(closedWith, int(QDialog::Rejected));
    QCOMPARE(gtot->text(), QString("0.40"));
    QVERIFY(!w.lastDatasheet());
}

// The kept values belong to the gtot on screen: any other change of gtot drops them.
void TestDatasheetDialog::otherMeansClearDatasheet()
{
    Widget w;
    w.show();
    auto *glass = child<QComboBox>(&w, "comboBox_tipovetro");
    auto *gtot = child<QLineEdit>(&w, "lineEdit_gtotmain");
    // Puts the form into the starting state that each step needs, since the step before has just
    // dropped the kept values. It returns a bool because QVERIFY does a plain return and belongs
    // in the slot itself. The text 0.39 comes from 0.5 × (1 − 0.5 × 0.4 − 0.4 × (30/31)/30) =
    // 0.3935.
    const auto handBackDatasheet = [&] {
        m_watcher->setDialogHandler([](QDialog *dialog) {
            calcola(dialog, { "0.5", "1.0", "0.2", "0.4" }, kInterna);
            child<QPushButton>(dialog, "pushButton_SALVAESCI")->click();
        });
        child<QPushButton>(&w, "pushButton_schedatecnica")->click();
        return gtot->text() == "0.39" && w.lastDatasheet().has_value();
    };

    // Typed over.
    QVERIFY(handBackDatasheet());
    QCOMPARE(w.currentPraticaEntry().gtotOrigin, std::string("scheda tecnica"));
    QVERIFY(!w.currentPraticaEntry().gtotGlassC.empty());
    // One deleted character is enough: "0.3" is no longer the calculated value, so the entry now
    // gives gtot as declared.
    gtot->setFocus();
    QTest::keyClick(gtot, Qt::Key_Backspace);
    QVERIFY(!w.lastDatasheet());
    QCOMPARE(w.currentPraticaEntry().gtotOrigin, std::string("dichiarato"));

    // Cleared by a rule of the form (a new glass type empties gtot).
    QVERIFY(handBackDatasheet());
    // The next step relies on this choice too: its parallel dialog must work on g 0.5 and Ug 1.0,
    // the second row of the table.
    glass->setCurrentText(kDoppio);
    QVERIFY(gtot->text().isEmpty());
    QVERIFY(!w.lastDatasheet());

    // Handed back by the parallel screen dialog, even with the same text: its
    // "Trasparente medio", "pastello", "Interna" on g 0.5, Ug 1.0 is also 0.39.
    QVERIFY(handBackDatasheet());
    m_watcher->setDialogHandler([](QDialog *dialog) {
        child<QComboBox>(dialog, "comboBox_opacschervert")->setCurrentText("Trasparente medio");
        child<QComboBox>(dialog, "comboBox_coloreschervert")->setCurrentText("pastello");
        child<QComboBox>(dialog, "comboBox_posizioneschervert")->setCurrentText(kInterna);
        child<QPushButton>(dialog, "pushButton_CALCOLAGTOTschervert")->click();
        child<QPushButton>(dialog, "pushButton_SALVAESCIschervert")->click();
    });
    child<QPushButton>(&w, "pushButton_schermvert")->click();
    // QLineEdit emits no textChanged when it is given the text it already holds, so a change of
    // text alone could not be the sign for dropping the kept values here.
    QCOMPARE(gtot->text(), QString("0.39"));
    QVERIFY(!w.lastDatasheet());
    // The entry says how gtot was obtained: by the classes of a screen dialog.
    QCOMPARE(w.currentPraticaEntry().gtotOrigin, std::string("classi"));
    QVERIFY(w.currentPraticaEntry().gtotGlassC.empty());

    // "PULISCI" of the main window.
    QVERIFY(handBackDatasheet());
    child<QPushButton>(&w, "pushButton_PULISCIMAIN")->click();
    QVERIFY(!w.lastDatasheet());
}

void TestDatasheetDialog::report()
{
    QLineEdit target;
    const auto dialog = openDialog(&target);
    calcola(dialog.get(), { QString(), "1,3", "0.225", "0.577" }, kInterna);
    QCOMPARE(resultLine(dialog.get()), QString("0.38|Classe 1|"));

    const QString path = m_home.filePath("scheda.txt");
    QString caption;
    QString proposed;
    QStringList filters;
    // Starts with a text of its own, so that the empty suffix expected below must come from the
    // dialog and not from a handler that did not run.
    QString suffix = "unset";
    m_watcher->setDialogHandler([&](QDialog *d) {
        auto *files = qobject_cast<QFileDialog *>(d);
        if (!files) {
            // Another kind of dialog is rejected at once: the test then fails on its comparisons
            // instead of waiting in a modal loop.
            d->reject();
            return;
        }
        caption = files->windowTitle();
        proposed = files->selectedFiles().value(0);
        filters = files->nameFilters();
        suffix = files->defaultSuffix();
        // While its name box has the focus, a visible QFileDialog does not let selectFile
        // overwrite the text, so the focus is taken away first.
        if (QWidget *focused = files->focusWidget())
            focused->clearFocus();
        files->selectFile(path);
        // accept() is protected in QFileDialog but public in QDialog; through the base pointer the
        // virtual call still reaches the file dialog's own version.
        static_cast<QDialog *>(files)->accept();
    });
    m_watcher->expectBoxes(1);
    child<QPushButton>(dialog.get(), "pushButton_REPORT")->click();

    QCOMPARE(caption, QString("Salva Report"));
    QCOMPARE(proposed, m_home.filePath("Documents/report_gtot_scheda_tecnica.txt"));
    QCOMPARE(filters, QStringList({ "File di testo (*.txt)", "Tutti i file (*.*)" }));
    QCOMPARE(suffix, QString());
    QCOMPARE(boxLines(*m_watcher),
        QStringList {
            "information|Salvataggio completato|Report salvato con successo in:\n" + path });

    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(written.readAll());
    static const QRegularExpression stampLine(
        QStringLiteral("\nData: \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\n"));
    // Checked before the replacement, which would do nothing without a word if the line were
    // missing or had another form.
    QVERIFY(text.contains(stampLine));
    text.replace(stampLine, QStringLiteral("\nData: {STAMP}\n"));
    QFile expected(QFINDTESTDATA("data/report_gtot_scheda_tecnica.txt"));
    QVERIFY(expected.open(QIODevice::ReadOnly));
    // The whole text is compared, line ends included, since both files are read without text
    // translation. A change in the report's wording needs the data file changed with it.
    QCOMPARE(text, QString::fromUtf8(expected.readAll()));
    // "REPORT" changes nothing in the dialog.
    QCOMPARE(resultLine(dialog.get()), QString("0.38|Classe 1|"));
}

// Without a glass type, with typed glazing values and outside the field of
// validity: the glazing lines and the note.
void TestDatasheetDialog::reportLinesWithNote()
{
    // Filled by hand with no dialog open. The glass type is not set, and the report has to print
    // "non indicato" in its place instead of an empty line.
    brisola::declarations::DatasheetReportTexts texts;
    texts.g = "0.90";
    texts.Ug = "1.10";
    texts.teb = "0.600";
    texts.roeb = "0.300";
    texts.posizione = kInterna;
    texts.gtot = "0.52";
    texts.classe = brisola::declarations::gtotClassText(0);
    // The flags stand for Teb, Roeb and g in that order, true meaning inside the range. Three
    // bools in a row are easy to swap: (true, false, false) would name ρe,B and g instead.
    texts.validityNote = brisola::declarations::datasheetValidityNote(false, true, false);
    // A fixed text, so the date line can be compared directly, unlike in report, where the current
    // time has to be masked.
    texts.dataOra = "01/08/2024 14:05:09";
    const QStringList lines = brisola::declarations::datasheetReportLines(texts);
    // The checks below go by index, so a line added to the report shifts them; the total fails
    // first and points to the cause.
    QCOMPARE(lines.size(), 49);
    QCOMPARE(lines.mid(22, 6),
        QStringList({ "Vetro:", "non indicato", "Fattore solare del vetro, g:",
            "0.90 (da scheda tecnica del vetro)", "Trasmittanza termica del vetro, Ug [W/(m²K)]:",
            "1.10 (da scheda tecnica del vetro)" }));
    QCOMPARE(lines.at(36), QString("0.52           | non indicato"));
    QCOMPARE(lines.at(38), QString("Classe secondo UNI EN 14501: Classe 0"));
    QCOMPARE(lines.at(40),
        QString("Attenzione: τe,B e g fuori dal campo di validità del metodo semplificato (τe,B "
                "tra 0 e 0.5, g tra 0.15 e 0.85): il valore di gtot è solo indicativo."));
    QCOMPARE(lines.at(46), QString("Data: 01/08/2024 14:05:09"));
    QCOMPARE(lines.last(), QString("Il fabbricante o rivenditore(firma e timbro)"));
}

// The Q_OBJECT class is declared in this source, so its moc file has to be included after it, as
// the last line does.
BRISOLA_GUI_TEST_MAIN(TestDatasheetDialog)
#include "tst_datasheetdialog.moc"
