#pragma once
// A screen's side of the small interfaces a controller reports through (reporting/core/Tela.h and
// Progresso.h): the log memos, the progress bar and label, the message dialogs and the reason
// dialog of the cancellations. Each works directly on the screen's thread, or, given a TPonteTela,
// from a worker thread: what only shows goes to the screen's thread as a queued call, what asks the
// user waits for the answer there. A worker never waits on the screen while the screen waits on it:
// the screen ends a run by asking it to stop and, when it must wait for it, first ends the bridge
// (TPonteTela::Encerra), after which every question answers at once with its "no".
#include "data/ui/FechamentoComExecucao.h"
#include "reporting/core/Progresso.h"
#include "reporting/core/Tela.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class DataSet;
class MemDataSet;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTabWidget;
class QThread;
class QWidget;

class TPonteTela : public QObject {
public:
    // Calls go to the thread of `dono` (the screen).
    explicit TPonteTela(QObject* dono);
    ~TPonteTela() override;

    // Runs f on the screen's thread: at once when called there, else queued; returns at once.
    void Posta(std::function<void()> f);
    // Runs f on the screen's thread and waits for it to end. False, without running f, once the
    // bridge has ended.
    bool Executa(std::function<void()> f);
    // No call waits any more; calls waiting now return false.
    void Encerra();
    bool Encerrada() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_fim;
    bool m_encerrada = false;
};

// A read-only text box of the screen (the log and JSON pages). Lines end up in the box in the order
// added; Text() is what was written through this object.
class TMemoTela : public IMemo {
public:
    TMemoTela(QPlainTextEdit* memo, TPonteTela* ponte = nullptr);
    void Clear() override;
    void AddLine(const QString& linha) override;
    QString Text() const override;
    void SetText(const QString& texto) override;

private:
    QPointer<QPlainTextEdit> m_memo;
    TPonteTela* m_ponte;
    mutable std::mutex m_mutex;
    QString m_texto;
};

// The progress bar and its label.
class TProgressoTela : public IBarraProgresso, public IRotuloProgresso {
public:
    TProgressoTela(QProgressBar* barra, QLabel* rotulo, TPonteTela* ponte = nullptr);
    int TotalParts() const override { return m_total.load(); }
    int PartsComplete() const override { return m_feitas.load(); }
    void SetTotalParts(int valor) override;
    void SetPartsComplete(int valor) override;
    void SetCaption(const QString& texto) override;
    void Repaint() override;

private:
    void Mostra();
    QPointer<QProgressBar> m_barra;
    QPointer<QLabel> m_rotulo;
    TPonteTela* m_ponte;
    std::atomic<int> m_total{0};
    std::atomic<int> m_feitas{0};
};

// The message dialogs and the reason dialog (TfrmMotivoDescricao), parented to the screen. The
// reason dialog's caption is its window title, or, after MotivoNoPainel(true), the text of its
// title panel.
class TDialogosTela : public IMensagens, public IMotivo {
public:
    explicit TDialogosTela(QWidget* tela = nullptr, TPonteTela* ponte = nullptr);
    void Mensagem(const QString& texto, TTipoMensagem tipo) override;
    bool Pergunta(const QString& texto) override;
    std::optional<QString> PedeMotivo(const QString& titulo, int tamanhoMaximo) override;
    void MotivoNoPainel(bool sim) { m_motivoNoPainel = sim; }

private:
    QPointer<QWidget> m_tela;
    TPonteTela* m_ponte;
    bool m_motivoNoPainel = false;
};

// The central data module's wait window (ShowCarregando): shown and hidden on
// the screen's thread, at once there or, given a TPonteTela, queued to it.
class TAguardeTela : public IAguarde {
public:
    explicit TAguardeTela(TPonteTela* ponte = nullptr) : m_ponte(ponte) {}
    void Mostra(const QString& titulo) override;
    void Esconde() override;

private:
    TPonteTela* m_ponte;
};

// The active tab of a screen's tab control, as it is now.
class TAbasTela : public IAbas {
public:
    explicit TAbasTela(QTabWidget* abas) : m_abas(abas) {}
    int ActivePageIndex() const override;

private:
    QTabWidget* m_abas;
};

// The active tab as it was when a run started.
class TAbaFixa : public IAbas {
public:
    explicit TAbaFixa(int indice) : m_indice(indice) {}
    int ActivePageIndex() const override { return m_indice; }

private:
    int m_indice;
};

// The kinds ticked (ENVIAR "S") in an open kind list of a send screen, by TIPO, in list order.
QStringList TiposMarcados(DataSet& lista);
// Opens a kind list for the entity (its parameter EMPRESA; null: none) and ticks the kinds given:
// how a run's own controller takes the ticks of the screen's lists.
void MarcaTipos(MemDataSet& lista, const QVariant& empresa, const QStringList& tipos);
// Ticks the kinds given in a list already open.
void MarcaTipos(DataSet& lista, const QStringList& tipos);

// What one run on a worker thread reports through: a bridge to the screen's thread and, over it,
// the log and JSON pages, the progress bar and label, the dialogs and the tab active when the run
// started. Made when the run starts and handed to its controller (Liga); destroyed on the screen's
// thread once the worker has ended (every queued update has then been shown), the bridge ended
// first. A screen that goes away during a run calls Encerra before it waits for the worker.
class TExecucaoTela {
public:
    TExecucaoTela(QWidget* tela, QPlainTextEdit* log, QPlainTextEdit* json, QProgressBar* barra, QLabel* rotulo,
                  int abaAtiva);
    ~TExecucaoTela();
    TExecucaoTela(const TExecucaoTela&) = delete;
    TExecucaoTela& operator=(const TExecucaoTela&) = delete;

    // Sets the controller's screen fields: FPageControl, FMEMOLog, FMEMOJson, FProgresso,
    // FlblProgresso, FMensagens and FMotivoDescricao.
    template <class C>
    void Liga(C& c)
    {
        c.FPageControl = &m_aba;
        c.FMEMOLog = &m_log;
        c.FMEMOJson = &m_json;
        c.FProgresso = &m_progresso;
        c.FlblProgresso = &m_progresso;
        c.FMensagens = &m_dialogos;
        c.FMotivoDescricao = &m_dialogos;
    }

    // The wait window, for controllers that show one (FAguarde).
    IAguarde& Aguarde() { return m_aguarde; }

    // No question of the run waits for the screen any more (see TPonteTela::Encerra).
    void Encerra();
    TDialogosTela& Dialogos() { return m_dialogos; }

private:
    std::unique_ptr<TPonteTela> m_ponte; // first made, last gone
    TMemoTela m_log;
    TMemoTela m_json;
    TProgressoTela m_progresso;
    TDialogosTela m_dialogos;
    TAguardeTela m_aguarde;
    TAbaFixa m_aba;
};

// A send screen's run on a worker thread. Prepara makes what the run reports through (the tab
// active at its start given); Inicia hands it the run's own controller (C has PedeParada), which
// lives on the worker from then on and ends there, and the body to run on it. Once the thread has
// ended, on the screen's thread: what the run reported through is freed (every queued update has
// been shown), `fim` gets the error text (empty when the body went through), and a close asked
// during the run (PedeFechamento) closes the screen.
class TExecucaoEmCurso {
public:
    explicit TExecucaoEmCurso(QWidget* tela)
        : m_tela(tela)
        , m_fechamento(tela, [this] { return Ativa(); }, [this] { Para(); })
    {
    }
    // The screen goes away during a run: see Aguarda.
    ~TExecucaoEmCurso() { Aguarda(); }
    TExecucaoEmCurso(const TExecucaoEmCurso&) = delete;
    TExecucaoEmCurso& operator=(const TExecucaoEmCurso&) = delete;

    bool Ativa() const { return m_thread != nullptr; }

    TExecucaoTela& Prepara(QPlainTextEdit* log, QPlainTextEdit* json, QProgressBar* barra, QLabel* rotulo,
                           int abaAtiva);

    template <class C>
    void Inicia(std::unique_ptr<C> c, const QString& nomeThread, std::function<void(C&)> corpo,
                std::function<void(const QString& erro)> fim)
    {
        m_execucaoTela->Liga(*c);
        auto ativo = std::make_shared<Ativo<C>>(c.get());
        m_para = [ativo] { ativo->Para(); };
        auto erro = std::make_shared<QString>();
        Comeca(
            [ativo, dono = c.release(), corpo = std::move(corpo), erro] {
                std::unique_ptr<C> c(dono);
                *erro = Executa([&] { corpo(*c); });
                ativo->Libera(c);
            },
            nomeThread, erro, std::move(fim));
    }

    // Asks the run to stop before its next record.
    void Para();
    // Para, and no question of the run waits for the screen any more (TPonteTela::Encerra).
    void Encerra();
    // The screen closes once the run has ended; the run is asked to stop.
    void PedeFechamento();
    bool FechamentoPedido() const { return m_fechamento.Pedido(); }
    // From the screen's closeEvent (TFechamentoComExecucao::PodeFechar).
    bool PodeFechar(QCloseEvent* e, const QString& pergunta = TFechamentoComExecucao::kPerguntaFecharExecucao)
    {
        return m_fechamento.PodeFechar(e, pergunta);
    }
    // Encerra and waits for the worker: the end of the run is not taken.
    void Aguarda();

private:
    // The controller of a running run, reachable from the screen until the worker lets go of it.
    template <class C>
    class Ativo {
    public:
        explicit Ativo(C* c) : m_c(c) {}
        void Para()
        {
            std::lock_guard<std::mutex> l(m_mutex);
            if (m_c)
                m_c->PedeParada();
        }
        // On the worker, at the run's end: the controller and its attachment end on the thread
        // that used them, out of the screen's reach.
        void Libera(std::unique_ptr<C>& c)
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_c = nullptr;
            c.reset();
        }

    private:
        std::mutex m_mutex;
        C* m_c;
    };

    // Runs f; the text of what it threw, empty when nothing.
    static QString Executa(const std::function<void()>& f);
    void Comeca(std::function<void()> corpo, const QString& nomeThread, std::shared_ptr<QString> erro,
                std::function<void(const QString&)> fim);
    void Termina(const QString& erro, const std::function<void(const QString&)>& fim);

    QPointer<QWidget> m_tela;
    std::unique_ptr<TExecucaoTela> m_execucaoTela;
    std::function<void()> m_para;
    QThread* m_thread = nullptr;
    TFechamentoComExecucao m_fechamento;
};
