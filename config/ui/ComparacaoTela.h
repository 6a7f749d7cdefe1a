#pragma once
// The screens' side of the comparison with the court's spreadsheet (config/ComparacaoProtocolos.h):
// the file choice, and each step run on the comparison's worker with its progress on a bar of the
// screen and its end back on the screen's thread. The settings screen's comparison tab and the
// record-status screen both compare through these.
#include "config/ComparacaoProtocolos.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>

class QProgressBar;
class QWidget;
class TdmConfiguracoes;

// The colour of a comparison row: red when the spreadsheet's protocol (trimmed, not empty) differs
// from the stored one, green (0, 128, 0) when it equals it, none without a spreadsheet protocol.
QColor CorComparacao(const QString& retorno, const QString& protocoloXls);

// Draws each cell of a comparison grid in its row's colour.
class TDelegateComparacao : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override;
};

// The open-file dialog with the single filter "*.xls"; the file chosen, empty when cancelled.
QString EscolheXls(QWidget* aTela);

// Reads aArquivo against the module's comparison rows on the worker; back on the screen's thread
// puts the protocols read into PROTOCOLO_XLS and calls aFim with the error text (empty when read).
// Nothing happens on the screen after it was closed.
void LePlanilhaNaTela(QWidget* aTela, TExecucaoComparacao& aExecucao, TdmConfiguracoes& aModulo, const QString& aArquivo,
                      QProgressBar* aBarra, std::function<void(const QString& erro)> aFim);

// Writes the protocols on the worker through an attachment of its own to the session's database;
// back on the screen's thread calls aFim with the number of refused rows, their texts and the error
// that ended the step (empty when none).
void GravaAcertosNaTela(QWidget* aTela, TExecucaoComparacao& aExecucao, QVector<TAcertoProtocolo> aAcertos,
                        QProgressBar* aBarra,
                        std::function<void(int erros, const QStringList& textos, const QString& erro)> aFim);
