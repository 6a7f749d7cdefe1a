#pragma once
// Court document of one parcela of a payment order: a SUBORD row (one commitment and liquidation
// paid by the order) with its disbursements in the single chart of accounts. The record filter is
// the parcela's PK_SUBORD; the controller sets FSequencia to the parcela's position within its
// order. Nothing is checked before the token: a parcela without budget unit or paid value is
// refused by MontaJson.
#include "reporting/core/EtalvorJsonPadrao.h"

class TEtalvorJsonPagamento : public TEtalvorJsonPadrao {
public:
    using TEtalvorJsonPadrao::TEtalvorJsonPadrao;
    ~TEtalvorJsonPagamento() override;

    QString GetURI() override;
    // Builds the parcela's document; True when the message list is empty at the end (not cleared).
    bool MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                   Json::Value& aJson) override;
    void GravaProtocolo() override;
    void LiberaObjetos() override;

    int FSequencia = 0; // position of the parcela within its payment order
    // Commitment key, liquidation number and order number of the parcela when the filter is empty.
    QString FPkemp;
    QString FNumsub;
    QString FOrdpg;

protected:
    // The parcela's distribution rows with their sums (first row: the record), entity and filter bound.
    TRegistroEtalvor ConsultaPagamento(int aEntidade, const QString& aFiltroRegistro, const QString& aNome);
    // Appends the parcela's disbursements to aDesembolsos; returns their count.
    int DesembolsoPlanoUnico(const TRegistroEtalvor& aParte, Json::Value& aDesembolsos);

private:
    // The part of the filter (or, with an empty filter, of FPkemp, FOrdpg and FNumsub): from
    // FDMQry when a caller loaded it, else from ConsultaPagamento.
    TRegistroEtalvor LeRegistro(int aEntidade, const QString& aFiltroRegistro);

    Json::Value* FJObjDesconto = nullptr;   // disbursement being built (inside the array)
    Json::Value* FJArrayDesconto = nullptr; // desembolsoPlanoUnico (inside the document)
};
