/*
 * Holds a job to the limits the windows set and words the first breach found as an Italian
 * sentence. praticaRuleProblem() checks the job's own texts, then the number of entries, then the
 * entries in order, giving checkEntry() a Checker whose suffix names the entry. A failed check
 * throws Broken, which unwinds to the single catch, so nothing after the first problem is looked
 * at. The job is only read, and no state is kept between calls.
 */
#include "pratica/praticarules.h"

#include "numbers/numfmt.h"
#include "numbers/vocabulary.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>

namespace brisola::pratica {

namespace {

    // A broken rule; caught once at the top.
    struct Broken {
        // The finished sentence, with field and entry already in it; the catch hands it on
        // unchanged.
        QString message;
    };

    // Checks the fields of one entry (or of the job, with `where` empty),
    // naming field and entry in the message.
    class Checker {
    public:
        // The suffix goes straight after the quoted field name, so it has to bring its own leading
        // blank, as " della voce 2" does.
        explicit Checker(QString where)
            : m_where(std::move(where))
        {
        }

        // It throws on every path, so code after a call to it may count on a good value.
        [[noreturn]] void refuse(
            const QString &field, const QString &value, const char *allowed) const
        {
            // The value as the message shows it: a long one is cut, a control
            // character would garble the box.
            QString shown = value.left(60);
            for (QChar &c : shown) {
                if (c.category() == QChar::Other_Control)
                    c = u'?';
            }
            // A text of up to 60 characters is shown whole; the ellipsis appears from 61 on.
            if (value.size() > shown.size())
                shown += QStringLiteral("…");
            // All four texts go in with one arg() call, so a "%1" typed inside the value is not
            // taken for a placeholder.
            throw Broken { QStringLiteral(
                "il campo \"%1\"%2 ha il valore \"%3\", non ammesso (%4).")
                               .arg(field, m_where, shown, QString::fromUtf8(allowed)) };
        }

        // The limit counts UTF-16 units of the decoded text, not the bytes of the std::string: "è"
        // is two bytes in UTF-8 but counts as one. A text of exactly `limit` passes.
        void length(const char *field, const std::string &text, int limit) const
        {
            const QString value = QString::fromStdString(text);
            if (value.size() > limit)
                throw Broken { QStringLiteral(
                    "il campo \"%1\"%2 è lungo %3 caratteri, più dei %4 ammessi.")
                                   .arg(QString::fromUtf8(field), m_where)
                                   .arg(value.size())
                                   .arg(limit) };
        }

        // A decimal text as the form's fields hold it, within [low, high]
        // (`lowOpen`: above low).
        void decimal(const char *field, const std::string &text, double low, bool lowOpen,
            double high, const char *allowed) const
        {
            const std::optional<double> value = calc::parseDecimal(text);
            // A text that does not parse is refused like one out of range. NaN compares false with
            // both bounds, so without the finite test it would pass.
            if (!value || !std::isfinite(*value) || *value > high
                || (lowOpen ? *value <= low : *value < low))
                refuse(QString::fromUtf8(field), QString::fromStdString(text), allowed);
        }

        void number(
            const char *field, double value, double low, double high, const char *allowed) const
        {
            // Both ends are allowed. The message prints the fewest digits that read back as the
            // same double, so 0.1 shows as 0.1 and not as a long tail.
            if (!std::isfinite(value) || value < low || value > high)
                refuse(QString::fromUtf8(field),
                    QString::number(value, 'g', QLocale::FloatingPointShortest), allowed);
        }

        // A template because the lists differ in kind: the provinces are a vector of std::string,
        // kExposures an array of string_view. The comparison is exact, so case and blanks count.
        template <typename List>
        void oneOf(
            const char *field, const std::string &text, const List &list, const char *allowed) const
        {
            if (std::find(list.begin(), list.end(), text) == list.end())
                refuse(QString::fromUtf8(field), QString::fromStdString(text), allowed);
        }

    private:
        QString m_where;
    };

    // Serves both the entry's exposure and the side of its fin.
    constexpr std::array<std::string_view, 9> kExposures { vocab::kSouth, vocab::kEast,
        vocab::kWest, vocab::kSouthEast, vocab::kSouthWest, vocab::kNorth, vocab::kNorthEast,
        vocab::kNorthWest, vocab::kHorizontalPlane };

    // The plain range test keeps the locale out: "MI" passes, "mi" and "M1" do not.
    bool isProvinceCode(const std::string &text)
    {
        return text.size() == 2
            && std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    }

    void checkEntry(const PraticaEntry &e, const Checker &c, const PraticaRules &rules)
    {
        c.length("descrizione", e.description, kMaxTextLength);
        // Trimmed before the test, so a description made only of blanks is refused too.
        if (QString::fromStdString(e.description).trimmed().isEmpty())
            c.refuse(QStringLiteral("descrizione"), QString::fromStdString(e.description),
                "una descrizione non vuota");
        if (rules.provinces.empty()) {
            if (!isProvinceCode(e.province))
                c.refuse(QStringLiteral("provincia"), QString::fromStdString(e.province),
                    "la sigla di una provincia");
        } else {
            c.oneOf("provincia", e.province, rules.provinces,
                "una provincia dell'elenco del file di riferimento");
        }
        c.oneOf("tipoVetro", e.glassType, vocab::kGlassTypes, "un tipo di vetro dell'elenco");
        c.oneOf("esposizione", e.exposure, kExposures, "un'esposizione dell'elenco");
        // Without the tick the tilt is not parsed; only its length is checked, so a leftover text
        // does not refuse the job.
        if (e.tiltTicked)
            c.decimal("inclinazione", e.tilt, 15.0, false, 75.0, "un numero da 15 a 75");
        else
            c.length("inclinazione", e.tilt, kMaxTextLength);
        c.decimal("eer", e.eer, 0.6, false, 8.0, "un numero da 0.6 a 8");
        // The lower end is open here and for gtot: 0 is refused, 0.01 passes.
        c.decimal(
            "superficieVetro", e.area, 0.0, true, 100.0, "un numero maggiore di 0 e fino a 100");
        c.decimal("gtot", e.gtot, 0.0, true, 0.7, "un numero maggiore di 0 e fino a 0.7");

        // The elements' fields count only where the form lets them be typed.
        const bool overhang = e.elementsPresent && e.overhang;
        const bool fin = e.elementsPresent && e.fin;
        const bool obstruction = e.elementsPresent && e.obstruction;
        // The tuples hold pointers, so the texts are not copied on the way through the loop.
        for (const auto &[field, text, used] :
            { std::tuple { "angoloAggettoOrizzontale", &e.overhangAngle, overhang },
                std::tuple { "angoloAggettoVerticale", &e.finAngle, fin },
                std::tuple { "angoloOstruzione", &e.obstructionAngle, obstruction } }) {
            // Empty while the angle dialog has not given one: the factors stay.
            if (used && !text->empty())
                c.decimal(field, *text, 0.0, false, 90.0, "un numero da 0 a 90, oppure vuoto");
            else
                c.length(field, *text, kMaxTextLength);
        }
        // A fin whose side is still unchosen takes the length branch, since the list would refuse
        // an empty text.
        if (fin && !e.finSide.empty())
            c.oneOf("latoAggettoVerticale", e.finSide, kExposures, "un'esposizione dell'elenco");
        else
            c.length("latoAggettoVerticale", e.finSide, kMaxTextLength);
        for (const std::string &factor : e.factors)
            c.decimal("fob", factor, 0.0, false, 1.0, "fattori da 0 a 1");

        // A surface of 0 is a device whose data were not given.
        c.number(
            "dispositivo.superficie", e.deviceArea, 0.0, kMaxDeviceArea, "un numero da 0 a 10000");
        c.length("dispositivo.materiale", e.material, kMaxTextLength);
        // No cost at all is allowed and differs from a cost of 0, which is checked as a number.
        if (e.cost)
            c.number("dispositivo.costo", *e.cost, 0.0, kMaxCost,
                "un numero non negativo, oppure nessuno");

        c.number("risparmio.valore", e.saving, -kMaxSaving, kMaxSaving,
            "un numero da -1000000 a 1000000 kWh/anno");
        c.decimal("risparmio.testo", e.savingText, -kMaxSaving, false, kMaxSaving,
            "un numero da -1000000 a 1000000 kWh/anno");

        if (e.scheda) {
            c.number("schedaTecnica.g", e.scheda->g, 0.0, 1.0, "un numero da 0 a 1");
            c.number("schedaTecnica.ug", e.scheda->Ug, 0.0, 10.0, "un numero da 0 a 10");
            c.number("schedaTecnica.teb", e.scheda->teb, 0.0, 1.0, "un numero da 0 a 1");
            c.number("schedaTecnica.roeb", e.scheda->roeb, 0.0, 1.0, "un numero da 0 a 1");
            c.length("schedaTecnica.posizione", e.scheda->position, kMaxTextLength);
        }
        // The count comes before the notes themselves, and the message shows it in place of a
        // value, as "51 note".
        if (e.provenance.size() > static_cast<std::size_t>(kMaxProvenanceNotes))
            c.refuse(QStringLiteral("provenienza"),
                QStringLiteral("%1 note").arg(e.provenance.size()), "al massimo 50 note");
        for (const std::string &note : e.provenance)
            c.length("provenienza", note, kMaxTextLength);
    }

} // namespace

std::optional<QString> praticaRuleProblem(const Pratica &pratica, const PraticaRules &rules)
{
    try {
        // The empty suffix leaves the messages on the job's own fields without the mention of an
        // entry.
        const Checker top { QString() };
        top.length("committente", pratica.committente, kMaxTextLength);
        top.length("indirizzo", pratica.indirizzo, kMaxTextLength);
        top.length("note", pratica.note, kMaxNoteLength);
        // Tested before the loop, so an oversized job is refused without going through its
        // entries.
        if (pratica.entries.size() > kMaxEntries)
            throw Broken { QStringLiteral("la pratica ha %1 voci, più delle %2 ammesse.")
                               .arg(pratica.entries.size())
                               .arg(kMaxEntries) };
        // Messages count entries from 1: index 1 is reported as "voce 2".
        for (std::size_t i = 0; i < pratica.entries.size(); ++i)
            checkEntry(
                pratica.entries[i], Checker(QStringLiteral(" della voce %1").arg(i + 1)), rules);
    } catch (const Broken &broken) {
        return broken.message;
    }
    return std::nullopt;
}

} // namespace brisola::pratica
