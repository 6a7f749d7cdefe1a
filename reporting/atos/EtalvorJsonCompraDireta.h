#pragma once
// Court document of a purchase made without a bid (a dispensation or an inexigibility): modality,
// manager, ratification date, object, attached files, items, every supplier that quoted with its
// quotes, publicity acts and value. With FCredenciamento the same document reports one accredited
// supplier of an accreditation procedure (FCodif): only that supplier's quotes, and a running
// accreditation number inside the process number (the bid's highest number so far plus one).
//
// The bid's own year (CADLIC.ANO, the exercise when it is blank) decides the "/v2" path, the item
// and quote queries and the keys of the second layout. A purchase that is not found (for an
// accreditation: a supplier not accredited in it) is refused before the token is requested.
//
// Receipts: the plain purchase on the row ('CADLIC', key, 'DILIC') whose TIPO2 is empty, never on
// an accreditation row; an accreditation on ('CADLIC', key, 'DILIC', 'CRED', supplier) with its
// number in NUMERO_CRED.
#include "reporting/atos/EtalvorJsonAtosLicitacao.h"

class TEtalvorJsonCompraDireta : public TEtalvorJsonAtosLicitacao {
public:
    using TEtalvorJsonAtosLicitacao::TEtalvorJsonAtosLicitacao;

    // The purchase query of the variant (parameters :CHAVE, and :CODIF and :NUMERO_CRED for an
    // accreditation).
    QString MontaSQL(const QString& aFiltro) override;
    // ".../comprasDiretasDispensaInexibilidadeLicitacao/enviar", under "/v2" for bids after 2025.
    QString GetURI() override;
    bool MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                   Json::Value& aJson) override;
    void GravaProtocolo() override;
    bool ValidaDados(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno) override;

    bool FCredenciamento = false; // accreditation variant
    QString FCodif;               // supplier code (CODIF) of the accreditation being sent

private:
    TRegistroEtalvor LeRegistro(const QString& aFiltroRegistro);
    QString NumeroCredenciamento(const QString& aChave);
    Json::Value Itens(const QString& aChave, int& aQuantidade);
    Json::Value Participantes(const QString& aChave, int& aParticipantes, int& aCotacoes, QStringList& aMensagens);
    Json::Value Publicidades(const QString& aChave, int& aQuantidade, QStringList& aMensagens);

    qint64 FPkCodif = 0;   // FK_DESFOR of the accreditation row
    QString FNumero_Cred;  // accreditation number of this send
};
