#pragma once
// What the builders of contracts, their terms, works and new publications share: the stored
// documents of a contract (DOCUMENTOS_RTF over their models, sent in Base64), the publicity of a
// contract or term, the budget allocations of a contract or amendment, the bid's registration
// code at the court, the progress bar and the receipt.
//
// Publications carried by a document are marked ENVIA_TCE (as sent) only with the receipt, once
// the court accepted the document: building or previewing a document writes nothing.
#include "reporting/atos/NumeracaoContratos.h"
#include "reporting/core/EtalvorJsonPadrao.h"

#include <QList>

class TEtalvorJsonAtosContrato : public TEtalvorJsonPadrao {
public:
    using TEtalvorJsonPadrao::TEtalvorJsonPadrao;

protected:
    // Elements of the stored documents that aSQL reads (columns ARQDIGITAL, TPARQDIGITAL, TITULO,
    // CODIGO_TCE): `arquivo` (the blob in Base64), `codigoNaturezaArquivo` (the court type; left out,
    // with its message, when blank) and `nomeArquivo`. An empty result adds aSemDocumento.
    Json::Value DocumentosArmazenados(const QString& aSQL, const ParamList& aParametros, const QString& aSemDocumento,
                                      QStringList& aMensagens);

    // Publicity elements of the CONTRATOS_PUBLICACOES rows aSQL reads, in their order: numbered
    // from 1, or by the column aColunaSequencial when given. aVeiculoObrigatorio: a row without
    // medium gives no `tipoMeioComunicacao` and its message. The rows' keys are kept for the receipt.
    Json::Value Publicidades(const QString& aSQL, const ParamList& aParametros, bool aVeiculoObrigatorio,
                             QStringList& aMensagens, const QString& aColunaSequencial = QString());

    // Where the allocations of a document come from.
    struct TOrigemDotacao {
        QString Origem;          // FROM clause naming A (the allocation) and the contract
        QString EmpresaContrato; // the contract's EMPRESA column
        bool Programa = true;    // the action code must be of the allocation's programme
        QString Filtro;          // condition on A with the parameter :CHAVE
        QString Contrato;        // the contract's CODIGO column (modality mode orders by it)
        bool DistintoSemModalidade = true;
    };
    // Allocation elements (`dotacaoOrcamentaria`) of aOrigem for the key aChave; aAteModalidade sums
    // the items up to the application modality (element 0); aDesdobro derives the breakdown code
    // from the action type.
    Json::Value Dotacoes(const TOrigemDotacao& aOrigem, const QVariant& aChave, bool aAteModalidade, bool aDesdobro);

    // The court's registration code of the bid NUMLIC (its pre-publication or direct purchase),
    // preferring the bid row of the supplier aCodif; empty when none was registered.
    QString CodigoRegistroLicitacao(const QVariant& aNumLic, const QVariant& aCodif);

    // Writes the receipt of the kind aTipo (its caption in the protocol ledger), then marks the
    // publications the document carried with ENVIA_TCE 'S'.
    void GravaReciboAtos(const QString& aTipo, TReciboProtocolo aRecibo);
    // ENVIA_TCE := aMarca on every publication kept by the last build.
    void MarcaPublicacoes(const QString& aMarca);

    // The 26 values of the contract document, shared by contracts and their terms.
    struct TDocumentoContrato {
        QString CicContratado, DataAssinatura, DataVencimento, DescricaoObjetivo;
        Json::Value Documentos, Dotacoes; // Dotacoes sent from exercise 2026 (LayoutV2)
        QString IndicativoCnpjDiferente;
        Json::Value Itens, ItensAdicionais;
        QString NomeContratado, NomeGestor, NumeroContrato, NumeroContratoSuperior;
        std::optional<QString> NumeroEdital; // nothing: the key is left out
        Json::Value Publicidades;
        std::optional<qint64> Tipo;          // nothing: the key is left out
        qint64 TipoPessoa = 1;
        Decimal Valor;
    };
    // The document in the court's key order, with the counters of its lists.
    static Json::Value DocumentoContrato(TDocumentoContrato aDoc, bool aLayoutV2);
    // "\r-Licitação <aProclic> vinculado ao contrato não foi enviada ao e-Talvor" and its fix.
    static QString LicitacaoNaoEnviada(const QString& aProclic);

    // Progress bar and label of the run.
    void Progresso(int aTotal, int aAtual, const QString& aTexto);

    // Rows of the current query as records named aNome + row number.
    static TRegistroEtalvor Linha(TFDQuery& aQuery, const QString& aNome);

    QList<qint64> FPublicacoes; // publications carried by the document last built
};
