#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace brisola::importa {

// Where a table of the user went wrong: the file as named on the command line,
// the line (1 for the header, 0 when the fault is not on one line) and the
// column (1-based, 0 when the fault is not in one column) with its header name.
struct ImportError {
    QString file;
    int line = 0;
    int column = 0;
    QString columnName;
    QString message;
};

// "file.csv, riga 4, colonna 2 (GIU [MJ/m²]): message", leaving out what does not apply.
QString formatError(const ImportError &error);

struct CsvRow {
    int line = 0;
    QStringList fields;
};

// A CSV file as a spreadsheet writes it: UTF-8 (with or without BOM), one
// header line, fields separated by ';' (then a decimal comma is usual) or by
// ',', fields optionally in double quotes. Lines with only empty fields are
// left out. Empty columns after the last named one are dropped, header and rows
// alike, when no cell under them holds anything; a row may lack them.
struct CsvTable {
    QString file;
    QChar separator;
    QStringList header;
    std::vector<CsvRow> rows;
};

struct CsvRead {
    std::optional<CsvTable> table;
    ImportError error;
};

CsvRead parseCsv(const QString &file, const QByteArray &bytes);
CsvRead readCsv(const QString &path);

// A number cell: blanks around allowed, a point or a comma as the decimal
// separator, no grouping or exponent.
std::optional<double> parseNumberCell(const QString &text);

} // namespace brisola::importa
