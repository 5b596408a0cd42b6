// brisola-pratica pdf PRATICA.brisola -o DICHIARAZIONE.pdf: the declaration
// the job window exports; brisola-pratica scheda PRATICA.brisola -o SCHEDA.pdf:
// the sheet for ENEA's portal ("Scheda per il portale ENEA…"); both with the
// same company data from the settings and the same incentive rules.
#include "tools/pratica/cli.h"

#include "declarations/declaration.h"
#include "pratica/praticafile.h"
#include "pratica/praticalock.h"
#include "reference/referencedb.h"
#include "settings/settings.h"

namespace brisola::praticacli {

namespace {

    const QString kPdfHelp = QStringLiteral(
        "Uso: brisola-pratica pdf [opzioni] PRATICA.brisola -o DICHIARAZIONE.pdf\n"
        "Scrive la dichiarazione della pratica in PDF, come «Esporta PDF…» della finestra della\n"
        "pratica, con i dati dell’azienda delle impostazioni del programma.\n"
        "\n"
        "Opzioni:\n"
        "  -o, --output FILE   Il file PDF da scrivere (obbligatorio).\n"
        "  --riferimento FILE  Il file dei dati di riferimento da indicare nella dichiarazione.\n"
        "  -h, --help          Mostra questo aiuto ed esce.\n"
        "\n"
        "Stato di uscita: 0 PDF scritto, 1 pratica che non si può leggere o PDF che non si può\n"
        "scrivere (nulla è scritto), 2 uso errato.\n");

    const QString kSchedaHelp = QStringLiteral(
        "Uso: brisola-pratica scheda [opzioni] PRATICA.brisola -o SCHEDA.pdf\n"
        "Scrive in PDF la scheda per il portale ENEA della pratica (i dati nell’ordine della\n"
        "scheda descrittiva), come «Scheda per il portale ENEA…» della finestra della pratica,\n"
        "con i dati dell’azienda delle impostazioni del programma.\n"
        "\n"
        "Opzioni:\n"
        "  -o, --output FILE   Il file PDF da scrivere (obbligatorio).\n"
        "  --riferimento FILE  Il file dei dati di riferimento da indicare nella dichiarazione.\n"
        "  -h, --help          Mostra questo aiuto ed esce.\n"
        "\n"
        "Stato di uscita: 0 PDF scritto, 1 pratica che non si può leggere o PDF che non si può\n"
        "scrivere (nulla è scritto), 2 uso errato.\n");

    struct Paper {
        const char *name; // the subcommand
        const QString &help;
        std::optional<QString> (*write)(
            const QString &, const pratica::Pratica &, const declarations::DeclarationInfo &);
        const char *written; // "Dichiarazione", "Scheda"
    };

    // What the two papers' subcommands share: the arguments, the targets they
    // refuse, the job read, the paper written.
    int runPaper(const QStringList &args, Streams &io, const Paper &paper)
    {
        const QString kName = QString::fromUtf8(paper.name);
        QCommandLineParser parser;
        const QCommandLineOption output(
            QStringList { "o", "output" }, QStringLiteral("il file PDF"), QStringLiteral("FILE"));
        parser.addOption(output);
        parser.addOption(referenceOption());
        if (const auto done = parseArguments(parser, args, io, kName, paper.help))
            return *done;
        const QStringList files = parser.positionalArguments();
        if (files.size() != 1)
            return usageError(io, kName,
                files.isEmpty() ? QStringLiteral("manca il file della pratica")
                                : QStringLiteral("argomento non previsto: %1").arg(files.at(1)));
        if (!parser.isSet(output) || parser.value(output).isEmpty())
            return usageError(io, kName, QStringLiteral("manca il file PDF (-o FILE)"));
        if (const auto done = chooseReferenceFile(parser, io, kName))
            return *done;
        const QString target = parser.value(output);
        // The job window refuses to write over the reference file: so does this.
        if (reference::isReferenceFile(target)) {
            io.err << "brisola-pratica " << paper.name << ": Errore di Salvataggio: «" << target
                   << "» è il file dei dati di riferimento e non viene sovrascritto.\n";
            return kExitFault;
        }
        // Nor over a job file (the one read, or any other: no second question can
        // be asked here), nor over one a program holds open.
        if (pratica::isPraticaFile(target) || pratica::liveHolder(target)) {
            io.err << "brisola-pratica " << paper.name << ": Errore di Salvataggio: «" << target
                   << "» è una pratica e non viene sovrascritta.\n";
            return kExitFault;
        }

        const auto loaded = pratica::loadPraticaFile(files.first());
        if (const auto *error = std::get_if<pratica::PraticaFileError>(&loaded)) {
            io.err << "brisola-pratica " << paper.name << ": Errore di Apertura: " << error->message
                   << "\n";
            return kExitFault;
        }
        const pratica::Pratica &job = std::get<pratica::Pratica>(loaded);
        if (io.beforePainting)
            io.beforePainting();
        if (const auto error = paper.write(target, job, settings::declarationInfo())) {
            io.err << "brisola-pratica " << paper.name << ": Errore di Salvataggio: " << *error
                   << "\n";
            return kExitFault;
        }
        io.out << paper.written << " scritta in " << target << "\n";
        io.out.flush();
        return kExitOk;
    }

} // namespace

int runPdf(const QStringList &args, Streams &io)
{
    return runPaper(
        args, io, { "pdf", kPdfHelp, declarations::writeDeclarationPdf, "Dichiarazione" });
}

int runScheda(const QStringList &args, Streams &io)
{
    return runPaper(args, io, { "scheda", kSchedaHelp, declarations::writeEneaSheetPdf, "Scheda" });
}

} // namespace brisola::praticacli
