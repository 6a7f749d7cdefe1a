#pragma once
// Court document of a further publication of a bid's homologation (see EtalvorJsonPubLicitacao.h).
#include "reporting/atos/EtalvorJsonPubLicitacao.h"

class TEtalvorJsonNovaPublicacaoLicitacao : public TEtalvorJsonPublicacaoLicitacao {
public:
    TEtalvorJsonNovaPublicacaoLicitacao(Connection* aFDCnx, TCadCli* aCadcli, TFluxoZOMP* aFluxoZOMP);

    // "/atosjuridicos/homologacaoNovaPublicacao/enviar", under "/v2" from exercise 2026.
    QString GetURI() override;
    void GravaProtocolo() override { GravaRecibo(); }
};
