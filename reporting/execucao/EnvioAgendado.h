#pragma once
// The scheduled sending of the main window. Every minute the tick reloads the schedule and the
// installation flags; on the installation server bound to the schedule, when the weekday (taken
// from the date) and the time "HH:MM" of the clock match flagged slots and no run is going on, it
// starts a run on a worker thread: one budget-execution controller with an attachment of its own
// sends, entity by entity in entity order, the commitments, their reversals, the liquidations,
// their reversals, the payments and their reversals not yet sent (automatic mode). The run shows
// itself only through notices queued to the main thread (the wait window and the tray balloons);
// the records' failures go to the entities' log files.
//
// A run that ends with an error (or is stopped) shows the interruption notice and writes a log
// line, never the success balloon. Para stops a running send between two records and waits for
// it, so the program never closes its connections under a send.
//
// Example (the main window):
//     auto* envio = new TEnvioAgendado(this, this); // this: an IAvisosAgendamento
//     envio->TimerAg->start();
//     ...
//     envio->Para(); // before the connections close
#include "data/ConfDB.h"
#include "platform/db/Connection.h"

#include <QDateTime>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QTimer;
class TDMExecucaoOrcamentaria;

// What the run shows the user, always called on the main thread.
class IAvisosAgendamento {
public:
    virtual ~IAvisosAgendamento() = default;
    // The central wait window: shown with a title (no gauge, title size 12), or hidden.
    virtual void MostraCarregando(bool visivel, const QString& titulo) = 0;
    // A balloon of the tray icon.
    virtual void Balao(const QString& titulo, const QString& texto) = 0;
    // The tray icon (the schedule is active on this computer).
    virtual void MostraIconeBandeja() = 0;
};

// Texts of the notices.
inline const QString kTituloEnviando = QStringLiteral("Enviando Dados");
inline const QString kTituloSucesso = QStringLiteral("Dados Enviados com sucesso");
inline const QString kTextoSucesso = QStringLiteral("Aguarde o Proximo Agendamento");
inline const QString kTituloInterrompido = QStringLiteral("Envio Automático Interrompido");
inline const QString kTextoInterrompido = QStringLiteral("Verifique o log de envio automático");
// Records that went out with their answer lost: the court may hold them (the entities' logs name them).
inline const QString kTituloRespostaPerdida = QStringLiteral("Envio Automático: respostas não recebidas");

class TEnvioAgendado : public QObject {
    Q_OBJECT
public:
    // avisos: not owned; may be null (nothing is shown).
    explicit TEnvioAgendado(IAvisosAgendamento* avisos, QObject* parent = nullptr);
    ~TEnvioAgendado() override;

    // The schedule holder, reloaded by every tick.
    TCONFDB Confdb;
    // The timer of the tick, every 60000 ms; started by the owner.
    QTimer* TimerAg;
    // The clock of the tick.
    std::function<QDateTime()> Agora = [] { return QDateTime::currentDateTime(); };
    // The database the run attaches to: by default the session's (the central connection's text
    // and login), taken on the main thread when the run starts.
    std::function<ConnectionParams()> Base;

    // A run is going on (set before its thread starts, cleared right before its end notice).
    bool Enviando() const { return m_enviando.load(); }
    // The tick (TimerAgTimer).
    void TimerAgTimer();
    // Asks a running send to stop before its next record; does not wait.
    void PedeParada();
    // Stops a running send before its next record and waits for the run to end.
    void Para();

signals:
    // A run ended, right after its end notice (on the main thread); `sucesso` is false when an
    // error or a stop interrupted it.
    void EnvioTerminado(bool sucesso);

private:
    void IniciaEnvio(int intervalo);
    void EnviaAgendado(std::unique_ptr<TDMExecucaoOrcamentaria> controle, int intervalo);
    // Queues a notice to the main thread.
    void Aviso(std::function<void(IAvisosAgendamento&)> aviso);
    void AvisoFim(bool sucesso);

    IAvisosAgendamento* m_avisos;
    std::atomic<bool> m_enviando{false};
    std::thread m_thread;
    std::mutex m_mutex;
    TDMExecucaoOrcamentaria* m_ativo = nullptr; // the running controller, under m_mutex
};
