#include "config/ui/ComparacaoTela.h"

#include "config/DmConfiguracoes.h"
#include "data/DmFD.h"

#include <QFileDialog>
#include <QProgressBar>

namespace {
#define Q QStringLiteral

// Progress of the worker shown on the bar: every 50 rows and at the last one, so a long sheet
// does not flood the screen's queue.
TProgressoComparacao ProgressoNaBarra(QProgressBar* aBarra)
{
    QPointer<QProgressBar> barra(aBarra);
    if (barra) {
        barra->setRange(0, 1);
        barra->setValue(0);
    }
    return [barra](int feitas, int total) {
        if (feitas != total && feitas % 50 != 1)
            return;
        QMetaObject::invokeMethod(barra.data(), [barra, feitas, total] {
            if (!barra)
                return;
            barra->setRange(0, std::max(total, 1));
            barra->setValue(feitas);
        }, Qt::QueuedConnection);
    };
}
} // namespace

QString EscolheXls(QWidget* aTela)
{
    QFileDialog d(aTela);
    d.setObjectName(Q("OpenDialog1"));
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setFileMode(QFileDialog::ExistingFile);
    d.setNameFilter(Q("*.xls"));
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return QString();
    return d.selectedFiles().constFirst();
}

void LePlanilhaNaTela(QWidget* aTela, TExecucaoComparacao& aExecucao, TdmConfiguracoes& aModulo, const QString& aArquivo,
                      QProgressBar* aBarra, std::function<void(const QString&)> aFim)
{
    QPointer<QWidget> tela(aTela);
    TdmConfiguracoes* modulo = &aModulo;
    aExecucao.LePlanilha(aArquivo, aModulo.FTabela, aModulo.SegundaChave(), aModulo.LinhasComparacao(),
                         ProgressoNaBarra(aBarra), [tela, modulo, aFim](const TLeituraPlanilha& leitura, const QString& erro) {
                             QMetaObject::invokeMethod(tela.data(), [tela, modulo, aFim, leitura, erro] {
                                 if (!tela)
                                     return;
                                 if (erro.isEmpty() && modulo->qryComparaInf->Active())
                                     modulo->AplicaLeitura(leitura);
                                 if (aFim)
                                     aFim(erro);
                             }, Qt::QueuedConnection);
                         });
}

void GravaAcertosNaTela(QWidget* aTela, TExecucaoComparacao& aExecucao, QVector<TAcertoProtocolo> aAcertos,
                        QProgressBar* aBarra, std::function<void(int, const QStringList&, const QString&)> aFim)
{
    QPointer<QWidget> tela(aTela);
    aExecucao.GravaAcertos(ConexaoDaSessao(), std::move(aAcertos), ProgressoNaBarra(aBarra),
                           [tela, aFim](int erros, const QStringList& textos, const QString& erro) {
                               QMetaObject::invokeMethod(tela.data(), [tela, aFim, erros, textos, erro] {
                                   if (tela && aFim)
                                       aFim(erros, textos, erro);
                               }, Qt::QueuedConnection);
                           });
}
