#pragma once

#include "pratica/pratica.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace brisola::pratica {

// The limits the windows put on what they let a user type into a job, and the
// job file reader holds a file to: a file that the windows could not have
// written is refused rather than shown.
inline constexpr int kMaxTextLength = 300; // client, site, description, material [characters]
inline constexpr int kMaxNoteLength = 20000; // the job's notes [characters]
inline constexpr int kMaxProvenanceNotes = 50; // notes of one entry
inline constexpr std::size_t kMaxEntries = 10000; // glazed surfaces of one job
inline constexpr double kMaxSaving = 1e6; // |saving| [kWh/anno]
inline constexpr double kMaxDeviceArea = 10000.0; // [m²]
inline constexpr double kMaxCost = 1e9; // [€]

// What the reference file lists, where a job's values must come from. An
// empty list of provinces accepts any two capital letters (the code of a
// province), for readers without the reference file.
struct PraticaRules {
    std::vector<std::string> provinces;
};

// Why the job breaks a rule of the windows, in the words of the job file's
// messages ("il campo \"eer\" della voce 2 ha il valore \"9\", non ammesso (un
// numero da 0.6 a 8)."), or nothing when every value is one the windows accept.
std::optional<QString> praticaRuleProblem(const Pratica &pratica, const PraticaRules &rules = {});

} // namespace brisola::pratica
