#pragma once
// Shared data module of the reporting areas: the registers of public hearings and of publicity
// with their calculated descriptions, the code lists of hearing types and media, the entity
// filter of the signed-in user, the completion of the court action codes, and the marking and
// repair of protocol rows (through the protocol ledger). Each creator has its own instance.
#include "data/Interposers.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class TdmeTalvor {
public:
    // All queries on aCnx (the FireDAC connection FDCnx when null), closed.
    explicit TdmeTalvor(Connection* aCnx = nullptr);
    ~TdmeTalvor();
    TdmeTalvor(const TdmeTalvor&) = delete;
    TdmeTalvor& operator=(const TdmeTalvor&) = delete;

    std::unique_ptr<TFDQuery> qryAudiencia;    // ETALVOR_AUDIENCIA + the two descriptions
    std::unique_ptr<TFDQuery> qryPublicidade;  // ETALVOR_PUBLICIDADE + the two descriptions, numbered
    std::unique_ptr<TFDQuery> qryEtalvorAnexo; // no text, not used
    std::unique_ptr<TFDQuery> qryaux;          // work query

    QString MsgErro;     // errors collected by the list routines
    int UltimoItem = 0;  // highest SEQUENCIAL of the open publicity rows
    // Module code under which PERMISSAO records the entities a user may see (installation
    // setting "ModuloPermissaoEntidade").
    QString ModuloPermissaoEntidade;

    // 0: "PPA", "LDO", "LOA"; 1: "1", "2", "3"; otherwise empty.
    QStringList AudienciaTipo(int vTipo);
    // 0: the fourteen media names in code order; 1: "1" to "14"; otherwise empty.
    QStringList TipoMeioComunicacao(int vTipo);
    // Name of a medium (1 to 14) and of a hearing/publicity type (1 PPA, 2 LDO, 3 LOA); empty otherwise.
    static QString NomeMeioComunicacao(int aCodigo);
    static QString DescricaoTipoAudiencia(int aTipo);

    // SQL condition limiting PREFIX.empresa to the entities the signed-in user may see, led by TIPO
    // ("AND"/"WHERE"); empty for the master user and for a user without permission rows of the
    // module. Texts in the condition are SQL literals with quotes doubled.
    QString GET_FILTRO_ENTIDADE(const QString& PREFIX, const QString& TIPO);
    // The entity fields of the send screens: the name of entity `codigo` when it exists, is not
    // extinct (DATA_EXT empty or not before today) and passes the user's entity filter; nothing for
    // any other code, a text that is no number included (the code is bound, never put into SQL).
    std::optional<QString> NomeEntidadeAtiva(const QString& codigo);
    // The SELECT of their entity search: EMPRESA and NOME of those entities, by EMPRESA.
    QString SqlPesquisaEntidades();
    // Removes action-code rows without program or entity and upserts every action in use
    // (CompletaTipoAcao); errors are logged, not raised.
    void VerificaTipoAcao();
    // The protocol ledger's marking and repair of rows.
    void MarcaEnvio(const QString& aTabela, qint64 aPK, const QString& aEnviar, const QString& aTIPO1,
                    const QString& aTIPO2, const QString& aEmpresa, const QString& aCancelar);
    int AcertaRegistros();
    void FechaQry();
    void AcrescentaErro(const QString& aTexto);

private:
    // Names (vTipo 0) or codes 1..n (vTipo 1) of a code list; errors are collected and raised again.
    QStringList ListaCodigos(const QString* aNomes, int aQuantidade, int vTipo);

    Connection* FCnx;
};
