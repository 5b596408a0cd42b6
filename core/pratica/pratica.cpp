/*
 * Works out figures and texts from a job's entries without changing them: the total of the
 * savings, the class of a gtot text, the test against the limit of 0.35, and the Italian words of
 * the device enums in both directions. Numbers held as texts go through calc::parseDecimal, and
 * one that does not parse gives an empty result or false, not a fault. The lookups from text
 * compare with what the functions to text return, so a changed word holds both ways.
 */
#include "pratica/pratica.h"

#include "numbers/numfmt.h"

namespace brisola::pratica {

double totalSaving(const Pratica &pratica)
{
    double total = 0.0;
    for (const PraticaEntry &entry : pratica.entries)
        total += entry.saving;
    return total;
}

std::string totalSavingText(const Pratica &pratica)
{
    return calc::formatTotal2(totalSaving(pratica));
}

std::optional<int> gtotClass(const PraticaEntry &entry)
{
    const std::optional<double> gtot = calc::parseDecimal(entry.gtot);
    if (!gtot)
        return std::nullopt;
    return calc::gtotClass(*gtot);
}

bool aboveEcobonusLimit(const PraticaEntry &entry)
{
    std::optional<double> gtot = calc::parseDecimal(entry.gtotGlassC);
    if (!gtot)
        gtot = calc::parseDecimal(entry.gtot);
    // The texts carry two decimals: "0.35" is on the limit, and admitted.
    return gtot && *gtot > 0.35 + 1e-9;
}

std::string deviceTypeText(DeviceType type)
{
    switch (type) {
    case DeviceType::Esterna:
        return "esterna";
    case DeviceType::Interna:
        return "interna";
    case DeviceType::Integrata:
        return "integrata";
    }
    return {};
}

std::string regulationText(Regulation regulation)
{
    switch (regulation) {
    case Regulation::Manuale:
        return "manuale";
    case Regulation::Motorizzata:
        return "motorizzata";
    case Regulation::Automatica:
        return "automatica";
    }
    return {};
}

std::optional<DeviceType> deviceTypeFromText(const std::string &text)
{
    // A new enumerator has to join this list as well as the switch, or its word is never found.
    // The match is exact: "Esterna" gives nothing.
    for (DeviceType type : { DeviceType::Esterna, DeviceType::Interna, DeviceType::Integrata }) {
        if (deviceTypeText(type) == text)
            return type;
    }
    return std::nullopt;
}

std::optional<Regulation> regulationFromText(const std::string &text)
{
    for (Regulation r : { Regulation::Manuale, Regulation::Motorizzata, Regulation::Automatica }) {
        if (regulationText(r) == text)
            return r;
    }
    return std::nullopt;
}

} // namespace brisola::pratica
