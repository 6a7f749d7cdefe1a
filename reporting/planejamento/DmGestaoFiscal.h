#pragma once
// Data module and send controller of the fiscal-management report (one record per entity and
// bimester): the registers that feed it (TRegistrosLRF), the kind list the send screen shows for the
// chosen entity and bimester with the report's marks, the marking of the report's protocol row
// ('LRF', the entity, the bimester) when its send tick changes, and the send and the cancellation
// of the report (EnviaJson).
//
// It links no widgets: the screen's controls reach it through the small interfaces of
// reporting/core/Progresso.h and Tela.h, each optional. Built with a database text it works on an
// attachment of its own (connected on first use, on the thread that uses it), so that a send can
// run on a worker thread while the screen stays responsive; such an instance takes the screen's
// ticks with UsaSelecao.
//
// Example (a worker thread of the send screen):
//     TdmGestaoFiscal dm(ConexaoDaSessao());
//     dm.UsaSelecao(selecaoDaTela);
//     dm.FEmpresa = "1"; dm.FMes = 3; dm.FPageControl = &aba; dm.FMEMOLog = &log;
//     dm.EnviaJson();
#include "config/RegistrosLRF.h"
#include "reporting/core/Progresso.h"
#include "reporting/core/RespostaPerdida.h"
#include "reporting/core/Tela.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>

class TFluxoZOMP;
class TEtalvorJsonGestaoFiscal;
class TEtalvorJsonCancelaEnvio;

class TdmGestaoFiscal : public TRegistrosLRF {
public:
    // On aCnx (FDCnx when null), the client record aCadCli (the central one when null) and the
    // document-flow facade aFluxoZOMP (the session's when null). Nothing is opened.
    explicit TdmGestaoFiscal(Connection* aCnx = nullptr, TCadCli* aCadCli = nullptr, TFluxoZOMP* aFluxoZOMP = nullptr);
    // On an attachment of its own to aBase.
    explicit TdmGestaoFiscal(const ConnectionParams& aBase, TFluxoZOMP* aFluxoZOMP = nullptr);
    ~TdmGestaoFiscal() override;

    static const QString kTipoLRF; // "LRF - Lei de Responsabilidade Fiscal"

    // The kind list: one row for the entity :EMPRESA with ENVIAR and CANCELAR (the ticks, "N" when
    // opened, never applied), TIPO, and ENVIOU / CANCELOU ("Sim" when the entity's protocol row of
    // the bimester :BIMESTRE holds ENVIOU / CANCELA "S", else "Não"). Posting a row marks the
    // protocol row with its send tick (qryEnvioAfterPost).
    std::unique_ptr<TFDQuery> qryEnvio;
    // Opens qryEnvio for the entity and bimester.
    void AbreEnvio(int aEmpresa, int aBimestre);

    // The ticks of the kind list, to hand to an instance that runs on a worker thread.
    struct TSelecao {
        int Empresa = 0;
        int Bimestre = 0;
        QString Enviar = QStringLiteral("N");
        QString Cancelar = QStringLiteral("N");
    };
    TSelecao Selecao() const;
    // Opens qryEnvio for the selection's entity and bimester with its ticks (no marking: the ticks
    // were marked where they were made).
    void UsaSelecao(const TSelecao& aSelecao);

    // An entity the report is sent for: executive (TIPO 1) or legislative (TIPO 2), allowed to the
    // signed-in user and not extinct (DATA_EXT empty or today or later, compared as dates).
    struct TEntidadeLRF {
        int Empresa = 0;
        QString Nome;
        QString Tipo; // TABEMPRESA.TIPO as text
    };
    // The entity of the code typed (bound as a number); nothing for any other code.
    std::optional<TEntidadeLRF> LocalizaEntidade(const QString& aCodigo);
    // The SELECT of the entity search: EMPRESA and NOME of those entities, by EMPRESA.
    QString SqlPesquisaEntidades();

    // ---- Fields the screen sets (TransfereParametros) ----------------------------------------
    IAbas* FPageControl = nullptr;     // 0 send tab, 1 cancel tab
    IMemo* FMEMOLog = nullptr;
    IMemo* FMEMOJson = nullptr;
    QString FEmpresa;                  // entity code as typed
    IRotuloProgresso* FlblProgresso = nullptr;
    IBarraProgresso* FProgresso = nullptr;
    bool FckApenasJson = false;        // build and show, send nothing
    int FMes = 0;                      // the bimester
    bool FckHomologacao = false;       // never set by the screen: production
    IMotivo* FMotivoDescricao = nullptr;

    // Sends (tab 0) or cancels (tab 1) the report of FEmpresa and FMes; True only when a send
    // succeeded.
    bool EnviaJson();
    // Progress of the screen (FProgresso / FlblProgresso); not called by the sends.
    void InformaProgresso(int vTotal, int vAtual, const QString& vStatus);
    // Marks the report's protocol row with the posted row's send tick.
    void qryEnvioAfterPost(DataSet& aDataSet);

    // Asks a run to stop before its next record (from any thread).
    void PedeParada() { FParar = true; }

private:
    void Inicializa();
    TCadCli& CadCliSessao();
    bool Envia();
    bool Cancela();
    void Log(const QString& aTexto);
    void Progresso(int aTotal, int aAtual, const QString& aTexto);
    // The end of a send or cancel that went to the court (or stopped at its credential check): the
    // bar says whether the report was sent (cancelled) and, when not, a dialog says it too, with
    // the warning of a lost answer.
    void Encerra(const TResultadoExecucao& aResultado, bool aCancelamento);
    int Entidade() const;
    QString FiltroEntidade();

    QStringList LMensagensRetorno;
    QString LToken;
    std::unique_ptr<TEtalvorJsonGestaoFiscal> _JsonGestaoFiscal;
    std::unique_ptr<TEtalvorJsonCancelaEnvio> _JsonCancela;
    TFluxoZOMP* FFluxoZOMP = nullptr;
    std::shared_ptr<TFluxoZOMP> FFluxoSessao;
    std::atomic<bool> FParar{false};
    bool FMarcando = true;
};
