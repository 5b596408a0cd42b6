// brisola-pratica da-csv FINESTRE.csv -o PRATICA.brisola: a job from a
// spreadsheet, each row a glazed surface typed into the main form.
#include "tools/pratica/dacsv.h"

#include "glazing/surface.h"
#include "method/shading.h"
#include "numbers/numfmt.h"
#include "pratica/praticafile.h"
#include "reference/names.h"
#include "reference/referencedb.h"
#include "tools/importa/csvtable.h"
#include "tools/pratica/cli.h"

#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <functional>

namespace brisola::praticacli {

namespace {

    // Turns a CSV sheet into a job file in two stages. praticaFromCsv checks the header, loads the
    // pick lists from the reference database, then has readEntry build and compute one entry per
    // row through a Row, which finds cells by column name. Cell and row faults travel as a thrown
    // Fault, caught once per row and given file and line by located. runDaCsv wraps this for the
    // command line: it must choose the reference file before connecting to it, and it saves only
    // after every row has passed, so the first fault ends the run with no job written.
    const QString kName = QStringLiteral("da-csv");

    // The exit statuses promised at the end are kept by runDaCsv: kExitOk after saving, kExitFault
    // for a fault in the sheet, the calculation, the reference data or the save, and usageError
    // for wrong arguments.
    const QString kHelp = QStringLiteral(
        "Uso: brisola-pratica da-csv [opzioni] FINESTRE.csv -o PRATICA.brisola\n"
        "Crea una pratica da un foglio di calcolo (CSV UTF-8), una riga per superficie vetrata,\n"
        "con le colonne chiamate come i campi delle voci della pratica (vedi il modello\n"
        "pratica_finestre.csv e il suo README tra i modelli installati). Ogni riga passa i\n"
        "controlli del modulo principale ed è calcolata come «CALCOLA».\n"
        "\n"
        "Opzioni:\n"
        "  -o, --output FILE     La pratica da scrivere (obbligatorio).\n"
        "  --committente TESTO   Il committente della pratica.\n"
        "  --indirizzo TESTO     L’indirizzo del cantiere.\n"
        "  --riferimento FILE    Usa questo file dei dati di riferimento.\n"
        "  -h, --help            Mostra questo aiuto ed esce.\n"
        "\n"
        "Stato di uscita: 0 pratica scritta, 1 errore nel foglio o nel calcolo (con file, riga\n"
        "e colonna; nulla è scritto), 2 uso errato.\n");

    // The columns a sheet may have; the first ones must be there.
    const char *const kRequired[] = { "descrizione", "provincia", "tipoVetro", "esposizione", "eer",
        "superficieVetro", "gtot" };
    // Each name here must match the key strings readEntry passes to Row: a header outside these
    // two arrays is refused as unknown, and a key missing from the sheet reads as an empty cell.
    const char *const kOptional[] = { "inclinata", "inclinazione", "aggettiOstruzioni",
        "aggettoOrizzontale", "aggettoVerticale", "ostruzione", "angoloAggettoOrizzontale",
        "angoloAggettoVerticale", "latoAggettoVerticale", "angoloOstruzione", "dispositivo.tipo",
        "dispositivo.superficie", "dispositivo.materiale", "dispositivo.regolazione",
        "dispositivo.costo" };

    // A fault in one cell (or in a row, column empty).
    struct Fault {
        // Holds the header name, not a position, since a Row method knows only its key; located
        // turns the name into a position.
        QString column;
        QString message;
    };

    // One row of the sheet, read cell by cell; each read names its column in
    // a fault.
    class Row {
    public:
        // Keeps references only, so the column map and the field list must outlive the Row.
        // praticaFromCsv builds one per loop pass over data that stays in place.
        Row(const QHash<QString, int> &columns, const QStringList &fields)
            : m_columns(columns)
            , m_fields(fields)
        {
        }

        // The single way to a cell for all the methods below. An absent column and a row shorter
        // than the header both give an empty string, so callers cannot tell them from a blank
        // cell; surrounding spaces are dropped, so a cell of spaces is empty too.
        QString text(const char *key) const
        {
            const int column = m_columns.value(QString::fromUtf8(key), -1);
            // The size check is needed because a row may stop before the last columns: with 5
            // fields, column index 5 or above would be out of range for at().
            return column < 0 || column >= m_fields.size() ? QString()
                                                           : m_fields.at(column).trimmed();
        }

        // For a column the sheet leaves out this also throws, and located then replaces the
        // message with one naming the missing column.
        QString required(const char *key) const
        {
            const QString value = text(key);
            if (value.isEmpty())
                throw Fault { QString::fromUtf8(key), QStringLiteral("il valore è obbligatorio") };
            return value;
        }

        // "sì"/"no" (also "si", "vero"/"falso", "1"/"0"); empty is no.
        bool yesNo(const char *key) const
        {
            const QString value = text(key).toLower();
            if (value.isEmpty() || value == u"no" || value == u"falso" || value == u"0")
                return false;
            // Case is already folded by toLower, so "SI" and "Vero" pass. Other text is refused
            // rather than taken as no, and the message quotes the cell as typed.
            if (value == u"sì" || value == u"si" || value == u"vero" || value == u"1")
                return true;
            throw Fault { QString::fromUtf8(key),
                QStringLiteral("«%1» non è sì o no").arg(text(key)) };
        }

        // A number as the form's fields take it: a point or a comma, at most
        // two decimals (as the field lets one type), in the field's range;
        // given back as the field rewrites it, with two decimals.
        QString formNumber(const char *key, const glazing::FieldRange &range) const
        {
            // The checks run from the most basic up: not empty, a number, at most two decimals, in
            // range. The first that fails gives the message.
            const QString value = required(key);
            const std::optional<double> number = calc::readFieldNumber(value.toStdString());
            if (!number)
                throw Fault { QString::fromUtf8(key),
                    QStringLiteral("«%1»: Inserisci solo numeri decimali.").arg(value) };
            // Decimals are counted on the text, as the parsed number no longer shows them. For
            // "12,345" the comma is at 2 and the size is 6, so 6 - 2 - 1 = 3 and the value is
            // refused; "12,34" gives 2 and passes. A value with neither point nor comma gives -1
            // and skips the check.
            const qsizetype point = value.indexOf(QRegularExpression(QStringLiteral("[.,]")));
            if (point >= 0 && value.size() - point - 1 > 2)
                throw Fault { QString::fromUtf8(key),
                    QStringLiteral("«%1»: al massimo due decimali, come nel modulo").arg(value) };
            // The range is tested on the number as read, before formatFixed2 rounds it to text.
            if (!range.contains(*number))
                throw Fault { QString::fromUtf8(key),
                    QStringLiteral("«%1»: %2").arg(value, QString::fromUtf8(range.message)) };
            return QString::fromStdString(calc::formatFixed2(*number));
        }

        // An angle as the angle dialogs hand it back: in range, two decimals.
        QString angle(const char *key, const glazing::FieldRange &range) const
        {
            // Unlike formNumber it sets no limit on the decimals typed: "30,456" is accepted if in
            // range and rounded to two decimals on return.
            const QString value = required(key);
            const std::optional<double> number = calc::readFieldNumber(value.toStdString());
            if (!number)
                throw Fault { QString::fromUtf8(key),
                    QStringLiteral("«%1»: Inserire solo valori numerici validi.").arg(value) };
            if (!range.contains(*number))
                throw Fault { QString::fromUtf8(key),
                    QStringLiteral("«%1»: %2").arg(value, QString::fromUtf8(range.message)) };
            return QString::fromStdString(calc::formatFixed2(*number));
        }

        // An empty cell gives nullopt, kept apart from a typed 0. lowStrict decides whether the
        // bound itself is allowed: with low 0, the device area (strict) refuses 0 and the cost
        // (not strict) accepts it. There is no upper bound here, so a caller that needs one checks
        // it afterwards, and the number is returned unrounded.
        std::optional<double> optionalNumber(
            const char *key, double low, bool lowStrict, const QString &message) const
        {
            const QString value = text(key);
            if (value.isEmpty())
                return std::nullopt;
            const std::optional<double> number = calc::readFieldNumber(value.toStdString());
            if (!number || (lowStrict ? *number <= low : *number < low))
                throw Fault { QString::fromUtf8(key),
                    QStringLiteral("«%1»: %2").arg(value, message) };
            return number;
        }

        // A text that must be one of a list's entries (the placeholder is none).
        QString oneOf(const char *key, const QStringList &allowed) const
        {
            // The match is exact, including case and accents; only the outer spaces have been
            // trimmed by text. The placeholder is refused even if the list contains it.
            const QString value = required(key);
            if (value == reference::placeholder() || !allowed.contains(value))
                throw Fault { QString::fromUtf8(key),
                    QStringLiteral("«%1» non è tra i valori ammessi (%2)")
                        .arg(value, allowed.join(QStringLiteral(", "))) };
            return value;
        }

        // A value given where the form gives no field for it.
        void mustBeEmpty(const char *key, const QString &why) const
        {
            // Refuses the value instead of ignoring it, so a sheet that gives an angle but forgets
            // its flag is reported and not computed without that angle.
            if (!text(key).isEmpty())
                throw Fault { QString::fromUtf8(key), why };
        }

    private:
        const QHash<QString, int> &m_columns;
        const QStringList &m_fields;
    };

    QStringList withoutPlaceholder(QStringList list)
    {
        list.removeAll(reference::placeholder());
        return list;
    }

    // Read once per sheet and shared by its rows. praticaFromCsv fills it by position and all
    // three fields have the same type, so reordering them would still compile and swap the lists.
    struct Lists {
        QStringList provinces;
        QStringList glassTypes;
        QStringList exposures;
    };

    // One row as the main form takes it: the lists, the fields and the state
    // rules in the order a user fills them.
    pratica::PraticaEntry readEntry(
        const Row &row, const Lists &lists, const reference::Database &db)
    {
        // The surface is filled in dependency order: the tilt check needs the exposure, the check
        // on overhangs needs the province and the tilt, and the fin side needs the exposure.
        // Moving a read above what it depends on would test it against an unset field.
        glazing::GlazedSurface s;
        s.province = row.oneOf("provincia", lists.provinces);
        s.glassType = row.oneOf("tipoVetro", lists.glassTypes);
        s.exposure = row.oneOf("esposizione", lists.exposures);

        s.tiltTicked = row.yesNo("inclinata");
        // Checked before the tilt value is read, so a wrong exposure is reported on "inclinata"
        // and not on "inclinazione".
        if (s.tiltTicked && !glazing::tiltAllowed(s.exposure))
            throw Fault { QStringLiteral("inclinata"),
                QStringLiteral("con l’esposizione %1 la superficie non si dichiara inclinata")
                    .arg(s.exposure) };
        if (s.tiltTicked)
            s.tilt = row.formNumber("inclinazione", glazing::kTiltRange);
        else {
            row.mustBeEmpty(
                "inclinazione", QStringLiteral("l’inclinazione si indica solo con «inclinata» sì"));
            // Without the tick the tilt still gets a value, derived from the exposure, because
            // elementsAllowed and the calculation below read it.
            s.tilt = glazing::tiltForExposure(s.exposure);
        }
        s.eer = row.formNumber("eer", glazing::kEerRange);
        s.area = row.formNumber("superficieVetro", glazing::kAreaRange);

        // This flag is the gate for the three elements below: none of them may be set without it,
        // and at least one must be set with it.
        s.elementsPresent = row.yesNo("aggettiOstruzioni");
        if (s.elementsPresent && !glazing::elementsAllowed(s.province, s.tilt))
            throw Fault { QStringLiteral("aggettiOstruzioni"),
                QStringLiteral("aggetti e ostruzioni si indicano solo per una superficie "
                               "verticale (non inclinata, non orizzontale)") };
        // Ties each yes/no column to its angle column, range and two fields of the surface. The
        // last two members are references into s, so the loop writes straight into the surface
        // although the array itself is const.
        const struct {
            const char *flag;
            const char *angle;
            const glazing::FieldRange &range;
            bool &applied;
            QString &value;
        } elements[] = {
            { "aggettoOrizzontale", "angoloAggettoOrizzontale", glazing::kOverhangAngleRange,
                s.overhang, s.overhangAngle },
            { "aggettoVerticale", "angoloAggettoVerticale", glazing::kFinAngleRange, s.fin,
                s.finAngle },
            { "ostruzione", "angoloOstruzione", glazing::kObstructionAngleRange, s.obstruction,
                s.obstructionAngle },
        };
        for (const auto &element : elements) {
            // Each element ends in one of two states: applied with a checked angle, or not applied
            // with an empty angle cell. For example, "ostruzione" sì with "angoloOstruzione" blank
            // fails as a required value, while no with 30 fails in mustBeEmpty.
            element.applied = row.yesNo(element.flag);
            if (element.applied && !s.elementsPresent)
                throw Fault { QString::fromUtf8(element.flag),
                    QStringLiteral("un aggetto o un’ostruzione si indica solo con "
                                   "«aggettiOstruzioni» sì") };
            if (element.applied)
                element.value = row.angle(element.angle, element.range);
            else
                row.mustBeEmpty(element.angle,
                    QStringLiteral("l’angolo si indica solo con «%1» sì")
                        .arg(QString::fromUtf8(element.flag)));
        }
        if (s.fin) {
            QStringList sides;
            // The sides on offer depend on the exposure, so the same side may be right in one row
            // and refused in another.
            for (const std::string &side : calc::finSides(s.exposure.toStdString()))
                sides << QString::fromStdString(side);
            // oneOf would refuse the placeholder anyway; taking it out first also keeps it from
            // being printed among the allowed values in the message.
            s.finSide = row.oneOf("latoAggettoVerticale", withoutPlaceholder(sides));
        } else {
            row.mustBeEmpty("latoAggettoVerticale",
                QStringLiteral("il lato si indica solo con «aggettoVerticale» sì"));
        }
        // Can only be judged after the loop, once all three flags are known.
        if (s.elementsPresent && !s.overhang && !s.fin && !s.obstruction)
            throw Fault { QStringLiteral("aggettiOstruzioni"),
                QStringLiteral("Non hai inserito l'aggetto e/o l'ostruzione") };
        // Last, as in the form, where every choice above clears it.
        s.gtot = row.formNumber("gtot", glazing::kGtotRange);

        // Runs the calculation on the completed surface. A failure belongs to no single cell, so
        // its Fault has an empty column and is reported for the whole row.
        const glazing::SurfaceSaving saving = glazing::computeSurfaceSaving(db, s);
        if (!saving.ok)
            throw Fault { QString(),
                saving.failure.title + QStringLiteral(": ")
                    + QString(saving.failure.text).replace(u'\n', u' ') };
        // Must come before setEntrySurface below, which takes its data from s.
        s.factors = saving.factors;

        pratica::PraticaEntry e;
        // Read only after the calculation, so in a row with both a blank description and a wrong
        // surface value the surface fault is the one reported.
        e.description = row.required("descrizione").toStdString();
        glazing::setEntrySurface(e, s);
        e.savingText = saving.savingText.toStdString();
        e.saving = saving.saving;
        e.summerGainText = saving.summerGainText.toStdString();
        // The same for all rows, as the gtot is always the value typed in the sheet.
        e.gtotOrigin = "dichiarato";
        e.provenance = glazing::provenanceNotes(db, saving.cells);

        // The device type and the regulation are optional: a blank cell leaves the entry's initial
        // value untouched, but text that is not recognised is a fault.
        if (!row.text("dispositivo.tipo").isEmpty()) {
            const auto type
                = pratica::deviceTypeFromText(row.text("dispositivo.tipo").toStdString());
            if (!type)
                throw Fault { QStringLiteral("dispositivo.tipo"),
                    QStringLiteral("«%1» non è tra i valori ammessi (esterna, interna, integrata)")
                        .arg(row.text("dispositivo.tipo")) };
            e.deviceType = *type;
        }
        // An empty cell is "no device data", as the form starts: nobody confirms
        // a proposed area here, and an incentive must not rest on a guess.
        e.deviceArea = row.optionalNumber("dispositivo.superficie", 0.0, true,
                              QStringLiteral("La superficie del dispositivo deve essere un "
                                             "numero maggiore di 0 e al massimo 1.000 m²."))
                           .value_or(0.0);
        // Completes the check, as optionalNumber has only a lower bound: 1000 passes and 1000.5 is
        // refused. A blank cell has become 0 by now and passes, though a typed 0 was refused
        // above.
        if (e.deviceArea > 1000.0)
            throw Fault { QStringLiteral("dispositivo.superficie"),
                QStringLiteral("«%1»: La superficie del dispositivo deve essere un numero "
                               "maggiore di 0 e al massimo 1.000 m².")
                    .arg(row.text("dispositivo.superficie")) };
        e.material = row.text("dispositivo.materiale").toStdString();
        if (!row.text("dispositivo.regolazione").isEmpty()) {
            const auto regulation
                = pratica::regulationFromText(row.text("dispositivo.regolazione").toStdString());
            if (!regulation)
                throw Fault { QStringLiteral("dispositivo.regolazione"),
                    QStringLiteral(
                        "«%1» non è tra i valori ammessi (manuale, motorizzata, automatica)")
                        .arg(row.text("dispositivo.regolazione")) };
            e.regulation = *regulation;
        }
        // Stays an optional: a blank cell means no cost given, while a typed 0 is kept as a cost
        // of zero.
        e.cost = row.optionalNumber("dispositivo.costo", 0.0, false,
            QStringLiteral("Il costo deve essere un numero non negativo, oppure vuoto."));
        return e;
    }

    // Gives a Fault its place in the file. An empty column name reports the row alone, a name
    // found in the header adds its position, and a name not found means that the sheet lacks the
    // column.
    QString located(const QString &file, int line, const QHash<QString, int> &columns,
        const QString &column, const QString &message)
    {
        importa::ImportError error;
        error.file = file;
        error.line = line;
        error.message = message;
        // Reached by columns that are optional in the header but needed by this row, such as
        // "inclinazione" when "inclinata" is sì. The original message is replaced, since no cell
        // exists to blame.
        if (!column.isEmpty() && !columns.contains(column)) {
            // A value the row needs, in a column the sheet leaves out.
            error.message = QStringLiteral("manca la colonna «%1»").arg(column);
        } else if (!column.isEmpty()) {
            // The map counts from 0 and the report from 1: index 4 is shown as column 5.
            error.column = columns.value(column) + 1;
            error.columnName = column;
        }
        return importa::formatError(error);
    }

} // namespace

// Result and error exclude each other: the job is built in a local variable and moved into out
// only at the end, and every earlier return has set the error instead. Only the first fault found
// is reported.
CsvPratica praticaFromCsv(const QString &path, const reference::Database &db)
{
    CsvPratica out;
    const QString file = QFileInfo(path).fileName();
    const importa::CsvRead read = importa::readCsv(path);
    if (!read.table) {
        out.error = importa::formatError(read.error);
        return out;
    }
    const importa::CsvTable &table = *read.table;

    // Both arrays are joined so that one lookup per header cell can reject misspelt names, which
    // would otherwise pass as columns left out.
    QStringList known;
    for (const char *key : kRequired)
        known << QString::fromUtf8(key);
    for (const char *key : kOptional)
        known << QString::fromUtf8(key);
    // Maps each trimmed header name to its index counted from 0. It makes the column order free
    // and is shared by all the rows.
    QHash<QString, int> columns;
    for (int i = 0; i < table.header.size(); ++i) {
        const QString name = table.header.at(i).trimmed();
        const auto fault = [&](const QString &message) {
            importa::ImportError error { table.file, 1, i + 1, name, message };
            out.error = importa::formatError(error);
        };
        if (!known.contains(name)) {
            fault(name.isEmpty() ? QStringLiteral("colonna senza nome")
                                 : QStringLiteral("colonna sconosciuta"));
            return out;
        }
        // A second column of the same name is refused because insert would replace the first index
        // and silently drop that column's values.
        if (columns.contains(name)) {
            fault(QStringLiteral("colonna ripetuta"));
            return out;
        }
        columns.insert(name, i);
    }
    // Looks only at the header, so a missing required column is reported once here and not as an
    // empty cell in the first row.
    for (const char *key : kRequired) {
        if (!columns.contains(QString::fromUtf8(key))) {
            importa::ImportError error { table.file, 1, 0, QString(),
                QStringLiteral("manca la colonna «%1»").arg(QString::fromUtf8(key)) };
            out.error = importa::formatError(error);
            return out;
        }
    }
    if (table.rows.empty()) {
        out.error = located(table.file, 0, columns, QString(),
            QStringLiteral("nessuna superficie vetrata: il foglio ha solo l’intestazione"));
        return out;
    }

    // Reads a pick list from the database without its placeholder. A failed query is thrown as a
    // Fault, so calls must stay inside a try block.
    const auto list = [&db](const reference::PickList &source) {
        const auto entries = reference::readFirstColumn(db, reference::pickListQuery(source));
        if (!entries.ok())
            throw Fault { QString(),
                QStringLiteral("Si è verificato un errore SQLite: ") + entries.failure().detail };
        return withoutPlaceholder(entries.value());
    };
    Lists lists;
    try {
        // Filled by position, so the order must be that of the fields in Lists: provinces, glass
        // types, exposures.
        lists = { list(reference::kProvinceList), list(reference::kGlassTypeList),
            list(reference::kExposureList) };
    } catch (const Fault &fault) {
        // No line or column applies to a database failure, so the message is put together here
        // without located.
        out.error = QStringLiteral("%1: %2").arg(table.file, fault.message);
        return out;
    }

    pratica::Pratica job;
    // Description to the line that first used it, so that a repeat can name the earlier row.
    QHash<QString, int> descriptions;
    for (const importa::CsvRow &csvRow : table.rows) {
        const Row row(columns, csvRow.fields);
        try {
            // A shorter row is allowed and its missing cells read as empty, but extra cells have
            // no column name and could mean that values have shifted, for instance through an
            // unquoted separator.
            if (csvRow.fields.size() > table.header.size())
                throw Fault { QString(), QStringLiteral("la riga ha più celle dell’intestazione") };
            pratica::PraticaEntry entry = readEntry(row, lists, db);
            const QString description = QString::fromStdString(entry.description);
            if (descriptions.contains(description))
                throw Fault { QStringLiteral("descrizione"),
                    QStringLiteral("«%1» descrive già la riga %2")
                        .arg(description)
                        .arg(descriptions.value(description)) };
            descriptions.insert(description, csvRow.line);
            // The entry is moved away, so it must not be used after this line; the description map
            // holds its own copy of the text.
            job.entries.push_back(std::move(entry));
        } catch (const Fault &fault) {
            out.error = located(table.file, csvRow.line, columns, fault.column, fault.message);
            return out;
        }
    }
    out.pratica = std::move(job);
    return out;
}

// The arguments are checked first, then the target, the database and the sheet, and the file is
// written last, so any failure before the save leaves the target as it was.
int runDaCsv(const QStringList &args, Streams &io)
{
    QCommandLineParser parser;
    const QCommandLineOption output(
        QStringList { "o", "output" }, QStringLiteral("la pratica"), QStringLiteral("FILE"));
    const QCommandLineOption committente(
        QStringList { "committente" }, QStringLiteral("il committente"), QStringLiteral("TESTO"));
    const QCommandLineOption indirizzo(QStringList { "indirizzo" },
        QStringLiteral("l’indirizzo del cantiere"), QStringLiteral("TESTO"));
    parser.addOption(output);
    parser.addOption(committente);
    parser.addOption(indirizzo);
    parser.addOption(referenceOption());
    // A returned value means that the run ends here with that status, as for the help or a wrong
    // option; no value means carry on.
    if (const auto done = parseArguments(parser, args, io, kName, kHelp))
        return *done;
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        return usageError(io, kName,
            files.isEmpty() ? QStringLiteral("manca il foglio CSV")
                            : QStringLiteral("argomento non previsto: %1").arg(files.at(1)));
    // The second test catches an option given with an empty value, which isSet alone would accept.
    if (!parser.isSet(output) || parser.value(output).isEmpty())
        return usageError(io, kName, QStringLiteral("manca il file della pratica (-o FILE)"));
    // Has to come before isReferenceFile and connectReference, which both depend on which
    // reference file is in use.
    if (const auto done = chooseReferenceFile(parser, io, kName))
        return *done;
    const QString target = parser.value(output);
    // Tested before any reading, so a target that is the reference data is refused without
    // computing the sheet.
    if (reference::isReferenceFile(target)) {
        io.err << "brisola-pratica da-csv: Errore di Salvataggio: «" << target
               << "» è il file dei dati di riferimento e non viene sovrascritto.\n";
        return kExitFault;
    }

    const auto connection = reference::connectReference();
    if (!connection.ok()) {
        io.err << "brisola-pratica da-csv: "
               << (connection.failure().kind == reference::FailureKind::Missing
                          ? QStringLiteral("Il database '%1' non esiste.")
                                .arg(reference::referenceFileName())
                          : QStringLiteral("Errore di connessione al database: ")
                              + connection.failure().detail)
               << "\n";
        return kExitFault;
    }
    // The database is handed on by reference, so connection must stay alive until this call
    // returns.
    CsvPratica read = praticaFromCsv(files.first(), *connection.value());
    if (!read.pratica) {
        io.err << "brisola-pratica da-csv: " << read.error << "\n";
        return kExitFault;
    }
    // A reference into read, not a copy: the fields set below go into the same job that is saved.
    pratica::Pratica &job = *read.pratica;
    // The sheet has no columns for the client, the address or the date, so they are set here. An
    // option not given yields an empty string.
    job.committente = parser.value(committente).trimmed().toStdString();
    job.indirizzo = parser.value(indirizzo).trimmed().toStdString();
    // The day of the run, written year first, as in 2025-03-09.
    job.date = QDate::currentDate().toString(Qt::ISODate).toStdString();
    // A returned value is the error text; an empty optional means the file was saved.
    if (const auto error = pratica::savePraticaFile(target, job)) {
        io.err << "brisola-pratica da-csv: Errore di Salvataggio: " << *error << "\n";
        return kExitFault;
    }
    io.out << job.entries.size() << (job.entries.size() == 1 ? " voce" : " voci") << " scritte in "
           << target << ", totale " << QString::fromStdString(pratica::totalSavingText(job))
           << " kWh/anno\n";
    io.out.flush();
    return kExitOk;
}

} // namespace brisola::praticacli
