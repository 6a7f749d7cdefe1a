#pragma once
// Recorders for every screen field a send controller reports through (tabs, log and JSON memos,
// progress bar and label, message dialogs, reason dialog), and Liga to set them on a controller as
// the screen's TExecucaoTela does.
#include "tests/support/ProgressoTeste.h"
#include "tests/support/TelaTeste.h"

struct ControlesTeste {
    AbasTeste abas;
    MemoTeste log;
    MemoTeste json;
    BarraTeste barra;
    RotuloTeste rotulo;
    MensagensTeste mensagens;
    MotivoTeste motivo;

    template <class C>
    void Liga(C& c)
    {
        c.FPageControl = &abas;
        c.FMEMOLog = &log;
        c.FMEMOJson = &json;
        c.FProgresso = &barra;
        c.FlblProgresso = &rotulo;
        c.FMensagens = &mensagens;
        c.FMotivoDescricao = &motivo;
    }
};
