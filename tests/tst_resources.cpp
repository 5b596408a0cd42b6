// The embedded pictures: every resource path named by a form loads as an image
// of the format its name says, and the main window's two pictures keep within
// their limits whatever the window's size.
#include "app/widget.h"
#include "support/fixtures.h"
#include "support/guitestmain.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLayout>
#include <QRegularExpression>
#include <QSet>

using brisola::test::WorkDir;

class TestResources : public QObject {
    Q_OBJECT

private slots:
    void formImagesLoad_data();
    void formImagesLoad();
    void mainPicturesStayWithinLimits();
};

void TestResources::formImagesLoad_data()
{
    QTest::addColumn<QString>("path");
    const QDir forms(QStringLiteral(BRISOLA_SOURCE_DIR "/forms"));
    QSet<QString> seen;
    const QRegularExpression resource(QStringLiteral(":/Brisolaresource/images/[^<\"\\n]+"));
    for (const QString &name : forms.entryList({ "*.ui" }, QDir::Files, QDir::Name)) {
        QFile form(forms.filePath(name));
        QVERIFY(form.open(QIODevice::ReadOnly));
        const QString xml = QString::fromUtf8(form.readAll());
        auto matches = resource.globalMatch(xml);
        while (matches.hasNext()) {
            const QString path = matches.next().captured().trimmed();
            if (!seen.contains(path)) {
                seen.insert(path);
                QTest::newRow(qPrintable(path.mid(25))) << path;
            }
        }
    }
    QVERIFY(seen.size() >= 4);
}

void TestResources::formImagesLoad()
{
    QFETCH(QString, path);
    QImageReader reader(path);
    const QByteArray format = reader.format(); // detected from the content, not the name
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    const QByteArray expected = suffix == "jpg" ? QByteArray("jpeg") : suffix;
    QCOMPARE(format, expected);
}

void TestResources::mainPicturesStayWithinLimits()
{
    WorkDir dir;
    QVERIFY(dir.installDatabase(brisola::test::mainListsSql()));
    Widget w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *logo = w.findChild<QLabel *>("label_ZEPA");
    auto *angle = w.findChild<QLabel *>("label_nclinazioneimmagine");
    QVERIFY(!logo->pixmap().isNull());
    QVERIFY(!angle->pixmap().isNull());
    for (const QSize size : { QSize(891, 790), QSize(1800, 1200), QSize(600, 500) }) {
        w.resize(size);
        w.layout()->activate();
        QVERIFY2(logo->width() <= 150 && logo->height() <= 100,
            qPrintable(QString::number(logo->width())));
        QVERIFY(angle->width() <= 150 && angle->height() <= 150);
    }
}

BRISOLA_GUI_TEST_MAIN(TestResources)
#include "tst_resources.moc"
