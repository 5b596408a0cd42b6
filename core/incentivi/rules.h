#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace brisola::incentivi {

// The rules of the incentives as published, read from a data file shipped with
// the program (regole-incentivi.csv), since they change by law. The file is
// UTF-8 CSV with the header
//     schema,voce,valore,valido_dal,valido_al,fonte
// and one row per rule; the years of validity (inclusive) are given only for
// the rules that change by year (the Ecobonus rates), and there may be several
// rows of one rule for different years. Lists are written "a|b|c"; an item of
// a "da verificare" list may carry its reason in brackets ("EST (ammessa solo
// da est-sud-est)"); percentages as "40%"; amounts in euros and numbers with a
// decimal point. Blank lines and lines starting with "#" are skipped.

inline constexpr auto rulesFileName = "regole-incentivi.csv";

// An item of a list whose entries are "da verificare": the name and why.
struct CheckItem {
    std::string name;
    std::string reason; // empty when the row gives none
};

// A rate valid over a range of years of the expense (open ends allowed).
struct YearRate {
    std::optional<int> from;
    std::optional<int> to;
    double rate = 0.0; // a fraction: 0.5 for "50%"
};

struct EcobonusRules {
    std::vector<std::string> exposures;
    std::vector<CheckItem> exposuresToCheck;
    std::vector<std::string> deviceTypes;
    double gtotMax = 0.0; // on glass C, the bound included
    std::vector<YearRate> rateMainResidence;
    std::vector<YearRate> rateOther;
    std::vector<std::string> mainResidenceTitles;
    double maxDeduction = 0.0; // [€]
    int shares = 0;
    int eneaDays = 0;
};

struct ContoTermicoRules {
    std::vector<std::string> subjects;
    std::vector<std::string> tertiaryOnlySubjects;
    std::vector<CheckItem> subjectsToCheck;
    std::vector<std::string> tertiaryCategories; // "A/10", or a whole group "B/*"
    std::vector<std::string> excludedCategories;
    std::vector<std::string> exposures;
    std::vector<CheckItem> exposuresToCheck;
    std::vector<std::string> deviceTypes;
    int minClass = 0; // UNI EN 14501 class on glass C, or better
    double percent = 0.0; // of the eligible cost, as a fraction
    double percentArt11c2 = 0.0;
    double costMaxPerM2 = 0.0; // [€/m²]
    double maxIncentive = 0.0; // [€]
    double euIncrease = 0.0; // fraction added for components made in the EU
    double singlePaymentMax = 0.0; // [€], bound included
    int shares = 0;
};

struct Rules {
    std::string edition;
    EcobonusRules ecobonus;
    ContoTermicoRules contoTermico;
};

// Why a rules file cannot be used: one Italian sentence naming the file, the
// row and what is wrong. Nothing of such a file is used.
struct RulesError {
    std::string message;
};

// Reads the whole file text; `fileName` names it in the messages.
std::variant<Rules, RulesError> parseRules(std::string_view csv, const std::string &fileName);

// The rate of the year among rows of one rule: nothing when no row holds it.
std::optional<double> rateForYear(const std::vector<YearRate> &rows, int year);

} // namespace brisola::incentivi
