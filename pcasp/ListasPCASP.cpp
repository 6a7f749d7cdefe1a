/*
 * Reads a panel's boxes back from its QObject children, in child order.
 */
#include "pcasp/ListasPCASP.h"

QList<TCaixaMarcavel*> TPainelMarcavel::Caixas() const
{
    QList<TCaixaMarcavel*> caixas;
    for (QObject* filho : children())
        if (auto* c = qobject_cast<TCaixaMarcavel*>(filho))
            caixas << c;
    return caixas;
}
