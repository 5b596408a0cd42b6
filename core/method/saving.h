#pragma once

// The numbers, in plain C++ with no Qt and no database. The method reads
// nothing and shows nothing: the tables come in already read, the outcomes go
// back as values or a Failure, and only headers of the method and of the
// numbers are included here.

#include "numbers/lookup.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace brisola::calc {

inline constexpr double kMjToKwh = 0.277778;
inline constexpr double kSolarApertureFactor = 0.964;

// Columns of the tables the saving reads, in the order they are read.
inline constexpr std::array<std::string_view, 11> kFshColumns = {
    "SUD",
    "EST",
    "OVEST",
    "SE",
    "SO",
    "PORIZZ",
    "SUDI",
    "ESTI",
    "OVESTI",
    "SEI",
    "SOI",
};
inline constexpr std::array<std::string_view, 7> kFwColumns = {
    "SUD",
    "E_O",
    "SE_SO",
    "PORIZZ",
    "SUDI",
    "E_O_I",
    "SE_SO_I",
};
inline constexpr std::array<std::string_view, 3> kMonthColumns = { "GIU", "LUG", "AGO" };

// Positions in kFshColumns and kFwColumns.
enum FshColumn : std::size_t {
    FshSud,
    FshEst,
    FshOvest,
    FshSe,
    FshSo,
    FshPorizz,
    FshSudi,
    FshEsti,
    FshOvesti,
    FshSei,
    FshSoi,
};
enum FwColumn : std::size_t { FwSud, FwEo, FwSeso, FwPorizz, FwSudi, FwEoi, FwSesoi };

// The columns exposureSettings can choose, in table order: the plain exposure
// columns other than SUD (the fall-back) are never read.
inline constexpr std::array<FshColumn, 7> kFshColumnsRead
    = { FshSud, FshPorizz, FshSudi, FshEsti, FshOvesti, FshSei, FshSoi };
inline constexpr std::array<FwColumn, 5> kFwColumnsRead
    = { FwSud, FwPorizz, FwSudi, FwEoi, FwSesoi };

// The reference tables of one calculation, all read before it starts.
struct SavingTables {
    Table glass; // TABVETROPARAM, column g
    Table fsh; // TABFsh, kFshColumns
    Table fwSingle; // TABFWVETROSINGOLO, kFwColumns
    Table fwDouble; // TABFWTUTTIVETRIDOPPI
    Table fwTriple; // TABFWVETROTRIPLO
    Table irradiation; // RadsolarePORIZZ, kMonthColumns
    Table diffuseRatio; // RapportoProspetto6, kMonthColumns
    Table declination; // Declinazionemediamensile
    Table hourAngle; // AngOrarioMedioMensile, colonna1 ... colonna11
};

// The form's values once the fields have been read as numbers; the shading
// factors stay texts because they are read only after the tables.
struct SavingInputs {
    std::string tiltText; // "0.00" is the horizontal plane, anything else a tilted surface
    double tilt = 0.0; // degrees
    double gtot = 0.0;
    double area = 0.0; // m²
    double latitude = 0.0; // Latarrotondata, degrees north
    long long provincePosition = -1;
    long long glassPosition = -1;
    std::string glassType;
    std::string exposure;
    // June FobH, FobV, FobO; July FobH, FobV, FobO; August FobH, FobV, FobO.
    std::array<std::string, 9> factorTexts;
};

// Summer reduction of solar heat gain, kWh: June, July, August and their sum.
struct ThermalSaving {
    std::array<double, 3> months {};
    double total = 0.0;
};

bool isHorizontalCase(std::string_view tiltText);

// Tilt of the surface used for the radiation factor: the value when it lies in
// (0, 90], a vertical surface otherwise.
double surfaceTilt(double tilt);

struct ExposureSettings {
    double azimuthDeg = 0.0;
    std::size_t fshColumn = 0; // index into kFshColumns
    std::size_t fwColumn = 0; // index into kFwColumns
};
ExposureSettings exposureSettings(std::string_view exposure, bool tilted);

// The F_W table of a glass type, or nothing for a text that names no glass.
const Table *fwTableFor(const SavingTables &tables, std::string_view glassType);

// A field's text as a number: commas become points, then a decimal number
// with blanks around allowed.
Outcome<double> fieldNumber(std::string_view fieldName, std::string_view text);

// The reduction of solar heat gain over June, July and August. When `reads` is
// given, every cell of the tables the calculation took is noted there, in the
// order it took them.
Outcome<ThermalSaving> thermalSaving(
    const SavingInputs &inputs, const SavingTables &tables, CellReads *reads = nullptr);

// The saving of non-renewable primary energy, kWh, for the cooling system's EER.
Outcome<double> primaryEnergySaving(const ThermalSaving &thermal, double eer);

} // namespace brisola::calc
