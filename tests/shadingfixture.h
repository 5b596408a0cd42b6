#pragma once

// A reference file for the shading tests. Every cell of the nine shading
// tables tells its month, row and column apart once shown with two decimals:
// month × 10 + row + column / 100 (June 0, July 1, August 2), so the July cell
// of row 5, column 29 reads 15.29.
#include "reference/names.h"

#include <QString>
#include <QStringList>

namespace shadingfixture {

inline QString tableSql(const QString &table, const QStringList &exposures, int rows, int month)
{
    QStringList columns;
    for (int band = 1; band <= 6; ++band) {
        for (const QString &exposure : exposures)
            columns << QStringLiteral("L%1%2").arg(band).arg(exposure);
    }
    QString sql = QStringLiteral("CREATE TABLE %1 (%2);\n").arg(table, columns.join(u','));
    for (int row = 0; row < rows; ++row) {
        QStringList values;
        for (int column = 0; column < columns.size(); ++column)
            values << QStringLiteral("%1.%2").arg(month * 10 + row).arg(column, 2, 10, QChar(u'0'));
        sql += QStringLiteral("INSERT INTO %1 VALUES (%2);\n").arg(table, values.join(u','));
    }
    return sql;
}

// The text a factor field shows for a cell of the fixture.
inline QString cell(int month, int row, int column)
{
    return QStringLiteral("%1.%2").arg(month * 10 + row).arg(column, 2, 10, QChar(u'0'));
}

inline QStringList factors(int row, int column)
{
    return { cell(0, row, column), cell(1, row, column), cell(2, row, column) };
}

// Provinces by latitude band: MI 45.5 (L6), AA 47 (L6), BB 47.5 (L1), CC 34
// (L1), DD 38 (L2); TX a text latitude, NU a NULL one, XX no latitude row, and
// an empty entry.
inline QString sql()
{
    QString sql = QStringLiteral(R"(
CREATE TABLE Provincie (PROV TEXT);
INSERT INTO Provincie VALUES ('MI'), ('AA'), ('BB'), ('CC'), ('DD'), ('TX'), ('NU'), ('XX'), (''),
    ('Seleziona');
CREATE TABLE TABLATITUDINE (Sigla TEXT, Latitudine, Latarrotondata);
INSERT INTO TABLATITUDINE VALUES ('MI', 45.5, 45.5), ('AA', 47, 47), ('BB', 47.5, 47.5),
    ('CC', 34, 34), ('DD', 38, 38), ('TX', 't', 'abc'), ('NU', 'n', NULL), ('', '', 45),
    ('Seleziona', '', NULL);
CREATE TABLE Tipo_vetro ([Tipo di vetro] TEXT);
INSERT INTO Tipo_vetro VALUES ('Vetro singolo chiaro'), ('Vetro doppio chiaro'),
    ('Vetro doppio chiaro con rivestimento a bassa emissività'),
    ('Triplo vetro con rivestimento a bassa emissività'), ('Seleziona');
CREATE TABLE Esposizione (Esposizione TEXT);
INSERT INTO Esposizione VALUES ('SUD'), ('EST'), ('OVEST'), ('SUD-EST'), ('SUD-OVEST'),
    ('NORD'), ('NORD-EST'), ('P-ORIZZONTALE'), ('Seleziona');
)");
    // The columns are spelled out here rather than taken from the program, so a
    // reader that names them in another order reads the wrong cells.
    namespace vocab = brisola::vocab;
    using brisola::reference::name;
    for (std::size_t month = 0; month < 3; ++month) {
        const int m = static_cast<int>(month);
        sql += tableSql(name(vocab::kOverhangTables[month]), { "S", "SE_SO", "E_O", "N" }, 6, m);
        sql += tableSql(
            name(vocab::kFinTables[month]), { "S", "SE_SO", "E_O", "NE_NO", "N" }, 6, m);
        sql += tableSql(name(vocab::kObstructionTables[month]), { "S", "SE_SO", "E_O" }, 8, m);
    }
    return sql;
}

} // namespace shadingfixture
