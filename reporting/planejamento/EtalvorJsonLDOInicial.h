#pragma once
// Court document of the budget-guidelines law of the exercise: the law's dates and numbers, the
// priority goals of each action (the goal of the exercise's plan year), the sales of assets and the
// use of their proceeds, the revenue waivers with their compensation (sent under two keys), the
// fiscal targets, the contingent liabilities, the hearings, documents and publicity acts, and one
// count per list. One law per exercise database: the record filter is not read; the law is the
// first guidelines law where the exercise keeps it (AUTORCAM from 2026, PPA_CADASTRO of the
// exercise's year before), and its key receives the receipt.
//
// Missing data adds its message and the document is posted only when none was added; an error
// while reading ends the building with "Erro LDO Inicial: " and the error's text.
#include "reporting/planejamento/EtalvorJsonPlanejamento.h"

class TEtalvorJsonLDOInicial : public TEtalvorJsonPlanejamento {
public:
    using TEtalvorJsonPlanejamento::TEtalvorJsonPlanejamento;

    // "/planejamento/leidiretrizesanual/enviar", under "/v2" from exercise 2026.
    QString GetURI() override;
    bool MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                   Json::Value& aJson) override;
    // Receipt on the law's protocol row (TABELA by exercise, CHAVE the law's key, TIPO1 "LDO").
    void GravaProtocolo() override;

private:
    Json::Value Acoes(int& aQuantidade);
    Json::Value Alienacoes(bool aAplicacoes, int& aQuantidade);
    Json::Value Renuncias(int& aQuantidade);
    Json::Value MetasFiscais(int& aQuantidade);
    Json::Value PassivosContingentes(QStringList& aMensagens, int& aQuantidade);

    // The plan year whose goal the priority goals carry: the exercise year.
    int mExercicio = 0;
};
