// The program as a user runs it, for the autosave tests: the main window and
// its job window with a saved job, then a change typed into the committente.
// Once the recovery copy is on disk its path goes to standard output, and the
// program waits to be killed. The second argument is the autosave's delay in
// milliseconds.
#include "mainwindow/widget.h"
#include "pratica/recovery.h"
#include "praticawindow/autosave.h"
#include "praticawindow/praticawindow.h"
#include "support/samplepratica.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The data folder of the program under test, whose copies it offers.
    QCoreApplication::setApplicationName(QStringLiteral("brisola"));
    if (app.arguments().size() != 3)
        return 2;
    const QString typed = app.arguments().at(1);

    Widget window;
    window.show();
    brisola::app::PraticaWindow *praticaWin = window.praticaWindow();
    praticaWin->findChild<brisola::app::PraticaAutosave *>()->setDelay(
        app.arguments().at(2).toInt());
    praticaWin->setPratica(
        brisola::test::samplePratica(), QStringLiteral("/lavori/Bianchi_Lucia.brisola"), false);
    praticaWin->show();
    auto *committente = praticaWin->findChild<QLineEdit *>(QStringLiteral("lineEdit_committente"));
    committente->setFocus();
    committente->end(false);
    QTest::keyClicks(committente, typed);

    const QDir folder(brisola::pratica::RecoveryStore::defaultFolder());
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        const QStringList copies = folder.entryList({ QStringLiteral("*.brisola") }, QDir::Files);
        if (copies.isEmpty())
            return;
        poll.stop();
        std::printf("%s\n", qPrintable(folder.filePath(copies.constFirst())));
        std::fflush(stdout);
    });
    poll.start(10);
    return app.exec();
}
