// brisola-pratica ricalcola PRATICA.brisola: every entry computed again, as
// the main form computes it once the entry is loaded back, on the reference
// file the program would use.
#include "tools/pratica/cli.h"

#include "glazing/surface.h"
#include "numbers/numfmt.h"
#include "pratica/praticafile.h"
#include "reference/referencedb.h"

namespace brisola::praticacli {

namespace {

    const QString kName = QStringLiteral("ricalcola");

    const QString kHelp = QStringLiteral(
        "Uso: brisola-pratica ricalcola [opzioni] PRATICA.brisola\n"
        "Ricalcola ogni voce della pratica sul file dei dati di riferimento che il programma "
        "userebbe\n"
        "e stampa una riga per voce (descrizione, risparmio salvato, risparmio ricalcolato)\n"
        "e i totali, separati da tabulazioni.\n"
        "\n"
        "Opzioni:\n"
        "  --riferimento FILE  Usa questo file dei dati di riferimento.\n"
        "  -h, --help          Mostra questo aiuto ed esce.\n"
        "\n"
        "Stato di uscita: 0 ogni risparmio è uguale, 1 qualche risparmio è diverso o una voce\n"
        "non si può calcolare, 2 uso errato o pratica che non si può leggere.\n");

    // The text comes by value, so the caller's string is untouched. Each line break becomes a
    // space ("a\nb" gives "a b"), which keeps an error on a single line of the error stream.
    QString oneLine(QString text)
    {
        return text.replace(u'\n', u' ');
    }

} // namespace

int runRicalcola(const QStringList &args, Streams &io)
{
    QCommandLineParser parser;
    parser.addOption(referenceOption());
    parser.addPositionalArgument(QStringLiteral("PRATICA"), QString());
    // A value here means the run is already settled, and it is returned as the exit status.
    if (const auto done = parseArguments(parser, args, io, kName, kHelp))
        return *done;
    const QStringList files = parser.positionalArguments();
    // Exactly one file is accepted. When the list is neither empty nor of size one it holds at
    // least two, so at(1) is valid and names the first surplus argument.
    if (files.size() != 1)
        return usageError(io, kName,
            files.isEmpty() ? QStringLiteral("manca il file della pratica")
                            : QStringLiteral("argomento non previsto: %1").arg(files.at(1)));
    // This has to come before connectReference(), which takes no path of its own.
    if (const auto done = chooseReferenceFile(parser, io, kName))
        return *done;

    const auto loaded = pratica::loadPraticaFile(files.first());
    if (const auto *error = std::get_if<pratica::PraticaFileError>(&loaded)) {
        io.err << "brisola-pratica ricalcola: Errore di Apertura: " << error->message << "\n";
        return kExitUsage;
    }
    // A reference into `loaded`, not a copy, so `loaded` must stay alive as long as `job` is used.
    // The error alternative was ruled out just above.
    const pratica::Pratica &job = std::get<pratica::Pratica>(loaded);

    const auto connection = reference::connectReference();
    QString connectionError;
    // A failed connection doesn't end the run. Its text is kept, so that each entry still gets its
    // output row and its own line saying why it could not be computed.
    if (!connection.ok())
        connectionError = connection.failure().kind == reference::FailureKind::Missing
            ? QStringLiteral("Il database '%1' non esiste.").arg(reference::referenceFileName())
            : QStringLiteral("Errore di connessione al database: ")
                + oneLine(connection.failure().detail);

    io.out << "Voce\tRisparmio salvato [kWh/anno]\tRisparmio ricalcolato [kWh/anno]\n";
    bool allSame = true;
    // A copy with the same entries in the same order, so one index serves both. Only its savings
    // are replaced, while `job` keeps the stored ones for the first total.
    pratica::Pratica now = job;
    for (std::size_t i = 0; i < job.entries.size(); ++i) {
        const pratica::PraticaEntry &entry = job.entries[i];
        const QString description = QString::fromStdString(entry.description);
        const QString stored = QString::fromStdString(entry.savingText);
        QString why;
        glazing::SurfaceSaving saving;
        // An empty text means the connection is open, and only then may its value be dereferenced.
        // On the other branch `saving` stays as constructed, and the test of saving.ok relies on
        // that state being not ok.
        if (connectionError.isEmpty()) {
            saving
                = glazing::computeSurfaceSaving(*connection.value(), glazing::entrySurface(entry));
            if (!saving.ok)
                why = saving.failure.title + QStringLiteral(": ") + oneLine(saving.failure.text);
        } else {
            why = connectionError;
        }
        if (!saving.ok) {
            allSame = false;
            io.out << description << "\t" << stored << "\t-\n";
            io.err << "brisola-pratica ricalcola: voce " << (i + 1) << " «" << description
                   << "»: non calcolabile: " << why << "\n";
            // The copy still holds the stored saving at this point; zero keeps it out of the
            // recalculated total.
            now.entries[i].saving = 0.0;
            continue;
        }
        io.out << description << "\t" << stored << "\t" << saving.savingText << "\n";
        // The texts are compared, not the numbers: a difference too small to show in the text
        // counts as equal, while "12.3" against "12.30" would count as different.
        if (saving.savingText != stored) {
            allSame = false;
            io.err << "brisola-pratica ricalcola: voce " << (i + 1) << " «" << description
                   << "»: risparmio salvato " << stored << ", ricalcolato " << saving.savingText
                   << "\n";
        }
        now.entries[i].saving = saving.saving;
    }
    // The two totals are for reading only. A difference between them doesn't touch the exit
    // status, which depends on the entries alone.
    io.out << "Totale\t" << QString::fromStdString(pratica::totalSavingText(job)) << "\t"
           << QString::fromStdString(pratica::totalSavingText(now)) << "\n";
    io.out.flush();
    io.err.flush();
    return allSame ? kExitOk : kExitFault;
}

} // namespace brisola::praticacli
