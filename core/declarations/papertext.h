#pragma once

// The pieces the papers share: figures and dates as an Italian reader reads
// them, the text styles, the company's header and the job's state.
#include "declarations/declaration.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace brisola::declarations::papertext {

QString qs(const std::string &text);
// A decimal text of the windows ("0.12", "1234.5") in the Italian format.
QString it(const std::string &text);
QString fixed2(double value); // "1.234,50"
QString euro(double value); // "1.234,50 €"
QString dateText(const std::string &iso); // "30/06/2026"; any other text as it is

PaperStyle plain(double points = 9.0);
PaperStyle bold(double points = 9.0);
PaperStyle italic(double points = 8.0);
PaperStyle right(double points = 9.0);
PaperStyle centred(double points = 9.0, bool isBold = false);
PaperRow line(const QString &text, PaperStyle style = plain(), double spaceBefore = 0.0);
PaperRow tableRow(const std::vector<double> &columns, const QStringList &texts,
    const std::vector<PaperStyle> &styles, bool heading = false);

QStringList companyLines(const Azienda &azienda);
// The company's header and logo, the title and creator of the PDF.
void startPaper(PaperContent &paper, const QString &title, const DeclarationInfo &info);
// A paper of the job: as above, titled "<title> – <client>", with the footer
// that names the client, the paper ("<footerName> del <date>") and whether the
// job has been sent.
void startJobPaper(PaperContent &paper, const QString &title, const QString &footerName,
    const pratica::Pratica &p, const DeclarationInfo &info);

// The UNI EN 14501 class of an entry: of its glass-C gtot when known (the
// classes are defined on glass C), else of its own gtot.
struct EntryClass {
    std::optional<int> value;
    bool onGlassC = false;
};
EntryClass entryClass(const pratica::PraticaEntry &entry);

} // namespace brisola::declarations::papertext
