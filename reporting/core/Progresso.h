#pragma once
// What a document builder sees of a send screen's progress bar and progress label, so that
// builders link no widgets. A screen hands in adapters over its own controls; builders run
// without a screen (the scheduled sending) simply have none.
#include <QString>

class IBarraProgresso {
public:
    virtual ~IBarraProgresso() = default;
    virtual int TotalParts() const = 0;
    virtual int PartsComplete() const = 0;
    virtual void SetTotalParts(int valor) = 0;
    virtual void SetPartsComplete(int valor) = 0;
};

class IRotuloProgresso {
public:
    virtual ~IRotuloProgresso() = default;
    virtual void SetCaption(const QString& texto) = 0;
    // Draws the label now, without waiting for the event loop.
    virtual void Repaint() = 0;
};
