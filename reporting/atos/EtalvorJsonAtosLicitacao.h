#pragma once
// What the builders of the bids family share: the upper plain text the modality and criterion
// tests read, the court's modality, bid-type and quotation-type codes, the date-times of the bid
// documents, the bid's attached files (stored documents and files kept in the document-flow
// service) and the publicity element of a bid publication with its media codes.
#include "reporting/atos/EtalvorJsonAtosContrato.h"

class TEtalvorJsonAtosLicitacao : public TEtalvorJsonAtosContrato {
public:
    using TEtalvorJsonAtosContrato::TEtalvorJsonAtosContrato;

    // aTexto with its accents removed (TIRA_ACENTO), in upper case.
    static QString TextoPlano(const QString& aTexto);
    // The court's modality code of a modality description (0 when none applies); *aConvite tells
    // an invitation.
    static int RetornaCodigoModalidade(const QString& aDescricao, bool* aConvite = nullptr);
    // The court's bid type of a judging criterion and object type (0 when none applies).
    static int RetornaTipoLicitacao(const QString& aCriterio, const QString& aTipoObjeto);
    // The quotation type: 2 by lot (the bid's first lot is 1 or more), 3 global (no lot and a
    // global criterion), 1 by item.
    static int TipoCotacao(qint64 aPrimeiroLote, const QString& aCriterio);
    // "YYYY-MM-DDThh:mm:ss.000Z" of a date column and a time column (local time, no conversion);
    // empty when either is empty.
    static QString DataHora(const TRegistroEtalvor& r, const QString& aData, const QString& aHora);

    // The CASE expression giving the media code (TIPO_MEIO_COMUNICACAO) of A.TIPOPUBL.
    static const QString& SqlMeioComunicacao();

protected:
    // The attached files of bid aChave (`arquivosFisicoTexto`): its stored documents (their bytes)
    // and its files kept in the document-flow service (downloaded through the facade), in the
    // query's order. aQuantidade receives the number of rows; no row adds its message.
    Json::Value ArquivosLicitacao(const QVariant& aChave, QStringList& aMensagens, int& aQuantidade);
    // The publicity element of a PUBLICLIC row (DTPUB, INDICATIVO_REABERTURA,
    // TIPO_MEIO_COMUNICACAO, NOMPUBL, CODPUBL, URL).
    static Json::Value ElementoPublicidade(const TRegistroEtalvor& r);
};
