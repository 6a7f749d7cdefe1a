#pragma once
// Lost answers in tests: the court client's read time-out of document posts made short while a
// test lives, so that the court double's stalled answer (LoopbackDouble::loseAnswers) runs past it
// at once; and what the log and the closing messages must say then.
#include "reporting/core/EtalvorRequest.h"
#include "tests/doubles/court/LoopbackDouble.h"

#include <QString>
#include <QStringList>

struct TempoLeituraCurto {
    explicit TempoLeituraCurto(int ms = 1000) { TZOMPEtalvorRequest::SetTempoLeituraEnvio(ms); }
    ~TempoLeituraCurto() { TZOMPEtalvorRequest::SetTempoLeituraEnvio(0); }
    TempoLeituraCurto(const TempoLeituraCurto&) = delete;
    TempoLeituraCurto& operator=(const TempoLeituraCurto&) = delete;
};

// Both ways an answer is lost after the court did the work.
inline const LoopbackDouble::AnswerLoss kPerdas[] = {LoopbackDouble::AnswerLoss::Stall, LoopbackDouble::AnswerLoss::Drop};

inline const char* NomePerda(LoopbackDouble::AnswerLoss p)
{
    return p == LoopbackDouble::AnswerLoss::Stall ? "stall" : "drop";
}

// The text says that the court may hold the record (or have cancelled it) and how to check.
inline bool DizQueOTribunalPodeTer(const QString& texto, bool cancelamento = false)
{
    return texto.contains(cancelamento ? QStringLiteral("O Tribunal pode ter cancelado")
                                       : QStringLiteral("O Tribunal pode ter registrado"))
           && texto.contains(QStringLiteral("\"Situação Registros\""))
           && texto.contains(QStringLiteral("planilha do Tribunal"));
}

inline int QuantosDizem(const QStringList& textos, bool cancelamento = false)
{
    int n = 0;
    for (const QString& t : textos)
        n += DizQueOTribunalPodeTer(t, cancelamento);
    return n;
}
