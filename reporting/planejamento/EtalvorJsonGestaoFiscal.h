#pragma once
// Court document of the bimonthly fiscal-management report of one entity: the exercise year, the
// bimester, the fiscal components (one code and one amount each) and the publicity acts of the
// bimester's fiscal reports. The record filter is the bimester ("1" to "6"); the receipt goes to the
// report's protocol row ('LRF', the entity, the bimester).
//
// Which components a report carries depends on the entity type (the legislative branch when the
// entity's TABEMPRESA.TIPO is 2, the executive otherwise) and on the bimester: the table of
// components (ComponentesDoBimestre) says, for each code, in which bimesters it goes and where its
// amount comes from (the revenue forecast, the fiscal annexes, the remuneration register or the
// additional-values register). The remuneration and additional-values rows are read for the
// session's database number only; every matching row gives one component, equal rows included.
//
// An error while reading ends the building with "Erro Gestão Fiscal: " and the error's text; an
// executive's publicity act without the report type adds its message and is still sent, with 0.
#include "reporting/core/EtalvorJsonPadrao.h"

#include <QList>

class TEtalvorJsonGestaoFiscal : public TEtalvorJsonPadrao {
public:
    using TEtalvorJsonPadrao::TEtalvorJsonPadrao;

    // "/gestaofiscal/enviar" in every exercise year (this kind never takes the "/v2" prefix).
    QString GetURI() override;
    bool MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                   Json::Value& aJson) override;
    // Receipt on ('LRF', LEmpresa, FChave).
    void GravaProtocolo() override;

    // Entity types: 1 executive, 2 legislative.
    static constexpr int kExecutivo = 1;
    static constexpr int kLegislativo = 2;
    // The component codes of a report of that entity type and bimester, in the document's order.
    static QList<int> ComponentesDoBimestre(int aTipoEntidade, int aBimestre);
    // The entity type of an entity: 2 when its TABEMPRESA.TIPO is 2, otherwise 1.
    int TipoEntidade(int aEntidade);

private:
    Json::Value ComponentesFiscais(int aEntidade, int aBimestre, int& aQuantidade);
    Json::Value PublicidadesLRF(int aEntidade, int aBimestre, QStringList& aMensagensRetorno, int& aQuantidade);

    int FTipoEntidade = kExecutivo;
};
