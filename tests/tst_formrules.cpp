// The rules that keep the main form consistent: tilt from exposure, when "Si"
// is available, the element boxes, the result reset, "HELP" and "PULISCI".
#include "mainwindow/widget.h"
#include "support/fixtures.h"
#include "support/guitestmain.h"
#include "support/modalwatcher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

using brisola::test::ModalWatcher;
using brisola::test::StdoutCapture;
using brisola::test::WorkDir;

namespace {

// The factor fields of the form, three months for each of three suffixes. The reset tests loop
// over this list and expect "1.00" in each field; applyOverhangQuietly() writes just the three
// FobH ones, so after it the loop also shows that the other six hold no leftover.
const char *const kFactorNames[] = {
    "lineEdit_GiugnoFobH",
    "lineEdit_LuglioFobH",
    "lineEdit_AgostoFobH",
    "lineEdit_GiugnoFobV",
    "lineEdit_LuglioFobV",
    "lineEdit_AgostoFobV",
    "lineEdit_GiugnoFobO",
    "lineEdit_LuglioFobO",
    "lineEdit_AgostoFobO",
};

} // namespace

// Drives the real main window through its widgets, found by object name, and checks how one choice
// changes the others. Qt Test calls init() before and cleanup() after each test function and each
// data row, so a row meets a new window with its default selections and nothing carries over. A
// test sets its starting state through the widgets, makes one change and reads back texts, ticks
// and enabled flags. Where a handler must not react to that preparation, signals are blocked;
// printed notes and dialogs are checked through StdoutCapture and m_watcher.
class TestFormRules : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void exposureSetsTilt_data();
    void exposureSetsTilt();
    void siNeedsProvinceAndVerticalSurface();
    void tiltBox();
    void exposureChangeResetsAppliedElements();
    void siAndNo();
    void resultReset_data();
    void resultReset();
    void help();
    void pulisci();
    void notes();

private:
    // T must be the widget's class or a base of it and the name its object name: findChild gives
    // null when no child fits both, and the callers use the result directly.
    template <typename T> T *get(const char *name) { return m_window->findChild<T *>(name); }
    QString text(const char *name) { return get<QLineEdit>(name)->text(); }
    void applyOverhangQuietly();

    // Declared in the order init() fills them. Members are destroyed last first, so even without
    // cleanup() the window would go before the watcher and the folder.
    std::unique_ptr<WorkDir> m_dir;
    std::unique_ptr<ModalWatcher> m_watcher;
    std::unique_ptr<Widget> m_window;
};

// The lists are installed before the window is built, and the watcher is in place by then too. A
// failed QVERIFY returns with m_window still null; Qt Test then does not run the test function.
void TestFormRules::init()
{
    m_dir = std::make_unique<WorkDir>();
    QVERIFY(m_dir->installDatabase(brisola::test::mainListsSql()));
    m_watcher = std::make_unique<ModalWatcher>();
    m_window = std::make_unique<Widget>();
}

// The reverse of init(). Resetting a pointer that is already null does nothing, so this also holds
// after an init() that stopped halfway.
void TestFormRules::cleanup()
{
    m_window.reset();
    m_watcher.reset();
    m_dir.reset();
}

// Puts the form in the state an accepted overhang dialog leaves, without
// running a dialog: box ticked, angle and factors written.
void TestFormRules::applyOverhangQuietly()
{
    // "Si" is chosen with its signals live, so that the form itself enables the element boxes.
    // Callers choose a province and a vertical exposure first, as "Si" is not available otherwise.
    get<QRadioButton>("radioButton_SIPRESENAAGGOSTR")->setChecked(true);
    auto *box = get<QCheckBox>("checkBox_aggoriz");
    auto *angle = get<QLineEdit>("lineEdit_angcaratt_aggoriz_main");
    // A blocked widget still takes the new tick or text but does not announce it, so the form's
    // handlers for the box and the angle stay quiet. Both blockers last until the function
    // returns.
    const QSignalBlocker b1(box);
    const QSignalBlocker b2(angle);
    box->setChecked(true);
    angle->setText("30.00");
    for (const char *name : { "lineEdit_GiugnoFobH", "lineEdit_LuglioFobH", "lineEdit_AgostoFobH" })
        get<QLineEdit>(name)->setText("0.50");
}

void TestFormRules::exposureSetsTilt_data()
{
    QTest::addColumn<QString>("exposure");
    QTest::addColumn<QString>("tilt");
    QTest::addColumn<bool>("tiltBoxEnabled");
    QTest::addColumn<bool>("siEnabled");
    // clang-format off
    QTest::newRow("sud")         << "SUD"           << "90.00" << true  << true;
    QTest::newRow("est")         << "EST"           << "90.00" << true  << true;
    // Tilt 0.00 is not vertical, so "Si" stays disabled although the test has chosen province MI.
    QTest::newRow("orizzontale") << "P-ORIZZONTALE" << "0.00"  << false << false;
    QTest::newRow("seleziona")   << "Seleziona"     << ""      << false << false;
    // clang-format on
}

void TestFormRules::exposureSetsTilt()
{
    QFETCH(QString, exposure);
    QFETCH(QString, tilt);
    QFETCH(bool, tiltBoxEnabled);
    QFETCH(bool, siEnabled);
    get<QComboBox>("comboBox_Prov")->setCurrentText("MI");
    auto *exposures = get<QComboBox>("comboBox_esposizionesupvetr");
    // Starts from another exposure, because setting a combo box to the text it already shows emits
    // no change. The "sud" row goes from "Seleziona" to SUD, the "seleziona" row from OVEST to
    // "Seleziona".
    exposures->setCurrentText(exposure == "Seleziona" ? "OVEST" : "Seleziona");
    // Written between the two exposure changes: an empty field at the end can then be put down to
    // the second one.
    get<QLineEdit>("lineEdit_gtotmain")->setText("0.50");
    exposures->setCurrentText(exposure);

    QCOMPARE(text("lineEdit_angolosupinclinata"), tilt);
    // The tilt follows from the exposure and cannot be typed in any of these rows; ticking the
    // tilt box is what opens the field, as tiltBox() shows.
    QVERIFY(!get<QLineEdit>("lineEdit_angolosupinclinata")->isEnabled());
    QCOMPARE(get<QCheckBox>("checkBox_superficieinclinataang")->isEnabled(), tiltBoxEnabled);
    QVERIFY(!get<QCheckBox>("checkBox_superficieinclinataang")->isChecked());
    QCOMPARE(get<QRadioButton>("radioButton_SIPRESENAAGGOSTR")->isEnabled(), siEnabled);
    QVERIFY(get<QRadioButton>("radioButton_NOPRESENAAGGOSTR")->isChecked());
    QVERIFY(text("lineEdit_gtotmain").isEmpty());
}

void TestFormRules::siNeedsProvinceAndVerticalSurface()
{
    auto *si = get<QRadioButton>("radioButton_SIPRESENAAGGOSTR");
    // The exposure comes before the province here, the reverse of the other tests: availability
    // has to be worked out again when the province changes, in both directions.
    get<QComboBox>("comboBox_esposizionesupvetr")->setCurrentText("SUD");
    QCOMPARE(text("lineEdit_angolosupinclinata"), QString("90.00"));
    QVERIFY(!si->isEnabled()); // province still "Seleziona"
    get<QComboBox>("comboBox_Prov")->setCurrentText("RM");
    QVERIFY(si->isEnabled());
    get<QComboBox>("comboBox_Prov")->setCurrentText("Seleziona");
    QVERIFY(!si->isEnabled());
}

void TestFormRules::tiltBox()
{
    get<QComboBox>("comboBox_Prov")->setCurrentText("MI");
    get<QComboBox>("comboBox_esposizionesupvetr")->setCurrentText("SUD");
    auto *si = get<QRadioButton>("radioButton_SIPRESENAAGGOSTR");
    si->setChecked(true);
    get<QLineEdit>("lineEdit_gtotmain")->setText("0.40");
    auto *box = get<QCheckBox>("checkBox_superficieinclinataang");
    auto *tilt = get<QLineEdit>("lineEdit_angolosupinclinata");

    box->setChecked(true);
    QVERIFY(tilt->text().isEmpty());
    QVERIFY(tilt->isEnabled());
    QVERIFY(text("lineEdit_gtotmain").isEmpty());
    // "Si" was selected a few steps earlier, so this shows that ticking the box moved the choice
    // back to "No", not just that "No" is the default.
    QVERIFY(get<QRadioButton>("radioButton_NOPRESENAAGGOSTR")->isChecked());
    QVERIFY(!si->isEnabled());

    tilt->setText("30.00"); // a typed tilt keeps "Si" unavailable
    QVERIFY(!si->isEnabled());

    // Unticking drops the typed 30.00 and brings back the 90.00 that belongs to SUD, which is
    // still selected; with a vertical tilt "Si" is available again.
    box->setChecked(false);
    QCOMPARE(tilt->text(), QString("90.00"));
    QVERIFY(!tilt->isEnabled());
    QVERIFY(si->isEnabled());
}

void TestFormRules::exposureChangeResetsAppliedElements()
{
    get<QComboBox>("comboBox_Prov")->setCurrentText("MI");
    get<QComboBox>("comboBox_esposizionesupvetr")->setCurrentText("SUD");
    applyOverhangQuietly();
    // Forgets whatever the preparation brought up, so that the last check covers the exposure
    // change alone.
    m_watcher->clear();
    // Capturing starts after the preparation, which prints notes of its own; the text compared
    // below is just what going from SUD to EST prints.
    StdoutCapture out;
    get<QComboBox>("comboBox_esposizionesupvetr")->setCurrentText("EST");

    QVERIFY(!get<QCheckBox>("checkBox_aggoriz")->isChecked());
    QVERIFY(!get<QCheckBox>("checkBox_aggoriz")->isEnabled());
    for (const char *name : kFactorNames)
        QCOMPARE(text(name), QString("1.00"));
    QVERIFY(text("lineEdit_angcaratt_aggoriz_main").isEmpty());
    // The order matters: the overhang is unticked, with its note, before the new exposure is
    // reported.
    QCOMPARE(out.text(), QString("Checkbox aggoriz non spuntata.\nHai selezionato: EST\n"));
    QVERIFY(get<QRadioButton>("radioButton_SIPRESENAAGGOSTR")->isEnabled());
    QVERIFY(m_watcher->seen().isEmpty());
}

void TestFormRules::siAndNo()
{
    get<QComboBox>("comboBox_Prov")->setCurrentText("MI");
    get<QComboBox>("comboBox_esposizionesupvetr")->setCurrentText("SUD");
    const char *boxes[] = { "checkBox_aggoriz", "checkBox_aggvert", "checkBox_ostruz" };
    get<QRadioButton>("radioButton_SIPRESENAAGGOSTR")->setChecked(true);
    for (const char *name : boxes)
        QVERIFY(get<QCheckBox>(name)->isEnabled() && !get<QCheckBox>(name)->isChecked());

    applyOverhangQuietly();
    {
        // The blocker sits in its own scope, so the field's signals work again before "No" is
        // selected.
        auto *fin = get<QLineEdit>("lineEdit_esposizioneaggvertmain");
        const QSignalBlocker b(fin);
        fin->setText("EST");
    }
    get<QRadioButton>("radioButton_NOPRESENAAGGOSTR")->setChecked(true);
    for (const char *name : boxes)
        QVERIFY(!get<QCheckBox>(name)->isEnabled() && !get<QCheckBox>(name)->isChecked());
    for (const char *name : kFactorNames)
        QCOMPARE(text(name), QString("1.00"));
    QVERIFY(text("lineEdit_esposizioneaggvertmain").isEmpty());
    QVERIFY(text("lineEdit_angcaratt_aggoriz_main").isEmpty());
}

void TestFormRules::resultReset_data()
{
    // The row name doubles as the cause, which resultReset() turns into one action on the form.
    QTest::addColumn<QString>("cause");
    for (const char *cause :
        { "province", "glass", "exposure", "eer", "sup", "gtot", "tilt", "screen-vert",
            "screen-incl", "screen-oriz", "si", "box-tick", "box-untick", "angle", "pulisci" })
        QTest::newRow(cause) << QString(cause);
}

void TestFormRules::resultReset()
{
    QFETCH(QString, cause);
    get<QComboBox>("comboBox_Prov")->setCurrentText("MI");
    get<QComboBox>("comboBox_esposizionesupvetr")->setCurrentText("SUD");
    get<QComboBox>("comboBox_tipovetro")->setCurrentText("Vetro doppio chiaro");
    // Covers "box-tick" and "box-untick", whose element boxes need "Si" first. The "si" row must
    // not get it here, since choosing "Si" is the very change it tests.
    if (cause.startsWith("box"))
        get<QRadioButton>("radioButton_SIPRESENAAGGOSTR")->setChecked(true);
    if (cause == "box-untick")
        applyOverhangQuietly();
    // Any dialog that opens is left without a value; the screen dialogs find no
    // lists of their own in this reference file and say so for each read.
    m_watcher->expectBoxes(cause == "screen-vert" ? 6 : cause.startsWith("screen") ? 2 : 0);
    // Rejecting means that a dialog opened by a tick or a screen button hands back no value; the
    // old result has to go all the same.
    m_watcher->setDialogHandler([](QDialog *dialog) { dialog->reject(); });

    auto *result = get<QLineEdit>("lineEdit_Risparmio");
    auto *salva = get<QPushButton>("pushButton_SALVAMAIN");
    // Planted after the preparation, because the choices made there are themselves causes that
    // would clear it.
    result->setText("123.45");
    salva->setEnabled(true);

    if (cause == "province")
        get<QComboBox>("comboBox_Prov")->setCurrentText("RM");
    else if (cause == "glass")
        get<QComboBox>("comboBox_tipovetro")->setCurrentText("Vetro singolo chiaro");
    else if (cause == "exposure")
        get<QComboBox>("comboBox_esposizionesupvetr")->setCurrentText("EST");
    else if (cause == "eer")
        get<QLineEdit>("lineEdit_EER")->setText("3");
    else if (cause == "sup")
        get<QLineEdit>("lineEdit_SUP")->setText("2");
    else if (cause == "gtot")
        get<QLineEdit>("lineEdit_gtotmain")->setText("0.3");
    else if (cause == "tilt")
        get<QLineEdit>("lineEdit_angolosupinclinata")->setText("45");
    else if (cause == "screen-vert")
        get<QPushButton>("pushButton_schermvert")->click();
    else if (cause == "screen-incl")
        get<QPushButton>("pushButton_scherminclin")->click();
    else if (cause == "screen-oriz")
        get<QPushButton>("pushButton_schermorizz")->click();
    else if (cause == "si")
        get<QRadioButton>("radioButton_SIPRESENAAGGOSTR")->setChecked(true);
    else if (cause == "box-tick")
        get<QCheckBox>("checkBox_ostruz")->setChecked(true);
    else if (cause == "box-untick")
        get<QCheckBox>("checkBox_aggoriz")->setChecked(false);
    else if (cause == "angle")
        get<QLineEdit>("lineEdit_angcaratt_ostr_main")->setText("");
    else if (cause == "pulisci")
        get<QPushButton>("pushButton_PULISCIMAIN")->click();

    // In this row the first action set an empty field to empty, which emits no textChanged. The
    // result is planted again and "abc" written to another angle field: a change of text is
    // enough, it need not be a number.
    if (cause == "angle") {
        // Clearing an empty field changes nothing; write then clear.
        result->setText("123.45");
        salva->setEnabled(true);
        get<QLineEdit>("lineEdit_angcaratt_aggvert_main")->setText("abc");
    }
    QVERIFY(result->text().isEmpty());
    QVERIFY(!salva->isEnabled());
}

void TestFormRules::help()
{
    // Announced before the click, because a modal box holds up click() until it is closed.
    m_watcher->expectBoxes(1);
    get<QPushButton>("pushButton_HELPMAINAGGETTIOSTR")->click();
    // Checked before first(), which needs a list that is not empty.
    QCOMPARE(m_watcher->boxes().size(), 1);
    const auto box = m_watcher->boxes().first();
    QCOMPARE(box.kind, QString("information"));
    QCOMPARE(box.title, QString("Nota"));
    QCOMPARE(box.text,
        QString(
            "Un aggetto orizzontale è ad es. un balcone al piano superiore;\n"
            "Un aggetto verticale è ad es. una parete verticale esterna accanto ad una finestra;\n"
            "Un'ostruzione è ad es. un edificio di fronte alla superficie vetrata protetta.\n"
            "\n"
            "Nel caso di più aggetti dello stesso tipo, considerare l'aggetto con minori "
            "fattori di riduzione per ombreggiatura.\n"
            "Ad es. se sono presenti due aggetti orizzontali considerane solo uno, "
            "l'aggetto con minori fattori di ombreggiatura."));
}

void TestFormRules::pulisci()
{
    get<QComboBox>("comboBox_Prov")->setCurrentText("MI");
    get<QComboBox>("comboBox_tipovetro")->setCurrentText("Vetro doppio chiaro");
    get<QComboBox>("comboBox_esposizionesupvetr")->setCurrentText("SUD");
    // Ticked after choosing SUD, which enables the box; this opens the tilt field, so "PULISCI"
    // has both a tick and a typed tilt to undo.
    get<QCheckBox>("checkBox_superficieinclinataang")->setChecked(true);
    for (const char *name :
        { "lineEdit_EER", "lineEdit_SUP", "lineEdit_gtotmain", "lineEdit_angolosupinclinata" })
        get<QLineEdit>(name)->setText("0.5");
    // "No" selected, but factors and angles left over: "PULISCI" still resets them.
    for (const char *name : kFactorNames) {
        // One blocker for each field, released at the end of its turn: the value goes in without
        // the form reacting to it.
        const QSignalBlocker b(get<QLineEdit>(name));
        get<QLineEdit>(name)->setText("0.40");
    }
    for (const char *name : { "lineEdit_angcaratt_aggoriz_main", "lineEdit_angcaratt_aggvert_main",
             "lineEdit_esposizioneaggvertmain", "lineEdit_angcaratt_ostr_main" }) {
        const QSignalBlocker b(get<QLineEdit>(name));
        get<QLineEdit>(name)->setText("12.00");
    }
    // A precondition, not a result: with "No" already selected, "PULISCI" cannot lean on the
    // switch from "Si" to "No" to reset the factors.
    QVERIFY(get<QRadioButton>("radioButton_NOPRESENAAGGOSTR")->isChecked());
    // Written last, since filling in the fields above clears the result.
    get<QLineEdit>("lineEdit_Risparmio")->setText("9.99");
    get<QPushButton>("pushButton_SALVAMAIN")->setEnabled(true);
    m_watcher->clear();

    get<QPushButton>("pushButton_PULISCIMAIN")->click();

    for (const char *name :
        { "comboBox_Prov", "comboBox_tipovetro", "comboBox_esposizionesupvetr" })
        QCOMPARE(get<QComboBox>(name)->currentText(), QString("Seleziona"));
    for (const char *name : { "lineEdit_EER", "lineEdit_SUP", "lineEdit_gtotmain",
             "lineEdit_Risparmio", "lineEdit_angolosupinclinata", "lineEdit_angcaratt_aggoriz_main",
             "lineEdit_angcaratt_aggvert_main", "lineEdit_esposizioneaggvertmain",
             "lineEdit_angcaratt_ostr_main" })
        QVERIFY2(text(name).isEmpty(), name);
    for (const char *name : kFactorNames)
        QCOMPARE(text(name), QString("1.00"));
    // The style sheet is compared as an exact string, so a different spelling of the same colour
    // would fail.
    QCOMPARE(
        get<QLineEdit>("lineEdit_gtotmain")->styleSheet(), QString("background-color: white;"));
    QVERIFY(get<QRadioButton>("radioButton_NOPRESENAAGGOSTR")->isChecked());
    QVERIFY(!get<QRadioButton>("radioButton_SIPRESENAAGGOSTR")->isEnabled());
    QVERIFY(!get<QPushButton>("pushButton_SALVAMAIN")->isEnabled());
    auto *tiltBox = get<QCheckBox>("checkBox_superficieinclinataang");
    QVERIFY(!tiltBox->isChecked() && !tiltBox->isEnabled());
    for (const char *name : { "checkBox_aggoriz", "checkBox_aggvert", "checkBox_ostruz" })
        QVERIFY(!get<QCheckBox>(name)->isEnabled());
    QVERIFY(m_watcher->seen().isEmpty());
}

// The notes come in the order of the choices, so glass, exposure and province must stay in this
// sequence.
void TestFormRules::notes()
{
    StdoutCapture out;
    get<QComboBox>("comboBox_tipovetro")->setCurrentText("Vetro doppio chiaro");
    get<QComboBox>("comboBox_esposizionesupvetr")->setCurrentText("SUD");
    get<QComboBox>("comboBox_Prov")->setCurrentText("MI");
    get<QRadioButton>("radioButton_SIPRESENAAGGOSTR")->setChecked(true);
    {
        // Ticked silently so that no dialog runs. Selecting "No" then unticks it and prints one
        // note; the two boxes that were not ticked print nothing, and neither does choosing "Si".
        auto *fin = get<QCheckBox>("checkBox_aggvert");
        const QSignalBlocker b(fin);
        fin->setChecked(true);
    }
    get<QRadioButton>("radioButton_NOPRESENAAGGOSTR")->setChecked(true);
    QCOMPARE(out.text(),
        QString("Hai selezionato: Vetro doppio chiaro\n"
                "Hai selezionato: SUD\n"
                "Hai selezionato: MI\n"
                "Checkbox aggvert non spuntata.\n"));
}

// The .moc file is included after it because the Q_OBJECT class is defined in this source file and
// not in a header.
BRISOLA_GUI_TEST_MAIN(TestFormRules)
#include "tst_formrules.moc"
