/*
 * Turns the raw arguments into a CommandLine, then either prints a text and leaves or builds the
 * application and its main window. runProgram drives the order: the identity comes first, because
 * the version text and the data folder depend on it, then the reference file, then
 * parseCommandLine, and the QApplication only for Run. A refused command line travels back as a
 * value built by failure(), so the exit code passes through runProgram's return. Whatever is added
 * before the QApplication must work without an application object.
 */
#include "app/startup.h"

#include "mainwindow/bakedpictures.h"
#include "mainwindow/widget.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

namespace brisola::app {

namespace {

    const QString kProgram = QStringLiteral("brisola");

    // Gives an empty string for NotFound; referenceLine tests for that origin first and words it
    // differently. Without a default label, a compiler can warn when a new origin is left out.
    QString whereFound(const reference::ReferenceLocation &reference)
    {
        switch (reference.origin) {
        case reference::ReferenceOrigin::WorkingDirectory:
            return QStringLiteral("nella cartella di lavoro");
        case reference::ReferenceOrigin::ApplicationData:
            return QStringLiteral("nella cartella dei dati dell’applicazione");
        case reference::ReferenceOrigin::BesideExecutable:
            return QStringLiteral("accanto al programma");
        case reference::ReferenceOrigin::NotFound:
            break;
        }
        return QString();
    }

    QString referenceLine(const reference::ReferenceLocation &reference)
    {
        // Both values go into one arg() call, which fills the markers in a single pass, so a path
        // that itself contains "%2" is printed unchanged.
        if (reference.origin != reference::ReferenceOrigin::NotFound)
            return QStringLiteral("File dei dati di riferimento: %1 (%2)\n")
                .arg(QDir::toNativeSeparators(reference.path), whereFound(reference));
        // These places are listed by hand, not reported by the search, so a change to where
        // locateReferenceFile looks needs the same change here. The standard locations depend on
        // the application name being set already.
        QStringList places { QStringLiteral("la cartella di lavoro") };
        for (const QString &dir :
            QStandardPaths::standardLocations(QStandardPaths::AppDataLocation))
            places << QDir::toNativeSeparators(dir);
        places << QStringLiteral("la cartella del programma");
        return QStringLiteral("File dei dati di riferimento: data.sqlite non trovato (cercato in: "
                              "%1)\n")
            .arg(places.join(QStringLiteral(", ")));
    }

    // The reference line is appended after arg() has run, so percent signs in a path are not taken
    // for markers.
    QString helpText(const reference::ReferenceLocation &reference)
    {
        return QStringLiteral("Uso: %1 [opzioni]\n"
                              "     %1 [opzioni] PRATICA.brisola\n"
                              "Brisola %2: risparmio annuo di energia primaria di una superficie "
                              "vetrata protetta da una schermatura solare.\n"
                              "\n"
                              "Con il nome di una pratica salvata (PRATICA.brisola) il programma "
                              "si apre con quella pratica nella finestra della pratica; se il file "
                              "non si può leggere lo dice e si apre come di consueto.\n"
                              "\n"
                              "Opzioni:\n"
                              "  -h, --help     Mostra questo aiuto ed esce.\n"
                              "  -v, --version  Mostra la versione e il file dei dati di "
                              "riferimento ed esce.\n"
                              "Sono accettate anche le opzioni standard di Qt (per esempio "
                              "-platform, -style, -reverse).\n"
                              "\n")
                   .arg(kProgram, QCoreApplication::applicationVersion())
            + referenceLine(reference);
    }

    // Qt's own command-line options, which the application object takes out of
    // the arguments: accepted here so that they are not called unknown.
    void addQtOptions(QCommandLineParser &parser)
    {
        // The parser must know which options take a value: with "-platform offscreen" it consumes
        // both words, whereas as a flag it would leave "offscreen" as a positional argument, to be
        // refused as unexpected.
        const QStringList withValue { "platform", "platformpluginpath", "platformtheme", "plugin",
            "qwindowgeometry", "geometry", "qwindowtitle", "title", "qwindowicon", "icon",
            "session", "display", "name", "style", "stylesheet", "qmljsdebugger" };
        const QStringList flags { "reverse", "testability", "widgetcount", "nograb", "dograb",
            "sync" };
        for (const QString &name : withValue) {
            QCommandLineOption option(name, QString(), QStringLiteral("valore"));
            option.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(option);
        }
        for (const QString &name : flags) {
            QCommandLineOption option(name);
            option.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(option);
        }
    }

    // The argument that named an option, as typed (-x, --xyz, -xyz=1).
    QString typedOption(const QStringList &args, const QString &name)
    {
        // The parser reports names without dashes, so each argument is stripped of its dashes and
        // of any "=value" before comparing: "-foo=1" matches "foo" and is returned as "-foo". If
        // none matches, the name is shown with two dashes.
        for (const QString &arg : args.mid(1)) {
            QString bare = arg.section(u'=', 0, 0);
            while (bare.startsWith(u'-'))
                bare.remove(0, 1);
            if (bare == name)
                return arg.section(u'=', 0, 0);
        }
        return QStringLiteral("--") + name;
    }

    // Exit code 2 tells a refused command line from the 0 of a printed text.
    CommandLine failure(const QString &what)
    {
        return { CommandLine::Action::Fail,
            QStringLiteral("%1: %2\nUsa «%1 --help» per l’elenco delle opzioni.\n")
                .arg(kProgram, what),
            2, QString() };
    }

} // namespace

void setApplicationIdentity()
{
    QCoreApplication::setApplicationName(kProgram);
    // BRISOLA_VERSION must be defined by the build as a string literal, since QStringLiteral does
    // not take a variable.
    QCoreApplication::setApplicationVersion(QStringLiteral(BRISOLA_VERSION));
    QGuiApplication::setDesktopFileName(applicationId());
}

// Parse errors are decided first, then help, then version, then the positional arguments. So
// "--help --bogus" fails with code 2, while "--help a b" prints the help without looking at a or
// b.
CommandLine parseCommandLine(const QStringList &args, const reference::ReferenceLocation &reference)
{
    QCommandLineParser parser;
    // Qt's options have one dash (-platform); -h and -v stay short names.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList { "h", "help", "?" });
    const QCommandLineOption version(QStringList { "v", "version" });
    parser.addOption(help);
    parser.addOption(version);
    addQtOptions(parser);

    // parse() only reports its result; process() would print its own message and end the program
    // by itself.
    if (!parser.parse(args)) {
        // The parser's own messages are English: each of its three errors is
        // told in Italian, naming the argument as it was typed.
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return failure(QStringLiteral("opzione sconosciuta: %1")
                               .arg(typedOption(args, unknown.constFirst())));
        // An option that takes a value reads the next argument as that value, so it can lack one
        // only in last place, as in "brisola -platform". The size test keeps the program's own
        // name out of this check.
        const QString last = args.size() > 1 ? args.constLast() : QString();
        if (last.startsWith(u'-') && !last.contains(u'='))
            return failure(QStringLiteral("manca il valore dell’opzione %1").arg(last));
        for (const QString &arg : args.mid(1))
            if (arg.startsWith(u'-') && arg.contains(u'='))
                return failure(QStringLiteral("l’opzione %1 non accetta un valore")
                                   .arg(arg.section(u'=', 0, 0)));
        return failure(QStringLiteral("riga di comando non valida"));
    }
    if (parser.isSet(help))
        return { CommandLine::Action::Print, helpText(reference), 0, QString() };
    if (parser.isSet(version))
        return { CommandLine::Action::Print,
            QStringLiteral("%1 %2\n").arg(kProgram, QCoreApplication::applicationVersion())
                + referenceLine(reference),
            0, QString() };
    const QStringList positional = parser.positionalArguments();
    CommandLine run;
    if (!positional.isEmpty()) {
        const QString &file = positional.constFirst();
        // The suffix is enough even when no such file exists; for other names, existence is tested
        // relative to the working directory. The first argument is judged before a second one is
        // refused, so "a.brisola b" names b.
        const bool jobFile = file.endsWith(QStringLiteral(".brisola"), Qt::CaseInsensitive)
            || QFileInfo::exists(file);
        if (!jobFile)
            return failure(QStringLiteral("argomento non previsto: %1").arg(file));
        if (positional.size() > 1)
            return failure(QStringLiteral("argomento non previsto: %1").arg(positional.at(1)));
        run.praticaFile = file;
    }
    return run;
}

bool installQtTranslation(QTranslator &translator, const QString &directory)
{
    if (!translator.load(QStringLiteral("qtbase_it"), directory))
        return false;
    // Qt keeps the pointer without taking ownership, so the translator must outlive its use;
    // runProgram holds it beside the application object.
    return QCoreApplication::installTranslator(&translator);
}

QString qtTranslationsDir()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

// argc is a reference because QApplication keeps one and removes its own options from the
// arguments; argc and argv must stay valid as long as the application object lives.
int runProgram(int &argc, char **argv, const std::function<void(QWidget &)> &beforeShow)
{
    setApplicationIdentity();

    // The reference file is chosen once, before anything reads it; --version
    // tells which one.
    const reference::ReferenceLocation reference
        = reference::locateReferenceFile(reference::executableDir());
    reference::setReferenceFilePath(reference.path);

    // Parsed before the application object exists, so that --help and
    // --version need no display.
    QStringList args;
    // QCoreApplication::arguments() is not available yet, so the arguments are decoded by hand.
    // They still include Qt's own options, which is why the parser has to accept those.
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const CommandLine commandLine = parseCommandLine(args, reference);
    if (commandLine.action != CommandLine::Action::Run) {
        std::FILE *out = commandLine.action == CommandLine::Action::Print ? stdout : stderr;
        // fputs adds no line end, so each text must bring its own.
        std::fputs(commandLine.text.toLocal8Bit().constData(), out);
        return commandLine.exitCode;
    }

    // Declared before the translator and the window, so it is destroyed after both; widgets may
    // not outlive the application object.
    QApplication app(argc, argv);
    // Without Qt's Italian strings the program still runs, with those in English.
    QTranslator qtStrings;
    installQtTranslation(qtStrings, qtTranslationsDir());
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setWindowIcon(programIcon());
    Widget window;
    if (beforeShow)
        beforeShow(window);
    window.show();
    // Once the window is up: jobs left unsaved by a program that did not close.
    QTimer::singleShot(0, &window, [&window, file = commandLine.praticaFile] {
        // Runs from the event loop, after app.exec() has started. The file name is captured by
        // value, and the window as context object cancels the call if it is destroyed first.
        window.offerRecovery();
        // Then the job named on the command line, asking first about a job
        // just recovered, as "Apri…" does.
        if (!file.isEmpty())
            window.openPraticaFile(file);
    });
    return app.exec();
}

} // namespace brisola::app
