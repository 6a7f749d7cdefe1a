#pragma once
// How the court knows contracts, their terms and agreements by number. Contracts of 2025 on go by
// the court's own numbering ("15/25": the contract's number and the last two digits of its
// year); older ones by the code given at the time or by the number of the first layout
// (CONTRATO_XML). A term (amendment "A", apostille "P") is its contract's number followed by the
// letter, the term's number and the term's two-digit year.
#include <QString>

#include <optional>

namespace contratos {

// Blank: nothing left after removing spaces and control characters from both ends.
bool Branco(const QString& aTexto);

// The third and fourth characters of a year ("2025" -> "25").
QString AnoCurto(const QString& aAno);

// Number and two-digit year of a TERMO ("00002/25" -> 2 and 25): characters 1-5 and 7-8 as
// integers; nothing when either is not one.
struct TTermo {
    qint64 Numero = 0;
    qint64 Ano = 0;
};
std::optional<TTermo> LeTermo(const QString& aTermo);

// The contract as it is sent with its own document: CONTRATO_XML when not blank; from 2025 on
// CONTRATONUM + "/" + the year's two digits; else CODIGO.
QString NumeroContrato(const QString& aXml, int aAno, const QString& aContratoNum, const QString& aCodigo);

// The contract as a works situation names it: CONTRATO_XML when not empty (not trimmed); from 2025
// on CONTRATONUM + "/" + yy; else CODIGO.
QString NumeroContratoSituacao(const QString& aXml, int aAno, const QString& aContratoNum, const QString& aCodigo);

// The contract as a measurement names it: from 2025 on, when CONTRATO_XML is blank, CONTRATONUM +
// "/" + yy; else CONTRATO_XML when not blank; else CODIGO.
QString NumeroContratoMedicao(const QString& aXml, int aAno, const QString& aContratoNum, const QString& aCodigo);

// The contract as a new publication names it: CODIGO before 2025, else CONTRATONUM + "/" + yy.
QString NumeroContratoPublicacao(int aAno, const QString& aContratoNum, const QString& aCodigo);

// A term of a contract (values tested for emptiness as they are, untrimmed).
struct TNumeroTermo {
    QString Contrato;         // numeroContrato of the term
    QString ContratoSuperior; // numeroContratoSuperior: the contract's own number
};
TNumeroTermo NumeroTermo(bool aApostila, const QString& aXml, int aAno, const QString& aContratoNum,
                         const QString& aCodigo, const TTermo& aTermo);

// An agreement's amendment: NUMCONV + "A" + number + "/" + year ("12A3/26").
QString NumeroConvenioAditamento(const QString& aNumConv, const TTermo& aTermo);

} // namespace contratos
