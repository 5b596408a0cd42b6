#include "pratica/praticafile.h"

#include "files/boundedread.h"
#include "files/textfile.h"
#include "pratica/praticarules.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringList>

#include <array>
#include <cmath>

namespace brisola::pratica {

namespace {

    using pratica::Pratica;
    using pratica::PraticaEntry;

    QJsonValue str(const std::string &text)
    {
        return QString::fromStdString(text);
    }

    QJsonObject entryToJson(const PraticaEntry &e)
    {
        QJsonArray factors;
        for (const std::string &f : e.factors)
            factors.append(str(f));

        QJsonObject device;
        device["tipo"] = str(pratica::deviceTypeText(e.deviceType));
        device["superficie"] = e.deviceArea;
        device["materiale"] = str(e.material);
        device["regolazione"] = str(pratica::regulationText(e.regulation));
        device["costo"] = e.cost ? QJsonValue(*e.cost) : QJsonValue(QJsonValue::Null);
        device["gtotVetroC"] = str(e.gtotGlassC);
        device["produttore"] = str(e.maker);
        device["modello"] = str(e.model);
        device["norma"] = str(e.productStandard);
        device["dop"] = str(e.dop);
        device["componentiUE"] = e.euComponents;
        device["comandoRadiazioneSolare"] = e.solarControl;

        QJsonObject saving;
        saving["testo"] = str(e.savingText);
        saving["valore"] = e.saving;
        saving["apportoEstivo"] = str(e.summerGainText);

        QJsonValue scheda(QJsonValue::Null);
        if (e.scheda) {
            QJsonObject s;
            s["g"] = e.scheda->g;
            s["ug"] = e.scheda->Ug;
            s["teb"] = e.scheda->teb;
            s["roeb"] = e.scheda->roeb;
            s["posizione"] = str(e.scheda->position);
            scheda = s;
        }

        QJsonArray provenance;
        for (const std::string &note : e.provenance)
            provenance.append(str(note));

        QJsonObject o;
        o["descrizione"] = str(e.description);
        o["provincia"] = str(e.province);
        o["tipoVetro"] = str(e.glassType);
        o["esposizione"] = str(e.exposure);
        o["inclinata"] = e.tiltTicked;
        o["inclinazione"] = str(e.tilt);
        o["eer"] = str(e.eer);
        o["superficieVetro"] = str(e.area);
        o["gtot"] = str(e.gtot);
        o["origineGtot"] = str(e.gtotOrigin);
        o["aggettiOstruzioni"] = e.elementsPresent;
        o["aggettoOrizzontale"] = e.overhang;
        o["aggettoVerticale"] = e.fin;
        o["ostruzione"] = e.obstruction;
        o["angoloAggettoOrizzontale"] = str(e.overhangAngle);
        o["angoloAggettoVerticale"] = str(e.finAngle);
        o["latoAggettoVerticale"] = str(e.finSide);
        o["angoloOstruzione"] = str(e.obstructionAngle);
        o["fob"] = factors;
        o["dispositivo"] = device;
        o["risparmio"] = saving;
        o["schedaTecnica"] = scheda;
        o["provenienza"] = provenance;
        return o;
    }

    // A fault found while reading; caught once at the top, so a job is read whole
    // or not at all.
    struct Fault {
        QString message;
    };

    // Reads the fields of one JSON object, naming the field and where it sits
    // (" della voce 4") in every fault.
    class Fields {
    public:
        Fields(QJsonObject object, QString prefix, QString where)
            : m_object(std::move(object))
            , m_prefix(std::move(prefix))
            , m_where(std::move(where))
        {
        }

        QJsonValue value(const char *key) const
        {
            const QString name = QString::fromUtf8(key);
            if (!m_object.contains(name))
                throw Fault {
                    QStringLiteral("manca il campo \"%1\"%2.").arg(m_prefix + name, m_where)
                };
            return m_object.value(name);
        }

        std::string text(const char *key) const
        {
            const QJsonValue v = value(key);
            if (!v.isString())
                throw wrongType(key, "un testo");
            return v.toString().toStdString();
        }

        bool flag(const char *key) const
        {
            const QJsonValue v = value(key);
            if (!v.isBool())
                throw wrongType(key, "vero o falso (true/false)");
            return v.toBool();
        }

        double number(const char *key) const
        {
            const QJsonValue v = value(key);
            if (!v.isDouble() || !std::isfinite(v.toDouble()))
                throw wrongType(key, "un numero");
            return v.toDouble();
        }

        std::optional<double> optionalNumber(const char *key) const
        {
            if (value(key).isNull())
                return std::nullopt;
            return number(key);
        }

        QJsonArray array(const char *key) const
        {
            const QJsonValue v = value(key);
            if (!v.isArray())
                throw wrongType(key, "un elenco");
            return v.toArray();
        }

        Fields object(const char *key) const
        {
            const QJsonValue v = value(key);
            if (!v.isObject())
                throw wrongType(key, "un oggetto");
            return Fields(v.toObject(), m_prefix + QString::fromUtf8(key) + '.', m_where);
        }

        std::optional<int> optionalInteger(const char *key) const
        {
            const QJsonValue v = value(key);
            if (v.isNull())
                return std::nullopt;
            const double d = v.toDouble(-1.0);
            if (!v.isDouble() || d < 0.0 || d > 1e6 || d != std::floor(d))
                throw wrongType(key, "un numero intero");
            return static_cast<int>(d);
        }

        // An amount, as a number or as a text with a decimal point or comma;
        // null or an empty text mean not stated.
        std::optional<double> optionalAmount(const char *key) const
        {
            const QJsonValue v = value(key);
            if (v.isNull() || (v.isString() && v.toString().trimmed().isEmpty()))
                return std::nullopt;
            if (v.isString()) {
                bool ok = false;
                const double d = v.toString().trimmed().replace(',', '.').toDouble(&ok);
                if (!ok || !std::isfinite(d))
                    throw wrongType(key, "un importo");
                return d;
            }
            return number(key);
        }

        // An ISO date or an empty text.
        std::string date(const char *key) const
        {
            const std::string t = text(key);
            if (!t.empty() && !QDate::fromString(QString::fromStdString(t), Qt::ISODate).isValid())
                throw notAllowed(key, t, "una data aaaa-mm-gg o nessuna");
            return t;
        }

        // One of the allowed texts or an empty one.
        template <std::size_t N>
        std::string choice(const char *key, const std::array<const char *, N> &allowed) const
        {
            const std::string t = text(key);
            if (t.empty())
                return t;
            for (const char *a : allowed) {
                if (t == a)
                    return t;
            }
            QStringList names;
            for (const char *a : allowed)
                names << QStringLiteral("\"%1\"").arg(QString::fromUtf8(a));
            throw notAllowed(key, t, names.join(", ").toUtf8().constData());
        }

        bool has(const char *key) const { return m_object.contains(QString::fromUtf8(key)); }

        std::vector<std::string> texts(const char *key) const
        {
            std::vector<std::string> out;
            for (const QJsonValue &item : array(key)) {
                if (!item.isString())
                    throw wrongType(key, "un elenco di testi");
                out.push_back(item.toString().toStdString());
            }
            return out;
        }

        Fault wrongType(const char *key, const char *expected) const
        {
            return Fault { QStringLiteral("il campo \"%1\"%2 non è %3.")
                               .arg(m_prefix + QString::fromUtf8(key), m_where,
                                   QString::fromUtf8(expected)) };
        }

        Fault notAllowed(const char *key, const std::string &value, const char *allowed) const
        {
            return Fault { QStringLiteral(
                "il campo \"%1\"%2 ha il valore \"%3\", non ammesso (%4).")
                               .arg(m_prefix + QString::fromUtf8(key), m_where,
                                   QString::fromStdString(value), QString::fromUtf8(allowed)) };
        }

    private:
        QJsonObject m_object;
        QString m_prefix;
        QString m_where;
    };

    PraticaEntry entryFromJson(const Fields &f, int version)
    {
        PraticaEntry e;
        e.description = f.text("descrizione");
        e.province = f.text("provincia");
        e.glassType = f.text("tipoVetro");
        e.exposure = f.text("esposizione");
        e.tiltTicked = f.flag("inclinata");
        e.tilt = f.text("inclinazione");
        e.eer = f.text("eer");
        e.area = f.text("superficieVetro");
        e.gtot = f.text("gtot");
        e.elementsPresent = f.flag("aggettiOstruzioni");
        e.overhang = f.flag("aggettoOrizzontale");
        e.fin = f.flag("aggettoVerticale");
        e.obstruction = f.flag("ostruzione");
        e.overhangAngle = f.text("angoloAggettoOrizzontale");
        e.finAngle = f.text("angoloAggettoVerticale");
        e.finSide = f.text("latoAggettoVerticale");
        e.obstructionAngle = f.text("angoloOstruzione");

        const std::vector<std::string> factors = f.texts("fob");
        if (factors.size() != e.factors.size())
            throw f.wrongType("fob", "un elenco di 9 testi");
        std::copy(factors.begin(), factors.end(), e.factors.begin());

        const Fields device = f.object("dispositivo");
        const std::string type = device.text("tipo");
        const std::optional<pratica::DeviceType> deviceType = pratica::deviceTypeFromText(type);
        if (!deviceType)
            throw device.notAllowed("tipo", type, "esterna, interna o integrata");
        e.deviceType = *deviceType;
        e.deviceArea = device.number("superficie");
        e.material = device.text("materiale");
        const std::string regulation = device.text("regolazione");
        const std::optional<pratica::Regulation> reg = pratica::regulationFromText(regulation);
        if (!reg)
            throw device.notAllowed("regolazione", regulation, "manuale, motorizzata o automatica");
        e.regulation = *reg;
        e.cost = device.optionalNumber("costo");

        const Fields saving = f.object("risparmio");
        e.savingText = saving.text("testo");
        e.saving = saving.number("valore");

        // Version 1 knew none of the device's papers: they stay not stated.
        if (version >= 2) {
            e.gtotOrigin = f.choice("origineGtot", pratica::gtotOrigins);
            e.gtotGlassC = device.text("gtotVetroC");
            e.maker = device.text("produttore");
            e.model = device.text("modello");
            e.productStandard = device.choice("norma", pratica::productStandards);
            e.dop = device.text("dop");
            e.euComponents = device.flag("componentiUE");
            e.solarControl = device.flag("comandoRadiazioneSolare");
            e.summerGainText = saving.text("apportoEstivo");
        }

        if (!f.value("schedaTecnica").isNull()) {
            const Fields s = f.object("schedaTecnica");
            e.scheda = pratica::SchedaTecnica { s.number("g"), s.number("ug"), s.number("teb"),
                s.number("roeb"), s.text("posizione") };
        }
        e.provenance = f.texts("provenienza");
        return e;
    }

    Pratica praticaFromObject(const QJsonObject &root)
    {
        const Fields top(root, QString(), QString());
        const QJsonValue format = root.value("formato");
        if (!format.isString() || format.toString() != QLatin1String(praticaFormatName))
            throw Fault { QStringLiteral(
                "il file non è una pratica di Brisola (formato sconosciuto).") };
        const QJsonValue version = top.value("versione");
        const double v = version.toDouble(-1.0);
        if (!version.isDouble() || v < 1.0 || v != std::floor(v))
            throw Fault { QStringLiteral(
                "il campo \"versione\" non è un numero intero positivo.") };
        if (v > praticaFormatVersion)
            throw Fault { QStringLiteral(
                "la pratica è stata scritta da una versione più recente di "
                "Brisola (formato %1; questa versione legge fino al formato "
                "%2). Aggiornare il programma.")
                              .arg(QString::number(v, 'f', 0))
                              .arg(praticaFormatVersion) };

        Pratica p;
        p.committente = top.text("committente");
        p.indirizzo = top.text("indirizzo");
        p.note = top.text("note");
        p.date = top.text("data");
        if (!QDate::fromString(QString::fromStdString(p.date), Qt::ISODate).isValid())
            throw top.notAllowed("data", p.date, "una data aaaa-mm-gg");
        const QJsonArray entries = top.array("voci");
        if (static_cast<std::size_t>(entries.size()) > kMaxEntries)
            throw Fault { QStringLiteral("la pratica ha %1 voci, più delle %2 ammesse.")
                              .arg(entries.size())
                              .arg(kMaxEntries) };
        p.entries.reserve(static_cast<std::size_t>(entries.size()));
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const QString where = QStringLiteral(" della voce %1").arg(i + 1);
            if (!entries.at(i).isObject())
                throw Fault { QStringLiteral("la voce %1 non è un oggetto.").arg(i + 1) };
            p.entries.push_back(entryFromJson(
                Fields(entries.at(i).toObject(), QString(), where), static_cast<int>(v)));
        }

        // Version 1 knew none of what the incentives and ENEA's form ask: the
        // defaults say "not stated".
        if (v >= 2) {
            p.codiceFiscale = top.text("codiceFiscale");
            p.titolo = top.choice("titolo", pratica::titoli);
            p.abitazionePrincipale = top.flag("abitazionePrincipale");
            p.comune = top.text("comune");
            p.categoriaCatastale = top.text("categoriaCatastale");
            p.inizioLavori = top.date("inizioLavori");
            p.fineLavori = top.date("fineLavori");
            p.annoSpesa = top.optionalInteger("annoSpesa");
            p.raffrescamento = top.flag("raffrescamento");
            p.soggetto = top.choice("soggetto", pratica::soggetti);
            p.art11c2 = top.flag("art11c2");
            p.serramentiConformi = top.flag("serramentiConformi");
            p.speseTecniche = top.optionalAmount("speseTecniche");
            if (top.has("unita"))
                p.unita = top.optionalInteger("unita");
            p.cpid = top.text("cpid");
            p.dataInvio = top.date("dataInvio");
        }
        return p;
    }

} // namespace

QJsonObject praticaToJsonObject(const Pratica &pratica)
{
    QJsonArray entries;
    for (const PraticaEntry &entry : pratica.entries)
        entries.append(entryToJson(entry));
    QJsonObject root;
    root["formato"] = QLatin1String(praticaFormatName);
    root["versione"] = praticaFormatVersion;
    root["committente"] = str(pratica.committente);
    root["indirizzo"] = str(pratica.indirizzo);
    root["note"] = str(pratica.note);
    root["data"] = str(pratica.date);
    root["codiceFiscale"] = str(pratica.codiceFiscale);
    root["titolo"] = str(pratica.titolo);
    root["abitazionePrincipale"] = pratica.abitazionePrincipale;
    root["comune"] = str(pratica.comune);
    root["categoriaCatastale"] = str(pratica.categoriaCatastale);
    root["inizioLavori"] = str(pratica.inizioLavori);
    root["fineLavori"] = str(pratica.fineLavori);
    root["annoSpesa"] = pratica.annoSpesa ? QJsonValue(*pratica.annoSpesa) : QJsonValue::Null;
    root["raffrescamento"] = pratica.raffrescamento;
    root["soggetto"] = str(pratica.soggetto);
    root["art11c2"] = pratica.art11c2;
    root["serramentiConformi"] = pratica.serramentiConformi;
    root["speseTecniche"]
        = pratica.speseTecniche ? QJsonValue(*pratica.speseTecniche) : QJsonValue::Null;
    root["unita"] = pratica.unita ? QJsonValue(*pratica.unita) : QJsonValue::Null;
    root["cpid"] = str(pratica.cpid);
    root["dataInvio"] = str(pratica.dataInvio);
    root["voci"] = entries;
    return root;
}

QByteArray praticaJsonBytes(const QJsonObject &tree)
{
    return QJsonDocument(tree).toJson(QJsonDocument::Indented);
}

QByteArray praticaToJson(const Pratica &pratica)
{
    return praticaJsonBytes(praticaToJsonObject(pratica));
}

std::variant<Pratica, PraticaFileError> praticaFromJson(const QByteArray &json)
{
    return praticaFromJson(json, PraticaRules {});
}

std::variant<Pratica, PraticaFileError> praticaFromJson(
    const QByteArray &json, const PraticaRules &rules)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return PraticaFileError { QStringLiteral(
            "il file non è in formato JSON (errore al carattere %1).")
                                      .arg(parseError.offset) };
    if (!document.isObject())
        return PraticaFileError { QStringLiteral(
            "il file non è una pratica di Brisola (formato sconosciuto).") };
    try {
        Pratica pratica = praticaFromObject(document.object());
        if (auto problem = praticaRuleProblem(pratica, rules))
            return PraticaFileError { *problem };
        return pratica;
    } catch (const Fault &fault) {
        return PraticaFileError { fault.message };
    }
}

std::optional<QString> savePraticaFile(const QString &path, const Pratica &pratica)
{
    return files::writeFileAtomically(path, praticaToJson(pratica));
}

std::variant<Pratica, PraticaFileError> loadPraticaFile(const QString &path)
{
    return loadPraticaFile(path, PraticaRules {});
}

std::variant<Pratica, PraticaFileError> loadPraticaFile(
    const QString &path, const PraticaRules &rules)
{
    const QString name = QFileInfo(path).fileName();
    auto bytes = files::readRegularFile(path);
    if (const auto *failure = std::get_if<files::ReadFailure>(&bytes))
        return PraticaFileError {
            QStringLiteral("Impossibile aprire la pratica \"%1\":\n%2").arg(name, failure->reason)
        };
    auto result = praticaFromJson(std::get<QByteArray>(bytes), rules);
    if (auto *error = std::get_if<PraticaFileError>(&result))
        error->message
            = QStringLiteral("Impossibile aprire la pratica \"%1\": %2").arg(name, error->message);
    return result;
}

QString praticaBaseName(const QString &committente)
{
    QString name;
    bool blank = false;
    for (const QChar c : committente.trimmed()) {
        if (c.isSpace()) {
            blank = true;
            continue;
        }
        if (c.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(c))
            continue;
        if (blank && !name.isEmpty())
            name += '_';
        blank = false;
        name += c;
    }
    // A name of dots alone would mean a folder.
    if (name.count('.') == name.size())
        return QString();
    return name;
}

} // namespace brisola::pratica
