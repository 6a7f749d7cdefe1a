#include "app/telas/Telas.h"

#include "config/ui/AbaAgendamento.h"

#include <QLabel>
#include <QTabWidget>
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

TfrmConfiguracoes::TfrmConfiguracoes(QWidget* parent)
    : TTelaProvisoria(parent)
    , PageControl(new QTabWidget(this))
    , tsAgendamento(new TAbaAgendamento(PageControl))
{
    setObjectName(QStringLiteral("frmConfiguracoes"));
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout()->addWidget(PageControl);
    const int aba = PageControl->addTab(tsAgendamento, QStringLiteral("Agendamento"));
    const bool servidor = tsAgendamento->Carrega();
    PageControl->setTabVisible(aba, servidor);
    PageControl->setVisible(servidor);
    findChild<QLabel*>(QStringLiteral("lblIndisponivel"))->setVisible(!servidor);
}
