#pragma once

// The reference file's names as the Qt side uses them.
#include "numbers/vocabulary.h"

#include <QString>
#include <QStringList>

#include <array>
#include <string_view>

namespace brisola::reference {

inline QString name(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The entry every pick list ends with, "Seleziona": a list still on it has
// no choice made.
inline const QString &placeholder()
{
    static const QString text = name(vocab::kPlaceholder);
    return text;
}

template <std::size_t N> QStringList names(const std::array<std::string_view, N> &texts)
{
    QStringList out;
    for (std::string_view text : texts)
        out.append(name(text));
    return out;
}

// The names at some positions of a list, in the order of the positions.
template <typename Position, std::size_t N, std::size_t M>
QStringList namesAt(
    const std::array<std::string_view, N> &texts, const std::array<Position, M> &positions)
{
    QStringList out;
    for (const Position position : positions)
        out.append(name(texts[position]));
    return out;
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

} // namespace brisola::reference
