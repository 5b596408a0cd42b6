#pragma once

// The reference file's names as the Qt side uses them.
#include "calc/vocabulary.h"

#include <QString>

#include <string_view>

namespace brisola::data {

inline QString name(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A pick list: one column of one table, read in row order.
struct PickList {
    std::string_view table;
    std::string_view column;
};

inline constexpr PickList kProvinceList { vocab::kProvinceTable, vocab::kProvinceColumn };
inline constexpr PickList kGlassTypeList { vocab::kGlassTypeTable, vocab::kGlassTypeColumn };
inline constexpr PickList kExposureList { vocab::kExposureTable, vocab::kExposureColumn };
inline constexpr PickList kInclinedOpacityList { vocab::kInclinedOpacityTable,
    vocab::kInclinedOpacityColumn };
inline constexpr PickList kOpacityList { vocab::kOpacityTable, vocab::kOpacityColumn };
inline constexpr PickList kColourList { vocab::kColourTable, vocab::kColourColumn };
inline constexpr PickList kScreenPositionList { vocab::kScreenPositionTable,
    vocab::kScreenPositionColumn };

// "SELECT [column] FROM [table]", names quoted since some hold blanks.
inline QString pickListQuery(const PickList &list)
{
    return QStringLiteral("SELECT [%1] FROM [%2]").arg(name(list.column), name(list.table));
}

} // namespace brisola::data
