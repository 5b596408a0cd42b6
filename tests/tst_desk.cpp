// The windows at the desk: they fit laptop screens, the saving reads and copies,
// the dark palette keeps every value readable, keyboard shortcuts and names for
// screen readers work, and the pictures have their double-size variants.
#include "dialogs/infodialogaggoriz.h"
#include "dialogs/infodialogaggvert.h"
#include "dialogs/infodialogostruzione.h"
#include "dialogs/infodialogschedatecnica.h"
#include "dialogs/infodialogschermincl.h"
#include "dialogs/infodialogschermoriz.h"
#include "dialogs/infodialogschermvert.h"
#include "mainwindow/widget.h"
#include "praticawindow/praticawindow.h"
#include "support/fixtures.h"
#include "support/guitestmain.h"
#include "support/modalwatcher.h"
#include "toolkit/accessibility.h"
#include "toolkit/sharppicture.h"
#include "toolkit/windowfit.h"
#include "ui_infodialogaggoriz.h"
#include "ui_infodialogaggvert.h"
#include "ui_infodialogschedatecnica.h"
#include "ui_infodialogschermvert.h"
#include "ui_widget.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <memory>

using brisola::test::darkPalette;
using brisola::test::lightPalette;
using brisola::test::ModalWatcher;
using brisola::test::WorkDir;
using brisola::toolkit::contrastRatio;

namespace {

// The darkest and the lightest colour painted inside the field's text area.
std::pair<QColor, QColor> paintedExtremes(QWidget *field)
{
    const QImage image = field->grab().toImage();
    QColor darkest(Qt::white);
    QColor lightest(Qt::black);
    // Inside the frame only: the border has colours of its own.
    for (int y = 4; y < image.height() - 4; ++y) {
        for (int x = 4; x < image.width() - 4; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.lightnessF() < darkest.lightnessF())
                darkest = c;
            if (c.lightnessF() > lightest.lightnessF())
                lightest = c;
        }
    }
    return { darkest, lightest };
}

struct Screen {
    const char *tag;
    QSize room; // logical pixels left to a window: panel and title bar taken off
};

// 1366×768 at 100 % with a 32 px panel and a 30 px title bar leaves 706 px:
// the main window's minimum height must stay within 700. 1920×1080 at 150 % is
// 1280×720 logical pixels; panel and title bar take about 62 of them.
const Screen kScreens[] = {
    { "laptop-1366x768", QSize(1366, 700) },
    { "fullhd-150pct", QSize(1280, 658) },
};

// The named widgets that Tab can reach, in the order of the window's focus chain.
QStringList focusChain(QWidget *window)
{
    QStringList chain;
    for (QWidget *next = window->nextInFocusChain(); next && next != window;
         next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && !next->objectName().isEmpty())
            chain.append(next->objectName());
    }
    return chain;
}

QStringList pictureResources()
{
    QStringList paths;
    const QDir forms(QStringLiteral(BRISOLA_SOURCE_DIR "/forms"));
    const QRegularExpression resource(QStringLiteral(":/Brisolaresource/images/[^<\"\\n]+"));
    for (const QString &name : forms.entryList({ "*.ui" }, QDir::Files, QDir::Name)) {
        QFile form(forms.filePath(name));
        if (!form.open(QIODevice::ReadOnly))
            continue;
        auto matches = resource.globalMatch(QString::fromUtf8(form.readAll()));
        while (matches.hasNext()) {
            const QString path = matches.next().captured().trimmed();
            if (!paths.contains(path))
                paths.append(path);
        }
    }
    return paths;
}

} // namespace

class TestDesk : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowsFitScreens_data();
    void windowsFitScreens();
    void mainFormFitsLaptopWithoutScrolling();
    void mainFormShowsWholeWidth_data();
    void mainFormShowsWholeWidth();
    void firstShowShowsWholeForm_data();
    void firstShowShowsWholeForm();
    void glassListGivesWayOnNarrowWindows();
    void wrappedFormWidensForItsScrollBar();
    void smallScreenScrollsToTheSaving();
    void scrollAreaFollowsTheForm();
    void extraSpaceGoesToFields();
    void opensWithinScreen();
    void tabOrderKept();

    void copyButtonFollowsResult_data();
    void copyButtonFollowsResult();
    void copyButtonClearedWithResult();

    void resultReadable_data();
    void resultReadable();
    void whiteGtotReadableOnDark();
    void logoOnLightPlate();

    void mainShortcuts();
    void returnPressesFocusedButton();
    void dialogShortcuts_data();
    void dialogShortcuts();
    void shortcutChecksEditedFieldFirst();

    void nameFromLabel_data();
    void nameFromLabel();
    void accessibleNames_data();
    void accessibleNames();
    void everyInputNamed();
    void companyDataNamed();

    void doubleSizePictures_data();
    void doubleSizePictures();

private:
    std::unique_ptr<QDialog> makeDialog(const QString &kind);
    std::unique_ptr<QWidget> makeWindow(const QString &kind);
    void showActive(QWidget *window);

    std::unique_ptr<WorkDir> m_dir;
    std::unique_ptr<ModalWatcher> m_watcher;
    std::unique_ptr<QWidget> m_host;
    QLineEdit *m_target = nullptr;
    QCheckBox *m_box = nullptr;
};

void TestDesk::init()
{
    QApplication::setPalette(lightPalette());
    m_dir = std::make_unique<WorkDir>();
    QVERIFY(m_dir->installReference());
    m_watcher = std::make_unique<ModalWatcher>();
    m_host = std::make_unique<QWidget>();
    m_target = new QLineEdit(m_host.get());
    m_box = new QCheckBox(m_host.get());
}

void TestDesk::cleanup()
{
    m_host.reset();
    m_watcher.reset();
    m_dir.reset();
    QApplication::setPalette(lightPalette());
}

std::unique_ptr<QDialog> TestDesk::makeDialog(const QString &kind)
{
    if (kind == u"aggoriz")
        return std::make_unique<InfoDialog_Aggoriz>(m_target, m_box, m_host.get());
    if (kind == u"ostruz")
        return std::make_unique<InfoDialog_Ostruzione>(m_target, m_box, m_host.get());
    if (kind == u"aggvert") {
        auto fin = std::make_unique<InfoDialog_Aggvert>(m_host.get());
        fin->setGlazedExposure("SUD");
        return fin;
    }
    if (kind == u"schermvert")
        return std::make_unique<InfoDialog_Schermvert>(m_target, m_host.get());
    if (kind == u"schermincl")
        return std::make_unique<InfoDialog_Schermincl>(m_target, m_host.get());
    return std::make_unique<InfoDialog_Schermoriz>(m_target, m_host.get());
}

// Any window of the program by its kind: the main window, the job window or a dialog.
std::unique_ptr<QWidget> TestDesk::makeWindow(const QString &kind)
{
    if (kind == u"main")
        return std::make_unique<Widget>();
    if (kind == u"pratica")
        return std::make_unique<brisola::app::PraticaWindow>();
    if (kind == u"schedatecnica")
        return std::make_unique<InfoDialog_SchedaTecnica>(m_target, m_host.get());
    return makeDialog(kind);
}

void TestDesk::showActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

void TestDesk::windowsFitScreens_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSize>("room");
    for (const char *kind : { "main", "aggoriz", "aggvert", "ostruz", "schermvert", "schermincl",
             "schermoriz", "schedatecnica", "pratica" }) {
        for (const Screen &screen : kScreens)
            // clang-format off
            QTest::newRow(qPrintable(QString("%1@%2").arg(kind, screen.tag))) << QString(kind) << screen.room;
        // clang-format on
    }
}

void TestDesk::windowsFitScreens()
{
    QFETCH(QString, kind);
    QFETCH(QSize, room);
    const std::unique_ptr<QWidget> window = makeWindow(kind);
    const QSize minimum = window->minimumSizeHint().expandedTo(window->minimumSize());
    QVERIFY2(minimum.width() <= room.width() && minimum.height() <= room.height(),
        qPrintable(QString("%1×%2").arg(minimum.width()).arg(minimum.height())));

    // Shrunk to the room, every button is still reachable by scrolling.
    window->resize(room.boundedTo(window->size()));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto *area = window->findChild<QScrollArea *>();
    QVERIFY(area);
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        area->ensureWidgetVisible(button, 0, 0);
        const QRect shown(button->mapTo(area->viewport(), QPoint(0, 0)), button->size());
        QVERIFY2(area->viewport()->rect().contains(shown), qPrintable(button->objectName()));
    }
    QVERIFY(m_watcher->boxes().isEmpty());
}

void TestDesk::mainFormFitsLaptopWithoutScrolling()
{
    Widget w;
    auto *area = w.findChild<QScrollArea *>();
    QVERIFY(area && area->widget());
    // The form itself, without scrolling, within the laptop's 700 px.
    const QSize form = area->widget()->minimumSizeHint();
    QVERIFY2(form.height() <= 700 && form.width() <= 1366,
        qPrintable(QString("%1×%2").arg(form.width()).arg(form.height())));
}

void TestDesk::mainFormShowsWholeWidth_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("scrollsDown"); // the vertical bar takes width too
    // clang-format off
    QTest::newRow("opening")       << QSize(891, 790) << false;
    QTest::newRow("laptop-height") << QSize(891, 680) << false;
    QTest::newRow("scrolls-down")  << QSize(891, 420) << true;
    // clang-format on
}

void TestDesk::mainFormShowsWholeWidth()
{
    // At the opening width the whole width of the form shows: no sideways
    // scrolling, the logo and the screen-angle picture inside the window.
    QFETCH(QSize, size);
    QFETCH(bool, scrollsDown);
    Widget w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.resize(size);
    QTRY_COMPARE(w.size(), size);
    auto *area = w.findChild<QScrollArea *>();
    QVERIFY(area && area->widget());
    QTRY_COMPARE(area->verticalScrollBar()->isVisible(), scrollsDown);
    const auto formWidth = [area] { return area->widget()->minimumSizeHint().width(); };
    QTRY_VERIFY2(formWidth() <= area->viewport()->width(),
        qPrintable(
            QString("form %1 px, shown %2 px").arg(formWidth()).arg(area->viewport()->width())));
    QTRY_VERIFY(!area->horizontalScrollBar()->isVisible());
    QList<QWidget *> rightmost { w.findChild<QLabel *>("label_ZEPA"),
        w.findChild<QLabel *>("label_nclinazioneimmagine") };
    for (QPushButton *button : w.findChildren<QPushButton *>())
        rightmost.append(button);
    for (QWidget *widget : rightmost) {
        QVERIFY(widget);
        const int right = widget->mapTo(area->viewport(), QPoint(widget->width(), 0)).x();
        QVERIFY2(right <= area->viewport()->width(),
            qPrintable(QString("%1 ends at %2").arg(widget->objectName()).arg(right)));
    }
}

void TestDesk::firstShowShowsWholeForm_data()
{
    QTest::addColumn<QSize>("designed"); // the window's size before it is shown
    QTest::addColumn<QSize>("form"); // the smallest size of its form
    // clang-format off
    QTest::newRow("form-fits")               << QSize(600, 400) << QSize(300, 100);
    QTest::newRow("form-wider")              << QSize(300, 200) << QSize(500, 100);
    QTest::newRow("form-taller")             << QSize(300, 200) << QSize(250, 450);
    QTest::newRow("form-wider-than-screen")  << QSize(300, 200) << QSize(5000, 100);
    QTest::newRow("form-taller-than-screen") << QSize(300, 200) << QSize(250, 5000);
    // clang-format on
}

void TestDesk::firstShowShowsWholeForm()
{
    // On first show a window grows to show its whole form, as far as the screen
    // allows; beyond that it scrolls. A window whose form fits keeps its size.
    QFETCH(QSize, designed);
    QFETCH(QSize, form);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *block = new QWidget;
    block->setMinimumSize(form);
    layout->addWidget(block);
    auto *area = brisola::toolkit::scrollForm(&window);
    brisola::toolkit::fitToScreenOnShow(&window);
    window.resize(designed);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QRect available = window.screen()->availableGeometry();
    const bool roomForWidth = form.width() <= available.width() - 20;
    const bool roomForHeight = form.height() <= available.height() - 40;
    const QSize expected(
        roomForWidth ? std::max(designed.width(), form.width()) : available.width(),
        roomForHeight ? std::max(designed.height(), form.height()) : window.height());
    QTRY_COMPARE(window.width(), expected.width());
    QVERIFY(window.height() <= available.height());
    if (roomForHeight)
        QCOMPARE(window.height(), expected.height());
    QTRY_COMPARE(area->horizontalScrollBar()->isVisible(), !roomForWidth);
    QTRY_COMPARE(area->verticalScrollBar()->isVisible(), !roomForHeight);
}

void TestDesk::scrollAreaFollowsTheForm()
{
    // The scroll area is laid out again only when the form's hints change
    // (the job window's add would otherwise repaint it and its scroll bars at
    // each new total): every change of the form's size still reaches it. A
    // scrolling form: a word-wrapped label, a block that comes and goes.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *label = new QLabel(QStringLiteral("Risparmio da dichiarare: 10,25 kWh/anno"));
    label->setWordWrap(true);
    layout->addWidget(label);
    auto *block = new QWidget;
    block->setMinimumSize(300, 900);
    block->hide();
    layout->addWidget(block);
    layout->addWidget(new QLineEdit);
    auto *area = brisola::toolkit::scrollForm(&window);
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QScrollBar *bar = area->verticalScrollBar();
    QTRY_VERIFY(!bar->isVisible());

    // The form grows and shrinks: the area follows at once.
    block->show();
    QTRY_VERIFY(bar->isVisible());
    QVERIFY(bar->maximum() > 600);
    const int grown = bar->maximum();
    block->setMinimumHeight(1400);
    QTRY_COMPARE(bar->maximum(), grown + 500);
    label->setText(QString(40, u'x').append(QString(" parola").repeated(60)));
    QTRY_VERIFY(bar->maximum() > grown + 500); // a longer text wraps on more lines
    QCOMPARE(area->widget()->height(), area->widget()->heightForWidth(area->widget()->width()));

    label->setText(QStringLiteral("Risparmio da dichiarare: 10,25 kWh/anno"));
    QTRY_VERIFY(bar->maximum() <= grown + 500);
    block->hide();
    QTRY_VERIFY(!bar->isVisible());
}

void TestDesk::wrappedFormWidensForItsScrollBar()
{
    // A form whose wrapped text is taller at its width than its smallest size
    // says, and taller than the screen: the vertical scroll bar it will need
    // is counted in the width, so the form never scrolls sideways as well (the
    // job window did, on a screen that had room).
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *wide = new QWidget;
    wide->setMinimumSize(500, 20);
    layout->addWidget(wide);
    auto *text = new QLabel(QString("Una riga di testo che va a capo. ").repeated(600));
    text->setWordWrap(true);
    layout->addWidget(text);
    auto *area = brisola::toolkit::scrollForm(&window);
    brisola::toolkit::fitToScreenOnShow(&window);
    window.resize(300, 200);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(area->widget()->minimumSizeHint().height() < available.height(),
        "the form's smallest size must not tell its height");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(area->verticalScrollBar()->isVisible());
    QTRY_VERIFY(!area->horizontalScrollBar()->isVisible());
    QVERIFY(window.width() >= area->widget()->minimumSizeHint().width());
}

void TestDesk::glassListGivesWayOnNarrowWindows()
{
    // The glass list's longest entry made the form a few points wider than a
    // screen 800 points wide. The list gives up what is missing there, no
    // more, and takes its whole width back where there is room.
    Widget w;
    auto *glass = w.findChild<QComboBox *>("comboBox_tipovetro");
    auto *area = w.findChild<QScrollArea *>();
    QVERIFY(glass && area && area->widget());
    QVERIFY(glass->count() > 1);
    const int whole = glass->minimumSizeHint().width();
    int shortest = std::numeric_limits<int>::max();
    int longest = 0;
    for (int i = 0; i < glass->count(); ++i) {
        const int text = glass->fontMetrics().horizontalAdvance(glass->itemText(i));
        shortest = std::min(shortest, text);
        longest = std::max(longest, text);
    }
    const int floor = glass->sizeHint().width() - longest + shortest;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Each width in turn on the same window: narrower, too narrow for the form's
    // other rows (it scrolls sideways), wide again.
    for (const int width : { 891, 800, 640, 891, 1000 }) {
        w.resize(width, 790);
        QTRY_COMPARE(w.width(), width);
        const int form = area->widget()->minimumSizeHint().width();
        const int room = area->viewport()->width();
        if (width >= 891) {
            QTRY_COMPARE(glass->minimumWidth(), 0); // no limit of ours: its whole width
            QTRY_COMPARE(glass->width() >= whole, true);
        } else {
            QVERIFY2(glass->minimumWidth() >= floor && glass->minimumWidth() < whole,
                qPrintable(QString("at %1: %2 (%3 to %4)")
                               .arg(width)
                               .arg(glass->minimumWidth())
                               .arg(floor)
                               .arg(whole)));
        }
        QTRY_VERIFY2(area->horizontalScrollBar()->isVisible() == (width < 800),
            qPrintable(QString("at %1: form %2, room %3").arg(width).arg(form).arg(room)));
    }
}

void TestDesk::smallScreenScrollsToTheSaving()
{
    // A window lower than the form (its first show grows it to the form where
    // the screen has room, so it is made low after that).
    Widget w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.resize(900, 420);
    QTRY_COMPARE(w.size(), QSize(900, 420));
    auto *area = w.findChild<QScrollArea *>();
    QTRY_VERIFY(area->verticalScrollBar()->maximum() > 0);
    auto *saving = w.findChild<QLineEdit *>("lineEdit_Risparmio");
    area->ensureWidgetVisible(saving);
    QVERIFY(area->verticalScrollBar()->value() > 0);
    const QRect shown(saving->mapTo(area->viewport(), QPoint(0, 0)), saving->size());
    QVERIFY(area->viewport()->rect().contains(shown));
}

void TestDesk::extraSpaceGoesToFields()
{
    Widget w;
    w.resize(900, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *saving = w.findChild<QLineEdit *>("lineEdit_Risparmio");
    auto *eer = w.findChild<QLineEdit *>("lineEdit_EER");
    auto *sup = w.findChild<QLineEdit *>("lineEdit_SUP");
    auto *supLabel = w.findChild<QLabel *>("label_SUP");
    auto *savingLabel = w.findChild<QLabel *>("label_risparmioenergetico");
    const int savingWidth = saving->width();
    const int eerWidth = eer->width();

    w.resize(1400, 1000);
    QTRY_COMPARE(w.findChild<QScrollArea *>()->widget()->width(), 1400);
    // The fields take the width; a label keeps its field beside it and the
    // saving stays right under its label.
    QVERIFY2(saving->width() >= savingWidth + 250, qPrintable(QString::number(saving->width())));
    QVERIFY(eer->width() > eerWidth + 50);
    QVERIFY2(sup->x() - (supLabel->x() + supLabel->width()) <= 12,
        qPrintable(QString::number(sup->x() - supLabel->geometry().right())));
    const int gap = saving->mapTo(&w, QPoint(0, 0)).y()
        - savingLabel->mapTo(&w, QPoint(0, savingLabel->height())).y();
    QVERIFY2(gap <= 12, qPrintable(QString::number(gap)));
}

void TestDesk::opensWithinScreen()
{
    for (const QString &kind :
        QStringList { "main", "schermvert", "aggvert", "schedatecnica", "pratica" }) {
        const std::unique_ptr<QWidget> window = makeWindow(kind);
        const QSize designed = window->size();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QRect available = window->screen()->availableGeometry();
        QVERIFY2(window->height() <= available.height(), qPrintable(kind));
        QVERIFY(window->width() <= available.width());
        // A window that fits keeps the size it was designed with, grown only
        // where its form needs more to show whole.
        const auto *area = window->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(area && area->widget());
        const QSize wanted = designed.expandedTo(area->widget()->minimumSizeHint());
        if (wanted.height() <= available.height() - 40 && wanted.width() <= available.width())
            QCOMPARE(window->size(), wanted);
    }
}

template <typename Form, typename Host = QWidget> QStringList focusChainOfBareForm()
{
    Host bare;
    Form form;
    form.setupUi(&bare);
    return focusChain(&bare);
}

void TestDesk::tabOrderKept()
{
    // Wrapping the form into its scroll area keeps the order in which Tab walks
    // the fields: the bare form's order, the copy button right before "SALVA".
    QStringList expected = focusChainOfBareForm<Ui::Widget>();
    expected.insert(expected.indexOf("pushButton_SALVAMAIN"), "pushButton_copiaRisparmio");
    QCOMPARE(focusChain(std::make_unique<Widget>().get()), expected);
    const QStringList parallel = focusChainOfBareForm<Ui::InfoDialog_Schermvert, QDialog>();
    QCOMPARE(focusChain(makeDialog("schermvert").get()), parallel);
    const QStringList fin = focusChainOfBareForm<Ui::InfoDialog_Aggvert, QDialog>();
    QCOMPARE(focusChain(makeDialog("aggvert").get()), fin);
    const QStringList overhang = focusChainOfBareForm<Ui::InfoDialog_Aggoriz, QDialog>();
    QCOMPARE(focusChain(makeDialog("aggoriz").get()), overhang);
    const QStringList datasheet = focusChainOfBareForm<Ui::InfoDialog_SchedaTecnica, QDialog>();
    QCOMPARE(focusChain(makeWindow("schedatecnica").get()), datasheet);
}

void TestDesk::copyButtonFollowsResult_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("copied");
    // clang-format off
    QTest::newRow("two-decimals") << "69.78"   << true  << "69,78";
    QTest::newRow("thousands")    << "1234.56" << true  << "1234,56";
    QTest::newRow("zero")         << "0.00"    << true  << "0,00";
    QTest::newRow("negative")     << "-3.10"   << true  << "-3,10";
    QTest::newRow("empty")        << ""        << false << "";
    QTest::newRow("not-a-figure") << "nan"     << false << "";
    // clang-format on
}

void TestDesk::copyButtonFollowsResult()
{
    QFETCH(QString, shown);
    QFETCH(bool, enabled);
    QFETCH(QString, copied);
    Widget w;
    auto *copy = w.findChild<QPushButton *>("pushButton_copiaRisparmio");
    QVERIFY(copy);
    QVERIFY(!copy->isEnabled());
    QCOMPARE(copy->toolTip(), QString("Copia il risparmio negli appunti"));
    auto *saving = w.findChild<QLineEdit *>("lineEdit_Risparmio");
    auto *row = w.findChild<QHBoxLayout *>("horizontalLayout_14");
    QVERIFY(row);
    QCOMPARE(row->indexOf(copy), row->indexOf(saving) + 1); // right beside the saving

    QGuiApplication::clipboard()->setText("before");
    saving->setText(shown);
    QCOMPARE(copy->isEnabled(), enabled);
    QVERIFY(!saving->isEnabled()); // the field itself stays a display field
    copy->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), enabled ? copied : QString("before"));

    // Ctrl+Shift+C does the same from anywhere in the window.
    QGuiApplication::clipboard()->setText("before");
    showActive(&w);
    QTest::keyClick(w.findChild<QLineEdit *>("lineEdit_EER"), Qt::Key_C,
        Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), enabled ? copied : QString("before"));
    QVERIFY(m_watcher->seen().isEmpty());
}

void TestDesk::copyButtonClearedWithResult()
{
    Widget w;
    showActive(&w);
    auto *copy = w.findChild<QPushButton *>("pushButton_copiaRisparmio");
    auto *saving = w.findChild<QLineEdit *>("lineEdit_Risparmio");
    w.findChild<QComboBox *>("comboBox_Prov")->setCurrentText("MI");
    saving->setText("69.78");
    QVERIFY(copy->isEnabled());
    // Any input change resets the result, and the copy goes with it.
    auto *eer = w.findChild<QLineEdit *>("lineEdit_EER");
    eer->setFocus();
    QTest::keyClicks(eer, "3");
    QVERIFY(saving->text().isEmpty());
    QVERIFY(!copy->isEnabled());
    saving->setText("12.00");
    QVERIFY(copy->isEnabled());
    w.findChild<QPushButton *>("pushButton_PULISCIMAIN")->click();
    QVERIFY(!copy->isEnabled());
    QVERIFY(m_watcher->boxes().isEmpty());
}

void TestDesk::resultReadable_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("switchAfter");
    // clang-format off
    QTest::newRow("light")           << false << false;
    QTest::newRow("dark")            << true  << false;
    QTest::newRow("light-then-dark") << false << true;
    QTest::newRow("dark-then-light") << true  << true;
    // clang-format on
}

void TestDesk::resultReadable()
{
    QFETCH(bool, dark);
    QFETCH(bool, switchAfter);
    QApplication::setPalette(dark ? darkPalette() : lightPalette());
    Widget w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    if (switchAfter) { // the desktop changes its scheme while the window is open
        dark = !dark;
        QApplication::setPalette(dark ? darkPalette() : lightPalette());
        // Qt hands the change to the widgets only inside a running event loop,
        // which QtTest does not start; the same event is handed here.
        QEvent change(QEvent::ApplicationPaletteChange);
        for (QWidget *widget : QApplication::allWidgets())
            QCoreApplication::sendEvent(widget, &change);
    }
    auto *saving = w.findChild<QLineEdit *>("lineEdit_Risparmio");
    saving->setText("69.78");
    QVERIFY(!saving->isEnabled());
    const QPalette p = saving->palette();
    const QColor text = p.color(QPalette::Disabled, QPalette::Text);
    const QColor background = p.color(QPalette::Disabled, QPalette::Base);
    QCOMPARE(background,
        (dark ? darkPalette() : lightPalette()).color(QPalette::Disabled, QPalette::Base));
    QVERIFY2(contrastRatio(text, background) >= 4.5,
        qPrintable(QString("%1 on %2: %3")
                       .arg(text.name(), background.name())
                       .arg(contrastRatio(text, background))));

    // What is painted: the figure's darkest (light scheme) or lightest (dark)
    // pixels against the field's background.
    const auto [darkest, lightest] = paintedExtremes(saving);
    const double painted
        = dark ? contrastRatio(lightest, background) : contrastRatio(darkest, background);
    QVERIFY2(painted >= 4.5, qPrintable(QString::number(painted)));

    // Other disabled fields keep the palette's greyed look.
    QCOMPARE(w.findChild<QLineEdit *>("lineEdit_Latitudine")
                 ->palette()
                 .color(QPalette::Disabled, QPalette::Text),
        QApplication::palette().color(QPalette::Disabled, QPalette::Text));
}

void TestDesk::whiteGtotReadableOnDark()
{
    QApplication::setPalette(darkPalette());
    Widget w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.findChild<QPushButton *>("pushButton_PULISCIMAIN")->click();
    auto *gtot = w.findChild<QLineEdit *>("lineEdit_gtotmain");
    QCOMPARE(gtot->styleSheet(), QString("background-color: white;"));
    gtot->setText("0.45");
    const auto [darkest, lightest] = paintedExtremes(gtot);
    QVERIFY2(lightest.lightness() >= 250, qPrintable(lightest.name())); // still white
    const double ratio = contrastRatio(darkest, Qt::white);
    QVERIFY2(ratio >= 4.5, qPrintable(QString("%1: %2").arg(darkest.name()).arg(ratio)));
}

void TestDesk::logoOnLightPlate()
{
    // On black and on white the logo looks the same inside its plate: the plate
    // is opaque and light, so the dark lettering never meets a dark desktop.
    for (const QString &path : { QString(":/Brisolaresource/images/zepa.png"),
             QString(":/Brisolaresource/images/zepa@2x.png") }) {
        QImage logo(path);
        QVERIFY2(!logo.isNull(), qPrintable(path));
        logo.setDevicePixelRatio(1.0); // pixel for pixel, also for the @2x file
        QImage onBlack(logo.size(), QImage::Format_RGB32);
        QImage onWhite(logo.size(), QImage::Format_RGB32);
        onBlack.fill(Qt::black);
        onWhite.fill(Qt::white);
        QPainter(&onBlack).drawImage(0, 0, logo);
        QPainter(&onWhite).drawImage(0, 0, logo);
        const int inset = logo.width() / 15; // beyond the rounded corners
        const QRect inner = logo.rect().adjusted(inset, inset, -inset, -inset);
        QCOMPARE(onBlack.copy(inner), onWhite.copy(inner));
        QVERIFY(QColor(onBlack.pixel(inner.topLeft())).lightness() > 230);
    }
}

void TestDesk::mainShortcuts()
{
    Widget w;
    showActive(&w);
    auto *eer = w.findChild<QLineEdit *>("lineEdit_EER");
    eer->setFocus();

    // Ctrl+Return: "CALCOLA", which on an empty form asks for the selections.
    m_watcher->expectBoxes(1);
    QTest::keyClick(eer, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(m_watcher->boxes().size(), 1);
    QCOMPARE(m_watcher->boxes().first().title, QString("Selezioni obbligatorie"));
    m_watcher->clear();
    // The offscreen platform gives the window no activation back after a box.
    showActive(&w);
    m_watcher->expectBoxes(1);
    QTest::keyClick(eer, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    QCOMPARE(m_watcher->boxes().size(), 1);
    m_watcher->clear();
    showActive(&w);

    // F1: the note on overhangs and obstructions.
    m_watcher->expectBoxes(1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QCOMPARE(m_watcher->boxes().size(), 1);
    QCOMPARE(m_watcher->boxes().first().title, QString("Nota"));
    m_watcher->clear();
    showActive(&w);

    // Ctrl+S: nothing while "SALVA" is disabled, its save dialog once enabled.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(m_watcher->seen().isEmpty());
    w.findChild<QPushButton *>("pushButton_SALVAMAIN")->setEnabled(true);
    m_watcher->setDialogHandler([](QDialog *dialog) { dialog->reject(); });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_watcher->seen().size(), 1);
    QCOMPARE(m_watcher->seen().first().kind, QString("QFileDialog"));

    // The tooltips name the keys.
    QCOMPARE(w.findChild<QPushButton *>("pushButton_CALCOLAMAIN")->toolTip(),
        QString("Calcola il risparmio (Ctrl+Invio)"));
    QCOMPARE(w.findChild<QPushButton *>("pushButton_SALVAMAIN")->toolTip(),
        QString("Salva il report del risparmio (Ctrl+S)"));
    QCOMPARE(w.findChild<QPushButton *>("pushButton_HELPMAINAGGETTIOSTR")->toolTip(),
        QString("Nota su aggetti e ostruzioni (F1)"));
}

void TestDesk::returnPressesFocusedButton()
{
    Widget w;
    showActive(&w);
    auto *calcola = w.findChild<QPushButton *>("pushButton_CALCOLAMAIN");
    calcola->setFocus();
    m_watcher->expectBoxes(1);
    QTest::keyClick(calcola, Qt::Key_Return);
    QCOMPARE(m_watcher->boxes().size(), 1);
    QCOMPARE(m_watcher->boxes().first().title, QString("Selezioni obbligatorie"));
    m_watcher->clear();

    auto *help = w.findChild<QPushButton *>("pushButton_HELPMAINAGGETTIOSTR");
    help->setFocus();
    m_watcher->expectBoxes(1);
    QTest::keyClick(help, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(m_watcher->boxes().size(), 1);
    QCOMPARE(m_watcher->boxes().first().title, QString("Nota"));
    m_watcher->clear();

    // A disabled button, or Return in a field, presses nothing.
    auto *eer = w.findChild<QLineEdit *>("lineEdit_EER");
    eer->setFocus();
    QTest::keyClick(eer, Qt::Key_Return);
    QVERIFY(m_watcher->seen().isEmpty());
}

void TestDesk::dialogShortcuts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("result"); // the field "CALCOLA" writes
    QTest::addColumn<QString>("report"); // "REPORT" button, or none
    QTest::addColumn<QString>("guida"); // "GUIDA" button, or none
    // clang-format off
    QTest::newRow("aggoriz")    << "aggoriz"    << "lineEdit_angcaratteritisco_Aggoriz"    << ""                           << "pushButton_GuidaAggoriz";
    QTest::newRow("aggvert")    << "aggvert"    << "lineEdit_angcaratteritisco_Aggvert"    << ""                           << "pushButton_GuidaAggvert";
    QTest::newRow("ostruz")     << "ostruz"     << "lineEdit_angcaratteritisco_Ostruzione" << ""                           << "pushButton_GuidaOstruzione";
    QTest::newRow("schermvert") << "schermvert" << "lineEdit_gtotschermvert"               << "pushButton_REPORTschervert" << "";
    QTest::newRow("schermincl") << "schermincl" << "lineEdit_gtotschermincl"               << "pushButton_REPORTscherincl" << "";
    QTest::newRow("schermoriz") << "schermoriz" << "lineEdit_gtotschermoriz"               << "pushButton_REPORTscheroriz" << "";
    // clang-format on
}

void TestDesk::dialogShortcuts()
{
    QFETCH(QString, kind);
    QFETCH(QString, result);
    QFETCH(QString, report);
    QFETCH(QString, guida);
    const auto dialog = makeDialog(kind);
    showActive(dialog.get());
    auto *resultField = dialog->findChild<QLineEdit *>(result);
    QVERIFY(resultField);

    // Ctrl+Return does what a click on "CALCOLA" does.
    QPushButton *calcola = nullptr;
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == u"CALCOLA")
            calcola = button;
    }
    QVERIFY(calcola);
    QVERIFY(calcola->toolTip().endsWith(" (Ctrl+Invio)"));
    resultField->clear();
    m_watcher->expectBoxes(1); // on an empty dialog, the missing entries
    calcola->click();
    const QList<ModalWatcher::Seen> byClick = m_watcher->seen();
    const QString clickResult = resultField->text();
    QVERIFY(!byClick.isEmpty() || !clickResult.isEmpty());
    m_watcher->clear();
    resultField->clear();
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    m_watcher->expectBoxes(int(byClick.size()));
    QTest::keyClick(dialog.get(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(m_watcher->seen().size(), byClick.size());
    for (qsizetype i = 0; i < byClick.size(); ++i)
        QCOMPARE(m_watcher->seen().at(i).text, byClick.at(i).text);
    QCOMPARE(resultField->text(), clickResult);
    QVERIFY(dialog->isVisible());
    m_watcher->clear();
    // The offscreen platform gives the dialog no activation back after a box.
    showActive(dialog.get());

    if (!guida.isEmpty()) {
        auto *button = dialog->findChild<QPushButton *>(guida);
        QCOMPARE(button->toolTip(), QString("Come misurare i cateti (F1)"));
        m_watcher->expectBoxes(1);
        QTest::keyClick(dialog.get(), Qt::Key_F1);
        QCOMPARE(m_watcher->boxes().size(), 1);
        const QString byKey = m_watcher->boxes().first().text;
        m_watcher->clear();
        m_watcher->expectBoxes(1);
        button->click();
        QCOMPARE(m_watcher->boxes().size(), 1);
        QCOMPARE(m_watcher->boxes().first().text, byKey);
        m_watcher->clear();
        showActive(dialog.get());
    } else {
        QTest::keyClick(dialog.get(), Qt::Key_F1);
        QVERIFY(m_watcher->seen().isEmpty());
    }

    if (!report.isEmpty()) {
        auto *button = dialog->findChild<QPushButton *>(report);
        QCOMPARE(button->toolTip(), QString("Salva il report del gtot (Ctrl+S)"));
        QVERIFY(!button->isEnabled());
        QTest::keyClick(dialog.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(m_watcher->seen().isEmpty());
        button->setEnabled(true);
        m_watcher->setDialogHandler([](QDialog *files) { files->reject(); });
        QTest::keyClick(dialog.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!m_watcher->seen().isEmpty());
        QCOMPARE(m_watcher->seen().last().kind, QString("QFileDialog"));
        m_watcher->clear();
        showActive(dialog.get());
    }

    // Return on a focused button presses it in the dialogs too.
    auto *pulisci = [&]() -> QPushButton * {
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->text() == u"PULISCI")
                return button;
        }
        return nullptr;
    }();
    QVERIFY(pulisci);
    QSignalSpy pressed(pulisci, &QPushButton::clicked);
    pulisci->setFocus();
    QTest::keyClick(pulisci, Qt::Key_Return);
    QCOMPARE(pressed.size(), 1);
    QVERIFY(dialog->isVisible());
}

void TestDesk::shortcutChecksEditedFieldFirst()
{
    // Ctrl+Return while a field holds an out-of-range value: the field's check
    // runs as when it is left, and its message is the only one (no calculation).
    Widget w;
    showActive(&w);
    auto *sup = w.findChild<QLineEdit *>("lineEdit_SUP");
    sup->setFocus();
    QTest::keyClicks(sup, "150");
    m_watcher->expectBoxes(1);
    QTest::keyClick(sup, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(m_watcher->boxes().size(), 1);
    QCOMPARE(m_watcher->boxes().first().text,
        QString("Il valore deve essere maggiore di 0 e inferiore a 100"));
}

void TestDesk::nameFromLabel_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    const QList<std::array<const char *, 2>> rows {
        { "Latitudine:", "Latitudine" },
        { "  Ang. caratt. agg. H:  ", "Ang. caratt. agg. H" },
        { "Superficie<br>vetrata:", "Superficie vetrata" },
        { "Superficie<BR/>vetrata", "Superficie vetrata" },
        { "Superficie<br \n/>vetrata", "Superficie vetrata" },
        { "<b>gtot</b> del vetro:", "gtot del vetro" },
        { "a<brx>b", "ab" },
        { "a< br>b", "ab" },
        { "a<br/ >b", "ab" },
        { "5 < 6 e\n\t7 > 3", "5 3" },
        { "β < 30°", "β < 30°" },
        { "Rapporto::", "Rapporto:" },
    };
    for (const auto &[label, name] : rows)
        QTest::newRow(label) << QString::fromUtf8(label) << QString::fromUtf8(name);
}

void TestDesk::nameFromLabel()
{
    QFETCH(QString, label);
    QFETCH(QString, name);
    QCOMPARE(brisola::toolkit::nameFromLabelText(label), name);
}

void TestDesk::accessibleNames_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label"); // the buddy label, or none
    const QList<std::array<const char *, 4>> rows {
        { "main", "comboBox_Prov", "Inserisci la provincia", "label_Prov" },
        { "main", "lineEdit_Latitudine", "Latitudine", "label_Latitudine" },
        { "main", "lineEdit_EER", "Inserisci EER o GUE", "label_EER" },
        { "main", "lineEdit_SUP", "Inserisci la superficie del solo vetro [m²]", "label_SUP" },
        { "main", "comboBox_tipovetro", "Inserisci il tipo di vetro", "label_tipovetro" },
        { "main", "comboBox_esposizionesupvetr", "Inserisci l'esposizione della superficie vetrata",
            "label_esposizione" },
        { "main", "lineEdit_angolosupinclinata", "Angolo superfice vetrata inclinata", "" },
        { "main", "lineEdit_gtotmain", "Inserisci il fattore di trasmissione solare totale, gtot",
            "label_fattoreditrasmissioneins" },
        { "main", "lineEdit_GiugnoFobH", "FobH giugno", "label_Giugno" },
        { "main", "lineEdit_LuglioFobH", "FobH luglio", "label_Luglio" },
        { "main", "lineEdit_AgostoFobH", "FobH agosto", "label_Agosto" },
        { "main", "lineEdit_GiugnoFobV", "FobV giugno", "" },
        { "main", "lineEdit_LuglioFobV", "FobV luglio", "" },
        { "main", "lineEdit_AgostoFobV", "FobV agosto", "" },
        { "main", "lineEdit_GiugnoFobO", "FobO giugno", "" },
        { "main", "lineEdit_LuglioFobO", "FobO luglio", "" },
        { "main", "lineEdit_AgostoFobO", "FobO agosto", "" },
        { "main", "lineEdit_angcaratt_aggoriz_main", "Ang. caratt. agg. H", "label_AngcarattaggH" },
        { "main", "lineEdit_angcaratt_aggvert_main", "Ang. caratt. agg. V", "label_AngcarattaggV" },
        { "main", "lineEdit_esposizioneaggvertmain", "Esp. agg. vert.", "label_espaggvertmain" },
        { "main", "lineEdit_angcaratt_ostr_main", "Ang. caratt. ostruzione",
            "label_Angcarattostr" },
        { "main", "lineEdit_Risparmio", "Risparmio di energia primaria non rinnovabile",
            "label_risparmioenergetico" },
        { "main", "pushButton_copiaRisparmio", "Copia il risparmio negli appunti", "" },
        { "aggoriz", "lineEdit_catetoopposto_Aggoriz", "Cateto opposto in metri (H)",
            "label_catetooppostoaggoriz" },
        { "aggoriz", "lineEdit_catetoadiacente_Aggoriz", "Cateto adiacente in metri (D)",
            "label_catetoadiacenteaggoriz" },
        { "aggoriz", "lineEdit_angcaratteritisco_Aggoriz", "angolo caratteristico",
            "label_angolocaratteristicoAggvert" },
        { "ostruz", "lineEdit_catetoopposto_Ostruzione", "Cateto opposto in metri (H)",
            "label_catetooppostoostruzione" },
        { "ostruz", "lineEdit_catetoadiacente_Ostruzione", "Cateto adiacente in metri (D)",
            "label_catetoadiacenteaostruzione" },
        { "ostruz", "lineEdit_angcaratteritisco_Ostruzione", "angolo caratteristico",
            "label_angolocaratteristicoAggvert" },
        { "aggvert", "lineEdit_espsupvetrataAggvert", "Esposizione superficie vetrata",
            "label_esposizionesupvetrataAggvert" },
        { "aggvert", "comboBox_espAggvert", "Esposizione aggetto verticale",
            "label_esposizioneAggvert" },
        { "aggvert", "lineEdit_catetoopposto_Aggvert", "Cateto opposto in metri (H)",
            "label_catetooppostoaggvert" },
        { "aggvert", "lineEdit_catetoadiacente_Aggvert", "Cateto adiacente in metri (D)",
            "label_catetoadiacenteaggvert" },
        { "aggvert", "lineEdit_angcaratteritisco_Aggvert", "angolo caratteristico",
            "label_angolocaratteristicoAggvert" },
        { "schermvert", "lineEdit_tipodivetroschermvert", "Tipo di vetro",
            "label_tipovetroschvert" },
        { "schermvert", "comboBox_opacschervert", "Opacità della schermatura",
            "label_opacschervert" },
        { "schermvert", "comboBox_coloreschervert", "Colore della schermatura",
            "label_coloreschervert" },
        { "schermvert", "comboBox_posizioneschervert", "Posizione della schermatura",
            "label_posizschervert" },
        { "schermvert", "lineEdit_gtotschermvert", "gtot calcolato", "label_gtotschervert" },
        { "schermincl", "lineEdit_tipovetroschermincl", "Tipo di vetro", "label_tipovetroschincl" },
        { "schermincl", "lineEdit_esposizioneschermincl", "Esposizione della schermatura",
            "label_esposizioneschermincl" },
        { "schermincl", "comboBox_opacscherincl", "Opacità della schermatura",
            "label_opacscherincl" },
        { "schermincl", "lineEdit_gtotschermincl", "gtot calcolato", "label_gtotschervert" },
        { "schermoriz", "lineEdit_tipodivetroschermoriz", "Tipo di vetro",
            "label_tipovetroschoriz" },
        { "schermoriz", "lineEdit_esposizioneschermoriz", "Esposizione della schermatura",
            "label_esposizionescheroriz" },
        { "schermoriz", "comboBox_opacscheroriz", "Opacità della schermatura",
            "label_opacscheroriz" },
        { "schermoriz", "lineEdit_gtotschermoriz", "gtot calcolato", "label_gtotschervert" },
    };
    for (const auto &[kind, field, name, label] : rows)
        // clang-format off
        QTest::newRow(field) << QString(kind) << QString(field) << QString::fromUtf8(name) << QString(label);
    // clang-format on
}

void TestDesk::accessibleNames()
{
    QFETCH(QString, kind);
    QFETCH(QString, field);
    QFETCH(QString, name);
    QFETCH(QString, label);
    std::unique_ptr<QWidget> window;
    if (kind == u"main")
        window = std::make_unique<Widget>();
    else
        window = makeDialog(kind);
    auto *widget = window->findChild<QWidget *>(field);
    QVERIFY(widget);
    QCOMPARE(widget->accessibleName(), name);
    if (!label.isEmpty()) {
        auto *buddyOf = window->findChild<QLabel *>(label);
        QVERIFY(buddyOf);
        QCOMPARE(buddyOf->buddy(), widget);
    }
}

void TestDesk::companyDataNamed()
{
    // The company's data, asked in a dialog of its own: each field is named
    // by its label, without the colon.
    brisola::app::PraticaWindow window;
    QStringList names;
    bool seen = false;
    m_watcher->setDialogHandler([&](QDialog *dialog) {
        if (dialog->objectName() != u"DatiAzienda")
            return;
        seen = true;
        for (QLineEdit *field : dialog->findChildren<QLineEdit *>())
            names.append(field->objectName() + '=' + field->accessibleName());
        dialog->reject();
    });
    window.datiAzienda();
    QVERIFY(seen);
    names.sort();
    QCOMPARE(names,
        QStringList({ "lineEdit_email=E-mail", "lineEdit_firmatario=Firmatario",
            "lineEdit_indirizzoAzienda=Indirizzo", "lineEdit_logo=Logo (facoltativo)",
            "lineEdit_partitaIva=Partita IVA", "lineEdit_ragioneSociale=Ragione sociale",
            "lineEdit_ruolo=In qualità di", "lineEdit_telefono=Telefono" }));
}

void TestDesk::everyInputNamed()
{
    // Every field and list of every window, and every picture, has a name;
    // pictures also a description. A field added later without one fails here.
    for (const QString &kind : QStringList {
             "main", "aggoriz", "aggvert", "ostruz", "schermvert", "schermincl", "schermoriz" }) {
        std::unique_ptr<QWidget> window;
        if (kind == u"main")
            window = std::make_unique<Widget>();
        else
            window = makeDialog(kind);
        for (QWidget *input : window->findChildren<QWidget *>()) {
            if (!qobject_cast<QLineEdit *>(input) && !qobject_cast<QComboBox *>(input))
                continue;
            if (qobject_cast<QComboBox *>(input->parentWidget()))
                continue; // a combo box's own parts
            QVERIFY2(
                !input->accessibleName().isEmpty(), qPrintable(kind + ": " + input->objectName()));
            QVERIFY2(!input->accessibleName().endsWith(u':'), qPrintable(input->objectName()));
        }
        int pictures = 0;
        for (QLabel *label : window->findChildren<QLabel *>()) {
            if (label->pixmap().isNull())
                continue;
            ++pictures;
            QVERIFY2(!label->accessibleName().isEmpty(), qPrintable(label->objectName()));
            QVERIFY2(label->accessibleDescription().size() > 20, qPrintable(label->objectName()));
        }
        QCOMPARE(pictures, kind == u"main" ? 2 : 1);
    }
}

void TestDesk::doubleSizePictures_data()
{
    QTest::addColumn<QString>("path");
    for (const QString &path : pictureResources())
        QTest::newRow(qPrintable(path.mid(25))) << path;
}

void TestDesk::doubleSizePictures()
{
    QFETCH(QString, path);
    const QImage single(path);
    QImageReader reader(brisola::toolkit::doubleSizePath(path));
    const QByteArray singleFormat = QImageReader(path).format();
    QCOMPARE(reader.format(), singleFormat); // read from the content, before the image
    const QImage twice = reader.read();
    QVERIFY2(!twice.isNull(), qPrintable(reader.fileName() + ": " + reader.errorString()));
    QCOMPARE(twice.size(), single.size() * 2);
}

BRISOLA_GUI_TEST_MAIN(TestDesk)
#include "tst_desk.moc"
