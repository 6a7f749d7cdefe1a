#pragma once
// Reversal of a parcela of a payment order (a SUBORD of an order that cancels an earlier order),
// or, in devolution mode, a credit order (ORDCRE) that returns paid money. Record filter: the
// parcela's PK_SUBORD, or the credit order's PK_ORDCRE. The controller sets FSequencia (the record's
// position within its order), FDevolucao and FPadraoBrantova before each record.
#include "reporting/core/EtalvorJsonPadrao.h"

class TEtalvorJsonEstornoPagamento : public TEtalvorJsonPadrao {
public:
    using TEtalvorJsonPadrao::TEtalvorJsonPadrao;

    // "/execucaoorcamentaria/estornopagamento/enviar" (CaminhoEtalvor).
    QString GetURI() override;
    // Reads the record with the entity and the filter bound; True when the message list is empty
    // at the end (a parcela without budget unit or paid value gets its message and no pair).
    bool MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                   Json::Value& aJson) override;
    // Receipt row "SUBORD" (devolution: "ORDCRE") / FChave / LEmpresa with TIPO2 = FSequencia.
    void GravaProtocolo() override;

    // The record's query text of each mode (entity bound as :EMPRESA, filter as :FILTRO).
    static QString SqlEstorno();
    static QString SqlDevolucao();

    int FSequencia = 0;
    bool FDevolucao = false;
    bool FPadraoBrantova = false;
};
