// The job model's rules: the gtot class on every bound and the job total.
#include "pratica/pratica.h"

#include <QTest>

using namespace brisola::calc;
using namespace brisola::pratica;

class TestPratica : public QObject {
    Q_OBJECT

private slots:
    void gtotClassBounds_data();
    void gtotClassBounds();
    void entryClassFromText_data();
    void entryClassFromText();
    void ecobonusLimit_data();
    void ecobonusLimit();
    void total_data();
    void total();
    void enumTexts();
};

void TestPratica::gtotClassBounds_data()
{
    QTest::addColumn<double>("gtot");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("belowIncentive");
    // Each bound belongs to the class above it (the better-performing side is
    // the lower gtot, so 0.35 is still class 1).
    // clang-format off
    QTest::newRow("1.00")   << 1.00   << 0 << true;
    QTest::newRow("0.50")   << 0.50   << 0 << true;
    QTest::newRow("0.4999") << 0.4999 << 1 << true;
    QTest::newRow("0.35")   << 0.35   << 1 << true;
    QTest::newRow("0.3499") << 0.3499 << 2 << false;
    QTest::newRow("0.15")   << 0.15   << 2 << false;
    QTest::newRow("0.1499") << 0.1499 << 3 << false;
    QTest::newRow("0.10")   << 0.10   << 3 << false;
    QTest::newRow("0.0999") << 0.0999 << 4 << false;
    QTest::newRow("0.00")   << 0.00   << 4 << false;
    // clang-format on
}

void TestPratica::gtotClassBounds()
{
    QFETCH(double, gtot);
    QFETCH(int, expected);
    QFETCH(bool, belowIncentive);
    QCOMPARE(gtotClass(gtot), expected);
    QCOMPARE(belowIncentiveClass(gtotClass(gtot)), belowIncentive);
}

void TestPratica::entryClassFromText_data()
{
    QTest::addColumn<QString>("gtot");
    QTest::addColumn<int>("expected"); // -1: no class
    // The form's texts land exactly on the bounds.
    // clang-format off
    QTest::newRow("0.35")  << "0.35" << 1;
    QTest::newRow("0.34")  << "0.34" << 2;
    QTest::newRow("0.15")  << "0.15" << 2;
    QTest::newRow("0.10")  << "0.10" << 3;
    QTest::newRow("0.09")  << "0.09" << 4;
    QTest::newRow("0.50")  << "0.50" << 0;
    QTest::newRow("empty") << ""     << -1;
    QTest::newRow("text")  << "abc"  << -1;
    // clang-format on
}

void TestPratica::entryClassFromText()
{
    QFETCH(QString, gtot);
    QFETCH(int, expected);
    PraticaEntry entry;
    entry.gtot = gtot.toStdString();
    QCOMPARE(gtotClass(entry).value_or(-1), expected);
}

// The Ecobonus limit, gtot ≤ 0,35, is judged on glass C when that gtot is
// known: 0,35 itself is admitted, and the window's own gtot decides only
// without it.
void TestPratica::ecobonusLimit_data()
{
    QTest::addColumn<QString>("gtot");
    QTest::addColumn<QString>("gtotGlassC");
    QTest::addColumn<bool>("above");
    QTest::newRow("on the limit") << "0.35"
                                  << "" << false;
    QTest::newRow("just above") << "0.36"
                                << "" << true;
    QTest::newRow("glass C admits") << "0.40"
                                    << "0.35" << false;
    QTest::newRow("glass C refuses") << "0.20"
                                     << "0.36" << true;
    QTest::newRow("no number") << "abc"
                               << "" << false;
}

void TestPratica::ecobonusLimit()
{
    QFETCH(QString, gtot);
    QFETCH(QString, gtotGlassC);
    PraticaEntry e;
    e.gtot = gtot.toStdString();
    e.gtotGlassC = gtotGlassC.toStdString();
    QFETCH(bool, above);
    QCOMPARE(aboveEcobonusLimit(e), above);
}

void TestPratica::total_data()
{
    QTest::addColumn<QList<double>>("savings");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("empty")          << QList<double> {}                      << "0.00";
    // One entry shows the same text as the main window shows for it: the
    // double nearest to 2.675 is below the tie, yet the saving reads "2.68".
    QTest::newRow("one-tie")        << QList<double> { 2.675 }               << "2.68";
    // 0.1 + 0.2 is 0.30000000000000004; the total still reads 0.30.
    QTest::newRow("binary-sum")     << QList<double> { 0.1, 0.2 }            << "0.30";
    QTest::newRow("three")          << QList<double> { 12.34, 5.66, 100.00 } << "118.00";
    QTest::newRow("negative-entry") << QList<double> { 10.00, -2.50 }        << "7.50";
    // clang-format on
}

void TestPratica::total()
{
    QFETCH(QList<double>, savings);
    QFETCH(QString, expected);
    Pratica pratica;
    double sum = 0.0;
    for (double s : savings) {
        PraticaEntry e;
        e.saving = s;
        pratica.entries.push_back(e);
        sum += s;
    }
    QCOMPARE(totalSaving(pratica), sum);
    QCOMPARE(QString::fromStdString(totalSavingText(pratica)), expected);
}

void TestPratica::enumTexts()
{
    for (DeviceType t : { DeviceType::Esterna, DeviceType::Interna, DeviceType::Integrata })
        QCOMPARE(deviceTypeFromText(deviceTypeText(t)), t);
    for (Regulation r : { Regulation::Manuale, Regulation::Motorizzata, Regulation::Automatica })
        QCOMPARE(regulationFromText(regulationText(r)), r);
    QCOMPARE(deviceTypeText(DeviceType::Integrata), std::string("integrata"));
    QCOMPARE(regulationText(Regulation::Motorizzata), std::string("motorizzata"));
    QVERIFY(!deviceTypeFromText("Esterna"));
    QVERIFY(!regulationFromText(""));
}

QTEST_APPLESS_MAIN(TestPratica)
#include "tst_pratica.moc"
