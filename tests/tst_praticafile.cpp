// The job file: a written job reads back equal, and every kind of damaged or
// foreign file is refused with a message that says what and where.
#include "files/boundedread.h"
#include "pratica/praticafile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <csignal>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

using namespace brisola::calc;
using namespace brisola::pratica;

// Holds the job file's reader and writer to two measures: fixed Italian messages, and Qt's own
// JSON parser and writer. Many rows start from samplePratica() as a QJsonObject, are changed in
// one place by mutated(), withField() or withRaw(), and go as bytes to praticaFromJson(), or
// through a file to loadPraticaFile(). Either reader gives a variant that errorOf() turns into a
// message, empty on success. The test class has no fields, so the tests hand nothing on to each
// other. The macro here lets a whole Pratica be a column of a QTest data table.
Q_DECLARE_METATYPE(brisola::pratica::Pratica)

namespace {

// Two entries that differ from the defaults in every field, with texts outside
// ASCII, so a field that is not written or not read back shows.
Pratica samplePratica()
{
    // Other tests lean on these values: provincesFromTheReference() needs PG and MI, in that
    // order, and roundTrip() looks for "Città di Castello" in the bytes. The job must also pass
    // the reader's own rules, since a row that changes one field expects the fault of that field
    // alone.
    Pratica p;
    p.committente = "Rossi Mario";
    p.indirizzo = "Via dell’Università 3, Città di Castello";
    p.note = "Due piani.\nAccesso dal cortile «interno».";
    p.date = "2024-06-30";
    p.codiceFiscale = "RSSMRA70A01C745Z";
    p.titolo = "proprietario";
    p.abitazionePrincipale = true;
    p.comune = "Città di Castello";
    p.categoriaCatastale = "C/1";
    p.inizioLavori = "2024-05-02";
    p.fineLavori = "2024-06-28";
    p.annoSpesa = 2025;
    p.raffrescamento = false;
    p.soggetto = "pubblica amministrazione";
    p.art11c2 = true;
    p.serramentiConformi = true;
    p.speseTecniche = 1500.5;
    p.unita = 3;
    p.cpid = "A1B2C3";
    p.dataInvio = "2024-07-15";

    PraticaEntry a;
    a.description = "Soggiorno, finestra 1";
    a.province = "PG";
    a.glassType = "Vetro doppio chiaro";
    a.exposure = "SUD";
    // The tick decides which tilts are allowed: with it the range is 15 to 75, so 45.00 passes
    // here and the row "tilt-ticked-10" fails. The second entry has no tick and holds 90.00.
    a.tiltTicked = true;
    a.tilt = "45.00";
    a.eer = "3.20";
    a.area = "2.40";
    a.gtot = "0.12";
    a.elementsPresent = true;
    a.overhang = true;
    a.fin = true;
    a.obstruction = true;
    a.overhangAngle = "25.00";
    a.finAngle = "30.50";
    a.finSide = "EST";
    a.obstructionAngle = "12.00";
    // Nine different values, so two factors swapped on writing or reading would make the entries
    // differ.
    a.factors = { "0.50", "0.80", "0.90", "0.51", "0.81", "0.91", "0.52", "0.82", "0.92" };
    a.deviceType = DeviceType::Integrata;
    a.deviceArea = 2.75;
    a.material = "Tessuto in fibra di vetro";
    a.regulation = Regulation::Automatica;
    a.cost = 1234.56;
    a.savingText = "10.19";
    a.saving = 10.19;
    a.summerGainText = "35.07";
    a.gtotOrigin = "scheda tecnica";
    a.gtotGlassC = "0.09";
    a.maker = "Tende Sàrl";
    a.model = "Zip 3000";
    a.productStandard = "UNI EN 13561";
    a.dop = "DoP 2024/17";
    a.euComponents = true;
    a.solarControl = true;
    a.scheda = SchedaTecnica { 0.75, 1.1, 0.07, 0.63, "esterna, ventilata" };
    a.provenance = { "gtot dalla scheda tecnica", "latitudine dal file di riferimento" };

    // This entry leaves cost and scheda unset, which the file holds as null. Rows that change a
    // member of "schedaTecnica" must therefore use entry 0, the one that has such an object.
    PraticaEntry b;
    b.description = "Cucina";
    b.province = "MI";
    b.glassType = "Vetro singolo chiaro";
    b.exposure = "OVEST";
    b.tilt = "90.00";
    b.eer = "2.00";
    b.area = "1.00";
    b.gtot = "0.40";
    b.deviceType = DeviceType::Interna;
    b.deviceArea = 1.2;
    b.regulation = Regulation::Motorizzata;
    // The text and the value are kept apart: -1e-13 rounds to "-0.00" at two decimals, and neither
    // could be rebuilt from the other. Both must come back as they were stored.
    b.savingText = "-0.00";
    b.saving = -1e-13;
    b.gtotOrigin = "classi";
    b.productStandard = "altra";

    p.entries = { a, b };
    return p;
}

// Goes through the real writer and Qt's parser, so the object has the exact keys of the current
// format without a second list of them here. It is built anew at each call, and a caller may
// change it freely.
QJsonObject sampleObject()
{
    return QJsonDocument::fromJson(praticaToJson(samplePratica())).object();
}

// Gives a copy: a change to it reaches the job only through setEntry(). An index outside the list
// gives an empty object, as QJsonArray::at() then returns an undefined value.
QJsonObject entryAt(const QJsonObject &root, int i)
{
    return root["voci"].toArray().at(i).toObject();
}

// Qt's JSON containers are values, so the list is copied out, changed and stored back; without the
// last assignment the root would keep the old entry. The index counts from 0, while the messages
// count from 1.
void setEntry(QJsonObject &root, int i, const QJsonObject &entry)
{
    QJsonArray entries = root["voci"].toArray();
    entries[i] = entry;
    root["voci"] = entries;
}

// Each call starts from a fresh sample, so the change of one row can't leak into the next. Any
// fault found in the result comes from `change`, as the unchanged sample reads without one.
QByteArray mutated(const std::function<void(QJsonObject &)> &change)
{
    QJsonObject root = sampleObject();
    change(root);
    return QJsonDocument(root).toJson();
}

// The sample with one field of one entry (or of the job, for index -1) set;
// "a.b" names a field of an object of the entry.
QByteArray withField(int index, const QString &field, const QJsonValue &value)
{
    return mutated([&](QJsonObject &r) {
        if (index < 0) {
            r[field] = value;
            return;
        }
        QJsonObject e = entryAt(r, index);
        // Only one level of nesting is handled: "dispositivo.costo" gives the parts "dispositivo"
        // and "costo", and the inner object is copied, changed and put back. If the first part is
        // null or no object, toObject() yields an empty one, and the entry would get an object
        // with this single member.
        const QStringList parts = field.split('.');
        if (parts.size() == 2) {
            QJsonObject inner = e[parts[0]].toObject();
            inner[parts[1]] = value;
            e[parts[0]] = inner;
        } else {
            e[field] = value;
        }
        setEntry(r, index, e);
    });
}

// An empty text stands for a job that was read, so comparing with QString() is the test for
// success. It comes before std::get<Pratica>, which would throw on an error and hide the message.
QString errorOf(const std::variant<Pratica, PraticaFileError> &result)
{
    if (const auto *error = std::get_if<PraticaFileError>(&result))
        return error->message;
    return QString();
}

// The position comes from Qt's parse of the same bytes, so a test that uses this demands the same
// stopping point as well as the refusal.
QString jsonFault(const QJsonParseError &error)
{
    return QStringLiteral("il file non è in formato JSON (errore al carattere %1).")
        .arg(error.offset);
}

// The bytes in a buffer of their own size, without the NUL that ends a
// QByteArray's: a read past the end is then one past the allocation, which
// AddressSanitizer reports.
struct Exact {
    // The view doesn't copy: fromRawData() points into `buffer`, so the view is good only while
    // this object lives. The tests use it as a temporary inside the call of praticaFromJson(), and
    // it lasts until that full expression ends.
    explicit Exact(const QByteArray &bytes)
        : buffer(bytes.begin(), bytes.end())
        , view(QByteArray::fromRawData(buffer.data(), qsizetype(buffer.size())))
    {
    }
    // Must stay declared before `view`: members are initialised in this order, and the view takes
    // its pointer and size from the filled buffer.
    std::vector<char> buffer;
    QByteArray view;
};

// The reader of the job file is our own; Qt's parser is the judge of the
// syntax. Where Qt refuses the bytes, the message names the character where
// Qt stops; where Qt accepts them, they read as the tree Qt made of them,
// written back by Qt (one member to a key, the last of duplicates, keys in
// order, Qt's own spelling of texts and numbers).
void verifyAsQt(const QByteArray &bytes)
{
    // The same bytes go to both parsers, Qt's first, as its verdict decides which comparison
    // applies. On a syntax fault the whole message must match, offset included, and there is no
    // job to compare.
    QJsonParseError error;
    const QJsonDocument tree = QJsonDocument::fromJson(bytes, &error);
    const auto result = praticaFromJson(Exact(bytes).view);
    if (error.error != QJsonParseError::NoError) {
        QCOMPARE(errorOf(result), jsonFault(error));
        return;
    }
    // Valid JSON may still be no valid job, so the two messages are compared before the jobs. With
    // "committente" given twice, for example, the tree keeps the last one, and the reader must
    // give the same job or the same refusal from the raw bytes as from the tidy ones.
    const auto normalised = praticaFromJson(tree.toJson());
    QCOMPARE(errorOf(result), errorOf(normalised));
    if (std::holds_alternative<Pratica>(result))
        QVERIFY(std::get<Pratica>(result) == std::get<Pratica>(normalised));
}

// The sample with `raw` (any bytes) as the value of one field; the field is
// named as for withField.
QByteArray withRaw(int index, const QString &field, const QByteArray &raw)
{
    // Qt can't put malformed JSON in a tree, so a marker text goes in first and is swapped in the
    // finished bytes. The mark includes its quotes, so `raw` replaces the whole value: with `1e+`
    // the file holds the bare characters 1e+, not a text.
    QByteArray bytes = withField(index, field, QStringLiteral("@@valore@@"));
    const QByteArray mark = "\"@@valore@@\"";
    // A marker found twice would change two places, and one not found would leave the row testing
    // nothing.
    Q_ASSERT(bytes.count(mark) == 1);
    return bytes.replace(mark, raw);
}

// `value` as compact JSON with each object's members in descending order of
// their keys, the reverse of the order Qt writes.
QByteArray reversedJson(const QJsonValue &value)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        // QJsonObject hands out its keys in ascending order, so reversing them gives the
        // descending one. They are then written without escaping, which holds for plain keys like
        // those of the job file but not for one with a quote or a backslash.
        QStringList keys = object.keys();
        std::reverse(keys.begin(), keys.end());
        QByteArray out = "{";
        // A size above 1 means something already follows the opening brace, so a comma is due. The
        // first member gets none, and an empty object comes out as "{}".
        for (const QString &key : keys)
            out += (out.size() > 1 ? ",\"" : "\"") + key.toUtf8()
                + "\":" + reversedJson(object[key]);
        return out + '}';
    }
    if (value.isArray()) {
        QByteArray out = "[";
        for (const QJsonValue &element : value.toArray())
            out += (out.size() > 1 ? "," : "") + reversedJson(element);
        return out + ']';
    }
    // A QJsonDocument takes only a list or an object at the top, so a plain value is wrapped in a
    // list of one and the brackets are cut off: the text PG is written as ["PG"] and leaves "PG"
    // with its quotes. Qt thus does the escaping and the spelling of numbers.
    return QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact).mid(1).chopped(1);
}

// Takes the length from the array type, as a QByteArray made from a bare pointer would stop at the
// first NUL. The literal of the row "raw-nul" has N = 6: quote, a, NUL, b, quote and the closing
// NUL; the first five are kept.
template <std::size_t N> QByteArray raw(const char (&text)[N])
{
    return QByteArray(text, N - 1); // with the NUL bytes inside, without the last
}

// `json` with `blank` around each of its structural characters (outside its
// texts), the first one aside.
QByteArray spaced(const QByteArray &json, const QByteArray &blank)
{
    // With a single space as `blank`, {"a":1} becomes { "a" : 1 } followed by a space. The blanks
    // go between tokens only, so legal ones leave the meaning as it was, and others put a foreign
    // byte right after the first brace.
    QByteArray out;
    bool inText = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inText) {
            // A backslash takes the next byte along with it, so an escaped quote doesn't end the
            // text. This relies on `json` being well formed: a lone backslash as the last byte
            // would make the index run past the end.
            out += c;
            if (c == '\\')
                out += json[++i];
            else if (c == '"')
                inText = false;
        } else if (c == '"') {
            inText = true;
            out += c;
        } else if (c != '\0' && std::strchr("{}[]:,", c)) {
            if (i > 0)
                out += blank;
            out += c;
            out += blank;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot whose name ends in _data isn't
// a test: it fills the table for the slot of the same name, which then runs once per row and picks
// its values with QFETCH. A new slot needs its place in this list, or it won't be run.
class TestPraticaFile : public QObject {
    Q_OBJECT

private slots:
    void roundTrip();
    void bytesAsQtWritesThem_data();
    void bytesAsQtWritesThem();
    void damagedFiles_data();
    void damagedFiles();
    void unknownFieldsIgnored();
    void version1ReadsNotStated();
    void optionalTopFields();
    void failedWriteKeepsOldFile();
    void refusedValues_data();
    void refusedValues();
    void provincesFromTheReference();
    void millionEntries();
    void hostileFiles_data();
    void hostileFiles();
    void textsAsQt_data();
    void textsAsQt();
    void numbersAsQt_data();
    void numbersAsQt();
    void syntaxAsQt_data();
    void syntaxAsQt();
    void unknownAndDuplicateMembers();
    void everyPrefixRefused();
    void wrongTypes_data();
    void wrongTypes();
    void faultsInFieldOrder();
    void richRoundTrip();
};

void TestPraticaFile::roundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Rossi_Mario.brisola");
    const Pratica job = samplePratica();
    // Saving returns an empty optional on success and the message otherwise, so a failure here
    // prints its reason.
    QCOMPARE(savePraticaFile(path, job), std::nullopt);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.contains(QStringLiteral("Città di Castello").toUtf8()));
    QVERIFY(bytes.contains("\"formato\": \"brisola-pratica\""));
    QVERIFY(bytes.contains("\"versione\": 2"));

    const auto loaded = loadPraticaFile(path);
    QCOMPARE(errorOf(loaded), QString());
    const Pratica &back = std::get<Pratica>(loaded);
    QCOMPARE(back.entries.size(), job.entries.size());
    // The entries are compared one by one first, so that a failure gives the index of the one that
    // differs; the comparison of the whole job would say only that something does. The sizes were
    // checked above, which keeps the index in range.
    for (std::size_t i = 0; i < job.entries.size(); ++i)
        QVERIFY2(back.entries[i] == job.entries[i], qPrintable(QString::number(i)));
    QVERIFY(back == job);
    // Doubles go through their shortest text and come back bit for bit.
    QCOMPARE(back.entries[1].saving, -1e-13);
    // The second entry has neither, so null must come back as not stated, and not as a cost of 0
    // or an empty data sheet.
    QVERIFY(!back.entries[1].cost.has_value());
    QVERIFY(!back.entries[1].scheda.has_value());
}

void TestPraticaFile::bytesAsQtWritesThem_data()
{
    // The job file is written in one pass, without a tree: its bytes must be
    // those Qt writes for the tree they read back as (keys in order, indents,
    // escapes, numbers), with or without the recovery copy's extra object.
    QTest::addColumn<Pratica>("job");
    QTest::addColumn<bool>("readsBack"); // the job reads back equal

    Pratica empty;
    empty.date = "2026-12-19";
    Pratica texts = samplePratica();
    // Quotes, backslash, named escapes, control characters, DEL and a character outside the 16-bit
    // range each take their own path through the writer. The NUL is added as a char, since one
    // inside the literal would end the std::string there.
    texts.note = std::string("\"tra virgolette\" \\ a/b \n\t\r\b\f \x01\x1f\x7f à € 😀 ") + '\0';
    texts.entries[0].provenance = { "uno", "", "tre \"3\"" };
    texts.entries[1].provenance = {};
    Pratica invalid = samplePratica(); // bytes that are no UTF-8 become U+FFFD, as in Qt
    invalid.committente = "Rossi \xff\xfe Mario \xc3";
    Pratica numbers = samplePratica();
    // Whole numbers, a negative zero, 0.1 + 0.2 (which needs 17 digits, 0.30000000000000004), the
    // first double after 2^53, the smallest positive double and a very large one: each tests
    // another way of spelling a number.
    numbers.entries[0].deviceArea = 123456.0;
    numbers.entries[0].saving = -0.0;
    numbers.entries[0].cost = 0.1 + 0.2;
    numbers.entries[1].deviceArea = 9007199254740994.0;
    numbers.entries[1].saving = 5e-324;
    numbers.entries[1].cost = 1e300;
    numbers.speseTecniche = 1234.5;
    numbers.annoSpesa = 2025;
    numbers.unita = 0;
    Pratica infinite = samplePratica(); // written as null, as Qt writes it
    infinite.entries[0].deviceArea = std::numeric_limits<double>::infinity();

    QTest::newRow("sample") << samplePratica() << true;
    QTest::newRow("no-entries") << empty << true;
    QTest::newRow("texts") << texts << true;
    QTest::newRow("invalid-utf8") << invalid << false;
    QTest::newRow("numbers") << numbers << false; // out of the windows' ranges
    QTest::newRow("infinite") << infinite << false;
}

void TestPraticaFile::bytesAsQtWritesThem()
{
    QFETCH(Pratica, job);
    QFETCH(bool, readsBack);

    const QByteArray bytes = praticaToJson(job);
    QJsonParseError error;
    const QJsonDocument tree = QJsonDocument::fromJson(bytes, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    // Qt parses the written bytes and writes them again, so equality fixes the order of keys, the
    // indents, the escapes and the spelling of numbers in one go. A new field written out of key
    // order fails here even though it would read back.
    QCOMPARE(bytes, tree.toJson(QJsonDocument::Indented));
    if (readsBack) {
        const auto back = praticaFromJson(bytes);
        QCOMPARE(errorOf(back), QString());
        QVERIFY(std::get<Pratica>(back) == job);
    }
    // The numbers come back bit for bit (the windows' ranges aside).
    const QJsonArray entries = tree["voci"].toArray();
    QCOMPARE(entries.size(), qsizetype(job.entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const PraticaEntry &e = job.entries[std::size_t(i)];
        const QJsonObject o = entries.at(i).toObject();
        if (std::isfinite(e.deviceArea))
            QCOMPARE(o["dispositivo"]["superficie"].toDouble(), e.deviceArea);
        QCOMPARE(o["risparmio"]["valore"].toDouble(), e.saving);
        QCOMPARE(o["dispositivo"]["costo"].isNull(), !e.cost);
        if (e.cost)
            QCOMPARE(o["dispositivo"]["costo"].toDouble(), *e.cost);
    }

    // The extra object must take its place among the sorted keys too: "recupero" belongs after
    // "raffrescamento" and before "soggetto". The path holds quotes and an accent, so its text has
    // to be escaped like the job's own.
    const PraticaFileExtra extra { "recupero",
        { { "fileOriginale", QStringLiteral("/lavori/Città \"1\".brisola") },
            { "scrittaIl", QStringLiteral("2026-12-19T10:00:00.000Z") } } };
    const QByteArray withExtra = praticaToJson(job, &extra);
    const QJsonDocument extraTree = QJsonDocument::fromJson(withExtra, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(withExtra, extraTree.toJson(QJsonDocument::Indented));
    QJsonObject root = extraTree.object();
    // take() also removes the object from the root, so the comparison that follows shows that the
    // extra changes nothing else in the job.
    QCOMPARE(root.take("recupero").toObject(),
        QJsonObject({ { "fileOriginale", "/lavori/Città \"1\".brisola" },
            { "scrittaIl", "2026-12-19T10:00:00.000Z" } }));
    QCOMPARE(root, tree.object());
}

void TestPraticaFile::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    // `expected` is a part of the message, not all of it. The rows cover three layers, each with
    // its own wording: bytes that are no JSON, JSON that isn't a job of this program, and a job
    // with a field that is absent, of the wrong type or out of the allowed values.
    const QByteArray valid = praticaToJson(samplePratica());
    // clang-format off
    QTest::newRow("not-json") << QByteArray("Provincia: MI\n") << "non è in formato JSON";
    QTest::newRow("cut-short") << valid.left(valid.size() / 2) << "non è in formato JSON";
    QTest::newRow("empty") << QByteArray() << "non è in formato JSON";
    // Sound JSON, so the refusal is about the format and not the syntax; an object with a foreign
    // or absent "formato" gets the same words.
    QTest::newRow("array") << QByteArray("[1, 2]") << "non è una pratica di Brisola";
    QTest::newRow("other-format") << mutated([](QJsonObject &r) { r["formato"] = "altro"; }) << "non è una pratica di Brisola";
    QTest::newRow("no-format") << mutated([](QJsonObject &r) { r.remove("formato"); }) << "non è una pratica di Brisola";
    // The writer puts 2, so 3 is the first version that counts as newer. The message names the
    // file's version, which tells the user that the program is what has to change.
    QTest::newRow("newer") << mutated([](QJsonObject &r) { r["versione"] = 3; }) << "versione più recente di Brisola (formato 3;";
    QTest::newRow("version-text") << mutated([](QJsonObject &r) { r["versione"] = "1"; }) << "il campo \"versione\" non è un numero intero positivo.";
    QTest::newRow("version-zero") << mutated([](QJsonObject &r) { r["versione"] = 0; }) << "il campo \"versione\" non è un numero intero positivo.";
    QTest::newRow("no-committente") << mutated([](QJsonObject &r) { r.remove("committente"); }) << "manca il campo \"committente\".";
    QTest::newRow("voci-object") << mutated([](QJsonObject &r) { r["voci"] = QJsonObject(); }) << "il campo \"voci\" non è un elenco.";
    QTest::newRow("bad-date") << mutated([](QJsonObject &r) { r["data"] = "30/06/2024"; }) << "il campo \"data\" ha il valore \"30/06/2024\", non ammesso";
    QTest::newRow("entry-number") << mutated([](QJsonObject &r) { r["voci"] = QJsonArray { 5 }; }) << "la voce 1 non è un oggetto.";
    QTest::newRow("no-gtot-2") << mutated([](QJsonObject &r) { QJsonObject e = entryAt(r, 1); e.remove("gtot"); setEntry(r, 1, e); }) << "manca il campo \"gtot\" della voce 2.";
    QTest::newRow("gtot-number") << mutated([](QJsonObject &r) { QJsonObject e = entryAt(r, 0); e["gtot"] = 0.12; setEntry(r, 0, e); }) << "il campo \"gtot\" della voce 1 non è un testo.";
    QTest::newRow("flag-number") << mutated([](QJsonObject &r) { QJsonObject e = entryAt(r, 0); e["inclinata"] = 1; setEntry(r, 0, e); }) << "il campo \"inclinata\" della voce 1 non è vero o falso";
    // The list has to hold exactly nine texts; with the last one taken away it has eight, and the
    // message names the field and the entry rather than a single factor.
    QTest::newRow("fob-8") << mutated([](QJsonObject &r) { QJsonObject e = entryAt(r, 1); QJsonArray fob = e["fob"].toArray(); fob.removeLast(); e["fob"] = fob; setEntry(r, 1, e); }) << "il campo \"fob\" della voce 2 non è un elenco di 9 testi.";
    QTest::newRow("area-text") << mutated([](QJsonObject &r) { QJsonObject e = entryAt(r, 0); QJsonObject d = e["dispositivo"].toObject(); d["superficie"] = "2,75"; e["dispositivo"] = d; setEntry(r, 0, e); }) << "il campo \"dispositivo.superficie\" della voce 1 non è un numero.";
    QTest::newRow("device-type") << mutated([](QJsonObject &r) { QJsonObject e = entryAt(r, 1); QJsonObject d = e["dispositivo"].toObject(); d["tipo"] = "esterno"; e["dispositivo"] = d; setEntry(r, 1, e); }) << "il campo \"dispositivo.tipo\" della voce 2 ha il valore \"esterno\", non ammesso";
    QTest::newRow("no-cost") << mutated([](QJsonObject &r) { QJsonObject e = entryAt(r, 0); QJsonObject d = e["dispositivo"].toObject(); d.remove("costo"); e["dispositivo"] = d; setEntry(r, 0, e); }) << "manca il campo \"dispositivo.costo\" della voce 1.";
    QTest::newRow("scheda-no-g") << mutated([](QJsonObject &r) { QJsonObject e = entryAt(r, 0); QJsonObject s = e["schedaTecnica"].toObject(); s.remove("g"); e["schedaTecnica"] = s; setEntry(r, 0, e); }) << "manca il campo \"schedaTecnica.g\" della voce 1.";
    QTest::newRow("no-cf") << mutated([](QJsonObject &r) { r.remove("codiceFiscale"); }) << "manca il campo \"codiceFiscale\".";
    QTest::newRow("titolo") << mutated([](QJsonObject &r) { r["titolo"] = "usufruttuario"; }) << "il campo \"titolo\" ha il valore \"usufruttuario\", non ammesso (\"proprietario\", ";
    QTest::newRow("soggetto") << mutated([](QJsonObject &r) { r["soggetto"] = "Privato"; }) << "il campo \"soggetto\" ha il valore \"Privato\", non ammesso";
    // The shape aaaa-mm-gg is right but February has no day 30, so a check of the digits and
    // dashes alone would let it pass. The message says that no date at all is allowed here.
    QTest::newRow("end-date") << mutated([](QJsonObject &r) { r["fineLavori"] = "2024-02-30"; }) << "il campo \"fineLavori\" ha il valore \"2024-02-30\", non ammesso (una data aaaa-mm-gg o nessuna)";
    QTest::newRow("sent-date") << mutated([](QJsonObject &r) { r["dataInvio"] = "15/07/2024"; }) << "il campo \"dataInvio\" ha il valore \"15/07/2024\", non ammesso";
    QTest::newRow("year-fraction") << mutated([](QJsonObject &r) { r["annoSpesa"] = 2025.5; }) << "il campo \"annoSpesa\" non è un numero intero.";
    QTest::newRow("year-text") << mutated([](QJsonObject &r) { r["annoSpesa"] = "2025"; }) << "il campo \"annoSpesa\" non è un numero intero.";
    // A whole number below zero gets the same message as a fraction or a text.
    QTest::newRow("units-negative") << mutated([](QJsonObject &r) { r["unita"] = -1; }) << "il campo \"unita\" non è un numero intero.";
    QTest::newRow("cooling-text") << mutated([](QJsonObject &r) { r["raffrescamento"] = "sì"; }) << "il campo \"raffrescamento\" non è vero o falso";
    // Fees may be a text, so one that can't be read as an amount is called no amount; a value of
    // another type, such as true, is called no number (see wrongTypes_data()).
    QTest::newRow("fees-text") << mutated([](QJsonObject &r) { r["speseTecniche"] = "molte"; }) << "il campo \"speseTecniche\" non è un importo.";
    QTest::newRow("origin") << mutated([](QJsonObject &r) { QJsonObject e = entryAt(r, 1); e["origineGtot"] = "stimato"; setEntry(r, 1, e); }) << "il campo \"origineGtot\" della voce 2 ha il valore \"stimato\", non ammesso";
    QTest::newRow("norma") << mutated([](QJsonObject &r) { QJsonObject e = entryAt(r, 0); QJsonObject d = e["dispositivo"].toObject(); d["norma"] = "EN 13561"; e["dispositivo"] = d; setEntry(r, 0, e); }) << "il campo \"dispositivo.norma\" della voce 1 ha il valore \"EN 13561\", non ammesso";
    // In a version 2 file the newer fields have to be there, if only as empty texts. Only a file
    // of version 1 may do without them.
    QTest::newRow("no-gtot-c") << mutated([](QJsonObject &r) { QJsonObject e = entryAt(r, 1); QJsonObject d = e["dispositivo"].toObject(); d.remove("gtotVetroC"); e["dispositivo"] = d; setEntry(r, 1, e); }) << "manca il campo \"dispositivo.gtotVetroC\" della voce 2.";
    QTest::newRow("eu-number") << mutated([](QJsonObject &r) { QJsonObject e = entryAt(r, 0); QJsonObject d = e["dispositivo"].toObject(); d["componentiUE"] = 1; e["dispositivo"] = d; setEntry(r, 0, e); }) << "il campo \"dispositivo.componentiUE\" della voce 1 non è vero o falso";
    QTest::newRow("no-summer-gain") << mutated([](QJsonObject &r) { QJsonObject e = entryAt(r, 0); QJsonObject s = e["risparmio"].toObject(); s.remove("apportoEstivo"); e["risparmio"] = s; setEntry(r, 0, e); }) << "manca il campo \"risparmio.apportoEstivo\" della voce 1.";
    QTest::newRow("saving-null") << mutated([](QJsonObject &r) { QJsonObject e = entryAt(r, 1); QJsonObject s = e["risparmio"].toObject(); s["valore"] = QJsonValue::Null; e["risparmio"] = s; setEntry(r, 1, e); }) << "il campo \"risparmio.valore\" della voce 2 non è un numero.";
    // clang-format on
}

void TestPraticaFile::damagedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("rotta.brisola");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing writes out what QFile still holds in its buffer; the load below opens the path
    // afresh and would otherwise find an empty or partial file.
    file.close();

    const QString message = errorOf(loadPraticaFile(path));
    // The message gives the file's name without its folder, and a fault in the content follows on
    // the same line. A file that couldn't be read at all has its reason on a line of its own, as
    // hostileFiles() shows.
    QVERIFY2(message.startsWith("Impossibile aprire la pratica \"rotta.brisola\": "),
        qPrintable(message));
    QVERIFY2(message.contains(expected), qPrintable(message));
}

void TestPraticaFile::unknownFieldsIgnored()
{
    // Adds a foreign member at three depths, as the job, the entry and the device are separate
    // objects and each has to skip what it doesn't know.
    const QByteArray bytes = mutated([](QJsonObject &r) {
        r["programmaFuturo"] = QJsonObject { { "a", 1 } };
        QJsonObject e = entryAt(r, 0);
        e["colore"] = "rosso";
        QJsonObject d = e["dispositivo"].toObject();
        d["garanzia"] = 5;
        e["dispositivo"] = d;
        setEntry(r, 0, e);
    });
    const auto result = praticaFromJson(bytes);
    QCOMPARE(errorOf(result), QString());
    QVERIFY(std::get<Pratica>(result) == samplePratica());
}

// A job file as version 1 wrote it: the new data read as not stated, whatever
// keys of the same names the file happens to hold, and the job saves as
// version 2 and reads back equal.
void TestPraticaFile::version1ReadsNotStated()
{
    // "titolo" holds a value that isn't in the list and "norma" a number instead of a text: in a
    // version 2 file they would be refused. In a version 1 file they have to be passed over
    // without being judged.
    const QByteArray v1 = R"({
    "formato": "brisola-pratica",
    "versione": 1,
    "committente": "Verdi Anna",
    "indirizzo": "Corso Italia 5, Pisa",
    "note": "",
    "data": "2025-03-14",
    "titolo": "non letto",
    "voci": [
        {
            "descrizione": "Studio",
            "provincia": "PI",
            "tipoVetro": "Vetro doppio chiaro",
            "esposizione": "SUD",
            "inclinata": false,
            "inclinazione": "90.00",
            "eer": "3.00",
            "superficieVetro": "2.00",
            "gtot": "0.30",
            "aggettiOstruzioni": false,
            "aggettoOrizzontale": false,
            "aggettoVerticale": false,
            "ostruzione": false,
            "angoloAggettoOrizzontale": "",
            "angoloAggettoVerticale": "",
            "latoAggettoVerticale": "",
            "angoloOstruzione": "",
            "fob": ["1.00", "1.00", "1.00", "1.00", "1.00", "1.00", "1.00", "1.00", "1.00"],
            "dispositivo": {"tipo": "esterna", "superficie": 2.2, "materiale": "PVC",
                            "regolazione": "manuale", "costo": 300, "norma": 7},
            "risparmio": {"testo": "12.50", "valore": 12.5},
            "schedaTecnica": null,
            "provenienza": []
        }
    ]
})";
    const auto result = praticaFromJson(v1);
    QCOMPARE(errorOf(result), QString());
    const Pratica p = std::get<Pratica>(result);
    QCOMPARE(p.committente, std::string("Verdi Anna"));
    QCOMPARE(p.entries.size(), std::size_t(1));

    // Every new field as a job made from nothing has it.
    Pratica expected;
    expected.committente = p.committente;
    expected.indirizzo = p.indirizzo;
    expected.date = p.date;
    PraticaEntry entry;
    entry.description = "Studio";
    entry.province = "PI";
    entry.glassType = "Vetro doppio chiaro";
    entry.exposure = "SUD";
    entry.tilt = "90.00";
    entry.eer = "3.00";
    entry.area = "2.00";
    entry.gtot = "0.30";
    // The device type, the regulation and the factors aren't set here although the file states
    // them: esterna, manuale and nine times 1.00 are what a new entry has. A change of those
    // defaults would make this comparison fail.
    entry.deviceArea = 2.2;
    entry.material = "PVC";
    entry.cost = 300;
    entry.savingText = "12.50";
    entry.saving = 12.5;
    expected.entries = { entry };
    QVERIFY(p == expected);
    // Spelled out, as the defaults are what a version 1 file means.
    QVERIFY(p.codiceFiscale.empty() && p.titolo.empty() && p.comune.empty());
    QVERIFY(p.categoriaCatastale.empty() && p.soggetto.empty() && p.cpid.empty());
    QVERIFY(p.inizioLavori.empty() && p.fineLavori.empty() && p.dataInvio.empty());
    QVERIFY(!p.annoSpesa && !p.unita && !p.speseTecniche);
    QVERIFY(!p.abitazionePrincipale && !p.art11c2 && !p.serramentiConformi);
    QVERIFY(p.raffrescamento);
    const PraticaEntry &e = p.entries.front();
    QVERIFY(e.gtotGlassC.empty() && e.maker.empty() && e.model.empty() && e.dop.empty());
    QVERIFY(e.productStandard.empty() && e.gtotOrigin.empty() && e.summerGainText.empty());
    QVERIFY(!e.euComponents && !e.solarControl);

    // Shows how "not stated" looks in a version 2 file: an empty text for "titolo" and "norma",
    // null for the year, and true for "raffrescamento", the one flag that is on by default. The 7
    // that the old file had as "norma" must not come back.
    const QByteArray saved = praticaToJson(p);
    const QJsonObject root = QJsonDocument::fromJson(saved).object();
    QCOMPARE(root["versione"].toInt(), 2);
    QCOMPARE(root["titolo"].toString(), QString());
    QVERIFY(root["annoSpesa"].isNull());
    QCOMPARE(root["raffrescamento"].toBool(), true);
    QCOMPARE(entryAt(root, 0)["dispositivo"].toObject()["norma"].toString(), QString());
    const auto again = praticaFromJson(saved);
    QCOMPARE(errorOf(again), QString());
    QVERIFY(std::get<Pratica>(again) == p);
}

// The number of units may be left out of a file; the fees may be written as a
// text, with a comma or a point, or left empty.
void TestPraticaFile::optionalTopFields()
{
    // Each case changes a fresh sample, so one that is accepted doesn't carry over into the next.
    const auto read = [](const std::function<void(QJsonObject &)> &change) {
        return praticaFromJson(mutated(change));
    };
    auto r = read([](QJsonObject &o) { o.remove("unita"); });
    QCOMPARE(errorOf(r), QString());
    QVERIFY(!std::get<Pratica>(r).unita);
    // The decimal comma gives the same 1234.5 as a point would. An empty text, in the next case,
    // means that no fees were stated, which isn't the same as fees of 0.
    r = read([](QJsonObject &o) { o["speseTecniche"] = "1234,5"; });
    QCOMPARE(errorOf(r), QString());
    QCOMPARE(std::get<Pratica>(r).speseTecniche, std::optional<double>(1234.5));
    r = read([](QJsonObject &o) { o["speseTecniche"] = ""; });
    QCOMPARE(errorOf(r), QString());
    QVERIFY(!std::get<Pratica>(r).speseTecniche);
    // The two ways to leave a field open: null for a number and an empty text for a date. Both
    // come back as not stated.
    r = read([](QJsonObject &o) {
        o["annoSpesa"] = QJsonValue::Null;
        o["fineLavori"] = "";
    });
    QCOMPARE(errorOf(r), QString());
    QVERIFY(!std::get<Pratica>(r).annoSpesa);
    QVERIFY(std::get<Pratica>(r).fineLavori.empty());
}

void TestPraticaFile::failedWriteKeepsOldFile()
{
    // A file-size limit makes the write fail part-way, like a full disk.
    QTemporaryDir dir;
    const QString path = dir.filePath("pratica.brisola");
    Pratica small;
    small.date = "2024-01-01";
    QCOMPARE(savePraticaFile(path, small), std::nullopt);
    QFile before(path);
    QVERIFY(before.open(QIODevice::ReadOnly));
    // Kept to be compared byte for byte at the end, as a partly overwritten file might still
    // parse.
    const QByteArray oldBytes = before.readAll();
    before.close();

    Pratica big = samplePratica();
    for (int i = 0; i < 50; ++i)
        big.entries.push_back(big.entries.front());
    // The job has to be larger than the limit of 4096 bytes set below, here by at least twice, or
    // the write would succeed and the test would show nothing.
    QVERIFY(praticaToJson(big).size() > 8192);

    rlimit saved {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // A write past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored the write fails with an error instead, and that is the case savePraticaFile() has to
    // report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered; the hard one stays, so the process may raise the soft limit
    // again without privileges.
    limited.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const std::optional<QString> error = savePraticaFile(path, big);
    // The limit holds for the whole process, and a failed check leaves the function at once. Both
    // settings are therefore put back before the first check, or later tests that write files of
    // 64 MB would fail as well.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(error.has_value());
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), oldBytes);
    // No second file may be listed beside the job after the failure, such as a partly written
    // copy.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { "pratica.brisola" });
}

void TestPraticaFile::refusedValues_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    // One character past the limit: the messages below give 301 of 300 for these texts and 20001
    // of 20000 for the note. Such a message gives the length and not the value itself.
    const QString longText(kMaxTextLength + 1, u'x');
    // clang-format off
    QTest::newRow("device-negative") << withField(0, "dispositivo.superficie", -2.5) << "il campo \"dispositivo.superficie\" della voce 1 ha il valore \"-2.5\", non ammesso";
    // The value has the right type and is refused for its size. The range for savings goes from
    // -1000000 to 1000000, so the next row fails by just 0.5, while provincesFromTheReference()
    // accepts -1e6 itself.
    QTest::newRow("saving-huge")     << withField(1, "risparmio.valore", 1e300) << "il campo \"risparmio.valore\" della voce 2 ha il valore \"1e+300\", non ammesso (un numero da -1000000 a 1000000 kWh/anno).";
    QTest::newRow("saving-edge")     << withField(1, "risparmio.valore", -1000000.5) << "il campo \"risparmio.valore\" della voce 2 ha il valore";
    QTest::newRow("saving-text")     << withField(0, "risparmio.testo", "1e300") << "il campo \"risparmio.testo\" della voce 1 ha il valore \"1e300\"";
    // These values are texts in the file, so they can fail as numbers ("abc") or by their range:
    // 0.00 is out because the range starts above 0, and 0.71 because 0.7 is its upper end, which
    // still counts.
    QTest::newRow("gtot-abc")        << withField(0, "gtot", "abc") << "il campo \"gtot\" della voce 1 ha il valore \"abc\", non ammesso (un numero maggiore di 0 e fino a 0.7).";
    QTest::newRow("gtot-zero")       << withField(1, "gtot", "0.00") << "il campo \"gtot\" della voce 2 ha il valore \"0.00\"";
    QTest::newRow("gtot-high")       << withField(0, "gtot", "0.71") << "il campo \"gtot\" della voce 1";
    QTest::newRow("province-XX")     << withField(0, "provincia", "XX") << "il campo \"provincia\" della voce 1 ha il valore \"XX\"";
    QTest::newRow("province-long")   << withField(0, "provincia", "Milano") << "il campo \"provincia\" della voce 1 ha il valore \"Milano\"";
    QTest::newRow("glass-unknown")   << withField(1, "tipoVetro", "Vetro blindato") << "il campo \"tipoVetro\" della voce 2 ha il valore \"Vetro blindato\", non ammesso (un tipo di vetro dell'elenco).";
    QTest::newRow("exposure")        << withField(0, "esposizione", "sud") << "il campo \"esposizione\" della voce 1";
    QTest::newRow("eer-low")         << withField(0, "eer", "0.59") << "il campo \"eer\" della voce 1 ha il valore \"0.59\", non ammesso (un numero da 0.6 a 8).";
    QTest::newRow("area-zero")       << withField(1, "superficieVetro", "0") << "il campo \"superficieVetro\" della voce 2";
    QTest::newRow("area-101")        << withField(1, "superficieVetro", "100.01") << "il campo \"superficieVetro\" della voce 2";
    // 10.00 is refused because entry 0 has the tilt ticked, which asks for 15 to 75.
    QTest::newRow("tilt-ticked-10")  << withField(0, "inclinazione", "10.00") << "il campo \"inclinazione\" della voce 1 ha il valore \"10.00\", non ammesso (un numero da 15 a 75).";
    QTest::newRow("angle-91")        << withField(0, "angoloOstruzione", "91") << "il campo \"angoloOstruzione\" della voce 1";
    QTest::newRow("fin-side")        << withField(0, "latoAggettoVerticale", "SOPRA") << "il campo \"latoAggettoVerticale\" della voce 1";
    // Only the fifth factor is wrong; the message quotes that one and not the whole list.
    QTest::newRow("factor-1.5")      << withField(1, "fob", QJsonArray { "1.00", "1.00", "1.00", "1.00", "1.50", "1.00", "1.00", "1.00", "1.00" }) << "il campo \"fob\" della voce 2 ha il valore \"1.50\"";
    QTest::newRow("cost-negative")   << withField(0, "dispositivo.costo", -1) << "il campo \"dispositivo.costo\" della voce 1";
    QTest::newRow("scheda-g")        << withField(0, "schedaTecnica.g", 3) << "il campo \"schedaTecnica.g\" della voce 1";
    QTest::newRow("description-blank") << withField(1, "descrizione", "   ") << "il campo \"descrizione\" della voce 2";
    QTest::newRow("description-long") << withField(1, "descrizione", longText) << "il campo \"descrizione\" della voce 2 è lungo 301 caratteri, più dei 300 ammessi.";
    QTest::newRow("committente-long") << withField(-1, "committente", longText) << "il campo \"committente\" è lungo 301 caratteri";
    QTest::newRow("note-long")       << withField(-1, "note", QString(kMaxNoteLength + 1, u'a')) << "il campo \"note\" è lungo 20001 caratteri";
    // The escape character is shown as a question mark, so text from a file can't send control
    // sequences to a terminal or a log through the message.
    QTest::newRow("control-shown")   << withField(0, "provincia", "\x1b[2J") << "il campo \"provincia\" della voce 1 ha il valore \"?[2J\"";
    // clang-format on
}

void TestPraticaFile::refusedValues()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("strana.brisola");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    // The provinces of the reference file, as the job window passes them.
    PraticaRules rules;
    // Must include MI and PG, the provinces of the sample, or the rows about other fields could be
    // refused for the province instead.
    rules.provinces = { "MI", "PG", "RM" };
    const QString message = errorOf(loadPraticaFile(path, rules));
    // Here the expected text has to follow the prefix directly, which is stricter than the search
    // in damagedFiles(): a second fault told before the expected one would fail the row.
    QVERIFY2(message.startsWith("Impossibile aprire la pratica \"strana.brisola\": " + expected),
        qPrintable(message));
    // The same rules hold for a job read from elsewhere (a recovery copy).
    QVERIFY(errorOf(praticaFromJson(bytes, rules)).startsWith(expected));
}

void TestPraticaFile::provincesFromTheReference()
{
    // With the reference file's list a code must be in it; without, any code.
    const QByteArray bytes = praticaToJson(samplePratica()); // PG and MI
    PraticaRules rules;
    rules.provinces = { "MI", "RM" };
    // MI is in the list and PG isn't, so the refusal falls on entry 0, the message's "voce 1".
    // Once PG is added the same bytes read without a fault.
    QCOMPARE(errorOf(praticaFromJson(bytes, rules)),
        "il campo \"provincia\" della voce 1 ha il valore \"PG\", non ammesso (una provincia "
        "dell'elenco del file di riferimento).");
    rules.provinces.push_back("PG");
    QCOMPARE(errorOf(praticaFromJson(bytes, rules)), QString());
    QCOMPARE(errorOf(praticaFromJson(bytes)), QString());
    // Values at the edges of the windows' ranges, and an element ticked whose
    // angle the dialog has not given yet, are a job the windows make.
    Pratica edges = samplePratica();
    // Each value lies on the accepted side of a limit that refusedValues_data() tests from the
    // other side: 0.60 here and 0.59 there for the EER, 100.00 and 100.01 for the area, 0.70 and
    // 0.71 for gtot.
    edges.entries[0].eer = "0.60";
    edges.entries[0].area = "100.00";
    edges.entries[0].gtot = "0.70";
    edges.entries[0].tilt = "15.00";
    // The overhang stays ticked in this entry, so an empty angle has to be accepted together with
    // its tick.
    edges.entries[0].overhangAngle = "";
    edges.entries[0].finAngle = "90.00";
    edges.entries[0].saving = -1e6;
    edges.entries[1].deviceArea = 0.0; // no device data given
    QCOMPARE(errorOf(praticaFromJson(praticaToJson(edges))), QString());
}

void TestPraticaFile::millionEntries()
{
    // A million entries: refused by their count before any is read; complete
    // entries reach the size limit long before (about 90,000 of them), and that
    // file is refused by its size without being parsed.
    QTemporaryDir dir;
    QByteArray bytes = R"({"formato": "brisola-pratica", "versione": 1, "committente": "",
        "indirizzo": "", "note": "", "data": "2024-01-01", "voci": [)";
    // The entries are empty objects on purpose: were one read before the count was checked, the
    // message would be about an absent field. The file comes to about 3 MB, far below the size
    // limit, so the count alone decides.
    for (int i = 0; i < 1000000; ++i)
        bytes += i ? ",{}" : "{}";
    bytes += "]}";
    QCOMPARE(
        errorOf(praticaFromJson(bytes)), "la pratica ha 1000000 voci, più delle 10000 ammesse.");

    const QByteArray entry
        = QJsonDocument(entryAt(sampleObject(), 1)).toJson(QJsonDocument::Compact);
    QByteArray full = R"({"formato": "brisola-pratica", "versione": 1, "committente": "",
        "indirizzo": "", "note": "", "data": "2024-01-01", "voci": [)";
    // Adds whole entries until the text is longer than the limit, so the result is sound JSON and
    // only its size can be the reason for the refusal. The first entry gets no comma before it.
    for (int i = 0; full.size() <= brisola::files::kReadLimitBytes; ++i) {
        if (i)
            full += ',';
        full += entry;
    }
    full += "]}";
    const QString path = dir.filePath("enorme.brisola");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(full), full.size());
    file.close();
    // Frees the text of more than 64 MB before the load, as it isn't needed any more once it is on
    // disk.
    full.clear();
    QCOMPARE(errorOf(loadPraticaFile(path)),
        "Impossibile aprire la pratica \"enorme.brisola\":\nil file è più grande di 64 MB, il "
        "massimo che il programma legge");
}

void TestPraticaFile::hostileFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // clang-format off
    QTest::newRow("fifo")       << "fifo"      << "non è un file ma è una pipe con nome (FIFO)";
    QTest::newRow("zero-link")  << "zero-link" << "non è un file ma è un dispositivo";
    QTest::newRow("folder")     << "folder"    << "non è un file ma è una cartella";
    QTest::newRow("oversized")  << "oversized" << "il file è più grande di 64 MB, il massimo che il programma legge";
    QTest::newRow("missing")    << "missing"   << "No such file or directory";
    // clang-format on
}

void TestPraticaFile::hostileFiles()
{
    // Each is refused at once with its reason: none blocks, none is read whole.
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath("ostile.brisola");
    // mkfifo() takes the path as the file system spells it, so the name is encoded first.
    const QByteArray name = QFile::encodeName(path);
    if (kind == "fifo") {
        // Opening a FIFO for reading normally waits until somebody writes to it, and here nobody
        // does: a reader that opened it in the plain way would hang the test.
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (kind == "zero-link") {
        // The link leads to a device that gives zeros without end and has no size to go by, so the
        // kind of the file has to be checked behind the link and before reading.
        QVERIFY(QFile::link("/dev/zero", path));
    } else if (kind == "folder") {
        QVERIFY(QDir(dir.path()).mkdir("ostile.brisola"));
    } else if (kind == "oversized") {
        // Sparse: one byte past the limit costs no disk.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(brisola::files::kReadLimitBytes + 1));
    }
    // The kind "missing" has no branch above: the path simply isn't created, and the reason is the
    // system's own text for it.
    QCOMPARE(errorOf(loadPraticaFile(path)),
        "Impossibile aprire la pratica \"ostile.brisola\":\n" + reason);

    // The reader's limit is exact: a file of the limit itself is read.
    if (kind == "oversized") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(brisola::files::kReadLimitBytes));
        file.close();
        // Calls the file reader on its own, since a file full of zeros is no JSON and the job
        // reader would refuse it for that. The same file served above with one byte more, which
        // shows that the limit itself is still allowed.
        const auto bytes = brisola::files::readRegularFile(path);
        QVERIFY(std::holds_alternative<QByteArray>(bytes));
        QCOMPARE(std::get<QByteArray>(bytes).size(), brisola::files::kReadLimitBytes);
    }
}

void TestPraticaFile::textsAsQt_data()
{
    // Each a JSON text as the value of "note", bytes as they are in the file.
    QTest::addColumn<QByteArray>("text");
    // clang-format off
    QTest::newRow("plain")            << raw(R"("Due piani")");
    QTest::newRow("empty")            << raw(R"("")");
    QTest::newRow("escapes")          << raw(R"("a\nb\"c\\d\/e\bf\fg\rh\ti")");
    QTest::newRow("escape-first")     << raw(R"("\"citato\"")");
    QTest::newRow("u-bmp")            << raw(R"("\u00e0\u20AC\u0041")");
    QTest::newRow("u-nul")            << raw(R"("a\u0000b")");
    // A pair is one character: 0xD83D gives 0x3D × 0x400 = 0xF400, 0xDE00 gives 0x200, and with
    // 0x10000 added that is U+1F600. The rows below break the pair in different ways: half of it
    // alone, the halves swapped, or an unfinished escape after the first half.
    QTest::newRow("pair")             << raw(R"("\ud83d\ude00")");
    QTest::newRow("pair-upper")       << raw(R"("x\uD83D\uDE00y")");
    QTest::newRow("lone-high")        << raw(R"("\ud83d")");
    QTest::newRow("lone-high-text")   << raw(R"("\ud83dx")");
    QTest::newRow("lone-high-escape") << raw(R"("\ud83d\u0041")");
    QTest::newRow("lone-high-n")      << raw(R"("\ud83d\n")");
    QTest::newRow("lone-low")         << raw(R"("\ude00")");
    QTest::newRow("pair-reversed")    << raw(R"("\ude00\ud83d")");
    QTest::newRow("high-high-low")    << raw(R"("\ud83d\ud83d\ude00")");
    QTest::newRow("high-bad-next")    << raw(R"("\ud83d\uzzzz")");
    QTest::newRow("high-short-next")  << raw(R"("\ud83d\ude0")");
    QTest::newRow("unknown-escape")   << raw(R"("\q\'\a")");
    QTest::newRow("escape-latin1")    << raw("\"\\\xff\"");
    QTest::newRow("escape-utf8")      << raw("\"\\\xc3\xa9\"");
    QTest::newRow("u-short")          << raw(R"("\u12")");
    QTest::newRow("u-not-hex")        << raw(R"("\u12g4")");
    QTest::newRow("U-upper")          << raw(R"("\U0041")");
    // The backslash makes the closing quote part of the text, which then runs on into the rest of
    // the file up to the next quote. The row "unterminated" gets there by leaving the quote out.
    QTest::newRow("backslash-end")    << raw(R"("abc\")");
    QTest::newRow("utf8")             << raw("\"Citt\xc3\xa0 \xe2\x82\xac \xf0\x9f\x98\x80\"");
    QTest::newRow("utf8-then-escape") << raw("\"\xc3\xa0\\n\xc3\xa0\"");
    QTest::newRow("noncharacter")     << raw("\"\xef\xbf\xbe\xef\xb7\x90\"");
    QTest::newRow("last-code-point")  << raw("\"\xf4\x8f\xbf\xbf\"");
    // These bytes would make 0x110000, one past the last code point U+10FFFF, which is the row
    // above. Both start with the same byte, so only the second one tells them apart.
    QTest::newRow("above-10ffff")     << raw("\"\xf4\x90\x80\x80\"");
    QTest::newRow("continuation")     << raw("\"a\x80\"");
    QTest::newRow("cut-2")            << raw("\"a\xc3\"");
    QTest::newRow("cut-3")            << raw("\"a\xe2\x82\"");
    QTest::newRow("cut-4")            << raw("\"\xf0\x9f\x98\"");
    // An overlong form spends more bytes than the character needs, here two for U+0000. Decoding
    // it by its bits alone would accept it, so the reader has to match what Qt makes of it.
    QTest::newRow("overlong-2")       << raw("\"\xc0\x80\"");
    QTest::newRow("overlong-2b")      << raw("\"\xc1\xbf\"");
    QTest::newRow("overlong-3")       << raw("\"\xe0\x80\x80\"");
    QTest::newRow("overlong-4")       << raw("\"\xf0\x80\x80\x80\"");
    QTest::newRow("surrogate-utf8")   << raw("\"\xed\xa0\x80\"");
    QTest::newRow("five-bytes")       << raw("\"\xf8\x88\x80\x80\x80\"");
    QTest::newRow("byte-ff")          << raw("\"\xff\"");
    QTest::newRow("bad-second")       << raw("\"\xe2\x28\xa1\"");
    QTest::newRow("controls")         << raw("\"a\x01\tb\nc\x1f\"");
    QTest::newRow("raw-nul")          << raw("\"a\0b\"");
    QTest::newRow("unterminated")     << raw("\"abc");
    QTest::newRow("single-quotes")    << raw("'abc'");
    // A long run without escapes before the first one, for a reader that copies plain stretches
    // whole. At about 5000 characters it stays below the note's limit of 20000.
    QTest::newRow("long-then-escape") << QByteArray('"' + QByteArray(5000, 'x') + "\\u00e8\"");
    // clang-format on
}

// A text reads as Qt reads it and then writes it in UTF-8, or is refused
// where Qt refuses it.
void TestPraticaFile::textsAsQt()
{
    QFETCH(QByteArray, text);
    const QByteArray bytes = withRaw(-1, "note", text);
    QJsonParseError error;
    const QJsonDocument tree = QJsonDocument::fromJson(bytes, &error);
    const auto result = praticaFromJson(Exact(bytes).view);
    if (error.error != QJsonParseError::NoError) {
        QCOMPARE(errorOf(result), jsonFault(error));
        return;
    }
    QCOMPARE(errorOf(result), QString());
    // Both sides are compared as UTF-8 bytes, the form in which Pratica holds its texts. The
    // std::string is converted with its length, so a NUL inside doesn't cut the comparison short.
    QCOMPARE(QByteArray::fromStdString(std::get<Pratica>(result).note),
        tree["note"].toString().toUtf8());
}

void TestPraticaFile::numbersAsQt_data()
{
    // Each a number as the value of "speseTecniche", which any double may be.
    QTest::addColumn<QByteArray>("number");
    // Forms that JSON allows stand beside those it doesn't, such as "1.", ".5", "01.5" and "+1",
    // and beside the edges of a double. Two rows lie just around half of the smallest double,
    // 4.94e-324: 2.4703282292062328e-324 rounds up to it and ...327e-324 rounds down to 0.
    const char *numbers[] = { "0", "-0", "-0.0", "0.0", "-0e5", "12", "-12", "1.5", "-2.25", "0.1",
        "1e5", "1E+5", "1e-5", "1.25e2", "1e05", "1.", "-1.", ".5", "-.5", "1.e5", "0.", ".", "-.",
        ".e5", "00", "-01", "01.5", "1e", "1e+", "1.5e-", "-", "--1", "-e5", "e5", "E5", "+1",
        "0x1", "1.2.3", "1e5e5", "1 2", "NaN", "Infinity", "-inf", "1e400", "-1e400", "1e-400",
        "-1e-400", "0e-400", "0.0e-999", "2e-324", "3e-324", "4.9e-324", "2.4703282292062328e-324",
        "2.4703282292062327e-324", "1.7976931348623157e308", "1.7976931348623159e308",
        "9007199254740993", "9223372036854775807", "9223372036854775808", "-9223372036854775809",
        "12345678901234567890", "0.30000000000000004" };
    for (const char *n : numbers)
        QTest::newRow(n) << QByteArray(n);
    // 1 followed by 308 zeros is 1e308 and still fits a double; one zero more is past the largest,
    // about 1.798e308.
    QTest::newRow("310-digits") << "1" + QByteArray(308, '0');
    QTest::newRow("311-digits") << "1" + QByteArray(309, '0');
    QTest::newRow("long-fraction") << "0." + QByteArray(320, '0') + "1";
    QTest::newRow("long-mantissa") << "0." + QByteArray(800, '3');
}

// A number reads bit for bit as Qt reads it, or is refused where Qt refuses
// it.
void TestPraticaFile::numbersAsQt()
{
    QFETCH(QByteArray, number);
    const QByteArray bytes = withRaw(-1, "speseTecniche", number);
    QJsonParseError error;
    const QJsonDocument tree = QJsonDocument::fromJson(bytes, &error);
    const auto result = praticaFromJson(Exact(bytes).view);
    if (error.error != QJsonParseError::NoError) {
        QCOMPARE(errorOf(result), jsonFault(error));
        return;
    }
    QCOMPARE(errorOf(result), QString());
    const std::optional<double> fees = std::get<Pratica>(result).speseTecniche;
    QVERIFY(fees.has_value());
    // Compared by their bits, because QCOMPARE allows doubles a small difference, and -0.0 equals
    // 0.0 although the rows "-0" and "0" have to stay apart.
    QCOMPARE(
        std::bit_cast<quint64>(*fees), std::bit_cast<quint64>(tree["speseTecniche"].toDouble()));
}

void TestPraticaFile::syntaxAsQt_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray indented = praticaToJson(samplePratica());
    const QByteArray compact = QJsonDocument(sampleObject()).toJson(QJsonDocument::Compact);
    // Changes the first occurrence only, in a copy, so `compact` serves every row. The assertion
    // catches a pattern that no longer occurs after a change of the format; without it the row
    // would quietly test the unchanged file.
    const auto replaced = [](QByteArray b, const QByteArray &from, const QByteArray &to) {
        Q_ASSERT(b.contains(from));
        return b.replace(b.indexOf(from), from.size(), to);
    };
    const auto inserted
        = [](QByteArray b, qsizetype at, const QByteArray &what) { return b.insert(at, what); };
    // Three places to insert at. Position 1 and `lastBrace` make a member the first or the last of
    // the job. `firstEntry` and `endOfFirstEntry` do the same for the first entry, and rely on
    // "aggettiOstruzioni" being the first of an entry's sorted keys.
    const qsizetype lastBrace = compact.lastIndexOf('}');
    const qsizetype firstEntry = compact.indexOf("{\"aggettiOstruzioni\"") + 1;
    const qsizetype endOfFirstEntry = compact.indexOf("},{\"aggettiOstruzioni\"");

    // clang-format off
    QTest::newRow("indented")          << indented;
    QTest::newRow("compact")           << compact;
    QTest::newRow("blanks-everywhere") << spaced(compact, " \t\r\n");
    // A form feed, a vertical tab and a no-break space are blanks in other settings, but JSON
    // knows only space, tab, carriage return and line feed.
    QTest::newRow("form-feed")         << spaced(compact, "\f");
    QTest::newRow("vertical-tab")      << spaced(compact, "\v");
    QTest::newRow("nbsp")              << spaced(compact, "\xc2\xa0");
    QTest::newRow("bom")               << "\xef\xbb\xbf" + compact;
    QTest::newRow("bom-twice")         << "\xef\xbb\xbf\xef\xbb\xbf" + compact;
    QTest::newRow("bom-alone")         << QByteArray("\xef\xbb\xbf");
    QTest::newRow("bom-after-blank")   << " \xef\xbb\xbf" + compact;
    QTest::newRow("trailing-blanks")   << indented + " \t\r\n\n";
    QTest::newRow("trailing-x")        << indented + "x";
    QTest::newRow("trailing-object")   << compact + "{}";
    QTest::newRow("trailing-nul")      << compact + QByteArray(1, '\0');
    QTest::newRow("trailing-comma")    << compact + ",";
    QTest::newRow("empty")             << QByteArray();
    QTest::newRow("blank")             << QByteArray(" \n\t");
    QTest::newRow("top-array")         << QByteArray("[]");
    QTest::newRow("top-array-bad")     << QByteArray("[1,]");
    QTest::newRow("top-array-nested")  << QByteArray("[{\"formato\": \"brisola-pratica\"}]");
    QTest::newRow("top-text")          << QByteArray("\"brisola-pratica\"");
    QTest::newRow("top-number")        << QByteArray("2");
    QTest::newRow("top-null")          << QByteArray("null");
    QTest::newRow("top-true")          << QByteArray("true");
    QTest::newRow("empty-object")      << QByteArray("{}");
    QTest::newRow("two-objects")       << QByteArray("{}{}");
    QTest::newRow("comma-only")        << QByteArray("{,}");
    QTest::newRow("no-comma")          << replaced(compact, ",\"annoSpesa\"", "\"annoSpesa\"");
    QTest::newRow("no-colon")          << replaced(compact, "\"annoSpesa\":", "\"annoSpesa\"");
    QTest::newRow("two-colons")        << replaced(compact, "\"annoSpesa\":", "\"annoSpesa\"::");
    QTest::newRow("two-commas")        << replaced(compact, ",\"annoSpesa\"", ",,\"annoSpesa\"");
    QTest::newRow("comma-before-end")  << inserted(compact, lastBrace, ",");
    QTest::newRow("comma-in-array")    << replaced(compact, "\"provenienza\":[", "\"provenienza\":[,");
    QTest::newRow("array-end-comma")   << replaced(compact, "\"fob\":[\"0.50\"", "\"fob\":[\"0.50\",]");
    QTest::newRow("bare-key")          << replaced(compact, "\"annoSpesa\":", "annoSpesa:");
    QTest::newRow("number-key")        << replaced(compact, "\"annoSpesa\":", "5:");
    QTest::newRow("null-word")         << replaced(compact, "null", "nul");
    QTest::newRow("null-longer")       << replaced(compact, "null", "nulll");
    QTest::newRow("true-word")         << replaced(compact, "true", "tru");
    QTest::newRow("true-upper")        << replaced(compact, "true", "True");
    QTest::newRow("false-word")        << replaced(compact, "false", "fals");
    QTest::newRow("unclosed-array")    << replaced(compact, "]", "");
    QTest::newRow("unclosed-object")   << compact.left(lastBrace);
    QTest::newRow("bracket-swapped")   << replaced(compact, "]", "}");
    QTest::newRow("key-escaped")       << replaced(compact, "\"descrizione\"", "\"descri\\u007aione\"");
    QTest::newRow("key-escaped-quote") << inserted(compact, 1, "\"a\\\"b\":1,");
    QTest::newRow("key-utf8")          << inserted(compact, 1, "\"citt\xc3\xa0\":1,");
    QTest::newRow("key-bad-utf8")      << inserted(compact, 1, "\"citt\xe0\":1,");
    QTest::newRow("key-empty")         << inserted(compact, 1, "\"\":1,");
    QTest::newRow("key-unterminated")  << compact.left(compact.indexOf("annoSpesa") + 4);
    QTest::newRow("dup-first")         << inserted(compact, 1, "\"committente\":\"Primo\",");
    QTest::newRow("dup-last")          << inserted(compact, lastBrace, ",\"committente\":\"Ultimo\"");
    QTest::newRow("dup-wrong-first")   << inserted(compact, 1, "\"committente\":5,");
    QTest::newRow("dup-wrong-last")    << inserted(compact, lastBrace, ",\"committente\":5");
    // The version that counts comes after all the other members, so the reader can't settle how to
    // treat the newer fields from the first "versione" it meets.
    QTest::newRow("dup-version-1")     << inserted(compact, lastBrace, ",\"versione\":1");
    QTest::newRow("dup-voci-first")    << inserted(compact, 1, "\"voci\":[5],");
    QTest::newRow("dup-voci-last")     << inserted(compact, lastBrace, ",\"voci\":[]");
    QTest::newRow("dup-device-first")  << inserted(compact, firstEntry, "\"dispositivo\":{\"tipo\":\"interna\"},");
    QTest::newRow("dup-device-last")   << inserted(compact, endOfFirstEntry, ",\"dispositivo\":{\"tipo\":\"interna\"}");
    QTest::newRow("dup-scheda-null")   << inserted(compact, endOfFirstEntry, ",\"schedaTecnica\":null");
    QTest::newRow("dup-scheda-object") << inserted(compact, endOfFirstEntry, ",\"schedaTecnica\":{\"g\":0.5,\"ug\":1,\"teb\":0.1,\"roeb\":0.2,\"posizione\":\"x\"}");
    QTest::newRow("dup-fob-short")     << inserted(compact, endOfFirstEntry, ",\"fob\":[\"1.00\"]");
    QTest::newRow("dup-provenance")    << inserted(compact, endOfFirstEntry, ",\"provenienza\":[\"altra\"]");
    QTest::newRow("dup-device-empty")  << inserted(compact, endOfFirstEntry, ",\"dispositivo\":{}");
    QTest::newRow("dup-in-unknown")    << inserted(compact, 1, "\"altro\":{\"a\":1,\"a\":[2]},");
    // clang-format on

    // Nesting: Qt reads 1024 levels, the job's object one of them.
    for (const int levels : { 1022, 1023, 1024 }) {
        QTest::addRow("arrays-%d", levels) << inserted(
            compact, 1, "\"profondo\":" + QByteArray(levels, '[') + QByteArray(levels, ']') + ",");
        QByteArray objects;
        for (int i = 0; i < levels; ++i)
            objects += "{\"a\":";
        objects += "1" + QByteArray(levels, '}');
        QTest::addRow("objects-%d", levels)
            << inserted(compact, 1, "\"profondo\":" + objects + ",");
        // Inside an entry three levels are already open: the job, the list of entries and the
        // entry. Two lists fewer plus these three give levels + 1, the same depth as in the rows
        // above.
        QTest::addRow("in-entry-%d", levels) << inserted(compact, firstEntry,
            "\"profondo\":" + QByteArray(levels - 2, '[') + QByteArray(levels - 2, ']') + ",");
    }
    QTest::newRow("top-arrays-1024") << QByteArray(1024, '[') + QByteArray(1024, ']');
    QTest::newRow("top-arrays-1025") << QByteArray(1025, '[') + QByteArray(1025, ']');

    // Members this version does not know, of every kind, in each object of
    // the file, before and after the known ones.
    const QByteArray values[]
        = { "null", "true", "false", "-0", "1.5e-3", "\"testo \\\"citato\\\" \\u00e0\"", "[]", "{}",
              "[1,\"a\",null,[true,{\"x\":[]}]]", "{\"a\":{\"b\":[{}]}}",
              "{\"formato\":1,\"voci\":5,\"descrizione\":null}", "[1,2", "{\"a\"}", "\"\xc3\"" };
    const std::pair<const char *, QString> places[] = { { "top", "" }, { "entry", "" },
        { "device", "dispositivo." }, { "saving", "risparmio." }, { "scheda", "schedaTecnica." } };
    for (std::size_t v = 0; v < std::size(values); ++v) {
        for (const auto &[place, prefix] : places) {
            const int index = qstrcmp(place, "top") == 0 ? -1 : 0;
            // Qt writes keys in order, so "aaa" lands before the known members of the object and
            // "zzz" after them. With 14 values, 5 places and 2 names this makes 140 rows.
            for (const char *name : { "aaa", "zzz" }) {
                QTest::addRow("unknown-%s-%s-%zu", place, name, v)
                    << withRaw(index, prefix + name, values[v]);
            }
        }
    }
    const PraticaFileExtra extra { "recupero",
        { { "fileOriginale", QStringLiteral("/lavori/Città \"1\".brisola") },
            { "scrittaIl", QStringLiteral("2026-12-19T10:00:00.000Z") } } };
    QTest::newRow("recovery-copy") << praticaToJson(samplePratica(), &extra);
}

// Whatever the bytes, the reader accepts what Qt accepts and reads it as
// Qt's tree of it, and refuses the rest with Qt's position.
void TestPraticaFile::syntaxAsQt()
{
    QFETCH(QByteArray, bytes);
    verifyAsQt(bytes);
}

void TestPraticaFile::unknownAndDuplicateMembers()
{
    // The outcomes the oracle of syntaxAsQt stands for, spelled out once.
    const QByteArray compact = QJsonDocument(sampleObject()).toJson(QJsonDocument::Compact);
    const qsizetype lastBrace = compact.lastIndexOf('}');
    const auto read = [](const QByteArray &bytes) { return praticaFromJson(bytes); };

    // insert() changes the array it is called on, so each case works on a copy of `compact`.
    auto r = read(QByteArray(compact).insert(1, "\"committente\":\"Primo\","));
    QCOMPARE(errorOf(r), QString());
    QVERIFY(std::get<Pratica>(r) == samplePratica()); // the last of a key counts
    r = read(QByteArray(compact).insert(lastBrace, ",\"committente\":\"Ultimo\""));
    QCOMPARE(errorOf(r), QString());
    QCOMPARE(std::get<Pratica>(r).committente, std::string("Ultimo"));
    r = read(QByteArray(compact).insert(lastBrace, ",\"committente\":5"));
    QCOMPARE(errorOf(r), "il campo \"committente\" non è un testo.");
    r = read(QByteArray(compact).insert(lastBrace, ",\"voci\":[]"));
    QCOMPARE(errorOf(r), QString());
    QVERIFY(std::get<Pratica>(r).entries.empty());
    const qsizetype end = compact.indexOf("},{\"aggettiOstruzioni\"");
    // The later device replaces the first one whole; the two aren't merged. The area 2.75 of the
    // first is gone with it, and so the field counts as absent.
    r = read(QByteArray(compact).insert(end, ",\"dispositivo\":{\"tipo\":\"interna\"}"));
    QCOMPARE(errorOf(r), "manca il campo \"dispositivo.superficie\" della voce 1.");
    r = read(QByteArray(compact).insert(end, ",\"schedaTecnica\":null"));
    QCOMPARE(errorOf(r), QString());
    QVERIFY(!std::get<Pratica>(r).entries[0].scheda);
    // The wrong "voci" comes first and the real one later, so the 5 doesn't matter. The names
    // inside "zz" belong to an unknown object and leave the job's own "voci" and "formato" alone.
    r = read(QByteArray(compact).insert(1, "\"voci\":5,\"zz\":{\"voci\":5,\"formato\":[]},"));
    QCOMPARE(errorOf(r), QString());
    QVERIFY(std::get<Pratica>(r) == samplePratica());
}

// Every file cut short is refused as JSON, wherever the cut falls (inside a
// key, a text, an escape, a character of several bytes, a number, a word).
void TestPraticaFile::everyPrefixRefused()
{
    Pratica one = samplePratica();
    // One entry is enough to hold each kind of value, and it keeps the work down: every cut is
    // parsed twice from its start, so the cost grows with the square of the length.
    one.entries.resize(1);
    one.note = "\"à\" \\ \x01 😀";
    QByteArray indented = praticaToJson(one);
    QVERIFY(indented.endsWith("}\n"));
    // The line feed after the last brace has to go: a cut that took only this byte away would
    // leave a complete file, which is rightly accepted.
    indented.chop(1);
    QByteArray compact = QJsonDocument::fromJson(indented).toJson(QJsonDocument::Compact);
    compact.insert(1, "\"zz\":[-1.5e+3,true,false,null,\"\\ud83d\\ude00\\u00e0\\/\"],");
    for (const QByteArray &whole : { indented, compact }) {
        QCOMPARE(errorOf(praticaFromJson(whole)), QString());
        // Starts with no bytes at all and ends one byte short of the whole. The buffer of exact
        // size matters here, as each cut is a fresh chance to look one byte too far.
        for (qsizetype n = 0; n < whole.size(); ++n) {
            const QByteArray cut = whole.left(n);
            QJsonParseError error;
            (void)QJsonDocument::fromJson(cut, &error);
            QVERIFY(error.error != QJsonParseError::NoError);
            QCOMPARE(errorOf(praticaFromJson(Exact(cut).view)), jsonFault(error));
        }
    }
}

void TestPraticaFile::wrongTypes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    const std::pair<const char *, QJsonValue> values[]
        = { { "null", QJsonValue::Null }, { "bool", true }, { "number", 12 }, { "text", "testo" },
              { "list", QJsonArray() }, { "object", QJsonObject() } };
    struct Field {
        // Named as for withField(), and also the name the message gives, such as
        // "dispositivo.costo".
        const char *name;
        int index; // of the entry, -1 for the job's own
        const char *what;
        // The row with this kind is left out: its type is right, but the value may fail for
        // another reason, as "testo" does for "titolo" or the empty list for "fob".
        const char *kind; // of `values`, read without a fault of type
        // With null the field then counts as not stated, and the expected message is empty, which
        // means that the job is read.
        bool nullAllowed;
    };
    // clang-format off
    const Field fields[] = {
        { "committente", -1, "un testo", "text", false },
        { "note", -1, "un testo", "text", false },
        { "titolo", -1, "un testo", "text", false },
        { "inizioLavori", -1, "un testo", "text", false },
        { "raffrescamento", -1, "vero o falso (true/false)", "bool", false },
        { "annoSpesa", -1, "un numero intero", "number", true },
        { "unita", -1, "un numero intero", "number", true },
        { "voci", -1, "un elenco", "list", false },
        { "descrizione", 0, "un testo", "text", false },
        { "inclinata", 1, "vero o falso (true/false)", "bool", false },
        { "fob", 1, "un elenco", "list", false },
        { "provenienza", 0, "un elenco", "list", false },
        { "dispositivo", 0, "un oggetto", "object", false },
        { "risparmio", 1, "un oggetto", "object", false },
        { "schedaTecnica", 0, "un oggetto", "object", true },
        { "dispositivo.superficie", 1, "un numero", "number", false },
        { "dispositivo.costo", 0, "un numero", "number", true },
        { "dispositivo.componentiUE", 1, "vero o falso (true/false)", "bool", false },
        { "dispositivo.tipo", 0, "un testo", "text", false },
        { "risparmio.valore", 0, "un numero", "number", false },
        { "risparmio.testo", 1, "un testo", "text", false },
        { "schedaTecnica.g", 0, "un numero", "number", false },
        { "schedaTecnica.posizione", 0, "un testo", "text", false },
    };
    // clang-format on
    for (const Field &f : fields) {
        for (const auto &[kind, value] : values) {
            if (qstrcmp(kind, f.kind) == 0)
                continue;
            // The job's own fields get no place in the message; index 1 gives " della voce 2", as
            // the user counts from 1.
            const QString where
                = f.index < 0 ? QString() : QStringLiteral(" della voce %1").arg(f.index + 1);
            QTest::addRow("%s-%s", f.name, kind)
                << withField(f.index, f.name, value)
                << (value.isNull() && f.nullAllowed
                           ? QString()
                           : QStringLiteral("il campo \"%1\"%2 non è %3.")
                                 .arg(QString::fromUtf8(f.name), where, QString::fromUtf8(f.what)));
        }
    }
    for (const auto &[kind, value] : values) {
        if (qstrcmp(kind, "number") != 0) {
            QTest::addRow("versione-%s", kind) << withField(
                -1, "versione", value) << "il campo \"versione\" non è un numero intero positivo.";
            // The fees have three outcomes: null is accepted, a text that is no amount is "un
            // importo", and the rest are "un numero".
            QTest::addRow("speseTecniche-%s", kind)
                << withField(-1, "speseTecniche", value)
                << (value.isNull() ? QString()
                                   : QStringLiteral("il campo \"speseTecniche\" non è %1.")
                                         .arg(QString::fromUtf8(
                                             value.isString() ? "un importo" : "un numero")));
        }
        if (qstrcmp(kind, "text") != 0)
            QTest::addRow("formato-%s", kind) << withField(-1, "formato",
                value) << "il file non è una pratica di Brisola (formato sconosciuto).";
        if (qstrcmp(kind, "object") != 0)
            QTest::addRow("voce-%s", kind) << mutated([&](QJsonObject &r) {
                // The first entry stays sound and the wrong value comes second, so the message
                // also shows that the entry is counted correctly.
                r["voci"] = QJsonArray { entryAt(r, 0), value };
            }) << "la voce 2 non è un oggetto.";
        if (qstrcmp(kind, "text") != 0) {
            QJsonArray fob { "1.00", "1.00", "1.00", "1.00", "1.00", "1.00", "1.00", "1.00" };
            // Eight texts and the inserted value make nine, the right length. Only the type of the
            // item can be at fault, and not the count, which has a message of its own.
            fob.insert(3, value);
            QTest::addRow("fob-item-%s", kind) << withField(
                1, "fob", fob) << "il campo \"fob\" della voce 2 non è un elenco di testi.";
            QTest::addRow("provenienza-item-%s", kind)
                << withField(0, "provenienza", QJsonArray { "a", value })
                << "il campo \"provenienza\" della voce 1 non è un elenco di testi.";
        }
    }
}

// A member of the wrong kind is named with the kind it should be; of several
// faults the first in the order of the job's fields is told, wherever the
// members sit in the file.
void TestPraticaFile::wrongTypes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(errorOf(praticaFromJson(bytes)), expected);
}

void TestPraticaFile::faultsInFieldOrder()
{
    // The file's own order does not matter: here each object's members in the
    // reverse of Qt's order, so no key comes where the reader first looks.
    QJsonObject root = sampleObject();
    // Holds the root by reference, so each call writes the job as it stands at that moment, after
    // the repairs made below.
    const auto read = [&] { return praticaFromJson(reversedJson(root)); };
    QCOMPARE(errorOf(read()), QString());
    QVERIFY(std::get<Pratica>(read()) == samplePratica());

    // Of several faults, the job's members come before its entries, and an
    // entry's before the next one's, in the order of the job's fields.
    QJsonObject second = entryAt(root, 1);
    // Five faults are set at once and then repaired in the order in which they must be told. In
    // the reversed file "note" stands before "committente" and "tipoVetro" before "descrizione",
    // so reporting the first one met would give other messages.
    second["gtot"] = 1;
    setEntry(root, 1, second);
    QJsonObject first = entryAt(root, 0);
    first["tipoVetro"] = 1;
    first["descrizione"] = true;
    setEntry(root, 0, first);
    root["note"] = 1;
    root["committente"] = 1;
    QCOMPARE(errorOf(read()), "il campo \"committente\" non è un testo.");
    root["committente"] = "Rossi Mario";
    QCOMPARE(errorOf(read()), "il campo \"note\" non è un testo.");
    root["note"] = "";
    QCOMPARE(errorOf(read()), "il campo \"descrizione\" della voce 1 non è un testo.");
    // `first` still has its wrong "tipoVetro", so the repair of the description brings up the next
    // fault of the same entry.
    first["descrizione"] = "Soggiorno";
    setEntry(root, 0, first);
    QCOMPARE(errorOf(read()), "il campo \"tipoVetro\" della voce 1 non è un testo.");
    // Puts back the whole first entry from a fresh sample. Only the fault of the second is left,
    // which shows it was held back until now by those before it.
    setEntry(root, 0, entryAt(sampleObject(), 0));
    QCOMPARE(errorOf(read()), "il campo \"gtot\" della voce 2 non è un testo.");
}

// A job with every kind of value, texts that need every escape and numbers
// at their edges, reads back equal, with and without the recovery copy's
// object.
void TestPraticaFile::richRoundTrip()
{
    Pratica p = samplePratica();
    // The literal is cut in two around the NUL, which has to be added as a char. The rest holds a
    // line separator, a noncharacter and two characters outside the 16-bit range, which need four
    // bytes each in UTF-8.
    p.note = std::string("Tutti gli escape: \" \\ / \b \f \n \r \t \x01 \x1f \x7f") + '\0'
        + " e oltre: à è ì ò ù € « » ’ \u2028 \xef\xbf\xbe 😀 𝄞";
    p.committente = "D’Annunzio \"Gabriele\" \\ 😀";
    p.speseTecniche = 0.1 + 0.2;
    p.annoSpesa = 0;
    p.unita = 1000000;
    p.titolo = "familiare convivente";
    p.soggetto = "impresa";
    const DeviceType types[] = { DeviceType::Esterna, DeviceType::Interna, DeviceType::Integrata };
    const Regulation regulations[]
        = { Regulation::Manuale, Regulation::Motorizzata, Regulation::Automatica };
    for (int i = 0; i < 9; ++i) {
        // Takes the two sample entries in turn and changes them, so the job ends with eleven
        // entries, the sample's own two first.
        PraticaEntry e = samplePratica().entries[std::size_t(i % 2)];
        e.description = std::string(i % 3 ? "Finestra \"" : "Porta-finestra \\ ")
            + std::to_string(i) + " 😀 \t àèìòù";
        // The type goes by i % 3 and the regulation by i / 3, so nine rounds give each pair once:
        // i = 5 is Integrata with Motorizzata.
        e.deviceType = types[i % 3];
        e.regulation = regulations[(i / 3) % 3];
        // Entries 0, 4 and 8 have no cost. The others have large amounts with cents, such as
        // 87500000.01 for i = 7, which need many digits to come back the same.
        e.cost = i % 4 == 0 ? std::nullopt : std::optional<double>(i * 1e8 / 8.0 + 0.01);
        e.deviceArea = i == 0 ? 0.0 : 10000.0 / (i + 2);
        // Close to the lower end of the range for savings, or a third, which has no exact decimal
        // or binary form and tests the shortest text that reads back as the same double.
        e.saving = i % 2 ? -999999.999 : 1.0 / 3.0;
        // 300 characters but 303 bytes, as the last two take two and three bytes in UTF-8. A limit
        // of 300 counted in bytes would refuse it.
        e.material = std::string(300 - 2, 'm') + "à€";
        e.maker = "\x01\x02 \"Tende\" \\/";
        if (i % 3 == 0)
            e.scheda.reset();
        else
            e.scheda = SchedaTecnica { 1e-7, 10.0, 0.0, 1.0, "interna \"ventilata\"" };
        e.provenance.clear();
        // The lists run from empty (i = 0) to seven notes, and the last entry has fifty. Every
        // second note ends in a line feed, which has to be escaped.
        for (int n = 0; n < (i == 8 ? 50 : i); ++n)
            e.provenance.push_back("nota " + std::to_string(n) + (n % 2 ? " à\n" : ""));
        p.entries.push_back(e);
    }
    // The message is compared first so that a refusal shows its reason; std::get on the next line
    // would only throw.
    QCOMPARE(errorOf(praticaFromJson(praticaToJson(p))), QString());
    QVERIFY(std::get<Pratica>(praticaFromJson(praticaToJson(p))) == p);
    const PraticaFileExtra extra { "recupero",
        { { "fileOriginale", QStringLiteral("/lavori/Città \"1\".brisola") },
            { "scrittaIl", QStringLiteral("2026-12-19T10:00:00.000Z") } } };
    const auto copy = praticaFromJson(praticaToJson(p, &extra));
    QCOMPARE(errorOf(copy), QString());
    QVERIFY(std::get<Pratica>(copy) == p);
}

// Makes a main() without an application object, which these tests don't need. The .moc include
// after it is required because the class with Q_OBJECT is declared in a source file and not in a
// header.
QTEST_APPLESS_MAIN(TestPraticaFile)
#include "tst_praticafile.moc"
