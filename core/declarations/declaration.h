#pragma once

#include "pratica/pratica.h"

#include <QString>

#include <optional>

class QTextDocument;

namespace brisola::declarations {

// The user's company, printed at the head of the declaration.
struct Azienda {
    QString ragioneSociale;
    QString indirizzo;
    QString partitaIva;
    QString telefono;
    QString email;
    QString logoPath; // an image file; empty for none
};

// The reference file the savings were computed with.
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

// The declaration of a job as HTML for QTextDocument: header, client and site,
// one row per entry, the total, the method, the reference file and the
// signature line. The logo, when there is one, is the image resource
// "brisola-logo" of the document.
QString declarationHtml(const pratica::Pratica &pratica, const DeclarationInfo &info);

// Fills the document with the declaration and its logo, ready to print on A4.
void fillDeclarationDocument(
    QTextDocument &document, const pratica::Pratica &pratica, const DeclarationInfo &info);

// Writes the declaration as an A4 PDF with real text and page numbers. The
// file is replaced only by a complete PDF; gives the failure's description,
// or nothing on success.
std::optional<QString> writeDeclarationPdf(
    const QString &path, const pratica::Pratica &pratica, const DeclarationInfo &info);

} // namespace brisola::declarations
