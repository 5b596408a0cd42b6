#pragma once

#include "incentivi/rules.h"

#include <QString>

#include <variant>

namespace brisola::incentivi {

// Looks for regole-incentivi.csv as for the reference file: in the working
// directory, then in the application data locations (~/.local/share/brisola,
// /usr/local/share/brisola, /usr/share/brisola), then in executableDir. Empty
// when found nowhere.
QString locateRulesFile(const QString &executableDir);

// Reads a rules file whole; any fault gives the message and no rules. A path
// that is empty (no file found) says so.
std::variant<Rules, RulesError> loadRulesFile(const QString &path);

// The rules the program uses when none is named: the file found by
// locateRulesFile beside the running program.
std::variant<Rules, RulesError> loadDefaultRules();

} // namespace brisola::incentivi
