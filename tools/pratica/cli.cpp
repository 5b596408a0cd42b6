/*
 * Turns a command line into a call to one subcommand and gives the shared helpers for reading its
 * arguments. run answers the program's own help and version options, then looks the first word up
 * in a constant table and hands the remaining words to the function found there. That same table
 * feeds the help text. A subcommand can call parseArguments first and chooseReferenceFile after
 * it: both give an exit status when the work should stop and an empty optional when it should go
 * on. Wrong usage is reported through usageError, which gives the status to return.
 */
#include "tools/pratica/cli.h"

#include "reference/referencefile.h"

#include <QFileInfo>

#include <algorithm>
#include <array>

namespace brisola::praticacli {

namespace {

    // Besides the messages, this fills the program-name slot that the Qt parser expects ahead of
    // the arguments.
    const QString kProgram = QStringLiteral("brisola-pratica");

    // Every subcommand: one line here and one function.
    constexpr std::array kSubcommands {
        Subcommand { "ricalcola",
            "ricalcola ogni voce di una pratica sul file di riferimento e confronta i risparmi",
            runRicalcola },
        Subcommand { "pdf", "scrive la dichiarazione della pratica in PDF", runPdf },
        Subcommand {
            "scheda", "scrive in PDF la scheda per il portale ENEA della pratica", runScheda },
        Subcommand { "da-csv",
            "crea una pratica da un foglio di calcolo, una riga per superficie vetrata", runDaCsv },
        Subcommand { "incentivi",
            "dice se Ecobonus e Conto Termico 3.0 ammettono la pratica e quanto valgono",
            runIncentivi },
    };

    QString programHelp()
    {
        QString text = QStringLiteral("Uso: %1 SOTTOCOMANDO [opzioni] [argomenti]\n"
                                      "Brisola %2 da riga di comando: le pratiche senza finestre.\n"
                                      "\n"
                                      "Sottocomandi:\n")
                           .arg(kProgram, QStringLiteral(BRISOLA_VERSION));
        // Names are padded to 10 characters, so "pdf" gets seven spaces and the summaries line up;
        // a longer name would push its own summary out of the column.
        for (const Subcommand &sub : kSubcommands)
            text += QStringLiteral("  %1  %2\n")
                        .arg(QString::fromUtf8(sub.name).leftJustified(10),
                            QString::fromUtf8(sub.summary));
        text += QStringLiteral("\n"
                               "Opzioni:\n"
                               "  -h, --help     Mostra questo aiuto ed esce.\n"
                               "  -v, --version  Mostra la versione ed esce.\n"
                               "\n"
                               "«%1 SOTTOCOMANDO --help» descrive ogni sottocomando.\n"
                               "Stato di uscita: 0 riuscito, 1 come dice ogni sottocomando, "
                               "2 uso errato.\n")
                    .arg(kProgram);
        return text;
    }

    // The argument that named an option, as typed (-x, --xyz, --xyz=1).
    QString typedOption(const QStringList &args, const QString &name)
    {
        // The parser reports unknown names without dashes. For "xyz" the argument --xyz=1 is cut
        // at the equals sign, stripped to "xyz", matched, and returned as --xyz.
        for (const QString &arg : args) {
            QString bare = arg.section(u'=', 0, 0);
            while (bare.startsWith(u'-'))
                bare.remove(0, 1);
            if (bare == name)
                return arg.section(u'=', 0, 0);
        }
        // Reached when no single argument matches the whole name, as can happen with short options
        // run together.
        return QStringLiteral("--") + name;
    }

} // namespace

std::span<const Subcommand> subcommands()
{
    // The span views an array of static storage, so it stays valid for the whole run.
    return kSubcommands;
}

const Subcommand *findSubcommand(const QString &name)
{
    // The match is exact, case included. The pointer given back leads into the constant table and
    // must not be freed; an unknown name gives null.
    const auto found = std::find_if(kSubcommands.begin(), kSubcommands.end(),
        [&name](const Subcommand &sub) { return name == QString::fromUtf8(sub.name); });
    return found == kSubcommands.end() ? nullptr : &*found;
}

int usageError(Streams &io, const QString &subcommand, const QString &what)
{
    // Without a subcommand the hint points to the program's help, otherwise to that subcommand's
    // own, as in "brisola-pratica pdf --help".
    const QString who = subcommand.isEmpty() ? kProgram : kProgram + u' ' + subcommand;
    io.err << who << ": " << what << "\n"
           << "Usa «" << who << " --help» per l’aiuto.\n";
    io.err.flush();
    return kExitUsage;
}

std::optional<int> parseArguments(QCommandLineParser &parser, const QStringList &args, Streams &io,
    const QString &subcommand, const QString &help)
{
    // Added here for every caller, so a subcommand must not define h or help itself.
    const QCommandLineOption helpOption(QStringList { "h", "help" });
    parser.addOption(helpOption);
    // parse only reports a failure, while process would print its own message and end the program.
    // It skips the first entry as the program's name, hence the one put in front.
    if (!parser.parse(QStringList { kProgram } + args)) {
        // The parser's own messages are English: each of its errors is told
        // in Italian, naming the argument as it was typed.
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return usageError(io, subcommand,
                QStringLiteral("opzione sconosciuta: %1").arg(typedOption(args, unknown.first())));
        // With unknown names ruled out, this finds a value given to an option that takes none,
        // such as --help=1.
        for (const QString &arg : args)
            if (arg.startsWith(u'-') && arg.contains(u'='))
                return usageError(io, subcommand,
                    QStringLiteral("l’opzione %1 non accetta un valore")
                        .arg(arg.section(u'=', 0, 0)));
        // The parser takes the next argument as an option's value, so a value can be missing only
        // after the last one.
        return usageError(io, subcommand,
            QStringLiteral("manca il valore dell’opzione %1")
                .arg(args.isEmpty() ? QString() : args.last()));
    }
    // Tested after a successful parse: --help beside an unknown option still ends as wrong usage.
    if (parser.isSet(helpOption)) {
        io.out << help;
        io.out.flush();
        return kExitOk;
    }
    return std::nullopt;
}

QCommandLineOption referenceOption()
{
    // The value name FILE is what makes the option take a value; without it the parser would treat
    // it as a plain switch.
    return QCommandLineOption(QStringList { "riferimento" },
        QStringLiteral("il file dei dati di riferimento da usare"), QStringLiteral("FILE"));
}

std::optional<int> chooseReferenceFile(
    const QCommandLineParser &parser, Streams &io, const QString &subcommand)
{
    // The parser must already hold referenceOption() and have parsed the arguments.
    if (parser.isSet(QStringLiteral("riferimento"))) {
        const QString path = parser.value(QStringLiteral("riferimento"));
        // isFile follows links and is false for a folder, so a folder is refused with the same
        // message.
        if (!QFileInfo(path).isFile())
            return usageError(
                io, subcommand, QStringLiteral("il file di riferimento «%1» non esiste").arg(path));
        // Made absolute so that a later change of working directory cannot make it point
        // elsewhere.
        reference::setReferenceFilePath(QFileInfo(path).absoluteFilePath());
        return std::nullopt;
    }
    // The path found is set without a check here, so a file missing at this point shows only when
    // it is read.
    reference::setReferenceFilePath(
        reference::locateReferenceFile(reference::executableDir()).path);
    return std::nullopt;
}

int run(const QStringList &args, Streams &io)
{
    if (args.size() < 2)
        return usageError(io, QString(), QStringLiteral("manca il sottocomando"));
    // The program's own options count only in first place; after a subcommand's name they are left
    // to that subcommand.
    const QString first = args.at(1);
    if (first == QLatin1String("-h") || first == QLatin1String("--help")) {
        io.out << programHelp();
        io.out.flush();
        return kExitOk;
    }
    if (first == QLatin1String("-v") || first == QLatin1String("--version")) {
        io.out << kProgram << " " << BRISOLA_VERSION << "\n";
        io.out.flush();
        return kExitOk;
    }
    const Subcommand *sub = findSubcommand(first);
    // A leading dash only changes the wording; both cases end with status 2.
    if (!sub)
        return usageError(io, QString(),
            first.startsWith(u'-') ? QStringLiteral("opzione sconosciuta: %1").arg(first)
                                   : QStringLiteral("sottocomando sconosciuto: %1").arg(first));
    // Drops the program's and the subcommand's names: "brisola-pratica pdf a" passes just "a", and
    // with nothing after the name the list is empty.
    return sub->run(args.mid(2), io);
}

} // namespace brisola::praticacli
