// The savings report's 43 lines and their column rules, and the file writer
// it goes through.
#include "declarations/savingsreport.h"
#include "files/textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using brisola::declarations::savingsReportLines;
using brisola::declarations::SavingsReportTexts;

namespace {

// The values behind data/savingsreport_full.txt: a change to either needs the matching change in
// the other. They are ready-made texts, so the tests cover placing them in columns and no number
// formatting.
SavingsReportTexts fullCase()
{
    SavingsReportTexts t;
    t.province = "MI";
    t.eer = "3.00";
    t.area = "2.00";
    t.glassType = "Vetro singolo chiaro";
    t.exposure = "SUD";
    t.tilt = "90.00";
    t.gtot = "0.25";
    t.factors = { "0.50", "0.80", "0.90", "1.00", "1.00", "1.00", "0.75", "1.00", "0.60" };
    t.overhangAngle = "25.00";
    t.finAngle = "30.50";
    t.obstructionAngle = "12.00";
    t.finExposure = "EST";
    t.thermalSaving = "15.67";
    t.primarySaving = "10.19";
    t.timestamp = "01/02/2024 10:20:30";
    return t;
}

// Empty when the file is not found or cannot be opened. fullReport checks for that first, so a
// missing file is not mistaken for a wrong report.
QByteArray expectedFile()
{
    QFile file(QFINDTESTDATA("data/savingsreport_full.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

class TestSavingsReport : public QObject {
    Q_OBJECT

private slots:
    void fullReport();
    void columnRules_data();
    void columnRules();
    void writtenBytes();
    void unwritablePaths_data();
    void unwritablePaths();
};

void TestSavingsReport::fullReport()
{
    const QByteArray expected = expectedFile();
    QVERIFY(!expected.isEmpty());
    const QStringList lines = savingsReportLines(fullCase());
    QCOMPARE(lines.size(), 43);
    // join() puts breaks between the lines only, so the one that ends the file is added by hand.
    QCOMPARE(lines.join('\n') + '\n', QString::fromUtf8(expected));
}

// Each row changes one field of fullCase() and gives the one line, counted from 1, where the
// change shows.
void TestSavingsReport::columnRules_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("expected");
    const QString b(1, ' ');
    // clang-format off
    QTest::newRow("long-exposure") << "exposure" << "ESPOSIZIONE-CON-UN-NOME-PIU-LUNGO-DI-38" << 24 << "ESPOSIZIONE-CON-UN-NOME-PIU-LUNGO-DI-3890.00";
    // Padding counts characters, not bytes: "ÈST" is 3 characters, so 35 blanks fill the 38
    // columns. In the row above, a longer text is neither cut nor followed by a blank.
    QTest::newRow("accented-exposure") << "exposure" << "ÈST" << 24 << "ÈST" + b.repeated(35) + "90.00";
    // The second character takes two UTF-16 units, so QString::size() is 3 but the text counts as
    // 2: 36 blanks follow, not 35.
    QTest::newRow("astral-exposure") << "exposure" << "S\U0001D11E" << 24 << "S\U0001D11E" + b.repeated(36) + "90.00";
    // A factor is padded to 6 characters and followed by one blank. "0.50" is thus followed by 3
    // blanks, and the 8 characters of "0.123456" by just the one.
    QTest::newRow("long-factor") << "factor0" << "0.123456" << 28 << "Giugno   FobH 0.123456 FobV 0.80   FobO 0.90";
    QTest::newRow("empty-factor") << "factor1" << "" << 28 << "Giugno   FobH 0.50   FobV" + b.repeated(8) + "FobO 0.90";
    // The 32 blanks are 8 after "Angolo" and two columns of 12. The third angle is not padded, and
    // the blanks at the line's end are kept.
    QTest::newRow("empty-angles") << "angles" << "" << 31 << "Angolo" + b.repeated(32);
    // These 14 characters overflow their column of 12, so the next angle follows directly and the
    // rest of the line moves right.
    QTest::newRow("long-angle") << "overhang" << "123456789.0123" << 31 << "Angolo        123456789.012330.50       12.00";
    QTest::newRow("empty-fin-exposure") << "finExposure" << "" << 32 << "ESP" + b.repeated(19);
    // The text is taken over as it is: a negative zero does not become "0.00".
    QTest::newRow("thermal-kept") << "thermal" << "-0.00" << 35 << "-0.00";
    // clang-format on
}

void TestSavingsReport::columnRules()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(int, line);
    QFETCH(QString, expected);
    SavingsReportTexts t = fullCase();
    if (field == "exposure")
        t.exposure = value;
    else if (field == "factor0")
        t.factors[0] = value;
    else if (field == "factor1")
        t.factors[1] = value;
    else if (field == "angles")
        t.overhangAngle = t.finAngle = t.obstructionAngle = value;
    else if (field == "overhang")
        t.overhangAngle = value;
    else if (field == "finExposure")
        t.finExposure = value;
    else if (field == "thermal")
        t.thermalSaving = value;
    const QStringList lines = savingsReportLines(t);
    QCOMPARE(lines.size(), 43);
    QCOMPARE(lines.at(line - 1), expected);
}

void TestSavingsReport::writtenBytes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("report.txt");
    // The first line ends in a blank, which must survive, and the empty second line must still
    // give a line break of its own.
    QVERIFY(!brisola::files::writeTextLines(path, { "è ", "" }).has_value());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("\xc3\xa8 \n\n")); // UTF-8, no byte-order mark
}

void TestSavingsReport::unwritablePaths_data()
{
    QTest::addColumn<QString>("relative");
    // clang-format off
    QTest::newRow("missing-folder") << "manca/report.txt";
    // The target is itself a folder. The write must report an error and leave the folder in place.
    QTest::newRow("folder")         << "cartella";
    // clang-format on
}

void TestSavingsReport::unwritablePaths()
{
    QFETCH(QString, relative);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("cartella"));
    const auto error = brisola::files::writeTextLines(dir.filePath(relative), { "riga" });
    QVERIFY(error.has_value());
    QVERIFY(!error->isEmpty());
    QVERIFY(QFileInfo(dir.filePath("cartella")).isDir());
}

// No application object is created: the report lines and the writer are tested without one.
QTEST_APPLESS_MAIN(TestSavingsReport)
#include "tst_savingsreport.moc"
