#pragma once
// Send controller of the budget-execution area. It holds the three kind lists of the send screen,
// one record data set per kind with the marks of its protocol row (a posted row marks its row in
// the protocol ledger), the send loops that hand each marked record to its kind's builder, the
// cancel loops, the numbering of parcelas of payment orders, the per-entity log of the automatic
// sending and the data of the monitor report.
//
// It links no widgets: the screen's controls reach it through the small interfaces of
// reporting/core/Progresso.h and Tela.h, each optional (a run without a screen shows nothing).
// Every user makes an instance of its own. Built with a database text it opens its own attachment
// (on first use, on the thread that runs it), so a run can go on a worker thread while the screen
// stays responsive; PedeParada stops a run between two records with consistent marks.
//
// Example (a worker thread of a screen):
//     TDMExecucaoOrcamentaria dm(TDMExecucaoOrcamentaria::ConexaoDaSessao());
//     dm.FEmpresa = "1"; dm.FDataInicial = "01/03/2025"; dm.FDataFinal = "31/03/2025";
//     dm.FMEMOLog = &memoLog; dm.FProgresso = &barra; dm.FMensagens = &dialogos;
//     dm.EnviaEmpenho();
#include "data/Interposers.h"
#include "platform/db/MemDataSet.h"
#include "reporting/core/Progresso.h"
#include "reporting/core/RespostaPerdida.h"
#include "reporting/core/SessaoControlador.h"
#include "reporting/core/Tela.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class TCadCli;
class TFluxoZOMP;
class TdmeTalvor;
class TEtalvorJsonPadrao;
class TEtalvorJsonEmpenho;
class TEtalvorJsonEmpenhoSemContrato;
class TEtalvorJsonEmpenhoSemLicitacao;
class TEtalvorJsonEmpenhoSemConvenio;
class TEtalvorJsonLiquidacao;
class TEtalvorJsonPagamento;
class TEtalvorJsonEstornoEmpenho;
class TEtalvorJsonEstornoLiquidacao;
class TEtalvorJsonEstornoPagamento;
class TEtalvorJsonCancelaEnvio;

// A kind list of the send screen: one row per record kind for the entity of the parameter EMPRESA
// (no row when TABEMPRESA lacks it), with ENVIAR (the user's tick), TIPO, VISUALIZAR, TABELA,
// TIPO_ENV, EMPRESA and QTDENVIAR.
class TListaTipos : public MemDataSet {
public:
    struct Tipo {
        const char* tipo;
        const char* tabela;
        const char* tipoEnv;
    };
    TListaTipos(std::function<Connection&()> aConexao, std::vector<Tipo> aTipos);

protected:
    void InternalOpen() override;

private:
    std::function<Connection&()> FConexao;
    std::vector<Tipo> FTipos;
};

// The labels of the monitor report ppMonitorExecucao (RelatoriosExecucao.h).
struct TRelatorioMonitor {
    QString lbldata1;
    QString lbldata2;
    QString lblSituacao;
    QString lblPrefeitura;
};

// The label of the automatic-send log report LogEnvioAut (RelatoriosExecucao.h).
struct TRelatorioLogEnvioAut {
    QString lblEmpresa;
};

class TDMExecucaoOrcamentaria {
    // First, so that it goes last: every data set and builder works on its connection.
    TSessaoControlador FSessao;

public:
    // Works on aCnx (the FireDAC connection FDCnx when null) with the client record aCadCli (the
    // central data module's when null) and the session's document-flow facade.
    explicit TDMExecucaoOrcamentaria(Connection* aCnx = nullptr, TCadCli* aCadCli = nullptr,
                                     TFluxoZOMP* aFluxoZOMP = nullptr);
    // Works on an attachment of its own to aBase, connected, with its client record, when first
    // used.
    explicit TDMExecucaoOrcamentaria(const ConnectionParams& aBase, TFluxoZOMP* aFluxoZOMP = nullptr);
    ~TDMExecucaoOrcamentaria();
    TDMExecucaoOrcamentaria(const TDMExecucaoOrcamentaria&) = delete;
    TDMExecucaoOrcamentaria& operator=(const TDMExecucaoOrcamentaria&) = delete;

    // The current exercise's database as the FireDAC connection reaches it: database text and
    // login of the central data module's connection.
    static ConnectionParams ConexaoDaSessao();

    // ---- Fields the owner sets --------------------------------------------------------------
    QString FEmpresa;     // entity number as typed
    QString FDataInicial; // period "dd/mm/yyyy"
    QString FDataFinal;
    IAbas* FPageControl = nullptr; // active tab: 0 send, 1 adjustment, 2 cancel
    IMemo* FMEMOLog = nullptr;     // the court's answers
    IMemo* FMEMOJson = nullptr;    // the documents of only-JSON mode
    IBarraProgresso* FProgresso = nullptr;
    IRotuloProgresso* FlblProgresso = nullptr;
    IMensagens* FMensagens = nullptr;  // the message dialogs
    IMotivo* FMotivoDescricao = nullptr; // the reason dialog of the cancel runs
    bool FckApenasJson = false;   // build and show, send nothing
    bool FckHomologacao = false;  // homologation environment
    bool FPadraoBrantova = false; // "Não utilizar formatação padrão no estorno da OP"
    bool FEnvioAutomatico = false;
    int FIntervalo = 0;           // look-back of the automatic mode in days
    QString FZomp_Usuario;        // signed-in user written with the receipts (the session's at creation)
    // Filters of the monitor report.
    int FrgSituacao = 0; // 0 all, 1 sent, 2 not sent
    QString FEditDataIni;
    QString FEditDataFim;
    QString FedtEmpresa;
    QString FedtGrupo;
    bool FchkEmpenho = false;
    bool FchkEmpenhoAN = false;
    bool FchkLiquidacao = false;
    bool FchkLiquidacaoAN = false;
    bool FchkPagamento = false;
    bool FchkPagamentoAN = false;
    // When set, prints the monitor report in place of Tdm::RBPrint (tests read the rows with it).
    std::function<void(const TRelatorioMonitor&, DataSet&)> ImprimeMonitor;

    // ---- Data sets --------------------------------------------------------------------------
    std::unique_ptr<TListaTipos> qryEnvio;
    std::unique_ptr<TListaTipos> qryEnvioAjuste;
    std::unique_ptr<TListaTipos> qryCancela;
    std::unique_ptr<TFDQuery> qryEmpenho;
    std::unique_ptr<TFDQuery> qryEmpenhoRestos;
    std::unique_ptr<TFDQuery> qryEmpenhoRestosDet;
    std::unique_ptr<TFDQuery> qryEmpenhoAN;
    std::unique_ptr<TFDQuery> qryLiquidacao;
    std::unique_ptr<TFDQuery> qryLiquidacaoAN;
    std::unique_ptr<TFDQuery> qryEmpenhoSemContrato;
    std::unique_ptr<TFDQuery> qryEmpenhoSemLicitacao;
    std::unique_ptr<TFDQuery> qryEmpenhoSemConvenio;
    std::unique_ptr<TFDQuery> qryPagamento;
    std::unique_ptr<TFDQuery> qryPagamentoAN;
    std::unique_ptr<TFDQuery> qryPagDet;
    std::unique_ptr<TFDQuery> qryPagDetDesc;
    std::unique_ptr<TFDQuery> qryPagamentoDA;
    std::unique_ptr<TFDQuery> qryEmpenhoOrigem;
    std::unique_ptr<TFDQuery> qryMonitorExecucao;
    std::unique_ptr<TFDQuery> qryaux;
    TRelatorioMonitor Monitor;
    TRelatorioLogEnvioAut LogEnvioAut; // the screen puts the entity's name here before ImprimeLogAut

    // ---- Data and marking -------------------------------------------------------------------
    // The active tab's kind list has a ticked kind.
    bool TemArquivos();
    // QTDENVIAR of the kind lists: rows marked for sending, for the later sends, for cancelling.
    void QtdMarcado();
    void QtdMarcadoAjuste();
    void QtdMarcadoCancela();

    // ---- Send loops -------------------------------------------------------------------------
    // Runs the ticked kinds of the active tab.
    void EnviaInformacoes();
    void EnviaEmpenho();
    void EnviaEmpenhoRestos();
    void EnviaEmpenhoOrigem();
    void EnviaEmpenhoAN();
    void EnviaLiquidacao();
    void EnviaLiquidacaoAN();
    void EnviaPagamento();
    void EnviaPagamentoAN();
    void EnviaPagamentoDA();
    void EnviaEmpenhoSemContrato();
    void EnviaEmpenhoSemLicitacao();
    void EnviaEmpenhoSemConvenio();

    // ---- Cancel loops (one reason per run) --------------------------------------------------
    void CancelaEmpenho();
    void CancelaEmpenhoRestos();
    void CancelaEmpenhoAN();
    void CancelaLiquidacao();
    void CancelaLiquidacaoAN();
    void CancelaPagamento();
    void CancelaPagamentoAN();

    // ---- Payment sequence, entity log, monitor data -----------------------------------------
    // Gives the parcelas of the entity's payment orders their protocol rows and numbers them in order.
    void PreencheSequenciaPag();
    // Appends an entry (time, text, CR LF) to the entity's log of the automatic sending.
    void SalvaLog(const QString& Mensagens, const QString& Empresa);
    // Offers the entity's log: False (memo emptied) when there is none or the user declines.
    bool VerificaRegistros(const QString& aEmpresa, IMemo* aMemo);
    // Deletes the entity's log after the user's confirmation.
    void LimpaLog(const QString& aEmpresa);
    // The entity trimmed, with every character a file name cannot hold replaced by "_".
    static QString SafeFile(const QString& S);
    // The entity's log file.
    static QString ArquivoLog(const QString& aEmpresa);
    // An audit entry of an action on the log.
    void Log_Manual(const QString& aUsuario, const QString& aAcao, const QString& aEmpresa, const QString& aTabela);
    // Opens qryMonitorExecucao for the monitor filters and prints the monitor report with
    // Tdm::RBPrint (or ImprimeMonitor when set).
    void PreparaImpressao();
    // Prints the memo's text as the automatic-send log report with Tdm::RBPrint; nothing without a
    // memo.
    void ImprimeLogAut(IMemo* aMemo);

    // ---- Run control ------------------------------------------------------------------------
    // Asks the run going on to stop before its next record (from any thread).
    void PedeParada() { FParar.store(true); }
    bool ParadaPedida() const { return FParar.load(); }
    // The connection every data set and builder of this controller works on.
    Connection& Conexao();
    // Records of this controller's runs (since it was made) that went out with their answer lost:
    // the court may hold them.
    int RespostasPerdidas() const { return FRespostasPerdidas; }

private:
    struct Loop;
    struct LoopBloco;
    struct Cancela;

    // Frees the run's message lists and empties the builder slot whichever way the run ends.
    template <class B>
    struct FimDoLoop {
        FimDoLoop(TDMExecucaoOrcamentaria& c, std::unique_ptr<B>& s) : dm(c), slot(s) {}
        ~FimDoLoop()
        {
            dm.LMensagensRetorno.clear();
            dm.LLogMensagens.clear();
            slot.reset();
        }
        FimDoLoop(const FimDoLoop&) = delete;
        FimDoLoop& operator=(const FimDoLoop&) = delete;
        TDMExecucaoOrcamentaria& dm;
        std::unique_ptr<B>& slot;
    };

    // The builder of the slot (created when the slot is empty) with this run's settings and the
    // answer folder of the kind aTipoResposta ("" for none).
    template <class B>
    B& CriaBuilder(std::unique_ptr<B>& aSlot, const QString& aTipoResposta)
    {
        if (!aSlot)
            aSlot = std::make_unique<B>(&Conexao(), &CadCli(), FSessao.FluxoZOMP());
        PreparaBuilder(*aSlot, aTipoResposta);
        return *aSlot;
    }

    void Inicializa();
    TCadCli& CadCli();
    void MarcaProtocolo(const QString& aTabela, qint64 aPK, const QString& aEnviar, const QString& aTipo1,
                        const QString& aTipo2, const QString& aEmpresa, const QString& aContrato,
                        const QString& aLicitacao, const QString& aConvenio, const QString& aTipoAjuste,
                        const QString& aCancelar);
    void Contagem(TListaTipos& lista, const QString& coluna);
    void Mensagem(const QString& texto, TTipoMensagem tipo);
    void AtualizaBarra(int total, int feitas, const QString& texto);
    void PreparaBuilder(TEtalvorJsonPadrao& b, const QString& aTipoResposta);
    int EmpresaInt() const;
    QDate DataInicialEnvioAutomatico(const QString& aEmpresa);
    void AbrePeriodo(TFDQuery& q, bool automatico);
    void AbreDetalhePagamento(DataSet& aOrdem);
    void AdicionaMensagensLog(const QString& aMensagem, const QStringList& aServico, QStringList& aDestino);
    void EscreveMemo(IMemo* aMemo, const QStringList& aLinhas);
    bool Parar();
    bool EnviaRegistro(TEtalvorJsonPadrao& b, const QString& aChave, const QString& aFalhaJson, const QString& aSucesso,
                       const QString& aFalha);
    void RegistraExcecao(const QString& aExcecao, const QString& aFalha, const std::exception& e);
    void FalhaAutomatica();
    void MarcaOrdemPagamento(const QVariant& aPK, const QString& aEnviou);
    void MarcaRestosEnviados(const QString& aPKEMPR, const QString& aEmpresa);
    void LoopLinha(const Loop& l);
    void LoopPagamento(bool aAnulacao);
    void LoopBlocoEnvio(const LoopBloco& l);
    std::optional<QString> Justificativa(const QString& aTitulo);
    TEtalvorJsonCancelaEnvio* AbreCancelamento(const Cancela& c);
    bool CancelaRegistro(TEtalvorJsonCancelaEnvio& b, const QString& aChave, const Cancela& c);
    void CancelaLoop(const Cancela& c);

    std::unique_ptr<TdmeTalvor> _dmeTalvor;
    std::atomic<bool> FParar{false};

    // Run state
    QStringList LMensagensRetorno;
    QStringList LLogMensagens;
    int FErro = 0;
    TResultadoExecucao FResultado; // of the current run: its records whose answer was lost
    int FRespostasPerdidas = 0;
    // A failed record of the current run; one whose answer was lost is counted.
    void RegistraFalha(const TEtalvorJsonPadrao& b);
    // The closing text of the current run: aTexto, then the warning when answers were lost.
    QString TextoFinal(const QString& aTexto, bool aCancelamento = false) const;
    // The closing of a run whose closing has no dialog: a warning when answers were lost.
    void AvisaRespostasPerdidas(bool aCancelamento = false);
    std::unique_ptr<TEtalvorJsonEmpenho> _JsonEmpenho;
    std::unique_ptr<TEtalvorJsonEmpenhoSemContrato> _JsonEmpenhoSemContrato;
    std::unique_ptr<TEtalvorJsonEmpenhoSemLicitacao> _JsonEmpenhoSemLicitacao;
    std::unique_ptr<TEtalvorJsonEmpenhoSemConvenio> _JsonEmpenhoSemConvenio;
    std::unique_ptr<TEtalvorJsonLiquidacao> _JsonLiquidacao;
    std::unique_ptr<TEtalvorJsonPagamento> _JsonPagamento;
    std::unique_ptr<TEtalvorJsonEstornoEmpenho> _JsonEstornoEmpenho;
    std::unique_ptr<TEtalvorJsonEstornoLiquidacao> _JsonEstornoLiquidacao;
    std::unique_ptr<TEtalvorJsonEstornoPagamento> _JsonEstornoPagamento;
    std::unique_ptr<TEtalvorJsonCancelaEnvio> _JsonCancela;
};
