#pragma once
// A screen's side of the small interfaces a controller reports through (reporting/core/Tela.h and
// Progresso.h): the log memos, the progress bar and label, the message dialogs and the reason
// dialog of the cancellations. Each works directly on the screen's thread, or, given a TPonteTela,
// from a worker thread: what only shows goes to the screen's thread as a queued call, what asks the
// user waits for the answer there. A worker never waits on the screen while the screen waits on it:
// the screen ends a run by asking it to stop and, when it must wait for it, first ends the bridge
// (TPonteTela::Encerra), after which every question answers at once with its "no".
#include "reporting/core/Progresso.h"
#include "reporting/core/Tela.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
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

// The message dialogs and the reason dialog (TfrmMotivoDescricao), parented to the screen.
class TDialogosTela : public IMensagens, public IMotivo {
public:
    explicit TDialogosTela(QWidget* tela = nullptr, TPonteTela* ponte = nullptr);
    void Mensagem(const QString& texto, TTipoMensagem tipo) override;
    bool Pergunta(const QString& texto) override;
    std::optional<QString> PedeMotivo(const QString& titulo, int tamanhoMaximo) override;

private:
    QPointer<QWidget> m_tela;
    TPonteTela* m_ponte;
};

// The active tab as it was when a run started.
class TAbaFixa : public IAbas {
public:
    explicit TAbaFixa(int indice) : m_indice(indice) {}
    int ActivePageIndex() const override { return m_indice; }

private:
    int m_indice;
};
