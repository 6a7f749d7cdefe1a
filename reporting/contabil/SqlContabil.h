#pragma once
// SQL pieces the accounting builders and data module share.
#include <QString>

// TIPO1 of a bank account's protocol row (DESCON): the marks of the selection and the receipts of
// the sends use the same code.
inline const QString kContaAtiva = QStringLiteral("ATIV");      // open account
inline const QString kContaEncerrada = QStringLiteral("ENCE");  // closed account

// The derived columns of a debt: LEI, LEI_DATA, CNPJ, TIPO ("05", "06" or "08" by its origin) and
// CONTRATO (from 2025 a contract without the court's number is "number/yy"), over the aliases of
// DIVIDA, its creditor (DESFOR) and its contract (CONTRATOS, left-joined).
QString SqlColunasDivida(const QString& aDivida, const QString& aCredor, const QString& aContrato);
// The debts (DIVIDA DV) with their creditor (DESFOR F) and contract (CONTRATOS C) that meet
// aCondicao, in key order: PK_DIVIDA, the columns of SqlColunasDivida, the contract's CODIGO, ANO,
// CONTRATO_XML, CONTRATONUM and DTASSI, the debt's SALDO_INICIAL, OBJETODIVIDA and FK_CONTRATOS.
QString SqlDividas(const QString& aCondicao);
