#pragma once
// Court document of one change law of the multi-year plan: the actions and cross-cutting themes
// flagged as changed (ENVIOU_ALT 1 of the court's action codes and themes), the programs the law
// touches with their kind of change (1 inclusion, 2 alteration, 3 exclusion), the law's documents
// and publicity acts, and the counts. The record filter is the change law's key (PK_PPA_CADASTRO),
// bound as a parameter; every law is read by its own query, also when several are sent in one run,
// and its own protocol row ('PPA_CADASTRO', the law's key, 'ALT') receives its receipt. After a
// successful send every changed and untouched flag becomes 2 (sent), so the next law carries only
// what is flagged after it.
//
// A law without publicity acts is not posted; an error while reading ends the building with
// "Erro ao enviar Alterações PPA: ".
#include "reporting/planejamento/EtalvorJsonPlanejamento.h"

class TEtalvorJsonAlteracaoPPA : public TEtalvorJsonPlanejamento {
public:
    using TEtalvorJsonPlanejamento::TEtalvorJsonPlanejamento;

    // The change law of the key :CHAVE whose change starts in the exercise (:ANO), with the first
    // year of the plan that covers the exercise.
    QString MontaSQL(const QString& aFiltro) override;
    // "/planejamento/alteracaoplanoplurianual/enviar", under "/v2" from exercise 2026.
    QString GetURI() override;
    bool MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                   Json::Value& aJson) override;
    // Receipt on the law's protocol row, then every change flag 0 or 1 becomes 2. A failure of the
    // flag updates reaches the caller after the receipt is stored.
    void GravaProtocolo() override;

private:
    Json::Value Acoes(int& aQuantidade);
    Json::Value Temas(const TRegistroEtalvor& aLei, int& aQuantidade);
    Json::Value Programas(const QString& aChave, int& aQuantidade);
};
