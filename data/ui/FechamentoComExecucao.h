#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QCloseEvent;

// Closing a screen while its run goes on (a send, a cancellation, an import, a comparison, a
// renumbering): the close asks; "Sim" asks the run to stop between two records and the screen
// closes once the run has ended (the screen calls Terminou then); a run that ended while the
// question was open lets the screen close at once. The screen never goes while its run works.
class TFechamentoComExecucao {
public:
    TFechamentoComExecucao(QWidget* tela, std::function<bool()> ativa, std::function<void()> para)
        : m_tela(tela)
        , m_ativa(std::move(ativa))
        , m_para(std::move(para))
    {
    }
    // From the screen's closeEvent: true when it may close now; otherwise the event is ignored.
    bool PodeFechar(QCloseEvent* e, const QString& pergunta = kPerguntaFecharExecucao);
    // The close is asked for without a question.
    void Pede();
    bool Pedido() const { return m_pedido; }
    // The run has ended: a close asked for closes the screen now.
    void Terminou();

    static const QString kPerguntaFecharExecucao;

private:
    QPointer<QWidget> m_tela;
    std::function<bool()> m_ativa;
    std::function<void()> m_para;
    bool m_pedido = false;
    bool m_perguntando = false;
};
