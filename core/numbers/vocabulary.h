#pragma once

// The names the program shares with the reference file and the fixed texts it
// compares: tables, columns, pick-list entries. Every layer reads them from
// here (the Qt side through reference/names.h, as QString), so a renamed table or
// entry changes in one place.
#include <array>
#include <string_view>

namespace brisola::vocab {

// The last entry of every pick list, meaning "nothing chosen yet".
inline constexpr std::string_view kPlaceholder = "Seleziona";

// The factor text of a month without a shading element: no reduction.
inline constexpr std::string_view kNeutralFactorText = "1.00";

// Exposures of the glazed surface, as the exposure list stores them.
inline constexpr std::string_view kSouth = "SUD";
inline constexpr std::string_view kEast = "EST";
inline constexpr std::string_view kWest = "OVEST";
inline constexpr std::string_view kSouthEast = "SUD-EST";
inline constexpr std::string_view kSouthWest = "SUD-OVEST";
inline constexpr std::string_view kNorth = "NORD";
inline constexpr std::string_view kNorthEast = "NORD-EST";
inline constexpr std::string_view kNorthWest = "NORD-OVEST";
inline constexpr std::string_view kHorizontalPlane = "P-ORIZZONTALE";

// Glass types in the row order of the glass table.
inline constexpr std::array<std::string_view, 4> kGlassTypes = {
    "Vetro singolo chiaro",
    "Vetro doppio chiaro",
    "Vetro doppio chiaro con rivestimento a bassa emissività",
    "Triplo vetro con rivestimento a bassa emissività",
};

// Pick lists: each one column of one table.
inline constexpr std::string_view kProvinceTable = "Provincie";
inline constexpr std::string_view kProvinceColumn = "PROV";
inline constexpr std::string_view kGlassTypeTable = "Tipo_vetro";
inline constexpr std::string_view kGlassTypeColumn = "Tipo di vetro";
inline constexpr std::string_view kExposureTable = "Esposizione";
inline constexpr std::string_view kExposureColumn = "Esposizione";

// Latitudes by province code.
inline constexpr std::string_view kLatitudeTable = "TABLATITUDINE";
inline constexpr std::string_view kProvinceCodeColumn = "Sigla";
inline constexpr std::string_view kShownLatitudeColumn = "Latitudine";
inline constexpr std::string_view kRoundedLatitudeColumn = "Latarrotondata";

// Glass parameters, one row per glass type.
inline constexpr std::string_view kGlassTable = "TABVETROPARAM";
inline constexpr std::string_view kGlassUColumn = "Ug";
inline constexpr std::string_view kGlassGColumn = "g";

// The tables of the saving.
inline constexpr std::string_view kFshTable = "TABFsh";
inline constexpr std::string_view kFwSingleTable = "TABFWVETROSINGOLO";
inline constexpr std::string_view kFwDoubleTable = "TABFWTUTTIVETRIDOPPI";
inline constexpr std::string_view kFwTripleTable = "TABFWVETROTRIPLO";
inline constexpr std::string_view kIrradiationTable = "RadsolarePORIZZ";
inline constexpr std::string_view kDiffuseRatioTable = "RapportoProspetto6";
inline constexpr std::string_view kDeclinationTable = "Declinazionemediamensile";
inline constexpr std::string_view kDeclinationColumn = "Declinazionemediamensile";
inline constexpr std::string_view kHourAngleTable = "AngOrarioMedioMensile";
// One column per latitude band, in band order.
inline constexpr std::array<std::string_view, 11> kHourAngleColumns
    = { "colonna1", "colonna2", "colonna3", "colonna4", "colonna5", "colonna6", "colonna7",
          "colonna8", "colonna9", "colonna10", "colonna11" };

// Column suffixes of the shading tables, by the exposures they serve: a column
// is named L<band><suffix> (L1S, L3SE_SO, ...).
inline constexpr std::string_view kShadingSouth = "S";
inline constexpr std::string_view kShadingSouthEastWest = "SE_SO";
inline constexpr std::string_view kShadingEastWest = "E_O";
inline constexpr std::string_view kShadingNorthEastWest = "NE_NO";
inline constexpr std::string_view kShadingNorth = "N";

// The shading tables of June, July and August of each kind of element.
inline constexpr std::array<std::string_view, 3> kOverhangTables
    = { "TABAGGORIZZGIU", "TABAGGORIZZLUG", "TABAGGORIZZAGO" };
inline constexpr std::array<std::string_view, 3> kFinTables
    = { "TABAGGVERTGIU", "TABAGGVERTLUG", "TABAGGVERTAGO" };
inline constexpr std::array<std::string_view, 3> kObstructionTables
    = { "TABOSTRGIU", "TABOSTRLUG", "TABOSTRAGO" };

// The screen dialogs' pick lists.
inline constexpr std::string_view kInclinedOpacityTable = "Opacitainclinate";
inline constexpr std::string_view kInclinedOpacityColumn = "Opacitainclinate";
inline constexpr std::string_view kOpacityTable = "Opacita";
inline constexpr std::string_view kOpacityColumn = "Opacita";
inline constexpr std::string_view kColourTable = "Colore";
inline constexpr std::string_view kColourColumn = "Coloreschermatura";
inline constexpr std::string_view kScreenPositionTable = "Posizione_scherm";
inline constexpr std::string_view kScreenPositionColumn = "Posizione";

// Where values come from: one row per range of consecutive rows of one column
// of one table. The columns in the order the program reads and writes them:
// table, column, first row, last row, status, source, description.
inline constexpr std::string_view kProvenanceTable = "Provenienza";
inline constexpr std::array<std::string_view, 7> kProvenanceColumns
    = { "Tabella", "Colonna", "RigaDa", "RigaA", "Stato", "Fonte", "Descrizione" };

} // namespace brisola::vocab
