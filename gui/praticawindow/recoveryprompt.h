#pragma once

#include "pratica/recovery.h"

#include <QString>

#include <optional>

class QWidget;

namespace brisola::app {

// "È stata trovata una pratica non salvata (committente, data e ora, N
// finestre). Recuperarla?" for one leftover copy, its time in local time.
QString recoveryQuestion(const pratica::RecoveryCopy &copy);

// At start-up: reports the damaged copies the scan set aside, then asks about
// each leftover copy, newest first, with Sì / No / Più tardi. No deletes the
// copy after a second confirmation; Più tardi keeps it. The first copy
// answered with Sì is given back, still held by the store: the caller opens it,
// writes it as its own copy and then discards it. Copies not yet asked about
// once one is chosen stay for the next start, since one job is open at a time.
std::optional<pratica::RecoveryCopy> offerLeftovers(QWidget *parent, pratica::RecoveryStore &store);

} // namespace brisola::app
