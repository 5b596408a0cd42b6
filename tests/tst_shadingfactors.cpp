// The factor lookup of the main window: a new angle in an element's angle field
// fills its June, July and August factors from the shading tables, by angle
// class, latitude band and exposure.
#include "mainwindow/widget.h"
#include "reference/shadingreads.h"
#include "shadingfixture.h"
#include "support/fixtures.h"
#include "support/guitestmain.h"
#include "support/modalwatcher.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

using brisola::test::ModalWatcher;
using brisola::test::WorkDir;

namespace {

// Object names of the widgets that belong to one kind of shading; outputs holds June, July and
// August in that order, which kPreset and the expected lists share.
struct Family {
    const char *angle;
    const char *outputs[3];
};

// The codes are H for overhang, V for fin and O for obstruction. O is the fall-through, so a
// mistyped code would quietly test the obstruction fields.
Family family(const QString &code)
{
    if (code == u"H")
        return { "lineEdit_angcaratt_aggoriz_main",
            { "lineEdit_GiugnoFobH", "lineEdit_LuglioFobH", "lineEdit_AgostoFobH" } };
    if (code == u"V")
        return { "lineEdit_angcaratt_aggvert_main",
            { "lineEdit_GiugnoFobV", "lineEdit_LuglioFobV", "lineEdit_AgostoFobV" } };
    return { "lineEdit_angcaratt_ostr_main",
        { "lineEdit_GiugnoFobO", "lineEdit_LuglioFobO", "lineEdit_AgostoFobO" } };
}

// Start values that differ by month and from 1.00, so an untouched field can be told from one set
// to the neutral factor, and swapped months show up.
const QStringList kPreset { "0.50", "0.51", "0.52" };

} // namespace

// Drives the real main window over a fixture database. Each test calls prepare() to reach a known
// state, sets the text of an angle field, and then reads the three factor fields, the result
// field, the save button and the message boxes seen. The last test, cellBeyondRow(), goes straight
// to the cell reader instead.
class TestShadingFactors : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void factors_data();
    void factors();
    void commaInAngle();
    void rounding();
    void noLookup_data();
    void noLookup();
    void failures_data();
    void failures();
    void cellBeyondRow();

private:
    // findChild gives null when no child has this name and type, so the names used in the tests
    // must follow the window's object names.
    template <typename T> T *get(const char *name) { return m_window->findChild<T *>(name); }
    // Province and exposure chosen, the fin's side written, factors preset.
    void prepare(const QString &code, const QString &province, const QString &exposure);
    QStringList outputs(const QString &code);

    // Declared in order of creation; members are destroyed in reverse, so the window goes first
    // and the directory last.
    std::unique_ptr<WorkDir> m_dir;
    std::unique_ptr<ModalWatcher> m_watcher;
    std::unique_ptr<Widget> m_window;
};

// Runs before each test row, so a row that drops a table or deletes the file cannot affect the
// next one. The database is installed and the watcher started before the window is built.
void TestShadingFactors::init()
{
    m_dir = std::make_unique<WorkDir>();
    QVERIFY(m_dir->installDatabase(shadingfixture::sql()));
    m_watcher = std::make_unique<ModalWatcher>();
    m_window = std::make_unique<Widget>();
}

void TestShadingFactors::cleanup()
{
    // The window goes first, while its database directory and the watcher still exist.
    m_window.reset();
    m_watcher.reset();
    m_dir.reset();
}

void TestShadingFactors::prepare(
    const QString &code, const QString &province, const QString &exposure)
{
    get<QComboBox>("comboBox_Prov")->setCurrentText(province);
    // On a list that cannot be edited, setCurrentText ignores a text it does not contain; this
    // catches a province missing from the fixture.
    QCOMPARE(get<QComboBox>("comboBox_Prov")->currentText(), province);
    if (code == u"V") {
        // For a fin the column must follow the fin's own side. The glazed surface stays at SUD, so
        // reading the wrong field would show as the S column.
        get<QComboBox>("comboBox_esposizionesupvetr")->setCurrentText("SUD");
        get<QLineEdit>("lineEdit_esposizioneaggvertmain")->setText(exposure);
    } else {
        get<QComboBox>("comboBox_esposizionesupvetr")->setCurrentText(exposure);
        QCOMPARE(get<QComboBox>("comboBox_esposizionesupvetr")->currentText(), exposure);
    }
    // The presets are written after the selections, so whatever those change in the fields is
    // overwritten.
    const Family f = family(code);
    for (int month = 0; month < 3; ++month)
        get<QLineEdit>(f.outputs[month])->setText(kPreset[month]);
    // A filled result and an enabled button give the tests something to see being reset.
    get<QLineEdit>("lineEdit_Risparmio")->setText("12.34");
    get<QPushButton>("pushButton_SALVAMAIN")->setEnabled(true);
    // Forgets what was recorded while setting up, so later checks count only what the angle
    // causes.
    m_watcher->clear();
}

QStringList TestShadingFactors::outputs(const QString &code)
{
    const Family f = family(code);
    QStringList texts;
    for (const char *name : f.outputs)
        texts << get<QLineEdit>(name)->text();
    return texts;
}

void TestShadingFactors::factors_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("province");
    QTest::addColumn<QString>("exposure"); // the fin's side for V
    QTest::addColumn<QString>("angle");
    // Row and column count from 0, in the order of the tables: MI is in band 5, so SUD for an
    // overhang is 5 * 4 + 0 = 20 and EST for a fin is 5 * 5 + 2 = 27.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    // Overhang: 4 columns per band (S, SE_SO, E_O, N); MI and AA are in L6.
    // clang-format off
    QTest::newRow("H-15-row1")            << "H" << "MI" << "SUD"           << "15.00" << 1 << 20;
    QTest::newRow("H-60-row5")            << "H" << "MI" << "SUD"           << "60.00" << 5 << 20;
    // Just above the last class, the lookup still runs but reads row 0, where 60.00 reads row 5.
    QTest::newRow("H-60.5-row0")          << "H" << "MI" << "SUD"           << "60.5"  << 0 << 20;
    QTest::newRow("H-37.5-row3")          << "H" << "MI" << "OVEST"         << "37.50" << 3 << 22;
    QTest::newRow("H-lat47-L6")           << "H" << "AA" << "SUD-EST"       << "30.00" << 2 << 21;
    // A latitude of 47.5 lies beyond the last band and reads L1, so EST is column 0 * 4 + 2 = 2.
    QTest::newRow("H-lat47.5-L1")         << "H" << "BB" << "EST"           << "45.00" << 4 << 2;
    QTest::newRow("H-lat34-L1")           << "H" << "CC" << "SUD"           << "52.50" << 5 << 0;
    QTest::newRow("H-nord")               << "H" << "DD" << "NORD"          << "14.99" << 0 << 7;
    QTest::newRow("H-nordest-reads-S")    << "H" << "DD" << "NORD-EST"      << "20"    << 1 << 4;
    QTest::newRow("H-horizontal-reads-S") << "H" << "MI" << "P-ORIZZONTALE" << "20"    << 1 << 20;
    // Fin: 5 columns per band (S, SE_SO, E_O, NE_NO, N), side from the fin dialog.
    QTest::newRow("V-est")                << "V" << "MI" << "EST"           << "45.00" << 4 << 27;
    QTest::newRow("V-nordest")            << "V" << "AA" << "NORD-EST"      << "15.00" << 1 << 28;
    QTest::newRow("V-nord")               << "V" << "BB" << "NORD"          << "59.99" << 5 << 4;
    QTest::newRow("V-sudovest")           << "V" << "DD" << "SUD-OVEST"     << "10.00" << 0 << 6;
    // Obstruction: 3 columns per band (S, SE_SO, E_O), 8 angle classes.
    QTest::newRow("O-40-row7")            << "O" << "MI" << "SUD"           << "40.00" << 7 << 15;
    QTest::newRow("O-5-row1")             << "O" << "CC" << "OVEST"         << "5.00"  << 1 << 2;
    QTest::newRow("O-34.99-row6")         << "O" << "AA" << "SUD-OVEST"     << "34.99" << 6 << 16;
    QTest::newRow("O-60-row0")            << "O" << "MI" << "SUD"           << "60.00" << 0 << 15;
    // No north column: S of the province's own band (L2 here), not L3's first.
    QTest::newRow("O-nord-own-band")      << "O" << "DD" << "NORD"          << "35.00" << 7 << 3;
    QTest::newRow("O-nord-L6")            << "O" << "MI" << "NORD"          << "35.00" << 7 << 15;
    // clang-format on
}

void TestShadingFactors::factors()
{
    QFETCH(QString, code);
    QFETCH(QString, province);
    QFETCH(QString, exposure);
    QFETCH(QString, angle);
    QFETCH(int, row);
    QFETCH(int, column);
    prepare(code, province, exposure);

    // setText emits textChanged at once, so the lookup has finished by the next statement.
    get<QLineEdit>(family(code).angle)->setText(angle);

    QCOMPARE(outputs(code), shadingfixture::factors(row, column));
    QVERIFY(m_watcher->seen().isEmpty());
    // The old result no longer fits the new factors, so it must be cleared and saving must be
    // blocked.
    QVERIFY(get<QLineEdit>("lineEdit_Risparmio")->text().isEmpty());
    QVERIFY(!get<QPushButton>("pushButton_SALVAMAIN")->isEnabled());
}

void TestShadingFactors::commaInAngle()
{
    prepare("H", "MI", "SUD");
    auto *angle = get<QLineEdit>("lineEdit_angcaratt_aggoriz_main");
    int runs = 0;
    // Counts the signals that other listeners receive. Typing the comma gives one; a rewrite to a
    // point that did not block signals would make it two.
    connect(angle, &QLineEdit::textChanged, this, [&runs] { ++runs; });
    angle->setText("52,5");
    QCOMPARE(angle->text(), QString("52.5"));
    // Position 4 is the end of "52.5", so the rewrite must not throw the cursor back.
    QCOMPARE(angle->cursorPosition(), 4);
    QCOMPARE(runs, 1); // the rewrite is silent
    QCOMPARE(outputs("H"), shadingfixture::factors(5, 20));
}

void TestShadingFactors::rounding()
{
    // Two decimals on the exact double, ties to even.
    QVERIFY(brisola::test::execSql(m_dir->filePath("data.sqlite"),
        "UPDATE TABAGGORIZZGIU SET L6S = 0.125 WHERE rowid = 1;"
        "UPDATE TABAGGORIZZLUG SET L6S = 0.375 WHERE rowid = 1;"
        "UPDATE TABAGGORIZZAGO SET L6S = 1 WHERE rowid = 1;"));
    prepare("H", "MI", "SUD");
    // An angle of 10 is class 0, which is rowid 1, and MI with SUD is the L6S column, so exactly
    // the updated cells are read. The window was built before the update, so the values must be
    // fetched when the angle changes.
    get<QLineEdit>("lineEdit_angcaratt_aggoriz_main")->setText("10.00");
    // 0.125 and 0.375 are exact in binary and thus true ties: they go to the even digits 0.12 and
    // 0.38, where rounding half up would give 0.13. The whole number 1 is accepted and padded to
    // 1.00.
    QCOMPARE(outputs("H"), QStringList({ "0.12", "0.38", "1.00" }));
}

// Two outcomes need no table: a zero angle writes 1.00 for all three months, and an angle or fin
// side that cannot be used leaves the presets alone.
void TestShadingFactors::noLookup_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("exposure");
    QTest::addColumn<QString>("angle");
    QTest::addColumn<QStringList>("expected");
    const QStringList ones { "1.00", "1.00", "1.00" };
    // clang-format off
    QTest::newRow("H-zero")           << "H" << "SUD"       << "0.00"  << ones;
    QTest::newRow("V-zero")           << "V" << "EST"       << "0"     << ones;
    // Negative zero compares equal to zero, so it counts as no obstruction and not as a negative
    // angle.
    QTest::newRow("O-minus-zero")     << "O" << "SUD"       << "-0.0"  << ones;
    QTest::newRow("H-not-a-number")   << "H" << "SUD"       << "abc"   << kPreset;
    QTest::newRow("O-lone-point")     << "O" << "SUD"       << "."     << kPreset;
    QTest::newRow("V-side-seleziona") << "V" << "Seleziona" << "30.00" << kPreset;
    QTest::newRow("V-side-empty")     << "V" << ""          << "30.00" << kPreset;
    QTest::newRow("V-side-lowercase") << "V" << "est"       << "30.00" << kPreset;
    // clang-format on
}

// None of these reaches the database: with the file gone, no box appears.
void TestShadingFactors::noLookup()
{
    QFETCH(QString, code);
    QFETCH(QString, exposure);
    QFETCH(QString, angle);
    QFETCH(QStringList, expected);
    prepare(code, "MI", exposure);
    // Turns a needless lookup into a visible failure, since a missing file raises the warning
    // tested by the no-file row of failures_data().
    QVERIFY(QFile::remove(m_dir->filePath("data.sqlite")));

    get<QLineEdit>(family(code).angle)->setText(angle);

    QCOMPARE(outputs(code), expected);
    QVERIFY(m_watcher->seen().isEmpty());
    // The reset does not depend on the factors: it must happen even when the text was not a number
    // and nothing was written.
    QVERIFY(get<QLineEdit>("lineEdit_Risparmio")->text().isEmpty());
    QVERIFY(!get<QPushButton>("pushButton_SALVAMAIN")->isEnabled());

    // Clearing the angle resets the result but leaves the factors alone.
    get<QLineEdit>("lineEdit_Risparmio")->setText("12.34");
    get<QPushButton>("pushButton_SALVAMAIN")->setEnabled(true);
    get<QLineEdit>(family(code).angle)->clear();
    QCOMPARE(outputs(code), expected);
    QVERIFY(get<QLineEdit>("lineEdit_Risparmio")->text().isEmpty());
    QVERIFY(!get<QPushButton>("pushButton_SALVAMAIN")->isEnabled());
}

void TestShadingFactors::failures_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("province");
    // Run after prepare(), once the province is already chosen; an empty text leaves the database
    // as it is.
    QTest::addColumn<QString>("sql"); // "remove": no file
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    const QString db = "Errore Database o Dati";
    const QString prefix = "Si è verificato un errore durante l'elaborazione:\n";
    // clang-format off
    QTest::newRow("no-file") << "H" << "MI" << "remove" << "warning" << "Attenzione" << "Il database 'data.sqlite' non esiste.";
    QTest::newRow("empty-province") << "O" << "" << "" << "warning" << "Selezione Mancante" << "Seleziona una provincia (Sigla) da comboBox_Prov.";
    QTest::newRow("no-latitude-row") << "H" << "XX" << "" << "warning" << "Dati Non Trovati" << "Nessun dato di latitudine trovato per la sigla 'XX' in TABLATITUDINE.";
    QTest::newRow("text-latitude") << "V" << "TX" << "" << "critical" << "Errore Dati" << "Il valore di latitudine 'abc' per 'TX' non è un numero valido.";
    // A NULL latitude reads as empty text, so it is reported as an invalid number and not as a
    // missing row.
    QTest::newRow("null-latitude") << "H" << "NU" << "" << "critical" << "Errore Dati" << "Il valore di latitudine '' per 'NU' non è un numero valido.";
    QTest::newRow("no-latitude-table") << "O" << "MI" << "DROP TABLE TABLATITUDINE;" << "critical" << db << prefix + "no such table: TABLATITUDINE";
    // Rowids start at 1, so deleting those above 5 removes index 5, the class of 60 degrees. June
    // is still readable, which shows that a later month's failure must also hold back the earlier
    // values.
    QTest::newRow("july-too-few-rows") << "H" << "MI" << "DELETE FROM TABAGGORIZZLUG WHERE rowid > 5;" << "critical" << db << prefix + "Errore: indice di riga 5 non trovato nella tabella TABAGGORIZZLUG.";
    QTest::newRow("august-empty") << "V" << "MI" << "DELETE FROM TABAGGVERTAGO;" << "critical" << db << prefix + "Errore: indice di riga 5 non trovato nella tabella TABAGGVERTAGO.";
    QTest::newRow("null-cell") << "O" << "MI" << "UPDATE TABOSTRGIU SET L6S = NULL;" << "critical" << db << prefix + "Il valore '' dal database non è numerico.";
    QTest::newRow("text-cell") << "O" << "MI" << "UPDATE TABOSTRAGO SET L6S = 'n/d';" << "critical" << db << prefix + "Il valore 'n/d' dal database non è numerico.";
    QTest::newRow("no-table") << "H" << "MI" << "DROP TABLE TABAGGORIZZAGO;" << "critical" << db << prefix + "no such table: TABAGGORIZZAGO";
    // The lookup for MI and EST needs an L6 column, yet dropping L1N breaks it: the query names
    // the columns of all bands, not just the one wanted.
    QTest::newRow("no-column") << "V" << "MI" << "ALTER TABLE TABAGGVERTLUG DROP COLUMN L1N;" << "critical" << db << prefix + "no such column: L1N";
    // clang-format on
}

// A failure shows one box and writes none of the three factors.
void TestShadingFactors::failures()
{
    QFETCH(QString, code);
    QFETCH(QString, province);
    QFETCH(QString, sql);
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QString, text);
    // A province without a latitude row says so when it is picked.
    m_watcher->expectBoxes(province == u"XX" ? 1 : 0);
    // Makes a lookup possible for each kind: a fin needs a recognised side, or it would stop
    // before reaching the database.
    prepare(code, province, code == u"V" ? "EST" : "SUD");
    if (sql == u"remove")
        QVERIFY(QFile::remove(m_dir->filePath("data.sqlite")));
    else if (!sql.isEmpty())
        QVERIFY(brisola::test::execSql(m_dir->filePath("data.sqlite"), sql));

    // Angles in the last class, so a shortened table misses the row.
    m_watcher->expectBoxes(1);
    // 40 degrees is row 7 for an obstruction and 60 is row 5 for the other two, the highest row of
    // each table.
    get<QLineEdit>(family(code).angle)->setText(code == u"O" ? "40.00" : "60.00");

    // Checked before first() is used, which requires a list that is not empty.
    QCOMPARE(m_watcher->boxes().size(), 1);
    QCOMPARE(m_watcher->boxes().first().kind, kind);
    QCOMPARE(m_watcher->boxes().first().title, title);
    QCOMPARE(m_watcher->boxes().first().text, text);
    // The three cells must all be read and converted before any field is written; otherwise the
    // July and August failures would leave a new June value behind.
    QCOMPARE(outputs(code), kPreset);
}

void TestShadingFactors::cellBeyondRow()
{
    brisola::reference::Database db(m_dir->filePath("data.sqlite"));
    QVERIFY(db.isOpen());
    // Two column names are passed, so index 2 is one past the end. The reader must report this
    // with the table and row, and not read beyond the list.
    const brisola::reference::Read<double> cell
        = brisola::reference::readShadingCell(db, "TABOSTRGIU", { "L1S", "L1SE_SO" }, 3, 2);
    QVERIFY(!cell.ok());
    QCOMPARE(cell.failure().detail,
        QString("Errore: indice di colonna 2 non trovato nella tabella TABOSTRGIU (Riga 3)."));
    const brisola::reference::Read<double> inside
        = brisola::reference::readShadingCell(db, "TABOSTRGIU", { "L1S", "L1SE_SO" }, 3, 1);
    QVERIFY(inside.ok());
    // Index 1 is the last valid one. 3.01 is the fixture's June value at row 3, column 1, so a
    // mix-up of row and column would show.
    QCOMPARE(inside.value(), 3.01);
}

// Widgets need a running application object, so this test cannot use the main function without one
// that serves the pure calculations.
BRISOLA_GUI_TEST_MAIN(TestShadingFactors)
#include "tst_shadingfactors.moc"
