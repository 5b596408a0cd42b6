// The incentives: the rules file as shipped and every kind of fault in one,
// the boundaries of each rule of Ecobonus and Conto Termico 3.0, how the
// entries' verdicts make the job's, the caps, the payment, the saving to
// declare, the ENEA deadline and the JSON of the command line; the results
// kept up to date entry by entry against the whole job judged again.
#include "incentivi/incentivi.h"
#include "incentivi/rulesfile.h"
#include "method/gtotclass.h"
#include "numbers/numfmt.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <limits>
#include <random>

using namespace brisola::incentivi;
using brisola::pratica::DeviceType;
using brisola::pratica::Pratica;
using brisola::pratica::PraticaEntry;

// Puts the type within reach of QVariant, which is how a test table stores a cell and QFETCH reads
// it back. The macro specialises a Qt template, so it stands at global scope, ahead of the first
// addColumn that uses the type.
Q_DECLARE_METATYPE(Esito)
Q_DECLARE_METATYPE(Pratica)

namespace {

// A file that cannot be opened comes back as an empty array with no message of its own; the fault
// shows in the callers, since shipped() fails to parse it and edited() finds no line in it, and
// both stop the program.
QByteArray shippedText()
{
    // The path comes from a macro set by the build and must be a string literal, because
    // QStringLiteral works at compile time.
    QFile file(QStringLiteral(BRISOLA_RULES_SOURCE));
    // Opened without the Text flag, so the parser sees the line endings just as they are on disk.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const Rules &shipped()
{
    // Parsed at the first call and kept until the program ends, so the reference handed out stays
    // valid for results and evaluations of any test. The lambda called on the spot lets the object
    // be const.
    static const Rules rules = [] {
        const QByteArray text = shippedText();
        // The view borrows the bytes of `text`, which therefore has to be a named local that
        // outlives the call.
        auto parsed = parseRules(std::string_view(text.constData(), text.size()), "regole");
        // Stops the whole program instead of failing one test, because no test of a verdict means
        // anything without the rules. The message goes through "%s", so a percent sign in it is
        // not taken as a format.
        if (auto *error = std::get_if<RulesError>(&parsed))
            qFatal("%s", error->message.c_str());
        return std::get<Rules>(parsed);
    }();
    return rules;
}

// The shipped file with one line changed: `line` replaced by `by` (removed
// when `by` is empty).
std::string edited(const std::string &line, const std::string &by)
{
    // `line` is searched as plain text and its first match counts, so giving the start of a row is
    // enough: the rest of the row, up to its newline, goes away with it.
    std::string text = shippedText().toStdString();
    const std::size_t at = text.find(line);
    // Without this stop, a row renamed in the shipped file would leave the text unedited, and the
    // test would be checking a fault that is not there.
    if (at == std::string::npos)
        qFatal("no line %s", line.c_str());
    // The newline is counted into the part replaced and put back after `by`. With an empty `by`
    // the row goes together with its newline, so no blank line is left and the rows after it move
    // up by one.
    const std::size_t end = text.find('\n', at);
    text.replace(at, end - at + 1, by.empty() ? std::string() : by + "\n");
    return text;
}

// An entry admitted by both schemes: external, SUD, class 3 on glass C.
PraticaEntry entry(const std::string &description, double cost = 1000.0, double area = 4.0)
{
    // The default cost over the default area is 1000 / 4 = 250 €/m², right at the Conto Termico
    // ceiling, so the whole cost counts and the incentive is 40 % of it, 400 €.
    PraticaEntry e;
    e.description = description;
    e.exposure = "SUD";
    // Class 2 by itself, while the glass C value below gives class 3. The two differ on purpose of
    // comparison: a result shows which of them the class was taken from.
    e.gtot = "0.20";
    e.gtotGlassC = "0.12";
    e.deviceType = DeviceType::Esterna;
    e.deviceArea = area;
    e.cost = cost;
    // Text and number agree here, but the tests that vary the saving change the number alone and
    // expect the totals to follow it.
    e.savingText = "10.00";
    e.saving = 10.0;
    return e;
}

// A job admitted by both schemes: a private owner's main residence on a shop
// (C/1), windows compliant, the expense in 2026.
Pratica job(std::vector<PraticaEntry> entries)
{
    // The year of the expense is left unset, so it is taken from the end of works, 2026. With an
    // owner and a main residence that gives the 50 % rate the tests below count on.
    Pratica p;
    p.date = "2026-06-01";
    p.titolo = "proprietario";
    p.abitazionePrincipale = true;
    p.categoriaCatastale = "C/1";
    p.fineLavori = "2026-06-30";
    p.soggetto = "privato";
    p.serramentiConformi = true;
    p.entries = std::move(entries);
    return p;
}

// One string lets a test look for a fragment whatever its position among the reasons. A verdict
// without reasons gives an empty string, which is how the tests check that nothing was objected.
QString reasons(const Verdict &v)
{
    QStringList out;
    for (const std::string &m : v.motivi)
        out << QString::fromStdString(m);
    return out.join(" | ");
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs each as a test. There is no
// init or cleanup slot: a test builds its own job, and what they share is the constant rules from
// shipped().
class TestIncentivi : public QObject {
    Q_OBJECT

private slots:
    void shippedRules();
    // A slot whose name ends in _data is not a test: Qt Test calls it first to fill the table,
    // then runs the slot of the same name once per row. Renaming one of the two breaks the pair.
    void rulesFaults_data();
    void rulesFaults();
    void rulesFileFound();
    void entryBoundaries_data();
    void entryBoundaries();
    void cadastralGroups_data();
    void cadastralGroups();
    void subjects();
    void rateByYear_data();
    void rateByYear();
    void jobCombination();
    void ecobonusCap();
    void contoTermicoCapAndEU();
    void paymentBoundary_data();
    void paymentBoundary();
    void savingToDeclare();
    void eneaDeadline_data();
    void eneaDeadline();
    void json();
    void exactSum();
    void keptUpToDate_data();
    void keptUpToDate();
};

// Pins the figures the other tests take for granted. When the rules file is updated, this test
// tells a changed figure apart from a changed calculation.
void TestIncentivi::shippedRules()
{
    const Rules &r = shipped();
    QCOMPARE(r.edition, std::string("2025-12-16"));
    // QCOMPARE on doubles allows a tiny relative difference, so these checks do not depend on the
    // last bit of the parsed decimals. Where the last bit matters, the tests below use == inside
    // QVERIFY.
    QCOMPARE(r.ecobonus.gtotMax, 0.35);
    QCOMPARE(r.ecobonus.maxDeduction, 60000.0);
    QCOMPARE(r.ecobonus.shares, 10);
    QCOMPARE(r.ecobonus.eneaDays, 90);
    QCOMPARE(r.ecobonus.exposuresToCheck.at(0).name, std::string("P-ORIZZONTALE"));
    // Percentages are kept as fractions: 40% in the file is 0.4 here, and 100% is 1.0.
    QCOMPARE(r.contoTermico.percent, 0.4);
    QCOMPARE(r.contoTermico.percentArt11c2, 1.0);
    QCOMPARE(r.contoTermico.costMaxPerM2, 250.0);
    QCOMPARE(r.contoTermico.maxIncentive, 90000.0);
    QCOMPARE(r.contoTermico.euIncrease, 0.1);
    QCOMPARE(r.contoTermico.singlePaymentMax, 15000.0);
    QCOMPARE(r.contoTermico.shares, 5);
    QCOMPARE(r.contoTermico.minClass, 3);
    QCOMPARE(
        r.contoTermico.exposuresToCheck.at(0).reason, std::string("ammessa solo da est-sud-est"));
}

// `text` is a whole rules file with one fault in it, `expected` a fragment of the message it must
// cause. An empty `expected` marks a file that has to be accepted.
void TestIncentivi::rulesFaults_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The messages hold accented letters and «», so the expected text is decoded as UTF-8.
    const auto row = [](const char *name, const std::string &text, const char *expected) {
        QTest::newRow(name) << QString::fromStdString(text) << QString::fromUtf8(expected);
    };
    // A rule valid in every year is required: with its single row gone the file is refused, and
    // the message names scheme and rule, as there is no line to point at.
    row("missing row", edited("ecobonus,gtot massimo sul vetro C", ""),
        "manca la regola «ecobonus / gtot massimo sul vetro C».");
    // One year's rows gone: no fault, that year has no rate (checked below).
    row("year without rows", edited("ecobonus,aliquota altri immobili,30%", ""), "");
    // The value is quoted so that its comma does not split the field. The row keeps six fields and
    // gets as far as the number check.
    row("decimal comma",
        edited(
            "ecobonus,gtot massimo sul vetro C", "ecobonus,gtot massimo sul vetro C,\"0,35\",,,x"),
        "riga 6: il valore «0,35» di «ecobonus / gtot massimo sul vetro C» non è un numero");
    // A bare 40 is refused instead of being read as 40 % or as a factor of 40.
    row("percent without sign",
        edited("conto termico,percentuale della spesa",
            "conto termico,percentuale della spesa,40,,,x"),
        "il valore «40» di «conto termico / percentuale della spesa» non è una percentuale");
    // Well written as a percentage, so it is the range check that has to refuse it.
    row("percent over 100",
        edited("conto termico,maggiorazione componenti UE",
            "conto termico,maggiorazione componenti UE,110%,,,x"),
        "non è una percentuale da 0% a 100%");
    // A number of yearly payments must be whole: 2.5 passes as a decimal but not as a count from 1
    // to 100.
    row("shares fraction",
        edited("conto termico,rate annuali", "conto termico,rate annuali,2.5,,,x"),
        "il valore «2.5» di «conto termico / rate annuali» non è un numero intero da 1 a 100.");
    // Two bars in a row leave an empty item between EST and SUD; the list is refused, not
    // shortened to two items.
    row("empty list item",
        edited("ecobonus,esposizioni ammesse", "ecobonus,esposizioni ammesse,EST||SUD,,,x"),
        "non è un elenco \"a|b|c\"");
    // Items of a category list are checked one by one for the slash: C/7 is well formed, and the
    // message still names the C6 beside it.
    row("bad category",
        edited("conto termico,categorie escluse", "conto termico,categorie escluse,C6|C/7,,,x"),
        "la categoria «C6» di «conto termico / categorie escluse» non è nella forma");
    // Years have four digits, so 27 is not completed to 2027.
    row("bad year",
        edited("ecobonus,aliquota altri immobili,30%",
            "ecobonus,aliquota altri immobili,30%,27,2027,x"),
        "«valido_dal» «27» non è un anno (aaaa) né vuoto.");
    row("years reversed",
        edited("ecobonus,aliquota altri immobili,30%",
            "ecobonus,aliquota altri immobili,30%,2028,2027,x"),
        "«valido_dal» 2028 viene dopo «valido_al» 2027.");
    row("years overlap",
        edited("ecobonus,aliquota altri immobili,30%",
            "ecobonus,aliquota altri immobili,30%,2026,2027,x"),
        "gli anni della regola «ecobonus / aliquota altri immobili» si sovrappongono a quelli "
        "della riga 9.");
    // 2025 is a good year in itself; the fault is that this rule does not take one. A maximum
    // bound to a year would leave the other years without any.
    row("fixed rule by year",
        edited("ecobonus,detrazione massima", "ecobonus,detrazione massima,60000,2025,,x"),
        "non cambia con l'anno");
    row("twice",
        edited("ecobonus,detrazione massima",
            "ecobonus,detrazione massima,60000,,,x\necobonus,detrazione massima,50000,,,y"),
        "riga 13: la regola «ecobonus / detrazione massima» compare già alla riga 12.");
    // The genuine row is kept before the invented one; otherwise the file would also lack a
    // required rule, and that fault could be the one reported.
    row("unknown rule",
        edited("ecobonus,detrazione massima",
            "ecobonus,detrazione massima,60000,,,x\necobonus,detrazione minima,1,,,y"),
        "riga 13: regola sconosciuta «ecobonus / detrazione minima».");
    // Two commas after 60000 make two empty fields, five in all: one short of the six a row has.
    row("five fields", edited("ecobonus,detrazione massima", "ecobonus,detrazione massima,60000,,"),
        "riga 12: 5 campi invece di 6");
    row("open quote",
        edited("ecobonus,detrazione massima", "ecobonus,detrazione massima,\"60000,,,x"),
        "riga 12: virgolette non chiuse.");
    // With the header row removed, the row after it comes first and must not be taken for a
    // header.
    row("no header", edited("schema,voce,valore", ""), "riga 1: manca l'intestazione");
    row("empty", std::string(), "il file è vuoto.");
}

void TestIncentivi::rulesFaults()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // Kept in a named string so that the text is still there while the parser reads it.
    const std::string csv = text.toStdString();
    // The second argument is the name the messages show to the user, and it is looked for in the
    // prefix checked below.
    const auto parsed = parseRules(csv, "prova.csv");
    if (expected.isEmpty()) {
        // One year's rows gone: a file still usable, the year without a rate.
        QVERIFY(std::holds_alternative<Rules>(parsed));
        const Rules &r = std::get<Rules>(parsed);
        // The row removed was the one holding 2027, so the lookup finds no range with that year
        // and returns nothing, instead of borrowing the rate of a year nearby.
        QVERIFY(!rateForYear(r.ecobonus.rateOther, 2027));
        Pratica p = job({ entry("A") });
        // Not a main residence, so the rate is looked up among those for other buildings, the ones
        // with the gap. The stated year 2027 goes before the end of works, which is still in 2026.
        p.abitazionePrincipale = false;
        p.annoSpesa = 2027;
        const Result result = evaluate(p, r);
        QVERIFY(!result.ecobonus.aliquota);
        QVERIFY(!result.ecobonus.detrazione);
        // A missing rate puts the job among those to check; it is no ground for refusing it.
        QCOMPARE(result.ecobonus.verdict.esito, Esito::DaVerificare);
        QVERIFY(reasons(result.ecobonus.verdict)
                    .contains("l'anno della spesa 2027 è fuori da ogni riga"));
        // The checks after this point expect an error, so the accepted file has to leave here.
        return;
    }
    QVERIFY(std::holds_alternative<RulesError>(parsed));
    const QString message = QString::fromStdString(std::get<RulesError>(parsed).message);
    // The beginning is common to all faults and must match exactly; the part proper to each row is
    // then searched anywhere in the message, which may say more after it.
    QVERIFY2(
        message.startsWith("Il file delle regole degli incentivi «prova.csv» non si può usare: "),
        qPrintable(message));
    QVERIFY2(message.contains(expected), qPrintable(message));
}

void TestIncentivi::rulesFileFound()
{
    // Beside the program, unless the working directory has one.
    QTemporaryDir work;
    // Both directories are temporary and are deleted, with the copies in them, when these objects
    // go out of scope.
    QTemporaryDir exe;
    // The working directory belongs to the whole process, so it is noted here to be put back for
    // the tests that follow.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work.path()));
    const QString beside = exe.filePath("regole-incentivi.csv");
    QVERIFY(QFile::copy(QStringLiteral(BRISOLA_RULES_SOURCE), beside));
    // Asked while the working directory is still empty, so the file beside the program is the one
    // to be found. The copy made next must not move above this call.
    const QString found = locateRulesFile(exe.path());
    QVERIFY(QFile::copy(beside, work.filePath("regole-incentivi.csv")));
    const QString local = locateRulesFile(exe.path());
    // Put back before the comparisons: a failing QCOMPARE returns from the function at once, and
    // the process would be left in a directory about to be deleted.
    QVERIFY(QDir::setCurrent(previous));
    QCOMPARE(found, beside);
    QCOMPARE(local, work.filePath("regole-incentivi.csv"));
    QVERIFY(std::holds_alternative<Rules>(loadRulesFile(beside)));

    const auto missing = loadRulesFile(exe.filePath("altre.csv"));
    // The message gives the bare file name, not the full path. std::get also checks that an error
    // came back, as it throws when the variant holds rules.
    QCOMPARE(std::get<RulesError>(missing).message,
        std::string("Impossibile leggere il file delle regole degli incentivi «altre.csv»: il "
                    "file non esiste."));
    // An empty path has a message of its own, that no file was found, distinct from a named file
    // that does not exist.
    QVERIFY(std::get<RulesError>(loadRulesFile(QString())).message.find("non è stato trovato")
        != std::string::npos);
}

// Each row changes one field of an entry both schemes admit, so a verdict other than admitted can
// come from that field alone.
void TestIncentivi::entryBoundaries_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<Esito>("ecobonus");
    QTest::addColumn<Esito>("contoTermico");
    QTest::addColumn<QString>("reason");
    const Esito A = Esito::Ammessa, N = Esito::NonAmmessa, V = Esito::DaVerificare;
    // clang-format off
    QTest::newRow("gtot C 0.35") << "gtotC" << "0.35" << A << N << "classe 1 sul vetro C (gtot 0,35): richiesta la classe 3 o superiore";
    // With the row before, this fixes the Ecobonus limit as inclusive: 0.35 passes, 0.36 does not.
    // Conto Termico refuses both, since either is class 1.
    QTest::newRow("gtot C 0.36") << "gtotC" << "0.36" << N << N << "gtot sul vetro C 0,36 oltre il limite di 0,35";
    // With the next row, the edge between classes 2 and 3: 0.15 is still class 2 and refused by
    // Conto Termico, 0.14 is class 3 and admitted. Ecobonus does not look at the class.
    QTest::newRow("gtot C 0.15") << "gtotC" << "0.15" << A << N << "classe 2 sul vetro C (gtot 0,15)";
    QTest::newRow("gtot C 0.14") << "gtotC" << "0.14" << A << A << "";
    // A missing value is a question, not a refusal, in both schemes, even though the entry has a
    // gtot of its own.
    QTest::newRow("gtot C missing") << "gtotC" << "" << V << V << "gtot sul vetro C non indicato";
    // The same exposure is judged differently: admitted outright by Ecobonus, but on the list to
    // check in Conto Termico, with the reason given in the rules file.
    QTest::newRow("EST") << "exposure" << "EST" << A << V << "esposizione EST da verificare (ammessa solo da est-sud-est)";
    QTest::newRow("SUD-EST") << "exposure" << "SUD-EST" << A << A << "";
    QTest::newRow("OVEST") << "exposure" << "OVEST" << A << A << "";
    QTest::newRow("horizontal") << "exposure" << "P-ORIZZONTALE" << V << V << "esposizione P-ORIZZONTALE da verificare";
    QTest::newRow("north") << "exposure" << "NORD" << N << N << "esposizione NORD non ammessa (ammesse: ";
    // This text stands for a choice not made and is treated as a missing exposure, not as an
    // unknown one.
    QTest::newRow("no exposure") << "exposure" << "Seleziona" << V << V << "esposizione non indicata";
    QTest::newRow("internal") << "type" << "interna" << A << N << "schermatura interna non ammessa (ammesse: esterna, integrata)";
    QTest::newRow("integrated") << "type" << "integrata" << A << A << "";
    // The value is empty because the test clears the cost whatever the cell holds. Ecobonus can
    // judge the entry without it, Conto Termico cannot work out an incentive.
    QTest::newRow("no cost") << "cost" << "" << A << V << "costo mancante";
    // An area of zero counts as missing. Conto Termico needs the cost per square metre, which zero
    // cannot give.
    QTest::newRow("no area") << "area" << "0" << A << V << "superficie del dispositivo mancante";
    // clang-format on
}

void TestIncentivi::entryBoundaries()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(Esito, ecobonus);
    QFETCH(Esito, contoTermico);
    QFETCH(QString, reason);
    PraticaEntry e = entry("Soggiorno");
    const std::string v = value.toStdString();
    if (field == "gtotC")
        e.gtotGlassC = v;
    else if (field == "exposure")
        e.exposure = v;
    else if (field == "type")
        e.deviceType = *brisola::pratica::deviceTypeFromText(v);
    else if (field == "cost")
        e.cost.reset();
    else if (field == "area")
        e.deviceArea = 0.0;
    // A job with a single entry, so its results are at index 0.
    const Result r = evaluate(job({ e }), shipped());
    const EntryResult &voce = r.voci.at(0);
    QCOMPARE(voce.ecobonus.esito, ecobonus);
    QCOMPARE(voce.contoTermico.esito, contoTermico);
    // Two verdicts without reasons leave just the separator. Comparing with it makes a row without
    // an expected reason fail on a stray reason from either scheme.
    const QString all = reasons(voce.ecobonus) + " | " + reasons(voce.contoTermico);
    if (reason.isEmpty())
        QCOMPARE(all, QString(" | "));
    else
        QVERIFY2(all.contains(reason), qPrintable(all));
    // An entry's incentive only when admitted.
    QCOMPARE(voce.incentivo.has_value(), contoTermico == Esito::Ammessa);
    // The class is the glass-C one when known.
    QCOMPARE(voce.classeSuVetroC, !e.gtotGlassC.empty());
    // Without a value on glass C the class falls back on the entry's own gtot, 0.20, which is
    // class 2. Otherwise it is computed here from the glass C text, so refused entries are
    // expected to show a class too.
    QCOMPARE(voce.classe,
        std::optional<int>(e.gtotGlassC.empty()
                ? 2
                : brisola::calc::gtotClass(*brisola::calc::parseDecimal(e.gtotGlassC))));
}

// Three outcomes are kept apart: a category within the tertiary scope, one that exists but is
// outside it, and one that cannot be judged because it is missing, badly written or not in the
// register.
void TestIncentivi::cadastralGroups_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<Esito>("contoTermico");
    QTest::addColumn<QString>("reason");
    const Esito A = Esito::Ammessa, N = Esito::NonAmmessa, V = Esito::DaVerificare;
    const char *outside = "fuori dall'ambito terziario";
    // clang-format off
    QTest::newRow("A/2") << "A/2" << N << outside;
    // The exception in its group: A/2 and A/11 are refused, so a test on the letter alone would
    // not do. D/9 among the D and E/1 among the E are the same kind of case.
    QTest::newRow("A/10") << "A/10" << A << "";
    QTest::newRow("A/11") << "A/11" << N << outside;
    QTest::newRow("B/1") << "B/1" << A << "";
    QTest::newRow("C/1") << "C/1" << A << "";
    QTest::newRow("C/6") << "C/6" << N << outside;
    QTest::newRow("C/7") << "C/7" << N << outside;
    QTest::newRow("D/8") << "D/8" << A << "";
    QTest::newRow("D/9") << "D/9" << N << outside;
    QTest::newRow("E/1") << "E/1" << A << "";
    QTest::newRow("E/2") << "E/2" << N << outside;
    QTest::newRow("E/4") << "E/4" << N << outside;
    QTest::newRow("E/6") << "E/6" << N << outside;
    QTest::newRow("F/1") << "F/1" << N << outside;
    // Case and surrounding blanks are evened out before the lookup, so this is judged as D/1.
    QTest::newRow("lower case, blanks") << " d/1 " << A << "";
    // Badly written, unlike the next row, which has the right form but a number that does not
    // exist. The two have different messages, and both leave the entry to check, not refused.
    QTest::newRow("no slash") << "A2" << V << "categoria catastale \"A2\" non riconosciuta: va scritta come A/2, C/1 o D/8";
    QTest::newRow("unknown") << "B/9" << V << "categoria catastale \"B/9\" inesistente";
    QTest::newRow("group G") << "G/1" << V << "inesistente";
    QTest::newRow("empty") << "" << V << "categoria catastale non indicata";
    // clang-format on
}

void TestIncentivi::cadastralGroups()
{
    QFETCH(QString, category);
    QFETCH(Esito, contoTermico);
    QFETCH(QString, reason);
    Pratica p = job({ entry("A") });
    p.categoriaCatastale = category.toStdString();
    const Result r = evaluate(p, shipped());
    QCOMPARE(r.voci.at(0).contoTermico.esito, contoTermico);
    QCOMPARE(r.voci.at(0).ecobonus.esito, Esito::Ammessa); // the category is not an Ecobonus rule
    const QString all = reasons(r.voci.at(0).contoTermico);
    // A row without an expected reason must have none at all. Searching for an empty string would
    // be true of any text and prove nothing, hence the two branches.
    QVERIFY2(reason.isEmpty() ? all.isEmpty() : all.contains(reason), qPrintable(all));
    // A public administration is admitted on any building.
    p.soggetto = "pubblica amministrazione";
    // This runs after each row, so it also covers the categories that are empty, misspelt or
    // nonexistent: for a public administration the category is not looked at.
    QCOMPARE(evaluate(p, shipped()).voci.at(0).contoTermico.esito, Esito::Ammessa);
}

void TestIncentivi::subjects()
{
    // 1000 € on 4 m² is 250 €/m², at the cap: 40 % of 1000 €, 100 % for art. 11 c. 2.
    Pratica p = job({ entry("A", 1000.0, 4.0), entry("B", 3000.0, 4.0) });
    // Entry A is at the ceiling exactly and entry B at three times it, so both come to 250 × 4 ×
    // 0.4 = 400 €.
    Result r = evaluate(p, shipped());
    QCOMPARE(*r.voci.at(0).incentivo, 400.0);
    QCOMPARE(*r.voci.at(1).incentivo, 400.0); // 750 €/m² counts 250 €/m²
    QCOMPARE(*r.contoTermico.incentivo, 800.0);

    p.soggetto = "pubblica amministrazione";
    p.art11c2 = true;
    r = evaluate(p, shipped());
    // The percentage rises to 100 % while the ceiling per square metre stays: 250 × 4 × 1 = 1000
    // €.
    QCOMPARE(*r.voci.at(0).incentivo, 1000.0);
    p.soggetto = "privato"; // art. 11 c. 2 is for public administrations only
    QCOMPARE(*evaluate(p, shipped()).voci.at(0).incentivo, 400.0);

    // The flag for art. 11 is still set from above and must make no difference for a company
    // either.
    p.soggetto = "impresa";
    r = evaluate(p, shipped());
    QCOMPARE(r.voci.at(0).contoTermico.esito, Esito::DaVerificare);
    QVERIFY(reasons(r.voci.at(0).contoTermico)
                .contains("soggetto impresa da verificare: si applica l'intensità di aiuto "
                          "dell'art. 27, che il programma non calcola"));
    QCOMPARE(r.contoTermico.verdict.esito, Esito::DaVerificare);
    // With no entry admitted the amount is absent, not zero: nothing could be calculated, which is
    // not the same as an incentive of 0 €. The number of payments follows it.
    QVERIFY(!r.contoTermico.incentivo);
    QVERIFY(!r.contoTermico.rate);

    p.soggetto.clear();
    QVERIFY(
        reasons(evaluate(p, shipped()).voci.at(0).contoTermico).contains("soggetto non indicato"));
    p.soggetto = "privato";
    // The windows concern the whole job, so each entry is refused for the same reason, and with
    // all entries refused the job is refused too.
    p.serramentiConformi = false;
    r = evaluate(p, shipped());
    QCOMPARE(r.voci.at(0).contoTermico.esito, Esito::NonAmmessa);
    QCOMPARE(r.contoTermico.verdict.esito, Esito::NonAmmessa);
    QVERIFY(reasons(r.voci.at(0).contoTermico).contains("D.M. 26/06/2015"));
}

// A rate depends on the year, the title and whether it is the main residence. A zero in the last
// column stands for no rate at all, and a year of 0 for no year stated.
void TestIncentivi::rateByYear_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("titolo");
    QTest::addColumn<bool>("mainResidence");
    QTest::addColumn<double>("rate"); // 0: none
    // clang-format off
    QTest::newRow("2025 main") << 2025 << "proprietario" << true << 0.5;
    QTest::newRow("2025 other") << 2025 << "proprietario" << false << 0.36;
    // A holder of a real right is on a par with the owner; the tenant in the next row gets the
    // ordinary rate even for a main residence.
    QTest::newRow("2026 real right") << 2026 << "titolare di diritto reale" << true << 0.5;
    QTest::newRow("2026 tenant") << 2026 << "inquilino" << true << 0.36;
    // In 2027 the main residence goes down to 36 %, still apart from the 30 % of other buildings.
    QTest::newRow("2027 main") << 2027 << "proprietario" << true << 0.36;
    QTest::newRow("2027 other") << 2027 << "comodatario" << false << 0.30;
    QTest::newRow("2024") << 2024 << "proprietario" << true << 0.0;
    QTest::newRow("2028") << 2028 << "proprietario" << false << 0.0;
    // For a main residence the title decides between two rates, so without it there is none. In
    // the next row the ordinary rate applies whatever the title, and its absence does not matter.
    QTest::newRow("no title") << 2026 << "" << true << 0.0;
    QTest::newRow("no title, other") << 2026 << "" << false << 0.36;
    QTest::newRow("no year") << 0 << "proprietario" << true << 0.0;
    // clang-format on
}

void TestIncentivi::rateByYear()
{
    QFETCH(int, year);
    QFETCH(QString, titolo);
    QFETCH(bool, mainResidence);
    QFETCH(double, rate);
    Pratica p = job({ entry("A", 1000.0) });
    p.titolo = titolo.toStdString();
    p.abitazionePrincipale = mainResidence;
    // Cleared so that the stated year is the sole source of the year; otherwise the row without a
    // year would fall back on 2026 from job().
    p.fineLavori.clear();
    if (year)
        p.annoSpesa = year;
    const Result r = evaluate(p, shipped());
    const QString why = reasons(r.ecobonus.verdict);
    // The admitted expense is known even when the rate is not, so it is checked for all rows
    // before they part ways.
    QCOMPARE(r.ecobonus.spesaAmmessa, std::optional<double>(1000.0));
    // Exact comparison is fine here: the zero is a literal from the table, not the result of a
    // calculation.
    if (rate == 0.0) {
        QVERIFY(!r.ecobonus.aliquota);
        QVERIFY(!r.ecobonus.detrazione && !r.ecobonus.rataAnnua);
        QCOMPARE(r.ecobonus.verdict.esito, Esito::DaVerificare);
        QVERIFY2(why.contains("aliquota da verificare"), qPrintable(why));
    } else {
        QCOMPARE(r.ecobonus.aliquota, std::optional<double>(rate));
        // The cost of 1000 € and the absence of fees make the deduction the rate times a thousand,
        // well below the cap.
        QCOMPARE(*r.ecobonus.detrazione, rate * 1000.0);
        QCOMPARE(r.ecobonus.verdict.esito, Esito::Ammessa);
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }
    // Without a stated year, the year of the end of works.
    if (year) {
        // Second pass with the year given by the end of works alone. The two optionals are
        // compared whole, so years without a rate, such as 2024, must stay without one.
        p.annoSpesa.reset();
        p.fineLavori = std::to_string(year) + "-12-31";
        QCOMPARE(evaluate(p, shipped()).ecobonus.aliquota, r.ecobonus.aliquota);
    }
}

void TestIncentivi::jobCombination()
{
    // Three entries that the schemes treat differently: one refused by both, one to check in both,
    // and one without a cost, admitted by Ecobonus and to check in Conto Termico.
    PraticaEntry north = entry("Nord");
    north.exposure = "NORD";
    PraticaEntry unknown = entry("Senza gtot C");
    unknown.gtotGlassC.clear();
    PraticaEntry noCost = entry("Senza costo");
    noCost.cost.reset();

    Pratica p = job({ entry("A", 1000.0), north, noCost });
    p.speseTecniche = 200.0;
    Result r = evaluate(p, shipped());
    QCOMPARE(r.ecobonus.verdict.esito, Esito::Ammessa); // a missing cost decides nothing
    // 1000 € from entry A and 200 € of fees. The refused entry adds nothing, and the one without a
    // cost is admitted but has no amount to add. Half of it is the 600 € below, and a tenth of
    // that the 60 € a year.
    QCOMPARE(*r.ecobonus.spesaAmmessa, 1200.0); // the admitted costs and the fees
    QCOMPARE(*r.ecobonus.detrazione, 600.0);
    QCOMPARE(*r.ecobonus.rataAnnua, 60.0);
    QVERIFY(reasons(r.ecobonus.verdict).contains("costo mancante per la voce \"Senza costo\""));
    // One entry to check is enough to leave the job to check, although another is admitted and has
    // an incentive.
    QCOMPARE(r.contoTermico.verdict.esito, Esito::DaVerificare);
    QVERIFY(reasons(r.contoTermico.verdict).contains("voce da verificare: \"Senza costo\""));
    QCOMPARE(*r.contoTermico.incentivo, 400.0); // over the admitted entries only

    p.entries = { entry("A"), unknown };
    r = evaluate(p, shipped());
    QCOMPARE(r.ecobonus.verdict.esito, Esito::DaVerificare);
    // The entry to check has a cost of 1000 € that is left out of the sum; the fees of 200 € are
    // still set from above.
    QCOMPARE(*r.ecobonus.spesaAmmessa, 1200.0);

    p.entries = { north, north };
    r = evaluate(p, shipped());
    QCOMPARE(r.ecobonus.verdict.esito, Esito::NonAmmessa);
    // The fees alone do not make an expense: with no entry admitted the sum is absent, not 200 €.
    QVERIFY(!r.ecobonus.spesaAmmessa && !r.ecobonus.detrazione && !r.ecobonus.rataAnnua);
    QVERIFY(reasons(r.ecobonus.verdict).contains("nessuna voce ammessa"));

    p.entries = { north, unknown };
    r = evaluate(p, shipped());
    // A refused entry beside one to check does not settle the job, since the open one may still be
    // admitted. The amounts stay absent until then.
    QCOMPARE(r.ecobonus.verdict.esito, Esito::DaVerificare);
    QVERIFY(!r.ecobonus.spesaAmmessa);
    QCOMPARE(r.ecobonus.aliquota, std::optional<double>(0.5)); // the rate does not need an entry
}

void TestIncentivi::ecobonusCap()
{
    // 50 %: 120.000 € gives exactly the cap, a cent more stays at it.
    for (const auto &[cost, deduction, capped] :
        { std::tuple { 119999.98, 59999.99, false }, std::tuple { 120000.0, 60000.0, false },
            std::tuple { 120000.02, 60000.0, true }, std::tuple { 500000.0, 60000.0, true } }) {
        // The single entry keeps its area of 4 m², so its cost per square metre is far over the
        // Conto Termico ceiling; Ecobonus has no such ceiling and counts the cost in full.
        const Result r = evaluate(job({ entry("A", cost) }), shipped());
        QCOMPARE(*r.ecobonus.detrazione, deduction);
        // 59999.99 / 10 is 5999.999, so even the case below the cap needs rounding, to 6000.00.
        QCOMPARE(*r.ecobonus.rataAnnua, brisola::calc::roundToCent(deduction / 10));
        // The reason must appear when something was cut off, not when the cap is just reached:
        // 120000.00 gives 60000 without it, 120000.02 gives 60000.01 and is cut.
        QCOMPARE(reasons(r.ecobonus.verdict).contains("detrazione limitata a 60.000,00 €"), capped);
    }
    // The yearly share is the rounded total over ten, rounded again:
    // 36 % of 1234.57 € is 444.4452 €, shown 444.45 €, a share of 44.445 €, shown 44.45 €.
    Pratica p = job({ entry("A", 1234.57) });
    // Drops the rate to the 36 % of other buildings in 2026.
    p.abitazionePrincipale = false;
    const Result r = evaluate(p, shipped());
    // The deduction itself is kept unrounded, so the test rounds it before comparing.
    QCOMPARE(brisola::calc::roundToCent(*r.ecobonus.detrazione), 444.45);
    // This tells the two orders of rounding apart: a tenth of the unrounded 444.4452 would be
    // 44.44452, shown 44.44.
    QCOMPARE(*r.ecobonus.rataAnnua, 44.45);
}

void TestIncentivi::contoTermicoCapAndEU()
{
    // 40 % × 250 €/m² × 900 m² = 90.000 €: the cap exactly; 901 m² is over it.
    Result r = evaluate(job({ entry("A", 225000.0, 900.0) }), shipped());
    QCOMPARE(*r.contoTermico.incentivo, 90000.0);
    QVERIFY(!reasons(r.contoTermico.verdict).contains("limitato"));
    r = evaluate(job({ entry("A", 225250.0, 901.0) }), shipped());
    // The entry keeps its own 90100 €; the cap is applied to the sum of the job and is not passed
    // back to the entries.
    QCOMPARE(*r.voci.at(0).incentivo, 90100.0);
    QCOMPARE(*r.contoTermico.incentivo, 90000.0);
    QVERIFY(reasons(r.contoTermico.verdict).contains("incentivo limitato a 90.000,00 €"));

    // The EU increase comes after the cap, on the share of the capped sum from
    // EU entries: 60.000 + 60.000 capped to 90.000, half of it EU, +10 % of 45.000.
    PraticaEntry eu = entry("UE", 150000.0, 600.0);
    eu.euComponents = true;
    r = evaluate(job({ eu, entry("B", 150000.0, 600.0) }), shipped());
    // 90000 + 4500. The increase can therefore take the incentive over the 90000 € maximum, and a
    // second cut after it would break this.
    QCOMPARE(*r.contoTermico.incentivo, 94500.0);
    QCOMPARE(*r.contoTermico.rate, 5);
    // The order of cap and increase is a choice of the program, so the verdict must tell the user
    // about it when the cap comes into play.
    QVERIFY(reasons(r.contoTermico.verdict).contains("il programma la applica dopo"));
    // Below the cap: +10 % of the EU entry's own incentive.
    PraticaEntry small = entry("UE", 1000.0, 4.0);
    small.euComponents = true;
    r = evaluate(job({ small, entry("B", 1000.0, 4.0) }), shipped());
    // 400 + 400 is under the cap, so only the EU entry's own 400 € is increased, by 40 €. The note
    // on the order is of no use here, and the verdict stays plainly admitted.
    QCOMPARE(*r.contoTermico.incentivo, 840.0);
    QCOMPARE(r.contoTermico.verdict.esito, Esito::Ammessa);
}

void TestIncentivi::paymentBoundary_data()
{
    QTest::addColumn<double>("cost");
    QTest::addColumn<int>("shares");
    QTest::addColumn<double>("share");
    // 40 % of the cost at 100 €/m²: 37.500 € gives 15.000,00 €.
    QTest::newRow("15000.00") << 37500.0 << 1 << 15000.0;
    // 40 % of 37500.01 is 15000.004, over the limit as a number but not once rounded to the cent.
    // The limit is applied to the amount as shown, so one payment is left.
    QTest::newRow("15000.004, shown 15000.00") << 37500.01 << 1 << 15000.0;
    // 15000.012 is shown as 15000.01, one cent over, so the incentive is spread over five years:
    // 15000.01 / 5 = 3000.002, shown 3000.00.
    QTest::newRow("15000.012") << 37500.03 << 5 << 3000.0;
    QTest::newRow("14999.99") << 37499.975 << 1 << 14999.99;
}

void TestIncentivi::paymentBoundary()
{
    QFETCH(double, cost);
    QFETCH(int, shares);
    QFETCH(double, share);
    // An area of 375 m² keeps these costs near 100 €/m², under the ceiling of 250, so the amount
    // is steered by the cost alone.
    const Result r = evaluate(job({ entry("A", cost, 375.0) }), shipped());
    QCOMPARE(*r.contoTermico.rate, shares);
    QCOMPARE(*r.contoTermico.rataAnnua, share);
}

void TestIncentivi::savingToDeclare()
{
    PraticaEntry north = entry("Nord");
    north.exposure = "NORD";
    // Far larger than the others, so that counting it by mistake would stand out in the total.
    north.saving = 100.0;
    PraticaEntry unknown = entry("Senza gtot C");
    unknown.gtotGlassC.clear();
    unknown.saving = 2.5;
    Pratica p = job({ entry("A"), north, unknown });
    Result r = evaluate(p, shipped());
    // 10 from the admitted entry and 2.5 from the one to check: an open question does not take a
    // saving out of the declaration.
    QCOMPARE(r.risparmioDaDichiarare, 12.5); // the entry not admitted is left out
    QVERIFY(r.noteRisparmio.empty());

    p.raffrescamento = false;
    r = evaluate(p, shipped());
    // Without cooling there is no saving to declare, whatever the entries say. The note must be
    // the one and only, hence the comparison with the whole list.
    QCOMPARE(r.risparmioDaDichiarare, 0.0);
    QCOMPARE(r.noteRisparmio, std::vector<std::string> { "nessun impianto di raffrescamento" });

    p.raffrescamento = true;
    p.entries = { entry("A") };
    p.entries[0].saving = 0.995; // shown 1.00
    QVERIFY(evaluate(p, shipped()).noteRisparmio.empty());
    // 0.994 is shown as 0.99 and falls below 1 kWh a year, while 0.995 above is rounded up to
    // 1.00. The threshold looks at the rounded total.
    p.entries[0].saving = 0.994;
    r = evaluate(p, shipped());
    QCOMPARE(r.noteRisparmio.size(), std::size_t(1));
    QVERIFY(r.noteRisparmio[0].find("inferiore a 1 kWh/anno") != std::string::npos);
}

// Ninety days counted from the end of works, the day itself excluded: from 3 October, 28 days are
// left in the month, then 30 and 31 make 89 by 31 December, so the ninetieth is 1 January.
void TestIncentivi::eneaDeadline_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("deadline");
    QTest::addColumn<QString>("note");
    QTest::newRow("3 October") << "2026-10-03"
                               << "2027-01-01"
                               << "";
    QTest::newRow("31 December") << "2026-12-31"
                                 << "2027-03-31"
                                 << "";
    // The 29th of February 2028 falls within the ninety days, so the deadline comes one calendar
    // day earlier than in the row before.
    QTest::newRow("leap year") << "2027-12-31"
                               << "2028-03-30"
                               << "";
    QTest::newRow("none") << ""
                          << ""
                          << "fine dei lavori non indicata";
}

void TestIncentivi::eneaDeadline()
{
    QFETCH(QString, end);
    QFETCH(QString, deadline);
    QFETCH(QString, note);
    Pratica p = job({ entry("A") });
    p.fineLavori = end.toStdString();
    const Result r = evaluate(p, shipped());
    // An absent deadline is turned into an empty string, the way the table writes it, and the note
    // then says why it is absent.
    QCOMPARE(QString::fromStdString(r.scadenzaEnea.value_or("")), deadline);
    QCOMPARE(QString::fromStdString(r.notaScadenza), note);
}

void TestIncentivi::json()
{
    // 1234.565 / 5 is about 247 €/m², under the ceiling, so the incentive is on the full cost. The
    // half cent is there to make the rounding of the JSON visible.
    PraticaEntry a = entry("Soggiorno", 1234.565, 5.0);
    a.saving = 10.19;
    PraticaEntry b = entry("Cucina");
    // Without glass C the entry is to check in both schemes, and its class comes from its own gtot
    // of 0.40, class 1.
    b.gtotGlassC.clear();
    b.gtot = "0.40";
    Pratica p = job({ a, b });
    p.abitazionePrincipale = false;
    p.annoSpesa = 2027;
    const QJsonObject o
        = QJsonDocument::fromJson(QByteArray::fromStdString(resultToJson(evaluate(p, shipped()))))
              .object();
    // QJsonObject returns its keys sorted, so the list here is alphabetical and says nothing of
    // the order they are written in. Comparing the whole list also catches a key added or renamed,
    // on which readers of the command line output may depend.
    QCOMPARE(o.keys(),
        QStringList({ "contoTermico", "ecobonus", "edizioneRegole", "risparmioDaDichiarare",
            "scadenzaEnea", "voci" }));
    QCOMPARE(o["edizioneRegole"].toString(), QString("2025-12-16"));
    // Ninety days from 30 June 2026; the stated year of expense, 2027, has no part in it.
    QCOMPARE(o["scadenzaEnea"].toString(), QString("2026-09-28"));
    // 10.19 and 10.00: the second entry is to check, and its saving counts.
    QCOMPARE(o["risparmioDaDichiarare"].toDouble(), 20.19);

    const QJsonArray voci = o["voci"].toArray();
    QCOMPARE(voci.size(), 2);
    const QJsonObject v0 = voci[0].toObject();
    QCOMPARE(v0.keys(),
        QStringList({ "classe", "classeSuVetroC", "contoTermico", "descrizione", "ecobonus" }));
    QCOMPARE(v0["classe"].toInt(), 3);
    QCOMPARE(v0["classeSuVetroC"].toBool(), true);
    QCOMPARE(v0["ecobonus"].toObject()["esito"].toString(), QString("ammessa"));
    QCOMPARE(v0["ecobonus"].toObject()["motivi"].toArray().size(), 0);
    // 40 % of 1234.565 € is 493.826 €, written 493.83.
    QCOMPARE(v0["contoTermico"].toObject()["incentivo"].toDouble(), 493.83);
    const QJsonObject v1 = voci[1].toObject();
    QCOMPARE(v1["classe"].toInt(), 1);
    QCOMPARE(v1["classeSuVetroC"].toBool(), false);
    QCOMPARE(v1["ecobonus"].toObject()["esito"].toString(), QString("da verificare"));
    // isNull is false for a key that is not there, so this requires the key to be written with an
    // explicit null.
    QVERIFY(v1["contoTermico"].toObject()["incentivo"].isNull());
    QCOMPARE(v1["contoTermico"].toObject()["motivi"].toArray().first().toString(),
        QString("gtot sul vetro C non indicato"));

    const QJsonObject eco = o["ecobonus"].toObject();
    QCOMPARE(eco.keys(),
        QStringList({ "aliquota", "detrazione", "esito", "motivi", "rataAnnua", "spesaAmmessa" }));
    // The second entry leaves the job to check, yet the amounts below are given, over the first
    // entry alone.
    QCOMPARE(eco["esito"].toString(), QString("da verificare"));
    QCOMPARE(eco["aliquota"].toDouble(), 0.3);
    QCOMPARE(eco["spesaAmmessa"].toDouble(), 1234.57); // written rounded
    QCOMPARE(eco["detrazione"].toDouble(), 370.37); // 30 % of 1234.565 = 370.3695
    QCOMPARE(eco["rataAnnua"].toDouble(), 37.04); // 370.37 / 10 = 37.037
    const QJsonObject ct = o["contoTermico"].toObject();
    QCOMPARE(ct.keys(), QStringList({ "esito", "incentivo", "motivi", "rate" }));
    QCOMPARE(ct["incentivo"].toDouble(), 493.83);
    QCOMPARE(ct["rate"].toInt(), 1);

    // Nothing admitted: every amount null.
    p.entries = { b };
    // The remaining entry is to check, so there is nothing to add up, but the rate is still
    // written: it depends on the job, not on its entries.
    const QJsonObject none
        = QJsonDocument::fromJson(QByteArray::fromStdString(resultToJson(evaluate(p, shipped()))))
              .object();
    for (const char *key : { "spesaAmmessa", "detrazione", "rataAnnua" })
        QVERIFY(none["ecobonus"].toObject()[key].isNull());
    QCOMPARE(none["ecobonus"].toObject()["aliquota"].toDouble(), 0.3);
    QVERIFY(none["contoTermico"].toObject()["incentivo"].isNull());
    QVERIFY(none["contoTermico"].toObject()["rate"].isNull());
}

void TestIncentivi::exactSum()
{
    // Tenths, which no double holds exactly: in any order the same total, the
    // exact sum of the terms rounded once; each term taken away gives back
    // the sum as it was, to the last bit.
    const std::vector<double> terms { 0.1, 0.2, 0.3, 1e9, -0.7, 2469.12, 1e-7, 10.25 };
    ExactSum forward;
    // partial[i] holds the sum before term i was added, that is of the first i terms; the removal
    // below walks back through the same states.
    std::vector<std::optional<double>> partial;
    for (double t : terms) {
        partial.push_back(forward.value());
        forward.add(t);
    }
    ExactSum backward;
    for (auto it = terms.rbegin(); it != terms.rend(); ++it)
        backward.add(*it);
    QVERIFY(forward.value() && backward.value());
    // Compared with == because QCOMPARE would accept values that differ in the last bits, the very
    // thing under test.
    QVERIFY(*forward.value() == *backward.value());
    // The index is unsigned, so it is tested before it is lowered: the body sees 7 down to 0 for
    // the eight terms. Once term i is removed, the first i terms are left.
    for (std::size_t i = terms.size(); i-- > 0;) {
        forward.remove(terms[i]);
        QVERIFY2(forward.value() == partial[i], qPrintable(QString::number(i)));
    }
    // An empty sum is zero, not absent. An absent value is kept for sums that cannot be held.
    QVERIFY(forward.value() == std::optional<double>(0.0));
    // 0.1 + 0.2 + 0.3 in order is 0.6000000000000001; the exact sum of the
    // three doubles, rounded once, is 0.6.
    ExactSum tenths;
    for (double t : { 0.1, 0.2, 0.3 })
        tenths.add(t);
    QVERIFY(*tenths.value() == 0.6);
    // Shows that plain addition does miss 0.6, so that the check before it proves something about
    // ExactSum.
    QVERIFY(0.1 + 0.2 + 0.3 != 0.6);

    // A term out of range leaves the sum to the caller until it is taken away.
    ExactSum outside;
    outside.add(5.0);
    outside.add(1e13);
    // 1e13 is over the range, where the 1e9 used above is still within it. The value is absent
    // instead of wrong, which tells the caller to add up some other way.
    QVERIFY(!outside.value());
    outside.add(std::numeric_limits<double>::quiet_NaN());
    // A NaN is not equal even to itself, so taking it away cannot rest on finding an equal term.
    outside.remove(std::numeric_limits<double>::quiet_NaN());
    outside.remove(1e13);
    // The 5.0 was kept exactly all along: once the last term out of range is gone, the value is
    // back without adding the terms anew.
    QVERIFY(outside.value() == std::optional<double>(5.0));
}

namespace {

// Entries of every kind the job's results count differently.
PraticaEntry kindOf(int kind, int serial)
{
    // The serial number makes each description unique, so a reason that names the wrong entry, or
    // names them in the wrong order, shows up in the comparison.
    PraticaEntry e = entry("Voce " + std::to_string(serial));
    // The remainder lets callers pass any count from zero up: 8 is again kind 0, and 11 is kind 3.
    switch (kind % 8) {
    case 0: // admitted by both, made in the EU
        e.euComponents = true;
        // Over the default 4 m² this is more than 250 €/m², so Ecobonus counts the full cost while
        // Conto Termico counts 1000 €.
        e.cost = 1234.57;
        break;
    case 1: // not admitted: north
        e.exposure = "NORD";
        e.saving = 0.1;
        break;
    case 2: // to check by both: no gtot on glass C
        e.gtotGlassC.clear();
        e.saving = 0.2;
        break;
    case 3: // Ecobonus admits it without a cost; Conto Termico has it to check
        e.cost.reset();
        e.saving = 0.3;
        break;
    case 4: // internal: only Ecobonus
        e.deviceType = DeviceType::Interna;
        e.cost = 0.1;
        break;
    case 5: // a large one, over both caps alone
        // Half of it is 200000 €, over the 60000 € of Ecobonus. For Conto Termico 1500 m² at 250
        // €/m² and 40 % give 150000 €, over 90000 €. Adding or removing one such entry moves the
        // job across both caps.
        e.cost = 400000.0;
        e.deviceArea = 1500.0;
        e.saving = 123.456;
        break;
    case 6: // above the Ecobonus limit on glass C, class 2 for Conto Termico
        e.gtotGlassC = "0.36";
        e.saving = 7.77;
        break;
    default: // admitted, small amounts that do not add up exactly in doubles
        // About 0.67 €/m², well under the ceiling, so the cost itself enters both sums.
        e.cost = 0.2;
        e.deviceArea = 0.3;
        e.saving = 0.7;
        break;
    }
    return e;
}

QString described(const Result &r)
{
    // The JSON rounds the amounts to the cent, so two results that differ further on would print
    // alike. The line added after it gives them with 17 significant digits, enough to tell any two
    // doubles apart.
    QString text = QString::fromStdString(resultToJson(r));
    // An absent amount is printed as -1, a value none of these sums can take.
    text += QStringLiteral("\nexact: spesa %1, detrazione %2, incentivo %3, risparmio %4")
                .arg(r.ecobonus.spesaAmmessa.value_or(-1), 0, 'g', 17)
                .arg(r.ecobonus.detrazione.value_or(-1), 0, 'g', 17)
                .arg(r.contoTermico.incentivo.value_or(-1), 0, 'g', 17)
                .arg(r.risparmioDaDichiarare, 0, 'g', 17);
    return text;
}

} // namespace

void TestIncentivi::keptUpToDate_data()
{
    QTest::addColumn<Pratica>("start");
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<int>("steps");
    std::vector<PraticaEntry> some;
    // Twelve entries cover the eight kinds once and the first four twice, so entries of the same
    // kind are also present together.
    for (int i = 0; i < 12; ++i)
        some.push_back(kindOf(i, i));
    // The seeds and the counts of steps are written with the exact type of their column, hence the
    // `u`: Qt Test stops on a cell of another type.
    QTest::newRow("admitted job, every kind of entry") << job(some) << 1u << 400;
    // Starts where there is no entry to change or remove, so the first step is bound to be an
    // insertion.
    QTest::newRow("from an empty job") << job({}) << 2u << 400;
    Pratica firm = job(some);
    firm.soggetto = "impresa"; // Conto Termico only for tertiary buildings
    firm.categoriaCatastale = "A/2";
    // Not exact in a double, so the fees too test the exactness of the sum.
    firm.speseTecniche = 0.3;
    QTest::newRow("company on a home, with fees") << firm << 3u << 300;
    Pratica noYear = job(some);
    noYear.fineLavori.clear(); // no rate: the reasons before the missing costs change
    noYear.raffrescamento = false;
    QTest::newRow("no year of expense, no cooling") << noYear << 4u << 300;
}

// Adding, replacing and removing entries at any place, in any order: at
// every step the results kept are, to the last bit and reason, those of the
// whole job judged again.
void TestIncentivi::keptUpToDate()
{
    QFETCH(Pratica, start);
    QFETCH(unsigned, seed);
    QFETCH(int, steps);
    Pratica p = start;
    // Takes the starting job as a whole; from here on it is told of single changes, while
    // evaluate() serves as the reference and starts afresh each time.
    Evaluation kept(p, shipped());
    // The starting state is checked first, so a failure in the loop below can be put down to an
    // update.
    QVERIFY2(kept.result() == evaluate(p, shipped()), qPrintable(described(kept.result())));
    // A fixed seed repeats the same steps on each run, so a failing step can be found again. The
    // engine is the same everywhere, but the distribution may draw differently with another
    // standard library.
    std::mt19937 random(seed);
    // `n` must be at least 1: with 0 the upper bound would wrap round to the largest size_t.
    const auto below = [&random](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    int serial = 100;
    int removals = 0;
    for (int step = 0; step < steps; ++step) {
        const std::size_t n = p.entries.size();
        // Grows to a few dozen entries, then wanders around that size.
        const std::size_t action = n == 0 ? 0 : below(n > 40 ? 5 : 3);
        const int kind = static_cast<int>(below(8));
        if (action == 0) {
            // One position more than there are entries, so that the new one can also go at the
            // end; in an empty job this leaves index 0.
            const std::size_t at = below(n + 1);
            p.entries.insert(
                p.entries.begin() + static_cast<std::ptrdiff_t>(at), kindOf(kind, serial++));
            // The job is changed first and the evaluation told afterwards, with the index the new
            // entry now has. The same order holds in the other two branches.
            kept.entryInserted(p, at);
        } else if (action == 1) {
            const std::size_t at = below(n);
            p.entries[at] = kindOf(kind, serial++);
            kept.entryChanged(p, at);
        } else {
            // Reached for an action of 2, and past 40 entries for 3 and 4 as well: there three
            // draws in five remove an entry and one in five adds one, which holds the size down.
            const std::size_t at = below(n);
            p.entries.erase(p.entries.begin() + static_cast<std::ptrdiff_t>(at));
            // The entry is already gone from the job, so the index is the place it had, and what
            // stands there now is the one that followed it.
            kept.entryRemoved(p, at);
            ++removals;
        }
        const Result whole = evaluate(p, shipped());
        // Compared by hand so that a failure prints both results in full, with the step at which
        // they parted.
        if (!(kept.result() == whole))
            QFAIL(qPrintable(QStringLiteral("step %1: kept\n%2\nwhole\n%3")
                                 .arg(step)
                                 .arg(described(kept.result()), described(whole))));
    }
    // Guards the test itself: a draw without removals would leave entryRemoved() untried in the
    // loop.
    QVERIFY(removals > 0);

    // Every entry taken away again, the last first: the job without entries.
    while (!p.entries.empty()) {
        p.entries.pop_back();
        // After pop_back the size is just the index the last entry had, which is what
        // entryRemoved() expects.
        kept.entryRemoved(p, p.entries.size());
    }
    QVERIFY(kept.result() == evaluate(p, shipped()));
    QVERIFY(reasons(kept.result().ecobonus.verdict).contains("la pratica non ha voci"));
    // Exactly zero, with no remainder left behind by the hundreds of additions and removals before
    // it.
    QVERIFY(kept.result().risparmioDaDichiarare == 0.0);
}

// Generates a main that creates no application object, which is enough for these tests; the
// directory of the program is passed to locateRulesFile() by hand. The .moc included after it is
// needed because the class with Q_OBJECT is defined in a .cpp.
QTEST_APPLESS_MAIN(TestIncentivi)
#include "tst_incentivi.moc"
