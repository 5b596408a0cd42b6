// "CALCOLA" and "SALVA" of the main window on a small reference file whose
// results are worked out by hand, each failure class from a broken copy of
// it, and the savings report's save flow.
#include "mainwindow/widget.h"
#include "support/fixtures.h"
#include "support/guitestmain.h"
#include "support/modalwatcher.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTimeZone>

#include <csignal>
#include <sys/resource.h>

using brisola::test::ModalWatcher;
using brisola::test::StdoutCapture;
using brisola::test::WorkDir;

namespace {

// Milano (row 0, latitude band colonna10) with single clear glass (g = 0.5).
// TABFsh, June to August: PORIZZ 0.5, 1, 0; SUDI 0.6, 0.7, 0.8. F_W of the
// single glass: PORIZZ 1, SUDI 0.85. Horizontal irradiation 100, 200, 300
// MJ/m². Hour-angle columns other than colonna10 hold 0, so reading the wrong
// band divides by zero.
QString savingSql()
{
    QString hourAngles;
    // One value per month, from January. Those for June to August agree with the declinations
    // below at a latitude of 45.5°: for June, arccos(−tan 45.5° · tan 23.09°) = 115.71°.
    const char *colonna10[12]
        = { "70", "80", "90", "100", "110", "115.71", "113.22", "104.09", "95", "85", "75", "68" };
    // Each row has eleven values: nine zeros, the month's angle in tenth place for colonna10, and
    // a zero for colonna11.
    for (const char *value : colonna10)
        hourAngles += QStringLiteral("(0,0,0,0,0,0,0,0,0,%1,0),").arg(value);
    // Removes the comma after the last row, which SQL does not allow before the closing semicolon.
    hourAngles.chop(1);
    // Rows are found by position, so the insertion order matters. June to August are rows 2 to 4
    // of TABFsh, counted from 0, but rows 5 to 7 of the twelve-row tables. The other rows and
    // columns hold different values, and the three glass tables differ in PORIZZ, so that reading
    // the wrong place changes a result.
    return brisola::test::mainListsSql() + QStringLiteral(R"(
CREATE TABLE TABVETROPARAM (Ug REAL, g REAL);
INSERT INTO TABVETROPARAM VALUES (5.7, 0.5), (2.8, 0.75), (1.6, 0.67), (1.0, 0.5);
CREATE TABLE TABFsh (SUD, EST, OVEST, SE, SO, PORIZZ, SUDI, ESTI, OVESTI, SEI, SOI);
INSERT INTO TABFsh VALUES (0.3,0.3,0.3,0.3,0.3,0.3,0.3,0.3,0.3,0.3,0.3),
    (0.3,0.3,0.3,0.3,0.3,0.3,0.3,0.3,0.3,0.3,0.3),
    (0.1,0.9,0.9,0.9,0.9,0.5,0.6,0.9,0.9,0.9,0.9),
    (0.1,0.9,0.9,0.9,0.9,1.0,0.7,0.9,0.9,0.9,0.9),
    (0.1,0.9,0.9,0.9,0.9,0.0,0.8,0.9,0.9,0.9,0.9),
    (0.3,0.3,0.3,0.3,0.3,0.3,0.3,0.3,0.3,0.3,0.3);
CREATE TABLE TABFWVETROSINGOLO (SUD, E_O, SE_SO, PORIZZ, SUDI, E_O_I, SE_SO_I);
CREATE TABLE TABFWTUTTIVETRIDOPPI (SUD, E_O, SE_SO, PORIZZ, SUDI, E_O_I, SE_SO_I);
CREATE TABLE TABFWVETROTRIPLO (SUD, E_O, SE_SO, PORIZZ, SUDI, E_O_I, SE_SO_I);
INSERT INTO TABFWVETROSINGOLO VALUES (0.95,0.9,0.9,1.0,0.85,0.9,0.9), (0.95,0.9,0.9,1.0,0.85,0.9,0.9),
    (0.95,0.9,0.9,1.0,0.85,0.9,0.9), (0.95,0.9,0.9,1.0,0.85,0.9,0.9),
    (0.95,0.9,0.9,1.0,0.85,0.9,0.9), (0.95,0.9,0.9,1.0,0.85,0.9,0.9);
INSERT INTO TABFWTUTTIVETRIDOPPI SELECT SUD, E_O, SE_SO, 0.9, SUDI, E_O_I, SE_SO_I FROM TABFWVETROSINGOLO;
INSERT INTO TABFWVETROTRIPLO SELECT SUD, E_O, SE_SO, 0.8, SUDI, E_O_I, SE_SO_I FROM TABFWVETROSINGOLO;
CREATE TABLE RadsolarePORIZZ (GIU, LUG, AGO);
INSERT INTO RadsolarePORIZZ VALUES (100, 200, 300), (1, 1, 1), (1, 1, 1), (1, 1, 1);
CREATE TABLE RapportoProspetto6 (GIU, LUG, AGO);
INSERT INTO RapportoProspetto6 VALUES (0.3, 0.35, 0.4), (0.5, 0.5, 0.5), (0.5, 0.5, 0.5), (0.5, 0.5, 0.5);
CREATE TABLE Declinazionemediamensile (Declinazionemediamensile);
INSERT INTO Declinazionemediamensile VALUES (-20.9), (-13.0), (-2.4), (9.4), (18.8), (23.09),
    (21.18), (13.45), (2.2), (-9.6), (-18.9), (-23.0);
CREATE TABLE AngOrarioMedioMensile (colonna1, colonna2, colonna3, colonna4, colonna5, colonna6,
    colonna7, colonna8, colonna9, colonna10, colonna11);
INSERT INTO AngOrarioMedioMensile VALUES )")
        + hourAngles + u';';
}

// Month by month, and within a month H, V, O. reportWritten() pairs this list with its values by
// index, so the two orders must change together.
const char *const kFactorNames[9] = {
    "lineEdit_GiugnoFobH",
    "lineEdit_GiugnoFobV",
    "lineEdit_GiugnoFobO",
    "lineEdit_LuglioFobH",
    "lineEdit_LuglioFobV",
    "lineEdit_LuglioFobO",
    "lineEdit_AgostoFobH",
    "lineEdit_AgostoFobV",
    "lineEdit_AgostoFobO",
};

// The first two texts end in a line break, and the data rows append the detail to them; kZero is a
// complete message. Box texts are compared whole, so a changed blank or accent fails the test.
const QString kDataError = QStringLiteral(
    "Errore nella conversione dei dati (controlla gli input e i valori del database):\n");
const QString kIndexError = QStringLiteral(
    "Errore nell'accesso ai dati (l'indice della riga o colonna non esiste o è errato):\n");
const QString kZero = QStringLiteral(
    "Divisione per zero. Controlla che i valori (es. EER, GSOLOV, denominatori) non siano zero.");

// Gives an empty string when the file cannot be opened. Split into lines, that is a single part,
// so a check on the number of lines fails as it should.
QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// Each test, and each data row, gets its own folder, database, watcher and window from init(), so
// damage done to one database cannot reach the next row. What the tests share is the home folder.
// A typical test fills the form, changes the file or the fields, clicks, and then compares the
// boxes with the window's state.
class TestCalcola : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void results_data();
    void results();
    void failures_data();
    void failures();
    void zeroEerKeepsThermalSaving();
    void reportWritten();
    void reportDialogCancelled();
    void reportReplacesAfterConfirmation();
    void reportErrors_data();
    void reportErrors();

private:
    // findChild gives null when no child has both this name and this type, so the names used in
    // the tests must follow the object names of the window.
    template <typename T> T *get(const char *name) { return m_window->findChild<T *>(name); }
    QString text(const char *name) { return get<QLineEdit>(name)->text(); }
    void fill(const QString &exposure);
    void setField(const QString &name, const QString &value);
    // click() does nothing on a disabled button, as with a user. salva() therefore depends on an
    // earlier calcola() having enabled its button.
    void calcola() { get<QPushButton>("pushButton_CALCOLAMAIN")->click(); }
    void salva() { get<QPushButton>("pushButton_SALVAMAIN")->click(); }
    // Drives the save dialog: records what it showed and accepts `path`.
    void answerSaveDialogWith(const QString &path);

    // Lives as long as the test object, so reports saved in its Documents folder by one test are
    // still there for later ones.
    QTemporaryDir m_home;
    std::unique_ptr<WorkDir> m_dir;
    std::unique_ptr<ModalWatcher> m_watcher;
    std::unique_ptr<Widget> m_window;
    // Copied out while the save dialog is open, because the dialog is closed by the time the test
    // compares. init() empties it, so a record of an earlier test cannot satisfy a later one.
    struct DialogSeen {
        QString title;
        QString directory;
        QStringList files;
        QStringList filters;
        QString suffix;
        bool saveMode = false;
    } m_dialog;
};

void TestCalcola::initTestCase()
{
    // The save dialog proposes the Documents folder: keep it inside the test.
    qputenv("HOME", m_home.path().toUtf8());
    // On Linux, Qt looks in this folder for the user's own location of Documents. Pointing it at
    // an empty place makes Qt fall back to Documents under HOME, which is created below.
    qputenv("XDG_CONFIG_HOME", m_home.filePath(".config").toUtf8());
    QVERIFY(QDir(m_home.path()).mkpath("Documents"));
}

// The order matters: the window reads its lists while it is constructed, so the database must be
// installed and the watcher running before that.
void TestCalcola::init()
{
    m_dir = std::make_unique<WorkDir>();
    QVERIFY(m_dir->installDatabase(savingSql()));
    m_watcher = std::make_unique<ModalWatcher>();
    m_window = std::make_unique<Widget>();
    m_dialog = {};
}

// Reverse order of init(): the window goes while its watcher and its folder still exist.
void TestCalcola::cleanup()
{
    m_window.reset();
    m_watcher.reset();
    m_dir.reset();
}

// Milano, single clear glass, EER 3, 2 m², gtot 0.25.
void TestCalcola::fill(const QString &exposure)
{
    get<QComboBox>("comboBox_Prov")->setCurrentText("MI");
    get<QComboBox>("comboBox_tipovetro")->setCurrentText("Vetro singolo chiaro");
    get<QComboBox>("comboBox_esposizionesupvetr")->setCurrentText(exposure);
    get<QLineEdit>("lineEdit_EER")->setText("3.00");
    get<QLineEdit>("lineEdit_SUP")->setText("2.00");
    // Written after the glass has been chosen, because a new glass clears this field.
    get<QLineEdit>("lineEdit_gtotmain")->setText("0.25");
}

// Applies one entry of a data row. Two names are not fields: "SI" switches on the overhangs and
// obstructions and takes no value, and "glass" changes the glass list. Other names are those of
// line edits.
void TestCalcola::setField(const QString &name, const QString &value)
{
    if (name == "SI") {
        get<QRadioButton>("radioButton_SIPRESENAAGGOSTR")->setChecked(true);
    } else if (name == "glass") {
        auto *glass = get<QComboBox>("comboBox_tipovetro");
        if (value.isEmpty()) {
            // Leaves the list without entries, so its position is -1 and its text is empty.
            glass->clear();
        } else {
            // The new entry goes to the end of the list, at position 5, so CALCOLA looks for row 5
            // of TABVETROPARAM, while savingSql() creates rows 0 to 3.
            glass->addItem(value);
            glass->setCurrentText(value);
        }
        get<QLineEdit>("lineEdit_gtotmain")->setText("0.25"); // a new glass clears gtot
    } else {
        get<QLineEdit>(name.toLatin1().constData())->setText(value);
    }
}

// A field entry has the form "name=value". The SQL runs on the database after the form is filled.
// The thermal saving and the primary saving are compared as text with two decimals.
void TestCalcola::results_data()
{
    QTest::addColumn<QString>("exposure");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("thermal");
    QTest::addColumn<QString>("primary");
    // Horizontal plane: ΔQ = F_W·g·0.964·A·H·0.277778·F_ob·(1 − F_sh,fin) with
    // F_sh,fin = 0.75, 0.5, 1: 6.69445 + 26.7778 + 0 = 33.4722 kWh; times 1.95/3.
    // clang-format off
    QTest::newRow("horizontal") << "P-ORIZZONTALE" << QStringList() << "" << "33.47" << "21.76";
    // June F_ob = 0.50 · min(0.80, 0.90) = 0.4.
    QTest::newRow("smaller-of-fin-and-obstruction") << "P-ORIZZONTALE" << QStringList { "lineEdit_GiugnoFobH=0.50", "lineEdit_GiugnoFobV=0.80", "lineEdit_GiugnoFobO=0.90" } << "" << "29.46" << "19.15";
    // The expected value changes its factor below an EER of 2: 33.4722 · 1.05 / 1.99 = 17.66,
    // while the next row, exactly at 2, has 33.4722 · 1.95 / 2 = 32.64. The pair fixes on which
    // side the limit itself falls.
    QTest::newRow("eer-1.99") << "P-ORIZZONTALE" << QStringList { "lineEdit_EER=1.99" } << "" << "33.47" << "17.66";
    QTest::newRow("eer-2") << "P-ORIZZONTALE" << QStringList { "lineEdit_EER=2.00" } << "" << "33.47" << "32.64";
    // The comma counts as a decimal point and the blanks are ignored, so the area is again 2 and
    // the results equal those of the first row.
    QTest::newRow("comma-and-blanks") << "P-ORIZZONTALE" << QStringList { "lineEdit_SUP= 2,00 " } << "" << "33.47" << "21.76";
    // With gtot equal to g the screen takes nothing off the glass: F_sh,fin is 1 in the three
    // months, and the saving is zero without being an error.
    QTest::newRow("gtot-equals-g") << "P-ORIZZONTALE" << QStringList { "lineEdit_gtotmain=0.50" } << "" << "0.00" << "0.00";
    // A screen worse than the bare glass gives a negative saving, which is shown and not refused.
    // Here gtot/g = 1.2: June gives 26.7778 · 0.5 · (−0.2) = −2.68, July 53.5556 · (−0.2) =
    // −10.71, August 0, together −13.39.
    QTest::newRow("gtot-above-g") << "P-ORIZZONTALE" << QStringList { "lineEdit_gtotmain=0.60" } << "" << "-13.39" << "-8.70";
    // The column has no declared type, so SQLite keeps ' 0.5 ' as text with its blanks. It must be
    // read as 0.5 and give the same results as the numeric cell.
    QTest::newRow("text-cells") << "P-ORIZZONTALE" << QStringList() << "UPDATE TABFsh SET PORIZZ = ' 0.5 ' WHERE rowid = 3;UPDATE RadsolarePORIZZ SET GIU = 100 WHERE rowid = 1;" << "33.47" << "21.76";
    // An index on the column must not reorder the rows.
    QTest::newRow("indexed-column") << "P-ORIZZONTALE" << QStringList() << "CREATE INDEX fsh_porizz ON TABFsh (PORIZZ);" << "33.47" << "21.76";
    QTest::newRow("horizontal-facing-south") << "SUD" << QStringList { "lineEdit_angolosupinclinata=0.00", "lineEdit_gtotmain=0.25" } << "" << "0.00" << "0.00";
    // Vertical south: R_m from the beam ratio of a surface at latitude φ − 90°
    // (worked out with the sunset angle behind the wall), half sky, half ground.
    QTest::newRow("vertical-south") << "SUD" << QStringList() << "" << "26.19" << "17.02";
    // clang-format on
}

void TestCalcola::results()
{
    QFETCH(QString, exposure);
    QFETCH(QStringList, fields);
    QFETCH(QString, sql);
    QFETCH(QString, thermal);
    QFETCH(QString, primary);
    fill(exposure);
    // Split at the first equals sign: the name is before it and the value is all that follows.
    // "SI" has no sign, so its value is empty.
    for (const QString &field : fields)
        setField(field.section('=', 0, 0), field.section('=', 1));
    // Done when the window is already built and filled, so its lists come from the intact file and
    // the change is met by CALCOLA.
    if (!sql.isEmpty())
        QVERIFY(brisola::test::execSql(m_dir->filePath("data.sqlite"), sql));
    m_watcher->clear();

    calcola();

    QCOMPARE(m_watcher->boxes().size(), 0);
    QCOMPARE(text("lineEdit_Risparmio"), primary);
    QCOMPARE(m_window->SRisparmioAPPTERMKWHTOT, thermal);
    QVERIFY(get<QPushButton>("pushButton_SALVAMAIN")->isEnabled());
}

// The last column separates two groups. Where the click ends in an information or a warning, SALVA
// keeps its state; where it ends in a critical box, SALVA is switched off. The expected messages
// name rows counted from 0, while the SQL uses rowids, which start at 1: rowid 3 is "riga 2".
void TestCalcola::failures_data()
{
    QTest::addColumn<QString>("exposure");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("salvaStays");
    const QString hz = "P-ORIZZONTALE";
    const QString none;
    // clang-format off
    QTest::newRow("missing-field") << hz << QStringList { "lineEdit_EER=" } << none << "information" << "Selezioni obbligatorie" << "Compila tutti i campi, manca qualche selezione o inserimento" << true;
    QTest::newRow("si-without-element") << "SUD" << QStringList { "SI" } << none << "information" << "Selezioni obbligatorie" << "Non hai inserito l'aggetto e/o l'ostruzione" << true;
    // "REMOVE" is not SQL: failures() deletes the database file when it sees this word.
    QTest::newRow("no-database") << hz << QStringList() << "REMOVE" << "warning" << "Attenzione" << "Il database 'data.sqlite' non esiste." << true;
    QTest::newRow("no-latitude") << hz << QStringList() << "DELETE FROM TABLATITUDINE WHERE Sigla = 'MI';" << "warning" << "Errore Dati" << "Nessuna 'Latarrotondata' trovata per Sigla='MI' in TABLATITUDINE." << true;
    // A NULL latitude is reported like a missing row, while the text in the next row is a
    // conversion error and switches SALVA off.
    QTest::newRow("null-latitude") << hz << QStringList() << "UPDATE TABLATITUDINE SET Latarrotondata = NULL WHERE Sigla = 'MI';" << "warning" << "Errore Dati" << "Nessuna 'Latarrotondata' trovata per Sigla='MI' in TABLATITUDINE." << true;
    QTest::newRow("text-latitude") << hz << QStringList() << "UPDATE TABLATITUDINE SET Latarrotondata = 'nord' WHERE Sigla = 'MI';" << "critical" << "Errore Dati" << kDataError + "TABLATITUDINE, Latarrotondata di 'MI': 'nord' non è un numero" << false;
    QTest::newRow("latitude-query") << hz << QStringList() << "DROP TABLE TABLATITUDINE;" << "critical" << "Errore Database" << "Si è verificato un errore SQLite:\nno such table: TABLATITUDINE" << false;
    // The form has a single glass, yet the missing table is the one for triple glass: the three
    // F_W tables are read whichever glass is chosen.
    QTest::newRow("no-triple-table") << hz << QStringList() << "DROP TABLE TABFWVETROTRIPLO;" << "critical" << "Errore Database" << "Si è verificato un errore SQLite:\nno such table: TABFWVETROTRIPLO" << false;
    QTest::newRow("field-text") << hz << QStringList { "lineEdit_EER=tre" } << none << "critical" << "Errore Dati" << kDataError + "EER: 'tre' non è un numero" << false;
    // The factors are read after the tables, so a broken table wins.
    QTest::newRow("factor-text-after-tables") << hz << QStringList { "lineEdit_LuglioFobO=x" } << "DROP TABLE AngOrarioMedioMensile;" << "critical" << "Errore Database" << "Si è verificato un errore SQLite:\nno such table: AngOrarioMedioMensile" << false;
    QTest::newRow("factor-text") << hz << QStringList { "lineEdit_LuglioFobO=x" } << none << "critical" << "Errore Dati" << kDataError + "Luglio FobO: 'x' non è un numero" << false;
    QTest::newRow("fsh-text") << hz << QStringList() << "UPDATE TABFsh SET PORIZZ = 'metà' WHERE rowid = 3;" << "critical" << "Errore Dati" << kDataError + "TABFsh, riga 2, colonna PORIZZ: 'metà' non è un numero" << false;
    // Three rows remain, 0 to 2. June is read from row 2, and July is the first month whose row is
    // missing.
    QTest::newRow("fsh-short") << hz << QStringList() << "DELETE FROM TABFsh WHERE rowid >= 4;" << "critical" << "Errore Indice" << kIndexError + "TABFsh: la riga 3 non esiste (righe lette: 3)" << false;
    QTest::newRow("fw-null") << hz << QStringList() << "UPDATE TABFWVETROSINGOLO SET PORIZZ = NULL WHERE rowid = 5;" << "critical" << "Errore Dati" << kDataError + "TABFWVETROSINGOLO, riga 4, colonna PORIZZ: 'NULL' non è un numero" << false;
    // g divides gtot in F_sh,fin, so a zero here is caught as a division by zero.
    QTest::newRow("g-zero") << hz << QStringList() << "UPDATE TABVETROPARAM SET g = 0 WHERE rowid = 1;" << "critical" << "Errore Calcolo" << kZero << false;
    // F_sh,fin is 1 − f + f · gtot/g, with f taken from TABFsh. In July f is 1, so with gtot at 0
    // it becomes 1 − 1 + 0 = 0, and that is reported like a zero divisor.
    QTest::newRow("fsh-one-gtot-zero") << hz << QStringList { "lineEdit_gtotmain=0.00" } << none << "critical" << "Errore Calcolo" << kZero << false;
    // An infinite stored real is no number; an overflow of the arithmetic is
    // an unexpected failure rather than "inf" on screen.
    QTest::newRow("infinite-irradiation") << hz << QStringList() << "UPDATE RadsolarePORIZZ SET GIU = 9e999 WHERE rowid = 1;" << "critical" << "Errore Dati" << kDataError + "RadsolarePORIZZ, riga 0, colonna GIU: 'inf' non è un numero" << false;
    // Both inputs are finite numbers, 1e300 m² and 1e10 MJ/m², but their product is beyond the
    // largest double, about 1.8e308, so the error comes from the result and not from reading a
    // value.
    QTest::newRow("overflow") << hz << QStringList { "lineEdit_SUP=1" + QString(300, u'0') } << "UPDATE RadsolarePORIZZ SET GIU = 1e10 WHERE rowid = 1;" << "critical" << "Errore Inatteso" << "Si è verificato un errore:\nrisultato non finito nel calcolo di apporto solare (Giugno)" << false;
    // The two extra rows give TABVETROPARAM a row 5, so the g of the added glass is found and the
    // failure moves on to the choice of the F_W table, which has no match for this name.
    QTest::newRow("unknown-glass") << hz << QStringList { "glass=Vetro speciale" } << "INSERT INTO TABVETROPARAM VALUES (1, 0.4), (1, 0.4);" << "critical" << "Errore Dati" << kDataError + "nessuna tabella F_W per il tipo di vetro 'Vetro speciale'" << false;
    // Same glass without the extra rows: the search for g comes first and already fails, as the
    // table ends at row 3.
    QTest::newRow("glass-row-missing") << hz << QStringList { "glass=Vetro speciale" } << none << "critical" << "Errore Indice" << kIndexError + "TABVETROPARAM: la riga 5 non esiste (righe lette: 4)" << false;
    // An empty glass list has position -1: the last row of TABVETROPARAM.
    QTest::newRow("empty-glass-list") << hz << QStringList { "glass=" } << none << "critical" << "Errore Dati" << kDataError + "nessuna tabella F_W per il tipo di vetro ''" << false;
    // Position -1 stands for the last row, and an empty table has none, so this is an index error
    // and not a read outside the list.
    QTest::newRow("empty-glass-list-no-rows") << hz << QStringList { "glass=" } << "DELETE FROM TABVETROPARAM;" << "critical" << "Errore Indice" << kIndexError + "TABVETROPARAM: la riga -1 non esiste (righe lette: 0)" << false;
    // Seven rows remain, 0 to 6. June and July are found, and August needs row 7.
    QTest::newRow("declinations-short") << "SUD" << QStringList() << "DELETE FROM Declinazionemediamensile WHERE rowid > 7;" << "critical" << "Errore Indice" << kIndexError + "Declinazionemediamensile: la riga 7 non esiste (righe lette: 7)" << false;
    // A latitude of 44.0 selects a column of AngOrarioMedioMensile other than colonna10. Those
    // hold 0, which ends in the division by zero.
    QTest::newRow("wrong-band") << "SUD" << QStringList() << "UPDATE TABLATITUDINE SET Latarrotondata = 44.0 WHERE Sigla = 'MI';" << "critical" << "Errore Calcolo" << kZero << false;
    QTest::newRow("diffuse-text") << "SUD" << QStringList() << "UPDATE RapportoProspetto6 SET AGO = 'n.d.' WHERE rowid = 1;" << "critical" << "Errore Dati" << kDataError + "RapportoProspetto6, riga 0, colonna AGO: 'n.d.' non è un numero" << false;
    // clang-format on
}

void TestCalcola::failures()
{
    QFETCH(QString, exposure);
    QFETCH(QStringList, fields);
    QFETCH(QString, sql);
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(bool, salvaStays);
    fill(exposure);
    for (const QString &field : fields)
        setField(field.section('=', 0, 0), field.section('=', 1));
    if (sql == "REMOVE")
        QVERIFY(QFile::remove(m_dir->filePath("data.sqlite")));
    else if (!sql.isEmpty())
        QVERIFY(brisola::test::execSql(m_dir->filePath("data.sqlite"), sql));
    // A result of an earlier run, to see what the failure does to it.
    auto *salvaButton = get<QPushButton>("pushButton_SALVAMAIN");
    // SALVA is switched on by hand and marked values are written, because no calculation has run
    // yet. Afterwards they show whether the failure touched them.
    salvaButton->setEnabled(true);
    get<QLineEdit>("lineEdit_Risparmio")->setText("99.99");
    m_window->SRisparmioAPPTERMKWHTOT = "88.88";
    m_watcher->clear();
    // Announced before the click, since the box opens while the click is still being handled.
    m_watcher->expectBoxes(1);

    calcola();

    const auto boxes = m_watcher->boxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.front().kind, kind);
    QCOMPARE(boxes.front().title, title);
    QCOMPARE(boxes.front().text, message);
    QCOMPARE(salvaButton->isEnabled(), salvaStays);
    // The failure leaves the earlier figures in place, both the field on screen and the member
    // with the thermal saving, even where SALVA is switched off.
    QCOMPARE(text("lineEdit_Risparmio"), QString("99.99"));
    QCOMPARE(m_window->SRisparmioAPPTERMKWHTOT, QString("88.88"));
}

// The thermal saving does not depend on the EER, so it is already stored as 33.47 when the
// division by zero stops the primary saving. This is why a zero EER has its own test: the rows of
// failures() expect the old thermal value to stay.
void TestCalcola::zeroEerKeepsThermalSaving()
{
    fill("P-ORIZZONTALE");
    get<QLineEdit>("lineEdit_EER")->setText("0");
    m_watcher->clear();
    m_watcher->expectBoxes(1);
    calcola();
    QCOMPARE(m_watcher->boxes().size(), 1);
    QCOMPARE(m_watcher->boxes().front().title, QString("Errore Calcolo"));
    QCOMPARE(m_window->SRisparmioAPPTERMKWHTOT, QString("33.47"));
    QVERIFY(text("lineEdit_Risparmio").isEmpty());
    QVERIFY(!get<QPushButton>("pushButton_SALVAMAIN")->isEnabled());
}

void TestCalcola::answerSaveDialogWith(const QString &path)
{
    // The path is captured by value because the handler runs later, inside salva(), when this
    // function has long returned.
    m_watcher->setDialogHandler([this, path](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        // A dialog of another kind is closed at once. Left open, it would keep the test waiting.
        if (!files) {
            dialog->reject();
            return;
        }
        // Recorded before the decision below, so a test that cancels can still check what the
        // dialog offered.
        m_dialog.title = files->windowTitle();
        m_dialog.directory = files->directory().absolutePath();
        m_dialog.files = files->selectedFiles();
        m_dialog.filters = files->nameFilters();
        m_dialog.suffix = files->defaultSuffix();
        m_dialog.saveMode = files->acceptMode() == QFileDialog::AcceptSave;
        // An empty path stands for the user cancelling.
        if (path.isEmpty()) {
            files->reject();
            return;
        }
        // selectFile leaves the name field alone while it has the focus.
        if (auto *name = files->findChild<QLineEdit *>("fileNameEdit"))
            name->clearFocus();
        files->selectFile(path);
        dialog->accept(); // QFileDialog::accept, through the public base
    });
}

void TestCalcola::reportWritten()
{
    fill("SUD");
    // The overall factors are 0.50 · min(0.80, 0.90) = 0.4 for June, 1 for July and 0.75 ·
    // min(1.00, 0.60) = 0.45 for August, which lowers the primary saving of the vertical south
    // window from 17.02 to 10.19.
    const char *values[9]
        = { "0.50", "0.80", "0.90", "1.00", "1.00", "1.00", "0.75", "1.00", "0.60" };
    for (int i = 0; i < 9; ++i)
        get<QLineEdit>(kFactorNames[i])->setText(values[i]);
    const std::pair<const char *, const char *> quiet[] = {
        { "lineEdit_angcaratt_aggoriz_main", "25.00" },
        { "lineEdit_angcaratt_aggvert_main", "30.50" },
        { "lineEdit_angcaratt_ostr_main", "12.00" },
        { "lineEdit_esposizioneaggvertmain", "EST" },
    };
    for (const auto &[name, value] : quiet) {
        auto *field = get<QLineEdit>(name);
        // Writing an angle normally starts the factor lookup, which would replace the nine factors
        // just set. The blocker ends with each pass of the loop, so the fields work normally
        // afterwards.
        const QSignalBlocker blocker(field);
        field->setText(value);
    }
    calcola();
    QCOMPARE(text("lineEdit_Risparmio"), QString("10.19"));

    const QString path = m_home.filePath("Documents/mio_report"); // typed without extension
    answerSaveDialogWith(path);
    m_watcher->clear();
    m_watcher->expectBoxes(1);
    StdoutCapture out;
    // The report's time has whole seconds: one written at 10:20:30.9 reads 10:20:30, earlier than
    // a start taken at 10:20:30.5. The margin of a second on both sides absorbs this.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    salva();
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    QCOMPARE(m_dialog.title, QString("Salva Report"));
    QCOMPARE(m_dialog.directory, QDir(m_home.filePath("Documents")).absolutePath());
    QCOMPARE(m_dialog.files, QStringList { m_home.filePath("Documents/report_Schermatura_N.txt") });
    QCOMPARE(m_dialog.filters, QStringList { "File di testo (*.txt)" });
    QCOMPARE(m_dialog.suffix, QString("txt"));
    QVERIFY(m_dialog.saveMode);
    const auto boxes = m_watcher->boxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.front().kind, QString("information"));
    QCOMPARE(boxes.front().title, QString("Salvataggio Completato"));
    QCOMPARE(boxes.front().text, QString("Il file è stato salvato correttamente."));
    QVERIFY(out.text().isEmpty());

    // The path was given without an extension, so finding the file under this name shows that the
    // default suffix was added.
    QFile written(path + ".txt");
    QVERIFY(written.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = written.readAll().split('\n');
    QCOMPARE(lines.size(), 44); // 43 lines, each ended
    // Index 40 is the 41st line, the one with the time of saving. It is checked on its own because
    // it differs on each run.
    const QRegularExpressionMatch stamp
        = QRegularExpression("^Data: (\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d)$")
              .match(QString::fromLatin1(lines.at(40)));
    QVERIFY2(stamp.hasMatch(), lines.at(40).constData());
    const QDateTime read = QDateTime::fromString(stamp.captured(1), "dd/MM/yyyy HH:mm:ss");
    // The report gives Italian local time, whatever the zone of the machine. Building the value
    // with that zone lets it be compared with the two instants taken around the save.
    const QDateTime at(read.date(), read.time(), QTimeZone("Europe/Rome"));
    QVERIFY(at >= before && at <= after);
    // The fixed stamp of the expected file takes the place of the real one, so the remaining bytes
    // can be compared directly.
    lines[40] = "Data: 01/02/2024 10:20:30";
    QFile expected(QFINDTESTDATA("data/savingsreport_full.txt"));
    QVERIFY(expected.open(QIODevice::ReadOnly));
    QCOMPARE(lines.join('\n'), expected.readAll()); // byte for byte

    // Saving changes nothing in the window.
    QVERIFY(get<QPushButton>("pushButton_SALVAMAIN")->isEnabled());
    QCOMPARE(text("lineEdit_Risparmio"), QString("10.19"));
}

void TestCalcola::reportDialogCancelled()
{
    fill("P-ORIZZONTALE");
    calcola();
    answerSaveDialogWith(QString());
    m_watcher->clear();
    // Documents may already hold reports of other tests, so the listing is compared with itself
    // and not with an empty list.
    const QStringList before = QDir(m_home.filePath("Documents")).entryList(QDir::Files);
    salva();
    QCOMPARE(m_dialog.title, QString("Salva Report"));
    QVERIFY(m_watcher->boxes().isEmpty());
    QCOMPARE(QDir(m_home.filePath("Documents")).entryList(QDir::Files), before);
    QVERIFY(get<QPushButton>("pushButton_SALVAMAIN")->isEnabled());
}

void TestCalcola::reportReplacesAfterConfirmation()
{
    fill("P-ORIZZONTALE");
    calcola();
    const QString path = m_dir->filePath("esistente.txt");
    // The old content is 5000 bytes without a line break, so the 44 parts counted below can come
    // only from the new report.
    QVERIFY(m_dir->installFile("esistente.txt", QByteArray(5000, 'x')));
    m_watcher->setBoxAnswer(QMessageBox::Yes);
    answerSaveDialogWith(path);
    m_watcher->clear();
    // Two boxes: the dialog's question whether to replace the file, answered with Yes, and then
    // the message that the report was saved.
    m_watcher->expectBoxes(2);
    salva();
    const auto boxes = m_watcher->boxes();
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes.at(0).kind, QString("warning")); // the dialog's replace question
    QVERIFY(boxes.at(0).text.contains("esistente.txt"));
    QCOMPARE(boxes.at(1).title, QString("Salvataggio Completato"));
    const QStringList lines = readAll(path).split('\n');
    QCOMPARE(lines.size(), 44);
    QCOMPARE(lines.at(37), QString("21.76"));
    QCOMPARE(lines.at(34), QString("33.47"));
}

void TestCalcola::reportErrors_data()
{
    QTest::addColumn<QString>("target");
    // clang-format off
    QTest::newRow("missing-folder") << "manca/report.txt";
    QTest::newRow("write-fails")    << "esistente.txt";
    // clang-format on
}

void TestCalcola::reportErrors()
{
    QFETCH(QString, target);
    fill("P-ORIZZONTALE");
    calcola();
    const QByteArray old("vecchio report\n");
    // Installed for both rows, so the one with the missing folder also checks that a neighbouring
    // file survives the failure.
    QVERIFY(m_dir->installFile("esistente.txt", old));
    const QString path = m_dir->filePath(target);
    m_watcher->setBoxAnswer(QMessageBox::Yes);
    answerSaveDialogWith(path);
    m_watcher->clear();
    m_watcher->expectBoxes(QFile::exists(path) ? 2 : 1); // the replace question, then the failure

    // Files may not grow past a few bytes while the report is written, so the
    // write fails part way, after the old file would have been emptied.
    rlimit saved {};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    rlimit small = saved;
    // Lowers the soft limit alone. The hard limit stays, so the process may raise the soft one
    // again afterwards. The 43 lines of a report do not fit into 64 bytes.
    small.rlim_cur = 64;
    // Passing the limit raises SIGXFSZ, which by default ends the process. When it is ignored, the
    // write returns an error instead, and that is what the program has to report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    salva();
    // Limit and handler are restored before the first check, because a failed check returns from
    // the function and would leave the later tests, and their output files, under the limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    const auto boxes = m_watcher->boxes();
    QVERIFY(!boxes.isEmpty());
    // The failure is the last box; in the row with an existing file the replace question comes
    // before it.
    const auto &error = boxes.back();
    QCOMPARE(error.kind, QString("critical"));
    QCOMPARE(error.title, QString("Errore di Salvataggio"));
    QVERIFY2(error.text.startsWith("Si è verificato un errore durante il salvataggio del file:\n"),
        qPrintable(error.text));
    // The fixed beginning, line break included, is 59 characters long, so a longer text must carry
    // a description after it.
    QVERIFY(error.text.size() > 60); // the system's description follows
    for (const auto &box : boxes)
        QVERIFY(box.title != "Salvataggio Completato");
    // The old report must still hold its full text: a failed save may not cost the user the file
    // that was to be replaced.
    QFile existing(m_dir->filePath("esistente.txt"));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), old);
    // entryList sorts by name, so the expected names are in that order. A partly written report
    // left under another name would appear here as an extra entry.
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files)
        == (QStringList { "data.sqlite", "esistente.txt" }));
    // The result is still valid after the failure, so the user can save again to another place.
    QVERIFY(get<QPushButton>("pushButton_SALVAMAIN")->isEnabled());
}

BRISOLA_GUI_TEST_MAIN(TestCalcola)
#include "tst_calcola.moc"
