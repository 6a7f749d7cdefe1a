#pragma once
// The SELECTs of the legal-acts controller's kind queries. Every one takes the entity as the
// parameter EMPRESA; the works-situation months take the exercise year as ANO, their detail also
// the month as MES. Each row carries the mark view of its protocol row (ENVIAR, ENVIOU_TCE,
// CANCELAR, CANCELOU_TCE as the first four columns), RETORNO_REGINF and EMPRESA.
//
// The protocol row joined to a record is the row its tick writes: the first row (lowest key) with
// the kind's TABELA, the record's key as CHAVE and the kind's TIPO1 and TIPO2 (and the supplier of
// an accreditation), so that the list and the marking always speak of the same row.
#include <QString>

namespace atos::sql {

QString PrePubLicitacao();
QString PubLicitacao();
QString HomologacaoLic();
QString CompraDireta();
QString CompraDiretaCred();
QString Ocorrencia();
QString Contrato();
QString ContratoAditamento();
QString ContratosApostilamento();
QString Convenio();
QString ConvenioAditamento();
QString SituacaoObra();    // :EMPRESA, :ANO
QString SituacaoObraDet(); // :EMPRESA, :ANO, :MES
QString ContratoMedicao();
QString NovaPublicacaoLic();
QString PublicacaoContrato();

// The entity's protocol rows grouped for the kind lists: TABELA, TIPO1, TIPO2 (with "REENV" and
// the months "1" to "12" read as empty) and the counts of the two marks of aColuna ("ENVIOU" or
// "CANCELA"): QTD_X (marked) and QTD_S (done). :EMPRESA.
QString ContagemProtocolo(const QString& aColuna);

// The occurrence follow-up: ENVIOU "N" and no receipt code on every row of the bid (:CHAVE) with
// TABELA "CADLIC" and TIPO1 :TIPO1.
QString ReabreProcesso();

// The first publication of each contract sent on or before 26 February 2025: ENVIA_TCE := "S".
QString ReparaPublicacoesContrato();

} // namespace atos::sql
