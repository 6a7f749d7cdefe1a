#pragma once
// Later sends of a commitment registered at the court before its contract, bid or agreement was:
// a short adjustment document (year, link, number, budget unit) per link, and the "S" in the
// link's column of the commitment's protocol row. The record filter is the commitment's PK_DESPES.
#include "reporting/core/EtalvorJsonPadrao.h"

class TEtalvorJsonEmpenhoPosterior : public TEtalvorJsonPadrao {
public:

    QString GetURI() override;
    bool MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                   Json::Value& aJson) override;
    void GravaProtocolo() override;

protected:
    struct TVinculo {
        QString Caminho;   // path without "/v2"
        QString Coluna;    // protocol column receipted: CONTRATO, LICITACAO, CONVENIO
        QString Joins;     // further inner joins of the link
        QString Colunas;   // further columns (leading comma)
        const char* Chave; // key of the link in the document
    };
    TEtalvorJsonEmpenhoPosterior(Connection* aFDCnx, TCadCli* aCadcli, TFluxoZOMP* aFluxoZOMP, TVinculo aVinculo);
    // The link's value in the document, from the record read.
    virtual QString ValorVinculo(const TRegistroEtalvor& r) = 0;

private:
    TVinculo FVinculo;
};

class TEtalvorJsonEmpenhoSemContrato : public TEtalvorJsonEmpenhoPosterior {
public:
    TEtalvorJsonEmpenhoSemContrato(Connection* aFDCnx, TCadCli* aCadcli, TFluxoZOMP* aFluxoZOMP);

protected:
    QString ValorVinculo(const TRegistroEtalvor& r) override;
};

class TEtalvorJsonEmpenhoSemLicitacao : public TEtalvorJsonEmpenhoPosterior {
public:
    TEtalvorJsonEmpenhoSemLicitacao(Connection* aFDCnx, TCadCli* aCadcli, TFluxoZOMP* aFluxoZOMP);

protected:
    QString ValorVinculo(const TRegistroEtalvor& r) override;
};

class TEtalvorJsonEmpenhoSemConvenio : public TEtalvorJsonEmpenhoPosterior {
public:
    TEtalvorJsonEmpenhoSemConvenio(Connection* aFDCnx, TCadCli* aCadcli, TFluxoZOMP* aFluxoZOMP);

protected:
    QString ValorVinculo(const TRegistroEtalvor& r) override;
};
