// The embedded pictures: every resource path named by a form loads as an image
// of the format its name says, and the main window's two pictures keep within
// their limits whatever the window's size.
#include "mainwindow/widget.h"
#include "support/fixtures.h"
#include "support/guitestmain.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLayout>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

using brisola::test::WorkDir;

// Each test slot with a _data partner runs once per row of the table that partner builds. Both
// tables are read from the form sources under BRISOLA_SOURCE_DIR at run time, so a picture added
// to a form is tested without a change here.
class TestResources : public QObject {
    Q_OBJECT

private slots:
    void formImagesLoad_data();
    void formImagesLoad();
    void mainPicturesStayWithinLimits();
    void mainFormShowsItsPictures_data();
    void mainFormShowsItsPictures();
};

void TestResources::formImagesLoad_data()
{
    QTest::addColumn<QString>("path");
    const QDir forms(QStringLiteral(BRISOLA_SOURCE_DIR "/forms"));
    QSet<QString> seen;
    // A path ends at a "<", a quote or a line break, so it is caught both as element text and
    // inside an attribute value.
    const QRegularExpression resource(QStringLiteral(":/Brisolaresource/images/[^<\"\\n]+"));
    for (const QString &name : forms.entryList({ "*.ui" }, QDir::Files, QDir::Name)) {
        QFile form(forms.filePath(name));
        QVERIFY(form.open(QIODevice::ReadOnly));
        const QString xml = QString::fromUtf8(form.readAll());
        auto matches = resource.globalMatch(xml);
        while (matches.hasNext()) {
            const QString path = matches.next().captured().trimmed();
            // Several forms may name the same picture. It gets one row only, under the first form
            // in name order.
            if (!seen.contains(path)) {
                seen.insert(path);
                // The prefix ":/Brisolaresource/images/" is 25 characters long, so mid(25) leaves
                // the bare file name as the row's name.
                QTest::newRow(qPrintable(path.mid(25))) << path;
            }
        }
    }
    // Guards against a table that is empty or nearly so: if the folder or the pattern stopped
    // matching, no picture would be tested.
    QVERIFY(seen.size() >= 4);
}

void TestResources::formImagesLoad()
{
    QFETCH(QString, path);
    QImageReader reader(path);
    // Has to come before read(): once the image has been read, the reader no longer reports a
    // format.
    const QByteArray format = reader.format(); // detected from the content, not the name
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    // The reader calls the format "jpeg" whatever the suffix. For a .jpg file "jpeg" is expected,
    // and a PNG picture stored under that name would give "png" and fail.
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
        // Carries out any pending layout work now, so the label sizes read next belong to the new
        // window size.
        w.layout()->activate();
        QVERIFY2(logo->width() <= 150 && logo->height() <= 100,
            qPrintable(QString::number(logo->width())));
        QVERIFY(angle->width() <= 150 && angle->height() <= 150);
    }
}

// The main window shows its pictures from pixels decoded when it was built:
// every picture the form names must show exactly what decoding the resource
// gives, on the widget the form names.
void TestResources::mainFormShowsItsPictures_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<bool>("icon");
    QTest::addColumn<QString>("path");
    QFile form(QStringLiteral(BRISOLA_SOURCE_DIR "/forms/widget.ui"));
    QVERIFY(form.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&form);
    // Stack of the names of the widget elements still open. Its last entry is the innermost one,
    // the owner of a picture met at that point.
    QStringList widgets;
    int rows = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("widget"))
            widgets << xml.attributes().value(QLatin1String("name")).toString();
        else if (xml.isEndElement() && xml.name() == QLatin1String("widget"))
            widgets.removeLast();
        else if (xml.isStartElement()
            && (xml.name() == QLatin1String("pixmap")
                || xml.name() == QLatin1String("normaloff"))) {
            // A label holds its picture in "pixmap", a button its icon in "normaloff". The flag
            // tells the test which kind of widget to look for.
            const bool icon = xml.name() == QLatin1String("normaloff");
            const QString path = xml.readElementText().trimmed();
            QTest::newRow(qPrintable(widgets.last())) << widgets.last() << icon << path;
            ++rows;
        }
    }
    // atEnd() is also true after a parse error, so a broken form would otherwise just give fewer
    // rows.
    QVERIFY(!xml.hasError());
    QVERIFY(rows >= 6);
}

void TestResources::mainFormShowsItsPictures()
{
    QFETCH(QString, objectName);
    QFETCH(bool, icon);
    QFETCH(QString, path);
    WorkDir dir;
    QVERIFY(dir.installDatabase(brisola::test::mainListsSql()));
    Widget w;
    if (icon) {
        auto *button = w.findChild<QAbstractButton *>(objectName);
        QVERIFY(button);
        // QIcon has no equality operator, so the two icons are compared by their sizes and by the
        // images they render at a small, the shown and a larger size.
        QIcon expected;
        expected.addFile(path);
        QVERIFY(!button->icon().isNull());
        QCOMPARE(button->icon().availableSizes(), expected.availableSizes());
        for (const QSize size : { QSize(16, 16), button->iconSize(), QSize(64, 64) })
            QCOMPARE(button->icon().pixmap(size).toImage(), expected.pixmap(size).toImage());
    } else {
        auto *label = w.findChild<QLabel *>(objectName);
        QVERIFY(label);
        const QImage shown = label->pixmap().toImage();
        QVERIFY(!shown.isNull());
        QCOMPARE(shown, QPixmap(path).toImage());
        // Equal pixels with another ratio would be drawn at a different size on the screen.
        QCOMPARE(shown.devicePixelRatio(), QPixmap(path).devicePixelRatio());
    }
}

BRISOLA_GUI_TEST_MAIN(TestResources)
#include "tst_resources.moc"
