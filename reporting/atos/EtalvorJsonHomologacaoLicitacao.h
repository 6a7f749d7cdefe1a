#pragma once
// Court document of the homologation (or ratification by the higher authority) of a bid: the
// proposal-opening and homologation dates, the notice number, every supplier classified in an item
// with its quotes and whether each won, and the homologation's publicity acts not already reported
// as notice publications. A bid that is not found, or that lacks either date, is refused with its
// message. The receipt goes to the row ('CADLIC', key, 'HLIC').
#include "reporting/atos/EtalvorJsonAtosLicitacao.h"

class TEtalvorJsonHomologacaoLicitacao : public TEtalvorJsonAtosLicitacao {
public:
    using TEtalvorJsonAtosLicitacao::TEtalvorJsonAtosLicitacao;

    // "/atosjuridicos/homologacaoLicitacaoRatificacao/enviar", under "/v2" from exercise 2026.
    QString GetURI() override;
    bool MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                   Json::Value& aJson) override;
    void GravaProtocolo() override;
    bool ValidaDados(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno) override;

    int LAnoLic = 0; // the bid's year (CADLIC.ANO): bids of the second layout read their quotes by item detail

private:
    TRegistroEtalvor LeRegistro(const QString& aFiltroRegistro);
    Json::Value Participantes(const QString& aChave, int& aParticipantes, int& aCotacoes, QStringList& aMensagens);
    Json::Value Publicidades(const QString& aChave, int& aQuantidade, QStringList& aMensagens);
};
