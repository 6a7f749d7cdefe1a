#pragma once
// The printed reports of the budget-execution area, as descriptions for the report layer: the
// monitor report over the monitor data, the log of the automatic sending, and the listings of
// TDmImprimir (the records of one kind as the selection dialog shows them, and a log text).
#include "platform/report/Relatorio.h"

#include <QString>

#include <memory>
#include <optional>

class MemDataSet;

struct TRelatorioMonitor;

namespace execucao {

// The empty-date mark of the monitor's period labels.
inline const QString kDataVazia = QStringLiteral("__\\__\\____");

// ppMonitorExecucao (Letter): the header with the scope, the title, the period and the situation,
// the column titles; groups by entity and by kind; a line per record with the receipt code and
// the date of the protocol row ("Data Envio"); the page footer with its page number.
TRelatorio ppMonitorExecucao(const TRelatorioMonitor& labels);

// LogEnvioAut (Letter): the title, the entity label and the log text as a memo that grows.
TRelatorio LogEnvioAut(const QString& lblEmpresa);

// One row whose memo field MENSAGEM holds the text: the data of the log reports.
std::unique_ptr<MemDataSet> TextoComoDados(const QString& texto);

} // namespace execucao

// The record listings printed from the selection dialog, and a log text, each on A4 with the
// entity's name and the reference date in its header.
class TDmImprimir {
public:
    // Prints the listing of the kind named by Tipo ("Empenhos", "Estorno de Empenhos", "Liquidações",
    // "Estorno de Liquidações", "Pagamentos", "Estorno de Pagamentos") over the data set; any other
    // kind prints nothing.
    void Imprimir(DataSet& DataSet, const QString& NomeEntidade, const QString& DataReferencia, const QString& Tipo);
    // Prints a text as the log report.
    void ImprimirLog(const QString& MEMOLog, const QString& NomeEntidade, const QString& DataReferencia);

    // The listing of a kind (nothing for another kind) and the log report, as printed.
    static std::optional<TRelatorio> Relatorio(const QString& Tipo, const QString& NomeEntidade,
                                               const QString& DataReferencia);
    static TRelatorio RelLog(const QString& NomeEntidade, const QString& DataReferencia);
};
