#pragma once
// SQL pieces the accounting builders and data module share.
#include <QString>

// The derived columns of a debt: LEI, LEI_DATA, CNPJ, TIPO ("05", "06" or "08" by its origin) and
// CONTRATO (from 2025 a contract without the court's number is "number/yy"), over the aliases of
// DIVIDA, its creditor (DESFOR) and its contract (CONTRATOS, left-joined).
QString SqlColunasDivida(const QString& aDivida, const QString& aCredor, const QString& aContrato);
