#pragma once

#include "pratica/pratica.h"
#include "reference/sqlitedb.h"

#include <QString>

#include <optional>

namespace brisola::praticacli {

// A job from a spreadsheet: one row per glazed surface, the columns named
// after the job file's entry keys (nested keys joined with a dot, as
// "dispositivo.superficie"), in any order. Every row goes through the checks
// of the main form and is computed as "CALCOLA" computes it; the factors are
// looked up from the angles. Any fault gives the file, the line and the
// column, and no job.
struct CsvPratica {
    std::optional<pratica::Pratica> pratica;
    QString error; // "file.csv, riga 3, colonna 5 (eer): message"
};

CsvPratica praticaFromCsv(const QString &path, const reference::Database &db);

} // namespace brisola::praticacli
