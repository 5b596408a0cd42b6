#pragma once

#include "declarations/paper.h"
#include "pratica/pratica.h"

#include <QString>

#include <optional>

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

struct DeclarationInfo {
    Azienda azienda;
    ReferenceFileInfo reference;
    QString program; // name and version, "Brisola 3.00"
};

inline constexpr auto declarationMethod
    = "UNI/TS 11300-1, metodo mensile; mesi di giugno, luglio e agosto";

// The seller's declaration of a job: the company's header, the job's data,
// the numbered list of the devices (one block each, never split across
// pages), then on one page the statement, the total, the method, the
// reference file, the program, the rules applied and the signature; every
// page names the client and the date. Figures in the Italian format.
PaperContent declarationPaper(const pratica::Pratica &pratica, const DeclarationInfo &info);

// The per-entry results of the incentive schemes, as the list of devices
// prints them ("Ecobonus: ammessa; Conto Termico 3.0: non ammessa (…)").
QString entrySchemeResults(const pratica::PraticaEntry &entry);

// Every text of a paper in reading order, one cell a line: what a reader of
// the paper finds, for checks that do not need the pages.
QString paperText(const PaperContent &content);

// Writes the declaration as an A4 PDF with real text and page numbers. The
// file is replaced only by a complete PDF; gives the failure's description,
// or nothing on success.
std::optional<QString> writeDeclarationPdf(
    const QString &path, const pratica::Pratica &pratica, const DeclarationInfo &info);

} // namespace brisola::declarations
