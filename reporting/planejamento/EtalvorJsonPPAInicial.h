#pragma once
// Court document of the municipality's multi-year plan: the plan law, its hearings, documents and
// publicity acts, every program with its actions (one physical goal each, with one period per plan
// year, and the action's cross-cutting themes), its sustainable-development goals and its
// indicators (one target per plan year), and one count per list. One plan per exercise database:
// the record filter is not read; the law is the first plan law where the exercise keeps it
// (AUTORCAM from 2026, PPA_CADASTRO before), and its key receives the receipt.
//
// Missing data never stops the building: every problem adds its message and the document is
// posted only when none was added. An error while reading ends the building with "\rErro PPA
// Inicial: " and the error's text.
#include "reporting/planejamento/EtalvorJsonPlanejamento.h"

class TFDQuery;

class TEtalvorJsonPPAInicial : public TEtalvorJsonPlanejamento {
public:
    using TEtalvorJsonPlanejamento::TEtalvorJsonPlanejamento;

    // "/planejamento/planoplurianual/enviar", under "/v2" from exercise 2026.
    QString GetURI() override;
    bool MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                   Json::Value& aJson) override;
    // Receipt on the plan law's protocol row (TABELA by exercise, CHAVE the law's key, TIPO1 "PPA").
    void GravaProtocolo() override;

private:
    struct TContadores;
    struct TConsultas;
    Json::Value Programas(QStringList& aMensagens, TContadores& aContadores);
    Json::Value Acoes(TConsultas& c, const QString& aPrograma, const QString& aDB, Decimal& aSomaPrograma,
                      QStringList& aMensagens);
    Json::Value IndicadoresPrograma(TConsultas& c, const QString& aPrograma, const QString& aDB,
                                    QStringList& aMensagens);
};
