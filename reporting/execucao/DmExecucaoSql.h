#pragma once
// The SELECTs of the budget-execution controller's data sets. Every value is a parameter: EMPRESA
// (the entity), DATA and DATA2 (the period's first and last day, dates, inclusive), and the
// detail keys. The mark view of each set (ENVIAR, ENVIOU_TCE, CANCELAR, CANCELOU_TCE) comes from
// the record's protocol row.
#include <QString>

namespace execucao::sql {

QString Empenho();
QString EmpenhoRestos();
QString EmpenhoRestosDet();   // :PKEMPR, :EMPRESA
QString EmpenhoAN();
QString Liquidacao();
QString LiquidacaoAN();
// The later sends: the commitment's protocol column ("CONTRATO", "LICITACAO", "CONVENIO").
QString EmpenhoPosterior(const QString& aColuna);
QString Pagamento(bool aAnulacao);
QString PagDet();             // :TABELA, :TIPO, :EMPRESA, :ORDPG
QString PagDetDesc();         // :EMPRESA, :ORDPG, :PKEMP
QString PagamentoDA();
QString EmpenhoOrigem();

// One section of the monitor report for a kind (1 commitments ... 6 payment reversals) with its
// conditions (each a text starting with " AND ", with its parameters named after the section).
QString SecaoMonitor(int aTipo, const QString& aCondicoes);
// The section's date column and entity column, for the conditions.
QString DataMonitor(int aTipo);
QString EmpresaMonitor(int aTipo);
QString ReciboMonitor(int aTipo);

} // namespace execucao::sql
