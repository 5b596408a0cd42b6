/*
 * Turns the form's texts into the thermal and primary-energy savings in two stages.
 * readSavingNumbers needs no database and stops at the first text that is no number; its result is
 * then handed to computeSaving with the same form, which adds the latitude, the tables and the
 * factor texts before calculating. Errors come back as values in both stages, and a std::exception
 * thrown on the way is turned into a failure of kind Other.
 */
#include "glazing/saving.h"

#include "numbers/vocabulary.h"
#include "reference/names.h"
#include "reference/referencedb.h"
#include "reference/savingreads.h"

#include <exception>

namespace brisola::glazing {

namespace {

    SavingOutcome failed(SavingOutcome::Kind kind, QString detail = {})
    {
        SavingOutcome outcome;
        outcome.kind = kind;
        outcome.detail = std::move(detail);
        return outcome;
    }

    SavingOutcome calculationFailed(calc::Failure failure)
    {
        SavingOutcome outcome;
        outcome.kind = SavingOutcome::Kind::CalculationFailed;
        outcome.calcFailure = std::move(failure);
        return outcome;
    }

} // namespace

calc::Outcome<SavingNumbers> readSavingNumbers(const SavingForm &form)
{
    try {
        SavingNumbers numbers;
        calc::SavingInputs &in = numbers.inputs;
        in.tiltText = form.tiltText.toStdString();
        in.glassType = form.glassType.toStdString();
        in.exposure = form.exposure.toStdString();
        // Each row binds a text to the variable that receives its number, so the loop writes
        // straight into numbers through the references. The row order decides which failure is
        // reported when several texts are bad: with a wrong EER and a wrong area, only the EER
        // failure is returned.
        const struct {
            const char *name;
            const QString &text;
            double &value;
        } fields[] = {
            { "Inclinazione", form.tiltText, in.tilt },
            { "EER", form.eerText, numbers.eer },
            { "gtot", form.gtotText, in.gtot },
            { "Superficie", form.areaText, in.area },
        };
        for (const auto &field : fields) {
            const auto number = calc::fieldNumber(field.name, field.text.toStdString());
            if (const auto *failure = std::get_if<calc::Failure>(&number))
                return *failure;
            field.value = std::get<double>(number);
        }
        in.provincePosition = form.provincePosition;
        in.glassPosition = form.glassPosition;
        return numbers;
    } catch (const std::exception &error) {
        return calc::Failure { calc::FailureKind::Other, error.what() };
    }
}

SavingOutcome computeSaving(
    const reference::Database &db, const SavingForm &form, const SavingNumbers &numbers)
{
    try {
        // The caller's inputs stay as they were: latitude and factor texts are filled in on this
        // copy.
        calc::SavingInputs in = numbers.inputs;
        const auto latitude
            = reference::readLatitude(db, form.province, reference::LatitudeColumn::Rounded);
        if (!latitude.ok())
            return failed(SavingOutcome::Kind::DatabaseError, latitude.failure().detail);
        // A missing row and a NULL cell end the same way here, while a cell whose content is no
        // number goes on to the conversion failure below.
        if (!latitude.value() || reference::isNull(*latitude.value()))
            return failed(SavingOutcome::Kind::NoLatitude);
        const std::optional<double> value = reference::cellToNumber(*latitude.value());
        if (!value) {
            return calculationFailed({ calc::FailureKind::Conversion,
                std::string(vocab::kLatitudeTable) + ", "
                    + std::string(vocab::kRoundedLatitudeColumn) + " di '"
                    + form.province.toStdString() + "': '"
                    + reference::cellToText(*latitude.value()).toStdString()
                    + "' non è un numero" });
        }
        in.latitude = *value;

        const auto tables = reference::readSavingTables(db);
        if (!tables.ok())
            return failed(SavingOutcome::Kind::DatabaseError, tables.failure().detail);

        for (std::size_t i = 0; i < in.factorTexts.size(); ++i)
            in.factorTexts[i] = form.factorTexts[i].toStdString();

        calc::CellReads reads;
        const auto thermal = calc::thermalSaving(in, tables.value(), &reads);
        if (const auto *failure = std::get_if<calc::Failure>(&thermal))
            return calculationFailed(*failure);
        const calc::ThermalSaving &saving = std::get<calc::ThermalSaving>(thermal);

        SavingOutcome outcome;
        outcome.thermalTotal = saving.total;
        // The calculation's own record covers only what it took from the tables, so the latitude
        // read above is added by hand, ahead of them.
        outcome.cells.push_back({ reference::name(vocab::kLatitudeTable),
            reference::name(vocab::kRoundedLatitudeColumn), -1, form.province });
        for (reference::CellRef &cell : reference::cellRefs(reads))
            outcome.cells.push_back(std::move(cell));
        const auto primary = calc::primaryEnergySaving(saving, numbers.eer);
        if (const auto *failure = std::get_if<calc::Failure>(&primary)) {
            // The outcome is kept and only marked as failed, because calculationFailed would start
            // from an empty one and lose thermalTotal and the cells.
            outcome.kind = SavingOutcome::Kind::CalculationFailed;
            outcome.calcFailure = *failure;
            return outcome;
        }
        outcome.primarySaving = std::get<double>(primary);
        return outcome;
    } catch (const std::exception &error) {
        return calculationFailed({ calc::FailureKind::Other, error.what() });
    }
}

} // namespace brisola::glazing
