#pragma once
// Court document of the physical goals achieved in the exercise: for every action of the plan kept
// in the plan tables of that time (PPA_ACOES) that has a court action code, its unit of measure and
// the quantity achieved over the twelve months (PPA_ACOES_EXEC). One document per plan; the plan's
// row (PPA_CADASTRO 'PPA' 'NV') receives the receipt under TIPO1 'METAR'. The record filter is the
// plan's key; an empty filter takes the first plan row.
//
// An action with nothing achieved or without an action type adds its message and the document is
// not posted; an error while reading ends the building with "Erro Meta Fisica Realizada: ".
#include "reporting/planejamento/EtalvorJsonPlanejamento.h"

class TEtalvorJsonMetaFisicaRealizada : public TEtalvorJsonPlanejamento {
public:
    using TEtalvorJsonPlanejamento::TEtalvorJsonPlanejamento;

    // "/planejamento/metafisicarealizada/enviar", under "/v2" from exercise 2026.
    QString GetURI() override;
    bool MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                   Json::Value& aJson) override;
    // Receipt on the plan's protocol row ('PPA_CADASTRO', the plan's key, 'METAR').
    void GravaProtocolo() override;

private:
    Json::Value Metas(QStringList& aMensagens, int& aQuantidade);
};
