#pragma once
// The work screens the main window opens. Until each area's own screen lands these are empty
// windows with the screen's caption only.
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
#include <QWidget>

class TTelaProvisoria : public QWidget {
    Q_OBJECT
public:
    explicit TTelaProvisoria(QWidget* parent = nullptr);
};

#define VM_TELA(Classe)                                                                  \
    class Classe : public TTelaProvisoria {                                             \
    public:                                                                              \
        explicit Classe(QWidget* parent = nullptr) : TTelaProvisoria(parent) { setObjectName(QStringLiteral(#Classe).mid(1)); } \
    }


#undef VM_TELA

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
