#pragma once
// Court document of one liquidation of a commitment (a VIEWLIQ row) with its supporting fiscal
// documents. The record filter is the liquidation's PK_VIEWLIQ (with FPKEMP: a PKEMP value, the
// liquidation number in FNumliq).
#include "reporting/core/EtalvorJsonPadrao.h"
#include "reporting/core/ProtocoloTCE.h"
#include "reporting/execucao/EtalvorExecucaoComum.h"

#include <QString>

class TEtalvorJsonLiquidacao : public TEtalvorJsonPadrao {
public:
    using TEtalvorJsonPadrao::TEtalvorJsonPadrao;
    ~TEtalvorJsonLiquidacao() override;

    // SELECT of the liquidation with its commitment, allocation, budget unit and the ENVIOU marks of
    // its own and of its commitment's protocol rows; the filter is bound as :FILTRO (and the
    // liquidation number as :NUMLIQ with FPKEMP).
    QString MontaSQL(const QString& aFiltro) override;
    QString GetURI() override;
    bool MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                   Json::Value& aJson) override;
    void GravaProtocolo() override;
    bool ValidaDados(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno) override;
    void LiberaObjetos() override;

    bool FPKEMP = false; // the filter is a PKEMP value, the liquidation number is FNumliq
    int FNumliq = 0;

protected:
    // Appends the supporting documents of the liquidation aPkViewliq to the array aDocumentos;
    // returns their count.
    int DocumentosComprobatorios(const QString& aPkViewliq, Json::Value& aDocumentos);

private:
    // The record of the filter: from FDMQry when a caller loaded it (key PK_VIEWLIQ; with FPKEMP,
    // PKEMP and NUMSUB), else from MontaSQL on the builder's connection.
    TRegistroEtalvor LeRegistro(const QString& aFiltroRegistro);

    Json::Value* FJObjDocumento = nullptr;   // supporting document being built (inside the array)
    Json::Value* FJArrayDocumento = nullptr; // documentosComprobatorios (inside the document)
};
