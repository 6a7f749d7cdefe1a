/*
 * Holds back a close while m_ativa reports a run: PodeFechar ignores the event and may ask, Pede
 * records the request and calls m_para, and Terminou closes the screen through FechaTela.
 */
#include "data/ui/FechamentoComExecucao.h"

#include "data/ui/FuncoesGeraisUi.h"

#include <QCloseEvent>

const QString TFechamentoComExecucao::kPerguntaFecharExecucao =
    QStringLiteral("Há um envio em andamento. Deseja interrompê-lo e fechar a tela?\r\r"
                   "O envio para depois do registro que está sendo enviado.");

bool TFechamentoComExecucao::PodeFechar(QCloseEvent* e, const QString& pergunta)
{
    if (!m_ativa()) {
        e->accept();
        return true;
    }
    e->ignore();
    // The message box runs its own event loop, so another close can arrive while the question is
    // open; it is refused without a second question.
    if (m_pedido || m_perguntando)
        return false;
    m_perguntando = true;
    const bool sim = ::Pergunta(pergunta, TMsgDlgType::mtConfirmation, mbYesNo, mbNo) == mrYes;
    m_perguntando = false;
    if (!sim)
        return false;
    if (!m_ativa()) {
        // The run ended while the question was open.
        e->accept();
        return true;
    }
    Pede();
    return false;
}

void TFechamentoComExecucao::Pede()
{
    m_pedido = true;
    m_para();
}

void TFechamentoComExecucao::Terminou()
{
    if (!m_pedido || !m_tela)
        return;
    m_pedido = false;
    FechaTela(m_tela);
}
