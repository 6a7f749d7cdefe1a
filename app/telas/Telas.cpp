/*
 * Defines the screen references the header declares; each starts null, and QPointer sets it back
 * to null when its screen is destroyed.
 */
#include "app/telas/Telas.h"

QPointer<TfrmConfiguracoes> frmConfiguracoes;
QPointer<TfrmCadastroAudiencia> frmCadastroAudiencia;
QPointer<TfrmLeiFiscal> frmLeiFiscal;
QPointer<TfrmSituacaoRegistros> frmSituacaoRegistros;
QPointer<TfrmPlanejamentoOrcamentario> frmPlanejamentoOrcamentario;
QPointer<TfrmAtosJuridicos> frmAtosJuridicos;
QPointer<TfrmExecucaoOrcamentaria> frmExecucaoOrcamentaria;
QPointer<TfrmRegistrosContabeis> frmRegistrosContabeis;
QPointer<TfrmGestaoFiscal> frmGestaoFiscal;
