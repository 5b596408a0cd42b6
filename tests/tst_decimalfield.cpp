// The four decimal input fields of the main window, driven with typed keys and
// real focus changes.
#include "mainwindow/widget.h"
#include "support/fixtures.h"
#include "support/guitestmain.h"
#include "support/modalwatcher.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>

using brisola::test::ModalWatcher;
using brisola::test::WorkDir;

// Each test gets its own window: Qt Test calls init() before and cleanup() after every test
// function, and for finalCheck() around every data row, so no typed text or focus carries over
// from one case to the next.
class TestDecimalField : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void finalCheck_data();
    void finalCheck();
    void commaKey();
    void pastedComma();
    void enterOnIntermediateText();
    void rewriteClearsResultOnce();

private:
    QLineEdit *field(const QString &name);
    void leave(QLineEdit *edit);

    // Declared in creation order, so that default destruction also takes the window down first and
    // the directory last, as cleanup() does.
    std::unique_ptr<WorkDir> m_dir;
    std::unique_ptr<ModalWatcher> m_watcher;
    std::unique_ptr<Widget> m_window;
};

void TestDecimalField::init()
{
    m_dir = std::make_unique<WorkDir>();
    // The database has to be in place before the Widget is built further down.
    QVERIFY(m_dir->installDatabase(brisola::test::mainListsSql()));
    // Created before the window so that it is already there while the window is built and set up;
    // clear() at the end of init() drops whatever it recorded by then.
    m_watcher = std::make_unique<ModalWatcher>();
    m_window = std::make_unique<Widget>();
    m_window->show();
    m_window->activateWindow();
    // Qt gives keyboard focus only to widgets of the active window, so without this wait the focus
    // checks in the tests could not hold.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // A tilted surface makes the tilt field editable.
    m_window->findChild<QComboBox *>("comboBox_esposizionesupvetr")->setCurrentText("SUD");
    m_window->findChild<QCheckBox *>("checkBox_superficieinclinataang")->setChecked(true);
    QVERIFY(field("lineEdit_angolosupinclinata")->isEnabled());
    m_watcher->clear();
}

void TestDecimalField::cleanup()
{
    // Reverse order of init(): the window goes while its watcher and directory still exist.
    m_window.reset();
    m_watcher.reset();
    m_dir.reset();
}

QLineEdit *TestDecimalField::field(const QString &name)
{
    // findChild() returns null for an unknown object name and the callers dereference the result
    // at once, so the names in the data rows must match the form exactly.
    return m_window->findChild<QLineEdit *>(name);
}

// Moves the focus to another field, which triggers the final check of the edit being left. A
// failed QVERIFY here returns from this helper only; the calling test runs on to its own checks.
void TestDecimalField::leave(QLineEdit *edit)
{
    // A closed message box can leave the window inactive, and in an inactive window setFocus()
    // would not send the edit a focus-out event.
    if (!m_window->isActiveWindow()) {
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    // The target must differ from the edit being left, since focusing the same field again changes
    // nothing. EER goes to SUP, every other field goes to EER.
    QLineEdit *other
        = edit == field("lineEdit_EER") ? field("lineEdit_SUP") : field("lineEdit_EER");
    other->setFocus();
    // Two ways to finish: an accepted value lets the focus go, while a refused one gives the focus
    // back to the edit, so there the recorded box is the sign that the check has run.
    QTRY_VERIFY(!edit->hasFocus() || !m_watcher->boxes().isEmpty());
}

void TestDecimalField::finalCheck_data()
{
    QTest::addColumn<QString>("name");
    // Sent as single key presses, so the validator can drop characters before the final check sees
    // the text.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result"); // text after leaving the field
    QTest::addColumn<QString>("title"); // empty: no box
    QTest::addColumn<QString>("message");

    const QString insert = "Errore di inserimento";
    const QString notNumber = "Inserisci solo numeri decimali.";
    const QString sup = "Il valore deve essere maggiore di 0 e inferiore a 100";
    const QString eer = "Il valore deve essere compreso tra 0.6 e 8";
    const QString gtot = "Il valore deve essere compreso tra 0 e 0.7";
    const QString tilt = "Il valore deve essere compreso tra 15 e 75";

    // clang-format off
    QTest::newRow("sup-empty")         << "lineEdit_SUP"                << ""      << ""       << ""                           << "";
    // The lower bound is excluded: 0 is a valid number but is refused with the range message, not
    // with the one for non-numbers.
    QTest::newRow("sup-zero")          << "lineEdit_SUP"                << "0"     << ""       << insert                       << sup;
    QTest::newRow("sup-100")           << "lineEdit_SUP"                << "100"   << "100.00" << ""                           << "";
    QTest::newRow("sup-150")           << "lineEdit_SUP"                << "150"   << ""       << insert                       << sup;
    QTest::newRow("sup-point")         << "lineEdit_SUP"                << "."     << ""       << insert                       << notNumber;
    QTest::newRow("sup-leading-point") << "lineEdit_SUP"                << ".5"    << "0.50"   << ""                           << "";
    QTest::newRow("sup-plus")          << "lineEdit_SUP"                << "+5"    << "5.00"   << ""                           << "";
    QTest::newRow("sup-lone-plus")     << "lineEdit_SUP"                << "+"     << ""       << insert                       << notNumber;
    QTest::newRow("sup-2.5")           << "lineEdit_SUP"                << "2.5"   << "2.50"   << ""                           << "";
    QTest::newRow("sup-third-decimal") << "lineEdit_SUP"                << "1.234" << "1.23"   << ""                           << "";
    // The letters never reach the text; only the 1 stays and is formatted as 1.00. In the next row
    // the minus is dropped the same way, so -3 ends as 3.00 and no box appears.
    QTest::newRow("sup-letters")       << "lineEdit_SUP"                << "a1b"   << "1.00"   << ""                           << "";
    QTest::newRow("sup-minus")         << "lineEdit_SUP"                << "-3"    << "3.00"   << ""                           << "";
    // Both EER limits are accepted, so 0.6 and 8 pass while 0.59 and 8.5 are refused.
    QTest::newRow("eer-0.6")           << "lineEdit_EER"                << "0.6"   << "0.60"   << ""                           << "";
    QTest::newRow("eer-8")             << "lineEdit_EER"                << "8"     << "8.00"   << ""                           << "";
    QTest::newRow("eer-0.59")          << "lineEdit_EER"                << "0.59"  << ""       << insert                       << eer;
    QTest::newRow("eer-8.5")           << "lineEdit_EER"                << "8.5"   << ""       << insert                       << eer;
    // The gtot field has its own box title, also for text that is not a number. Here 0 is refused
    // but the upper limit 0.7 is accepted.
    QTest::newRow("gtot-0")            << "lineEdit_gtotmain"           << "0"     << ""       << "Errore di inserimento gtot" << gtot;
    QTest::newRow("gtot-0.71")         << "lineEdit_gtotmain"           << "0.71"  << ""       << "Errore di inserimento gtot" << gtot;
    QTest::newRow("gtot-point")        << "lineEdit_gtotmain"           << "."     << ""       << "Errore di inserimento gtot" << notNumber;
    QTest::newRow("gtot-0.7")          << "lineEdit_gtotmain"           << "0.7"   << "0.70"   << ""                           << "";
    QTest::newRow("gtot-9.99")         << "lineEdit_gtotmain"           << "9.99"  << ""       << "Errore di inserimento gtot" << gtot;
    // Both tilt limits belong to the range. These rows rely on init() having enabled the field, as
    // a disabled one takes neither focus nor keys.
    QTest::newRow("tilt-15")           << "lineEdit_angolosupinclinata" << "15"    << "15.00"  << ""                           << "";
    QTest::newRow("tilt-75")           << "lineEdit_angolosupinclinata" << "75"    << "75.00"  << ""                           << "";
    QTest::newRow("tilt-14.5")         << "lineEdit_angolosupinclinata" << "14.5"  << ""       << insert                       << tilt;
    QTest::newRow("tilt-90")           << "lineEdit_angolosupinclinata" << "90"    << ""       << insert                       << tilt;
    // clang-format on
}

void TestDecimalField::finalCheck()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, result);
    QFETCH(QString, title);
    QFETCH(QString, message);

    QLineEdit *edit = field(name);
    edit->setFocus();
    // Without real focus at the start there would be no focus loss to trigger the check.
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClicks(edit, typed);
    // Cleared after typing, so that only boxes caused by leaving are counted. The expected number
    // is set before leave() because the box can open during the focus change.
    m_watcher->clear();
    m_watcher->expectBoxes(title.isEmpty() ? 0 : 1);
    leave(edit);

    QCOMPARE(edit->text(), result);
    const auto boxes = m_watcher->boxes();
    if (title.isEmpty()) {
        QVERIFY(boxes.isEmpty());
    } else {
        // The size check also guards the first() calls below: QCOMPARE returns from the test on
        // failure, so an empty list is never read.
        QCOMPARE(boxes.size(), 1); // one box per fault, never two
        QCOMPARE(boxes.first().kind, QString("warning"));
        QCOMPARE(boxes.first().title, title);
        QCOMPARE(boxes.first().text, message);
        // The field keeps the focus of its window (the offscreen platform does not
        // hand activation back to the window when the box closes).
        QTRY_COMPARE(m_window->focusWidget(), edit);
    }
}

void TestDecimalField::commaKey()
{
    QLineEdit *edit = field("lineEdit_SUP");
    edit->setFocus();
    QTest::keyClicks(edit, "1,5");
    QCOMPARE(edit->text(), QString("1.5"));
    // The cursor stands after the third character, so the replaced comma does not disturb further
    // typing.
    QCOMPARE(edit->cursorPosition(), 3);
    QTest::keyClicks(edit, ","); // a second point is refused by the validator
    QCOMPARE(edit->text(), QString("1.5"));
    leave(edit);
    QCOMPARE(edit->text(), QString("1.50"));
    QVERIFY(m_watcher->boxes().isEmpty());
}

void TestDecimalField::pastedComma()
{
    QLineEdit *edit = field("lineEdit_SUP");
    edit->setFocus();
    QApplication::clipboard()->setText("2,75");
    edit->paste();
    QCOMPARE(edit->text(), QString("2.75"));

    // Text written by code gets the same treatment, cursor kept in place.
    QLineEdit *eer = field("lineEdit_EER");
    // This field has no focus and receives no keys, so the replacement cannot depend on key
    // events. Position 3 is the end of "3.1", where setText() leaves the cursor.
    eer->setText("3,1");
    QCOMPARE(eer->text(), QString("3.1"));
    QCOMPARE(eer->cursorPosition(), 3);
}

void TestDecimalField::enterOnIntermediateText()
{
    QLineEdit *edit = field("lineEdit_SUP");
    edit->setFocus();
    QTest::keyClicks(edit, "150");
    // A QLineEdit with a validator signals the end of editing on Enter only when its text is
    // acceptable. 150 is not, so the text stays and no box appears until the field is left.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(edit->text(), QString("150"));
    QVERIFY(m_watcher->boxes().isEmpty());
    m_watcher->expectBoxes(1);
    leave(edit);
    QCOMPARE(m_watcher->boxes().size(), 1);
    QCOMPARE(m_watcher->boxes().first().text,
        QString("Il valore deve essere maggiore di 0 e inferiore a 100"));

    // Enter on an acceptable value rewrites it at once.
    m_watcher->clear();
    // The refused 150 was emptied on leaving, so typing 12 gives exactly "12".
    edit->setFocus();
    QTest::keyClicks(edit, "12");
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(edit->text(), QString("12.00"));
    QVERIFY(m_watcher->boxes().isEmpty());
}

void TestDecimalField::rewriteClearsResultOnce()
{
    QLineEdit *result = field("lineEdit_Risparmio");
    QLineEdit *edit = field("lineEdit_EER");
    edit->setFocus();
    QTest::keyClicks(edit, "3");
    // Set after typing, so that only the rewrite from "3" to "3.00" on leaving can be what clears
    // it.
    result->setText("12.34");
    leave(edit);
    QCOMPARE(edit->text(), QString("3.00"));
    QVERIFY(result->text().isEmpty());

    // Leaving a field already in its final form changes nothing.
    result->setText("12.34");
    edit->setFocus();
    // Needed for the last check to mean something: if the edit had no focus, leave() would return
    // at once and the result would stay unchanged without any check having run.
    QTRY_VERIFY(edit->hasFocus());
    leave(edit);
    QCOMPARE(result->text(), QString("12.34"));
}

BRISOLA_GUI_TEST_MAIN(TestDecimalField)
#include "tst_decimalfield.moc"
