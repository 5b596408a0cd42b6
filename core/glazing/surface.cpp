/*
 * Recomputes a glazed surface from its texts and words the boxes shown when that fails.
 * computeSurfaceSaving drives the rest: it settles the tilt, looks up the factors of the applied
 * elements, checks the form, finds the list positions, converts the numbers and computes the
 * saving, and the first step that fails ends it with a FormRefusal. The message functions turn
 * each kind of failure into a title and text. The last functions copy a surface to and from a job
 * entry, or run the computation again to collect its notes.
 */
#include "glazing/surface.h"

#include "numbers/numfmt.h"
#include "numbers/vocabulary.h"
#include "reference/names.h"
#include "reference/provenance.h"
#include "reference/referencedb.h"

namespace brisola::glazing {

namespace {

    using Severity = FormRefusal::Severity;

    const QString neutralFactor = reference::name(vocab::kNeutralFactorText);

    // Gives -1 both for a text the list lacks and for a failed read; only the error string tells
    // them apart, so the caller has to look at it before using the position. The match is exact,
    // and the first one counts.
    long long positionIn(const reference::Database &db, const reference::PickList &list,
        const QString &text, QString *error)
    {
        const auto read = reference::readFirstColumn(db, reference::pickListQuery(list));
        if (!read.ok()) {
            *error = read.failure().detail;
            return -1;
        }
        return read.value().indexOf(text);
    }

    FormRefusal refusal(Severity severity, const QString &title, const QString &text)
    {
        return { severity, title, text };
    }

} // namespace

QString tiltForExposure(const QString &exposure)
{
    if (exposure == reference::placeholder())
        return QString();
    if (exposure == reference::name(vocab::kHorizontalPlane))
        return QStringLiteral("0.00");
    return QStringLiteral("90.00");
}

std::optional<FormRefusal> calcolaRefusal(const GlazedSurface &s)
{
    const QString &placeholder = reference::placeholder();
    // Only presence is checked here. A text such as abc in the area field passes and is refused
    // later by readSavingNumbers.
    if (s.province == placeholder || s.tilt.isEmpty() || s.eer.isEmpty() || s.area.isEmpty()
        || s.glassType == placeholder || s.exposure == placeholder || s.gtot.isEmpty())
        return refusal(Severity::Information, QStringLiteral("Selezioni obbligatorie"),
            QStringLiteral("Compila tutti i campi, manca qualche selezione o inserimento"));
    // Saying that elements exist without ticking one is refused, while a ticked element passes
    // whatever its angle field holds.
    if (s.elementsPresent && !s.overhang && !s.fin && !s.obstruction)
        return refusal(Severity::Information, QStringLiteral("Selezioni obbligatorie"),
            QStringLiteral("Non hai inserito l'aggetto e/o l'ostruzione"));
    return std::nullopt;
}

SavingForm savingForm(const GlazedSurface &s, long long provincePosition, long long glassPosition)
{
    SavingForm form;
    form.province = s.province;
    form.glassType = s.glassType;
    form.exposure = s.exposure;
    form.provincePosition = provincePosition;
    form.glassPosition = glassPosition;
    form.tiltText = s.tilt;
    form.eerText = s.eer;
    form.areaText = s.area;
    form.gtotText = s.gtot;
    form.factorTexts = s.factors;
    return form;
}

FormRefusal calculationFailureMessage(const calc::Failure &failure)
{
    const QString detail = QString::fromStdString(failure.detail);
    switch (failure.kind) {
    case calc::FailureKind::Conversion:
        return refusal(Severity::Critical, QStringLiteral("Errore Dati"),
            QStringLiteral("Errore nella conversione dei dati (controlla gli input e i "
                           "valori del database):\n")
                + detail);
    case calc::FailureKind::Index:
        return refusal(Severity::Critical, QStringLiteral("Errore Indice"),
            QStringLiteral("Errore nell'accesso ai dati (l'indice della riga o colonna "
                           "non esiste o è errato):\n")
                + detail);
    case calc::FailureKind::DivisionByZero:
        return refusal(Severity::Critical, QStringLiteral("Errore Calcolo"),
            QStringLiteral("Divisione per zero. Controlla che i valori (es. EER, GSOLOV, "
                           "denominatori) non siano zero."));
    case calc::FailureKind::Other:
        break;
    }
    return refusal(Severity::Critical, QStringLiteral("Errore Inatteso"),
        QStringLiteral("Si è verificato un errore:\n") + detail);
}

FormRefusal savingFailureMessage(const SavingOutcome &outcome, const QString &province)
{
    switch (outcome.kind) {
    case SavingOutcome::Kind::DatabaseError:
        return refusal(Severity::Critical, QStringLiteral("Errore Database"),
            QStringLiteral("Si è verificato un errore SQLite:\n") + outcome.detail);
    case SavingOutcome::Kind::NoLatitude:
        // The four-argument arg() fills the markers in a single pass, so a percent sign and digit
        // inside the province text would not be replaced in turn.
        return refusal(Severity::Warning, QStringLiteral("Errore Dati"),
            QStringLiteral("Nessuna '%1' trovata per %2='%3' in %4.")
                .arg(reference::name(vocab::kRoundedLatitudeColumn),
                    reference::name(vocab::kProvinceCodeColumn), province,
                    reference::name(vocab::kLatitudeTable)));
    // Both kinds go on to calcFailure, which a Saved outcome does not fill, so callers must test
    // for Saved before asking for a message.
    case SavingOutcome::Kind::Saved:
    case SavingOutcome::Kind::CalculationFailed:
        break;
    }
    return calculationFailureMessage(outcome.calcFailure);
}

std::optional<FormRefusal> factorFailureMessage(
    const FactorOutcome &outcome, const QString &province)
{
    const auto detail = [](const QString &text) {
        return QStringLiteral("Si è verificato un errore durante l'elaborazione:\n") + text;
    };
    switch (outcome.kind) {
    case FactorOutcome::Kind::Found:
        return std::nullopt;
    case FactorOutcome::Kind::NoProvince:
        return refusal(Severity::Warning, QStringLiteral("Selezione Mancante"),
            QStringLiteral("Seleziona una provincia (Sigla) da comboBox_Prov."));
    case FactorOutcome::Kind::LatitudeQueryFailed:
    case FactorOutcome::Kind::CellFailed:
        return refusal(
            Severity::Critical, QStringLiteral("Errore Database o Dati"), detail(outcome.detail));
    case FactorOutcome::Kind::NoLatitude:
        return refusal(Severity::Warning, QStringLiteral("Dati Non Trovati"),
            QStringLiteral("Nessun dato di latitudine trovato per la sigla '%1' in %2.")
                .arg(province, reference::name(vocab::kLatitudeTable)));
    // Here outcome.detail is the stored latitude itself, not an engine message, which is why it
    // goes inside the sentence.
    case FactorOutcome::Kind::LatitudeNotNumber:
        return refusal(Severity::Critical, QStringLiteral("Errore Dati"),
            QStringLiteral("Il valore di latitudine '%1' per '%2' non è un numero valido.")
                .arg(outcome.detail, province));
    }
    return std::nullopt;
}

SurfaceSaving computeSurfaceSaving(const reference::Database &db, const GlazedSurface &typed)
{
    SurfaceSaving out;
    GlazedSurface s = typed;
    // An unticked box discards the tilt in the field, so a surface on the horizontal plane is
    // computed at 0.00 even if it came with 30. With the placeholder as exposure the tilt becomes
    // empty and calcolaRefusal stops the form.
    if (!s.tiltTicked)
        s.tilt = tiltForExposure(s.exposure);
    // Factors that came with the surface are dropped and rebuilt from the angles, so an element
    // that is not applied counts as neutral.
    s.factors.fill(neutralFactor);
    // The entries refer to the fields of s, so s must outlive the table and keep these fields
    // unchanged while the loop runs; the loop writes to s.factors alone. The fin is looked up by
    // its own side instead of the surface's exposure.
    const struct {
        calc::ShadingKind kind;
        bool applied;
        const QString &angle;
        const QString &exposure;
    } elements[] = {
        { calc::ShadingKind::Overhang, s.overhang, s.overhangAngle, s.exposure },
        { calc::ShadingKind::Fin, s.fin, s.finAngle, s.finSide },
        { calc::ShadingKind::Obstruction, s.obstruction, s.obstructionAngle, s.exposure },
    };
    reference::CellRefs factorCells;
    for (const auto &element : elements) {
        if (!s.elementsPresent || !element.applied || element.angle.isEmpty())
            continue;
        // planFactorLookup expects points, so 35,5 is passed on as 35.5. The change is made on a
        // copy, and the field keeps its comma.
        QString angle = element.angle;
        angle.replace(u',', u'.');
        const FactorPlan plan = planFactorLookup(element.kind, angle, element.exposure);
        if (plan.kind != FactorPlan::Kind::Lookup)
            continue; // no number leaves the factors as they were; 0 gives the neutral ones
        // This runs before the form is checked, so if a lookup fails and the area is also missing,
        // the lookup's box is the one returned. That return leaves the texts in out.factors empty.
        const FactorOutcome found = lookUpFactors(db, element.kind, plan, s.province);
        if (const auto failure = factorFailureMessage(found, s.province)) {
            out.failure = *failure;
            return out;
        }
        // The factors are stored as formatted text, and the saving is later computed from that
        // text and not from the exact number looked up. Months advance by three fields: with June
        // as 0 and July as 1, a kind numbered 1 goes to index 3 + 1 = 4 in July.
        for (const FactorMonth month :
            { FactorMonth::June, FactorMonth::July, FactorMonth::August })
            s.factors[factorIndex(month, element.kind)] = QString::fromStdString(
                calc::formatFixed2(found.factors[static_cast<std::size_t>(month)]));
        factorCells.insert(factorCells.end(), found.cells.begin(), found.cells.end());
    }
    // Copied out before the checks, so a refusal further down still returns the factors found.
    out.factors = s.factors;

    if (const auto refused = calcolaRefusal(s)) {
        out.failure = *refused;
        return out;
    }
    QString error;
    const long long provincePosition = positionIn(db, reference::kProvinceList, s.province, &error);
    const long long glassPosition
        = error.isEmpty() ? positionIn(db, reference::kGlassTypeList, s.glassType, &error) : -1;
    if (!error.isEmpty()) {
        SavingOutcome failed;
        failed.kind = SavingOutcome::Kind::DatabaseError;
        failed.detail = error;
        out.failure = savingFailureMessage(failed, s.province);
        return out;
    }
    const SavingForm form = savingForm(s, provincePosition, glassPosition);
    const auto numbers = readSavingNumbers(form);
    if (const auto *failure = std::get_if<calc::Failure>(&numbers)) {
        out.failure = calculationFailureMessage(*failure);
        return out;
    }
    const SavingOutcome outcome = computeSaving(db, form, std::get<SavingNumbers>(numbers));
    if (outcome.kind != SavingOutcome::Kind::Saved) {
        out.failure = savingFailureMessage(outcome, s.province);
        return out;
    }
    out.ok = true;
    out.cells = outcome.cells;
    out.cells.insert(out.cells.end(), factorCells.begin(), factorCells.end());
    if (outcome.thermalTotal)
        out.summerGainText = QString::fromStdString(calc::formatTotal2(*outcome.thermalTotal));
    out.savingText = QString::fromStdString(calc::formatTotal2(outcome.primarySaving));
    // The number is the one shown, as the job keeps it.
    out.saving = calc::parseDecimal(out.savingText.toStdString()).value_or(0.0);
    return out;
}

bool tiltAllowed(const QString &exposure)
{
    return exposure != reference::placeholder()
        && exposure != reference::name(vocab::kHorizontalPlane);
}

bool elementsAllowed(const QString &province, const QString &tiltText)
{
    // The comparison is on text: 90 or 90,00 does not count as vertical, only the exact 90.00 that
    // tiltForExposure writes.
    return province != reference::placeholder() && tiltText == QStringLiteral("90.00");
}

std::vector<std::string> provenanceNotes(
    const reference::Database &db, const reference::CellRefs &cells)
{
    const reference::CalculationProvenance read = reference::cellProvenance(db, cells);
    std::vector<std::string> notes;
    if (read.ok) {
        for (const QString &note : read.notes)
            notes.push_back(note.toStdString());
    }
    return notes;
}

std::vector<std::string> provenanceNotes(const reference::Database &db, const GlazedSurface &s)
{
    // Repeats the whole computation, with its database reads, to learn which cells it took; a
    // caller that already has a SurfaceSaving can pass its cells to the other overload.
    const SurfaceSaving saving = computeSurfaceSaving(db, s);
    return saving.ok ? provenanceNotes(db, saving.cells) : std::vector<std::string>();
}

GlazedSurface entrySurface(const pratica::PraticaEntry &e)
{
    const auto q = [](const std::string &text) { return QString::fromStdString(text); };
    GlazedSurface s;
    s.province = q(e.province);
    s.glassType = q(e.glassType);
    s.exposure = q(e.exposure);
    s.tiltTicked = e.tiltTicked;
    s.tilt = q(e.tilt);
    s.eer = q(e.eer);
    s.area = q(e.area);
    s.gtot = q(e.gtot);
    s.elementsPresent = e.elementsPresent;
    s.overhang = e.overhang;
    s.fin = e.fin;
    s.obstruction = e.obstruction;
    s.overhangAngle = q(e.overhangAngle);
    s.finAngle = q(e.finAngle);
    s.finSide = q(e.finSide);
    s.obstructionAngle = q(e.obstructionAngle);
    for (std::size_t i = 0; i < s.factors.size(); ++i)
        s.factors[i] = q(e.factors[i]);
    return s;
}

// Overwrites just the fields a surface has; the rest of the entry keeps its values. A field added
// to GlazedSurface has to be copied here and in entrySurface, or it is lost on the way through an
// entry.
void setEntrySurface(pratica::PraticaEntry &e, const GlazedSurface &s)
{
    e.province = s.province.toStdString();
    e.glassType = s.glassType.toStdString();
    e.exposure = s.exposure.toStdString();
    e.tiltTicked = s.tiltTicked;
    e.tilt = s.tilt.toStdString();
    e.eer = s.eer.toStdString();
    e.area = s.area.toStdString();
    e.gtot = s.gtot.toStdString();
    e.elementsPresent = s.elementsPresent;
    e.overhang = s.overhang;
    e.fin = s.fin;
    e.obstruction = s.obstruction;
    e.overhangAngle = s.overhangAngle.toStdString();
    e.finAngle = s.finAngle.toStdString();
    e.finSide = s.finSide.toStdString();
    e.obstructionAngle = s.obstructionAngle.toStdString();
    for (std::size_t i = 0; i < s.factors.size(); ++i)
        e.factors[i] = s.factors[i].toStdString();
}

} // namespace brisola::glazing
