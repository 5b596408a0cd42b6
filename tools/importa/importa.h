#pragma once

#include "tools/importa/csvtable.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace brisola::importa {

// One value of a user's table and the cells of the reference file it replaces:
// the same value goes into every column named (TABFsh keeps, for instance, SUD
// and SUDI equal), in the row at the 0-based position in rowid order.
struct CellWrite {
    QString table;
    QStringList columns;
    qint64 row = 0;
    double value = 0.0;
    QString file;
    int line = 0;
};

struct TableRead {
    bool ok = false;
    ImportError error;
    std::vector<CellWrite> writes;
};

// Checks one table of the user against its template (found by the name of its
// first column: Provincia, Fattore or Elemento) and turns it into cell writes.
// `provinces` are the codes of the reference file, in their row order.
TableRead readUserTable(const CsvTable &csv, const QStringList &provinces);

struct ImportResult {
    bool ok = false;
    ImportError error;
    int values = 0; // values of the user written
};

// Writes `output` = `base` with the cells of the user's tables replaced and
// marked "fornito dall'utente" in its table Provenienza. Every table is read
// and checked before anything is written; on any fault nothing is written and
// `output` keeps what it held. `base` is only read.
ImportResult importTables(const QString &base, const QString &output, const QStringList &csvPaths);

} // namespace brisola::importa
