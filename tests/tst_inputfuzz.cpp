// Typed input from a fixed seed: whatever is typed or pasted into a decimal
// field, leaving it leaves the field empty or holding a two-decimal number in
// its range, and no fault shows two boxes.
#include "dialogs/infodialogaggoriz.h"
#include "dialogs/infodialogaggvert.h"
#include "dialogs/infodialogostruzione.h"
#include "mainwindow/widget.h"
#include "support/fixtures.h"
#include "support/guitestmain.h"
#include "support/modalwatcher.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QRegularExpression>

using brisola::test::ModalWatcher;
using brisola::test::WorkDir;

namespace {

// One call in ten builds a run of digits, the other nine pick an entry of the fixed list. Every
// value comes from the generator passed in, so an added draw or a changed list shifts all the
// input that follows it.
QString randomPiece(QRandomGenerator &random)
{
    static const QStringList pieces { "0", "1", "5", "7", "9", "12", ",", ".", "+", "-", "e", "E",
        "a", "x", " ", "00", "99", "100", "0.7", "15", "75", "8", "inf", "nan", "1e3", "°", "%" };
    switch (random.bounded(10)) {
    case 0: {
        QString digits;
        // bounded(20) gives 0 to 19, so the run has 5 to 24 digits, longer than a number within
        // the tested ranges needs.
        const int n = 5 + random.bounded(20);
        for (int i = 0; i < n; ++i)
            digits += QChar(u'0' + random.bounded(10));
        return digits;
    }
    default:
        return pieces.at(random.bounded(pieces.size()));
    }
}

} // namespace

class TestInputFuzz : public QObject {
    Q_OBJECT

private slots:
    void fields_data();
    void fields();
};

void TestInputFuzz::fields_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("low");
    // True shuts out the lower bound itself: 0.00 must not stay in SUP, while 0.60 may stay in
    // EER.
    QTest::addColumn<bool>("lowStrict");
    QTest::addColumn<double>("high");
    // clang-format off
    QTest::newRow("EER")           << "main"       << "lineEdit_EER"                        << 0.6  << false << 8.0;
    QTest::newRow("SUP")           << "main"       << "lineEdit_SUP"                        << 0.0  << true  << 100.0;
    QTest::newRow("gtot")          << "main"       << "lineEdit_gtotmain"                   << 0.0  << true  << 0.7;
    QTest::newRow("tilt")          << "main"       << "lineEdit_angolosupinclinata"         << 15.0 << false << 75.0;
    QTest::newRow("overhang-H")    << "aggoriz"    << "lineEdit_catetoopposto_Aggoriz"      << 0.0  << true  << 1000.0;
    QTest::newRow("overhang-D")    << "aggoriz"    << "lineEdit_catetoadiacente_Aggoriz"    << 0.0  << true  << 1000.0;
    QTest::newRow("obstruction-H") << "ostruzione" << "lineEdit_catetoopposto_Ostruzione"   << 0.0  << true  << 1000.0;
    QTest::newRow("obstruction-D") << "ostruzione" << "lineEdit_catetoadiacente_Ostruzione" << 0.0  << true  << 1000.0;
    QTest::newRow("fin-H")         << "aggvert"    << "lineEdit_catetoopposto_Aggvert"      << 0.0  << true  << 1000.0;
    QTest::newRow("fin-D")         << "aggvert"    << "lineEdit_catetoadiacente_Aggvert"    << 0.0  << true  << 1000.0;
    // clang-format on
}

void TestInputFuzz::fields()
{
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(double, low);
    QFETCH(bool, lowStrict);
    QFETCH(double, high);

    // The reference file has to be in place before the windows are built, because their lists are
    // filled during construction.
    WorkDir dir;
    QVERIFY(dir.installDatabase(brisola::test::mainListsSql()));
    ModalWatcher watcher;
    Widget main;
    main.findChild<QComboBox *>("comboBox_esposizionesupvetr")->setCurrentText("SUD");
    main.findChild<QCheckBox *>("checkBox_superficieinclinataang")->setChecked(true);
    // The dialogs get pointers to these two, so they are declared before the dialog and destroyed
    // after it.
    QLineEdit target;
    QCheckBox box;
    std::unique_ptr<QWidget> dialog;
    if (window == "aggoriz")
        dialog = std::make_unique<InfoDialog_Aggoriz>(&target, &box);
    else if (window == "ostruzione")
        dialog = std::make_unique<InfoDialog_Ostruzione>(&target, &box);
    else if (window == "aggvert")
        dialog = std::make_unique<InfoDialog_Aggvert>();
    // For a "main" row no dialog was made, and the main window itself is tested.
    QWidget *w = dialog ? dialog.get() : &main;
    w->show();
    auto *edit = w->findChild<QLineEdit *>(name);
    QLineEdit *other = nullptr;
    // The focus needs another field to go to. The search comes after show(), since the children of
    // a hidden window do not count as visible.
    for (QLineEdit *candidate : w->findChildren<QLineEdit *>()) {
        if (candidate != edit && candidate->isEnabled() && candidate->isVisible()) {
            other = candidate;
            break;
        }
    }
    QVERIFY(edit && other && edit->isEnabled());

    // Accepts "0.70" and "12.00"; rejects ".70", "1.5", "1,50" and a sign.
    const QRegularExpression twoDecimals(QStringLiteral("^\\d+\\.\\d\\d$"));
    // The field's name is mixed into the seed, so the rows do not all replay one sequence. The
    // generator lives across the rounds: a round's input depends on the draws before it.
    QRandomGenerator random(20261215u + static_cast<quint32>(qHash(name)));
    for (int round = 0; round < 60; ++round) {
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        // With the old text selected, the first accepted input replaces what the previous round
        // left.
        edit->selectAll();
        // Return may refuse the text, and in an angle dialog press its "CALCOLA".
        watcher.expectBoxesTitled({ "Errore di inserimento", "Errore di inserimento gtot",
            "Attenzione", "Errore di Formato", "Errore di Calcolo" });
        const int pieces = 1 + random.bounded(6);
        QString typed;
        for (int i = 0; i < pieces; ++i) {
            const QString piece = randomPiece(random);
            // Records what was sent, which can differ from what the field let in.
            typed += piece;
            // About a quarter of the pieces arrive whole through the clipboard, the rest key by
            // key, so both ways in are mixed within one text.
            if (random.bounded(4) == 0) {
                QApplication::clipboard()->setText(piece);
                edit->paste();
            } else {
                QTest::keyClicks(edit, piece);
            }
        }
        if (random.bounded(3) == 0)
            QTest::keyClick(edit, Qt::Key_Return);
        // Boxes raised by typing or by Return are dropped here, so that the count below covers
        // just the loss of focus.
        watcher.clear();
        watcher.expectBoxesTitled({});
        watcher.expectBoxes(1); // at most one, when the text is refused
        other->setFocus();
        QTRY_VERIFY(!edit->hasFocus());

        const QString text = edit->text();
        const QString what = QStringLiteral("typed '%1' left '%2'").arg(typed, text);
        QVERIFY2(watcher.boxes().size() <= 1, qPrintable(what));
        // An empty field passes with or without a box. A number left in the field must meet the
        // format and the range, and no box may have appeared.
        if (!text.isEmpty()) {
            QVERIFY2(twoDecimals.match(text).hasMatch(), qPrintable(what));
            const double value = text.toDouble();
            QVERIFY2(lowStrict ? value > low : value >= low, qPrintable(what));
            // The upper bound belongs to the range: "0.70" converts to the same double as the 0.7
            // of the gtot row.
            QVERIFY2(value <= high, qPrintable(what));
            QVERIFY2(watcher.boxes().isEmpty(), qPrintable(what));
        }
    }
}

BRISOLA_GUI_TEST_MAIN(TestInputFuzz)
#include "tst_inputfuzz.moc"
