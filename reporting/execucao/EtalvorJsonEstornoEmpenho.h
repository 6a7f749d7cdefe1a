#pragma once
// Reversal of a commitment: a reversing DESPES row (negative amount) that points to the reversed
// commitment, sent with its amount as a positive number. Record filter: its PK_DESPES.
#include "reporting/core/EtalvorJsonPadrao.h"

class TEtalvorJsonEstornoEmpenho : public TEtalvorJsonPadrao {
public:
    using TEtalvorJsonPadrao::TEtalvorJsonPadrao;

    // The reversing row with its commitment, budget unit, protocol marks and position; the
    // filter is bound as :FILTRO.
    QString MontaSQL(const QString& aFiltro) override;
    // "/execucaoorcamentaria/estornoempenho/enviar" (CaminhoEtalvor).
    QString GetURI() override;
    // A record that is not found is refused with a message (nothing is built).
    bool MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                   Json::Value& aJson) override;
    // Receipt row "DESPES" / "AN" / FChave / LEmpresa.
    void GravaProtocolo() override;
    // No check: clears the list.
    bool ValidaDados(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno) override;
};
