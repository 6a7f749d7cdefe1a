#pragma once
// Cancellation of a record the court registered: sends the registration code of its protocol
// row with the user's justification to the cancellation path, and on success marks the row as
// cancelled (not sent, no registration code), so the record can be selected and sent again.
// Every reporting area cancels through this builder.
#include "reporting/core/EtalvorJsonPadrao.h"

class TEtalvorJsonCancelaEnvio : public TEtalvorJsonPadrao {
public:
    using TEtalvorJsonPadrao::TEtalvorJsonPadrao;

    QString FTabela;        // TABELA of the kind's protocol rows
    QString FTipo1;         // TIPO1 of the kind ("" when it has none)
    QString FTipo2;         // TIPO2 of the kind or of the row; "CRED" for accreditations
    QString FDesfor;        // supplier key of an accreditation row (used with FTipo2 "CRED")
    QString FJustificativa; // justification sent to the court

    // "/servicosGerais/cancelarPorCodigoRegistroInformacao", in every exercise year.
    QString GetURI() override;
    // aFiltroRegistro is the record's key (CHAVE of its protocol row). Empties the message list,
    // finds the registered row and fills {"codigoRegistro", "justificativa"}; FChave := the row's
    // PK_TCE_PROTOCOLO.
    bool MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                   Json::Value& aJson) override;
    // Marks the row FChave as cancelled.
    void GravaProtocolo() override;

private:
    void MostraStatus(const QString& aTexto);
};
