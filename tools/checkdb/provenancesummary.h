#pragma once

#include "reference/sqlitedb.h"

#include <QStringList>

#include <optional>

namespace brisola::checkdb {

// What in a reference file is not published, as Italian lines: one per province
// whose irradiation, diffuse ratio or latitude is not, one per shading table and
// latitude band, one per column of the other tables for the rows a calculation
// reads. A file without the table Provenienza gives one line saying that the
// status is unknown. Lists nothing it cannot read; the checker reports that.
QStringList provenanceSummary(const reference::Database &db);

// The same with the texts a caller has read already: the province list and the
// latitude table's codes, whole and in rowid order. A list not given is read from
// the file.
QStringList provenanceSummary(const reference::Database &db,
    const std::optional<QStringList> &provinceList,
    const std::optional<QStringList> &latitudeCodeList);

} // namespace brisola::checkdb
