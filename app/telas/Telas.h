/*
 * Brings in the headers of the work screens and declares one shared reference per screen class, so
 * that code including it can reach an open screen without being handed a pointer. The references
 * do not own the screens: QPointer turns null once the object is gone, so each use has to test for
 * null first.
 */
#pragma once
// The work screens the main window opens.
#include "config/ui/FrmConfiguracoes.h"
#include "config/ui/LeiFiscal.h"
#include "reporting/atos/ui/EnviaAtosJuridicos.h"
#include "reporting/contabil/ui/EnviaRegistrosContabeis.h"
#include "reporting/contabil/ui/SituacaoRegistros.h"
#include "reporting/core/ui/CadastroAudiencia.h"
#include "reporting/execucao/ui/EnviaExecucaoOrcamentaria.h"
#include "reporting/planejamento/ui/EnviaGestaoFiscal.h"
#include "reporting/planejamento/ui/EnviaPlanejamentoOrcamentario.h"

#include <QPointer>

// Global references: the last instance opened of each screen.
extern QPointer<TfrmConfiguracoes> frmConfiguracoes;
extern QPointer<TfrmCadastroAudiencia> frmCadastroAudiencia;
extern QPointer<TfrmLeiFiscal> frmLeiFiscal;
extern QPointer<TfrmSituacaoRegistros> frmSituacaoRegistros;
extern QPointer<TfrmPlanejamentoOrcamentario> frmPlanejamentoOrcamentario;
extern QPointer<TfrmAtosJuridicos> frmAtosJuridicos;
extern QPointer<TfrmExecucaoOrcamentaria> frmExecucaoOrcamentaria;
extern QPointer<TfrmRegistrosContabeis> frmRegistrosContabeis;
extern QPointer<TfrmGestaoFiscal> frmGestaoFiscal;
