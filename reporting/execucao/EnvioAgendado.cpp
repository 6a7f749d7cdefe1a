/*
 * Decides on each timer tick whether a scheduled run is due, then sends the data of each entity on
 * a worker thread. TimerAgTimer checks the conditions, IniciaEnvio builds the controller and hands
 * it over, and EnviaAgendado walks the entities and, for each, the table of steps. The worker does
 * not touch the notice interface itself: it queues calls to this object's thread. m_enviando keeps
 * two runs from overlapping, and m_ativo, under the mutex, lets another thread ask the running
 * controller to stop.
 */
#include "reporting/execucao/EnvioAgendado.h"

#include "data/Tdm.h"
#include "platform/rtl/Format.h"
#include "reporting/execucao/DmExecucaoApoio.h"
#include "reporting/execucao/DmExecucaoOrcamentaria.h"

#include <QDebug>
#include <QTimer>

namespace {
#define Q QStringLiteral

// The steps of one entity: wait-window title, balloon text and send loop.
struct Passo {
    const char* espera;
    const char* balao;
    void (TDMExecucaoOrcamentaria::*envia)();
};
// Row order is sending order within an entity. A new kind of send needs just a new row here,
// because the loop in EnviaAgendado takes both texts and the method from it.
const Passo kPassos[] = {
    {"Enviando (Emp) Empresa: ", "Empenhos da Empresa: ", &TDMExecucaoOrcamentaria::EnviaEmpenho},
    {"Enviando (Emp AN) Empresa: ", "Empenhos AN da Empresa: ", &TDMExecucaoOrcamentaria::EnviaEmpenhoAN},
    {"Enviando (Liq) Empresa: ", "Liquidações da Empresa: ", &TDMExecucaoOrcamentaria::EnviaLiquidacao},
    {"Enviando (Liq AN) Empresa: ", "Liquidações AN da Empresa: ", &TDMExecucaoOrcamentaria::EnviaLiquidacaoAN},
    {"Enviando (Pag) Empresa: ", "Pagamentos da Empresa: ", &TDMExecucaoOrcamentaria::EnviaPagamento},
    {"Enviando (Pag AN) Empresa: ", "Pagamentos AN da Empresa: ", &TDMExecucaoOrcamentaria::EnviaPagamentoAN},
};
} // namespace

TEnvioAgendado::TEnvioAgendado(IAvisosAgendamento* avisos, QObject* parent)
    : QObject(parent)
    , TimerAg(new QTimer(this))
    , Base([] { return TDMExecucaoOrcamentaria::ConexaoDaSessao(); })
    , m_avisos(avisos)
{
    TimerAg->setObjectName(Q("TimerAg"));
    TimerAg->setInterval(60000);
    connect(TimerAg, &QTimer::timeout, this, &TEnvioAgendado::TimerAgTimer);
}

TEnvioAgendado::~TEnvioAgendado()
{
    // A std::thread destroyed while still joinable ends the program, and the worker uses members
    // of this object, so the join has to come before they are destroyed.
    Para();
}

void TEnvioAgendado::PedeParada()
{
    // The lock keeps the controller alive during the call: the worker must take the same mutex to
    // clear m_ativo before it destroys the controller.
    std::lock_guard<std::mutex> trava(m_mutex);
    if (m_ativo)
        m_ativo->PedeParada();
}

void TEnvioAgendado::Para()
{
    // Without the request first, the join would wait for the whole run. The mutex is free again by
    // the time of the join, which matters because the worker takes it on its way out.
    PedeParada();
    if (m_thread.joinable())
        m_thread.join();
}

void TEnvioAgendado::Aviso(std::function<void(IAvisosAgendamento&)> aviso)
{
    // With this object as context, Qt runs the lambda on its thread and drops it if the object is
    // destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, aviso = std::move(aviso)] {
            if (m_avisos)
                aviso(*m_avisos);
        },
        Qt::QueuedConnection);
}

void TEnvioAgendado::AvisoFim(bool sucesso)
{
    // Hiding the window, the balloon and the signal travel in one queued call, so they stay
    // together and come after the notices the run queued earlier.
    QMetaObject::invokeMethod(
        this,
        [this, sucesso] {
            if (m_avisos) {
                m_avisos->MostraCarregando(false, Q("Aguarde..."));
                if (sucesso)
                    m_avisos->Balao(kTituloSucesso, kTextoSucesso);
                else
                    m_avisos->Balao(kTituloInterrompido, kTextoInterrompido);
            }
            emit EnvioTerminado(sucesso);
        },
        Qt::QueuedConnection);
}

void TEnvioAgendado::TimerAgTimer()
{
    Confdb.carregaConf();
    Tdm& d = dm();
    try {
        d.GetAgendamento();
    } catch (const std::exception& e) {
        // An unreadable installation file: no schedule on this tick.
        qWarning().noquote() << QString::fromUtf8(e.what());
        return;
    }
    if (!(AgendamentoNestaMaquina && InstalacaoServidor))
        return;
    if (m_avisos)
        m_avisos->MostraIconeBandeja();
    // A slot that matches while a run is going on is skipped, not kept for later.
    if (!Confdb.FAgendaEnvio.Agendado(Agora()) || m_enviando.load())
        return;
    // A blank or non-numeric interval becomes 0.
    IniciaEnvio(StrToIntDef(d.Intervalo.trimmed(), 0));
}

void TEnvioAgendado::IniciaEnvio(int intervalo)
{
    // The flag holds from before the run starts, so the next tick never starts a second one.
    m_enviando.store(true);
    // Assigning a new thread to a joinable one would end the program, so the finished thread must
    // be joined first.
    if (m_thread.joinable())
        m_thread.join(); // the previous run has ended: its flag was down
    std::unique_ptr<TDMExecucaoOrcamentaria> controle;
    try {
        ConnectionParams base = Base();
        base.autoReconnect = true;
        controle = std::make_unique<TDMExecucaoOrcamentaria>(base);
    } catch (const std::exception& e) {
        qWarning().noquote() << Q("Envio automático interrompido: ") + execucao::TextoErro(e);
        m_enviando.store(false);
        AvisoFim(false);
        return;
    }
    {
        // Published before the thread starts, so a stop requested right after the start already
        // finds the controller.
        std::lock_guard<std::mutex> trava(m_mutex);
        m_ativo = controle.get();
    }
    m_thread = std::thread([this, intervalo, controle = std::move(controle)]() mutable {
        EnviaAgendado(std::move(controle), intervalo);
    });
}

void TEnvioAgendado::EnviaAgendado(std::unique_ptr<TDMExecucaoOrcamentaria> dono, int intervalo)
{
    TDMExecucaoOrcamentaria& controle = *dono;
    QString empresa;
    QString falha;
    try {
        const std::vector<Row> entidades =
            controle.Conexao().selectAll(Q("SELECT EMPRESA FROM TABEMPRESA ORDER BY EMPRESA"));
        controle.FIntervalo = intervalo;
        for (const Row& r : entidades) {
            if (controle.ParadaPedida())
                break;
            empresa = dbvalue::toString(r.values.at(0));
            controle.FEmpresa = empresa;
            controle.FEnvioAutomatico = true;
            for (const Passo& p : kPassos) {
                // This break leaves just the steps; the same test at the top of the entity loop
                // then ends the run.
                if (controle.ParadaPedida())
                    break;
                // Each notice carries its own copy of the entity's text.
                const QString espera = QString::fromUtf8(p.espera) + empresa;
                const QString balao = QString::fromUtf8(p.balao) + empresa;
                Aviso([espera, balao](IAvisosAgendamento& a) {
                    a.MostraCarregando(true, espera);
                    a.Balao(kTituloEnviando, balao);
                });
                (controle.*p.envia)();
            }
            Aviso([](IAvisosAgendamento& a) { a.MostraCarregando(false, Q("Aguarde...")); });
        }
        // A stop counts as a failure even when it was asked for during the last step, so the run
        // is reported as interrupted.
        if (controle.ParadaPedida())
            falha = Q("envio parado antes do fim");
    } catch (const std::exception& e) {
        falha = execucao::TextoErro(e);
    } catch (...) {
        falha = Q("erro desconhecido");
    }
    if (!falha.isEmpty()) {
        const QString linha = Q("Envio automático interrompido")
                              + (empresa.isEmpty() ? QString() : Q(" na empresa ") + empresa) + Q(": ") + falha;
        qWarning().noquote() << linha;
        // The log file belongs to an entity, so a failure before the first one reaches only the
        // program's own log.
        if (!empresa.isEmpty()) {
            // An exception leaving the thread function would end the program, so a failed log
            // write is caught here.
            try {
                controle.SalvaLog(Q("\r\n") + linha + Q("\r\n"), empresa);
            } catch (const std::exception& e) {
                qWarning().noquote() << QString::fromUtf8(e.what());
            }
        }
    }
    if (const int perdidas = controle.RespostasPerdidas(); perdidas > 0) {
        TResultadoExecucao r;
        r.Incertos = perdidas;
        const QString texto = r.Aviso();
        Aviso([texto](IAvisosAgendamento& a) { a.Balao(kTituloRespostaPerdida, texto); });
    }
    {
        std::lock_guard<std::mutex> trava(m_mutex);
        m_ativo = nullptr;
    }
    // The controller and its attachment end on this thread; then the flag, then the end notice.
    dono.reset();
    m_enviando.store(false);
    AvisoFim(falha.isEmpty());
}
