#pragma once
// Court document of one budget change: a decree (or law) that opens additional credits and moves
// allocations. It lists the allocations changed with their kind of change, the credit sources,
// the projects and activities and the budget units the decree creates, the breakdowns and
// cross-cutting themes of the new actions, the decree's documents and publicity acts, and the
// counts. The record filter is the decree's key (PK_CADDECRETO), always bound as a parameter; the
// decree's protocol row ('CADDECRETO', its key) receives the receipt, which later decrees' lists
// read to tell what was already sent.
//
// A new action without policy nature, a unit without court code or a decree without documents or
// publicity acts add their messages and the document is not posted; an error while reading ends
// the building with "Erro ao enviar Alterações Orçamentárias (Suplementações): ".
#include "reporting/planejamento/EtalvorJsonPlanejamento.h"

class TEtalvorJsonAlteracaoOrcamentaria : public TEtalvorJsonPlanejamento {
public:
    using TEtalvorJsonPlanejamento::TEtalvorJsonPlanejamento;

    // The decree of the key :CHAVE with the credit type of the budget law it relies on (TIPOLEI).
    QString MontaSQL(const QString& aFiltro) override;
    // "/planejamento/alteracaoorcamentaria/enviar", under "/v2" from exercise 2026.
    QString GetURI() override;
    bool MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                   Json::Value& aJson) override;
    // Receipt on the decree's protocol row ('CADDECRETO', the decree's key).
    void GravaProtocolo() override;

    // True: the allocation changes are summed up to the application modality (element 0).
    bool FAteModalidade = false;

    // The code of one movement (A: DESALD, B: DESDIS, C: CADDECRETO), the first rule that holds:
    // its kind of change ("tipoAlteracao") and its credit source ("codigoFonteRecursos").
    static const QString& SqlTipoAlteracao();
    static const QString& SqlFonteRecurso();

private:
    Json::Value Alteracoes(const QString& aChave, int& aQuantidade);
    Json::Value FontesRecursos(const QString& aChave, int& aQuantidade);
    Json::Value ProjetosAtividades(const QString& aChave, QStringList& aMensagens, int& aQuantidade);
    Json::Value Desdobramentos(const QString& aChave, int& aQuantidade);
    Json::Value UnidadesOrcamentarias(const QString& aChave, QStringList& aMensagens, int& aQuantidade);
    Json::Value TemasTransversais(TFDQuery& aTemas);
};
