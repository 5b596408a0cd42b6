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
    friend bool operator==(const Verdict &, const Verdict &) = default;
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
    friend bool operator==(const EntryResult &, const EntryResult &) = default;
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
    friend bool operator==(const EcobonusResult &, const EcobonusResult &) = default;
};

struct ContoTermicoResult {
    Verdict verdict;
    std::optional<double> incentivo; // nothing when no entry is admitted
    std::optional<int> rate; // 1 (at once) or the yearly shares; nothing without an incentive
    std::optional<double> rataAnnua; // the rounded incentive over the shares, rounded
    friend bool operator==(const ContoTermicoResult &, const ContoTermicoResult &) = default;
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
    // Equal to the last bit: every amount, verdict and reason.
    friend bool operator==(const Result &, const Result &) = default;
};

// What the rules say of the job.
Result evaluate(const pratica::Pratica &pratica, const Rules &rules);

// The verdicts of one entry of the job, with its Conto Termico incentive when
// admitted: they rest on the entry and on the job's data, never on the other
// entries.
EntryResult evaluateEntry(
    const pratica::Pratica &pratica, const pratica::PraticaEntry &entry, const Rules &rules);

// A sum that does not depend on the order of its terms and gives back exactly
// what it was when a term added is taken away: the terms as integers of 2^-64
// (every amount from 2^-12 to 2^40 in magnitude exactly, smaller ones to the
// nearest 2^-64), the total rounded to a double once. A term that is not
// finite or not below 2^40 is counted apart, and the sum is then nothing
// (the caller adds the terms in order instead).
class ExactSum {
public:
    void add(double term);
    void remove(double term);
    std::optional<double> value() const;

private:
    __extension__ typedef __int128 Fixed;
    Fixed m_fixed = 0;
    long m_outside = 0;
};

// The results of a job kept up to date as its entries change: built from the
// whole job, then each entry added, replaced or removed judged again alone,
// and the job's counts, sums and lists of names changed by that entry's old
// and new verdicts only, not summed again over the job. result() is at every
// step what evaluate() gives for the job as it is (evaluate() is built the
// same way), because the sums are exact and the lists kept in the entries'
// order.
class Evaluation {
public:
    Evaluation(const pratica::Pratica &pratica, Rules rules);

    // The job after one entry was added at, changed at or removed from index.
    void entryInserted(const pratica::Pratica &pratica, std::size_t index);
    void entryChanged(const pratica::Pratica &pratica, std::size_t index);
    void entryRemoved(const pratica::Pratica &pratica, std::size_t index);

    const Result &result() const { return m_result; }

private:
    // What one entry brings to the job's counts, sums and lists.
    struct Terms {
        // The length of its part of the names of the entries to check (its
        // name in quotes and a comma), 0 when it is not to check.
        std::size_t ecoPiece = 0;
        std::size_t ctPiece = 0;
        bool missingCost = false; // admitted by Ecobonus without a cost
        std::optional<double> expense; // its cost, admitted by Ecobonus
        std::optional<double> saving; // not excluded by Ecobonus
        std::optional<double> incentive; // admitted by Conto Termico
        bool eu = false;
    };
    struct Scheme {
        std::size_t admitted = 0;
        std::size_t excluded = 0;
        std::size_t toCheck = 0;
        std::string names; // of the entries to check, in order, each followed by ", "
    };

    static Terms termsOf(const pratica::PraticaEntry &entry, const EntryResult &verdicts);
    // The entry at index counted in (its slot in m_terms empty) or out.
    void account(std::size_t index, const EntryResult &verdicts, const Terms &terms, bool in);
    void finish(const pratica::Pratica &pratica);

    Rules m_rules;
    Result m_result;
    std::vector<Terms> m_terms; // one per entry, in order
    Scheme m_eco;
    Scheme m_ct;
    std::size_t m_missingCost = 0;
    std::size_t m_ecoHead = 0; // Ecobonus reasons before those of the missing costs
    ExactSum m_expense;
    ExactSum m_incentive;
    ExactSum m_incentiveEU;
    ExactSum m_saving;
};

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
