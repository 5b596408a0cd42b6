// The three gtot dialogs of the screens and their openers in the main window,
// driven through their widgets on small reference files.
#include "dialogs/infodialogschermincl.h"
#include "dialogs/infodialogschermoriz.h"
#include "dialogs/infodialogschermvert.h"
#include "mainwindow/widget.h"
#include "support/fixtures.h"
#include "support/guitestmain.h"
#include "support/modalwatcher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using brisola::test::ModalWatcher;
using brisola::test::WorkDir;

namespace {

// Row 1 ("Vetro doppio chiaro") holds Ug 1.0 and g 0.5; row 2 is stored as text.
const QString kScreenListsSql = QStringLiteral(R"(
CREATE TABLE Opacita (Opacita TEXT);
INSERT INTO Opacita VALUES ('Opaco'), ('Trasparente medio'), ('Molto trasparente'), ('Seleziona');
CREATE TABLE Colore (Coloreschermatura TEXT);
INSERT INTO Colore VALUES ('bianco'), ('pastello'), ('scuro'), ('nero'), ('Seleziona');
CREATE TABLE Posizione_scherm (Posizione TEXT);
INSERT INTO Posizione_scherm VALUES ('Esterna'), ('Interna'), ('Integrata tra due superfici vetrate'),
    ('Veneziana interna con alette a 45°'), ('Veneziana esterna con alette a 45°'),
    ('Veneziana integrata con alette a 45°'), ('Sopra il vetro'), ('Seleziona');
CREATE TABLE Opacitainclinate (Opacitainclinate TEXT);
INSERT INTO Opacitainclinate VALUES ('Opaco'), ('Trasparente medio'), ('Semi-opaco'), ('Seleziona');
CREATE TABLE TABVETROPARAM (Ug, g);
INSERT INTO TABVETROPARAM VALUES (5.7, 0.85), (1.0, 0.5), ('2.0', ' 0.6 '), (0.8, 0.4);
)");

// Its lookup must match the whole name: the type "Vetro doppio chiaro con rivestimento a bassa
// emissività" begins with the same words but belongs to the next row.
const QString kDoppio = QStringLiteral("Vetro doppio chiaro");

// The values index the table in names() and travel through the test rows as int, so their order
// has to match that table.
enum Kind { Vert, Incl, Oriz };

// Object names that differ between the dialogs.
struct Names {
    const char *opacity;
    const char *gtot;
    const char *calcola;
    const char *pulisci;
    const char *report;
    const char *esci;
    const char *glass;
    // Null for the parallel dialog, which has no exposure field. Code that goes through the fields
    // must check it before the lookup.
    const char *exposure;
};

// One entry per Kind, in the order of the enum. The strings must equal the object names in the
// forms letter by letter, irregular spellings included, because child() ends the program when a
// name is not found. The table is static, so the returned reference stays valid.
const Names &names(int kind)
{
    static const Names all[] = {
        { "comboBox_opacschervert", "lineEdit_gtotschermvert", "pushButton_CALCOLAGTOTschervert",
            "pushButton_PULISCIschervert", "pushButton_REPORTschervert",
            "pushButton_SALVAESCIschervert", "lineEdit_tipodivetroschermvert", nullptr },
        { "comboBox_opacscherincl", "lineEdit_gtotschermincl", "pushButton_CALCOLAGTOTscherincl",
            "pushButton_PULISCIschrincl", "pushButton_REPORTscherincl",
            "pushButton_SALVAESCIscherincl", "lineEdit_tipovetroschermincl",
            "lineEdit_esposizioneschermincl" },
        { "comboBox_opacscheroriz", "lineEdit_gtotschermoriz", "pushButton_CALCOLAGTOTscheroriz",
            "pushButton_PULISCIscheroriz", "pushButton_REPORTscheroriz",
            "pushButton_SALVAESCIscheroriz", "lineEdit_tipodivetroschermoriz",
            "lineEdit_esposizioneschermoriz" },
    };
    return all[kind];
}

// Builds one of the three dialogs and gives it its inputs as an opener would. The dialog hands its
// result to target, so each test declares target before the dialog and lets it live longer. The
// exposure is ignored for Vert. The result is typed as QDialog, so a test that changes the glass
// type later has to cast back to the real class.
std::unique_ptr<QDialog> makeDialog(int kind, QLineEdit *target, const QString &glass,
    const QString &exposure = QStringLiteral("SUD"))
{
    switch (kind) {
    case Vert: {
        auto d = std::make_unique<InfoDialog_Schermvert>(target, nullptr);
        d->setGlassType(glass);
        return d;
    }
    case Incl: {
        auto d = std::make_unique<InfoDialog_Schermincl>(target, nullptr);
        d->setGlassType(glass);
        d->setExposure(exposure);
        return d;
    }
    default: {
        auto d = std::make_unique<InfoDialog_Schermoriz>(target, nullptr);
        d->setGlassType(glass);
        d->setExposure(exposure);
        return d;
    }
    }
}

// Never returns null: a missing name or a wrong type ends the whole test program with the name in
// the message. Callers can therefore use the result directly, and a renamed widget is noticed at
// once.
template <typename T> T *child(QObject *window, const char *name)
{
    T *found = window->findChild<T *>(name);
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// Joins what the watcher noted as "kind|title|text", the form in which the tables write their
// expected boxes. An example is "warning|Attenzione|Il database 'data.sqlite' non esiste.".
QString boxLine(const ModalWatcher::Seen &s)
{
    return s.kind + u'|' + s.title + u'|' + s.text;
}

// Keeps the order in which the boxes appeared, so a comparison with a list checks their number,
// their order and their texts together.
QStringList boxLines(const ModalWatcher &watcher)
{
    QStringList out;
    for (const ModalWatcher::Seen &s : watcher.boxes())
        out << boxLine(s);
    return out;
}

} // namespace

// init() and cleanup() run around each row, so a test may drop tables or delete the database file
// without harming the next. Most tests follow one path: build a dialog with makeDialog, press
// "CALCOLA" through calcola, then look at the gtot field, at "REPORT" and at the boxes the watcher
// noted.
class TestScreenDialogs : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void construction_data();
    void construction();
    void pickListErrors();
    void parallelResults_data();
    void parallelResults();
    void parallelFailures_data();
    void parallelFailures();
    void failureOrder_data();
    void failureOrder();
    void tiltedResults_data();
    void tiltedResults();
    void noMethod_data();
    void noMethod();
    void changesClearResult_data();
    void changesClearResult();
    void handBack_data();
    void handBack();
    void openerRefusals_data();
    void openerRefusals();
    void openerHandsBack_data();
    void openerHandsBack();

private:
    // Selects the texts and presses "CALCOLA"; for the parallel dialog the
    // texts are opacity, colour and position.
    void calcola(QDialog *dialog, int kind, const QStringList &selection);

    std::unique_ptr<WorkDir> m_dir;
    // Answers and records the windows that open during a test. It has to exist before the first
    // dialog is built, since a failing read of a list shows its box during construction.
    std::unique_ptr<ModalWatcher> m_watcher;
};

// The database combines the main window's lists with those of the screens, because the opener
// tests build the whole main window and then a dialog from the same file. Tests that need other
// data change this file afterwards.
void TestScreenDialogs::init()
{
    m_dir = std::make_unique<WorkDir>();
    QVERIFY(m_dir->installDatabase(brisola::test::mainListsSql() + kScreenListsSql));
    m_watcher = std::make_unique<ModalWatcher>();
}

// Runs after a failed row too, so neither the watcher nor the folder of one row reaches the next.
// The watcher goes first, while the folder still exists.
void TestScreenDialogs::cleanup()
{
    m_watcher.reset();
    m_dir.reset();
}

// The number of texts decides how many lists are touched: three for the parallel dialog, one for
// the others, and none for an empty selection, which leaves the lists as they are. More than three
// would run past the array.
void TestScreenDialogs::calcola(QDialog *dialog, int kind, const QStringList &selection)
{
    const char *lists[]
        = { names(kind).opacity, "comboBox_coloreschervert", "comboBox_posizioneschervert" };
    // In a list that cannot be edited, setCurrentText() selects the matching entry and does
    // nothing when there is none. A misspelt text would thus leave the previous selection
    // standing.
    for (int i = 0; i < selection.size(); ++i)
        child<QComboBox>(dialog, lists[i])->setCurrentText(selection[i]);
    // click() runs the whole calculation before it returns, including any box that stops it, so
    // the result can be checked on the next line. A disabled button would ignore it.
    child<QPushButton>(dialog, names(kind).calcola)->click();
}

void TestScreenDialogs::construction_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QStringList>("opacities");
    // clang-format off
    QTest::newRow("vert") << int(Vert) << "Schermatura verticale o parallela" << QSize(576, 767) << "label_imageschermvert" << QStringList { "Opaco", "Trasparente medio", "Molto trasparente", "Seleziona" };
    QTest::newRow("incl") << int(Incl) << "Schermatura obliqua" << QSize(568, 577) << "label_imageschermincl" << QStringList { "Opaco", "Trasparente medio", "Semi-opaco", "Seleziona" };
    // The horizontal dialog's picture label has the same object name as that of the tilted one.
    // The two dialogs also share their opacity list, while the parallel one reads a list of its
    // own.
    QTest::newRow("oriz") << int(Oriz) << "Schermatura orizzontale" << QSize(568, 577) << "label_imageschermincl" << QStringList { "Opaco", "Trasparente medio", "Semi-opaco", "Seleziona" };
    // clang-format on
}

void TestScreenDialogs::construction()
{
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QSize, size);
    QFETCH(QString, picture);
    QFETCH(QStringList, opacities);
    // The icon file is put in the work folder before the dialog is built, since the window icon
    // checked below is set by then.
    QVERIFY(m_dir->installFile("app_icon.png", [] {
        QFile f(":/Brisolaresource/images/app_icon.png");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }()));
    QLineEdit target;
    const auto dialog = makeDialog(kind, &target, kDoppio);
    const Names &n = names(kind);
    QCOMPARE(dialog->windowTitle(), title);
    QCOMPARE(dialog->size(), size);
    QVERIFY(!dialog->windowIcon().isNull());
    auto *label = child<QLabel>(dialog.get(), "label_titolo");
    QCOMPARE(label->text(), title);
    QCOMPARE(label->font().pointSize(), 14);
    QCOMPARE(label->alignment(), Qt::AlignCenter);
    QVERIFY(!child<QLabel>(dialog.get(), qPrintable(picture))->pixmap().isNull());

    // The entries must appear in the order of the table, placeholder included. The dialog starts
    // on "Seleziona", which is the last entry of each list in the test data.
    auto *opacity = child<QComboBox>(dialog.get(), n.opacity);
    QStringList items;
    for (int i = 0; i < opacity->count(); ++i)
        items << opacity->itemText(i);
    QCOMPARE(items, opacities);
    QCOMPARE(opacity->currentText(), QString("Seleziona"));
    if (kind == Vert) {
        QCOMPARE(child<QComboBox>(dialog.get(), "comboBox_coloreschervert")->currentText(),
            QString("Seleziona"));
        // Seven positions and the placeholder.
        QCOMPARE(child<QComboBox>(dialog.get(), "comboBox_posizioneschervert")->count(), 8);
        QCOMPARE(child<QComboBox>(dialog.get(), "comboBox_posizioneschervert")->currentText(),
            QString("Seleziona"));
    }
    QCOMPARE(child<QLineEdit>(dialog.get(), n.glass)->text(), kDoppio);
    // These fields only show values: glass and exposure come from the setters, gtot from the
    // calculation. The parallel dialog's null exposure name is skipped.
    for (const char *field : { n.glass, n.exposure, n.gtot }) {
        if (field)
            QVERIFY2(!child<QLineEdit>(dialog.get(), field)->isEnabled(), field);
    }
    // There is nothing to report before a first good calculation.
    QVERIFY(!child<QPushButton>(dialog.get(), n.report)->isEnabled());
    QCOMPARE(child<QPushButton>(dialog.get(), n.esci)->text(), QString("SALVA ED ESCI"));
    QVERIFY(!child<QPushButton>(dialog.get(), n.calcola)->icon().isNull());
    QVERIFY(m_watcher->seen().isEmpty());
}

// Each list is read twice, once for its entries and once for its last entry, and each failing read
// shows its own box. The parallel dialog with three lists gives 6 boxes, the other two with one
// list give 2 each. Construction goes on after a failure, which is why the later boxes appear at
// all.
void TestScreenDialogs::pickListErrors()
{
    // Takes the place of the database from init(): the glass table is there, but none of the
    // lists.
    QVERIFY(m_dir->installDatabase(QStringLiteral("CREATE TABLE TABVETROPARAM (Ug, g);")));
    QLineEdit target;
    {
        m_watcher->expectBoxes(6);
        const auto dialog = makeDialog(Vert, &target, kDoppio);
        QCOMPARE(boxLines(*m_watcher),
            QStringList({
                "warning|Errore Query|Errore durante la lettura delle opacita:\nno such table: "
                "Opacita",
                "warning|Errore Query|Errore durante la lettura dell’ultima opacita:\nno such "
                "table: Opacita",
                "warning|Errore Query|Errore durante la lettura dei colori:\nno such table: Colore",
                "warning|Errore Query|Errore durante la lettura dell’ultimo colore:\nno such "
                "table: Colore",
                "warning|Errore Query|Errore durante la lettura delle posizioni:\nno such table: "
                "Posizione_scherm",
                "warning|Errore Query|Errore durante la lettura dell’ultima posizione:\nno such "
                "table: Posizione_scherm",
            }));
    }
    for (int kind : { Incl, Oriz }) {
        // Forgets the boxes of the previous dialog, so that the comparison below sees those of
        // this one alone.
        m_watcher->clear();
        m_watcher->expectBoxes(2);
        const auto dialog = makeDialog(kind, &target, kDoppio);
        QCOMPARE(boxLines(*m_watcher),
            QStringList({
                "warning|Errore Query|Errore durante la lettura delle opacita:\nno such table: "
                "Opacitainclinate",
                "warning|Errore Query|Errore durante la lettura dell’ultima opacita:\nno such "
                "table: Opacitainclinate",
            }));
    }
    // Without the file, each of the two reads of every list says so.
    QVERIFY(QFile::remove(m_dir->filePath("data.sqlite")));
    m_watcher->clear();
    {
        m_watcher->expectBoxes(6);
        const auto dialog = makeDialog(Vert, &target, kDoppio);
        // The missing file does not shorten the sequence: there are still 6 boxes, and the last
        // one is compared in full.
        QCOMPARE(m_watcher->boxes().size(), 6);
        QCOMPARE(boxLine(m_watcher->boxes().last()),
            QString("warning|Attenzione|Il database 'data.sqlite' non esiste."));
    }
}

// The rows differ in position, opacity and colour, and the expected text has two decimals. Apart
// from the last one they use the glass row with Ug 1.0 and g 0.5.
void TestScreenDialogs::parallelResults_data()
{
    QTest::addColumn<QString>("glass");
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("esterna") << kDoppio << QStringList { "Opaco", "bianco", "Esterna" } << "0.02";
    QTest::newRow("interna") << kDoppio << QStringList { "Trasparente medio", "pastello", "Interna" } << "0.39";
    QTest::newRow("integrata") << kDoppio << QStringList { "Molto trasparente", "nero", "Integrata tra due superfici vetrate" } << "0.27";
    // The position texts must match the list entries exactly, down to the degree sign, because
    // they are used to select the entry.
    QTest::newRow("ven-interna") << kDoppio << QStringList { "Opaco", "bianco", "Veneziana interna con alette a 45°" } << "0.36";
    QTest::newRow("ven-integrata") << kDoppio << QStringList { "Trasparente medio", "pastello", "Veneziana integrata con alette a 45°" } << "0.17";
    QTest::newRow("integrata-tie") << kDoppio << QStringList { "Trasparente medio", "pastello", "Integrata tra due superfici vetrate" } << "0.18";
    // Row 2 is stored as the texts "2.0" and " 0.6 ": GM = 1.875, gtot = 0.441.
    QTest::newRow("text-row") << "Vetro doppio chiaro con rivestimento a bassa emissività" << QStringList { "Trasparente medio", "pastello", "Interna" } << "0.44";
    // clang-format on
}

void TestScreenDialogs::parallelResults()
{
    QFETCH(QString, glass);
    QFETCH(QStringList, selection);
    QFETCH(QString, expected);
    QLineEdit target;
    const auto dialog = makeDialog(Vert, &target, glass);
    calcola(dialog.get(), Vert, selection);
    QCOMPARE(child<QLineEdit>(dialog.get(), "lineEdit_gtotschermvert")->text(), expected);
    // "REPORT" becomes available together with the result, and no box appears on the way.
    QVERIFY(child<QPushButton>(dialog.get(), "pushButton_REPORTschervert")->isEnabled());
    QVERIFY(m_watcher->seen().isEmpty());
}

void TestScreenDialogs::parallelFailures_data()
{
    QTest::addColumn<QString>("sql"); // applied after a first good result; "-" removes the file
    QTest::addColumn<QString>("glass");
    QTest::addColumn<QString>("box");
    // clang-format off
    QTest::newRow("missing-file") << "-" << kDoppio << "warning|Attenzione|Il database 'data.sqlite' non esiste.";
    QTest::newRow("query") << "DROP TABLE TABVETROPARAM;" << kDoppio << "critical|Errore Query|Impossibile leggere i dati da TABVETROPARAM: no such table: TABVETROPARAM";
    // The table exists but has no rows. This has a message of its own, different from that of a
    // failed query.
    QTest::newRow("empty") << "DELETE FROM TABVETROPARAM;" << kDoppio << "critical|Errore Database|La tabella TABVETROPARAM è vuota. Nessun dato da caricare.";
    // Every row is converted, not only the chosen one.
    QTest::newRow("text-g") << "UPDATE TABVETROPARAM SET g = 'abc' WHERE rowid = 4;" << kDoppio << "critical|Errore Dati Database|Valore non numerico trovato in TABVETROPARAM:\nUg='0.8', g='abc'.\nImpossibile continuare.\n(il valore di g 'abc' non è un numero decimale con il punto)";
    // NULL shows as an empty value between the quotes, and the last line of the message tells it
    // apart from an empty text. The broken row is the first, while the chosen glass reads the
    // second.
    QTest::newRow("null-ug") << "UPDATE TABVETROPARAM SET Ug = NULL WHERE rowid = 1;" << kDoppio << "critical|Errore Dati Database|Valore non numerico trovato in TABVETROPARAM:\nUg='', g='0.85'.\nImpossibile continuare.\n(il valore di Ug è vuoto (NULL))";
    // The database is left as it is: the fault is in the glass type alone.
    QTest::newRow("unknown-glass") << "" << "Vetro blindato" << "warning|Errore Vetro|Tipo di vetro non riconosciuto o dati non trovati nel database.";
    // The glass type is known, but its row, the fourth, is gone. The message is the same as for an
    // unknown type.
    QTest::newRow("row-missing") << "DELETE FROM TABVETROPARAM WHERE rowid = 4;" << "Triplo vetro con rivestimento a bassa emissività" << "warning|Errore Vetro|Tipo di vetro non riconosciuto o dati non trovati nel database.";
    // Zero is a valid number, so the row passes the conversion. The calculation stops only when it
    // has to divide by it, which takes the chosen row, here the second.
    QTest::newRow("ug-zero") << "UPDATE TABVETROPARAM SET Ug = 0 WHERE rowid = 2;" << kDoppio << "critical|Errore di Calcolo|Divisione per zero nel calcolo di GM. Controllare i valori di ug, G1, G2, G3, G4.";
    // clang-format on
}

// A press that stops leaves the shown result and "REPORT" as they were.
void TestScreenDialogs::parallelFailures()
{
    QFETCH(QString, sql);
    QFETCH(QString, glass);
    QFETCH(QString, box);
    QLineEdit target;
    const auto dialog = makeDialog(Vert, &target, kDoppio);
    // A first good result, 0.36, has to be on show: only then can the checks at the end prove that
    // the failing press kept it.
    calcola(dialog.get(), Vert, { "Opaco", "bianco", "Veneziana interna con alette a 45°" });
    QCOMPARE(child<QLineEdit>(dialog.get(), "lineEdit_gtotschermvert")->text(), QString("0.36"));

    // The file is changed while the dialog is open. The press that follows must notice, so the
    // glass data cannot come from a copy kept since the first calculation.
    if (sql == "-")
        QVERIFY(QFile::remove(m_dir->filePath("data.sqlite")));
    else if (!sql.isEmpty())
        QVERIFY(brisola::test::execSql(m_dir->filePath("data.sqlite"), sql));
    // Setting the glass type does not clear a shown result. In the rows that keep kDoppio this
    // sets the same type again.
    static_cast<InfoDialog_Schermvert *>(dialog.get())->setGlassType(glass);
    m_watcher->expectBoxes(1);
    // Pressed directly and not through calcola(), because the lists still hold the selections of
    // the first press.
    child<QPushButton>(dialog.get(), "pushButton_CALCOLAGTOTschervert")->click();

    QCOMPARE(boxLines(*m_watcher), QStringList { box });
    QCOMPARE(child<QLineEdit>(dialog.get(), "lineEdit_gtotschermvert")->text(), QString("0.36"));
    QVERIFY(child<QPushButton>(dialog.get(), "pushButton_REPORTschervert")->isEnabled());
}

// The three dialogs check the same faults in different ways, so each has its own list of five
// boxes, one for each entry of steps in failureOrder. An empty text stands for a press that stops
// without a box.
void TestScreenDialogs::failureOrder_data()
{
    QTest::addColumn<int>("kind");
    // One box (or none) per step; each step mends the previous fault.
    QTest::addColumn<QStringList>("boxes");
    // clang-format off
    QTest::newRow("vert") << int(Vert) << QStringList { "critical|Errore Database|La tabella TABVETROPARAM è vuota. Nessun dato da caricare.", "critical|Errore Dati Database|Valore non numerico trovato in TABVETROPARAM:\nUg='1.0', g='mezzo'.\nImpossibile continuare.\n(il valore di g 'mezzo' non è un numero decimale con il punto)", "critical|Errore Dati Database|Valore non numerico trovato in TABVETROPARAM:\nUg='1.0', g=''.\nImpossibile continuare.\n(il valore di g è vuoto (NULL))", "warning|Errore Vetro|Tipo di vetro non riconosciuto o dati non trovati nel database.", "information|Attenzione|Mancano alcune selezioni" };
    // The text 'mezzo' and the NULL in the second and third steps bring no box here, yet still no
    // result. With the numbers in order, the fourth step is back at the unknown glass.
    QTest::newRow("incl") << int(Incl) << QStringList { "warning|Errore Dati|Errore: indice 'sceltavetro' (4) non valido per i dati Gsolov recuperati.", "", "", "warning|Errore Dati|Errore: indice 'sceltavetro' (4) non valido per i dati Gsolov recuperati.", "information|Attenzione|Seleziona l'opacità della schermatura." };
    // Here the text 'mezzo' is reported as a conversion error, and the NULL in the third step
    // brings no box. The index 4 is the unknown glass type, which stands for a fifth row that the
    // table lacks.
    QTest::newRow("oriz") << int(Oriz) << QStringList { "warning|Errore Dati|Tipo di vetro 'Vetro blindato' non trovato o indice (sceltavetro=4) non valido per i dati del database.", "critical|Errore Dati|Errore nella conversione di un valore 'g' dal database.", "", "warning|Errore Dati|Tipo di vetro 'Vetro blindato' non trovato o indice (sceltavetro=4) non valido per i dati del database.", "information|Attenzione|Seleziona l'opacità della schermatura." };
    // clang-format on
}

// The database and the glass row are checked before the selections.
void TestScreenDialogs::failureOrder()
{
    QFETCH(int, kind);
    QFETCH(QStringList, boxes);
    const QString file = m_dir->filePath("data.sqlite");
    QVERIFY(brisola::test::execSql(file, "DELETE FROM TABVETROPARAM;"));
    QLineEdit target;
    // Starts with every fault present at once: no rows, an unknown glass type and lists left on
    // "Seleziona". The box that appears first shows which check comes first.
    auto dialog = makeDialog(kind, &target, "Vetro blindato");
    auto *calc = child<QPushButton>(dialog.get(), names(kind).calcola);
    // setGlassType() belongs to each concrete class and not to QDialog, so the cast must follow
    // the kind the dialog was made with.
    auto setGlass = [&](const QString &glass) {
        if (kind == Vert)
            static_cast<InfoDialog_Schermvert *>(dialog.get())->setGlassType(glass);
        else if (kind == Incl)
            static_cast<InfoDialog_Schermincl *>(dialog.get())->setGlassType(glass);
        else
            static_cast<InfoDialog_Schermoriz *>(dialog.get())->setGlassType(glass);
    };
    // The statements build on each other: the inserted rows stay, and the value 'mezzo' becomes
    // first NULL and then 0.5. Each entry must therefore run once and in this order.
    const QString steps[] = {
        QString(), // empty table, unknown glass, lists on "Seleziona"
        "INSERT INTO TABVETROPARAM VALUES (5.7, 0.85), (1.0, 'mezzo'), (1.6, 0.67), (0.8, 0.4);",
        "UPDATE TABVETROPARAM SET g = NULL WHERE g = 'mezzo';",
        "UPDATE TABVETROPARAM SET g = 0.5 WHERE g IS NULL;",
        QString(), // and a known glass type
    };
    // One dialog is kept for all five presses. The outcome changes with the file, so the dialog
    // reads the glass table again at each "CALCOLA".
    for (int i = 0; i < 5; ++i) {
        if (!steps[i].isEmpty())
            QVERIFY(brisola::test::execSql(file, steps[i]));
        // The last step mends the glass type, leaving the selections as the one remaining fault.
        if (i == 4)
            setGlass(kDoppio);
        m_watcher->clear();
        // A step with an empty text must show no box at all, which the comparison with an empty
        // list confirms.
        m_watcher->expectBoxes(boxes[i].isEmpty() ? 0 : 1);
        calc->click();
        QCOMPARE(
            boxLines(*m_watcher), boxes[i].isEmpty() ? QStringList() : QStringList { boxes[i] });
        // Holds after each step: a press that stops never leaves a number behind, and "REPORT"
        // stays disabled.
        QVERIFY(child<QLineEdit>(dialog.get(), names(kind).gtot)->text().isEmpty());
        QVERIFY(!child<QPushButton>(dialog.get(), names(kind).report)->isEnabled());
    }
}

// The result is g times a reduction factor, shown with two decimals. For the tilted screen "Opaco"
// has the factor 0.25: 0.5 × 0.25 = 0.125 lies exactly halfway and is shown as "0.12", not "0.13".
void TestScreenDialogs::tiltedResults_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("glass");
    QTest::addColumn<QString>("exposure");
    QTest::addColumn<QString>("opacity");
    QTest::addColumn<QString>("extraSql");
    QTest::addColumn<QString>("expected");
    // g 0.5 unless said otherwise.
    // clang-format off
    QTest::newRow("incl-opaco") << int(Incl) << kDoppio << "SUD" << "Opaco" << "" << "0.12";
    QTest::newRow("incl-medio") << int(Incl) << kDoppio << "OVEST" << "Trasparente medio" << "" << "0.17";
    QTest::newRow("oriz-opaco-sud") << int(Oriz) << kDoppio << "SUD" << "Opaco" << "" << "0.23";
    // This row and the next two differ only in the exposure: 0.29 for SUD, 0.35 for EST and 0.32
    // for SUD-OVEST, which lies between them. For the horizontal screen the factor depends on the
    // exposure as well as on the opacity.
    QTest::newRow("oriz-medio-sud") << int(Oriz) << kDoppio << "SUD" << "Trasparente medio" << "" << "0.29";
    QTest::newRow("oriz-medio-est") << int(Oriz) << kDoppio << "EST" << "Trasparente medio" << "" << "0.35";
    QTest::newRow("oriz-medio-sudovest") << int(Oriz) << kDoppio << "SUD-OVEST" << "Trasparente medio" << "" << "0.32";
    // g stored as the text " 0.6 ": 0.6 × 0.25 and 0.6 × 0.6.
    QTest::newRow("incl-text-g") << int(Incl) << "Vetro doppio chiaro con rivestimento a bassa emissività" << "SUD" << "Opaco" << "" << "0.15";
    QTest::newRow("oriz-text-g") << int(Oriz) << "Vetro doppio chiaro con rivestimento a bassa emissività" << "EST" << "Opaco" << "" << "0.36";
    // clang-format on
    // A glass type outside the four reads the fifth row when there is one.
    const QString fifth = "INSERT INTO TABVETROPARAM VALUES (3.0, 0.3);";
    // 0.075 lies just below the tie
    // clang-format off
    QTest::newRow("incl-fifth-row") << int(Incl) << "Vetro blindato" << "SUD"     << "Opaco" << fifth << "0.07";
    // 0.1575
    QTest::newRow("oriz-fifth-row") << int(Oriz) << "Vetro blindato" << "SUD-EST" << "Opaco" << fifth << "0.16";
    // clang-format on
}

void TestScreenDialogs::tiltedResults()
{
    QFETCH(int, kind);
    QFETCH(QString, glass);
    QFETCH(QString, exposure);
    QFETCH(QString, opacity);
    QFETCH(QString, extraSql);
    QFETCH(QString, expected);
    // Runs before the dialog is built, on the file that init() installed for this row.
    if (!extraSql.isEmpty())
        QVERIFY(brisola::test::execSql(m_dir->filePath("data.sqlite"), extraSql));
    QLineEdit target;
    const auto dialog = makeDialog(kind, &target, glass, exposure);
    // The braces make a list of one text, so only the opacity is selected.
    calcola(dialog.get(), kind, { opacity });
    QCOMPARE(child<QLineEdit>(dialog.get(), names(kind).gtot)->text(), expected);
    QVERIFY(child<QPushButton>(dialog.get(), names(kind).report)->isEnabled());
    QVERIFY(m_watcher->seen().isEmpty());
}

// These selections are complete and the glass data good, but no formula or factor covers them. The
// message names what does not fit: the position for the parallel screen, the opacity for the
// tilted one, and opacity with exposure for the horizontal one.
void TestScreenDialogs::noMethod_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("exposure");
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<QString>("extraSql");
    QTest::addColumn<QString>("text");
    const QString position = "Con le selezioni fatte non è possibile calcolare il gtot: nessun "
                             "metodo semplificato si applica alla posizione della schermatura.";
    const QString incl = "Con le selezioni fatte non è possibile calcolare il gtot: nessun fattore "
                         "di riduzione si applica all'opacità scelta.";
    const QString oriz = "Con le selezioni fatte non è possibile calcolare il gtot: nessun fattore "
                         "di riduzione si applica all'opacità e all'esposizione scelte.";
    // clang-format off
    QTest::newRow("vert-position") << int(Vert) << "" << QStringList { "Opaco", "bianco", "Sopra il vetro" } << "" << position;
    // Ug 0 does not matter where no formula divides.
    QTest::newRow("vert-position-ug-zero") << int(Vert) << "" << QStringList { "Opaco", "bianco", "Sopra il vetro" } << "UPDATE TABVETROPARAM SET Ug = 0;" << position;
    // clang-format on
    const QString emptyLists
        = "DELETE FROM Opacita; DELETE FROM Colore; DELETE FROM Posizione_scherm;";
    // clang-format off
    QTest::newRow("vert-empty-lists") << int(Vert) << ""              << QStringList()                       << emptyLists                      << position;
    // "Semi-opaco" is offered in the list, but neither the tilted nor the horizontal dialog has a
    // factor for it.
    QTest::newRow("incl-opacity")     << int(Incl) << "SUD"           << QStringList { "Semi-opaco" }        << ""                              << incl;
    QTest::newRow("incl-empty-list")  << int(Incl) << "SUD"           << QStringList()                       << "DELETE FROM Opacitainclinate;" << incl;
    QTest::newRow("oriz-opacity")     << int(Oriz) << "SUD"           << QStringList { "Semi-opaco" }        << ""                              << oriz;
    // The opacity "Opaco" has a factor for SUD and EST, so here it is the exposure NORD that rules
    // the calculation out.
    QTest::newRow("oriz-exposure")    << int(Oriz) << "NORD"          << QStringList { "Opaco" }             << ""                              << oriz;
    QTest::newRow("oriz-orizzontale") << int(Oriz) << "P-ORIZZONTALE" << QStringList { "Trasparente medio" } << ""                              << oriz;
    // clang-format on
}

// Where no formula or factor applies, no number is shown or handed back.
void TestScreenDialogs::noMethod()
{
    QFETCH(int, kind);
    QFETCH(QString, exposure);
    QFETCH(QStringList, selection);
    QFETCH(QString, extraSql);
    QFETCH(QString, text);
    if (!extraSql.isEmpty())
        QVERIFY(brisola::test::execSql(m_dir->filePath("data.sqlite"), extraSql));
    QLineEdit target;
    // A value already in the target field, so that the last check can tell "left alone" from
    // "cleared".
    target.setText("0.40");
    const auto dialog = makeDialog(kind, &target, kDoppio, exposure);
    m_watcher->expectBoxes(1);
    calcola(dialog.get(), kind, selection);
    QCOMPARE(boxLines(*m_watcher), QStringList { "warning|Attenzione|" + text });
    QVERIFY(child<QLineEdit>(dialog.get(), names(kind).gtot)->text().isEmpty());
    QVERIFY(!child<QPushButton>(dialog.get(), names(kind).report)->isEnabled());
    // With no result on show the button still closes the dialog, but as rejected, and the target
    // keeps its 0.40.
    child<QPushButton>(dialog.get(), names(kind).esci)->click();
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(target.text(), QString("0.40"));
}

void TestScreenDialogs::changesClearResult_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<QString>("sql"); // applied to the reference file before the dialog opens
    QTest::addColumn<QStringList>("afterPulisci");
    // clang-format off
    QTest::newRow("vert") << int(Vert) << QStringList { "Opaco", "bianco", "Esterna" } << "" << QStringList { "Seleziona", "Seleziona", "Seleziona" };
    QTest::newRow("incl") << int(Incl) << QStringList { "Opaco" } << "" << QStringList { "Seleziona" };
    QTest::newRow("oriz") << int(Oriz) << QStringList { "Opaco" } << "" << QStringList { "Seleziona" };
    // A list without the placeholder keeps its selection; the result is cleared all the same.
    QTest::newRow("vert-no-placeholder") << int(Vert) << QStringList { "Opaco", "bianco", "Esterna" } << "DELETE FROM Colore WHERE Coloreschermatura = 'Seleziona';" << QStringList { "Seleziona", "bianco", "Seleziona" };
    // Without the placeholder "PULISCI" has nothing to go back to, so "Opaco" stays selected while
    // the result is cleared.
    QTest::newRow("oriz-no-placeholder") << int(Oriz) << QStringList { "Opaco" } << "DELETE FROM Opacitainclinate WHERE Opacitainclinate = 'Seleziona';" << QStringList { "Opaco" };
    // clang-format on
}

// "REPORT" is enabled exactly from a good "CALCOLA" to the next change or "PULISCI".
void TestScreenDialogs::changesClearResult()
{
    QFETCH(int, kind);
    QFETCH(QStringList, selection);
    QFETCH(QString, sql);
    QFETCH(QStringList, afterPulisci);
    // Must come before makeDialog, because the lists are filled while the dialog is being built.
    if (!sql.isEmpty())
        QVERIFY(brisola::test::execSql(m_dir->filePath("data.sqlite"), sql));
    QLineEdit target;
    const auto dialog = makeDialog(kind, &target, kDoppio);
    const Names &n = names(kind);
    auto *gtot = child<QLineEdit>(dialog.get(), n.gtot);
    auto *report = child<QPushButton>(dialog.get(), n.report);
    const char *lists[] = { n.opacity, "comboBox_coloreschervert", "comboBox_posizioneschervert" };
    // Goes through the lists one at a time. calcola() selects all the texts again, which undoes
    // the change made in the previous round, so each round starts from a good result and alters a
    // single list.
    for (int i = 0; i < selection.size(); ++i) {
        calcola(dialog.get(), kind, selection);
        QVERIFY(!gtot->text().isEmpty() && report->isEnabled());
        // The selections used here all stand at index 0, so index 1 is a real change. Choosing the
        // current entry again would send no change signal.
        child<QComboBox>(dialog.get(), lists[i])->setCurrentIndex(1);
        QVERIFY2(gtot->text().isEmpty() && !report->isEnabled(), lists[i]);
    }
    // A fresh result is needed, since the last round of the loop cleared it and "PULISCI" must
    // have something to clear.
    calcola(dialog.get(), kind, selection);
    QVERIFY(report->isEnabled());
    child<QPushButton>(dialog.get(), n.pulisci)->click();
    QVERIFY(gtot->text().isEmpty() && !report->isEnabled());
    for (int i = 0; i < selection.size(); ++i)
        QCOMPARE(child<QComboBox>(dialog.get(), lists[i])->currentText(), afterPulisci[i]);
    QVERIFY(m_watcher->seen().isEmpty());
}

// The expected texts are those shown in the dialog: the target receives the two decimals and not
// the unrounded number.
void TestScreenDialogs::handBack_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("vert") << int(Vert) << QStringList { "Opaco", "bianco", "Veneziana interna con alette a 45°" } << "0.36";
    QTest::newRow("incl") << int(Incl) << QStringList { "Trasparente medio" }                                     << "0.17";
    QTest::newRow("oriz") << int(Oriz) << QStringList { "Opaco" }                                                 << "0.23";
    // clang-format on
}

// Two dialogs work on the same target, one after the other. The first leaves its 0.40 alone, the
// second replaces it with the computed value.
void TestScreenDialogs::handBack()
{
    QFETCH(int, kind);
    QFETCH(QStringList, selection);
    QFETCH(QString, expected);
    QLineEdit target;
    target.setText("0.40");
    {
        // Nothing computed: the dialog closes and hands nothing back.
        const auto dialog = makeDialog(kind, &target, kDoppio);
        child<QPushButton>(dialog.get(), names(kind).esci)->click();
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QCOMPARE(target.text(), QString("0.40"));
    }
    const auto dialog = makeDialog(kind, &target, kDoppio);
    calcola(dialog.get(), kind, selection);
    child<QPushButton>(dialog.get(), names(kind).esci)->click();
    // The same button gives Accepted when there is a result and Rejected when there is none, so a
    // caller can tell the two apart by the dialog's result.
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(target.text(), expected);
}

// Each opener has one message for all its refusals, whichever input is missing. The parallel
// screen asks for the glass type alone, the other two also for a suitable exposure.
void TestScreenDialogs::openerRefusals_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("glass");
    QTest::addColumn<QString>("exposure");
    QTest::addColumn<QString>("typedTilt"); // empty: the tilt the exposure sets
    QTest::addColumn<QString>("box");
    const QString vert = "warning|Selezione Mancante|Per poter utilizzare il pulsante Schermatura "
                         "parallela bisogna inserire il tipo di vetro.";
    const QString incl = "warning|Attenzione|Per poter utilizzare il pulsante Schermatura "
                         "inclinata bisogna inserire il tipo di vetro e un'opportuna esposizione.";
    const QString oriz
        = "warning|Attenzione|Per poter utilizzare il pulsante Schermatura "
          "orizzontale bisogna inserire il tipo di vetro e un'opportuna esposizione.";
    // clang-format off
    QTest::newRow("vert-no-glass")    << "pushButton_schermvert"   << "Seleziona" << "SUD"           << ""      << vert;
    QTest::newRow("incl-no-glass")    << "pushButton_scherminclin" << "Seleziona" << "SUD"           << ""      << incl;
    QTest::newRow("incl-no-exposure") << "pushButton_scherminclin" << kDoppio     << "Seleziona"     << ""      << incl;
    // A horizontal surface has an exposure selected, but not one that the tilted screen accepts.
    QTest::newRow("incl-orizzontale") << "pushButton_scherminclin" << kDoppio     << "P-ORIZZONTALE" << ""      << incl;
    // Glass and exposure would do here. The refusal comes from the typed tilt of 30.00, which
    // replaces the one that the exposure sets.
    QTest::newRow("incl-typed-tilt")  << "pushButton_scherminclin" << kDoppio     << "SUD"           << "30.00" << incl;
    QTest::newRow("oriz-no-glass")    << "pushButton_schermorizz"  << "Seleziona" << "EST"           << ""      << oriz;
    QTest::newRow("oriz-orizzontale") << "pushButton_schermorizz"  << kDoppio     << "P-ORIZZONTALE" << ""      << oriz;
    QTest::newRow("oriz-typed-tilt")  << "pushButton_schermorizz"  << kDoppio     << "EST"           << "75.00" << oriz;
    // clang-format on
}

void TestScreenDialogs::openerRefusals()
{
    QFETCH(QString, button);
    QFETCH(QString, glass);
    QFETCH(QString, exposure);
    QFETCH(QString, typedTilt);
    QFETCH(QString, box);
    Widget w;
    child<QComboBox>(&w, "comboBox_tipovetro")->setCurrentText(glass);
    child<QComboBox>(&w, "comboBox_esposizionesupvetr")->setCurrentText(exposure);
    if (!typedTilt.isEmpty()) {
        child<QCheckBox>(&w, "checkBox_superficieinclinataang")->setChecked(true);
        child<QLineEdit>(&w, "lineEdit_angolosupinclinata")->setText(typedTilt);
    }
    // Filled in after the selections, so that it is the press of the opener, and not a change of
    // the inputs, that has to clear the result and disable the button.
    child<QLineEdit>(&w, "lineEdit_Risparmio")->setText("123.45");
    child<QPushButton>(&w, "pushButton_SALVAMAIN")->setEnabled(true);
    // Leaves out whatever the watcher noted while the window was built and filled in, so that the
    // count below starts from zero.
    m_watcher->clear();
    m_watcher->expectBoxes(1);
    child<QPushButton>(&w, qPrintable(button))->click();
    QCOMPARE(m_watcher->seen().size(), 1); // the box, and no dialog
    QCOMPARE(boxLine(m_watcher->seen().first()), box);
    // Pressing an opener discards the shown saving even when no dialog opens.
    QVERIFY(child<QLineEdit>(&w, "lineEdit_Risparmio")->text().isEmpty());
    QVERIFY(!child<QPushButton>(&w, "pushButton_SALVAMAIN")->isEnabled());
}

// The dialog class is both an expectation and the source of the kind: its ending tells
// openerHandsBack which object names to use.
void TestScreenDialogs::openerHandsBack_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("exposure");
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<QString>("dialogClass");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("vert") << "pushButton_schermvert" << "SUD" << QStringList { "Opaco", "bianco", "Veneziana interna con alette a 45°" } << "InfoDialog_Schermvert" << "0.36";
    // The parallel screen needs the glass type only.
    QTest::newRow("vert-orizzontale") << "pushButton_schermvert" << "P-ORIZZONTALE" << QStringList { "Trasparente medio", "pastello", "Integrata tra due superfici vetrate" } << "InfoDialog_Schermvert" << "0.18";
    QTest::newRow("incl") << "pushButton_scherminclin" << "OVEST" << QStringList { "Opaco" } << "InfoDialog_Schermincl" << "0.12";
    QTest::newRow("oriz") << "pushButton_schermorizz" << "SUD-OVEST" << QStringList { "Trasparente medio" } << "InfoDialog_Schermoriz" << "0.32";
    // clang-format on
}

void TestScreenDialogs::openerHandsBack()
{
    QFETCH(QString, button);
    QFETCH(QString, exposure);
    QFETCH(QStringList, selection);
    QFETCH(QString, dialogClass);
    QFETCH(QString, expected);
    Widget w;
    w.show();
    child<QComboBox>(&w, "comboBox_tipovetro")->setCurrentText(kDoppio);
    child<QComboBox>(&w, "comboBox_esposizionesupvetr")->setCurrentText(exposure);
    child<QLineEdit>(&w, "lineEdit_Risparmio")->setText("123.45");

    // The ending "vert", "incl" or "oriz" of the class name gives the kind, and the last one is
    // taken when neither of the others fits.
    const int kind = dialogClass.endsWith("vert") ? Vert
        : dialogClass.endsWith("incl")            ? Incl
                                                  : Oriz;
    // Filled in by the handler while the dialog is open and compared after it has closed. A failed
    // QCOMPARE inside the handler would leave only the handler and not the test.
    QString seenGlass;
    QString seenExposure;
    QObject *seenParent = nullptr;
    // Runs within the click on the opener below, while that call is waiting for the dialog. It
    // plays the user's part: select, calculate, save and close. The variables it captures by
    // reference are still alive then.
    m_watcher->setDialogHandler([&](QDialog *dialog) {
        seenParent = dialog->parent();
        seenGlass = child<QLineEdit>(dialog, names(kind).glass)->text();
        if (names(kind).exposure)
            seenExposure = child<QLineEdit>(dialog, names(kind).exposure)->text();
        calcola(dialog, kind, selection);
        child<QPushButton>(dialog, names(kind).esci)->click();
    });
    m_watcher->clear();
    // Returns once the dialog has closed, so the main window's fields can be read directly
    // afterwards.
    child<QPushButton>(&w, qPrintable(button))->click();

    QCOMPARE(m_watcher->seen().size(), 1);
    // For a dialog the watcher notes the class name as its kind, where for a message box it notes
    // the severity.
    QCOMPARE(m_watcher->seen().first().kind, dialogClass);
    QCOMPARE(seenParent, &w);
    QCOMPARE(seenGlass, kDoppio);
    // The parallel dialog has no exposure field, so the text stays empty. The other two must show
    // the exposure chosen in the main window.
    QCOMPARE(seenExposure, kind == Vert ? QString() : exposure);
    QCOMPARE(child<QLineEdit>(&w, "lineEdit_gtotmain")->text(), expected);
    // The earlier saving no longer matches the new gtot and must be gone.
    QVERIFY(child<QLineEdit>(&w, "lineEdit_Risparmio")->text().isEmpty());
    // The dialog is gone once closed.
    QVERIFY(w.findChildren<QDialog *>().isEmpty());
}

BRISOLA_GUI_TEST_MAIN(TestScreenDialogs)
#include "tst_screendialogs.moc"
