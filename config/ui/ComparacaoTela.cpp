/*
 * Links the comparison worker to a screen. Each step starts the worker with a progress callback
 * and an end callback; both post queued calls, so the widgets are touched on their own thread.
 * QPointers are checked inside those calls because the screen may close while one is waiting in
 * the queue. The row colouring and the file choice used by the comparison grids are here too.
 */
#include "config/ui/ComparacaoTela.h"

#include "config/DmConfiguracoes.h"
#include "data/DmFD.h"
#include "platform/ui/DataSetModel.h"

#include <QFileDialog>
#include <QProgressBar>

namespace {
#define Q QStringLiteral

// Progress of the worker shown on the bar: every 50 rows and at the last one, so a long sheet
// does not flood the screen's queue.
TProgressoComparacao ProgressoNaBarra(QProgressBar* aBarra)
{
    QPointer<QProgressBar> barra(aBarra);
    // The range 0 to 1 with value 0 shows an empty bar until the first report; a range of 0 to 0
    // would show Qt's busy animation.
    if (barra) {
        barra->setRange(0, 1);
        barra->setValue(0);
    }
    return [barra](int feitas, int total) {
        // Lets through rows 1, 51, 101 and so on, plus the last. With 120 rows the bar is updated
        // at 1, 51, 101 and 120.
        if (feitas != total && feitas % 50 != 1)
            return;
        QMetaObject::invokeMethod(barra.data(), [barra, feitas, total] {
            if (!barra)
                return;
            // A sheet without rows reports a total of 0; the lower limit of 1 keeps the bar out of
            // the busy state.
            barra->setRange(0, std::max(total, 1));
            barra->setValue(feitas);
        }, Qt::QueuedConnection);
    };
}
} // namespace

QColor CorComparacao(const QString& retorno, const QString& protocoloXls)
{
    const QString xls = protocoloXls.trimmed();
    const QString r = retorno.trimmed();
    // Both sides are trimmed, so " 123 " equals "123". A sheet protocol against an empty stored
    // one counts as different and is red.
    if (!xls.isEmpty() && xls != r)
        return QColor(Qt::red);
    if (!xls.isEmpty() && xls == r)
        return QColor(Qt::darkGreen);
    return QColor();
}

void TDelegateComparacao::initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const
{
    QStyledItemDelegate::initStyleOption(o, i);
    auto* m = qobject_cast<const TDataSetModel*>(i.model());
    if (!m)
        return;
    const QColor c = CorComparacao(TDataSetModel::Texto(m->ValorCampo(i.row(), Q("RETORNO_REGINF"))),
                                   TDataSetModel::Texto(m->ValorCampo(i.row(), Q("PROTOCOLO_XLS"))));
    // An invalid colour means the row has nothing to compare, and the grid's usual text colour
    // stays.
    if (c.isValid())
        o->palette.setColor(QPalette::Text, c);
}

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
    // The table name, the second key and the rows are taken from the module here, on the caller's
    // thread, before the worker runs.
    aExecucao.LePlanilha(aArquivo, aModulo.FTabela, aModulo.SegundaChave(), aModulo.LinhasComparacao(),
                         ProgressoNaBarra(aBarra), [tela, modulo, aFim](const TLeituraPlanilha& leitura, const QString& erro) {
                             QMetaObject::invokeMethod(tela.data(), [tela, modulo, aFim, leitura, erro] {
                                 if (!tela)
                                     return;
                                 // The user may have changed the entity while the sheet was being
                                 // read, which closes the query; the protocols then have no rows
                                 // to go to and are dropped, but aFim is still called. modulo is a
                                 // plain pointer, so the module must live as long as the screen.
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
    // The worker gets the session's connection parameters and takes over the list of corrections,
    // so the caller's argument is moved from and not used again.
    aExecucao.GravaAcertos(ConexaoDaSessao(), std::move(aAcertos), ProgressoNaBarra(aBarra),
                           [tela, aFim](int erros, const QStringList& textos, const QString& erro) {
                               QMetaObject::invokeMethod(tela.data(), [tela, aFim, erros, textos, erro] {
                                   if (tela && aFim)
                                       aFim(erros, textos, erro);
                               }, Qt::QueuedConnection);
                           });
}
