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
#include <QLocale>
#include <QStringList>
#include <QUtf8StringView>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

namespace brisola::pratica {

namespace {

    using pratica::Pratica;
    using pratica::PraticaEntry;

    // The job file's bytes, written straight from the job exactly as
    // QJsonDocument::toJson(Indented) writes the same tree (four blanks a
    // level, the same escapes and numbers, each object's keys in ascending
    // order, as Qt keeps them), so a job is serialised once and no tree is
    // built. Keys must be given in that order (checked in debug builds).
    class JsonWriter {
    public:
        explicit JsonWriter(qsizetype sizeHint) { m_out.reserve(sizeHint); }

        // One more member at the top level, written in its place among the others.
        void setExtra(const PraticaFileExtra *extra) { m_extra = extra; }

        void beginObject() { open('{'); }
        void endObject() { close('}'); }
        void beginArray() { open('['); }
        void endArray() { close(']'); }

        JsonWriter &key(const char *name)
        {
            if (m_extra && m_levels.size() == 1 && std::strcmp(m_extra->key, name) < 0) {
                const PraticaFileExtra *extra = std::exchange(m_extra, nullptr);
                key(extra->key).beginObject();
                for (const auto &[k, v] : extra->texts)
                    key(k).text(v.toStdString());
                endObject();
            }
            Level &level = m_levels.back();
            Q_ASSERT(!level.lastKey || std::strcmp(level.lastKey, name) < 0);
            level.lastKey = name;
            next();
            m_out += '"';
            m_out += name;
            m_out += "\": ";
            return *this;
        }
        JsonWriter &element()
        {
            next();
            return *this;
        }

        void text(const std::string &value)
        {
            const auto bytes = static_cast<qsizetype>(value.size());
            const bool ascii = std::all_of(
                value.begin(), value.end(), [](char c) { return static_cast<uchar>(c) < 0x80; });
            if (ascii || QUtf8StringView(value.data(), bytes).isValidUtf8())
                escaped(value.data(), value.data() + value.size());
            else // as Qt would: invalid sequences become U+FFFD
                text(QString::fromUtf8(value.data(), bytes).toStdString());
        }
        void number(double value)
        {
            if (std::isfinite(value))
                m_out += QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
            else
                m_out += "null";
        }
        void integer(qint64 value) { m_out += QByteArray::number(value); }
        void flag(bool value) { m_out += value ? "true" : "false"; }
        void null() { m_out += "null"; }
        template <typename T> void optional(const std::optional<T> &value)
        {
            if (!value)
                null();
            else if constexpr (std::is_integral_v<T>)
                integer(*value);
            else
                number(*value);
        }

        QByteArray finish()
        {
            m_out += '\n';
            return std::move(m_out);
        }

    private:
        struct Level {
            bool empty = true;
            const char *lastKey = nullptr;
        };

        void open(char bracket)
        {
            m_out += bracket;
            m_out += '\n';
            m_levels.push_back({});
        }
        void close(char bracket)
        {
            const bool empty = m_levels.back().empty;
            m_levels.pop_back();
            if (!empty)
                m_out += '\n';
            indent();
            m_out += bracket;
        }
        void next()
        {
            Level &level = m_levels.back();
            if (!level.empty)
                m_out += ",\n";
            level.empty = false;
            indent();
        }
        void indent() { m_out.append(4 * static_cast<qsizetype>(m_levels.size()), ' '); }
        void escaped(const char *from, const char *to)
        {
            m_out += '"';
            for (const char *c = from; c != to; ++c) {
                const auto u = static_cast<uchar>(*c);
                if (u >= 0x20 && u != '"' && u != '\\') {
                    m_out += *c;
                    continue;
                }
                m_out += '\\';
                switch (u) {
                case '"':
                    m_out += '"';
                    break;
                case '\\':
                    m_out += '\\';
                    break;
                case '\b':
                    m_out += 'b';
                    break;
                case '\f':
                    m_out += 'f';
                    break;
                case '\n':
                    m_out += 'n';
                    break;
                case '\r':
                    m_out += 'r';
                    break;
                case '\t':
                    m_out += 't';
                    break;
                default:
                    m_out += "u00";
                    m_out += "0123456789abcdef"[u >> 4];
                    m_out += "0123456789abcdef"[u & 0xf];
                }
            }
            m_out += '"';
        }

        QByteArray m_out;
        std::vector<Level> m_levels;
        const PraticaFileExtra *m_extra = nullptr;
    };

    void writeTexts(JsonWriter &w, const char *key, const auto &texts)
    {
        w.key(key).beginArray();
        for (const std::string &t : texts)
            w.element().text(t);
        w.endArray();
    }

    // One entry; the members in ascending order of their keys.
    void writeEntry(JsonWriter &w, const PraticaEntry &e)
    {
        w.beginObject();
        w.key("aggettiOstruzioni").flag(e.elementsPresent);
        w.key("aggettoOrizzontale").flag(e.overhang);
        w.key("aggettoVerticale").flag(e.fin);
        w.key("angoloAggettoOrizzontale").text(e.overhangAngle);
        w.key("angoloAggettoVerticale").text(e.finAngle);
        w.key("angoloOstruzione").text(e.obstructionAngle);
        w.key("descrizione").text(e.description);
        w.key("dispositivo").beginObject();
        w.key("comandoRadiazioneSolare").flag(e.solarControl);
        w.key("componentiUE").flag(e.euComponents);
        w.key("costo").optional(e.cost);
        w.key("dop").text(e.dop);
        w.key("gtotVetroC").text(e.gtotGlassC);
        w.key("materiale").text(e.material);
        w.key("modello").text(e.model);
        w.key("norma").text(e.productStandard);
        w.key("produttore").text(e.maker);
        w.key("regolazione").text(pratica::regulationText(e.regulation));
        w.key("superficie").number(e.deviceArea);
        w.key("tipo").text(pratica::deviceTypeText(e.deviceType));
        w.endObject();
        w.key("eer").text(e.eer);
        w.key("esposizione").text(e.exposure);
        writeTexts(w, "fob", e.factors);
        w.key("gtot").text(e.gtot);
        w.key("inclinata").flag(e.tiltTicked);
        w.key("inclinazione").text(e.tilt);
        w.key("latoAggettoVerticale").text(e.finSide);
        w.key("origineGtot").text(e.gtotOrigin);
        w.key("ostruzione").flag(e.obstruction);
        writeTexts(w, "provenienza", e.provenance);
        w.key("provincia").text(e.province);
        w.key("risparmio").beginObject();
        w.key("apportoEstivo").text(e.summerGainText);
        w.key("testo").text(e.savingText);
        w.key("valore").number(e.saving);
        w.endObject();
        w.key("schedaTecnica");
        if (e.scheda) {
            w.beginObject();
            w.key("g").number(e.scheda->g);
            w.key("posizione").text(e.scheda->position);
            w.key("roeb").number(e.scheda->roeb);
            w.key("teb").number(e.scheda->teb);
            w.key("ug").number(e.scheda->Ug);
            w.endObject();
        } else {
            w.null();
        }
        w.key("superficieVetro").text(e.area);
        w.key("tipoVetro").text(e.glassType);
        w.endObject();
    }

    // The text as UTF-8; most are ASCII, narrowed in one pass without the
    // intermediate byte array of QString::toStdString.
    std::string utf8(const QString &text)
    {
        std::string out(static_cast<std::size_t>(text.size()), '\0');
        const QChar *from = text.constData();
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (from[i].unicode() >= 0x80)
                return text.toStdString();
            out[i] = static_cast<char>(from[i].unicode());
        }
        return out;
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

        // One lookup per field, by the key as it is written (no QString made).
        QJsonValue value(const char *key) const
        {
            const auto it = m_object.constFind(QLatin1StringView(key));
            if (it == m_object.constEnd())
                throw Fault { QStringLiteral("manca il campo \"%1\"%2.")
                                  .arg(m_prefix + QString::fromUtf8(key), m_where) };
            return it.value();
        }

        std::string text(const char *key) const
        {
            const QJsonValue v = value(key);
            if (!v.isString())
                throw wrongType(key, "un testo");
            return utf8(v.toString());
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
            const QJsonArray items = array(key);
            std::vector<std::string> out;
            out.reserve(static_cast<std::size_t>(items.size()));
            for (const QJsonValue &item : items) {
                if (!item.isString())
                    throw wrongType(key, "un elenco di testi");
                out.push_back(utf8(item.toString()));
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

QByteArray praticaToJson(const Pratica &pratica, const PraticaFileExtra *extra)
{
    JsonWriter w(1024 + 3000 * static_cast<qsizetype>(pratica.entries.size()));
    w.setExtra(extra);
    w.beginObject();
    w.key("abitazionePrincipale").flag(pratica.abitazionePrincipale);
    w.key("annoSpesa").optional(pratica.annoSpesa);
    w.key("art11c2").flag(pratica.art11c2);
    w.key("categoriaCatastale").text(pratica.categoriaCatastale);
    w.key("codiceFiscale").text(pratica.codiceFiscale);
    w.key("committente").text(pratica.committente);
    w.key("comune").text(pratica.comune);
    w.key("cpid").text(pratica.cpid);
    w.key("data").text(pratica.date);
    w.key("dataInvio").text(pratica.dataInvio);
    w.key("fineLavori").text(pratica.fineLavori);
    w.key("formato").text(praticaFormatName);
    w.key("indirizzo").text(pratica.indirizzo);
    w.key("inizioLavori").text(pratica.inizioLavori);
    w.key("note").text(pratica.note);
    w.key("raffrescamento").flag(pratica.raffrescamento);
    w.key("serramentiConformi").flag(pratica.serramentiConformi);
    w.key("soggetto").text(pratica.soggetto);
    w.key("speseTecniche").optional(pratica.speseTecniche);
    w.key("titolo").text(pratica.titolo);
    w.key("unita").optional(pratica.unita);
    w.key("versione").integer(praticaFormatVersion);
    w.key("voci").beginArray();
    for (const PraticaEntry &entry : pratica.entries)
        writeEntry(w.element(), entry);
    w.endArray();
    w.endObject();
    return w.finish();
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
