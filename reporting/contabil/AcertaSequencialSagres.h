#pragma once
// Renumbering of the control numbers of the ledger entries. Every entry of CONDIA_TCE carries,
// besides its key SEQUENCIA, the control number SEQ_SAGRES that ties together the debit and credit
// entries of one accounting event in the court's package. The entries of the entities and period
// are read in a fixed order; consecutive entries of one event share a number, and each new event
// takes the next number after the last one given before:
//   - MS: after UltimoSeqSagres (January starts at 1); grouped by entry kind (IE, 0 read as 1),
//     unit type, date, event and key;
//   - AC, PI, RR, MT: after the generator GEN_CONPLA_SAGRES_ID, which ends one above the last
//     number given; grouped by reversal, kind band, date, event, key, account class and unit code
//     (MT: other kind bands, and the kind selector keeps one band);
//   - any other state: nothing is renumbered.
// The numbers are written in batches of 5000 entries, each in a transaction of its own, with the
// audit log told to skip CONDIA_TCE while a batch runs. The diary locks of incorporated entities
// are lifted for the run and restored afterwards (also after a failure; a lock only moves forward).
// Every value reaches the database bound. Errors propagate; batches already committed stay.
#include "reporting/core/Progresso.h"
#include "reporting/core/Tela.h"

#include <QDate>
#include <QList>
#include <QString>

class Connection;
class TCadCli;

// Entries written per transaction.
inline constexpr int kLoteSequencialSagres = 5000;

// Renumbers the entries of aEntidades (entity numbers separated by commas; anything else raises
// ConvertError before any work) dated aInicio to aFim, on aCnx (outside any transaction of the
// caller), for the state and exercise of aCadCli. aTipo acts for MT only: "A" keeps IE 0 and 1,
// "O" IE 2, "M" IE 4 to 29, "F" IE 30 and above, empty all. aProgresso (optional) gets the
// number of entries as total and one step per entry; aAguarde (optional) shows "Aguarde....".
void AcertaSequencialSagres(Connection& aCnx, TCadCli& aCadCli, const QString& aEntidades, const QString& aTipo,
                            IBarraProgresso* aProgresso, const QDate& aInicio, const QDate& aFim,
                            IAguarde* aAguarde = nullptr);

// MS: the number to continue from for a period starting at aInicio: 0 in January; before the 2025
// exercise the highest number of the previous month of the entities, from 2025 the highest of the
// whole exercise; 0 when there is none.
qint64 UltimoSeqSagres(Connection& aCnx, int aExercicio, const QDate& aInicio, const QList<int>& aEntidades);

// The entity numbers of a list "1, 2"; ConvertError for an item that is no whole number.
QList<int> ListaEntidades(const QString& aEntidades);
