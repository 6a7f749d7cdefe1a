/*
 * Holds the main window in a function-local static QPointer, which becomes null once the window is
 * destroyed.
 */
#include "platform/ui/Aplicacao.h"

namespace {
QPointer<QWidget>& principal()
{
    static QPointer<QWidget> p;
    return p;
}
} // namespace

QWidget* JanelaPrincipal()
{
    return principal().data();
}

void DefineJanelaPrincipal(QWidget* janela)
{
    principal() = janela;
}
