// brisola-pratica incentivi PRATICA.brisola --json [--regole FILE]: what the
// rules of the incentives say of a job, as the job window's "Incentivi" part
// shows it, for programs and checks.
#include "tools/pratica/cli.h"

#include "incentivi/incentivi.h"
#include "incentivi/rulesfile.h"
#include "pratica/praticafile.h"

#include <QFileInfo>

namespace brisola::praticacli {

namespace {

    // Loads a job file and a set of incentive rules, evaluates one against the other and prints
    // the result as JSON. Arguments are checked first, then the job is read, then the rules; each
    // step returns early on failure, so standard output receives either the whole result or
    // nothing. Error messages go to the error stream, which keeps the output fit for another
    // program to parse.
    const QString kName = QStringLiteral("incentivi");

    const QString kHelp = QStringLiteral(
        "Uso: brisola-pratica incentivi [opzioni] PRATICA.brisola --json\n"
        "Dice per ogni voce e per la pratica se l’Ecobonus e il Conto Termico 3.0 la ammettono,\n"
        "con i motivi, gli importi, il risparmio da dichiarare e la scadenza dell’invio a ENEA,\n"
        "secondo il file delle regole degli incentivi.\n"
        "\n"
        "Opzioni:\n"
        "  --json          Scrive il risultato come un oggetto JSON (obbligatorio).\n"
        "  --regole FILE   Il file delle regole da usare al posto di quello del programma\n"
        "                  (regole-incentivi.csv nella cartella di lavoro, tra i dati del\n"
        "                  programma o accanto al programma).\n"
        "  -h, --help      Mostra questo aiuto ed esce.\n"
        "\n"
        "Stato di uscita: 0 risultato scritto, 1 pratica o file delle regole che non si può\n"
        "leggere (nulla è scritto), 2 uso errato.\n");

} // namespace

int runIncentivi(const QStringList &args, Streams &io)
{
    QCommandLineParser parser;
    const QCommandLineOption json(QStringList { "json" }, QStringLiteral("il risultato in JSON"));
    const QCommandLineOption rulesOption(QStringList { "regole" },
        QStringLiteral("il file delle regole degli incentivi"), QStringLiteral("FILE"));
    parser.addOption(json);
    parser.addOption(rulesOption);
    if (const auto done = parseArguments(parser, args, io, kName, kHelp))
        return *done;
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        return usageError(io, kName,
            files.isEmpty() ? QStringLiteral("manca il file della pratica")
                            : QStringLiteral("argomento non previsto: %1").arg(files.at(1)));
    // The switch selects nothing, as JSON is the only output, but it is required.
    if (!parser.isSet(json))
        return usageError(io, kName, QStringLiteral("manca --json"));
    // An option given with an empty value counts as set, so without this test an empty path would
    // reach loadRulesFile.
    if (parser.isSet(rulesOption) && parser.value(rulesOption).isEmpty())
        return usageError(io, kName, QStringLiteral("manca il file delle regole (--regole FILE)"));

    const auto loaded = pratica::loadPraticaFile(files.first());
    // get_if gives null unless the variant holds the error, so this branch runs only when loading
    // failed.
    if (const auto *error = std::get_if<pratica::PraticaFileError>(&loaded)) {
        io.err << "brisola-pratica incentivi: Errore di Apertura: " << error->message << "\n";
        return kExitFault;
    }
    // A file named by the user replaces the default rules entirely: if it fails to load, the run
    // ends and does not fall back on the default.
    const auto rules = parser.isSet(rulesOption)
        ? incentivi::loadRulesFile(parser.value(rulesOption))
        : incentivi::loadDefaultRules();
    if (const auto *error = std::get_if<incentivi::RulesError>(&rules)) {
        io.err << "brisola-pratica incentivi: " << QString::fromStdString(error->message) << "\n";
        return kExitFault;
    }
    // Relies on the two early returns above: std::get throws if the variant holds another
    // alternative, such as an error.
    const incentivi::Result result = incentivi::evaluate(
        std::get<pratica::Pratica>(loaded), std::get<incentivi::Rules>(rules));
    // Written as it comes, with no text around it.
    io.out << QString::fromStdString(incentivi::resultToJson(result));
    io.out.flush();
    return kExitOk;
}

} // namespace brisola::praticacli
