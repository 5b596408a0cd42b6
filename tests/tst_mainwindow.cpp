// The main window as it opens: title, icon, tooltips, texts and initial states.
#include "mainwindow/widget.h"
#include "support/fixtures.h"
#include "support/guitestmain.h"
#include "support/modalwatcher.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using brisola::test::ModalWatcher;
using brisola::test::WorkDir;

// Each test makes its own WorkDir and its own Widget, so nothing carries over from one to the
// next. Qt Test runs the private slots in the order of their declaration and calls texts() once
// for each row that texts_data() adds.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void initialState();
    void texts_data();
    void texts();
    void toolTips();
    void icon();
};

void TestMainWindow::initialState()
{
    WorkDir dir;
    // The database goes in before the Widget is built, here and in the other tests. QVERIFY
    // returns from the function when it fails, so no window opens without the lists.
    QVERIFY(dir.installDatabase(brisola::test::mainListsSql()));
    // Declared before the window, the watcher is already there while the constructor runs. The
    // last check of this test can therefore catch a dialog raised by opening the window.
    ModalWatcher watcher;
    Widget w;
    QCOMPARE(w.windowTitle(), QString("Brisola 3.00"));
    QCOMPARE(w.size(), QSize(891, 790));
    QVERIFY(w.SRisparmioAPPTERMKWHTOT.isEmpty());

    // Nine fields: three months, each with the endings H, V and O. The text must be exactly
    // "1.00", so "1" or "1.0" would fail as well.
    for (const char *name : { "lineEdit_GiugnoFobH", "lineEdit_LuglioFobH", "lineEdit_AgostoFobH",
             "lineEdit_GiugnoFobV", "lineEdit_LuglioFobV", "lineEdit_AgostoFobV",
             "lineEdit_GiugnoFobO", "lineEdit_LuglioFobO", "lineEdit_AgostoFobO" }) {
        auto *factor = w.findChild<QLineEdit *>(name);
        // Stops before a null pointer is used and prints the name, without which a failure in this
        // loop would not tell which of the nine fields it was.
        QVERIFY2(factor, name);
        QCOMPARE(factor->text(), QString("1.00"));
        QVERIFY(!factor->isEnabled());
        QVERIFY(!factor->isReadOnly());
    }
    // Display fields are disabled, never read-only; input fields start empty.
    for (const char *name :
        { "lineEdit_Latitudine", "lineEdit_angolosupinclinata", "lineEdit_angcaratt_aggoriz_main",
            "lineEdit_angcaratt_aggvert_main", "lineEdit_esposizioneaggvertmain",
            "lineEdit_angcaratt_ostr_main", "lineEdit_Risparmio" }) {
        // The pointer is tested first in the next line's condition; && then skips the rest for a
        // missing field, and the message gives its name.
        auto *field = w.findChild<QLineEdit *>(name);
        QVERIFY2(field && !field->isEnabled() && !field->isReadOnly(), name);
        QVERIFY2(field->text().isEmpty(), name);
    }
    for (const char *name : { "lineEdit_EER", "lineEdit_SUP", "lineEdit_gtotmain" }) {
        auto *field = w.findChild<QLineEdit *>(name);
        QVERIFY2(field && field->isEnabled() && field->text().isEmpty(), name);
    }
    auto *si = w.findChild<QRadioButton *>("radioButton_SIPRESENAAGGOSTR");
    auto *no = w.findChild<QRadioButton *>("radioButton_NOPRESENAAGGOSTR");
    QVERIFY(!si->isEnabled() && !si->isChecked());
    QVERIFY(no->isEnabled() && no->isChecked());
    // group() is tested for null first: two buttons without a group would both return null and
    // compare as equal.
    QVERIFY(si->group() && si->group() == no->group() && si->group()->exclusive());
    QCOMPARE(si->group()->objectName(), QString("buttonGroup_PRESAGGOSTR"));
    for (const char *name : { "checkBox_superficieinclinataang", "checkBox_aggoriz",
             "checkBox_aggvert", "checkBox_ostruz" }) {
        auto *box = w.findChild<QCheckBox *>(name);
        QVERIFY2(box && !box->isEnabled() && !box->isChecked(), name);
    }
    // Calculating is possible at once, saving is not.
    QVERIFY(!w.findChild<QPushButton *>("pushButton_SALVAMAIN")->isEnabled());
    QVERIFY(w.findChild<QPushButton *>("pushButton_CALCOLAMAIN")->isEnabled());
    QVERIFY(watcher.seen().isEmpty());
}

// One row per widget, with its object name and the exact text it shows.
void TestMainWindow::texts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // Blanks count in these texts. The label of pushButton_scherminclin has two blanks before
    // "30°" and one at its end, and that of pushButton_schermorizz ends in a blank too, so
    // trimming either side makes the row fail.
    const QList<QPair<const char *, const char *>> rows {
        { "label_Prov", "Inserisci la provincia:" },
        { "label_Latitudine", "Latitudine:" },
        { "label_EER", "Inserisci EER o GUE:" },
        { "label_SUP", "Inserisci la superficie del solo vetro [m²]:" },
        { "label_tipovetro", "Inserisci il tipo di vetro:" },
        { "label_esposizione", "Inserisci l'esposizione della superficie vetrata:" },
        { "label_fattoreditrasmissioneins",
            "Inserisci il fattore di trasmissione solare totale, gtot:" },
        { "label_calcolaconUNI",
            "oppure valuta il fattore di trasmissione con le norme UNI in base "
            "all'angolo di inclinazione della schermatura:" },
        { "label_seiinpresenzaagg", "Sei in presenza di aggetti e/o ostruzioni:" },
        { "label_spuntareaggostr", "Spuntare per inserire aggetto/ostruzione:" },
        { "label_FobH", "FobH aggetto orizzontale" },
        { "label_FobV", "FobV aggetto verticale" },
        { "label_FobO", "FobO ostruzione" },
        { "label_Giugno", "Giugno" },
        { "label_Luglio", "Luglio" },
        { "label_Agosto", "Agosto" },
        { "label_AngcarattaggH", "Ang. caratt. agg. H:" },
        { "label_AngcarattaggV", "Ang. caratt. agg. V:" },
        { "label_espaggvertmain", "Esp. agg. vert.:" },
        { "label_Angcarattostr", "Ang. caratt. ostruzione:" },
        { "label_risparmioenergetico",
            "Risparmio di energia primaria non rinovvabile [kWh/anno]:" },
        { "checkBox_superficieinclinataang", "Angolo superfice vetrata inclinata:" },
        { "pushButton_schermvert", "Schermatura parallela 0° =< β <= 30°" },
        { "pushButton_scherminclin", "Schermatura inclinata  30° < β <= 60° " },
        { "pushButton_schermorizz", "Schermatura orizzonatale 60° < β <= 90° " },
        { "radioButton_SIPRESENAAGGOSTR", "Si" },
        { "radioButton_NOPRESENAAGGOSTR", "No" },
        { "pushButton_HELPMAINAGGETTIOSTR", "HELP" },
        { "checkBox_aggoriz", "Applica aggetto orizzontale" },
        { "checkBox_aggvert", "Applica aggetto verticale" },
        { "checkBox_ostruz", "Applica ostruzione" },
        { "pushButton_CALCOLAMAIN", "CALCOLA" },
        { "pushButton_PULISCIMAIN", "PULISCI" },
        { "pushButton_SALVAMAIN", "SALVA" },
    };
    // The object name is also the row's tag, so a failure names the widget. fromUtf8() is needed
    // for characters such as "²", "°" and "β".
    for (const auto &[name, text] : rows)
        QTest::newRow(name) << QString(name) << QString::fromUtf8(text);
}

void TestMainWindow::texts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    WorkDir dir;
    QVERIFY(dir.installDatabase(brisola::test::mainListsSql()));
    Widget w;
    // Looked up as a plain QWidget because the rows mix labels, check boxes, radio buttons and
    // push buttons.
    QWidget *widget = w.findChild<QWidget *>(name);
    QVERIFY(widget);
    // Reads the text through the property system, which works for all these classes without a
    // cast. A widget without a "text" property gives an empty string, and that fails because no
    // row expects one.
    QCOMPARE(widget->property("text").toString(), text);
}

void TestMainWindow::toolTips()
{
    WorkDir dir;
    QVERIFY(dir.installDatabase(brisola::test::mainListsSql()));
    Widget w;
    // The tooltip keeps the line breaks and the indentation of eight blanks, from the newline at
    // its start to the last eight blanks at its end. The comparison is exact, so reflowing the
    // text breaks it.
    const QString eight(8, u' ');
    const QString eer = "\n" + eight
        + "Se non hai impianto di raffrescamento non hai necessità di usare Brisola. <br>\n" + eight
        + "Puoi inserire il valore zero nel campo del risparmio di energia primaria da trasmettere "
          "ad Zepa.<br>\n"
        + eight
        + "Se nei dati di targa dell'unità esterna non è riportato in modo esplicito il valore EER "
          "puoi ricavarlo <br>\n"
        + eight
        + "dividendo la potenza termica erogata in raffreddamento (Cooling capacity) per la "
          "potenza elettrica assorbita.\n"
        + eight;
    QCOMPARE(w.findChild<QLineEdit *>("lineEdit_EER")->toolTip(), eer);
    for (const char *name :
        { "pushButton_schermvert", "pushButton_scherminclin", "pushButton_schermorizz" })
        QCOMPARE(w.findChild<QWidget *>(name)->toolTip(),
            QString("Per poter utilizzare il tasto compila i campi precedenti tranne gtot"));
    QCOMPARE(w.findChild<QWidget *>("lineEdit_gtotmain")->toolTip(),
        QString("Inserisci il valore del gtot fornito dal fabbricante.<br>Se non hai il valore "
                "usa i tasti seguenti per valutarlo con le norme UNI"));
    QCOMPARE(w.findChild<QWidget *>("lineEdit_angolosupinclinata")->toolTip(),
        QString("Inserisci un angolo compreso tra 15 e 75 gradi"));
}

// The steps share one directory and replace app_icon.png in it, each time building a new Widget.
// Their order matters: the first needs the file to be absent, and each later one overwrites what
// the step before it left.
void TestMainWindow::icon()
{
    WorkDir dir;
    QVERIFY(dir.installDatabase(brisola::test::mainListsSql()));
    const QImage embedded = QIcon(":/Brisolaresource/images/app_icon.png").pixmap(16).toImage();
    // Without this check a missing resource could give null images on both sides of the
    // comparisons below, which would then pass without showing anything.
    QVERIFY(!embedded.isNull());
    {
        Widget w; // no app_icon.png here: silently the embedded icon
        QCOMPARE(w.windowIcon().pixmap(16).toImage(), embedded);
    }
    // A copy of the embedded picture shows exactly what decoding it gives, at
    // every size (the program holds its pixels already decoded).
    QFile resource(":/Brisolaresource/images/app_icon.png");
    QVERIFY(resource.open(QIODevice::ReadOnly));
    QVERIFY(dir.installFile("app_icon.png", resource.readAll()));
    {
        Widget w;
        // Built straight from the resource path, so it shows what Qt's own decoding gives,
        // independently of the window.
        const QIcon decoded(":/Brisolaresource/images/app_icon.png");
        for (const int size : { 16, 64, 256 })
            QCOMPARE(w.windowIcon().pixmap(size).toImage(), decoded.pixmap(size).toImage());
    }
    // A user's own icon in the working directory comes first; a file that is
    // no picture falls back to the embedded one.
    QVERIFY(dir.installFile("app_icon.png", "not a picture"));
    {
        Widget w;
        QCOMPARE(w.windowIcon().pixmap(16).toImage(), embedded);
    }
    // The picture has the size asked for below, so no scaling blurs it, and one pixel near the
    // middle is enough to tell whose icon is shown. save() takes the PNG format from the file's
    // suffix here.
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(dir.filePath("app_icon.png")));
    {
        Widget w;
        QCOMPARE(w.windowIcon().pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::red));
    }
    // A file of that name in another format still gives the icon.
    image.fill(Qt::blue);
    // The explicit format overrides the suffix: the name says PNG, the bytes are BMP, so the
    // format has to be recognised from the content. Blue instead of red keeps the previous step's
    // icon from passing for this one.
    QVERIFY(image.save(dir.filePath("app_icon.png"), "BMP"));
    Widget w;
    QCOMPARE(w.windowIcon().pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::blue));
}

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file and
// not in a header.
BRISOLA_GUI_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
