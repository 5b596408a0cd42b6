#pragma once

#include "incentivi/rules.h"
#include "pratica/pratica.h"

#include <optional>
#include <string>
#include <vector>

namespace brisola::incentivi {

// What a scheme says of an entry or of the job.
enum class Esito { Ammessa, NonAmmessa, DaVerificare };
std::string esitoText(Esito esito); // "ammessa", "non ammessa", "da verificare"

// A verdict with its reasons in Italian: every rule that excludes, or that
// cannot be judged; for the job also the choices the program made.
struct Verdict {
    Esito esito = Esito::DaVerificare;
    std::vector<std::string> motivi;
};

struct EntryResult {
    std::string descrizione;
    // The UNI EN 14501 class: of the glass-C gtot when known (the classes are
    // defined on glass C), else of the entry's gtot; nothing without either.
    std::optional<int> classe;
    bool classeSuVetroC = false;
    Verdict ecobonus;
    Verdict contoTermico;
    // The Conto Termico incentive of the entry before the job's cap and
    // increase, unrounded [€]; only for an admitted entry.
    std::optional<double> incentivo;
};

// Amounts are unrounded, except the yearly shares, which are the rounded total
// divided by the number of shares and rounded again.
struct EcobonusResult {
    Verdict verdict;
    std::optional<int> anno; // of the expense, when known
    std::optional<double> aliquota; // a fraction; nothing without a rate for the year
    std::optional<double> spesaAmmessa; // nothing when no entry is admitted
    std::optional<double> detrazione; // nothing also without a rate
    std::optional<double> rataAnnua;
    int rate = 0; // the number of yearly shares
};

struct ContoTermicoResult {
    Verdict verdict;
    std::optional<double> incentivo; // nothing when no entry is admitted
    std::optional<int> rate; // 1 (at once) or the yearly shares; nothing without an incentive
    std::optional<double> rataAnnua; // the rounded incentive over the shares, rounded
};

struct Result {
    std::string edizioneRegole;
    std::vector<EntryResult> voci;
    EcobonusResult ecobonus;
    ContoTermicoResult contoTermico;
    // The saving to declare to ENEA [kWh/anno], with its notes ("nessun
    // impianto di raffrescamento", or a warning below 1 kWh/anno).
    double risparmioDaDichiarare = 0.0;
    std::vector<std::string> noteRisparmio;
    // End of works + the days of the rules, ISO; nothing without the end of works.
    std::optional<std::string> scadenzaEnea;
    std::string notaScadenza; // what is missing when there is no deadline
};

// What the rules say of the job.
Result evaluate(const pratica::Pratica &pratica, const Rules &rules);

// The two halves of evaluate(), for a window that judges again only the entry
// that changed: the verdicts of one entry of the job (they rest on the entry
// and on the job's data, never on the other entries), and the job's results
// from the verdicts in out.voci, one per entry in order.
EntryResult evaluateEntry(
    const pratica::Pratica &pratica, const pratica::PraticaEntry &entry, const Rules &rules);
void summarise(const pratica::Pratica &pratica, Result &out, const Rules &rules);

// A cadastral category as the job holds it, checked: "A/2" (blanks and case
// forgiven); nothing for an empty text; `error` says what is wrong with any
// other form or an unknown category.
struct Category {
    char group = 0; // 'A' … 'F'
    int number = 0;
};
std::optional<Category> parseCategory(const std::string &text, std::string *error = nullptr);

// The year of the expense: the one stated, else the year of the end of works.
std::optional<int> expenseYear(const pratica::Pratica &pratica);

// The ENEA deadline of an ISO date: that date + days, ISO; nothing for a text
// that is not a date.
std::optional<std::string> addDays(const std::string &isoDate, int days);

// The result as the JSON object of "brisola-pratica incentivi --json", amounts
// rounded to the cent; UTF-8, indented.
std::string resultToJson(const Result &result);

} // namespace brisola::incentivi
