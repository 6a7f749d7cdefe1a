#pragma once
// What the builders of the bids family share: the upper plain text the modality and criterion
// tests read, the court's modality, bid-type and quotation-type codes, the date-times of the bid
// documents, the bid's attached files (stored documents and files kept in the document-flow
// service) and the publicity element of a bid publication with its media codes.
#include "reporting/atos/EtalvorJsonAtosContrato.h"

#include <vector>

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
    // SQL of the composed process number of a direct purchase of the bid alias aBid: the last two
    // digits of its year, its nature as two digits ("00" without one), aPosicao (an SQL text) and
    // PROCLIC.
    static QString SqlProcessoCompraDireta(const QString& aBid, const QString& aPosicao);
    // SQL of the bid's number in the acts after its homologation (aModalidade: the MODLIC alias):
    // the composed process number ("010") of a dispensation or inexigibility, else the court code
    // or, without one, PROCLIC.
    static QString SqlNumeroEditalAtoPosterior(const QString& aBid, const QString& aModalidade);

    // How the participants list of a homologation or a direct purchase names its keys.
    struct TLayoutParticipantes {
        const char* Cic;        // the participant's CPF/CNPJ digits
        const char* Consorcios; // the always-empty consortium list
        const char* Cotacoes;   // the participant's quotes
        bool Vencedor;          // quotes say whether they won (STATUS 'C' and rank 1)
        int Casas;              // decimals of the quoted quantity and total
    };
    // One element per participant row (NOME, INSMF, CODIF, CODTIP) with its quotes (the quote rows
    // of its CODIF: SUBEM, ITEM, QUAN1, VATO1, STATUS), in their order.
    static Json::Value ElementosParticipantes(const std::vector<TRegistroEtalvor>& aParticipantes,
                                              const std::vector<TRegistroEtalvor>& aCotacoes,
                                              const TLayoutParticipantes& aLayout);

protected:
    // The attached files of bid aChave (`arquivosFisicoTexto`): its stored documents (their bytes)
    // and its files kept in the document-flow service (downloaded through the facade), in the
    // query's order. aQuantidade receives the number of rows; no row adds its message.
    // aCompraDireta: the stored documents of the bid itself (not of a term) whose model has a court
    // type, whatever their extension, and no progress shown.
    Json::Value ArquivosLicitacao(const QVariant& aChave, QStringList& aMensagens, int& aQuantidade,
                                  bool aCompraDireta = false);
    // The publicity elements of the publications A (PUBLICLIC) of bid aChave that meet aCondicao (SQL
    // on A, beginning with AND), in their sequence order; a publication without date adds aSemData
    // and gets an empty one. aQuantidade receives the number of rows.
    Json::Value PublicidadesLicitacao(const QVariant& aChave, const QString& aCondicao, const QString& aSemData,
                                      QStringList& aMensagens, int& aQuantidade);
    // The publicity element of a PUBLICLIC row (DTPUB, INDICATIVO_REABERTURA,
    // TIPO_MEIO_COMUNICACAO, NOMPUBL, CODPUBL, URL); an empty date without DTPUB.
    static Json::Value ElementoPublicidade(const TRegistroEtalvor& r);
};
