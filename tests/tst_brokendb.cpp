// Every reader of data.sqlite against broken copies of the development
// database, made from a fixed seed: the program answers with one of the
// messages that reader has, or with a result; it never crashes or hangs,
// never leaves "SALVA" enabled after a failed calculation, and never changes
// the file.
#include "mainwindow/widget.h"
#include "support/fixtures.h"
#include "support/guitestmain.h"
#include "support/modalwatcher.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>

using brisola::test::ModalWatcher;
using brisola::test::WorkDir;

namespace {

// What variants_data() needs to aim damage at one table. The row count is the exclusive upper
// bound for a random OFFSET, and the column names are the pool from which the damaged column is
// drawn.
struct TableShape {
    QString name;
    QStringList columns;
    int rows = 0;
};

// The tables of the development database with their columns and row counts.
QList<TableShape> developmentTables()
{
    QList<TableShape> tables;
    sqlite3 *db = nullptr;
    // SQLite usually hands back a connection even when opening fails, so it is closed on this path
    // too. The empty list returned then fails the size check in variants_data().
    if (sqlite3_open_v2(BRISOLA_REFERENCE_DB, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return tables;
    }
    sqlite3_stmt *st = nullptr;
    // Sorting by name fixes each table's position in the list, which the seeded generator picks by
    // index. In storage order, a rebuilt database could turn the same seed into different
    // variants.
    sqlite3_prepare_v2(
        db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        tables.append(
            { QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))), {},
                0 });
    sqlite3_finalize(st);
    for (TableShape &t : tables) {
        // The brackets keep a name with blanks or a keyword in it one identifier. In the result of
        // table_info, field 1 is the column's name; field 0 is its position.
        const QByteArray info = QStringLiteral("PRAGMA table_info([%1])").arg(t.name).toUtf8();
        sqlite3_prepare_v2(db, info.constData(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            t.columns.append(
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))));
        sqlite3_finalize(st);
        const QByteArray count = QStringLiteral("SELECT count(*) FROM [%1]").arg(t.name).toUtf8();
        sqlite3_prepare_v2(db, count.constData(), -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW)
            t.rows = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return tables;
}

// Digest of the whole content, so a change of one byte shows, while a change of permissions or
// times does not. A file that cannot be opened gives an empty array.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The titles each reader may show, besides the connection rule's two.
const QSet<QString> kListTitles { "Errore Query" };
const QSet<QString> kLatitudeTitles { "Info", "Errore" };
const QSet<QString> kCalcolaTitles { "Selezioni obbligatorie", "Errore Dati", "Errore Database",
    "Errore Indice", "Errore Calcolo", "Errore Inatteso" };
const QSet<QString> kScreenTitles { "Errore Query", "Errore Database", "Errore Dati Database",
    "Errore Vetro", "Attenzione", "Errore Dati", "Errore di Calcolo", "Selezione Mancante" };
const QSet<QString> kFactorTitles { "Selezione Mancante", "Dati Non Trovati", "Errore Dati",
    "Errore Database o Dati" };
const QSet<QString> kConnectionTitles { "Attenzione", "Errore Database" };

// Returns the first box whose title is in neither set, as "title|text", or an empty string when
// all fit. Callers treat empty as a pass and print the rest as the failure message.
QString unexpected(const QList<ModalWatcher::Seen> &boxes, const QSet<QString> &allowed)
{
    for (const auto &box : boxes) {
        if (!allowed.contains(box.title) && !kConnectionTitles.contains(box.title))
            return box.title + u'|' + box.text;
    }
    return QString();
}

} // namespace

class TestBrokenDb : public QObject {
    Q_OBJECT

private slots:
    void variants_data();
    void variants();
    void endlessViewIsRefused_data();
    void endlessViewIsRefused();
};

// Makes 72 rows: two unreadable or empty files, then 70 random statements. The draws share one
// generator, so adding, removing or reordering a draw changes all the variants after it.
void TestBrokenDb::variants_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("garbage");
    const QList<TableShape> tables = developmentTables();
    // Stops before the loop when the database could not be read: with an empty list, tables.at()
    // would have no valid index.
    QVERIFY(tables.size() > 20);

    // The fixed seed repeats the same damage on each run as long as the development database keeps
    // its tables, columns and row counts, so a failing row can be run again by name.
    QRandomGenerator random(1215u);
    // clang-format off
    QTest::newRow("not-a-database") << QString()                          << true;
    // This statement is a marker and is not executed: variants() recognises its beginning and
    // installs a file of zero bytes.
    QTest::newRow("empty-file")     << QString("DROP TABLE IF EXISTS x;") << false;
    // clang-format on
    for (int i = 0; i < 70; ++i) {
        const TableShape &t = tables.at(random.bounded(tables.size()));
        const QString column = t.columns.at(random.bounded(t.columns.size()));
        // bounded(n) gives 0 to n - 1, so a table of 12 rows gets offsets 0 to 11. For an empty
        // table the offset is 0, the subquery below finds nothing, and the comparison with NULL
        // matches no row, so a row statement leaves the table as it is.
        const int row = t.rows ? random.bounded(t.rows) : 0;
        // Goes from a position to the rowid stored there, because rowids may have gaps after
        // deletions and a random number used directly could miss.
        const QString where = QStringLiteral("rowid = (SELECT rowid FROM [%1] LIMIT 1 OFFSET %2)")
                                  .arg(t.name)
                                  .arg(row);
        QString sql;
        // Nine equally likely kinds of damage, 0 to 8, with 8 handled by the default branch. They
        // run from one bad cell, through a lost row or emptied table, to a missing table or
        // column.
        switch (random.bounded(9)) {
        case 0:
            sql = QStringLiteral("UPDATE [%1] SET [%2] = NULL WHERE %3;")
                      .arg(t.name, column, where);
            break;
        case 1:
            sql = QStringLiteral("UPDATE [%1] SET [%2] = '' WHERE %3;").arg(t.name, column, where);
            break;
        case 2:
            // Text that stays text even in a numeric column, since SQLite converts only what looks
            // like a number. Reading the comma as a decimal point does not make it a number
            // either.
            sql = QStringLiteral("UPDATE [%1] SET [%2] = 'x,7' WHERE %3;")
                      .arg(t.name, column, where);
            break;
        case 3:
            sql = QStringLiteral("UPDATE [%1] SET [%2] = 0 WHERE %3;").arg(t.name, column, where);
            break;
        case 4:
            sql = QStringLiteral("DELETE FROM [%1] WHERE %2;").arg(t.name, where);
            break;
        case 5:
            sql = QStringLiteral("DELETE FROM [%1];").arg(t.name);
            break;
        case 6:
            sql = QStringLiteral("DROP TABLE [%1];").arg(t.name);
            break;
        case 7:
            // SQLite refuses to drop the last column of a table, so a table with a single column
            // is dropped whole instead.
            sql = t.columns.size() > 1
                ? QStringLiteral("ALTER TABLE [%1] DROP COLUMN [%2];").arg(t.name, column)
                : QStringLiteral("DROP TABLE [%1];").arg(t.name);
            break;
        default:
            // Unlike case 3, this zeroes the column in all rows, so a calculation that divides by
            // it meets the zero whichever row it picks.
            sql = QStringLiteral("UPDATE [%1] SET [%2] = 0;").arg(t.name, column);
            break;
        }
        // The running number keeps the row names distinct when the same table is drawn more than
        // once.
        QTest::newRow(qPrintable(QStringLiteral("%1-%2").arg(i).arg(t.name))) << sql << false;
    }
}

void TestBrokenDb::variants()
{
    QFETCH(QString, sql);
    QFETCH(bool, garbage);
    WorkDir dir;
    if (garbage) {
        // SQLite checks the file header when it first reads the file, not when it opens it, so
        // this content can get past the opening and fail at the first query.
        QVERIFY(dir.installFile("data.sqlite", QByteArray(8192, '\x5a')));
    } else if (sql.startsWith("DROP TABLE IF EXISTS x")) {
        // To SQLite a file of zero bytes is a valid database without tables, so opening works and
        // the queries are what fail.
        QVERIFY(dir.installFile("data.sqlite", QByteArray()));
    } else {
        QVERIFY(dir.installReference(sql));
    }
    const QString file = dir.filePath("data.sqlite");
    QFile::setPermissions(file, QFile::ReadOwner); // the program only reads it
    const QByteArray before = fileHash(file);

    ModalWatcher watcher;
    // Set before the window exists, because its constructor already reads lists from the database
    // and may show boxes.
    watcher.expectBoxesTitled(kListTitles | kConnectionTitles);
    Widget w;
    QString bad = unexpected(watcher.boxes(), kListTitles);
    QVERIFY2(bad.isEmpty(), qPrintable(bad));

    // The latitude of a province.
    watcher.clear();
    watcher.expectBoxesTitled(kLatitudeTitles | kConnectionTitles);
    auto *prov = w.findChild<QComboBox *>("comboBox_Prov");
    // A damaged list may be shorter than expected: with 5 entries this picks index 4, and with
    // none it passes -1, which means no selection.
    prov->setCurrentIndex(qMin(prov->count() - 1, 40));
    bad = unexpected(watcher.boxes(), kLatitudeTitles);
    QVERIFY2(bad.isEmpty(), qPrintable(bad));

    // A complete form and "CALCOLA".
    w.findChild<QComboBox *>("comboBox_tipovetro")->setCurrentIndex(1);
    w.findChild<QComboBox *>("comboBox_esposizionesupvetr")->setCurrentIndex(0);
    w.findChild<QLineEdit *>("lineEdit_EER")->setText("3.00");
    w.findChild<QLineEdit *>("lineEdit_SUP")->setText("2.00");
    w.findChild<QLineEdit *>("lineEdit_gtotmain")->setText("0.35");
    watcher.clear();
    watcher.expectBoxesTitled(kCalcolaTitles | kConnectionTitles);
    w.findChild<QPushButton *>("pushButton_CALCOLAMAIN")->click();
    bad = unexpected(watcher.boxes(), kCalcolaTitles);
    QVERIFY2(bad.isEmpty(), qPrintable(bad));
    const bool salva = w.findChild<QPushButton *>("pushButton_SALVAMAIN")->isEnabled();
    const QString result = w.findChild<QLineEdit *>("lineEdit_Risparmio")->text();
    // Checks both directions: SALVA must be off after a box or without a result, and on after a
    // result without a box. The list was cleared just before the click, so earlier boxes do not
    // count.
    QVERIFY2(salva == (watcher.boxes().isEmpty() && !result.isEmpty()),
        qPrintable(QStringLiteral("SALVA %1 result '%2' boxes %3")
                       .arg(salva)
                       .arg(result)
                       .arg(watcher.boxes().size())));

    // The factor lookup of each kind of element, from an angle written into its field.
    auto *si = w.findChild<QRadioButton *>("radioButton_SIPRESENAAGGOSTR");
    if (si->isEnabled()) {
        watcher.expectBoxesTitled(kFactorTitles | kConnectionTitles);
        si->setChecked(true);
        // Drops the boxes raised by switching to SI, so the check below judges those of the
        // lookups alone. The exposure is written before the vertical angle, so it is in place when
        // that angle changes.
        watcher.clear();
        w.findChild<QLineEdit *>("lineEdit_angcaratt_aggoriz_main")->setText("33.00");
        w.findChild<QLineEdit *>("lineEdit_esposizioneaggvertmain")->setText("EST");
        w.findChild<QLineEdit *>("lineEdit_angcaratt_aggvert_main")->setText("47.50");
        w.findChild<QLineEdit *>("lineEdit_angcaratt_ostr_main")->setText("12.00");
        bad = unexpected(watcher.boxes(), kFactorTitles);
        QVERIFY2(bad.isEmpty(), qPrintable(bad));
        // Accepts "0.85" or "-0.10" but not "0.8", "nan" or an empty field, so the factor fields
        // must hold a two-decimal number even when a lookup ended in a box.
        const QRegularExpression factor(QStringLiteral("^-?\\d+\\.\\d\\d$"));
        for (QLineEdit *field : w.findChildren<QLineEdit *>(QRegularExpression("Fob[HVO]$")))
            QVERIFY2(factor.match(field->text()).hasMatch(), qPrintable(field->text()));
    }

    // Each screen dialog: first entries of its lists, "CALCOLA", then leave.
    watcher.setDialogHandler([](QDialog *dialog) {
        for (QComboBox *box : dialog->findChildren<QComboBox *>())
            box->setCurrentIndex(0);
        // Buttons are found by the start of their name, so one handler serves the three dialogs.
        // The lists come first because the calculation should run on a selection.
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->objectName().startsWith("pushButton_CALCOLA"))
                button->click();
        }
        dialog->reject();
    });
    for (const char *opener :
        { "pushButton_schermvert", "pushButton_scherminclin", "pushButton_schermorizz" }) {
        QSet<QString> allowed = kScreenTitles;
        allowed.unite(kListTitles);
        watcher.expectBoxesTitled(allowed | kConnectionTitles);
        // Cleared for each opener, so that a wrong box is reported with the dialog that showed it.
        watcher.clear();
        w.findChild<QPushButton *>(opener)->click();
        bad = unexpected(watcher.boxes(), allowed);
        QVERIFY2(bad.isEmpty(), qPrintable(QString(opener) + ": " + bad));
    }

    // Compared last, after the start-up lists, the latitude, the calculation, the lookups and the
    // dialogs have had their chance to touch the file.
    QCOMPARE(fileHash(file), before);
}

// A table replaced by a view that never ends (a recursive query joined with the
// table's own rows): the reader that needs it answers with its usual box, whose
// text names the view, and nothing hangs; the readers before it are not touched.
void TestBrokenDb::endlessViewIsRefused_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("province list, at start-up") << "Provincie";
    QTest::newRow("latitude, on choosing a province") << "TABLATITUDINE";
    QTest::newRow("irradiation, at CALCOLA") << "RadsolarePORIZZ";
    QTest::newRow("overhang factors, at the lookup") << "TABAGGORIZZGIU";
}

void TestBrokenDb::endlessViewIsRefused()
{
    QFETCH(QString, table);
    WorkDir dir;
    // The real table moves aside and the view takes its name: TABLATITUDINE becomes
    // TABLATITUDINE_tabella. The counter n runs 0, 1, 2 and on without end, so the join repeats
    // the table's rows forever and a plain SELECT would not finish.
    QVERIFY(dir.installReference(
        QStringLiteral("ALTER TABLE [%1] RENAME TO [%1_tabella]; CREATE VIEW [%1] AS WITH "
                       "RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n) "
                       "SELECT [%1_tabella].* FROM n, [%1_tabella];")
            .arg(table)));

    ModalWatcher watcher;
    // One set serves the four rows, as the stage that meets the view differs between them. The
    // check on the text at the end is what ties a box to the table.
    QSet<QString> allowed = kListTitles | kLatitudeTitles | kCalcolaTitles | kFactorTitles;
    watcher.expectBoxesTitled(allowed | kConnectionTitles);
    Widget w;
    w.findChild<QComboBox *>("comboBox_Prov")->setCurrentText("MI");
    w.findChild<QComboBox *>("comboBox_tipovetro")->setCurrentIndex(1);
    w.findChild<QComboBox *>("comboBox_esposizionesupvetr")->setCurrentText("SUD");
    w.findChild<QLineEdit *>("lineEdit_EER")->setText("3.00");
    w.findChild<QLineEdit *>("lineEdit_SUP")->setText("2.00");
    w.findChild<QLineEdit *>("lineEdit_gtotmain")->setText("0.35");
    w.findChild<QPushButton *>("pushButton_CALCOLAMAIN")->click();
    auto *si = w.findChild<QRadioButton *>("radioButton_SIPRESENAAGGOSTR");
    if (si->isEnabled()) {
        si->setChecked(true);
        w.findChild<QLineEdit *>("lineEdit_angcaratt_aggoriz_main")->setText("33.00");
    }
    const QString bad = unexpected(watcher.boxes(), allowed);
    QVERIFY2(bad.isEmpty(), qPrintable(bad));
    const QString named
        = QStringLiteral("\"%1\" è una vista, non una tabella: del file di riferimento si "
                         "leggono solo le tabelle")
              .arg(table);
    // One box naming the view is enough. Others may appear beside it, for instance when a refused
    // list leaves the form incomplete. A failure prints all the boxes seen.
    const auto &boxes = watcher.boxes();
    QVERIFY2(std::any_of(boxes.begin(), boxes.end(),
                 [&](const ModalWatcher::Seen &box) { return box.text.contains(named); }),
        qPrintable(brisola::test::describe(boxes).join(u'\n')));
}

BRISOLA_GUI_TEST_MAIN(TestBrokenDb)
#include "tst_brokendb.moc"
