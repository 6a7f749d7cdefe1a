#pragma once
// Court documents of a publicity act of a bid (a PUBLICLIC row: a notice or result published in a
// newspaper, gazette, web site or portal):
// - TEtalvorJsonPubLicitacao: the publication of the bid notice, under the notice number
//   (CODTCE, else PROCLIC); receipt ('PUBLICLIC', key, 'PUB'), a re-send marked 'REENV';
// - TEtalvorJsonNovaPublicacaoLicitacao (EtalvorJsonNovaPublicacaoLicitacao.h): a further
//   publication of a homologation; dispensations and inexigibilities go under the composed
//   process number of the direct purchase; receipt ('PUBLICLIC', key, 'NPUB').
// A key that finds no publication, or a publication without date, is refused before the token is
// requested (no empty document, no receipt without key, no zero date).
#include "reporting/atos/EtalvorJsonAtosLicitacao.h"

class TEtalvorJsonPublicacaoLicitacao : public TEtalvorJsonAtosLicitacao {
public:
    bool MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                   Json::Value& aJson) override;
    bool ValidaDados(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno) override;

protected:
    // What tells the two kinds apart.
    struct TTipoPublicacao {
        QString Edital;       // numeroEdital's column expression (over B, the bid, and C, its modality)
        QString Juncao;       // further joins
        QString Lista;        // key of the publicity list
        QString Quantidade;   // key of its count
        QString Recibo;       // the kind's caption in the protocol ledger
    };
    TEtalvorJsonPublicacaoLicitacao(Connection* aFDCnx, TCadCli* aCadcli, TFluxoZOMP* aFluxoZOMP, TTipoPublicacao aTipo);
    void GravaRecibo();

private:
    TRegistroEtalvor LeRegistro(const QString& aFiltroRegistro);
    QString Consulta() const;

    TTipoPublicacao FTipo;
};

class TEtalvorJsonPubLicitacao : public TEtalvorJsonPublicacaoLicitacao {
public:
    TEtalvorJsonPubLicitacao(Connection* aFDCnx, TCadCli* aCadcli, TFluxoZOMP* aFluxoZOMP);

    // "/atosjuridicos/publicacaoProcessoLicitatorio/enviar", under "/v2" from exercise 2026.
    QString GetURI() override;
    void GravaProtocolo() override { GravaRecibo(); }
};
