#pragma once
// Court document of the annual budget law of the exercise: the law's dates and number, its
// hearings, documents and publicity acts, every expense allocation of the budget
// ("fontesRecursos"), every revenue forecast ("previsaoReceitas"), the projects and activities with
// their breakdown and cross-cutting themes, the budget units and the amount authorised for
// supplementary credits. One law per exercise database (the AUTORCAM row flagged LEI_ORCAMENTO
// 'S'): the record filter is not read, and the law's key receives the receipt.
//
// Before building it checks that the revenue records of planning (RECORC) and of execution
// (RECDIS) name the same budget unit; a mismatch stops the send before the token is requested.
// An error while reading ends the building with "Erro LOA: " and the error's text.
#include "reporting/planejamento/EtalvorJsonPlanejamento.h"

class TEtalvorJsonLOA : public TEtalvorJsonPlanejamento {
public:
    using TEtalvorJsonPlanejamento::TEtalvorJsonPlanejamento;

    // "/planejamento/leiorcamentariaanual/enviar", under "/v2" from exercise 2026.
    QString GetURI() override;
    bool MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                   Json::Value& aJson) override;
    // Receipt on the law's protocol row ('AUTORCAM', the law's key, 'LOA').
    void GravaProtocolo() override;
    // The revenue-record check: False when it found a mismatch (its messages added).
    bool ValidaDados(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno) override;

    // True: the expense allocations are summed up to the application modality (element 0).
    bool FAteModalidade = false;

private:
    Json::Value FontesRecursos(QStringList& aMensagens, int& aQuantidade);
    Json::Value PrevisaoReceitas(QStringList& aMensagens, int& aQuantidade);
    Json::Value ProjetosAtividades(int& aQuantidade, int& aTemas);
    Json::Value UnidadesOrcamentarias(QStringList& aMensagens, int& aQuantidade);
};
