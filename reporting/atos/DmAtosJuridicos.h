#pragma once
// Send controller of the legal-acts area. It holds the two kind lists of the send screen (send and
// cancel), one query per record kind with the marks of its protocol row (a posted row marks its
// row in the protocol ledger at once), and one send run and one cancel run per kind: a run walks
// the marked records of one kind for one entity with one builder of that kind and writes what
// happened into the screen's log or JSON page.
//
// The runs are data: the member table (MembrosAtos.h) gives, per kind, the query, the builder
// (registered by class name, BuildersAtos.h), the answer file and the record filter, the builder's
// settings, the group rule after an exception and the texts. EnviaInformacoes runs the ticked kinds
// of the active tab in list order.
//
// It links no widgets: the screen's controls reach it through the small interfaces of
// reporting/core/Progresso.h and Tela.h, each optional (null shows nothing). Every user makes an
// instance of its own; the selection dialog uses the kind queries of its own instance. Built with
// a database text it opens its own attachment on first use, on the thread that runs it, so a send
// goes on a worker thread; PedeParada stops a run between two records.
//
// Example (a worker thread of the send screen):
//     TDmAtosJuridicos dm(TSessaoControlador::ConexaoDaSessao());
//     dm.FEmpresa = "1"; dm.FPageControl = &abas; dm.FMEMOLog = &log; dm.FMensagens = &dialogos;
//     dm.qryEnviaAtosJuridicos->ParamByName("EMPRESA").SetValue(1); dm.qryEnviaAtosJuridicos->Open();
//     ... tick ENVIAR of the kinds ...
//     dm.EnviaInformacoes();
#include "platform/db/MemDataSet.h"
#include "reporting/core/Progresso.h"
#include "reporting/core/RespostaPerdida.h"
#include "reporting/core/SessaoControlador.h"
#include "reporting/core/Tela.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class TCadCli;
class TFluxoZOMP;
class TdmeTalvor;
class TEtalvorJsonPadrao;
class TEtalvorJsonCancelaEnvio;
struct TMembroEnvio;
struct TMembroCancela;
struct TTipoListaAtos;

// A kind list of the send screen: one row per record kind for the entity of the parameter EMPRESA
// (no row when TABEMPRESA lacks it), with ENVIAR (the user's tick, "N" when opened), TIPO (the
// kind's caption), VISUALIZAR, QTDENVIAR and QTDENVIADO (the entity's protocol rows of the kind
// marked and done: ENVIOU on the send list, CANCELA on the cancel list), TABELA, TIPO_ENV,
// DESCRICAO and EMPRESA, counted with one grouped query when opened.
class TListaAtos : public MemDataSet {
public:
    TListaAtos(std::function<Connection&()> aConexao, std::function<QString()> aExercicio, bool aCancela);

protected:
    void InternalOpen() override;

private:
    std::function<Connection&()> FConexao;
    std::function<QString()> FExercicio;
    bool FCancela;
};

class TDmAtosJuridicos {
    // First, so that it goes last: every data set and builder works on its connection.
    TSessaoControlador FSessao;

public:
    // Works on aCnx (the FireDAC connection FDCnx when null) with the client record aCadCli (the
    // central data module's when null) and the session's document-flow facade.
    explicit TDmAtosJuridicos(Connection* aCnx = nullptr, TCadCli* aCadCli = nullptr, TFluxoZOMP* aFluxoZOMP = nullptr);
    // Works on an attachment of its own to aBase, made when first used.
    explicit TDmAtosJuridicos(const ConnectionParams& aBase, TFluxoZOMP* aFluxoZOMP = nullptr);
    ~TDmAtosJuridicos();
    TDmAtosJuridicos(const TDmAtosJuridicos&) = delete;
    TDmAtosJuridicos& operator=(const TDmAtosJuridicos&) = delete;

    // ---- Fields the owner sets --------------------------------------------------------------
    QString FEmpresa;                  // entity number as typed; an integer for every query and builder
    bool FckApenasJson = false;        // build and show the documents, send and write nothing
    bool FckHomologacao = false;       // homologation environment
    IAbas* FPageControl = nullptr;     // active tab: 0 send, 1 cancel
    IMemo* FMEMOLog = nullptr;
    IMemo* FMEMOJson = nullptr;
    IBarraProgresso* FProgresso = nullptr;
    IRotuloProgresso* FlblProgresso = nullptr;
    IMensagens* FMensagens = nullptr;
    IMotivo* FMotivoDescricao = nullptr; // the reason dialog of the cancel runs
    QString FZomp_Usuario;             // signed-in user written with the receipts (the session's at creation)
    QString LToken;                    // handed to the pipeline, which fetches its own token per record
    // Planning options read by AteModalidade.
    bool FAteModalidade = false;
    bool FDesdobro = false;

    // ---- Data sets --------------------------------------------------------------------------
    std::unique_ptr<TListaAtos> qryEnviaAtosJuridicos;
    std::unique_ptr<TListaAtos> qryCancelaAtosJuridicos;
    std::unique_ptr<TFDQuery> qryPrePubLicitacao;
    std::unique_ptr<TFDQuery> qryPubLicitacao;
    std::unique_ptr<TFDQuery> qryHomologacaoLic;
    std::unique_ptr<TFDQuery> qryCompraDireta;
    std::unique_ptr<TFDQuery> qryCompraDiretaCred;
    std::unique_ptr<TFDQuery> qryOcorrencia;
    std::unique_ptr<TFDQuery> qryContrato;
    std::unique_ptr<TFDQuery> qryContratoAditamento;
    std::unique_ptr<TFDQuery> qryContratosApostilamento;
    std::unique_ptr<TFDQuery> qryConvenio;
    std::unique_ptr<TFDQuery> qryConvenioAditamento;
    std::unique_ptr<TFDQuery> qrySituacaoObra;
    std::unique_ptr<TFDQuery> qrySituacaoObraDet;
    std::unique_ptr<TFDQuery> qryContratoMedicao;
    std::unique_ptr<TFDQuery> qryNovaPublicacaoLic;
    std::unique_ptr<TFDQuery> qryPublicacaoContrato;

    // ---- Runs -------------------------------------------------------------------------------
    // The active tab's kind list has a ticked kind (page 0 send, 1 cancel; any other page: no).
    bool TemArquivos();
    // Clears the log and runs the ticked kinds of the active tab in list order.
    void EnviaInformacoes();

    void EnviaPrePubLicitacao();
    void EnviaPubLicitacao();
    void EnviaHomologacaoLicitacao();
    void EnviaCompraDireta();
    void EnviaCompraDiretaCredenciamento();
    void EnviaOcorrencia();
    void EnviaContrato();
    void EnviaContratoAditamento();
    void EnviaContratoApostilamento();
    void EnviaConvenio();
    void EnviaConvenioAditamento();
    void EnviaSituacaoObra();
    void EnviaContratoMedicao();
    void EnviaNovaPublicacaoLic();
    void EnviaNovaPublicacaoContrato();

    void CancelaPrePubLicitacao();
    void CancelaPubLicitacao();
    void CancelaHomologacaoLicitacao();
    void CancelaCompraDireta();
    void CancelaCompraDiretaCredenciamento();
    void CancelaOcorrencia();
    void CancelaContrato();
    void CancelaContratoAditamento();
    void CancelaContratoApostilamento();
    void CancelaConvenio();
    void CancelaSituacaoObra();
    void CancelaContratoMedicao();

    // FAteModalidade and FDesdobro from the planning options (protocol rows PARAM_ORC, MOD / DESD).
    void AteModalidade();
    // Flags as sent (ENVIA_TCE "S") the first publication of every contract the court accepted on
    // or before 26 February 2025, which went with the contract itself; the selection dialog runs it
    // before it lists the new publications of contracts.
    void ReparaPublicacoesContrato();

    // ---- Run control ------------------------------------------------------------------------
    // Asks the run going on to stop before its next record (from any thread).
    void PedeParada() { FParar.store(true); }
    bool ParadaPedida() const { return FParar.load(); }
    Connection& Conexao() { return FSessao.Conexao(); }
    TCadCli& CadCli() { return FSessao.CadCli(); }
    // The kind query of a member (the member table names them by this).
    TFDQuery& Consulta(std::unique_ptr<TFDQuery> TDmAtosJuridicos::*aConsulta) { return *(this->*aConsulta); }

private:
    void Inicializa();
    void MarcaProtocolo(const QString& aTabela, qint64 aChave, const QString& aTipo1, const QString& aTipo2,
                        qint64 aFornecedor, const QString& aEmpresa, const QString& aEnviar, const QString& aCancelar);
    void Mensagem(const QString& texto, TTipoMensagem tipo);
    void AtualizaBarra(int total, int feitas, const QString& texto);
    void Escreve(IMemo* aMemo, const QStringList& aLinhas);
    int EmpresaInt() const;
    TFDQuery& AbreMarcados(std::unique_ptr<TFDQuery> TDmAtosJuridicos::*aConsulta, const QString& aCampo);
    void EnviaLoop(const TMembroEnvio& m);
    void EnviaRegistro(const TMembroEnvio& m, TEtalvorJsonPadrao& b, DataSet& d);
    void ReabreProcesso(const QString& aTipo1, const QString& aChave);
    void CancelaLoop(const TMembroCancela& m);
    void Envia(const QString& aRun);
    void Cancela(const QString& aRun);

    std::unique_ptr<TdmeTalvor> _dmeTalvor;
    std::atomic<bool> FParar{false};

    // Run state: the message list and the builder of the run going on.
    QStringList LMensagensRetorno;
    int FErro = 0;
    TResultadoExecucao FResultado; // the run's failed records and those whose answer was lost
    // The closing of a run whose answers were lost: a warning dialog (the closing bar says it too).
    void AvisaRespostasPerdidas(bool aCancelamento);
    std::unique_ptr<TEtalvorJsonPadrao> FBuilder;
    std::unique_ptr<TEtalvorJsonCancelaEnvio> _JsonCancela;
};
