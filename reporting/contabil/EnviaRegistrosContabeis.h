#pragma once
// TEnviaRegistrosContabeis: the send controller of the monthly accounting package, what the
// accounting send screen drives. For one entity and one month it
//   - shows the package's status row (qryEnvio on the send tab, qryCancela on the cancel tab) whose
//     tick marks the package row of the protocol ledger;
//   - divides the month's ledger entries into parts of 5000 (qryEnvioP, CarregaPartes) and sends
//     every part not yet sent (EnviaPartes): before part 1 it renumbers the month's control numbers
//     when an entry lacks one; each part is built and posted by its own package builder under the
//     month's package key; the last part is followed by the closing call and the diary lock;
//   - resumes an interrupted package at the first part not yet sent: a time-out or a connection
//     error leaves the ledger as it was (the part is sent again, never marked without a receipt);
//     any other error deletes the month's part rows (the next run starts at part 1); a refused
//     closing deletes them and clears the package key; a run that finds every part sent and the
//     month not closed makes the closing call under the key the ledger holds;
//   - claims the month before each step (a part, the closing): a transaction that locks the month's
//     key row "CHAVE_CONTABIL" and writes the step's rows (the part row and the key; the month's
//     receipt and the diary lock), committed per step, the closing only after the final part's row
//     was committed. A month another station is sending is left to it with a log line. The key row
//     also keeps, in RETORNO_IDREMESSA, a fingerprint of the month's entries taken with part 1: the
//     parts are the same SEQUENCIA ranges under the same numbers in every run, and a resume after
//     the month's entries changed is refused (the parts and the key are discarded: all of them are
//     sent again);
//   - cancels a sent package with a justification (CancelaRegistros); an accepted cancellation
//     also deletes the month's part rows and clears the package key, so the month can be sent again;
//   - in only-JSON mode builds and shows the documents and sends nothing.
// It links no widgets: the screen's controls reach it through the interfaces of
// reporting/core/Progresso.h and Tela.h (each optional). Built with a database text it opens its own
// attachment on the thread that runs it, so a run can go on a worker thread; PedeParada stops a run
// before its next part. Every value reaches the database bound.
#include "data/Interposers.h"
#include "platform/db/MemDataSet.h"
#include "reporting/core/Progresso.h"
#include "reporting/core/RespostaPerdida.h"
#include "reporting/core/Tela.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class IPCASP;
class TCadCli;
class TFluxoZOMP;
class TdmeTalvor;
class TdmRegistrosContabeis;
class TEtalvorJsonRegistrosContabeisParcial;
class TEtalvorJsonPadrao;

// Entries per part of the package.
inline constexpr int kLancamentosPorParte = 5000;

// How a failed part send is handled, by the text of its messages.
enum class TFalhaParte {
    TempoResposta, // the court's answer did not come in time: send this part again
    Conexao,       // the connection failed or timed out: send this part again
    Outra          // anything else: every part again
};
TFalhaParte ClassificaFalhaParte(const QStringList& aMensagens);

// The package's status row for an entity and month (parameters EMPRESA and PERIODO): ENVIAR (the
// tick, 'N' when opened), TIPO, LIBERADO, VISUALIZAR and CHAVE_CONTABIL. No row without an entity.
class TStatusPacote : public MemDataSet {
public:
    TStatusPacote(std::function<Connection&()> aConexao, std::function<int()> aExercicio);

protected:
    void InternalOpen() override;

private:
    std::function<Connection&()> FConexao;
    std::function<int()> FExercicio;
};

class TEnviaRegistrosContabeis {
public:
    // The tabs of the send screen, in order.
    enum TAba { tsAuxEnvio, tsEnvia, tsCancela, tsParcial, tsJSON, tsLog };

    // Works on aCnx (the FireDAC connection FDCnx when null) with the client record aCadCli (the
    // central data module's when null) and the session's document-flow facade.
    explicit TEnviaRegistrosContabeis(Connection* aCnx = nullptr, TCadCli* aCadCli = nullptr,
                                      TFluxoZOMP* aFluxoZOMP = nullptr);
    // Works on an attachment of its own to aBase, connected, with its client record, when first used.
    explicit TEnviaRegistrosContabeis(const ConnectionParams& aBase, TFluxoZOMP* aFluxoZOMP = nullptr);
    ~TEnviaRegistrosContabeis();
    TEnviaRegistrosContabeis(const TEnviaRegistrosContabeis&) = delete;
    TEnviaRegistrosContabeis& operator=(const TEnviaRegistrosContabeis&) = delete;

    // The current exercise's database as the FireDAC connection reaches it.
    static ConnectionParams ConexaoDaSessao();
    // "01 Janeiro" to "12 Dezembro" for 1 to 12.
    static QString CaptionMes(int aMes);

    // ---- Set by the owner ------------------------------------------------------------------------
    QString FEmpresa;              // entity code as typed
    int FMes = 0;                  // chosen month, 1 to 12 (0: none)
    bool FckApenasJson = false;    // "Gerar Json somente para análise"
    bool FckHomologacao = false;   // "Enviar para o Ambiente de Homologação" (part sends only)
    bool FckResto = false;         // "Não utilizar formatação padrão nos restos"
    IMemo* FMEMOLog = nullptr;
    IMemo* FMEMOJson = nullptr;
    IBarraProgresso* FProgresso = nullptr;
    IRotuloProgresso* FlblProgresso = nullptr;
    IMensagens* FMensagens = nullptr;
    IMotivo* FMotivoDescricao = nullptr;
    IAguarde* FAguarde = nullptr;
    IAbas* FPageControl = nullptr; // the screen's tabs, in the order of TAba (EnviaRegistros())
    IPCASP* FPCASP = nullptr;      // the rules service (the session's when null)

    // ---- Data sets ---------------------------------------------------------------------------------
    std::unique_ptr<TStatusPacote> qryEnvio;   // send tab
    std::unique_ptr<TStatusPacote> qryCancela; // cancel tab
    std::unique_ptr<MemDataSet> qryEnvioP;     // parts list
    // The aux tab's rows for the entity: "Cadastros de Dívidas" (TABELA "DIVIDA") and "Cadastros de
    // Contas" ("DESCON"), each with ENVIAR (the tick, 'N' when opened), TIPO, TABELA, TIPO_ENV, EMPRESA
    // and VISUALIZAR (the cell that opens the selection of the kind's records).
    std::unique_ptr<MemDataSet> QryEnvioAux;
    std::unique_ptr<TdmeTalvor> dmeTalvor;
    std::unique_ptr<TdmRegistrosContabeis> dmRegistrosContabeis;

    // ---- Entity and month ----------------------------------------------------------------------------
    // The entity's name when the user may see it and it is not extinct today; its code becomes the
    // entity of the status rows. Nothing (and no entity) otherwise.
    std::optional<QString> LocalizaEmpresa(const QString& aCodigo);
    // The entity search's SELECT (entities not extinct today that the user may see).
    QString SqlPesquisaEmpresa();
    // Reopens both status rows for the entity found and FMes, and the aux rows for the entity, and
    // sets the progress text.
    void AbreStatus();

    // ---- Runs --------------------------------------------------------------------------------------
    // The send button on tab aAba: clears the memos and runs the tab's send; a False result outside
    // only-JSON mode shows "Os Registros não foram enviados corretamente!"; reopens the status row.
    bool EnviaRegistros(int aAba);
    // The same on the tab active in FPageControl (none: the send tab).
    bool EnviaRegistros();
    // Builds (for another entity or month) and refreshes the parts list. Errors propagate.
    void CarregaPartes();
    // Sends the package part by part; True when a part was sent in this run.
    bool EnviaPartes();
    // Cancels the month's package with a justification; True when the court accepted it.
    bool CancelaRegistros();
    // The aux tab: the debts when their row is ticked, then the bank accounts when theirs is; True
    // when at least one record was handled and none of them failed.
    bool EnviaDadosAux();
    // Sends (or, in only-JSON mode, shows) every debt / bank account of the entity marked in the
    // protocol ledger, one document each, with the period of the chosen month; each record's outcome
    // goes to the log. True when at least one was handled and none failed.
    bool EnviaDividas();
    bool EnviaContas();

    // Asks the run going on to stop before its next part (from any thread).
    void PedeParada() { FParar.store(true); }
    bool ParadaPedida() const { return FParar.load(); }

    Connection& Conexao();
    TCadCli& CadCli();

private:
    void Inicializa();
    void DefineParticao();
    int Entidade() const;
    QString MesTexto() const; // two digits
    QString Ano();
    void Mensagem(const QString& texto, TTipoMensagem tipo = TTipoMensagem::Informacao);
    bool Pergunta(const QString& texto);
    void Linhas(IMemo* memo, const QStringList& linhas);
    void ApagaPartes();
    void LimpaChavePacote();
    bool Existe(const QString& sql, const ParamList& params);
    // The month's entries in SEQUENCIA order and their fingerprint.
    std::vector<Row> LancamentosDoMes();
    static qint32 ImpressaoDe(const std::vector<Row>& aLancamentos);
    // The closing of the month under a claim of its own (the final part's builder with its counts);
    // aSoEncerramento: every part was sent by an earlier run, the key is the ledger's.
    enum class TEncerramento { Encerrado, Recusado, NaoFeito };
    TEncerramento EncerraPacote(TEtalvorJsonRegistrosContabeisParcial& b, QStringList& aMensagens,
                                bool aSoEncerramento);
    // Under a claim: the month closed, a part sent, every part of the list sent.
    bool MesEncerrado();
    bool ParteEnviada(const QString& aTabela);
    bool TodasEnviadas();
    // The month's entries are no longer the ones its parts were cut from (aGuardada: the key row's
    // fingerprint); the parts and the key are discarded and the log says to send every part again.
    bool RecusaSeMudou(const std::optional<qint32>& aGuardada);
    void LogOutraEstacao(const QString& aParteNome);
    void LogJaEnviado();
    // The debts or the bank accounts marked for the entity; nothing when none was marked.
    std::optional<bool> EnviaRegistrosAux(bool aContas);

    std::unique_ptr<TFDConnection> FConexaoPropria;
    std::unique_ptr<TCadCli> FCadCliPropria;
    Connection* FCnx = nullptr;
    TCadCli* FCadCli = nullptr;
    TFluxoZOMP* FFluxoZOMP = nullptr;
    std::shared_ptr<TFluxoZOMP> FFluxoSessao;
    int FNumeroDB = -1;
    std::atomic<bool> FParar{false};

    QString FEmpresaEncontrada; // entity of the last successful look-up
    int FEmpresaPartes = -1;    // entity and month the parts list was built for
    int FMesPartes = 0;
    qint32 FImpressaoPartes = 0; // fingerprint of the entries the parts list was cut from
    bool FOutraEstacao = false; // the run left the month to another station
    bool FRecusaTique = false;  // the send tab's tick was refused
    // Documents of the run going on (parts, closing call, cancellation, aux records) that went out
    // with their answer lost: the court may hold them.
    TResultadoExecucao FResultado;
    void RegistraRespostaPerdida(const TEtalvorJsonPadrao& b);
};
