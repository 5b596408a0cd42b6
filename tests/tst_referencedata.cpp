// The reference file as the main window meets it: the connection rule, the
// pick lists and the latitude of the chosen province.
#include "mainwindow/widget.h"
#include "support/fixtures.h"
#include "support/guitestmain.h"
#include "support/modalwatcher.h"
#include "toolkit/referencedata.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>

using brisola::test::describe;
using brisola::test::ModalWatcher;
using brisola::test::StdoutCapture;
using brisola::test::WorkDir;

namespace {

// Copies the item texts in row order, so a whole list, its order included, can be checked with one
// QCOMPARE.
QStringList entries(QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace

// Qt Test pairs a slot with the _data slot of the same name and runs it once per row. The slots
// build their own WorkDir before anything reads the database. The widget is given no path, so what
// it loads depends on the folder set up before it is constructed.
class TestReferenceData : public QObject {
    Q_OBJECT

private slots:
    void listsOpenOnLastRow();
    void brokenFiles_data();
    void brokenFiles();
    void emptyAndRepeatedRows();
    void latitude_data();
    void latitude();
    void latitudeQueryError();
    void sessionChecksTheFileAtEachRead();
};

void TestReferenceData::listsOpenOnLastRow()
{
    WorkDir dir;
    QVERIFY(dir.installDatabase(brisola::test::mainListsSql()));
    // The watcher and the capture must exist before the widget, whose constructor already reads
    // the lists; a box or a note from that moment would otherwise be missed.
    ModalWatcher watcher;
    StdoutCapture out;
    Widget w;
    auto *prov = w.findChild<QComboBox *>("comboBox_Prov");
    auto *glass = w.findChild<QComboBox *>("comboBox_tipovetro");
    auto *exposure = w.findChild<QComboBox *>("comboBox_esposizionesupvetr");
    QCOMPARE(entries(prov), QStringList({ "MI", "RM", "TO", "XX", "Seleziona" }));
    QCOMPARE(prov->currentText(), QString("Seleziona"));
    QCOMPARE(glass->count(), 5);
    // Index 4 is the last of the five rows: the list opens on its final entry, not on row 0.
    QCOMPARE(glass->currentIndex(), 4);
    QCOMPARE(exposure->currentText(), QString("Seleziona"));
    // Filling the lists runs no handler: no latitude, no note, no box.
    QVERIFY(w.findChild<QLineEdit *>("lineEdit_Latitudine")->text().isEmpty());
    QCOMPARE(out.text(), QString());
    QVERIFY(watcher.seen().isEmpty());
}

void TestReferenceData::brokenFiles_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QStringList>("expected");

    const QString missing = "warning|Attenzione|Il database 'data.sqlite' non esiste.";
    // Six equal boxes: three lists, with two reads for each, one for the rows and one for the last
    // entry. The reads after the first failure still run and warn again.
    QTest::newRow("missing") << "none" << QStringList(6, missing);

    // clang-format off
    QTest::newRow("not-a-database") << "garbage" << QStringList { "warning|Errore Query|Errore durante la lettura delle province:\n'data.sqlite' non è un database SQLite", "warning|Errore Query|Errore durante la lettura dell’ultima provincia:\n'data.sqlite' non è un database SQLite", "warning|Errore Query|Errore durante la lettura del tipo di vetro:\n'data.sqlite' non è un database SQLite", "warning|Errore Query|Errore durante la lettura dell’ultimo tipo di vetro:\n'data.sqlite' non è un database SQLite", "warning|Errore Query|Errore durante la lettura delle esposizioni:\n'data.sqlite' non è un database SQLite", "warning|Errore Query|Errore durante la lettura dell’ultima esposizione:\n'data.sqlite' non è un database SQLite" };
    // What is wrong follows the line break (tst_referencefile has every kind).
    QTest::newRow("folder") << "folder" << QStringList(6, "critical|Errore Database|Errore di connessione al database:\n*");
    // A missing table breaks just the two reads of its own list, so two boxes are expected instead
    // of six.
    QTest::newRow("missing-table") << "no-glass" << QStringList { "warning|Errore Query|Errore durante la lettura del tipo di vetro:\nno such table: Tipo_vetro", "warning|Errore Query|Errore durante la lettura dell’ultimo tipo di vetro:\nno such table: Tipo_vetro" };
    // clang-format on
}

void TestReferenceData::brokenFiles()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, expected);
    WorkDir dir;
    // "missing" passes "none", which matches no branch here, so no data.sqlite is installed.
    if (setup == "garbage")
        QVERIFY(dir.installFile("data.sqlite", QByteArray(4096, 'x')));
    else if (setup == "folder")
        QVERIFY(QDir(dir.path()).mkdir("data.sqlite"));
    else if (setup == "no-glass")
        QVERIFY(dir.installDatabase(brisola::test::mainListsSql() + "DROP TABLE Tipo_vetro;"));

    ModalWatcher watcher;
    // The number of boxes is announced before the widget is built, because they open during its
    // construction.
    watcher.expectBoxes(int(expected.size()));
    Widget w;
    QStringList seen = describe(watcher.seen());
    // An expected text ending in '*' is a prefix: the star is chopped off and, if the seen text
    // starts with the rest, it is replaced by the expected one so that the comparison below
    // passes. qMin keeps the index valid when the counts differ, and QCOMPARE then reports the
    // difference.
    for (int i = 0; i < qMin(seen.size(), expected.size()); ++i) {
        if (expected.at(i).endsWith(u'*') && seen.at(i).startsWith(expected.at(i).chopped(1)))
            seen[i] = expected.at(i);
    }
    QCOMPARE(seen, expected);
    auto *glass = w.findChild<QComboBox *>("comboBox_tipovetro");
    // The glass list is the one to check because it fails in all the rows, "missing-table"
    // included. An empty combo box has current index -1.
    QCOMPARE(glass->count(), 0);
    QCOMPARE(glass->currentIndex(), -1);
    if (setup == "no-glass")
        QCOMPARE(w.findChild<QComboBox *>("comboBox_Prov")->currentText(), QString("Seleziona"));
}

void TestReferenceData::emptyAndRepeatedRows()
{
    WorkDir dir;
    // The extra statements run after the fixture's own. The glass rows become A, Seleziona, B,
    // Seleziona, so the last row's text stands at indexes 1 and 3.
    QVERIFY(dir.installDatabase(brisola::test::mainListsSql() + R"(
        DELETE FROM Esposizione;
        DELETE FROM Tipo_vetro;
        INSERT INTO Tipo_vetro VALUES ('A'), ('Seleziona'), ('B'), ('Seleziona');
    )"));
    ModalWatcher watcher;
    Widget w;
    auto *exposure = w.findChild<QComboBox *>("comboBox_esposizionesupvetr");
    // An empty table is not an error: the list stays empty with no current text, and no box opens.
    QCOMPARE(exposure->count(), 0);
    QCOMPARE(exposure->currentText(), QString());
    auto *glass = w.findChild<QComboBox *>("comboBox_tipovetro");
    QCOMPARE(glass->currentIndex(), 1); // the first of the repeated last rows
    QVERIFY(watcher.seen().isEmpty());
}

void TestReferenceData::latitude_data()
{
    QTest::addColumn<QString>("province");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("sql"); // applied to the fixture first
    // clang-format off
    QTest::newRow("real") << "MI" << "45.0" << QStringList() << "";
    // A whole number is shown without decimals, while the real 45.0 above keeps its ".0": the
    // format follows the type of the stored value.
    QTest::newRow("integer") << "RM" << "41" << QStringList() << "";
    QTest::newRow("text") << "TO" << "45°04'" << QStringList() << "";
    // XX is in the province list but has no latitude row. The box names the code, and the field is
    // emptied.
    QTest::newRow("no-row") << "XX" << "" << QStringList { "information|Info|Nessuna latitudine trovata per XX" } << "";
    // The placeholder is looked up like any code; its row holds an empty text.
    QTest::newRow("placeholder") << "Seleziona" << "" << QStringList() << "";
    // Reals stay in plain decimal notation, however large or small.
    QTest::newRow("real-large") << "XX" << "1000000.0" << QStringList() << "INSERT INTO TABLATITUDINE VALUES ('XX', 1000000.0, 45);";
    // XX has no row in the fixture, so the inserted one is its single match.
    QTest::newRow("real-small") << "XX" << "0.0001" << QStringList() << "INSERT INTO TABLATITUDINE VALUES ('XX', 0.0001, 45);";
    // clang-format on
}

void TestReferenceData::latitude()
{
    QFETCH(QString, province);
    QFETCH(QString, shown);
    QFETCH(QStringList, boxes);
    QFETCH(QString, sql);
    WorkDir dir;
    QVERIFY(dir.installDatabase(brisola::test::mainListsSql() + sql));
    ModalWatcher watcher;
    Widget w;
    auto *prov = w.findChild<QComboBox *>("comboBox_Prov");
    auto *latitude = w.findChild<QLineEdit *>("lineEdit_Latitudine");
    // The combo box signals a change only when the current entry really changes, so the selection
    // is first moved away from the province under test. "Seleziona", current at the start, is left
    // for MI; for MI itself the path is MI, RM, MI.
    prov->setCurrentText("MI");
    if (province == "MI")
        prov->setCurrentText("RM");
    // A marker text proves that the lookup writes the field: for "no-row" and "placeholder" it
    // must end up empty, not still "stale".
    latitude->setText("stale");
    watcher.clear();
    watcher.expectBoxes(int(boxes.size()));

    // Capturing starts after the preparatory selections, so their notes do not mix with the one
    // compared below.
    StdoutCapture out;
    prov->setCurrentText(province);
    QCOMPARE(latitude->text(), shown);
    QCOMPARE(describe(watcher.seen()), boxes);
    QCOMPARE(out.text(), "Hai selezionato: " + province + "\n");
}

void TestReferenceData::latitudeQueryError()
{
    WorkDir dir;
    QVERIFY(dir.installDatabase(brisola::test::mainListsSql()));
    ModalWatcher watcher;
    Widget w;
    auto *latitude = w.findChild<QLineEdit *>("lineEdit_Latitudine");
    w.findChild<QComboBox *>("comboBox_Prov")->setCurrentText("MI");
    QCOMPARE(latitude->text(), QString("45.0"));

    // The table goes after the widget has filled its lists and done one good lookup, so the
    // failure can come from the next lookup alone.
    QVERIFY(brisola::test::execSql(dir.filePath("data.sqlite"), "DROP TABLE TABLATITUDINE;"));
    StdoutCapture out;
    watcher.expectBoxes(1);
    w.findChild<QComboBox *>("comboBox_Prov")->setCurrentText("RM");
    QCOMPARE(describe(watcher.seen()),
        QStringList { "critical|Errore|Errore nella query:\nno such table: TABLATITUDINE" });
    QCOMPARE(latitude->text(), QString("45.0")); // kept after a failed lookup
    // The note is printed even though the lookup failed.
    QCOMPARE(out.text(), QString("Hai selezionato: RM\n"));

    // Without the file only the connection warning shows, and the note still comes.
    QVERIFY(QFile::remove(dir.filePath("data.sqlite")));
    watcher.clear();
    // A second capture keeps the note for TO apart from the one for RM already checked.
    StdoutCapture out2;
    watcher.expectBoxes(1);
    w.findChild<QComboBox *>("comboBox_Prov")->setCurrentText("TO");
    QCOMPARE(describe(watcher.seen()),
        QStringList { "warning|Attenzione|Il database 'data.sqlite' non esiste." });
    QCOMPARE(out2.text(), QString("Hai selezionato: TO\n"));
}

// Reads that share one connection still check the file each time: once it is
// gone, the next read warns and gives nothing, as a connection of its own would.
void TestReferenceData::sessionChecksTheFileAtEachRead()
{
    WorkDir dir;
    QVERIFY(dir.installDatabase(brisola::test::mainListsSql()));
    ModalWatcher watcher;
    // Declared before the session that receives its address, so it is destroyed after it.
    QWidget parent;
    const brisola::toolkit::PickListSource glass { brisola::reference::kGlassTypeList,
        "Errore durante la lettura del tipo di vetro:",
        "Errore durante la lettura dell’ultimo tipo di vetro:" };
    brisola::toolkit::ReferenceSession session(&parent);
    // Both reads succeed first on this session, which shows that it was working before the file is
    // removed.
    QCOMPARE(brisola::toolkit::readPickEntries(session, glass).size(), 5);
    QCOMPARE(
        brisola::toolkit::readLastPickEntry(session, glass), std::optional<QString>("Seleziona"));
    QVERIFY(watcher.seen().isEmpty());

    QVERIFY(QFile::remove(dir.filePath("data.sqlite")));
    // Two boxes for two reads: the session does not fall silent after its first warning.
    watcher.expectBoxes(2);
    QCOMPARE(brisola::toolkit::readPickEntries(session, glass), QStringList());
    // A failed read gives nullopt, which stays distinct from a last entry whose text is empty.
    QCOMPARE(brisola::toolkit::readLastPickEntry(session, glass), std::nullopt);
    QCOMPARE(describe(watcher.seen()),
        QStringList(2, "warning|Attenzione|Il database 'data.sqlite' non esiste."));
}

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file
// rather than in a header.
BRISOLA_GUI_TEST_MAIN(TestReferenceData)
#include "tst_referencedata.moc"
