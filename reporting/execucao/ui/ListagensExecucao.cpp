/*
 * Points the selection dialog's static print hook at TDmImprimir; each call builds its own printer
 * object, and a later assignment to the hook replaces this one.
 */
#include "reporting/execucao/ui/ListagensExecucao.h"

#include "reporting/core/ui/VisualizarInformacoes.h"
#include "reporting/execucao/RelatoriosExecucao.h"

void InstalaListagensExecucao()
{
    TfrmVisualizarInformacoes::ImprimeListagem = [](DataSet& dados, const QString& nomeEntidade,
                                                    const QString& dataReferencia, const QString& tipo) {
        TDmImprimir().Imprimir(dados, nomeEntidade, dataReferencia, tipo);
    };
}
