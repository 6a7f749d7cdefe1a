#include "app/telas/Telas.h"

#include <QLabel>
#include <QVBoxLayout>

QPointer<TfrmConfiguracoes> frmConfiguracoes;
QPointer<TfrmCadastroAudiencia> frmCadastroAudiencia;
QPointer<TfrmLeiFiscal> frmLeiFiscal;
QPointer<TfrmSituacaoRegistros> frmSituacaoRegistros;
QPointer<TfrmPlanejamentoOrcamentario> frmPlanejamentoOrcamentario;
QPointer<TfrmAtosJuridicos> frmAtosJuridicos;
QPointer<TfrmExecucaoOrcamentaria> frmExecucaoOrcamentaria;
QPointer<TfrmRegistrosContabeis> frmRegistrosContabeis;
QPointer<TfrmGestaoFiscal> frmGestaoFiscal;

TTelaProvisoria::TTelaProvisoria(QWidget* parent)
    : QWidget(parent)
{
    auto* l = new QVBoxLayout(this);
    auto* aviso = new QLabel(QStringLiteral("Esta tela ainda não está disponível nesta versão."), this);
    aviso->setObjectName(QStringLiteral("lblIndisponivel"));
    aviso->setAlignment(Qt::AlignCenter);
    l->addWidget(aviso);
}
