/*
 * Estimates how much solar heat a shading device keeps out in June, July and August, and converts
 * that into primary energy. The calculation parses the shading texts, reads the reference tables
 * for the chosen exposure and glass, forms the gain with and without the device, and takes the
 * difference. Small selectors choose tilt, azimuth, table columns and the F_W table. Errors travel
 * inside as a Stop and leave the public functions as a failure; the result of thermalSaving is the
 * input of primaryEnergySaving.
 */
#include "method/saving.h"

#include "method/radiation.h"
#include "numbers/numfmt.h"
#include "numbers/vocabulary.h"

#include <algorithm>

namespace brisola::calc {

namespace {

    using namespace detail;

    constexpr const char *kMonths[3] = { "Giugno", "Luglio", "Agosto" };
    // Monthly tables of the shading device and the glass hold April in row 0.
    constexpr long long kJuneRow = 2;

    // The message quotes both field and text, so the user can find which entry was rejected.
    double fieldNumberOrStop(std::string_view fieldName, std::string_view text)
    {
        const std::optional<double> value = readFieldNumber(text);
        if (!value)
            fail(FailureKind::Conversion,
                std::string(fieldName) + ": '" + std::string(text) + "' non è un numero");
        return *value;
    }

    // The sequence is part of the behaviour: the first step that stops names the failure, and it
    // fixes the order in which cells are noted in reads. Moving a read changes both.
    ThermalSaving thermalSavingOrStop(
        const SavingInputs &in, const SavingTables &tables, CellReads *reads)
    {
        // The case is decided by the text, not by in.tilt.
        const bool tilted = !isHorizontalCase(in.tiltText);
        const ExposureSettings settings = exposureSettings(in.exposure, tilted);
        const double beta = surfaceTilt(in.tilt);

        static constexpr const char *kElements[3] = { "FobH", "FobV", "FobO" };
        std::array<double, 3> shading {};
        for (std::size_t m = 0; m < 3; ++m) {
            std::array<double, 3> f {};
            // The nine texts lie month by month, so July FobO is at 3 * 1 + 2 = 5.
            for (std::size_t k = 0; k < 3; ++k)
                f[k] = fieldNumberOrStop(
                    std::string(kMonths[m]) + " " + kElements[k], in.factorTexts[3 * m + k]);
            // FobH multiplies the smaller of FobV and FobO, not their product: 0.8, 0.9 and 0.7
            // give 0.8 * 0.7 = 0.56.
            shading[m] = f[0] * std::min(f[1], f[2]);
        }

        const double g = numberOf(readCell(tables.glass, in.glassPosition, 0, reads),
            where(tables.glass, in.glassPosition, 0));

        // A horizontal case skips the call, so the declination, hour-angle and diffuse tables are
        // not read for it.
        std::array<double, 3> radiation { 1.0, 1.0, 1.0 };
        if (tilted)
            radiation
                = radiationFactorsOrStop(in.latitude, beta, settings.azimuthDeg, tables.declination,
                    tables.hourAngle, tables.diffuseRatio, in.provincePosition, reads);

        std::array<double, 3> fsh {};
        for (std::size_t m = 0; m < 3; ++m) {
            const long long row = kJuneRow + static_cast<long long>(m);
            fsh[m] = numberOf(readCell(tables.fsh, row, settings.fshColumn, reads),
                where(tables.fsh, row, settings.fshColumn));
        }
        // Transmittance with the device in use for the month's share of time,
        // relative to the glass alone.
        std::array<double, 3> fshFin {};
        // Mean of g and gtot weighted by fsh, over g. With g 0.6, gtot 0.1 and fsh 0.5 it is (0.3
        // + 0.05) / 0.6 = 0.583.
        for (std::size_t m = 0; m < 3; ++m)
            fshFin[m] = finite(divide((1.0 - fsh[m]) * g + fsh[m] * in.gtot, g),
                std::string("F_sh,fin (") + kMonths[m] + ")");

        const Table *fwTable = fwTableFor(tables, in.glassType);
        if (!fwTable)
            fail(FailureKind::Conversion,
                "nessuna tabella F_W per il tipo di vetro '" + in.glassType + "'");
        // All three cells are fetched before the first is converted, so a read that stops in
        // August comes ahead of text that is not a number in June.
        std::array<const Value *, 3> fwCells {};
        for (std::size_t m = 0; m < 3; ++m)
            fwCells[m] = &readCell(
                *fwTable, kJuneRow + static_cast<long long>(m), settings.fwColumn, reads);
        std::array<double, 3> fw {};
        for (std::size_t m = 0; m < 3; ++m)
            fw[m] = numberOf(*fwCells[m],
                where(*fwTable, kJuneRow + static_cast<long long>(m), settings.fwColumn));

        // Starts at zero because the loop may skip every month; the saving is then 0 and no
        // irradiation cell is read.
        std::array<double, 3> irradiation {};
        const bool horizontalPlane = in.exposure == vocab::kHorizontalPlane;
        for (std::size_t m = 0; m < 3; ++m) {
            if (!tilted && !horizontalPlane)
                continue; // a horizontal case facing a wall gets no irradiation
            const double h = numberOf(readCell(tables.irradiation, in.provincePosition, m, reads),
                where(tables.irradiation, in.provincePosition, m));
            irradiation[m] = tilted ? h * radiation[m] : h;
        }

        ThermalSaving result;
        for (std::size_t m = 0; m < 3; ++m) {
            const double hKwh = irradiation[m] * kMjToKwh;
            // The gain without the device is the same product with fshFin taken out. With fshFin
            // 0.583, g 0.6, area 2, 100 kWh, fw 0.9 and shading 0.56, the gain is about 34.0 with
            // the device and 58.3 without, a saving of 24.3.
            const double aperture = fshFin[m] * g * kSolarApertureFactor * in.area;
            const double withDevice = fw[m] * aperture * hKwh * shading[m];
            const double withoutDevice = divide(withDevice, fshFin[m]);
            result.months[m] = finite(
                withoutDevice - withDevice, std::string("apporto solare (") + kMonths[m] + ")");
        }
        result.total = finite(result.months[0] + result.months[1] + result.months[2],
            "riduzione apporto termico totale");
        return result;
    }

} // namespace

// An exact comparison of text: "0", "0.0" and "0,00" all count as tilted.
bool isHorizontalCase(std::string_view tiltText)
{
    return tiltText == "0.00";
}

// Zero, negative values, values above 90 and NaN fail the test and become 90.
double surfaceTilt(double tilt)
{
    return tilt > 0.0 && tilt <= 90.0 ? tilt : 90.0;
}

// The horizontal plane is tested first and wins whatever tilted says. Tilted surfaces use the
// columns ending in I; east and west share one F_W column but differ in F_sh column and in the
// sign of the azimuth. Any other exposure falls back to azimuth 0 and the plain SUD columns.
ExposureSettings exposureSettings(std::string_view exposure, bool tilted)
{
    if (exposure == vocab::kHorizontalPlane)
        return { 0.0, FshPorizz, FwPorizz };
    if (!tilted)
        return { 0.0, FshSud, FwSud };
    if (exposure == vocab::kSouth)
        return { 0.0, FshSudi, FwSudi };
    if (exposure == vocab::kEast)
        return { -90.0, FshEsti, FwEoi };
    if (exposure == vocab::kWest)
        return { 90.0, FshOvesti, FwEoi };
    if (exposure == vocab::kSouthEast)
        return { -45.0, FshSei, FwSesoi };
    if (exposure == vocab::kSouthWest)
        return { 45.0, FshSoi, FwSesoi };
    return { 0.0, FshSud, FwSud };
}

// The pointer refers into the caller's tables, so it is valid as long as they are. The second and
// third glass types share the double-glazing table.
const Table *fwTableFor(const SavingTables &tables, std::string_view glassType)
{
    if (glassType == vocab::kGlassTypes[0])
        return &tables.fwSingle;
    if (glassType == vocab::kGlassTypes[1] || glassType == vocab::kGlassTypes[2])
        return &tables.fwDouble;
    if (glassType == vocab::kGlassTypes[3])
        return &tables.fwTriple;
    return nullptr;
}

Outcome<double> fieldNumber(std::string_view fieldName, std::string_view text)
{
    try {
        return fieldNumberOrStop(fieldName, text);
    } catch (const Stop &stop) {
        return stop.failure;
    }
}

// Nothing here clears reads, so after a failure it still holds what was noted before the stop.
Outcome<ThermalSaving> thermalSaving(
    const SavingInputs &inputs, const SavingTables &tables, CellReads *reads)
{
    try {
        return thermalSavingOrStop(inputs, tables, reads);
    } catch (const Stop &stop) {
        return stop.failure;
    }
}

Outcome<double> primaryEnergySaving(const ThermalSaving &thermal, double eer)
{
    try {
        // Conversion to primary energy: 1.05 below an EER (or GUE) of 2, else 1.95.
        const double factor = eer < 2.0 ? 1.05 : 1.95;
        double total = 0.0;
        std::array<double, 3> months {};
        // Works from the months, not from thermal.total. For 100 kWh in a month, an EER of 3 gives
        // 100 * 1.95 / 3 = 65, and an EER of 1.5 gives 100 * 1.05 / 1.5 = 70.
        for (std::size_t m = 0; m < 3; ++m)
            months[m] = divide(thermal.months[m] * factor, eer);
        total = months[0] + months[1] + months[2];
        return finite(total, "risparmio di energia primaria");
    } catch (const Stop &stop) {
        return stop.failure;
    }
}

} // namespace brisola::calc
