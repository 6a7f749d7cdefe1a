#pragma once
// Reversal of a liquidation: a reversing VIEWLIQ row that points to the reversed liquidation (in
// the same commitment, or in the annulled commitment of an annulment commitment "DA"), sent with
// its amount as a positive number. Record filter: its PK_VIEWLIQ.
#include "reporting/core/EtalvorJsonPadrao.h"

class TEtalvorJsonEstornoLiquidacao : public TEtalvorJsonPadrao {
public:
    using TEtalvorJsonPadrao::TEtalvorJsonPadrao;

    // Both forms of the reversal (UNION ALL); the filter is bound as :FILTRO.
    QString MontaSQL(const QString& aFiltro) override;
    // "/execucaoorcamentaria/estornoliquidacao/enviar" (CaminhoEtalvor).
    QString GetURI() override;
    bool MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                   Json::Value& aJson) override;
    // Receipt row "VIEWLIQ" / "AN" / FChave / LEmpresa.
    void GravaProtocolo() override;
    // Clears the list; the checks of the reversal in their order; True when none failed.
    bool ValidaDados(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno) override;

private:
    // The record of the filter: from FDMQry when a caller loaded it (key PK_VIEWLIQ), else from
    // MontaSQL.
    TRegistroEtalvor LeRegistro(const QString& aFiltroRegistro);
};
