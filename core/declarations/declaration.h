#pragma once

#include "declarations/paper.h"
#include "pratica/pratica.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace brisola::declarations {

// The user's company, printed at the head of the declaration.
struct Azienda {
    QString ragioneSociale;
    QString indirizzo;
    QString partitaIva;
    QString telefono;
    QString email;
    QString logoPath; // an image file; empty for none
    QString firmatario; // who signs the papers
    QString ruolo; // in what role: "titolare", "legale rappresentante", …
};

// The reference file the savings were computed with.
// Only its file name reaches the papers, never a folder of the user's machine.
struct ReferenceFileInfo {
    QString location;
    QString sha256Prefix; // the first hex digits of its SHA-256; empty when it could not be read
    bool shipped = false; // the same bytes as the file built with the program
};

// What one incentive scheme says of an entry or of the job: "ammessa", "non
// ammessa" or "da verificare", and why.
struct Verdict {
    QString esito;
    QStringList motivi;
};

struct EntryVerdicts {
    Verdict ecobonus;
    Verdict contoTermico;
};

// What the incentive rules say of a job, as the papers print it.
struct JobVerdicts {
    QString edizione; // of the rules
    std::vector<EntryVerdicts> voci; // one per entry, in the job's order
    Verdict ecobonus;
    Verdict contoTermico;
    double risparmioDaDichiarare = 0.0; // [kWh/anno]
    QStringList noteRisparmio;
    QString scadenzaEnea; // ISO date; empty without the end of works
    QString notaScadenza; // what is missing when there is no deadline
};

// Judges a job by the incentive rules; nothing when the rules are not at hand.
using Judge = std::function<std::optional<JobVerdicts>(const pratica::Pratica &)>;

struct DeclarationInfo {
    Azienda azienda;
    ReferenceFileInfo reference;
    QString program; // name and version, "Brisola 3.00"
    Judge judge; // empty: the papers say the rules were not at hand
    QString judgeProblem; // why the rules are not at hand, when known
};

inline constexpr auto esitoAmmessa = "ammessa";
inline constexpr auto esitoNonAmmessa = "non ammessa";
inline constexpr auto esitoDaVerificare = "da verificare";

inline constexpr auto declarationMethod
    = "UNI/TS 11300-1, metodo mensile; mesi di giugno, luglio e agosto";

// The seller's declaration of a job: the company's header, the job's data,
// the numbered list of the devices (one block each, never split across
// pages), then on one page the statement, the total, the method, the
// reference file, the program, the rules applied and the signature; every
// page names the client and the date. Figures in the Italian format.
PaperContent declarationPaper(const pratica::Pratica &pratica, const DeclarationInfo &info);

// The sheet for ENEA's online form ("Scheda per il portale ENEA"): the
// general data, the groups of devices in the form's order (the entries not
// "non ammessa" for the Ecobonus that agree on type, exposure, gtot, material
// and regulation, their areas and costs summed), the entries "non ammessa"
// apart with their reasons, the saving to declare, the professional fees and
// what the client keeps.
PaperContent eneaSheetPaper(const pratica::Pratica &pratica, const DeclarationInfo &info);

// One row of the sheet: a group of entries (numbers from 1, in the job's order).
struct EneaGroup {
    pratica::DeviceType tipologia = pratica::DeviceType::Esterna;
    double superficieSchermatura = 0.0; // [m²]
    double superficieFinestrata = 0.0; // [m²]
    std::string esposizione;
    std::string gtot; // two decimals, with a point
    bool gtotSuVetroC = true; // false: the entry's own gtot, the glass-C one unknown
    std::string materiale;
    pratica::Regulation regolazione = pratica::Regulation::Manuale;
    double spesa = 0.0; // [€]
    bool spesaMancante = false; // an entry of the group has no cost
    std::vector<int> voci;
};

// The groups of the sheet, in the order of their first entry. `verdicts`
// (may be null) says which entries are "non ammessa" for the Ecobonus.
std::vector<EneaGroup> eneaGroups(const pratica::Pratica &pratica, const JobVerdicts *verdicts);

// Writes the sheet as an A4 PDF, as writeDeclarationPdf does.
std::optional<QString> writeEneaSheetPdf(
    const QString &path, const pratica::Pratica &pratica, const DeclarationInfo &info);

// "Inviata il 12/03/2026 (CPID …)" once the job has a CPID; empty before.
QString sentText(const pratica::Pratica &pratica);

// Every text of a paper in reading order, one cell a line: what a reader of
// the paper finds, for checks that do not need the pages.
QString paperText(const PaperContent &content);

// Writes the declaration as an A4 PDF with real text and page numbers. The
// file is replaced only by a complete PDF; gives the failure's description,
// or nothing on success.
std::optional<QString> writeDeclarationPdf(
    const QString &path, const pratica::Pratica &pratica, const DeclarationInfo &info);

} // namespace brisola::declarations
