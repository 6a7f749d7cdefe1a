#pragma once
// Court document of the works situations of one entity and month: every situation registered that
// month, in date order, for a work whose contract is worth at least 330000 with its amendments
// signed up to the situation's date. The record filter is the year followed by the month without
// leading zero ("20265" for May 2026); a month without such situations is sent with an empty
// list. Messages of the build do not stop the send; an error does ("\rErro Situação Obra: "). The
// receipt goes to the row ('CADOBRA_SITUACAO', entity, year, month).
#include "reporting/atos/EtalvorJsonAtosContrato.h"

class TEtalvorJsonSituacaoObra : public TEtalvorJsonAtosContrato {
public:
    using TEtalvorJsonAtosContrato::TEtalvorJsonAtosContrato;

    // "/atosjuridicos/situacaoObraServicoEngenharia/enviar"; from exercise 2026
    // "/v2/atosjuridicos/situacaocontrato/enviar".
    QString GetURI() override;
    bool MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                   Json::Value& aJson) override;
    void GravaProtocolo() override;
    // Refuses a filter that is not a year and a month.
    bool ValidaDados(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno) override;

    // Works whose contract value (with the amendments signed up to the situation) reaches this.
    static constexpr int kValorMinimoObra = 330000;

private:
    bool LePeriodo(const QString& aFiltroRegistro);

    QString FAno; // year of the filter
    QString FMes; // month of the filter, without leading zero
};
