/*
 * Turns a job into the bytes of its JSON file and back. Writing walks the job once through
 * JsonWriter. Reading takes two steps: readFile moves a cursor through the bytes, storing the
 * values in a FileRead with the kind each member had, and then checked and checkEntry go by those
 * kinds, throw the first fault or give out the job, on which the rules run last. A syntax fault
 * thus wins over a wrong field, wherever either sits. A new member needs its place in the writer,
 * the Field list, its keys, the reader's switch and the checks.
 */
#include "pratica/praticafile.h"

#include "files/boundedread.h"
#include "files/textfile.h"
#include "pratica/jsoncursor.h"
#include "pratica/praticarules.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>
#include <QStringList>
#include <QUtf8StringView>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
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
        // The hint only spares reallocations; a longer job still grows the buffer.
        explicit JsonWriter(qsizetype sizeHint) { m_out.reserve(sizeHint); }

        // One more member at the top level, written in its place among the others.
        void setExtra(const PraticaFileExtra *extra) { m_extra = extra; }

        // Each begin needs its matching end, as the level it pushes decides the indent and the
        // commas of what is written in between.
        void beginObject() { open('{'); }
        void endObject() { close('}'); }
        void beginArray() { open('['); }
        void endArray() { close(']'); }

        // Writes the separator, the indent and the quoted name, and leaves the value to the call
        // chained on it, so exactly one value must follow. The name goes out unescaped and must
        // not hold quotes, backslashes or control characters.
        JsonWriter &key(const char *name)
        {
            // The extra goes out just before the first top-level key that sorts after it: one
            // called "foto" is written by the call for "indirizzo". Its key has to sort before
            // "voci", the last key of the job, to find a place.
            if (m_extra && m_levels.size() == 1 && std::strcmp(m_extra->key, name) < 0) {
                // Cleared so that the extra is written once; the next top-level key would
                // otherwise write it again.
                const PraticaFileExtra *extra = std::exchange(m_extra, nullptr);
                key(extra->key).beginObject();
                for (const auto &[k, v] : extra->texts)
                    key(k).text(v.toStdString());
                endObject();
            }
            // Taken only now: the extra's object above pushes a level, which may move the vector's
            // elements and leave an earlier reference dangling.
            Level &level = m_levels.back();
            Q_ASSERT(!level.lastKey || std::strcmp(level.lastKey, name) < 0);
            // Only the pointer is kept, so the name must live until the next key of the same level
            // is written.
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

        // In the last branch the text comes back from QString as valid UTF-8, so the call to
        // itself goes just one step deep.
        void text(const std::string &value)
        {
            const auto bytes = static_cast<qsizetype>(value.size());
            // Without the cast a byte such as 0xC3 would be negative where char is signed, and
            // would pass for ASCII.
            const bool ascii = std::all_of(
                value.begin(), value.end(), [](char c) { return static_cast<uchar>(c) < 0x80; });
            if (ascii || QUtf8StringView(value.data(), bytes).isValidUtf8())
                escaped(value.data(), value.data() + value.size());
            else // as Qt would: invalid sequences become U+FFFD
                text(QString::fromUtf8(value.data(), bytes).toStdString());
        }
        // The shortest text that reads back as the same double, so a value does not drift through
        // saving and loading: 0.35 stays 0.35. JSON has no infinity or NaN, so these are written
        // as null.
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
        // An empty optional is written as null rather than left out; the checks read null back as
        // not stated. The type picks the branch at compile time, so an int is printed as a whole
        // number.
        template <typename T> void optional(const std::optional<T> &value)
        {
            if (!value)
                null();
            else if constexpr (std::is_integral_v<T>)
                integer(*value);
            else
                number(*value);
        }

        // Moves the buffer out, so the writer is spent after this call.
        QByteArray finish()
        {
            m_out += '\n';
            return std::move(m_out);
        }

    private:
        // The state of one open object or array: whether anything was written in it yet, and for
        // an object the last key, against which the ascending order is checked.
        struct Level {
            bool empty = true;
            const char *lastKey = nullptr;
        };

        // The line is ended right after the bracket even when nothing follows, and close() counts
        // on that.
        void open(char bracket)
        {
            m_out += bracket;
            m_out += '\n';
            m_levels.push_back({});
        }
        // The level is popped before the indent, so the bracket lines up with the line that opened
        // it. A new line is needed only after an element, since open() has ended its own: an empty
        // list one level deep comes out as "[", a new line, four blanks and "]".
        void close(char bracket)
        {
            const bool empty = m_levels.back().empty;
            m_levels.pop_back();
            if (!empty)
                m_out += '\n';
            indent();
            m_out += bracket;
        }
        // The comma goes before an element once another has been written, so no caller has to know
        // which element is the last.
        void next()
        {
            Level &level = m_levels.back();
            if (!level.empty)
                m_out += ",\n";
            level.empty = false;
            indent();
        }
        void indent() { m_out.append(4 * static_cast<qsizetype>(m_levels.size()), ' '); }
        // Works on bytes. Those from 0x20 up are copied, UTF-8 sequences included, save the quote
        // and the backslash; the others become a backslash with a letter, or with four hex digits
        // when they have no short form: 0x1f ends as u001f.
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
                    // Only bytes below 0x20 come this far, so this digit is 0 or 1.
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

    // Serves the fixed array of the factors and the vector of the notes alike. An empty list is
    // still written, as the reader refuses an entry that lacks the member.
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
        // The nested object has a level of its own, so its keys start their order afresh, and
        // "eer" further down is compared with "dispositivo", not with "tipo".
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
        // The enums are stored as words and read back through regulationFromText and
        // deviceTypeFromText, so a changed word would make the files already written unreadable.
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
        // The key is out already, so either branch must write one value. Null is how the file says
        // that there is no datasheet; checkEntry refuses an entry without the member.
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

    // The keys of one kind of object of the job file, in the order the file is
    // written (ascending). A key is first compared with the one after the
    // previous member's, so a file in that order costs one comparison of bytes
    // per member; other orders and unknown keys fall back to the whole list.
    template <std::size_t N> class Keys {
    public:
        constexpr explicit Keys(std::array<std::string_view, N> names)
            : m_names(names)
        {
        }

        // The index of `key`, or N for a member this version does not know.
        std::size_t find(std::string_view key, std::size_t &next) const
        {
            // `next` is the caller's running position, 0 at the start of each object. After the
            // last key it equals N, and the test on it keeps the index in range.
            if (next < N && m_names[next] == key)
                return next++;
            for (std::size_t i = 0; i < N; ++i) {
                if (m_names[i] == key) {
                    // The guess moves to the key after this one, so a file that is out of order in
                    // one place soon matches at the first try again.
                    next = i + 1;
                    return i;
                }
            }
            // An unknown key leaves `next` alone: in "cpid", "x", "data" the "x" costs a full
            // search, but "data" is still found at once.
            return N;
        }

        std::string_view operator[](std::size_t i) const { return m_names[i]; }

    private:
        std::array<std::string_view, N> m_names;
    };

    namespace top {
        // The enumerators and the names in keys must list the same members in the same order, as
        // the index that find() gives is used as a Field in the switch, in Seen and in the checks.
        // `count` sizes the array: one name too many does not compile, while one too few leaves an
        // empty name at the end.
        enum Field : std::size_t {
            abitazionePrincipale,
            annoSpesa,
            art11c2,
            categoriaCatastale,
            codiceFiscale,
            committente,
            comune,
            cpid,
            data,
            dataInvio,
            fineLavori,
            formato,
            indirizzo,
            inizioLavori,
            note,
            raffrescamento,
            serramentiConformi,
            soggetto,
            speseTecniche,
            titolo,
            unita,
            versione,
            voci,
            count
        };
        constexpr Keys<count> keys(
            { "abitazionePrincipale", "annoSpesa", "art11c2", "categoriaCatastale", "codiceFiscale",
                "committente", "comune", "cpid", "data", "dataInvio", "fineLavori", "formato",
                "indirizzo", "inizioLavori", "note", "raffrescamento", "serramentiConformi",
                "soggetto", "speseTecniche", "titolo", "unita", "versione", "voci" });
    } // namespace top

    namespace entry {
        // Paired with its keys by position, as in top. The nested objects appear here by their own
        // name only; their members have lists of their own below.
        enum Field : std::size_t {
            aggettiOstruzioni,
            aggettoOrizzontale,
            aggettoVerticale,
            angoloAggettoOrizzontale,
            angoloAggettoVerticale,
            angoloOstruzione,
            descrizione,
            dispositivo,
            eer,
            esposizione,
            fob,
            gtot,
            inclinata,
            inclinazione,
            latoAggettoVerticale,
            origineGtot,
            ostruzione,
            provenienza,
            provincia,
            risparmio,
            schedaTecnica,
            superficieVetro,
            tipoVetro,
            count
        };
        constexpr Keys<count> keys({ "aggettiOstruzioni", "aggettoOrizzontale", "aggettoVerticale",
            "angoloAggettoOrizzontale", "angoloAggettoVerticale", "angoloOstruzione", "descrizione",
            "dispositivo", "eer", "esposizione", "fob", "gtot", "inclinata", "inclinazione",
            "latoAggettoVerticale", "origineGtot", "ostruzione", "provenienza", "provincia",
            "risparmio", "schedaTecnica", "superficieVetro", "tipoVetro" });
    } // namespace entry

    namespace device {
        // Swapping two names in just one of the two lists would compile, and would put one
        // member's value into the other's field.
        enum Field : std::size_t {
            comandoRadiazioneSolare,
            componentiUE,
            costo,
            dop,
            gtotVetroC,
            materiale,
            modello,
            norma,
            produttore,
            regolazione,
            superficie,
            tipo,
            count
        };
        constexpr Keys<count> keys(
            { "comandoRadiazioneSolare", "componentiUE", "costo", "dop", "gtotVetroC", "materiale",
                "modello", "norma", "produttore", "regolazione", "superficie", "tipo" });
    } // namespace device

    namespace saving {
        // Each list sits in its own namespace because `count` and `keys` bear the same names in
        // all of them.
        enum Field : std::size_t { apportoEstivo, testo, valore, count };
        constexpr Keys<count> keys({ "apportoEstivo", "testo", "valore" });
    } // namespace saving

    namespace scheda {
        enum Field : std::size_t { g, posizione, roeb, teb, ug, count };
        constexpr Keys<count> keys({ "g", "posizione", "roeb", "teb", "ug" });
    } // namespace scheda

    // Value-initialised, it holds Missing throughout, as that is the first enumerator; a member
    // that never turns up needs no further mark.
    template <std::size_t N> using Seen = std::array<JsonKind, N>;

    // What one element of "voci" held, beside the values already in its
    // PraticaEntry: the kind of each member (Missing where there was none).
    struct EntrySeen {
        // Stays false for an element that was not an object; checked() tells that fault once the
        // whole file has been read.
        bool object = false;
        Seen<entry::count> fields {};
        Seen<device::count> device {};
        Seen<saving::count> saving {};
        Seen<scheda::count> scheda {};
        // This and the regulation are kept as the words read; checkEntry turns them into the
        // enums, or quotes them in its fault.
        std::string deviceType;
        std::string regulation;
        // The position of the last text seen, counted from 1, even past the places available: 10
        // texts give 10 though 9 are stored, so the check can tell that there were too many.
        std::size_t factors = 0;
        bool factorsTexts = true;
        bool provenanceTexts = true;
    };

    // The job file as read in one pass, before its checks: the job's values
    // where the file holds them with the kind they should have, and what each
    // member was. Of a key given twice the last is kept, as in Qt.
    struct FileRead {
        bool object = false;
        Pratica pratica;
        Seen<top::count> fields {};
        std::string format;
        // Kept as a double, like the two below, until checked: 1.5 or 1e300 has to be refused
        // before any cast to int.
        double version = 0.0;
        double annoSpesa = 0.0;
        double unita = 0.0;
        // The fees may come as a text or as a number; the kind noted in `fields` tells which of
        // these two members holds them.
        std::string speseText;
        double speseNumber = 0.0;
        // Counts each element of "voci", while the vectors stop growing at kMaxEntries. Element i
        // of `entries` belongs to element i of pratica.entries.
        std::size_t entryCount = 0;
        std::vector<EntrySeen> entries;
    };

    // A value meant to be of one kind, read into its place when it is; any
    // other is skipped. Each gives the kind the value was.
    JsonKind readText(JsonCursor &c, std::string &out)
    {
        // Asked before the value is consumed, as the cursor then stands past it. When the kind is
        // another, `out` keeps what it held, so the kind has to be checked before `out` is used.
        const JsonKind kind = c.kind();
        if (kind == JsonKind::Text)
            c.text(out);
        else
            c.skip();
        return kind;
    }

    JsonKind readFlag(JsonCursor &c, bool &out)
    {
        // Null does not pass for false: it is skipped and reported as Null, which Check::flag
        // refuses.
        const JsonKind kind = c.kind();
        if (kind == JsonKind::Bool)
            out = c.flag();
        else
            c.skip();
        return kind;
    }

    JsonKind readNumber(JsonCursor &c, double &out)
    {
        // A number in quotes is Text here, so it is skipped and not converted.
        const JsonKind kind = c.kind();
        if (kind == JsonKind::Number)
            out = c.number();
        else
            c.skip();
        return kind;
    }

    // A list of texts; `texts` tells whether every element was one.
    template <typename Store> JsonKind readTexts(JsonCursor &c, bool &texts, const Store &store)
    {
        const JsonKind kind = c.kind();
        // Set first, so a list given again starts afresh and an empty one counts as all texts.
        texts = true;
        if (kind != JsonKind::Array) {
            c.skip();
            return kind;
        }
        // store(i) gives the place for the text at index i, or null to have it dropped. Elements
        // of another kind take up an index too, but store is not asked about them.
        if (c.enterArray()) {
            std::size_t i = 0;
            do {
                if (c.kind() != JsonKind::Text) {
                    texts = false;
                    c.skip();
                } else if (std::string *out = store(i)) {
                    c.text(*out);
                } else {
                    c.skip();
                }
                ++i;
            } while (c.nextElement());
        }
        return kind;
    }

    // Reads the members of an object, giving each key's index in `keys` (N
    // for an unknown one) to `member`, which consumes the value.
    template <std::size_t N, typename Member>
    void readObject(JsonCursor &c, const Keys<N> &keys, const Member &member)
    {
        // An empty object has no key to read, so the loop must not start; its members stay
        // Missing.
        if (!c.enterObject())
            return;
        std::size_t next = 0;
        do {
            // The key's view lasts only until the next key(), and find() is done with it before
            // that. `member` must then consume exactly one value, as nextMember() expects the
            // cursor just past it.
            const std::size_t field = keys.find(c.key(), next);
            if (field == N)
                c.skip();
            else
                member(field);
        } while (c.nextMember());
    }

    void readDevice(JsonCursor &c, PraticaEntry &e, EntrySeen &s)
    {
        // When "dispositivo" is given twice the second counts alone, so the kinds of the first are
        // cleared. Values of the first may still sit in e, but a member that the second lacks is
        // now Missing, and the checks refuse it or, for version 1, set it back to its default.
        s.device = {};
        readObject(c, device::keys, [&](std::size_t field) {
            JsonKind &kind = s.device[field];
            switch (field) {
            case device::comandoRadiazioneSolare:
                kind = readFlag(c, e.solarControl);
                break;
            case device::componentiUE:
                kind = readFlag(c, e.euComponents);
                break;
            case device::costo:
                kind = c.kind();
                // Cleared first, so that a number followed by a second "costo" of null leaves no
                // cost behind.
                e.cost.reset();
                if (kind == JsonKind::Number)
                    e.cost = c.number();
                else
                    c.skip();
                break;
            case device::dop:
                kind = readText(c, e.dop);
                break;
            case device::gtotVetroC:
                kind = readText(c, e.gtotGlassC);
                break;
            case device::materiale:
                kind = readText(c, e.material);
                break;
            case device::modello:
                kind = readText(c, e.model);
                break;
            case device::norma:
                kind = readText(c, e.productStandard);
                break;
            case device::produttore:
                kind = readText(c, e.maker);
                break;
            case device::regolazione:
                kind = readText(c, s.regulation);
                break;
            case device::superficie:
                kind = readNumber(c, e.deviceArea);
                break;
            case device::tipo:
                kind = readText(c, s.deviceType);
                break;
            }
        });
    }

    void readSaving(JsonCursor &c, PraticaEntry &e, EntrySeen &s)
    {
        // As in readDevice, a repeated "risparmio" starts with no member seen.
        s.saving = {};
        readObject(c, saving::keys, [&](std::size_t field) {
            JsonKind &kind = s.saving[field];
            switch (field) {
            case saving::apportoEstivo:
                kind = readText(c, e.summerGainText);
                break;
            case saving::testo:
                kind = readText(c, e.savingText);
                break;
            case saving::valore:
                kind = readNumber(c, e.saving);
                break;
            }
        });
    }

    // The caller makes t anew and clears s.scheda first, so nothing of an earlier datasheet is
    // left here.
    void readScheda(JsonCursor &c, pratica::SchedaTecnica &t, EntrySeen &s)
    {
        readObject(c, scheda::keys, [&](std::size_t field) {
            JsonKind &kind = s.scheda[field];
            switch (field) {
            case scheda::g:
                kind = readNumber(c, t.g);
                break;
            case scheda::posizione:
                kind = readText(c, t.position);
                break;
            case scheda::roeb:
                kind = readNumber(c, t.roeb);
                break;
            case scheda::teb:
                kind = readNumber(c, t.teb);
                break;
            case scheda::ug:
                kind = readNumber(c, t.Ug);
                break;
            }
        });
    }

    // A member that is an object, read by `read` when it is one.
    template <typename Read> JsonKind readInner(JsonCursor &c, const Read &read)
    {
        const JsonKind kind = c.kind();
        // `read` must consume the whole object; it goes straight to enterObject(), so any other
        // kind is turned away before it.
        if (kind == JsonKind::Object)
            read();
        else
            c.skip();
        return kind;
    }

    void readEntry(JsonCursor &c, PraticaEntry &e, EntrySeen &s)
    {
        s.object = true;
        readObject(c, entry::keys, [&](std::size_t field) {
            // For a repeated key the later kind replaces the earlier one, in step with the value.
            JsonKind &kind = s.fields[field];
            switch (field) {
            case entry::aggettiOstruzioni:
                kind = readFlag(c, e.elementsPresent);
                break;
            case entry::aggettoOrizzontale:
                kind = readFlag(c, e.overhang);
                break;
            case entry::aggettoVerticale:
                kind = readFlag(c, e.fin);
                break;
            case entry::angoloAggettoOrizzontale:
                kind = readText(c, e.overhangAngle);
                break;
            case entry::angoloAggettoVerticale:
                kind = readText(c, e.finAngle);
                break;
            case entry::angoloOstruzione:
                kind = readText(c, e.obstructionAngle);
                break;
            case entry::descrizione:
                kind = readText(c, e.description);
                break;
            case entry::dispositivo:
                kind = readInner(c, [&] { readDevice(c, e, s); });
                break;
            case entry::eer:
                kind = readText(c, e.eer);
                break;
            case entry::esposizione:
                kind = readText(c, e.exposure);
                break;
            case entry::fob:
                // Back to 0 for a list given again: store is not called for an empty one, which
                // would otherwise keep the count of the first.
                s.factors = 0;
                kind = readTexts(c, s.factorsTexts, [&](std::size_t i) {
                    s.factors = i + 1;
                    // From the tenth text on there is no place, so null makes readTexts skip it;
                    // the line above has already counted it.
                    return i < e.factors.size() ? &e.factors[i] : nullptr;
                });
                break;
            case entry::gtot:
                kind = readText(c, e.gtot);
                break;
            case entry::inclinata:
                kind = readFlag(c, e.tiltTicked);
                break;
            case entry::inclinazione:
                kind = readText(c, e.tilt);
                break;
            case entry::latoAggettoVerticale:
                kind = readText(c, e.finSide);
                break;
            case entry::origineGtot:
                kind = readText(c, e.gtotOrigin);
                break;
            case entry::ostruzione:
                kind = readFlag(c, e.obstruction);
                break;
            case entry::provenienza:
                // The notes are appended, so without this a repeated list would add to the first
                // instead of replacing it.
                e.provenance.clear();
                // The pointer is used before the next note is appended, so the vector's growth
                // cannot leave it dangling.
                kind = readTexts(c, s.provenanceTexts,
                    [&](std::size_t) { return &e.provenance.emplace_back(); });
                break;
            case entry::provincia:
                kind = readText(c, e.province);
                break;
            case entry::risparmio:
                kind = readInner(c, [&] { readSaving(c, e, s); });
                break;
            case entry::schedaTecnica:
                // e.scheda is filled only when the member is an object, as emplace() runs inside
                // the lambda. Null or another kind leaves it empty, even after an earlier object
                // under the same key.
                e.scheda.reset();
                s.scheda = {};
                kind = readInner(c, [&] { readScheda(c, e.scheda.emplace(), s); });
                break;
            case entry::superficieVetro:
                kind = readText(c, e.area);
                break;
            case entry::tipoVetro:
                kind = readText(c, e.glassType);
                break;
            }
        });
    }

    // The elements of "voci": beyond the most a job may have only counted, as
    // the count alone refuses the file.
    void readEntries(JsonCursor &c, FileRead &f)
    {
        // The three are cleared together: a second "voci" replaces the first, and the indexes of
        // the two vectors have to stay paired.
        f.entryCount = 0;
        f.pratica.entries.clear();
        f.entries.clear();
        if (!c.enterArray())
            return;
        do {
            // In a do loop `continue` goes to the condition, so nextElement() still steps past the
            // skipped element. skip() checks its syntax all the same.
            if (++f.entryCount > kMaxEntries) {
                c.skip();
                continue;
            }
            // Both vectors grow even for an element that is not an object, so that their indexes
            // stay paired.
            PraticaEntry &e = f.pratica.entries.emplace_back();
            EntrySeen &s = f.entries.emplace_back();
            if (c.kind() == JsonKind::Object)
                readEntry(c, e, s);
            else
                c.skip();
        } while (c.nextElement());
    }

    void readFile(const QByteArray &json, FileRead &f)
    {
        JsonCursor c(json.constData(), json.constData() + json.size());
        // Passes the byte order mark and the blanks, so that kind() looks at the first byte of the
        // value.
        c.begin();
        if (c.kind() != JsonKind::Object) {
            // Read to its end all the same, so that broken JSON is told as a syntax fault and only
            // well-formed JSON as an unknown format.
            c.skip();
            c.end();
            return;
        }
        f.object = true;
        Pratica &p = f.pratica;
        // The version is not acted on here, as it may come after the members it governs:
        // praticaToJson writes it next to last.
        readObject(c, top::keys, [&](std::size_t field) {
            JsonKind &kind = f.fields[field];
            switch (field) {
            case top::abitazionePrincipale:
                kind = readFlag(c, p.abitazionePrincipale);
                break;
            case top::annoSpesa:
                kind = readNumber(c, f.annoSpesa);
                break;
            case top::art11c2:
                kind = readFlag(c, p.art11c2);
                break;
            case top::categoriaCatastale:
                kind = readText(c, p.categoriaCatastale);
                break;
            case top::codiceFiscale:
                kind = readText(c, p.codiceFiscale);
                break;
            case top::committente:
                kind = readText(c, p.committente);
                break;
            case top::comune:
                kind = readText(c, p.comune);
                break;
            case top::cpid:
                kind = readText(c, p.cpid);
                break;
            case top::data:
                kind = readText(c, p.date);
                break;
            case top::dataInvio:
                kind = readText(c, p.dataInvio);
                break;
            case top::fineLavori:
                kind = readText(c, p.fineLavori);
                break;
            case top::formato:
                kind = readText(c, f.format);
                break;
            case top::indirizzo:
                kind = readText(c, p.indirizzo);
                break;
            case top::inizioLavori:
                kind = readText(c, p.inizioLavori);
                break;
            case top::note:
                kind = readText(c, p.note);
                break;
            case top::raffrescamento:
                kind = readFlag(c, p.raffrescamento);
                break;
            case top::serramentiConformi:
                kind = readFlag(c, p.serramentiConformi);
                break;
            case top::soggetto:
                kind = readText(c, p.soggetto);
                break;
            case top::speseTecniche:
                kind = c.kind();
                // Both kinds are taken, each into its own place; readNumber skips the others, and
                // checked() refuses them by their kind, save null.
                if (kind == JsonKind::Text)
                    c.text(f.speseText);
                else
                    readNumber(c, f.speseNumber);
                break;
            case top::titolo:
                kind = readText(c, p.titolo);
                break;
            case top::unita:
                kind = readNumber(c, f.unita);
                break;
            case top::versione:
                kind = readNumber(c, f.version);
                break;
            case top::voci:
                kind = c.kind();
                // readEntries goes straight to enterArray(), so other kinds are skipped here and
                // refused later by the check of "voci".
                if (kind == JsonKind::Array)
                    readEntries(c, f);
                else
                    c.skip();
                break;
            }
        });
        // Has to come after the closing brace is consumed: anything but blanks there is a syntax
        // fault.
        c.end();
    }

    // A fault found by the checks; caught once at the top, so a job is read
    // whole or not at all.
    struct Fault {
        // Begins in lower case, as loadPraticaFile puts it after a colon.
        QString message;
    };

    // The checks of one object's members, naming the field and where it sits
    // (" della voce 4") in every fault.
    template <std::size_t N> class Check {
    public:
        // The two arrays are kept by reference and must outlive the Check. `prefix` names the
        // enclosing object: "dispositivo." with the field tipo of entry 4 is told as
        // "dispositivo.tipo" della voce 4.
        Check(const Seen<N> &seen, const Keys<N> &keys, const char *prefix, std::size_t entry)
            : m_seen(seen)
            , m_keys(keys)
            , m_prefix(prefix)
            , m_entry(entry)
        {
        }

        // What the member was; a fault when there was none.
        JsonKind kind(std::size_t field) const
        {
            // The checks below all pass through here, so an absent member is told as missing and
            // not as one of the wrong type.
            if (m_seen[field] == JsonKind::Missing)
                throw Fault {
                    QStringLiteral("manca il campo \"%1\"%2.").arg(name(field), where())
                };
            return m_seen[field];
        }

        void is(std::size_t field, JsonKind expected, const char *what) const
        {
            if (kind(field) != expected)
                throw wrongType(field, what);
        }

        void text(std::size_t field) const { is(field, JsonKind::Text, "un testo"); }
        void flag(std::size_t field) const
        {
            is(field, JsonKind::Bool, "vero o falso (true/false)");
        }
        void number(std::size_t field) const { is(field, JsonKind::Number, "un numero"); }
        void list(std::size_t field) const { is(field, JsonKind::Array, "un elenco"); }
        void object(std::size_t field) const { is(field, JsonKind::Object, "un oggetto"); }

        void optionalNumber(std::size_t field) const
        {
            // The member must be present but may be null; number() refuses whatever is neither
            // null nor a number.
            if (kind(field) != JsonKind::Null)
                number(field);
        }

        // A whole number from 0 to 1,000,000, or null for not stated.
        std::optional<int> optionalInteger(std::size_t field, double value) const
        {
            const JsonKind k = kind(field);
            if (k == JsonKind::Null)
                return std::nullopt;
            // The range is tested before the cast, as casting a double that an int cannot hold is
            // undefined behaviour. 3.0 passes and gives 3, while 3.5 differs from its floor and is
            // refused.
            if (k != JsonKind::Number || value < 0.0 || value > 1e6 || value != std::floor(value))
                throw wrongType(field, "un numero intero");
            return static_cast<int>(value);
        }

        // An ISO date or an empty text.
        void date(std::size_t field, const std::string &value) const
        {
            // The kind comes first: for a member that was not a text, `value` may still be empty
            // and would pass as not stated. A day outside the calendar, such as 2025-02-30, is
            // refused below.
            text(field);
            if (!value.empty()
                && !QDate::fromString(QString::fromStdString(value), Qt::ISODate).isValid())
                throw notAllowed(field, value, "una data aaaa-mm-gg o nessuna");
        }

        // One of the allowed texts or an empty one.
        template <std::size_t M>
        void choice(std::size_t field, const std::string &value,
            const std::array<const char *, M> &allowed) const
        {
            text(field);
            if (value.empty())
                return;
            // Compared byte for byte, so "Privato" is not taken for "privato".
            for (const char *a : allowed) {
                if (value == a)
                    return;
            }
            QStringList names;
            for (const char *a : allowed)
                names << QStringLiteral("\"%1\"").arg(QString::fromUtf8(a));
            // The bytes behind constData() last until the end of this statement, and notAllowed
            // copies them into its message before that.
            throw notAllowed(field, value, names.join(", ").toUtf8().constData());
        }

        // Gives the fault back for the caller to throw, so that the throw, and with it the end of
        // the branch, is visible there.
        Fault wrongType(std::size_t field, const char *expected) const
        {
            return Fault { QStringLiteral("il campo \"%1\"%2 non è %3.")
                               .arg(name(field), where(), QString::fromUtf8(expected)) };
        }

        Fault notAllowed(std::size_t field, const std::string &value, const char *allowed) const
        {
            // All four texts go into a single arg() call: in a chain of calls, a value from the
            // file that itself holds "%4" would be filled in by a later one.
            return Fault { QStringLiteral(
                "il campo \"%1\"%2 ha il valore \"%3\", non ammesso (%4).")
                               .arg(name(field), where(), QString::fromStdString(value),
                                   QString::fromUtf8(allowed)) };
        }

    private:
        QString name(std::size_t field) const
        {
            const std::string_view key = m_keys[field];
            return QString::fromUtf8(m_prefix)
                + QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
        }
        QString where() const
        {
            return m_entry ? QStringLiteral(" della voce %1").arg(m_entry) : QString();
        }

        const Seen<N> &m_seen;
        const Keys<N> &m_keys;
        const char *m_prefix;
        std::size_t m_entry; // from 1; 0 for the job's own members
    };

    // The checks of entry `number` (from 1), in the order of its fields; the
    // first fault found is the one told.
    void checkEntry(PraticaEntry &e, const EntrySeen &s, std::size_t number, int version)
    {
        using namespace entry;
        // `keys` is entry::keys here, through the using directive; the lists of the nested objects
        // are named in full.
        const Check f(s.fields, keys, "", number);
        f.text(descrizione);
        f.text(provincia);
        f.text(tipoVetro);
        f.text(esposizione);
        f.flag(inclinata);
        f.text(inclinazione);
        f.text(eer);
        f.text(superficieVetro);
        f.text(gtot);
        f.flag(aggettiOstruzioni);
        f.flag(aggettoOrizzontale);
        f.flag(aggettoVerticale);
        f.flag(ostruzione);
        f.text(angoloAggettoOrizzontale);
        f.text(angoloAggettoVerticale);
        f.text(latoAggettoVerticale);
        f.text(angoloOstruzione);

        f.list(fob);
        // Tested before the count, as elements that are not texts do not reach the counter; it is
        // exact only once all are texts.
        if (!s.factorsTexts)
            throw f.wrongType(fob, "un elenco di testi");
        if (s.factors != e.factors.size())
            throw f.wrongType(fob, "un elenco di 9 testi");

        // Asked before its members, as s.device is filled only from an object; a missing
        // "dispositivo" would otherwise be told as a missing "dispositivo.tipo".
        f.object(dispositivo);
        const Check d(s.device, device::keys, "dispositivo.", number);
        d.text(device::tipo);
        // Unlike choice(), this has no room for an empty text: an entry must state its device
        // type, and likewise the regulation below.
        const std::optional<pratica::DeviceType> type = pratica::deviceTypeFromText(s.deviceType);
        if (!type)
            throw d.notAllowed(device::tipo, s.deviceType, "esterna, interna o integrata");
        e.deviceType = *type;
        d.number(device::superficie);
        d.text(device::materiale);
        d.text(device::regolazione);
        const std::optional<pratica::Regulation> regulation
            = pratica::regulationFromText(s.regulation);
        if (!regulation)
            throw d.notAllowed(
                device::regolazione, s.regulation, "manuale, motorizzata o automatica");
        e.regulation = *regulation;
        d.optionalNumber(device::costo);

        f.object(risparmio);
        const Check r(s.saving, saving::keys, "risparmio.", number);
        r.text(saving::testo);
        r.number(saving::valore);

        // Asked for only from version 2 on, so that files of version 1, which lack these members,
        // can still be read.
        if (version >= 2) {
            f.choice(origineGtot, e.gtotOrigin, pratica::gtotOrigins);
            d.text(device::gtotVetroC);
            d.text(device::produttore);
            d.text(device::modello);
            d.choice(device::norma, e.productStandard, pratica::productStandards);
            d.text(device::dop);
            d.flag(device::componentiUE);
            d.flag(device::comandoRadiazioneSolare);
            r.text(saving::apportoEstivo);
        } else {
            // Version 1 knew none of the device's papers: they stay not
            // stated, whatever members of those names the file holds.
            const PraticaEntry blank;
            // The reader stores members without regard to the version, so those of version 2 are
            // put back to their defaults here.
            e.gtotOrigin = blank.gtotOrigin;
            e.gtotGlassC = blank.gtotGlassC;
            e.maker = blank.maker;
            e.model = blank.model;
            e.productStandard = blank.productStandard;
            e.dop = blank.dop;
            e.euComponents = blank.euComponents;
            e.solarControl = blank.solarControl;
            e.summerGainText = blank.summerGainText;
        }

        // Null passes and leaves e.scheda empty, while an absent member is refused by kind(): a
        // file has to say outright that there is no datasheet.
        if (f.kind(schedaTecnica) != JsonKind::Null) {
            f.object(schedaTecnica);
            const Check t(s.scheda, scheda::keys, "schedaTecnica.", number);
            t.number(scheda::g);
            t.number(scheda::ug);
            t.number(scheda::teb);
            t.number(scheda::roeb);
            t.text(scheda::posizione);
        }
        f.list(provenienza);
        if (!s.provenanceTexts)
            throw f.wrongType(provenienza, "un elenco di testi");
    }

    // The job from what was read, checked member by member in the order of
    // the job's fields.
    Pratica checked(FileRead &f)
    {
        using namespace top;
        const Check t(f.fields, keys, "", 0);
        // Looked up without t.kind(), so that a file with no "formato" is told as not being a job,
        // and not as lacking one field.
        if (f.fields[formato] != JsonKind::Text || f.format != praticaFormatName)
            throw Fault { QStringLiteral(
                "il file non è una pratica di Brisola (formato sconosciuto).") };
        const double v = f.version;
        // 0.5 fails the lower bound and 2.5 the comparison with its floor.
        if (t.kind(versione) != JsonKind::Number || v < 1.0 || v != std::floor(v))
            throw Fault { QStringLiteral(
                "il campo \"versione\" non è un numero intero positivo.") };
        // Refused before the other members are looked at, as a newer format may have changed them.
        // The comparison is made on the double, so the cast below stays within range.
        if (v > praticaFormatVersion)
            throw Fault { QStringLiteral(
                "la pratica è stata scritta da una versione più recente di "
                "Brisola (formato %1; questa versione legge fino al formato "
                "%2). Aggiornare il programma.")
                              .arg(QString::number(v, 'f', 0))
                              .arg(praticaFormatVersion) };
        const int version = static_cast<int>(v);

        Pratica &p = f.pratica;
        t.text(committente);
        t.text(indirizzo);
        t.text(note);
        t.text(data);
        // The job's own date is required, unlike the others: an empty text is no valid date and is
        // refused.
        if (!QDate::fromString(QString::fromStdString(p.date), Qt::ISODate).isValid())
            throw t.notAllowed(data, p.date, "una data aaaa-mm-gg");
        t.list(voci);
        // Has to come before the loop: past the limit the vectors hold fewer entries than the
        // file, and the job would come out cut short.
        if (f.entryCount > kMaxEntries)
            throw Fault { QStringLiteral("la pratica ha %1 voci, più delle %2 ammesse.")
                              .arg(f.entryCount)
                              .arg(kMaxEntries) };
        for (std::size_t i = 0; i < p.entries.size(); ++i) {
            if (!f.entries[i].object)
                throw Fault { QStringLiteral("la voce %1 non è un oggetto.").arg(i + 1) };
            // The entry is passed to be changed, not just checked: its enums are set there, and
            // for version 1 some members are reset.
            checkEntry(p.entries[i], f.entries[i], i + 1, version);
        }

        if (version < 2) {
            // Version 1 knew none of what the incentives and ENEA's form ask:
            // the defaults say "not stated".
            Pratica v1;
            // Only these five are carried over, so members of later versions that the file may
            // hold are dropped. The rest keep the defaults of Pratica, among them raffrescamento,
            // which is true.
            v1.committente = std::move(p.committente);
            v1.indirizzo = std::move(p.indirizzo);
            v1.note = std::move(p.note);
            v1.date = std::move(p.date);
            v1.entries = std::move(p.entries);
            return v1;
        }
        // From here on the file is of version 2 or later, and the members below must be present
        // even when not stated, save "unita".
        t.text(codiceFiscale);
        t.choice(titolo, p.titolo, pratica::titoli);
        t.flag(abitazionePrincipale);
        t.text(comune);
        t.text(categoriaCatastale);
        t.date(inizioLavori, p.inizioLavori);
        t.date(fineLavori, p.fineLavori);
        p.annoSpesa = t.optionalInteger(annoSpesa, f.annoSpesa);
        t.flag(raffrescamento);
        t.choice(soggetto, p.soggetto, pratica::soggetti);
        t.flag(art11c2);
        t.flag(serramentiConformi);
        // The fees as a number or as a text with a decimal point or comma;
        // null or an empty text mean not stated.
        const JsonKind fees = t.kind(speseTecniche);
        // Blanks around the text are dropped, so one made of blanks alone counts as not stated.
        const QString feesText = QString::fromStdString(f.speseText).trimmed();
        if (fees == JsonKind::Null || (fees == JsonKind::Text && feesText.isEmpty())) {
            p.speseTecniche = std::nullopt;
        } else if (fees == JsonKind::Text) {
            bool ok = false;
            const double d = QString(feesText).replace(',', '.').toDouble(&ok);
            if (!ok || !std::isfinite(d))
                throw t.wrongType(speseTecniche, "un importo");
            p.speseTecniche = d;
        } else {
            // What is neither null nor a text must be a number; true or a list stops here.
            t.number(speseTecniche);
            p.speseTecniche = f.speseNumber;
        }
        // The number of units may be left out.
        if (f.fields[unita] != JsonKind::Missing)
            p.unita = t.optionalInteger(unita, f.unita);
        t.text(cpid);
        t.date(dataInvio, p.dataInvio);
        // p is a reference, so the job would be copied without std::move. f.pratica is left moved
        // from and must not be read afterwards.
        return std::move(p);
    }

    // Qt's parser says where the bytes stop being JSON, as the message always
    // has; it runs only on a file already refused.
    QString syntaxMessage(const QByteArray &json, const JsonSyntaxFault &fault)
    {
        QJsonParseError parseError;
        (void)QJsonDocument::fromJson(json, &parseError);
        // The cursor's own offset serves when Qt reports no error for the same bytes.
        const qsizetype offset
            = parseError.error != QJsonParseError::NoError ? parseError.offset : fault.offset;
        return QStringLiteral("il file non è in formato JSON (errore al carattere %1).")
            .arg(offset);
    }

} // namespace

// The members go out in ascending byte order of their keys, so a new one belongs in its sorted
// place and not at the end. With a null `extra` the file holds the job's own members alone.
QByteArray praticaToJson(const Pratica &pratica, const PraticaFileExtra *extra)
{
    // A generous guess per entry: a job of 10 entries sets aside 31,024 bytes. It affects speed
    // only, not the result.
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
    // The current version, whatever the file the job came from had: a job read from version 1 is
    // written back in the current format.
    w.key("versione").integer(praticaFormatVersion);
    w.key("voci").beginArray();
    // The entries keep the job's order, which the entry numbers in the reader's faults follow,
    // counting from 1.
    for (const PraticaEntry &entry : pratica.entries)
        writeEntry(w.element(), entry);
    w.endArray();
    w.endObject();
    return w.finish();
}

// The same reading with a default-made PraticaRules.
std::variant<Pratica, PraticaFileError> praticaFromJson(const QByteArray &json)
{
    return praticaFromJson(json, PraticaRules {});
}

// Three gates in turn: the syntax, the members and their values, then the rules, each working on
// what the one before let through. JsonSyntaxFault and Fault are turned into a PraticaFileError
// here, so callers see a result and neither of these exceptions.
std::variant<Pratica, PraticaFileError> praticaFromJson(
    const QByteArray &json, const PraticaRules &rules)
{
    // Declared outside the try, as checked() needs it after the bytes have been read.
    FileRead read;
    try {
        readFile(json, read);
    } catch (const JsonSyntaxFault &fault) {
        return PraticaFileError { syntaxMessage(json, fault) };
    }
    // An array or a bare value as the document gets the same message as a wrong "formato".
    if (!read.object)
        return PraticaFileError { QStringLiteral(
            "il file non è una pratica di Brisola (formato sconosciuto).") };
    try {
        Pratica pratica = checked(read);
        // Runs on the finished job, when the enums are set and what version 1 did not know has its
        // defaults.
        if (auto problem = praticaRuleProblem(pratica, rules))
            return PraticaFileError { *problem };
        return pratica;
    } catch (const Fault &fault) {
        return PraticaFileError { fault.message };
    }
}

// Writes the job without an extra, and passes on the result of writeFileAtomically as it is.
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
    // The messages name the file without its folder.
    const QString name = QFileInfo(path).fileName();
    auto bytes = files::readRegularFile(path);
    if (const auto *failure = std::get_if<files::ReadFailure>(&bytes))
        return PraticaFileError {
            QStringLiteral("Impossibile aprire la pratica \"%1\":\n%2").arg(name, failure->reason)
        };
    auto result = praticaFromJson(std::get<QByteArray>(bytes), rules);
    // get_if gives a pointer into `result`, so the message is rewritten in place. Name and message
    // go into one arg() call, as a file name may itself hold "%2".
    if (auto *error = std::get_if<PraticaFileError>(&result))
        error->message
            = QStringLiteral("Impossibile aprire la pratica \"%1\": %2").arg(name, error->message);
    return result;
}

// Makes a file name from the client's name: a run of blanks becomes one underscore, and characters
// with a special meaning in paths are dropped. "Studio A/B: casa" gives "Studio_AB_casa". When
// nothing or only dots remain the result is empty, so callers must be ready for that.
QString praticaBaseName(const QString &committente)
{
    QString name;
    bool blank = false;
    for (const QChar c : committente.trimmed()) {
        // Tested before the control characters, so a tab or a new line counts as a blank. The
        // underscore waits for the next character kept, so a blank left at the end adds none.
        if (c.isSpace()) {
            blank = true;
            continue;
        }
        // A dropped character leaves `blank` as it was: in "A / B" the blanks on both sides give a
        // single underscore, "A_B".
        if (c.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(c))
            continue;
        // Adds no underscore at the start when all before it was dropped: "? casa" gives "casa".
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
