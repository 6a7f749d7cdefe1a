#pragma once
// Court document that announces a bid before its notice is published (pre-publication): its
// modality, nature, object type and criterion, opening date, estimated value, the manager in
// office on the bid's date, the attached notice files, the invited suppliers of an invitation and
// the items with their estimated prices. The combination of nature, modality, object type and
// criterion is first checked against the court's table (Quadro1.h): a refused bid is not built.
// Dispensations and inexigibilities are not pre-published (they go as direct purchases): such a
// bid, like a key that finds no bid, is refused before the token is requested. A missing date or
// time is a message and its key is left out: the document is then not sent. The receipt goes to
// the row ('CADLIC', key, 'PPUB'); a re-send marks it 'REENV'.
#include "reporting/atos/EtalvorJsonAtosLicitacao.h"

class TEtalvorJsonPrePubLicitacao : public TEtalvorJsonAtosLicitacao {
public:
    using TEtalvorJsonAtosLicitacao::TEtalvorJsonAtosLicitacao;

    // The bid query, its key bound as :CHAVE.
    QString MontaSQL(const QString& aFiltro) override;
    // "/atosjuridicos/prepublicacao/enviar", under "/v2" from exercise 2026.
    QString GetURI() override;
    bool MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                   Json::Value& aJson) override;
    void GravaProtocolo() override;
    bool ValidaDados(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno) override;

private:
    TRegistroEtalvor LeRegistro(const QString& aFiltroRegistro);
    Json::Value Convidados(const QVariant& aChave, QStringList& aMensagens);
    Json::Value Itens(const QVariant& aChave, QStringList& aMensagens, int& aQuantidade);

    bool FConvite = false; // the bid's modality is an invitation
    int LAnoLic = 0;       // the bid's own year
};
