#pragma once
// Base of every document builder: one record kind, one JSON document per record, sent to the
// court through the one send pipeline (validate, fresh token, build, post, keep the answer file,
// record the receipt). A descendant supplies the virtual operations; the send controller of an
// area creates one builder per kind and run, sets the public fields and calls
// EnviarDadosETALVOR (or VisualizarJson in only-JSON mode) for every marked record.
//
// Documents are Json::Value trees written by Json::Dump: numbers always carry "." decimals
// (Json::Amount, Json::NumberFromText), whatever the locale of the rest of the program.
//
// Problems are reported as lines appended to the caller's message list; a database error while
// reading raises std::runtime_error "Erro: " + the database text and reaches the caller.
#include "attachments/FluxoZOMP.h"
#include "platform/db/Connection.h"
#include "platform/db/MemDataSet.h"
#include "platform/json/JsonDocument.h"
#include "reporting/core/EtalvorRequest.h"
#include "reporting/core/Progresso.h"
#include "reporting/core/ProtocoloTCE.h"
#include "reporting/core/RegistroEtalvor.h"
#include "reporting/core/RespostaPerdida.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QTemporaryDir;
class TCadCli;
class TFDQuery;

class TEtalvorJsonPadrao {
public:
    // Keeps the three references; nothing is opened. aFluxoZOMP may be null (no facade in the
    // session).
    TEtalvorJsonPadrao(Connection* aFDCnx, TCadCli* aCadcli, TFluxoZOMP* aFluxoZOMP);
    // A base destructor cannot reach the descendant's LiberaObjetos: a descendant that overrides
    // it calls LiberaObjetos() from its own destructor.
    virtual ~TEtalvorJsonPadrao();
    TEtalvorJsonPadrao(const TEtalvorJsonPadrao&) = delete;
    TEtalvorJsonPadrao& operator=(const TEtalvorJsonPadrao&) = delete;

    // Virtual operations. GetURI, MontaJson and GravaProtocolo are implemented by every builder;
    // ValidaDados and LiberaObjetos where the builder checks or holds something; MontaSQL where
    // the builder uses it, MontaJsonFinalizacao by the two builders of the monthly accounting
    // package, GetPeriodo by the accounting builders. Calling one of those three on a builder that
    // lacks it raises std::logic_error.
    virtual QString MontaSQL(const QString& aFiltro);
    // Path after the base URL; a kind whose path depends on the exercise builds it with
    // CaminhoEtalvor(LExercicio, ...) (reporting/core/LayoutEtalvor.h).
    virtual QString GetURI() = 0;
    // Fills aJson for one record and sets FChave; True when nothing was wrong.
    virtual bool MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                           Json::Value& aJson) = 0;
    // The closing document of an accounting package.
    virtual bool MontaJsonFinalizacao(Json::Value& aJson);
    // Writes the receipt of the record just sent into its protocol row.
    virtual void GravaProtocolo() = 0;
    // Checks the record before the token is fetched; this default checks nothing (True, the list
    // unchanged).
    virtual bool ValidaDados(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno);
    // Drops the builder's JSON sub-objects; this default holds none.
    virtual void LiberaObjetos() {}
    // YYYYMM of an accounting package.
    virtual QString GetPeriodo();

    // Runs the pipeline for one record; on success GravaProtocolo. aAccessToken is not used: a
    // fresh token is fetched for every record.
    bool EnviarDadosETALVOR(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                            const QString& aAccessToken = QString());
    // Only-JSON preview: base URL, path and the document, or the parts of an accounting package;
    // sends and writes nothing. Empty when validation or building fails.
    QString VisualizarJson(int aEntidade, QStringList& aMensagensRetorno, const QString& aFiltroRegistro);
    // True when the last EnviarDadosETALVOR or FinalizaEnvioContabil posted its document and the
    // answer was lost (a read time-out, the connection closed after sending): the court may hold
    // the record (or have done the cancellation or the closing). The messages then end with a line
    // that says so (LinhaRespostaPerdida); the marks stay those of a failed send.
    bool RespostaPerdida() const { return FRespostaPerdida; }
    // ObtemToken; on success the token is copied into aAccessToken.
    bool BuscaToken(int aEntidade, QStringList& aMensagensRetorno, QString& aAccessToken);
    // The package key of an entity and period (YYYYMM) in the protocol ledger ("CHAVE_CONTABIL").
    void SalvarChavePacote(const QString& aPeriodo, const QString& aChavePacote, int aEntidade);
    // Closing call of an accounting package: five counts from exercise 2026 (path with "/v2"),
    // eight before. Reuses the token of the last part when there is one.
    bool FinalizaEnvioContabil(int aQtdContas, int aQtdDividas, int aQtdDocumentos, int aQtdLancamentos,
                               int aQtdAplicacoes, int aQtdSaldosBancarios, int aQtdConciliacoes,
                               const QString& aChavePacote, QStringList& aMensagensRetorno,
                               const QString& aEntidade, int aExercicio);

    // Accented vowels, ñ and ý/ÿ become their plain letters; ç and every other character stay.
    static QString TIRA_ACENTO(const QString& aTexto);
    // The characters "0" to "9" of x, in order.
    static QString PegaNumero(const QString& x);
    // Bar totals and label text, the label drawn at once. Either control may be absent. A
    // negative count raises std::range_error.
    static void AtualizaPB(IBarraProgresso* vPB, int vTotal, int vAtual, IRotuloProgresso* vLabel,
                           const QString& vStatus);

    // Set by the controller.
    IBarraProgresso* FProgresso = nullptr;
    IRotuloProgresso* FLabel = nullptr;
    QString FZomp_Usuario;           // signed-in user, written to the protocol row
    int FTotalRegistros = 0;         // record count of the run (not read by the base)
    QString FPathJson;               // folder of the answer files (PastaRespostaTipo); empty: none
    QString FNomeJson;               // answer file of the record being sent (key + ".txt")
    bool FEnvioContabilParcial = false;
    bool FHomologa = false;          // True: homologation environment
    QString FChaveContabil;          // key of the accounting package in progress
    QString FWebService;             // base URL of the current send
    QString FTipo_Envio;             // not read by the base
    // Cache of a kind's main query that a caller may load (CopyFrom): while it is open, the
    // builders read their records from it, found by their key (RegistroDoDocumento).
    std::unique_ptr<MemDataSet> FDMQry;
    DataSet* Dados = nullptr;        // the dataset that feeds FDMQry

    // Set again by every MontaJson of the builders that use them.
    QString LEmpresa;                // entity of the record, written to its receipt
    int LExercicio = 0;              // exercise year of the client record (GetExercicio)

protected:
    // The pipeline for one record. True: registered (or, for cancellations and partial sends,
    // accepted).
    bool ProcessaEnvio(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno);
    // Court code and environment token of the entity, base URL, then the token request.
    bool ObtemToken(int aEntidade, QStringList& aMensagensRetorno);
    // Points aQuery at the builder's connection, cached updates on, and opens aSQL with the
    // parameters. Unless the caller holds a transaction open on the connection, the read runs in
    // one of its own, committed at once. A database error raises std::runtime_error "Erro: " +
    // the database text.
    void AbreQuery(TFDQuery& aQuery, const QString& aSQL, const ParamList& aParametros = {});
    // Exercise year of the client record.
    int GetExercicio() const;

    // Key of a builder's record: the key columns of the builder's mode and this record's values.
    struct TChaveRegistro {
        QStringList Colunas;
        QStringList Valores;
        // Names the record in messages: "PK_VIEWLIQ 201", "PKEMP 5, NUMSUB 2".
        QString Nome() const;
    };
    // The record of aChave (see reporting/core/RegistroEtalvor.h), read once per document: within
    // one EnviarDadosETALVOR or VisualizarJson, ValidaDados and MontaJson get the record the first
    // of them read. From FDMQry when a caller has loaded it (open), found through an index by
    // aChave's columns; otherwise aConsulta reads it. The cache is left loaded, unfiltered, its
    // cursor where it was.
    TRegistroEtalvor RegistroDoDocumento(const TChaveRegistro& aChave,
                                         const std::function<TRegistroEtalvor()>& aConsulta);
    // The same where the builder's query is aSQL with aParametros (its first row is the record).
    TRegistroEtalvor RegistroDoDocumento(const TChaveRegistro& aChave, const QString& aSQL,
                                         const ParamList& aParametros);
    // First row of aSQL on the builder's connection as a record named aNome (not found when there
    // is none). Errors as AbreQuery.
    TRegistroEtalvor AbreRegistro(const QString& aSQL, const ParamList& aParametros, const QString& aNome);
    // The receipt of the record just sent as the budget-execution and like kinds write it: FChave,
    // the entity LEmpresa (none when blank), LExercicio, the answer's codes, the user and the
    // environment.
    TReciboProtocolo ReciboDoEnvio() const;
    // Every row of aSQL, in order, handed to aFaz as a record named aNome; returns how many.
    int ParaCadaRegistro(const QString& aSQL, const ParamList& aParametros, const QString& aNome,
                         const std::function<void(const TRegistroEtalvor&)>& aFaz);
    // The user's temporary folder with a trailing separator, created when missing.
    static QString PastaTemporaria();
    // Downloads an attached document through the facade and returns the path of the local copy;
    // empty for a blank id and whenever nothing was written (the messages say why). The id must be
    // a 32-bit number before any path is made. The copy is a new file (id, a unique part, "." and
    // the extension's letters and digits) in the builder's private folder (mode 0700, made under
    // PastaTemporaria on first use, removed with the builder): nothing already on disk is
    // followed or overwritten. Copies left by the caller are removed when the record's send or
    // preview ends.
    QString BaixaArquivoFluxo(const QString& aIdArquivo, const QString& aExtensao, QStringList& aMensagensRetorno);
    // Standard Base64 without line breaks. Empty for an absent or empty stream / a missing file.
    // A failure raises std::runtime_error ("Erro ao converter para Base64: " + error for streams).
    static QString StreamParaBase64(QIODevice* aStream);
    static QString ArquivoParaBase64(const QString& aArquivo);

    Connection* Conexao() const { return FCnx; }
    TCadCli* Cadcli() const { return FCadcli; }
    TFluxoZOMP* FluxoZOMP() const { return FFluxoZOMP; }

    QString FIDRemessaETalvor;       // "idRemessaOnline" of the last accepted answer
    QString FCodigoRegistroETalvor;  // "codigoRegistroInformacao"; not blank: registered
    QString FChave;                  // key of the record being sent (set by MontaJson)

private:
    // The document as sent: "null" texts become null; the writer leaves "/" unescaped.
    static QString TextoEnvio(Json::Value aDocumento, Json::Style aEstilo);
    void GravaArquivoResposta(const std::optional<Json::Value>& aResposta) const;
    void LeCodigosRetorno(const std::optional<Json::Value>& aResposta);
    QString WebServiceAmbiente();
    // Settings of the court service for this run (base URLs, representative login): read by the
    // first record that needs them and kept for the builder's life (one run); the next run's
    // builder reads them again.
    const EtalvorConfiguracao& ConfiguracaoDaExecucao();

    // While one send or preview is under way: the record its validation read, for its building.
    class TDocumento;
    struct TRegistroLido {
        TChaveRegistro Chave;
        TRegistroEtalvor Registro;
    };
    bool FDocumentoAberto = false;
    std::optional<TRegistroLido> FRegistroDocumento;
    std::optional<EtalvorConfiguracao> FConfiguracao;

    TIndiceRegistros FIndiceCache; // FDMQry's rows by the key of the last search
    // The queries of AbreRegistro by their text, kept for the run: the record of each document
    // opens a query already set up for that text.
    std::map<QString, std::unique_ptr<TFDQuery>> FConsultas;
    void RemoveArquivosBaixados();

    Connection* FCnx;
    TCadCli* FCadcli;
    TFluxoZOMP* FFluxoZOMP;
    QString FRepresentanteUsuario;
    QString FRepresentanteSenha;
    QString FAccessToken;
    bool FRespostaPerdida = false;
    // Request of the court client; a lost answer sets FRespostaPerdida and adds the line of aOperacao.
    bool Posta(const QString& aURL, const QString& aCorpo, std::optional<Json::Value>& aResposta,
               QStringList& aMensagensRetorno, TOperacaoEnvio aOperacao);
    std::unique_ptr<QTemporaryDir> FPastaAnexos; // private folder of the downloaded documents
    QStringList FArquivosBaixados;                // copies not yet removed
};

// Settings of the court service as this installation keeps them: base URLs from section
// ETALVOR_CONFIG of the installation INI file (WebServiceProducao, WebServiceHomologacao), the
// representative login from the protected settings RepresentanteUsuario and RepresentanteSenha.
EtalvorConfiguracao ConfiguracaoEtalvorInstalacao();
// Makes the court client read its settings from ConfiguracaoEtalvorInstalacao (start-up calls it).
void InstalaConfiguracaoEtalvor();
