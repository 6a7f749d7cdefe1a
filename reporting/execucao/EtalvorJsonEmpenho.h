#pragma once
// Court document of one budget commitment (empenho), in three modes: the current commitment
// (filter PK_DESPES, or PKEMP with FPKEMP), the remaining balance of an earlier year (FRESTO,
// filter PKEMPR, amounts summed) and the balance of extra-budgetary origin (FOrigemEx, filter
// PK_DESPES_RETENCAO_SALDO). The record's RESTO column chooses the current-year or the rest
// layout of the document.
#include "reporting/core/EtalvorJsonPadrao.h"

#include <QString>

class TEtalvorJsonEmpenho : public TEtalvorJsonPadrao {
public:
    using TEtalvorJsonPadrao::TEtalvorJsonPadrao;

    QString MontaSQL(const QString& aFiltro) override;
    QString GetURI() override;
    bool MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                   Json::Value& aJson) override;
    void GravaProtocolo() override;
    bool ValidaDados(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno) override;

    // Lookup by PKEMP over DESPES and its allocation: "PK_DESPES" gives the first PK_DESPES,
    // "PK_DESPES_PROTOCLO" the RETORNO_REGINF of that commitment's protocol row; else "".
    QString PegaDados(const QString& aTipo, const QString& aChave);

    bool FPKEMP = false;   // the current mode's filter is a PKEMP value (the cache is searched by PKEMP)
    bool FRESTO = false;   // remaining balance of an earlier year
    bool FOrigemEx = false; // balance of extra-budgetary origin
    QString FEntidade;     // entity of the receipt (filled from the record when empty)

    QString LLicitacao = QStringLiteral("N");
    QString LContrato = QStringLiteral("N");
    QString LConvenio = QStringLiteral("N");

private:
    // The record of the filter: from FDMQry when a caller loaded it (searched by the mode's key:
    // PK_DESPES, PKEMP with FPKEMP, PKEMPR, PK_DESPES_RETENCAO_SALDO), else read through MontaSQL.
    TRegistroEtalvor LeRegistro(const QString& aFiltro);
    TChaveRegistro Chave(const QString& aFiltro) const;
    ParamList ParametrosSQL(const QString& aFiltro) const;
    void MontaAtual(const TRegistroEtalvor& r, QStringList& aMensagens, Json::Value& aJson, const QString& aContrato,
                    const QString& aConvenio);
    void MontaResto(const TRegistroEtalvor& r, QStringList& aMensagens, Json::Value& aJson);
    // tipoEmpenho (aColunaTipo mapped; aTipoOutro for another code), tipoPessoaCredor,
    // unidadeOrcamentaria (aColunaUnidade) and valorEmpenho: the closing keys of both layouts.
    void MontaFinal(const TRegistroEtalvor& r, const QString& aColunaTipo, const QString& aTipoOutro,
                    const QString& aColunaUnidade, QStringList& aMensagens, Json::Value& aJson);
    QString NumeroEdital(const TRegistroEtalvor& r);
    QString ReferenciaDivida(const QString& aPKDIV);
    QString TabelaProtocolo() const;
};

// Contract number the court knows: CONTRATO_XML when not blank; else CODIGO for contracts of
// 2024 and earlier; else CONTRATONUM + "/" + the last two digits of the year ("15/25").
QString NumeroContratoEtalvor(const QString& aContratoXml, const QString& aCodigo, qint64 aAnoContrato,
                              const QString& aContratoNum);
