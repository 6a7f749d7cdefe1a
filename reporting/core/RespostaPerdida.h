#pragma once
// A document that went out to the court and whose answer was lost (a read time-out, the connection
// closed after sending): the court may have registered the record, or done the cancellation or
// the closing, and nothing the program holds can tell. The marks stay as a failed send leaves them;
// these texts tell the user that the court may hold it and how to check before sending again.
#include <QString>

// What the lost answer was for.
enum class TOperacaoEnvio { Envio, Cancelamento, Encerramento };

// Where the user checks what the court holds, before sending (or cancelling) again.
inline QString ConfiraSituacaoRegistros(bool aCancelamento)
{
    return QStringLiteral(": confira na tela \"Situação Registros\" (comparação com a planilha do Tribunal) antes de ")
           + (aCancelamento ? QStringLiteral("cancelar de novo.") : QStringLiteral("enviar de novo."));
}

// The line the pipeline adds to a record's messages when its answer was lost.
inline QString LinhaRespostaPerdida(TOperacaoEnvio aOperacao)
{
    switch (aOperacao) {
    case TOperacaoEnvio::Cancelamento:
        return QStringLiteral("Atenção: o cancelamento foi enviado, mas a resposta do e-Talvor não chegou. O Tribunal "
                              "pode ter cancelado o registro")
               + ConfiraSituacaoRegistros(true);
    case TOperacaoEnvio::Encerramento:
        return QStringLiteral("Atenção: o encerramento do pacote foi enviado, mas a resposta do e-Talvor não chegou. O "
                              "Tribunal pode ter encerrado o pacote")
               + ConfiraSituacaoRegistros(false);
    case TOperacaoEnvio::Envio:
        break;
    }
    return QStringLiteral("Atenção: o documento foi enviado, mas a resposta do e-Talvor não chegou. O Tribunal pode ter "
                          "registrado o registro")
           + ConfiraSituacaoRegistros(false);
}

// What a run tells at its end: how many records failed and, of those, how many went out with
// their answer lost.
struct TResultadoExecucao {
    int Falhas = 0;
    int Incertos = 0;

    void Registra(bool aEnviado, bool aRespostaPerdida)
    {
        if (aEnviado)
            return;
        ++Falhas;
        if (aRespostaPerdida)
            ++Incertos;
    }
    bool TudoEnviado() const { return Falhas == 0; }
    // The warning of a closing text when answers were lost (empty when none was).
    QString Aviso(bool aCancelamento = false) const
    {
        if (Incertos == 0)
            return {};
        return (aCancelamento ? QStringLiteral("O Tribunal pode ter cancelado %1 registro(s) cuja resposta não chegou")
                              : QStringLiteral("O Tribunal pode ter registrado %1 registro(s) cuja resposta não chegou"))
                   .arg(Incertos)
               + ConfiraSituacaoRegistros(aCancelamento);
    }
    // The closing text followed, when answers were lost, by two line breaks and the warning.
    QString Final(const QString& aTexto, bool aCancelamento = false) const
    {
        return Incertos == 0 ? aTexto : aTexto + QStringLiteral("\r\r") + Aviso(aCancelamento);
    }
};
