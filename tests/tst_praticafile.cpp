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

#include <csignal>
#include <functional>
#include <limits>

using namespace brisola::calc;
using namespace brisola::pratica;

Q_DECLARE_METATYPE(brisola::pratica::Pratica)

namespace {

// Two entries that differ from the defaults in every field, with texts outside
// ASCII, so a field that is not written or not read back shows.
Pratica samplePratica()
{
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
    b.savingText = "-0.00";
    b.saving = -1e-13;
    b.gtotOrigin = "classi";
    b.productStandard = "altra";

    p.entries = { a, b };
    return p;
}

QJsonObject sampleObject()
{
    return QJsonDocument::fromJson(praticaToJson(samplePratica())).object();
}

QJsonObject entryAt(const QJsonObject &root, int i)
{
    return root["voci"].toArray().at(i).toObject();
}

void setEntry(QJsonObject &root, int i, const QJsonObject &entry)
{
    QJsonArray entries = root["voci"].toArray();
    entries[i] = entry;
    root["voci"] = entries;
}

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

QString errorOf(const std::variant<Pratica, PraticaFileError> &result)
{
    if (const auto *error = std::get_if<PraticaFileError>(&result))
        return error->message;
    return QString();
}

} // namespace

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
};

void TestPraticaFile::roundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Rossi_Mario.brisola");
    const Pratica job = samplePratica();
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
    for (std::size_t i = 0; i < job.entries.size(); ++i)
        QVERIFY2(back.entries[i] == job.entries[i], qPrintable(QString::number(i)));
    QVERIFY(back == job);
    // Doubles go through their shortest text and come back bit for bit.
    QCOMPARE(back.entries[1].saving, -1e-13);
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
    texts.note = std::string("\"tra virgolette\" \\ a/b \n\t\r\b\f \x01\x1f\x7f à € 😀 ") + '\0';
    texts.entries[0].provenance = { "uno", "", "tre \"3\"" };
    texts.entries[1].provenance = {};
    Pratica invalid = samplePratica(); // bytes that are no UTF-8 become U+FFFD, as in Qt
    invalid.committente = "Rossi \xff\xfe Mario \xc3";
    Pratica numbers = samplePratica();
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

    const PraticaFileExtra extra { "recupero",
        { { "fileOriginale", QStringLiteral("/lavori/Città \"1\".brisola") },
            { "scrittaIl", QStringLiteral("2026-12-19T10:00:00.000Z") } } };
    const QByteArray withExtra = praticaToJson(job, &extra);
    const QJsonDocument extraTree = QJsonDocument::fromJson(withExtra, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(withExtra, extraTree.toJson(QJsonDocument::Indented));
    QJsonObject root = extraTree.object();
    QCOMPARE(root.take("recupero").toObject(),
        QJsonObject({ { "fileOriginale", "/lavori/Città \"1\".brisola" },
            { "scrittaIl", "2026-12-19T10:00:00.000Z" } }));
    QCOMPARE(root, tree.object());
}

void TestPraticaFile::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    const QByteArray valid = praticaToJson(samplePratica());
    // clang-format off
    QTest::newRow("not-json") << QByteArray("Provincia: MI\n") << "non è in formato JSON";
    QTest::newRow("cut-short") << valid.left(valid.size() / 2) << "non è in formato JSON";
    QTest::newRow("empty") << QByteArray() << "non è in formato JSON";
    QTest::newRow("array") << QByteArray("[1, 2]") << "non è una pratica di Brisola";
    QTest::newRow("other-format") << mutated([](QJsonObject &r) { r["formato"] = "altro"; }) << "non è una pratica di Brisola";
    QTest::newRow("no-format") << mutated([](QJsonObject &r) { r.remove("formato"); }) << "non è una pratica di Brisola";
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
    QTest::newRow("fob-8") << mutated([](QJsonObject &r) { QJsonObject e = entryAt(r, 1); QJsonArray fob = e["fob"].toArray(); fob.removeLast(); e["fob"] = fob; setEntry(r, 1, e); }) << "il campo \"fob\" della voce 2 non è un elenco di 9 testi.";
    QTest::newRow("area-text") << mutated([](QJsonObject &r) { QJsonObject e = entryAt(r, 0); QJsonObject d = e["dispositivo"].toObject(); d["superficie"] = "2,75"; e["dispositivo"] = d; setEntry(r, 0, e); }) << "il campo \"dispositivo.superficie\" della voce 1 non è un numero.";
    QTest::newRow("device-type") << mutated([](QJsonObject &r) { QJsonObject e = entryAt(r, 1); QJsonObject d = e["dispositivo"].toObject(); d["tipo"] = "esterno"; e["dispositivo"] = d; setEntry(r, 1, e); }) << "il campo \"dispositivo.tipo\" della voce 2 ha il valore \"esterno\", non ammesso";
    QTest::newRow("no-cost") << mutated([](QJsonObject &r) { QJsonObject e = entryAt(r, 0); QJsonObject d = e["dispositivo"].toObject(); d.remove("costo"); e["dispositivo"] = d; setEntry(r, 0, e); }) << "manca il campo \"dispositivo.costo\" della voce 1.";
    QTest::newRow("scheda-no-g") << mutated([](QJsonObject &r) { QJsonObject e = entryAt(r, 0); QJsonObject s = e["schedaTecnica"].toObject(); s.remove("g"); e["schedaTecnica"] = s; setEntry(r, 0, e); }) << "manca il campo \"schedaTecnica.g\" della voce 1.";
    QTest::newRow("no-cf") << mutated([](QJsonObject &r) { r.remove("codiceFiscale"); }) << "manca il campo \"codiceFiscale\".";
    QTest::newRow("titolo") << mutated([](QJsonObject &r) { r["titolo"] = "usufruttuario"; }) << "il campo \"titolo\" ha il valore \"usufruttuario\", non ammesso (\"proprietario\", ";
    QTest::newRow("soggetto") << mutated([](QJsonObject &r) { r["soggetto"] = "Privato"; }) << "il campo \"soggetto\" ha il valore \"Privato\", non ammesso";
    QTest::newRow("end-date") << mutated([](QJsonObject &r) { r["fineLavori"] = "2024-02-30"; }) << "il campo \"fineLavori\" ha il valore \"2024-02-30\", non ammesso (una data aaaa-mm-gg o nessuna)";
    QTest::newRow("sent-date") << mutated([](QJsonObject &r) { r["dataInvio"] = "15/07/2024"; }) << "il campo \"dataInvio\" ha il valore \"15/07/2024\", non ammesso";
    QTest::newRow("year-fraction") << mutated([](QJsonObject &r) { r["annoSpesa"] = 2025.5; }) << "il campo \"annoSpesa\" non è un numero intero.";
    QTest::newRow("year-text") << mutated([](QJsonObject &r) { r["annoSpesa"] = "2025"; }) << "il campo \"annoSpesa\" non è un numero intero.";
    QTest::newRow("units-negative") << mutated([](QJsonObject &r) { r["unita"] = -1; }) << "il campo \"unita\" non è un numero intero.";
    QTest::newRow("cooling-text") << mutated([](QJsonObject &r) { r["raffrescamento"] = "sì"; }) << "il campo \"raffrescamento\" non è vero o falso";
    QTest::newRow("fees-text") << mutated([](QJsonObject &r) { r["speseTecniche"] = "molte"; }) << "il campo \"speseTecniche\" non è un importo.";
    QTest::newRow("origin") << mutated([](QJsonObject &r) { QJsonObject e = entryAt(r, 1); e["origineGtot"] = "stimato"; setEntry(r, 1, e); }) << "il campo \"origineGtot\" della voce 2 ha il valore \"stimato\", non ammesso";
    QTest::newRow("norma") << mutated([](QJsonObject &r) { QJsonObject e = entryAt(r, 0); QJsonObject d = e["dispositivo"].toObject(); d["norma"] = "EN 13561"; e["dispositivo"] = d; setEntry(r, 0, e); }) << "il campo \"dispositivo.norma\" della voce 1 ha il valore \"EN 13561\", non ammesso";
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
    file.close();

    const QString message = errorOf(loadPraticaFile(path));
    QVERIFY2(message.startsWith("Impossibile aprire la pratica \"rotta.brisola\": "),
        qPrintable(message));
    QVERIFY2(message.contains(expected), qPrintable(message));
}

void TestPraticaFile::unknownFieldsIgnored()
{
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
    const auto read = [](const std::function<void(QJsonObject &)> &change) {
        return praticaFromJson(mutated(change));
    };
    auto r = read([](QJsonObject &o) { o.remove("unita"); });
    QCOMPARE(errorOf(r), QString());
    QVERIFY(!std::get<Pratica>(r).unita);
    r = read([](QJsonObject &o) { o["speseTecniche"] = "1234,5"; });
    QCOMPARE(errorOf(r), QString());
    QCOMPARE(std::get<Pratica>(r).speseTecniche, std::optional<double>(1234.5));
    r = read([](QJsonObject &o) { o["speseTecniche"] = ""; });
    QCOMPARE(errorOf(r), QString());
    QVERIFY(!std::get<Pratica>(r).speseTecniche);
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
    const QByteArray oldBytes = before.readAll();
    before.close();

    Pratica big = samplePratica();
    for (int i = 0; i < 50; ++i)
        big.entries.push_back(big.entries.front());
    QVERIFY(praticaToJson(big).size() > 8192);

    rlimit saved {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const std::optional<QString> error = savePraticaFile(path, big);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(error.has_value());
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), oldBytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { "pratica.brisola" });
}

void TestPraticaFile::refusedValues_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    const QString longText(kMaxTextLength + 1, u'x');
    // clang-format off
    QTest::newRow("device-negative") << withField(0, "dispositivo.superficie", -2.5) << "il campo \"dispositivo.superficie\" della voce 1 ha il valore \"-2.5\", non ammesso";
    QTest::newRow("saving-huge")     << withField(1, "risparmio.valore", 1e300) << "il campo \"risparmio.valore\" della voce 2 ha il valore \"1e+300\", non ammesso (un numero da -1000000 a 1000000 kWh/anno).";
    QTest::newRow("saving-edge")     << withField(1, "risparmio.valore", -1000000.5) << "il campo \"risparmio.valore\" della voce 2 ha il valore";
    QTest::newRow("saving-text")     << withField(0, "risparmio.testo", "1e300") << "il campo \"risparmio.testo\" della voce 1 ha il valore \"1e300\"";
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
    QTest::newRow("tilt-ticked-10")  << withField(0, "inclinazione", "10.00") << "il campo \"inclinazione\" della voce 1 ha il valore \"10.00\", non ammesso (un numero da 15 a 75).";
    QTest::newRow("angle-91")        << withField(0, "angoloOstruzione", "91") << "il campo \"angoloOstruzione\" della voce 1";
    QTest::newRow("fin-side")        << withField(0, "latoAggettoVerticale", "SOPRA") << "il campo \"latoAggettoVerticale\" della voce 1";
    QTest::newRow("factor-1.5")      << withField(1, "fob", QJsonArray { "1.00", "1.00", "1.00", "1.00", "1.50", "1.00", "1.00", "1.00", "1.00" }) << "il campo \"fob\" della voce 2 ha il valore \"1.50\"";
    QTest::newRow("cost-negative")   << withField(0, "dispositivo.costo", -1) << "il campo \"dispositivo.costo\" della voce 1";
    QTest::newRow("scheda-g")        << withField(0, "schedaTecnica.g", 3) << "il campo \"schedaTecnica.g\" della voce 1";
    QTest::newRow("description-blank") << withField(1, "descrizione", "   ") << "il campo \"descrizione\" della voce 2";
    QTest::newRow("description-long") << withField(1, "descrizione", longText) << "il campo \"descrizione\" della voce 2 è lungo 301 caratteri, più dei 300 ammessi.";
    QTest::newRow("committente-long") << withField(-1, "committente", longText) << "il campo \"committente\" è lungo 301 caratteri";
    QTest::newRow("note-long")       << withField(-1, "note", QString(kMaxNoteLength + 1, u'a')) << "il campo \"note\" è lungo 20001 caratteri";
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
    rules.provinces = { "MI", "PG", "RM" };
    const QString message = errorOf(loadPraticaFile(path, rules));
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
    QCOMPARE(errorOf(praticaFromJson(bytes, rules)),
        "il campo \"provincia\" della voce 1 ha il valore \"PG\", non ammesso (una provincia "
        "dell'elenco del file di riferimento).");
    rules.provinces.push_back("PG");
    QCOMPARE(errorOf(praticaFromJson(bytes, rules)), QString());
    QCOMPARE(errorOf(praticaFromJson(bytes)), QString());
    // Values at the edges of the windows' ranges, and an element ticked whose
    // angle the dialog has not given yet, are a job the windows make.
    Pratica edges = samplePratica();
    edges.entries[0].eer = "0.60";
    edges.entries[0].area = "100.00";
    edges.entries[0].gtot = "0.70";
    edges.entries[0].tilt = "15.00";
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
    for (int i = 0; i < 1000000; ++i)
        bytes += i ? ",{}" : "{}";
    bytes += "]}";
    QCOMPARE(
        errorOf(praticaFromJson(bytes)), "la pratica ha 1000000 voci, più delle 10000 ammesse.");

    const QByteArray entry
        = QJsonDocument(entryAt(sampleObject(), 1)).toJson(QJsonDocument::Compact);
    QByteArray full = R"({"formato": "brisola-pratica", "versione": 1, "committente": "",
        "indirizzo": "", "note": "", "data": "2024-01-01", "voci": [)";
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
    const QByteArray name = QFile::encodeName(path);
    if (kind == "fifo") {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (kind == "zero-link") {
        QVERIFY(QFile::link("/dev/zero", path));
    } else if (kind == "folder") {
        QVERIFY(QDir(dir.path()).mkdir("ostile.brisola"));
    } else if (kind == "oversized") {
        // Sparse: one byte past the limit costs no disk.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(brisola::files::kReadLimitBytes + 1));
    }
    QCOMPARE(errorOf(loadPraticaFile(path)),
        "Impossibile aprire la pratica \"ostile.brisola\":\n" + reason);

    // The reader's limit is exact: a file of the limit itself is read.
    if (kind == "oversized") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(brisola::files::kReadLimitBytes));
        file.close();
        const auto bytes = brisola::files::readRegularFile(path);
        QVERIFY(std::holds_alternative<QByteArray>(bytes));
        QCOMPARE(std::get<QByteArray>(bytes).size(), brisola::files::kReadLimitBytes);
    }
}

QTEST_APPLESS_MAIN(TestPraticaFile)
#include "tst_praticafile.moc"
