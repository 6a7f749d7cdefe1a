#pragma once
// TEtalvorJsonContabil: what the builders of the accounting area share beyond the pipeline of
// TEtalvorJsonPadrao: the first and last day of a month of the client's exercise, and the court's
// object of one public-debt contract with the documents of its contract (the package's first part
// lists the month's debts with it, the debt document sends one debt with it).
#include "reporting/core/EtalvorJsonPadrao.h"

#include <QDate>
#include <QString>
#include <QStringList>

class TEtalvorJsonContabil : public TEtalvorJsonPadrao {
public:
    using TEtalvorJsonPadrao::TEtalvorJsonPadrao;

    // First / last day of month aFiltroRegistro of the client's exercise, "'dd.mm.yyyy'" (quoted).
    QString GetDataInicio(const QString& aFiltroRegistro);
    QString GetDataFim(const QString& aFiltroRegistro);
    // The same as dates (what the queries bind).
    QDate DataInicio(const QString& aFiltroRegistro);
    QDate DataFim(const QString& aFiltroRegistro);

protected:
    // The error block of a bank account that misses data: a line break and the "ERRO" rule, "Conta: "
    // + aConta + aMotivo, the hint to fix the account's register, and a closing rule.
    static void ErroConta(QStringList& aMensagens, const QString& aConta, const QString& aMotivo);
    // The debt object ("dataContrato" ... "valorContratado", in the court's order) of a row that has
    // the columns of SqlColunasDivida and CODIGO, DTASSI (of the contract), SALDO_INICIAL and
    // OBJETODIVIDA; "documentos" only when the debt has a contract (CODIGO). A debt without a
    // contract date gets a null "dataContrato". aQtdDocumentos, when given, receives the number of
    // document rows found for the contract.
    Json::Value ObjetoDivida(const TRegistroEtalvor& r, QStringList& aMensagens, int* aQtdDocumentos = nullptr);
    // The documents of a contract (aCodigo) kept in the database, named after the debt's contract
    // number aContrato; rows without a stored file are left out. No row at all: the message that
    // names the contract (the debt is then not sent).
    Json::Value MontaDocumentosDivida(const QString& aCodigo, const QString& aContrato, QStringList& aMensagens,
                                      int* aQtdDocumentos = nullptr);
};
