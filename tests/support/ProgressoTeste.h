#pragma once
// The progress bar and label of a send screen as tests see them: they keep what a run set.
#include "reporting/core/Progresso.h"

#include <QStringList>

class BarraTeste : public IBarraProgresso {
public:
    int total = 0;
    int completas = 0;
    int TotalParts() const override { return total; }
    int PartsComplete() const override { return completas; }
    void SetTotalParts(int v) override { total = v; }
    void SetPartsComplete(int v) override { completas = v; }
};

class RotuloTeste : public IRotuloProgresso {
public:
    QStringList textos; // every caption set, in order
    int pinturas = 0;
    void SetCaption(const QString& t) override { textos.append(t); }
    void Repaint() override { ++pinturas; }
};
