#pragma once
// The central wait window as a worker sees it (IAguarde): shown and hidden on the screen's thread
// by queued calls; nothing once the screen is gone.
#include "data/Tdm.h"
#include "reporting/core/Tela.h"

#include <QObject>
#include <QPointer>

class TJanelaAguardeTela : public IAguarde {
public:
    explicit TJanelaAguardeTela(QObject* dono) : m_dono(dono) {}
    void Mostra(const QString& titulo) override
    {
        QMetaObject::invokeMethod(
            m_dono, [titulo] { if (Tdm* d = dmPtr()) d->ShowCarregando(true, titulo, 0, 0, 12); }, Qt::QueuedConnection);
    }
    void Esconde() override
    {
        QMetaObject::invokeMethod(
            m_dono, [] { if (Tdm* d = dmPtr()) d->ShowCarregando(false, QString(), 0, 0, 12); }, Qt::QueuedConnection);
    }

private:
    QPointer<QObject> m_dono;
};
