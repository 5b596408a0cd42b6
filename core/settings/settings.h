#pragma once

#include "declarations/declaration.h"
#include "incentivi/incentivi.h"

#include <QString>
#include <QStringList>

namespace brisola::settings {

// The one owner of the program's settings, QSettings("Brisola", "Brisola"):
// on Linux ~/.config/Brisola/Brisola.conf. Every key the program reads or
// writes is named here and nowhere else:
//   azienda/ragioneSociale, azienda/indirizzo, azienda/partitaIva,
//   azienda/telefono, azienda/email, azienda/logo,
//   azienda/firmatario, azienda/ruolo               the company data and who
//                                                   signs the papers
//   pratica/ultimaCartella                          the folder last used
//   pratiche/recenti                                the job files opened last
// Qt's file dialogs keep their own state apart (brisola/QtProject.conf).

// The company data printed at the head of the declaration; empty texts for
// what was never entered.
declarations::Azienda azienda();
void setAzienda(const declarations::Azienda &azienda);

// The folder last used in a save or open dialog, as stored; empty when none.
QString lastFolder();
void setLastFolder(const QString &folder);

// The job files opened or saved last, newest first, as absolute paths.
QStringList recentPratiche();
void setRecentPratiche(const QStringList &paths);

// The reference file at `path` as the declaration describes it: its absolute
// location, the start of its SHA-256 and whether it is the file built with
// the program.
declarations::ReferenceFileInfo referenceFileInfo(const QString &path);

// What the incentive engine says of a job, as the papers print it.
declarations::JobVerdicts papersVerdicts(const incentivi::Result &result);

// What the declaration prints besides the job, as both front ends give it:
// the company data from the settings, the reference file every read of this
// run uses, the program's name and version, and the job judged by the
// incentive rules the program finds (or why it found none).
declarations::DeclarationInfo declarationInfo();

} // namespace brisola::settings
