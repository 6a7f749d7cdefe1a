#pragma once
// The send and cancel runs of the planning area, without widgets: the two kind lists of the send
// screen (send and cancel) with their counts from the protocol ledger, the six send and six cancel
// routines that drive each kind's builder (or the cancellation builder) through the send pipeline,
// the repair of older protocol rows, the entity look-up and the options of the budget (through the
// planning data module, which also holds the record queries the routines walk).
//
// The screen's controls reach it through the interfaces of reporting/core/Tela.h and Progresso.h,
// each optional. Built with a database text it opens its own attachment when first used, so a run
// goes on a worker thread while the screen stays responsive; PedeParada stops a run between two
// records. In only-JSON mode a run builds and shows the documents and writes nothing to the
// database.
//
//     TEnvioPlanejamento envio(TSessaoControlador::ConexaoDaSessao());
//     envio.FEmpresa = "1"; envio.FMEMOLog = &log; envio.FMotivoDescricao = &dialogos;
//     envio.Executa(TEnvioPlanejamento::kAbaEnvio, {"LOA - Lei Orçamentária Anual"});
#include "data/Interposers.h"
#include "platform/db/MemDataSet.h"
#include "reporting/core/Progresso.h"
#include "reporting/core/RespostaPerdida.h"
#include "reporting/core/SessaoControlador.h"
#include "reporting/core/Tela.h"
#include "reporting/planejamento/DmPlanejamentoOrcamentario.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>

class TCadCli;
class TFluxoZOMP;
class TdmeTalvor;
class TEtalvorJsonPadrao;
class TEnvioPlanejamento;

// A kind list of the planning screen: the six planning kinds of the entity of the parameter EMPRESA
// (no row when TABEMPRESA lacks it) with ENVIAR (the user's tick, "N" when opened), TIPO,
// VISUALIZAR, the two counts, DESCRICAO, TABELA, TIPO1 and EMPRESA (the main entity).
class TListaPlanejamento : public MemDataSet {
public:
    // aCancela: the cancel list (counts of CANCELA, its own descriptions).
    TListaPlanejamento(TEnvioPlanejamento& aEnvio, bool aCancela);
    // Count columns of the list: selected and done.
    QString CampoSelecionados() const;
    QString CampoFeitos() const;

protected:
    void InternalOpen() override;

private:
    TEnvioPlanejamento& FEnvio;
    bool FCancela;
};

class TEnvioPlanejamento {
    // The connection, client record and facade of the runs (first made, last gone).
    TSessaoControlador FSessao;

public:
    static constexpr int kAbaEnvio = 0;
    static constexpr int kAbaCancela = 1;

    // Works on aCnx (the FireDAC connection FDCnx when null) with the client record aCadCli (the
    // central data module's when null) and the session's document-flow facade.
    explicit TEnvioPlanejamento(Connection* aCnx = nullptr, TCadCli* aCadCli = nullptr,
                                TFluxoZOMP* aFluxoZOMP = nullptr);
    // Works on an attachment of its own to aBase, made when first used.
    explicit TEnvioPlanejamento(const ConnectionParams& aBase, TFluxoZOMP* aFluxoZOMP = nullptr);
    ~TEnvioPlanejamento();
    TEnvioPlanejamento(const TEnvioPlanejamento&) = delete;
    TEnvioPlanejamento& operator=(const TEnvioPlanejamento&) = delete;

    // ---- Fields the owner sets --------------------------------------------------------------
    QString FEmpresa;                    // entity number (the screen's EdtEmpresa)
    IAbas* FPageControl = nullptr;       // the screen's tabs: the one active says send or cancel
    IMemo* FMEMOLog = nullptr;           // "Log de Envio"
    IMemo* FMEMOJson = nullptr;          // "Analise(Json)"
    IBarraProgresso* FProgresso = nullptr;
    IRotuloProgresso* FlblProgresso = nullptr;
    IMensagens* FMensagens = nullptr;
    IMotivo* FMotivoDescricao = nullptr;
    bool FckApenasJson = false;          // build and show, send and write nothing
    bool FckHomologacao = false;         // homologation environment
    QString FZomp_Usuario;               // signed-in user (the session's at creation)

    // ---- Data -------------------------------------------------------------------------------
    // The planning data module: record queries, options, indicator numbering.
    TdmPlanejamentoOrcamentario& Dados();
    std::unique_ptr<TListaPlanejamento> qryEnvio;
    std::unique_ptr<TListaPlanejamento> qryCancela;

    // The four repairs of protocol rows of older versions (plan and guidelines rows under their
    // register's key, the entity of budget-law and decree rows). The first error ends them and is
    // written to the log.
    void ReparaProtocolos();
    // The main entity (TABEMPRESA.TIPO 1); nothing when there is none.
    std::optional<int> EntidadePrincipal();
    // The name of entity aCodigo when it exists, is not extinct (DATA_EXT empty or not before today)
    // and the user may see it; nothing otherwise (a text that is no number too).
    std::optional<QString> NomeEntidade(const QString& aCodigo);
    // The entity search's SELECT: EMPRESA and NOME of those entities, by EMPRESA.
    QString SqlPesquisaEntidades();
    // Reopens both kind lists for the entity (ticks back to "N").
    void AbreListas(int aEmpresa);
    // The list of a tab (null for another tab).
    TListaPlanejamento* Lista(int aAba);
    // The kinds ticked in a tab's list, in list order.
    QStringList TiposMarcados(int aAba);
    // The counts of the lists from the ledger.
    void QtdMarcado();
    void QtdMarcadoCancela();

    // ---- Runs -------------------------------------------------------------------------------
    // Runs, in list order, the routine of every kind of aTipos (captions) of the tab: send or
    // cancel. An exception of a law, goal or cancel routine ends the run and reaches the caller.
    void Executa(int aAba, const QStringList& aTipos);
    // The same on the tab active in FPageControl (none: no tab of a list).
    void Executa(const QStringList& aTipos);
    void EnviaPPA();
    void EnviaLDO();
    void EnviaLOA();
    void EnviaMetaFisicaRealizada();
    void EnviaAlteracaoOrcamentaria();
    void EnviaAlteracaoPPA();
    void CancelaPPA();
    void CancelaLDO();
    void CancelaLOA();
    void CancelaMetaFisicaRealizada();
    void CancelaAlteracaoOrcamentaria();
    void CancelaAlteracaoPPA();

    // Asks the run going on to stop before its next record (from any thread).
    void PedeParada() { FParar.store(true); }
    bool ParadaPedida() const { return FParar.load(); }
    Connection& Conexao() { return FSessao.Conexao(); }
    int Exercicio();

private:
    struct Lei;
    struct Alteracao;
    struct Cancelamento;
    void EnviaLei(const Lei& k);
    void EnviaAlteracao(const Alteracao& k);
    void Cancela(const Cancelamento& k);
    // The lines of a credential check that failed before kind aTipo was sent or cancelled.
    QString FalhaAcesso(const QString& aTipo, bool aMensagemAntes);
    // The end of a run of kind aTipo (outside only-JSON mode): the bar says whether everything was
    // sent (or cancelled) and, when not, a dialog says it too, with the warning of lost answers.
    void Encerra(const QString& aTipo, bool aCancelamento);
    // The kind's query reopened (with the exercise's text for the plan and guidelines laws) and
    // filtered on the check field; false, after the kind's warning, when nothing is ticked.
    bool AbreMarcados(TFDQuery& q, bool aCarregaAno, const QString& aCampo, const QString& aSemRegistro);
    void PreparaBuilder(TEtalvorJsonPadrao& b);
    void Contagem(TListaPlanejamento& aLista);
    void Mensagem(const QString& aTexto, TTipoMensagem aTipo);
    void AtualizaBarra(int aTotal, int aFeitas, const QString& aTexto);
    void Escreve(IMemo* aMemo, const QStringList& aLinhas);
    int EmpresaInt() const;
    TCadCli& CadCli() { return FSessao.CadCli(); }
    void Inicializa();
    bool Parar();

    std::unique_ptr<TdmPlanejamentoOrcamentario> FDados;
    std::unique_ptr<TdmeTalvor> _dmeTalvor;
    std::atomic<bool> FParar{false};

    QStringList MensagensRetorno;
    int Erro = 0;
    TResultadoExecucao FResultado; // of the routine going on
    QString LToken;
};
