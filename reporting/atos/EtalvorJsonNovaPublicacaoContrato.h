#pragma once
// Court document of a further publication of a contract the court already holds: one
// CONTRATOS_PUBLICACOES row of the contract itself (not of a term), of the entity, whose contract's
// protocol row says it was sent. It names the contract and carries the publication with its
// position by date among the contract's publications. A publication that is not found so is
// refused before the token is requested. The receipt goes to the row ('CONTRATOS_PUBLICACOES',
// key, 'NPUB') and marks the publication as sent (ENVIA_TCE 'S').
#include "reporting/atos/EtalvorJsonAtosContrato.h"

class TEtalvorJsonNovaPublicacaoContrato : public TEtalvorJsonAtosContrato {
public:
    using TEtalvorJsonAtosContrato::TEtalvorJsonAtosContrato;

    // "/atosjuridicos/contratoNovaPublicacao/enviar", under "/v2" from exercise 2026.
    QString GetURI() override;
    bool MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                   Json::Value& aJson) override;
    void GravaProtocolo() override;
    bool ValidaDados(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno) override;

private:
    TRegistroEtalvor LeRegistro(int aEntidade, const QString& aFiltroRegistro);
};
