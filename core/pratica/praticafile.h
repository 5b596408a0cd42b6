#pragma once

#include "pratica/pratica.h"
#include "pratica/praticarules.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace brisola::pratica {

// The job file: UTF-8 JSON with a format name and a version, so that a file of
// another program or of a later Brisola is recognised before anything is read.
inline constexpr auto praticaFormatName = "brisola-pratica";
// Version 2 added the data of the incentives and of ENEA's form; files of
// version 1 are still read, with those data not stated.
inline constexpr int praticaFormatVersion = 2;
inline constexpr auto praticaSuffix = "brisola";

// Why a job file could not be read: one Italian sentence that says what is
// wrong and where, ready for a message box.
struct PraticaFileError {
    QString message;
};

// One more object at the top of the file, beside the job's members (the
// recovery copy's "recupero"): texts under their keys, in ascending order.
// The job file reader ignores it.
struct PraticaFileExtra {
    const char *key;
    std::vector<std::pair<const char *, QString>> texts;
};

// The job file's bytes, written in one pass, as QJsonDocument::toJson
// (Indented) would write the job's tree, with `extra` among the members.
QByteArray praticaToJson(const pratica::Pratica &pratica, const PraticaFileExtra *extra = nullptr);

// Reads a whole job or nothing: any fault gives the error and no partial job,
// and so does a value the windows would refuse (praticaRuleProblem).
// Fields this version does not know are ignored.
std::variant<pratica::Pratica, PraticaFileError> praticaFromJson(const QByteArray &json);
std::variant<pratica::Pratica, PraticaFileError> praticaFromJson(
    const QByteArray &json, const PraticaRules &rules);

// Writes the job atomically: an existing file is replaced only by a complete one.
// Gives the system's description of a failure, or nothing on success.
std::optional<QString> savePraticaFile(const QString &path, const pratica::Pratica &pratica);

// Reads a job file: only a regular file, of at most files::kReadLimitBytes.
std::variant<pratica::Pratica, PraticaFileError> loadPraticaFile(const QString &path);
std::variant<pratica::Pratica, PraticaFileError> loadPraticaFile(
    const QString &path, const PraticaRules &rules);

// The start of the file names proposed for a job: the committente with blanks
// made underscores and the characters that file systems refuse left out
// ("Rossi Mario" gives "Rossi_Mario"); empty when nothing usable is left.
QString praticaBaseName(const QString &committente);

} // namespace brisola::pratica
