// The overhang, obstruction and fin angle dialogs, alone and as the main
// window's element boxes open them.
#include "dialogs/infodialogaggoriz.h"
#include "dialogs/infodialogaggvert.h"
#include "dialogs/infodialogostruzione.h"
#include "mainwindow/widget.h"
#include "shadingfixture.h"
#include "support/fixtures.h"
#include "support/guitestmain.h"
#include "support/modalwatcher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

using brisola::test::ModalWatcher;
using brisola::test::StdoutCapture;
using brisola::test::WorkDir;

namespace {

// Object names of one dialog, by its suffix.
struct Names {
    // names() fills these by position, so adding or moving a member means changing its three lists
    // as well.
    QString opposite, adjacent, angle, calcola, pulisci, guida, salva, picture;
};

// A kind other than aggoriz and ostruz gets the fin dialog's names, so a misspelt kind ends up
// there without a warning.
Names names(const QString &kind)
{
    if (kind == u"aggoriz")
        return { "lineEdit_catetoopposto_Aggoriz", "lineEdit_catetoadiacente_Aggoriz",
            "lineEdit_angcaratteritisco_Aggoriz", "pushButton_CALCOLAAngoloAGGoriz",
            "pushButton_PULISCIAggoriz", "pushButton_GuidaAggoriz", "pushButton_SALVAESCI_Aggoriz",
            "label_imagesaggetto" };
    if (kind == u"ostruz")
        return { "lineEdit_catetoopposto_Ostruzione", "lineEdit_catetoadiacente_Ostruzione",
            "lineEdit_angcaratteritisco_Ostruzione", "pushButton_CALCOLAAngoloOstruzione",
            "pushButton_PULISCIOstruzione", "pushButton_GuidaOstruzione",
            "pushButton_SALVAESCI_Ostruzione", "label_imagesostruzione" };
    // The picture label has the same name as in the aggoriz dialog.
    return { "lineEdit_catetoopposto_Aggvert", "lineEdit_catetoadiacente_Aggvert",
        "lineEdit_angcaratteritisco_Aggvert", "pushButton_CALCOLAAngoloAGGvert",
        "pushButton_PULISCIAggvert", "pushButton_GuidaAggvert", "pushButton_SALVAESCI_Aggvert",
        "label_imagesaggetto" };
}

// Gives null when no descendant has both this name and this type. Most callers use the result
// directly, so the names above have to match the dialogs.
template <typename T> T *child(QObject *parent, const QString &name)
{
    return parent->findChild<T *>(name);
}

// Types the legs, picks the fin's side when there is a list, presses CALCOLA.
void fillAndCalculate(QDialog *dialog, const QString &kind, const QString &h, const QString &d,
    const QString &side = QString())
{
    // The side comes first and CALCOLA last, because a change of side or leg empties the angle.
    // Keys are added to what a field already holds, so the legs should be empty on entry.
    const Names n = names(kind);
    if (!side.isEmpty())
        child<QComboBox>(dialog, "comboBox_espAggvert")->setCurrentText(side);
    QTest::keyClicks(child<QLineEdit>(dialog, n.opposite), h);
    QTest::keyClicks(child<QLineEdit>(dialog, n.adjacent), d);
    child<QPushButton>(dialog, n.calcola)->click();
}

const QString kGuide = QStringLiteral(
    "Il calcolo degli angoli caratterizzanti le ombreggiature per i componenti vetrati e si "
    "effettua secondo la seguente procedura:\n"
    "Considerare la superficie esterna degli elementi comprensiva di telaio;\n"
    "\u00B7Trovare il baricentro di tale superficie e da esso determinare la distanza (d) e la "
    "profondità (h) dell\u2019aggetto, fermandosi all\u2019intradosso dell\u2019aggetto stesso;\n"
    "\u00B7Analogamente calcolare l\u2019angolo formato dalle ostruzioni partendo sempre dal "
    "baricentro dell\u2019intero componente finestrato.\n"
    "In caso di presenza di più aggetti od ostruzioni della stessa tipologia, si considera solo "
    "quello che determina l\u2019angolo maggiore o comunque quello che per esposizione incide "
    "maggiormente.");

} // namespace

// Tests each dialog in two ways: alone, over the plain fields held by m_host, and opened by
// ticking a box in a real main window. Widgets are reached by object name, and m_watcher answers
// the modal windows. Qt Test runs init and cleanup around every data row, so each row starts with
// a new folder, database and watcher.
class TestAngleDialogs : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void form_data();
    void form();
    void calcola_data();
    void calcola();
    void legFields_data();
    void legFields();
    void guideAndPulisci_data();
    void guideAndPulisci();
    void finSides();
    void accepted_data();
    void accepted();
    void leftWithoutAngle_data();
    void leftWithoutAngle();

private:
    // A dialog built alone, as the main window builds it, over a stand-in form.
    std::unique_ptr<QDialog> makeDialog(const QString &kind);
    // Needs openMainWindow first, since m_window is null until then.
    template <typename T> T *get(const char *name) { return m_window->findChild<T *>(name); }
    void openMainWindow();

    // Declared first and so destroyed last, which matches the order in cleanup.
    std::unique_ptr<WorkDir> m_dir;
    std::unique_ptr<ModalWatcher> m_watcher;
    std::unique_ptr<QWidget> m_host;
    // m_host owns this field and the box below, so both pointers are valid between init and
    // cleanup only.
    QLineEdit *m_target = nullptr;
    QCheckBox *m_box = nullptr;
    std::unique_ptr<Widget> m_window;
};

void TestAngleDialogs::init()
{
    m_dir = std::make_unique<WorkDir>();
    // A failed check in init makes Qt Test skip the test function. The database has to be in place
    // before a main window is built, because the program looks for it in the working directory.
    QVERIFY(m_dir->installDatabase(shadingfixture::sql()));
    m_watcher = std::make_unique<ModalWatcher>();
    m_host = std::make_unique<QWidget>();
    m_target = new QLineEdit(m_host.get());
    m_box = new QCheckBox(m_host.get());
    // Ticked, because in the main window it is the tick that opens a dialog.
    m_box->setChecked(true);
}

void TestAngleDialogs::cleanup()
{
    // The main window goes while its database and the watcher still exist. The folder goes last,
    // as that also puts the working directory back.
    m_window.reset();
    m_host.reset();
    m_watcher.reset();
    m_dir.reset();
}

// The first two dialogs are given the field and the box they serve. The fin dialog takes neither:
// it hands back side and angle through get_valori, and needs the exposure of the glazing to fill
// its list of sides.
std::unique_ptr<QDialog> TestAngleDialogs::makeDialog(const QString &kind)
{
    if (kind == u"aggoriz")
        return std::make_unique<InfoDialog_Aggoriz>(m_target, m_box, m_host.get());
    if (kind == u"ostruz")
        return std::make_unique<InfoDialog_Ostruzione>(m_target, m_box, m_host.get());
    auto fin = std::make_unique<InfoDialog_Aggvert>(m_host.get());
    fin->setGlazedExposure("SUD");
    return fin;
}

void TestAngleDialogs::openMainWindow()
{
    // Sets up what the element boxes depend on: a province, the exposure of the glazing, and the
    // answer that shading elements are present.
    m_window = std::make_unique<Widget>();
    get<QComboBox>("comboBox_Prov")->setCurrentText("MI");
    get<QComboBox>("comboBox_esposizionesupvetr")->setCurrentText("SUD");
    get<QRadioButton>("radioButton_SIPRESENAAGGOSTR")->setChecked(true);
    // Inside a helper a failed QVERIFY leaves the helper only; the calling test is marked as
    // failed but runs on.
    QVERIFY(get<QCheckBox>("checkBox_aggoriz")->isEnabled());
    // Forgets the windows recorded during start-up, so that tests count from zero. Announced boxes
    // and the handler are not touched.
    m_watcher->clear();
}

void TestAngleDialogs::form_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("pictureMax");
    // Upper limit of the adjacent leg: 900 for the fin, 100 for the other two. The opposite leg
    // stops at 100 in all three.
    QTest::addColumn<double>("adjacentTop");
    // clang-format off
    QTest::newRow("aggoriz") << "aggoriz" << "Aggetto orizzontale" << "Aggetto orizzontale (l'angolo caratteristico deve essere compreso tra 0 e 60°)" << QSize(589, 643) << QSize(200, 200) << 100.0;
    QTest::newRow("ostruz") << "ostruz" << "Ostruzione" << "Ostruzione (l'angolo caratteristico deve essere compreso tra 0 e 40°)" << QSize(589, 643) << QSize(250, 250) << 100.0;
    QTest::newRow("aggvert") << "aggvert" << "Aggetto verticale" << "Aggetto verticale (l'angolo caratteristico deve essere compreso tra 0 e 60°)" << QSize(614, 691) << QSize(250, 200) << 900.0;
    // clang-format on
}

void TestAngleDialogs::form()
{
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QString, heading);
    QFETCH(QSize, size);
    QFETCH(QSize, pictureMax);
    QFETCH(double, adjacentTop);
    const auto dialog = makeDialog(kind);
    const Names n = names(kind);

    QCOMPARE(dialog->windowTitle(), title);
    // The dialog is not shown, so this is the size its construction gave it.
    QCOMPARE(dialog->size(), size);
    auto *label = child<QLabel>(dialog.get(), "label_titolo");
    QCOMPARE(label->text(), heading);
    QCOMPARE(label->font().pointSize(), 12);
    QCOMPARE(label->alignment(), Qt::AlignCenter);
    auto *picture = child<QLabel>(dialog.get(), n.picture);
    // A picture that could not be loaded would leave a null pixmap here.
    QVERIFY(!picture->pixmap().isNull());
    QVERIFY(picture->hasScaledContents());
    QCOMPARE(picture->maximumSize(), pictureMax);
    QCOMPARE(picture->toolTip(),
        QString("Ricorda di valutare i cateti <br>dal baricentro della superficie vetrata."));
    // This label bears the fin's suffix in all three dialogs, so its name is not part of Names.
    QCOMPARE(child<QLabel>(dialog.get(), "label_angolocaratteristicoAggvert")->text(),
        QString("angolo caratteristico"));
    // The angle can only come from a calculation; the user cannot type into the field.
    QVERIFY(!child<QLineEdit>(dialog.get(), n.angle)->isEnabled());
    // The two lists are paired by index and must stay in the same order.
    const QStringList buttons { n.calcola, n.pulisci, n.guida, n.salva };
    const QStringList texts { "CALCOLA", "PULISCI", "GUIDA", "SALVA ED ESCI" };
    for (int i = 0; i < buttons.size(); ++i) {
        auto *button = child<QPushButton>(dialog.get(), buttons[i]);
        // Checked before use, so an absent button is reported by name.
        QVERIFY2(button, qPrintable(buttons[i]));
        QCOMPARE(button->text(), texts[i]);
        QVERIFY(!button->icon().isNull());
    }
    for (const QString &leg : { n.opposite, n.adjacent }) {
        const auto *validator = qobject_cast<const QDoubleValidator *>(
            child<QLineEdit>(dialog.get(), leg)->validator());
        // The cast gives null for a leg with no validator or one of another type.
        QVERIFY(validator);
        QCOMPARE(validator->bottom(), 0.0);
        QCOMPARE(validator->top(), leg == n.adjacent ? adjacentTop : 100.0);
        QCOMPARE(validator->decimals(), 2);
        QCOMPARE(validator->notation(), QDoubleValidator::StandardNotation);
        // The C locale makes the point the decimal separator whatever the machine's language.
        QCOMPARE(validator->locale(), QLocale::c());
    }
    if (kind == u"aggvert") {
        QVERIFY(!child<QLineEdit>(dialog.get(), "lineEdit_espsupvetrataAggvert")->isEnabled());
        QCOMPARE(child<QComboBox>(dialog.get(), "comboBox_espAggvert")->toolTip(),
            QString("Orientati come la superficie vetrata. In base a questo orientamento "
                    "<br>stabilisci da quale lato si trova l'aggetto verticale."));
        // Before setGlazedExposure is called the list of sides is empty, without even the
        // placeholder.
        InfoDialog_Aggvert fresh;
        QCOMPARE(fresh.findChild<QComboBox *>("comboBox_espAggvert")->count(), 0);
    }
}

void TestAngleDialogs::calcola_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("h");
    QTest::addColumn<QString>("d");
    QTest::addColumn<QString>("angle");
    QTest::addColumn<QString>("title"); // empty: no box
    QTest::addColumn<QString>("text");
    // One text serves both limits: 60° for aggoriz and aggvert, 40° for ostruz. The angle is the
    // arctangent of h / d, in degrees.
    const QString range = "Angolo caratteristico fuori range. Controlla l'inserimento dei cateti";
    // clang-format off
    QTest::newRow("H-45") << "aggoriz" << "1.00" << "1.00" << "45.00" << "" << "";
    // The legs of the row above, refused here because 45° is over this dialog's 40°.
    QTest::newRow("O-45-refused") << "ostruz" << "1.00" << "1.00" << "" << "Attenzione" << range;
    QTest::newRow("H-56.31") << "aggoriz" << "3.00" << "2.00" << "56.31" << "" << "";
    QTest::newRow("O-56.31-refused") << "ostruz" << "3.00" << "2.00" << "" << "Attenzione" << range;
    QTest::newRow("O-33.69") << "ostruz" << "2.00" << "3.00" << "33.69" << "" << "";
    // 0.97 / 0.56 gives 60.0013°, which would round to 60.00. The refusal shows that the limit is
    // applied before rounding.
    QTest::newRow("H-60.0013-refused") << "aggoriz" << "0.97" << "0.56" << "" << "Attenzione" << range;
    // 0.71 / 0.41 gives 59.995°, inside the limit although the field shows 60.00.
    QTest::newRow("H-59.995") << "aggoriz" << "0.71" << "0.41" << "60.00" << "" << "";
    // The same pair of cases around 40°: 1.20 / 1.43 gives 40.002° and is refused, while 0.73 /
    // 0.87 in the next row gives 39.9994° and passes as 40.00.
    QTest::newRow("O-40.002-refused") << "ostruz" << "1.20" << "1.43" << "" << "Attenzione" << range;
    QTest::newRow("O-39.9994") << "ostruz" << "0.73" << "0.87" << "40.00" << "" << "";
    QTest::newRow("V-45") << "aggvert" << "1.00" << "1.00" << "45.00" << "" << "";
    QTest::newRow("V-60.0013-refused") << "aggvert" << "0.97" << "0.56" << "" << "Attenzione" << range;
    // A distance the other two dialogs do not provide for. The arctangent of 1 / 850 is 0.067°,
    // shown as 0.07.
    QTest::newRow("V-far-fin") << "aggvert" << "1.00" << "850.00" << "0.07" << "" << "";
    QTest::newRow("H-missing-leg") << "aggoriz" << "1.00" << "" << "" << "Attenzione" << "Mancano degli inserimenti. Compila tutti i campi";
    QTest::newRow("V-missing-leg") << "aggvert" << "" << "1.00" << "" << "Attenzione" << "Mancano degli inserimenti. Compila tutti i campi";
    // A lone point can be typed, being the possible start of a number, but it does not convert to
    // one.
    QTest::newRow("O-lone-point") << "ostruz" << "." << "1.00" << "" << "Errore di Formato" << "Inserire solo valori numerici validi.";
    // Refused before the division, with a title of its own.
    QTest::newRow("H-zero-adjacent") << "aggoriz" << "1.00" << "0" << "" << "Errore di Calcolo" << "Il cateto adiacente non può essere zero.";
    // clang-format on
}

// Driven with the dialog hidden, so no focus change runs a leg's own check.
void TestAngleDialogs::calcola()
{
    QFETCH(QString, kind);
    QFETCH(QString, h);
    QFETCH(QString, d);
    QFETCH(QString, angle);
    QFETCH(QString, title);
    QFETCH(QString, text);
    const auto dialog = makeDialog(kind);
    const Names n = names(kind);

    // With a count of 0, a box that appears all the same fails the row at once.
    m_watcher->expectBoxes(title.isEmpty() ? 0 : 1);
    // The fin needs a side, or the question about the side would come before the message under
    // test. A click that raises a box returns once the watcher has answered it, so the checks
    // below see the final state.
    fillAndCalculate(dialog.get(), kind, h, d, kind == u"aggvert" ? "EST" : "");

    // Refused rows hold an empty angle, so this one line covers both outcomes.
    QCOMPARE(child<QLineEdit>(dialog.get(), n.angle)->text(), angle);
    if (title.isEmpty()) {
        QVERIFY(m_watcher->seen().isEmpty());
        return;
    }
    QCOMPARE(m_watcher->boxes().size(), 1);
    QCOMPARE(m_watcher->boxes().first().kind, QString("warning"));
    QCOMPARE(m_watcher->boxes().first().title, title);
    QCOMPARE(m_watcher->boxes().first().text, text);
    // Out of range empties both legs; the other refusals change nothing.
    const bool emptied = text.startsWith("Angolo");
    // Legs that are kept show the text as typed: "0" stays "0", since no final check has run to
    // give it two decimals.
    QCOMPARE(child<QLineEdit>(dialog.get(), n.opposite)->text(), emptied ? QString() : h);
    QCOMPARE(child<QLineEdit>(dialog.get(), n.adjacent)->text(), emptied ? QString() : d);
}

void TestAngleDialogs::legFields_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("adjacent");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // after typing
    QTest::addColumn<QString>("checked"); // after leaving the field; "!" = refused
    // Three dialogs, two legs and four texts make 24 rows.
    for (const char *kind : { "aggoriz", "ostruz", "aggvert" }) {
        for (const bool adjacent : { false, true }) {
            // D marks the adjacent leg, H the opposite one.
            const QByteArray tag = QByteArray(kind) + (adjacent ? "-D" : "-H");
            // clang-format off
            QTest::newRow(tag + "-comma")  << kind << adjacent << "1,5"    << "1.5"    << "1.50";
            // Over the limit, yet it stays. In standard notation the validator treats a number
            // with no more integer digits than its limit as unfinished, not as wrong, and the
            // final check just formats it.
            QTest::newRow(tag + "-999.99") << kind << adjacent << "999.99" << "999.99" << "999.99";
            // The fourth digit is one more than the limits 100 and 900 have, so the last 0 is not
            // accepted and 100 remains.
            QTest::newRow(tag + "-1000")   << kind << adjacent << "1000"   << "100"    << "100.00";
            // Zero can be typed, since 0.5 starts the same way; the final check is what refuses
            // it.
            QTest::newRow(tag + "-zero")   << kind << adjacent << "0"      << "0"      << "!";
            // clang-format on
        }
    }
}

void TestAngleDialogs::legFields()
{
    QFETCH(QString, kind);
    QFETCH(bool, adjacent);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, checked);
    const auto dialog = makeDialog(kind);
    const Names n = names(kind);
    auto *leg = child<QLineEdit>(dialog.get(), adjacent ? n.adjacent : n.opposite);
    auto *angle = child<QLineEdit>(dialog.get(), n.angle);

    m_watcher->expectBoxes(checked == u"!" ? 1 : 0);
    // Put there by hand, so that its disappearance can be seen; no calculation is involved.
    angle->setText("45.00");
    QTest::keyClicks(leg, typed);
    QCOMPARE(leg->text(), shown);
    QVERIFY(angle->text().isEmpty()); // every change of a leg empties the angle

    angle->setText("45.00");
    // The hidden dialog holds no focus, so leaving the field is imitated with an event sent
    // straight to it. sendEvent returns after the event has been handled.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(leg, &out);
    QVERIFY(angle->text().isEmpty()); // so does every final check
    if (checked == u"!") {
        // A refused value is removed, not left for the user to correct.
        QVERIFY(leg->text().isEmpty());
        QCOMPARE(m_watcher->boxes().size(), 1);
        QCOMPARE(m_watcher->boxes().first().title, QString("Errore di inserimento"));
        QCOMPARE(m_watcher->boxes().first().text, QString("Il valore deve essere maggiore di 0"));
    } else {
        QCOMPARE(leg->text(), checked);
        QVERIFY(m_watcher->seen().isEmpty());
    }
}

void TestAngleDialogs::guideAndPulisci_data()
{
    QTest::addColumn<QString>("kind");
    // clang-format off
    QTest::newRow("aggoriz") << "aggoriz";
    QTest::newRow("ostruz")  << "ostruz";
    QTest::newRow("aggvert") << "aggvert";
    // clang-format on
}

void TestAngleDialogs::guideAndPulisci()
{
    QFETCH(QString, kind);
    const auto dialog = makeDialog(kind);
    const Names n = names(kind);

    // Covers the guide box alone: a box raised by the calculation or by PULISCI further down would
    // fail the row.
    m_watcher->expectBoxes(1);
    child<QPushButton>(dialog.get(), n.guida)->click();
    QCOMPARE(m_watcher->boxes().size(), 1);
    QCOMPARE(m_watcher->boxes().first().kind, QString("information"));
    QCOMPARE(m_watcher->boxes().first().title, QString("Nota"));
    QCOMPARE(m_watcher->boxes().first().text, kGuide);

    // The arctangent of 1 / 2 is 26.565°, shown as 26.57. It fills each field, so that PULISCI has
    // something to empty.
    fillAndCalculate(dialog.get(), kind, "1.00", "2.00", kind == u"aggvert" ? "OVEST" : "");
    QCOMPARE(child<QLineEdit>(dialog.get(), n.angle)->text(), QString("26.57"));
    child<QPushButton>(dialog.get(), n.pulisci)->click();
    for (const QString &field : { n.opposite, n.adjacent, n.angle })
        QVERIFY(child<QLineEdit>(dialog.get(), field)->text().isEmpty());
    // The fin's side goes back to the placeholder, so it has to be chosen again.
    if (kind == u"aggvert")
        QCOMPARE(child<QComboBox>(dialog.get(), "comboBox_espAggvert")->currentText(),
            QString("Seleziona"));
}

// Follows one dialog through several exposures, so each step starts from the state the one before
// left.
void TestAngleDialogs::finSides()
{
    InfoDialog_Aggvert dialog(m_host.get());
    auto *sides = dialog.findChild<QComboBox *>("comboBox_espAggvert");
    auto *angle = dialog.findChild<QLineEdit *>("lineEdit_angcaratteritisco_Aggvert");
    // Reads the list anew at each call, since setGlazedExposure replaces its entries.
    const auto entries = [sides] {
        QStringList items;
        for (int i = 0; i < sides->count(); ++i)
            items << sides->itemText(i);
        return items;
    };

    // The sides offered lie at right angles to the glazing: EST and OVEST for SUD. The placeholder
    // comes last and is the one selected.
    dialog.setGlazedExposure("SUD");
    QCOMPARE(entries(), QStringList({ "EST", "OVEST", "Seleziona" }));
    QCOMPARE(sides->currentText(), QString("Seleziona"));

    // The side is asked for before the legs.
    m_watcher->expectBoxes(1);
    // Side and legs are all unset here, yet the one box that appears is about the side.
    dialog.findChild<QPushButton *>("pushButton_CALCOLAAngoloAGGvert")->click();
    QCOMPARE(m_watcher->boxes().size(), 1);
    QCOMPARE(m_watcher->boxes().first().title, QString("Attenzione"));
    QCOMPARE(m_watcher->boxes().first().text,
        QString("Devi selezionare l'esposizione dell'aggetto verticale."));

    fillAndCalculate(&dialog, "aggvert", "1.00", "1.00", "OVEST");
    // The pair is side first, then the angle as shown.
    QCOMPARE(dialog.get_valori(), std::make_pair(QString("OVEST"), QString("45.00")));
    sides->setCurrentText("EST");
    QVERIFY(angle->text().isEmpty());

    // The legs outlived the change of side, so a new click gives the same 45.00 without any
    // typing.
    dialog.findChild<QPushButton *>("pushButton_CALCOLAAngoloAGGvert")->click();
    QCOMPARE(angle->text(), QString("45.00"));
    // A new exposure replaces the list, drops the chosen side and empties the angle, because a
    // side of the old list may not exist in the new one.
    dialog.setGlazedExposure("SUD-OVEST");
    QCOMPARE(entries(), QStringList({ "NORD-OVEST", "SUD-EST", "Seleziona" }));
    QCOMPARE(sides->currentText(), QString("Seleziona"));
    QVERIFY(angle->text().isEmpty());

    // For NORD no side is offered, so CALCOLA cannot get past the question about the side.
    dialog.setGlazedExposure("NORD");
    QCOMPARE(entries(), QStringList({ "Seleziona" }));
}

void TestAngleDialogs::accepted_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("h");
    QTest::addColumn<QString>("d");
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("angle");
    QTest::addColumn<int>("row");
    // Counted from 0: five bands before L6, times the exposures in the table, plus the place of
    // the exposure. South comes first, so this is 5 × 4 + 0 = 20 for aggoriz and 5 × 3 + 0 = 15
    // for ostruz.
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("legFocused"); // the opposite leg keeps the focus to the end
    // MI lies in L6; the glazed surface faces south.
    // clang-format off
    QTest::newRow("aggoriz")             << "aggoriz" << "1.00" << "1.00" << ""    << "45.00" << 4 << 20 << "Checkbox aggoriz spuntata.\n"    << false;
    QTest::newRow("ostruz")              << "ostruz"  << "2.00" << "3.00" << ""    << "33.69" << 6 << 15 << "Checkbox ostruzione spuntata.\n" << false;
    // The fin's table has five exposures and is read by the fin's side, not by the glazing: 5 × 5
    // + 2 = 27 is the E_O column, where south glazing would give 25.
    QTest::newRow("aggvert")             << "aggvert" << "1.00" << "1.00" << "EST" << "45.00" << 4 << 27 << "checkBox_aggvert spuntata\n"     << false;
    // Closing the dialog takes the focus from the leg, whose final check empties
    // the dialog's angle field: the angle handed back is the one accepted.
    QTest::newRow("aggoriz-leg-focused") << "aggoriz" << "1.00" << "1.00" << ""    << "45.00" << 4 << 20 << "Checkbox aggoriz spuntata.\n"    << true;
    QTest::newRow("aggvert-leg-focused") << "aggvert" << "1.00" << "1.00" << "EST" << "45.00" << 4 << 27 << "checkBox_aggvert spuntata\n"     << true;
    // clang-format on
}

void TestAngleDialogs::accepted()
{
    QFETCH(QString, kind);
    QFETCH(QString, h);
    QFETCH(QString, d);
    QFETCH(QString, side);
    QFETCH(QString, angle);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, note);
    QFETCH(bool, legFocused);
    openMainWindow();
    // As in names(), whatever is neither aggoriz nor ostruz counts as the fin.
    const char *box = kind == u"aggoriz" ? "checkBox_aggoriz"
        : kind == u"ostruz"              ? "checkBox_ostruz"
                                         : "checkBox_aggvert";
    const char *target = kind == u"aggoriz" ? "lineEdit_angcaratt_aggoriz_main"
        : kind == u"ostruz"                 ? "lineEdit_angcaratt_ostr_main"
                                            : "lineEdit_angcaratt_aggvert_main";
    // Last letter of the factor fields' names, as in lineEdit_GiugnoFobH.
    const QString letter = kind == u"aggoriz" ? "H" : kind == u"ostruz" ? "O" : "V";
    QString glazed;
    bool focusAtSave = false;
    // Runs inside the dialog's event loop while setChecked below is still waiting. That is why it
    // may use this function's variables by reference.
    m_watcher->setDialogHandler([&](QDialog *dialog) {
        // Only the fin dialog has this field. It is copied now, because the dialog no longer
        // exists when the checks run.
        if (auto *shown = dialog->findChild<QLineEdit *>("lineEdit_espsupvetrataAggvert"))
            glazed = shown->text();
        auto *leg = dialog->findChild<QLineEdit *>(names(kind).opposite);
        if (legFocused) {
            // A field gets the real focus only in an active window, so the wait comes before
            // setFocus.
            dialog->activateWindow();
            if (QTest::qWaitForWindowActive(dialog))
                leg->setFocus();
        }
        fillAndCalculate(dialog, kind, h, d, side);
        // Noted here and checked after the dialog has closed, since a failed QVERIFY in the
        // handler would leave the handler alone. The click on CALCOLA made by code does not move
        // the focus.
        focusAtSave = leg->hasFocus();
        dialog->findChild<QPushButton *>(names(kind).salva)->click();
    });

    // Started after the main window is open, so its start-up messages stay out of the comparison.
    StdoutCapture out;
    get<QCheckBox>(box)->setChecked(true);
    // Lets events still waiting run, so that a late untick would show in the checks below.
    QCoreApplication::processEvents();

    if (legFocused)
        QVERIFY(focusAtSave);
    QVERIFY(get<QCheckBox>(box)->isChecked());
    QCOMPARE(get<QLineEdit>(target)->text(), angle);
    QStringList factors;
    // The order of the months has to match shadingfixture::factors. Row 4, column 20 reads 4.20,
    // 14.20 and 24.20.
    for (const char *month : { "Giugno", "Luglio", "Agosto" })
        factors << m_window->findChild<QLineEdit *>(QString("lineEdit_") + month + "Fob" + letter)
                       ->text();
    QCOMPARE(factors, shadingfixture::factors(row, column));
    if (kind == u"aggvert") {
        QCOMPARE(glazed, QString("SUD"));
        QCOMPARE(get<QLineEdit>("lineEdit_esposizioneaggvertmain")->text(), side);
    }
    // The whole output is compared, so one message too many fails as well.
    QCOMPARE(out.text(), note);
    // Asks boxes() and not seen(), because the dialog itself has been recorded too.
    QCOMPARE(m_watcher->boxes().size(), 0);
    QVERIFY(m_window->findChildren<QDialog *>().isEmpty()); // each dialog lives for one opening
}

void TestAngleDialogs::leftWithoutAngle_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("way");
    // Three dialogs left in four ways, plus the three rows for the fin further down.
    for (const char *kind : { "aggoriz", "ostruz", "aggvert" }) {
        for (const char *way : { "escape", "close", "salva-empty", "salva-after-edit" })
            QTest::newRow(QByteArray(kind) + "-" + way) << kind << way;
    }
    // clang-format off
    QTest::newRow("aggvert-no-side")     << "aggvert" << "no-side";
    // North glazing offers no side at all, so the user could not choose one even if they wanted
    // to.
    QTest::newRow("aggvert-north-glass") << "aggvert" << "north-glass";
    // An empty exposure text is the fin exposure field's own initial text.
    QTest::newRow("aggvert-empty-glass") << "aggvert" << "empty-glass";
    // clang-format on
}

// The box is unticked once the dialog is gone, and its untick branch puts the
// factors back to 1.00 and empties the angle.
void TestAngleDialogs::leftWithoutAngle()
{
    QFETCH(QString, kind);
    QFETCH(QString, way);
    // Done before the main window is built, because the window reads its lists at start-up. One
    // entry of the exposure list becomes an empty text.
    if (way == u"empty-glass")
        QVERIFY(brisola::test::execSql(m_dir->filePath("data.sqlite"),
            "UPDATE Esposizione SET Esposizione = '' WHERE Esposizione = 'NORD-EST';"));
    openMainWindow();
    if (way == u"north-glass" || way == u"empty-glass") {
        auto *exposures = get<QComboBox>("comboBox_esposizionesupvetr");
        exposures->setCurrentIndex(exposures->findText(way == u"north-glass" ? "NORD" : ""));
        QCOMPARE(exposures->currentText(), way == u"north-glass" ? QString("NORD") : QString());
        QVERIFY(get<QRadioButton>("radioButton_SIPRESENAAGGOSTR")->isEnabled());
        // openMainWindow ticked it while SUD was chosen, so it is ticked again under the new
        // exposure.
        get<QRadioButton>("radioButton_SIPRESENAAGGOSTR")->setChecked(true);
    }
    const char *box = kind == u"aggoriz" ? "checkBox_aggoriz"
        : kind == u"ostruz"              ? "checkBox_ostruz"
                                         : "checkBox_aggvert";
    const QString letter = kind == u"aggoriz" ? "H" : kind == u"ostruz" ? "O" : "V";
    const QStringList months { "Giugno", "Luglio", "Agosto" };
    // Values other than 1.00, so the 1.00 found at the end must have been written by the untick.
    for (const QString &month : months)
        m_window->findChild<QLineEdit *>("lineEdit_" + month + "Fob" + letter)->setText("0.50");

    // Turns null by itself when the dialog is destroyed, which is how the test knows that it is
    // gone.
    QPointer<QDialog> opened;
    QString angleShown;
    m_watcher->setDialogHandler([&](QDialog *dialog) {
        opened = dialog;
        const Names n = names(kind);
        if (way == u"escape") {
            // A valid angle is calculated first, so Escape has to throw away a real result.
            fillAndCalculate(dialog, kind, "1.00", "2.00", kind == u"aggvert" ? "EST" : "");
            angleShown = dialog->findChild<QLineEdit *>(n.angle)->text();
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else if (way == u"close") {
            dialog->close();
        } else if (way == u"salva-empty") {
            // Nothing was calculated, so SALVA counts as leaving without an angle.
            dialog->findChild<QPushButton *>(n.salva)->click();
        } else if (way == u"salva-after-edit") {
            fillAndCalculate(dialog, kind, "1.00", "2.00", kind == u"aggvert" ? "EST" : "");
            angleShown = dialog->findChild<QLineEdit *>(n.angle)->text();
            // Shortens "2.00" to "2.0". Any change of a leg empties the angle, so SALVA has none
            // to hand over.
            QTest::keyClick(dialog->findChild<QLineEdit *>(n.adjacent), Qt::Key_Backspace);
            dialog->findChild<QPushButton *>(n.salva)->click();
        } else if (way == u"no-side") {
            // Both legs are complete, which leaves the side as the one thing CALCOLA can ask for.
            QTest::keyClicks(dialog->findChild<QLineEdit *>(n.opposite), "1.00");
            QTest::keyClicks(dialog->findChild<QLineEdit *>(n.adjacent), "1.00");
            // Raises a box from inside the handler. The click returns when the watcher has
            // answered it, and only then is SALVA pressed.
            dialog->findChild<QPushButton *>(n.calcola)->click();
            dialog->findChild<QPushButton *>(n.salva)->click();
        } else if (way == u"north-glass" || way == u"empty-glass") {
            fillAndCalculate(dialog, kind, "1.00", "1.00", "EST"); // no such side
            dialog->findChild<QPushButton *>(n.salva)->click();
        }
    });
    bool dialogGoneAtUntick = false;
    auto *checkBox = get<QCheckBox>(box);
    // Records the state at the very moment of the untick; a look afterwards could not tell which
    // came first, the end of the dialog or the untick.
    connect(checkBox, &QCheckBox::toggled, this, [&](bool on) {
        if (!on)
            dialogGoneAtUntick = opened.isNull();
    });

    // These three ways press CALCOLA without a side chosen; each raises exactly one box.
    const bool sideAsked = way == u"no-side" || way == u"north-glass" || way == u"empty-glass";
    m_watcher->expectBoxes(sideAsked ? 1 : 0);
    StdoutCapture out;
    checkBox->setChecked(true);
    // setChecked returns after the dialog has closed, and by then it must also have been
    // destroyed.
    QVERIFY(opened.isNull());
    // The untick arrives by a later event, so this check keeps the event loop running until it
    // comes or the time runs out.
    QTRY_VERIFY(!checkBox->isChecked());

    QVERIFY(dialogGoneAtUntick);
    // Proves that an angle was there before it was dropped; the other ways calculate none.
    if (way == u"escape" || way == u"salva-after-edit")
        QCOMPARE(angleShown, QString("26.57"));
    for (const QString &month : months)
        QCOMPARE(m_window->findChild<QLineEdit *>("lineEdit_" + month + "Fob" + letter)->text(),
            QString("1.00"));
    // All four fields are checked whatever the kind, so an angle or side written to another
    // element's field shows up too.
    for (const char *name : { "lineEdit_angcaratt_aggoriz_main", "lineEdit_angcaratt_ostr_main",
             "lineEdit_angcaratt_aggvert_main", "lineEdit_esposizioneaggvertmain" })
        QVERIFY(get<QLineEdit>(name)->text().isEmpty());
    // The exact messages in their order. The three boxes differ in wording, and the ostruz box
    // prints nothing when it is unticked.
    const QString expected = kind == u"aggoriz"
        ? "Checkbox aggoriz spuntata.\nDialogo Rifiutato. Invio QTimer per deselezionare la "
          "checkbox.\nCheckbox aggoriz non spuntata.\n"
        : kind == u"ostruz"
        ? "Checkbox ostruzione spuntata.\nDialogo Rifiutato. Invio QTimer per deselezionare la "
          "checkbox.\n"
        : "checkBox_aggvert spuntata\nDialogo annullato, pianifico setChecked(False)\n"
          "Checkbox aggvert non spuntata.\n";
    QCOMPARE(out.text(), expected);
    // One box and no more: SALVA, pressed after CALCOLA, does not ask about the side a second
    // time.
    if (sideAsked) {
        QCOMPARE(m_watcher->boxes().size(), 1);
        QCOMPARE(m_watcher->boxes().first().text,
            QString("Devi selezionare l'esposizione dell'aggetto verticale."));
    }
}

// The class with Q_OBJECT is defined in this source file, so the moc output is included after it,
// at the end.
BRISOLA_GUI_TEST_MAIN(TestAngleDialogs)
#include "tst_angledialogs.moc"
