/*
 * Loads and stores the program's settings through short-lived QSettings objects and gathers what
 * the declaration prints besides the job. declarationInfo joins the stored company data, the
 * fingerprint of the reference file and a judge closure; that closure runs the incentive engine
 * and hands its result to papersVerdicts, which turns standard strings into Qt texts. No state is
 * kept here between calls: each one reads the settings, or hashes the file, again.
 */
#include "settings/settings.h"

#include "incentivi/incentivi.h"
#include "incentivi/rulesfile.h"

#include "reference/referencefile.h"
#include "shippedreference.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <memory>
#include <variant>

namespace brisola::settings {

namespace {

    // QSettings can be neither copied nor moved, so this must stay a single return expression that
    // builds the object directly in the caller's variable.
    QSettings programSettings()
    {
        return QSettings(QStringLiteral("Brisola"), QStringLiteral("Brisola"));
    }

    const QString aziendaGroup = QStringLiteral("azienda");
    const QString folderKey = QStringLiteral("pratica/ultimaCartella");
    const QString recentKey = QStringLiteral("pratiche/recenti");

    // The company's fields and their keys in the group "azienda".
    struct AziendaKey {
        const char *key;
        QString declarations::Azienda::*field;
    };
    // Loading and saving both walk this table, so a row added here is handled by both. Changing a
    // key's text leaves values saved under the old key unread.
    const AziendaKey aziendaKeys[] = {
        { "ragioneSociale", &declarations::Azienda::ragioneSociale },
        { "indirizzo", &declarations::Azienda::indirizzo },
        { "partitaIva", &declarations::Azienda::partitaIva },
        { "telefono", &declarations::Azienda::telefono },
        { "email", &declarations::Azienda::email },
        { "logo", &declarations::Azienda::logoPath },
        { "firmatario", &declarations::Azienda::firmatario },
        { "ruolo", &declarations::Azienda::ruolo },
    };

} // namespace

declarations::Azienda azienda()
{
    QSettings s = programSettings();
    // The group prefixes each key that follows, so "ruolo" is looked up as "azienda/ruolo".
    s.beginGroup(aziendaGroup);
    declarations::Azienda a;
    // A key that was never stored gives an invalid QVariant, whose text is empty.
    for (const AziendaKey &k : aziendaKeys)
        a.*k.field = s.value(QString::fromUtf8(k.key)).toString();
    return a;
}

void setAzienda(const declarations::Azienda &azienda)
{
    QSettings s = programSettings();
    s.beginGroup(aziendaGroup);
    // Empty fields are written too, so clearing a field in the dialog data replaces the value
    // stored before.
    for (const AziendaKey &k : aziendaKeys)
        s.setValue(QString::fromUtf8(k.key), azienda.*k.field);
}

QString lastFolder()
{
    return programSettings().value(folderKey).toString();
}

void setLastFolder(const QString &folder)
{
    QSettings s = programSettings();
    s.setValue(folderKey, folder);
}

QStringList recentPratiche()
{
    return programSettings().value(recentKey).toStringList();
}

void setRecentPratiche(const QStringList &paths)
{
    // The change is flushed to storage at the latest when this object is destroyed at the end of
    // the function.
    QSettings s = programSettings();
    s.setValue(recentKey, paths);
}

declarations::ReferenceFileInfo referenceFileInfo(const QString &path)
{
    declarations::ReferenceFileInfo info;
    // Set before the file is opened, so both early returns still carry the location, with the hash
    // fields left at their defaults.
    info.location = QFileInfo(path).absoluteFilePath();
    QFile file(info.location);
    if (!file.open(QIODevice::ReadOnly))
        return info;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reads the open file through to its end without loading it whole; false means the device
    // could not be read.
    if (!hash.addData(&file))
        return info;
    const QString hex = QString::fromLatin1(hash.result().toHex());
    // Twelve hex digits cover the first 6 of the 32 bytes. The comparison below uses all 64 digits
    // and is case-sensitive; toHex gives lower case, so the built-in constant must be lower case
    // too.
    info.sha256Prefix = hex.left(12);
    info.shipped = hex == QLatin1String(BRISOLA_SHIPPED_REFERENCE_SHA256);
    return info;
}

namespace {

    QStringList texts(const std::vector<std::string> &lines)
    {
        QStringList out;
        for (const std::string &line : lines)
            out << QString::fromStdString(line);
        return out;
    }

    declarations::Verdict verdictOf(const incentivi::Verdict &v)
    {
        return { QString::fromStdString(incentivi::esitoText(v.esito)), texts(v.motivi) };
    }

} // namespace

declarations::JobVerdicts papersVerdicts(const incentivi::Result &result)
{
    declarations::JobVerdicts out;
    out.edizione = QString::fromStdString(result.edizioneRegole);
    // Entries keep the order of result.voci, so position i in the output belongs to entry i of the
    // result.
    for (const incentivi::EntryResult &e : result.voci)
        out.voci.push_back({ verdictOf(e.ecobonus), verdictOf(e.contoTermico) });
    out.ecobonus = verdictOf(result.ecobonus.verdict);
    out.contoTermico = verdictOf(result.contoTermico.verdict);
    out.risparmioDaDichiarare = result.risparmioDaDichiarare;
    out.noteRisparmio = texts(result.noteRisparmio);
    // A missing deadline becomes an empty text.
    out.scadenzaEnea = QString::fromStdString(result.scadenzaEnea.value_or(std::string()));
    out.notaScadenza = QString::fromStdString(result.notaScadenza);
    return out;
}

declarations::DeclarationInfo declarationInfo()
{
    declarations::DeclarationInfo info;
    info.azienda = azienda();
    info.reference = referenceFileInfo(reference::referenceFilePath());
    // The literals are joined at compile time, so BRISOLA_VERSION_TEXT must itself be a string
    // literal.
    info.program = QStringLiteral("Brisola " BRISOLA_VERSION_TEXT);
    // The rules are read once here; the papers judge the job with them
    // (possibly on a worker thread: evaluate only reads them).
    auto rules = incentivi::loadDefaultRules();
    if (const auto *error = std::get_if<incentivi::RulesError>(&rules)) {
        // Only the problem text is set on this path; judge is left unassigned, so callers must
        // test it before calling.
        info.judgeProblem = QString::fromStdString(error->message);
    } else {
        // The closure owns the rules through a shared pointer: they outlive this function, and
        // copies of the closure share one constant set instead of duplicating it.
        auto shared = std::make_shared<const incentivi::Rules>(std::get<incentivi::Rules>(rules));
        info.judge = [shared](const pratica::Pratica &p) {
            return std::optional<declarations::JobVerdicts>(
                papersVerdicts(incentivi::evaluate(p, *shared)));
        };
    }
    return info;
}

} // namespace brisola::settings
