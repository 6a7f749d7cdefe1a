/*
 * Builds the SQL texts, in Firebird's dialect, for listing the records of each kind, counting
 * their protocol rows and correcting marks; nothing is executed here. A kind query is put together
 * from shared fragments: the mark columns, the columns of the bid, contract or agreement, and a
 * join that brings one protocol row as X. The fragments rely on fixed table aliases, so a query
 * must join its tables under the letters its fragments expect. The caller binds :EMPRESA and, for
 * works situations, :ANO and :MES. The protocol key built here has to agree with the one used when
 * a row is marked, or the marks would not show again.
 */
#include "reporting/atos/DmAtosSql.h"

#include "platform/rtl/Strings.h"
#include "reporting/atos/AtosComum.h"
#include "reporting/core/ProtocoloTCE.h"

#include <QStringList>

namespace atos::sql {
namespace {
#define Q QStringLiteral

// The SQL list of the first `quantas` direct-purchase modality texts: ('DISPENSA', ...).
QString modalidades(int quantas)
{
    // Callers pass 3 or 4, which decides whether the fourth text counts as a direct purchase.
    // `quantas` must be at least 1, since an empty list would give `()`, which is not valid after
    // IN.
    QStringList l;
    for (const QString& m : ModalidadesCompraDireta(quantas))
        l << QuotedStr(m);
    return u'(' + l.join(Q(", ")) + u')';
}

// The mark view of the protocol row X, the first four columns of every kind query.
QString marcas()
{
    // Ends with a comma, so the caller goes straight on with its own columns. Ordinals in ORDER BY
    // count from these four: 1 is ENVIAR, 3 is CANCELAR and 4 is CANCELOU_TCE. A column put before
    // or among them changes the sorting of the queries that use ordinals.
    return SqlEnviar(Q("X.ENVIOU")) + Q(" AS ENVIAR, ") + SqlEnviouTCE(Q("X.ENVIOU")) + Q(" AS ENVIOU_TCE, ")
           + SqlEnviar(Q("X.CANCELA")) + Q(" AS CANCELAR, ") + SqlEnviouTCE(Q("X.CANCELA")) + Q(" AS CANCELOU_TCE, ");
}

// The protocol row X of a record: the first row of TABELA, the key expression as CHAVE, TIPO1
// (an SQL expression) and the further conditions `resto` on PT.
QString protocolo(const QString& tabela, const QString& chave, const QString& tipo1, const QString& resto)
{
    // Joining on the key of a FIRST 1 subselect gives at most one protocol row, so duplicates
    // never repeat a record: with rows 10 and 12 for one key, row 10 is used. A record without a
    // protocol row is still listed, with X null. CHAVE holds text, hence the cast, and a null
    // TIPO1 is compared as an empty text. `resto` must begin with AND. The four texts are put in
    // by one arg call, so a percent sign inside one of them is not taken for a marker.
    return Q("LEFT JOIN TCE_PROTOCOLO X ON X.PK_TCE_PROTOCOLO = (SELECT FIRST 1 PT.PK_TCE_PROTOCOLO FROM TCE_PROTOCOLO PT "
             "WHERE PT.TABELA = '%1' AND PT.CHAVE = CAST(%2 AS VARCHAR(30)) AND COALESCE(PT.TIPO1, '') = %3%4 "
             "ORDER BY PT.PK_TCE_PROTOCOLO) ")
        .arg(tabela, chave, tipo1, resto);
}

// The protocol row of a kind with a fixed TIPO1 and an empty TIPO2.
QString protocoloSimples(const QString& tabela, const QString& chave, const QString& tipo1 = QString())
{
    // Without `tipo1` the comparison is against an empty text, which also matches a null TIPO1
    // through the COALESCE.
    return protocolo(tabela, chave, QuotedStr(tipo1), Q(" AND COALESCE(PT.TIPO2, '') = ''"));
}

// A protocol row of another record with a condition on it exists.
QString existeProtocolo(const QString& tabela, const QString& chave, const QString& condicao)
{
    // `condicao` has to name the protocol columns through R. Any one matching row is enough.
    return Q("EXISTS (SELECT 1 FROM TCE_PROTOCOLO R WHERE R.TABELA = '%1' AND R.CHAVE = CAST(%2 AS VARCHAR(30)) AND %3)")
        .arg(tabela, chave, condicao);
}

QString simNao(const QString& coluna)
{
    // The result keeps the column's own name. A null falls to the ELSE and shows as 'Não'. The
    // column must belong to L.
    return Q("CASE WHEN L.%1 = 'S' THEN 'Sim' ELSE 'Não' END AS %1").arg(coluna);
}

// The lot rule of a bid: a global criterion without reference table.
const QString kGlobal = Q("L.DISCR7 LIKE '%Global%' AND COALESCE(L.FLG_TABELA_REF, 'N') <> 'S'");
// Decides between GLOBAL and LOTE for a bid that meets kGlobal. One item without a lot makes it
// GLOBAL with QTD_LOTES 1; otherwise it is LOTE with the count of its CADLOTELIC rows, which also
// happens when it has no items. A bid that fails kGlobal, a null DISCR7 included, is ITEM with 0
// lots.
const QString kItemSemLote = Q("EXISTS (SELECT 1 FROM CADPROLIC I WHERE I.FK_CADLIC = L.PK_CADLIC AND I.LOTELIC IS NULL)");

// The columns every bid query shows (after the marks), over CADLIC L, MODLICANO A and MODLIC M.
QString colunasLicitacao()
{
    // PROCLIC is cut by position: '000123/25' gives NUMERO '000123' and ANO '25'. The list also
    // reads X, so the query must join the protocol row. It ends without a comma, so further
    // columns have to start with one.
    return Q("L.EMPRESA, L.PROCLIC, SUBSTRING(L.PROCLIC FROM 8 FOR 2) AS ANO, SUBSTRING(L.PROCLIC FROM 1 FOR 6) AS NUMERO, "
             "L.PROCESSO, L.PROCESSO_ANO, A.ANOMOD, A.CODMOD, M.DESCMODLEI AS DESCMOD, L.NUMPRO, L.MASCMOD, "
             "L.ARTIGO_INCISO, ")
           + QStringList{simNao(Q("OBRA")), simNao(Q("CARONA")), simNao(Q("CHAMADAPUB")), simNao(Q("REGPRECO"))}.join(Q(", "))
           + Q(", L.CONTROLE_ATA_RP, L.DISCR, L.DISCR7, L.DATAE, L.HORABE, L.DTREAL, L.HORREAL, "
               "CASE WHEN %1 THEN CASE WHEN %2 THEN 'GLOBAL' ELSE 'LOTE' END ELSE 'ITEM' END AS TIPOLIC, "
               "CASE WHEN %1 THEN CASE WHEN %2 THEN 1 ELSE (SELECT COUNT(*) FROM CADLOTELIC T "
               "WHERE T.FK_CADLIC = L.PK_CADLIC) END ELSE 0 END AS QTD_LOTES, "
               "(SELECT COUNT(*) FROM CADPROLIC I WHERE I.FK_CADLIC = L.PK_CADLIC) AS QTD_ITENS, "
               "L.DTENC, L.HORENC, L.CODTCE, "
               "CASE WHEN EXISTS (SELECT 1 FROM CADPROLIC I WHERE I.FK_CADLIC = L.PK_CADLIC AND I.ITEM_LC147 = 'S') "
               "THEN 'Sim' ELSE 'Não' END AS TEM_COTALC147, ")
                 .arg(kGlobal, kItemSemLote)
           + simNao(Q("TRANSPARENCIA")) + Q(", ") + simNao(Q("MULT_ENTIDADE"))
           + Q(", COALESCE(M.DISPUTA, 'N') AS DISPUTA, L.LICIT, L.NUMLIC, L.COMP, X.RETORNO_IDREMESSA, X.RETORNO_REGINF, "
               "L.PK_CADLIC");
}

// Left joins keep a bid whose modality is not registered; its A and M columns are then null. A
// query that filters on M, as the direct purchases do, loses such a bid.
const QString kJuncoesLicitacao = Q("LEFT JOIN MODLICANO A ON A.CODMOD = L.CODMOD AND A.EMPRESA = L.EMPRESA "
                                    "AND A.ANOMOD = L.ANOMOD "
                                    "LEFT JOIN MODLIC M ON M.CODMOD = L.CODMOD ");

// LICIT outside the first `quantas` direct-purchase texts (a bid without LICIT included).
QString licitNaoCompraDireta(int quantas)
{
    // Without the COALESCE a null LICIT would make NOT IN unknown, and the bid would be dropped.
    return Q("COALESCE(L.LICIT, '') NOT IN ") + modalidades(quantas);
}

// A sent pre-publication (or direct purchase) of the bid L.
QString bidEnviada(const QString& tipos)
{
    // `tipos` is a ready SQL list with its quotes, such as 'PPUB', 'DILIC'. A sent row of one of
    // those types is enough.
    return existeProtocolo(Q("CADLIC"), Q("L.PK_CADLIC"), Q("R.TIPO1 IN (%1) AND R.ENVIOU = 'S'").arg(tipos));
}

// The contract's supplier name, latest amendment end and the rest of its columns (C); with or
// without its year.
QString colunasContrato(bool ano)
{
    // The supplier name and the last amendment end are subselects rather than joins, so a contract
    // stays one row however many amendments it has. DTADITAMENTO is null when there are none. OBS
    // is cut to its first 8000 characters.
    return Q("C.CODIGO, C.CONTRATONUM, C.PROCLIC, C.NUMLICMOD, C.CODIF, "
             "(SELECT FIRST 1 F.NOME FROM DESFOR F WHERE F.CODIF = C.CODIF) AS NOME, C.VIGENF, "
             "(SELECT MAX(D.DATAENCERRAMENTO) FROM CONTRATOSADITAMENTO D WHERE D.FK_CONTRATOS = C.PK_CONTRATOS) "
             "AS DTADITAMENTO, C.DTASSI, C.OBJETO, C.VALCON, C.DTPUBL, C.MODALI, C.TIPO_CONTRATO, ")
           + (ano ? Q("C.ANO, ") : QString())
           + Q("C.CONTRATO_XML, CAST(SUBSTRING(C.OBS FROM 1 FOR 8000) AS VARCHAR(8000)) AS OBS, C.EMPRESA, "
               "C.PK_CONTRATOS, X.RETORNO_IDREMESSA, X.RETORNO_REGINF");
}

// The agreement's columns (A) with the responsible person of type 6 in office on its date (the
// one whose period began last).
QString colunasConvenio(const QString& nome)
{
    // `nome` is an SQL expression, not a value: the agreement passes its own name, the amendment
    // its description.
    return Q("A.CONVENIO, CAST('09' AS VARCHAR(2)) AS TIPO, %1 AS NOME, A.NUMCONV, A.DATA, A.DTVENC, A.VALOR, A.DTPUB, "
             "R.NOME AS NOME_RESPONSAVEL, R.CPF, R.EMAIL, A.EMPRESA, A.PK_CADCONV, X.ENVIOU, X.RETORNO_REGINF")
        .arg(nome);
}
// The subselect gives at most one person, so overlapping periods do not repeat the agreement. If
// periods starting in January 2023 and January 2024 both cover the date, the second is taken; on
// equal starts the higher key wins. A period without an end date does not match BETWEEN.
const QString kResponsavelConvenio =
    Q("LEFT JOIN RESPONSAVEIS R ON R.PK_RESPONSAVEIS = (SELECT FIRST 1 Q.PK_RESPONSAVEIS FROM RESPONSAVEIS Q "
      "WHERE Q.EMPRESA = A.EMPRESA AND Q.TIPO_RESP STARTING WITH '6' AND A.DATA BETWEEN Q.DATA_INICIO AND Q.DATA_FIM "
      "ORDER BY Q.DATA_INICIO DESC, Q.PK_RESPONSAVEIS DESC) ");

// The works situations of the entity's works under a contract whose value with the amendments
// launched up to the situation's date reaches the threshold, in month :MES... of year `ano`.
const QString kValorAtualContrato = Q("D.VALCON + COALESCE((SELECT SUM(CA.VALOR) FROM CONTRATOSADITAMENTO CA "
                                      "WHERE CA.FK_CONTRATOS = D.PK_CONTRATOS AND CA.DTLAN <= S.DT_SITUACAO), 0)");
// Starts at FROM and ends inside the WHERE, so a caller can close it as a subselect or add an
// ORDER BY. A work under two contracts that both reach the threshold gives two rows per situation.
// Only amendments launched by the situation's date count: a contract of 900 with 200 added in
// March is worth 900 for a February situation and 1100 for an April one.
QString situacoesObra(const QString& mes)
{
    // The first arg call fills %1 and %2 together and leaves %3 for the threshold, so the order of
    // the two calls matters.
    return Q("FROM CADOBRA_SITUACAO S "
             "INNER JOIN CADOBRA B ON S.FK_CADOBRA = B.PK_CADOBRA "
             "INNER JOIN CONTRATOS_OBRA CO ON CO.FK_CADOBRA = B.PK_CADOBRA "
             "INNER JOIN CONTRATOS D ON CO.FK_CONTRATOS = D.PK_CONTRATOS AND B.EMPRESA = D.EMPRESA "
             "WHERE B.EMPRESA = :EMPRESA AND EXTRACT(MONTH FROM S.DT_SITUACAO) = %1 "
             "AND EXTRACT(YEAR FROM S.DT_SITUACAO) = CAST(:ANO AS INTEGER) AND %2 >= %3")
        .arg(mes, kValorAtualContrato)
        .arg(kValorMinimoObra);
}

QString nomesDosMeses()
{
    QString r = Q("CASE M.MES");
    // List position 0 is month 1, so kMeses must run in calendar order. A month beyond the list
    // would have a null name.
    for (int i = 0; i < kMeses.size(); ++i)
        r += Q(" WHEN %1 THEN %2").arg(i + 1).arg(QuotedStr(kMeses[i]));
    return r + Q(" END");
}

// The TABELA values of the legal-acts protocol rows.
const QString kTabelasAtos = Q("('CADLIC', 'PUBLICLIC', 'OCORRENCIALIC', 'CONTRATOS', 'CONTRATOSADITAMENTO', "
                               "'CONTRATOSAPOSTILAMENTO', 'CADCONV', 'CADCONVADITAMENTO', 'CADOBRA_SITUACAO', "
                               "'CADOBRAMEDICAO', 'CONTRATOS_PUBLICACOES')");
} // namespace

// Lists the bids outside the four direct-purchase texts whether marked or not. TIPO2 is not
// restricted: the first PPUB row is taken whatever its TIPO2, which is shown as a column.
QString PrePubLicitacao()
{
    return Q("SELECT ") + marcas() + colunasLicitacao() + Q(", X.TIPO2 AS TIPO2 FROM CADLIC L ") + kJuncoesLicitacao
           + protocolo(Q("CADLIC"), Q("L.PK_CADLIC"), Q("'PPUB'"), QString())
           + Q("WHERE L.EMPRESA = :EMPRESA AND ") + licitNaoCompraDireta(4) + Q(" ORDER BY 3, 4, L.PK_CADLIC");
}

// One row per notice publication (EDITAL 'S'), with the protocol row keyed by the publication and
// not by the bid. The bid must already have a sent PPUB row, so reopening its pre-publication
// takes its publications off this list.
QString PubLicitacao()
{
    return Q("SELECT ") + marcas() + colunasLicitacao()
           + Q(", P.NROPUBL, P.DTPUB, P.PK_PUBLICLIC, X.TIPO2 AS TIPO2 FROM CADLIC L "
               "INNER JOIN PUBLICLIC P ON P.FK_CADLIC = L.PK_CADLIC ")
           + kJuncoesLicitacao + protocolo(Q("PUBLICLIC"), Q("P.PK_PUBLICLIC"), Q("'PUB'"), QString())
           + Q("WHERE L.EMPRESA = :EMPRESA AND ") + licitNaoCompraDireta(3) + Q(" AND P.EDITAL = 'S' AND ")
           + bidEnviada(Q("'PPUB'")) + Q(" ORDER BY P.NROPUBL, P.DTPUB, P.PK_PUBLICLIC");
}

// The condition is a PPUB row with a non-blank RETORNO_REGINF; its ENVIOU is not looked at.
// ReabreProcesso nulls that column, so a bid reopened for PPUB leaves this list until a new return
// is stored. The homologation shares table and key with the pre-publication, and only TIPO1 keeps
// their rows apart.
QString HomologacaoLic()
{
    return Q("SELECT ") + marcas() + colunasLicitacao() + Q(" FROM CADLIC L ") + kJuncoesLicitacao
           + protocoloSimples(Q("CADLIC"), Q("L.PK_CADLIC"), Q("HLIC"))
           + Q("WHERE L.EMPRESA = :EMPRESA AND L.COMP = 3 AND ") + licitNaoCompraDireta(3) + Q(" AND ")
           + existeProtocolo(Q("CADLIC"), Q("L.PK_CADLIC"),
                             Q("R.TIPO1 = 'PPUB' AND TRIM(COALESCE(R.RETORNO_REGINF, '')) <> ''"))
           + Q(" ORDER BY 3, 4, L.PK_CADLIC");
}

// Direct purchases are recognised by the modality's description in M, while the other bid queries
// exclude them by L.LICIT.
QString CompraDireta()
{
    return Q("SELECT ") + marcas() + colunasLicitacao() + Q(" FROM CADLIC L ") + kJuncoesLicitacao
           + protocoloSimples(Q("CADLIC"), Q("L.PK_CADLIC"), Q("DILIC"))
           + Q("WHERE L.EMPRESA = :EMPRESA AND M.DESCMODLEI IN ") + modalidades(4) + Q(" ORDER BY 3, 4, L.PK_CADLIC");
}

// One row per credentialed supplier of the bid. The protocol row must match the supplier and have
// TIPO2 'CRED', so two suppliers of one bid carry separate marks, and neither is mixed with the
// plain direct purchase, whose TIPO2 is empty.
QString CompraDiretaCred()
{
    return Q("SELECT ") + marcas() + colunasLicitacao()
           + Q(", C.CODIF, C.DTCREDE, C.FK_DESFOR FROM CADLIC L "
               "INNER JOIN PROLICS C ON C.NUMLIC = L.NUMLIC AND C.FLG_CREDENC = 'S' ")
           + kJuncoesLicitacao
           + protocolo(Q("CADLIC"), Q("L.PK_CADLIC"), Q("'DILIC'"),
                       Q(" AND COALESCE(PT.TIPO2, '') = 'CRED' AND PT.FK_DESFOR = C.FK_DESFOR"))
           + Q("WHERE L.EMPRESA = :EMPRESA AND M.DESCMODLEI IN ") + modalidades(3)
           + Q(" ORDER BY 3, 4, L.PK_CADLIC, C.CODIF");
}

QString Ocorrencia()
{
    // IS NOT DISTINCT FROM lets two null DB values match; a plain equals sign would lose those
    // occurrences.
    return Q("SELECT ") + marcas()
           + Q("O.DT_OCORRENCIA, O.DESC_OCORRENCIA, B.PROCLIC, O.COD_DECISAO_TCE, O.COD_OCORRENCIA_TCE, O.PK_OCORRENCIALIC, "
               "B.EMPRESA, B.PK_CADLIC, X.RETORNO_IDREMESSA, X.RETORNO_REGINF FROM OCORRENCIALIC O "
               "INNER JOIN CADLIC B ON B.NUMLIC = O.NUMLIC AND B.DB IS NOT DISTINCT FROM O.DB ")
           + protocoloSimples(Q("OCORRENCIALIC"), Q("O.PK_OCORRENCIALIC"))
           + Q("WHERE B.EMPRESA = :EMPRESA ORDER BY O.PK_OCORRENCIALIC");
}

// Only contracts without a closing date are listed. The amendment and apostille queries have no
// such condition, so theirs still appear after the contract is closed.
QString Contrato()
{
    return Q("SELECT ") + marcas() + colunasContrato(true) + Q(" FROM CONTRATOS C ")
           + protocoloSimples(Q("CONTRATOS"), Q("C.PK_CONTRATOS"))
           + Q("WHERE C.EMPRESA = :EMPRESA AND C.DTENCERRAMENTO IS NULL ORDER BY C.PK_CONTRATOS");
}

// A is the amendment here and C its contract, with one row per amendment. The contract columns are
// taken without the year.
QString ContratoAditamento()
{
    return Q("SELECT ") + marcas() + colunasContrato(false)
           + Q(", A.TERMO, A.PK_CONTRATOSADITAMENTO FROM CONTRATOS C "
               "INNER JOIN CONTRATOSADITAMENTO A ON A.FK_CONTRATOS = C.PK_CONTRATOS ")
           + protocoloSimples(Q("CONTRATOSADITAMENTO"), Q("A.PK_CONTRATOSADITAMENTO"))
           + Q("WHERE C.EMPRESA = :EMPRESA ORDER BY C.CODIGO, A.TERMO, A.PK_CONTRATOSADITAMENTO");
}

QString ContratosApostilamento()
{
    return Q("SELECT ") + marcas()
           + Q("P2.TERMO, P2.DESCRICAO, C.CODIGO, C.CONTRATONUM, P2.PK_CONTRATOSAPOSTILAMENTO, C.EMPRESA, "
               "X.RETORNO_IDREMESSA, X.RETORNO_REGINF FROM CONTRATOSAPOSTILAMENTO P2 "
               "INNER JOIN CONTRATOS C ON C.PK_CONTRATOS = P2.FK_CONTRATOS ")
           + protocoloSimples(Q("CONTRATOSAPOSTILAMENTO"), Q("P2.PK_CONTRATOSAPOSTILAMENTO"))
           + Q("WHERE C.EMPRESA = :EMPRESA ORDER BY P2.PK_CONTRATOSAPOSTILAMENTO");
}

// Ordinal 1 is the ENVIAR mark, so the list is grouped by mark first and by agreement key within
// it.
QString Convenio()
{
    return Q("SELECT ") + marcas() + colunasConvenio(Q("A.NOME")) + Q(" FROM CADCONV A ") + kResponsavelConvenio
           + protocoloSimples(Q("CADCONV"), Q("A.PK_CADCONV"))
           + Q("WHERE A.EMPRESA = :EMPRESA ORDER BY 1, A.PK_CADCONV, X.ENVIOU");
}

// D is the amendment and A the agreement. The responsible person is the one in office on the
// agreement's date, not on the amendment's.
QString ConvenioAditamento()
{
    return Q("SELECT ") + marcas() + colunasConvenio(Q("D.DESCRICAO"))
           + Q(", D.TERMO, D.PK_CADCONVADITAMENTO FROM CADCONVADITAMENTO D "
               "INNER JOIN CADCONV A ON A.PK_CADCONV = D.FK_CADCONV ")
           + kResponsavelConvenio + protocoloSimples(Q("CADCONVADITAMENTO"), Q("D.PK_CADCONVADITAMENTO"))
           + Q("WHERE A.EMPRESA = :EMPRESA ORDER BY 1, D.PK_CADCONVADITAMENTO, A.PK_CADCONV");
}

// The recursive part counts from 1 to 12, so a registered entity gets twelve rows even with no
// works at all, and an unknown one gets none. The protocol row belongs to a month, not to a single
// situation: entity 1, March 2025 is CHAVE '1', TIPO1 '2025', TIPO2 '3'. A change to this key must
// also reach ContagemProtocolo, which folds the months.
QString SituacaoObra()
{
    return Q("WITH RECURSIVE MESES (MES) AS (SELECT CAST(1 AS INTEGER) FROM RDB$DATABASE UNION ALL "
             "SELECT CAST(MES + 1 AS INTEGER) FROM MESES WHERE MES < 12) "
             "SELECT ")
           + marcas() + Q("M.MES, CAST(") + nomesDosMeses()
           + Q(" AS VARCHAR(20)) AS MES_DET, CAST(:EMPRESA AS INTEGER) AS EMPRESA, "
               "CAST('CADOBRA_SITUACAO' AS VARCHAR(30)) AS TABELA, CAST(:ANO AS INTEGER) AS ANO, "
               "(SELECT COUNT(*) ")
           + situacoesObra(Q("M.MES"))
           + Q(") AS TOTAL, X.RETORNO_IDREMESSA, X.RETORNO_REGINF FROM MESES M ")
           + protocolo(Q("CADOBRA_SITUACAO"), Q(":EMPRESA"), Q("CAST(:ANO AS VARCHAR(5))"),
                       Q(" AND COALESCE(PT.TIPO2, '') = CAST(M.MES AS VARCHAR(5))"))
           + Q("WHERE EXISTS (SELECT 1 FROM TABEMPRESA E WHERE E.EMPRESA = :EMPRESA) ORDER BY M.MES");
}

// Uses the same fragment as the TOTAL of SituacaoObra, so the rows shown agree with the number on
// the month row. Keep the conditions in the fragment and not here.
QString SituacaoObraDet()
{
    return Q("SELECT S.TIPO_SITUACAO, S.DT_SITUACAO, CO.CONTRATO, D.CONTRATONUM, D.CONTRATO_XML, S.DESC_SITUACAO, "
             "S.MOTIVO, ")
           + kValorAtualContrato + Q(" AS VALOR_ATUAL_CONTRATO ") + situacoesObra(Q("CAST(:MES AS INTEGER)"))
           + Q(" ORDER BY D.CODIGO, S.DT_SITUACAO, S.PK_CADOBRA_SITUACAO");
}

// The contract is reached through the work. A measurement of a work under two contracts is
// therefore listed twice, and both rows show the same protocol row.
QString ContratoMedicao()
{
    return Q("SELECT ") + marcas()
           + Q("A.PK_CADOBRAMEDICAO, D.CODIGO, A.SEQMEDOBRA, EXTRACT(MONTH FROM A.DTMED) AS MES, "
               "EXTRACT(YEAR FROM A.DTMED) AS ANO, A.DTMED, A.VALOR, D.EMPRESA, D.CONTRATONUM, D.CONTRATO_XML, A.OBS, "
               "X.RETORNO_IDREMESSA, X.RETORNO_REGINF FROM CADOBRAMEDICAO A "
               "INNER JOIN CADOBRA B ON A.FK_CADOBRA = B.PK_CADOBRA "
               "INNER JOIN CONTRATOS_OBRA C ON C.FK_CADOBRA = B.PK_CADOBRA "
               "INNER JOIN CONTRATOS D ON C.FK_CONTRATOS = D.PK_CONTRATOS ")
           + protocoloSimples(Q("CADOBRAMEDICAO"), Q("A.PK_CADOBRAMEDICAO"))
           + Q("WHERE D.EMPRESA = :EMPRESA ORDER BY A.PK_CADOBRAMEDICAO");
}

// Takes the publications that did not go as PUB and are not flagged in HOMOLOG_TCE, for bids
// already sent as a pre-publication or direct purchase. The marks are kept under NPUB, so they do
// not touch a PUB row of the same publication.
QString NovaPublicacaoLic()
{
    return Q("SELECT ") + marcas() + colunasLicitacao()
           + Q(", P.NROPUBL, P.DTPUB, P.PK_PUBLICLIC FROM CADLIC L INNER JOIN PUBLICLIC P ON P.FK_CADLIC = L.PK_CADLIC ")
           + kJuncoesLicitacao + protocoloSimples(Q("PUBLICLIC"), Q("P.PK_PUBLICLIC"), Q("NPUB"))
           + Q("WHERE L.EMPRESA = :EMPRESA AND COALESCE(P.HOMOLOG_TCE, 'N') <> 'S' AND NOT ")
           + existeProtocolo(Q("PUBLICLIC"), Q("P.PK_PUBLICLIC"), Q("R.TIPO1 = 'PUB' AND R.ENVIOU = 'S'")) + Q(" AND ")
           + bidEnviada(Q("'PPUB', 'DILIC'")) + Q(" ORDER BY P.NROPUBL, P.DTPUB, P.PK_PUBLICLIC");
}

// SEQUENCIAL counts the contract's publications dated up to this one, so dates of 1, 10 and 10
// March give 1, 3 and 3. Publications of amendments are counted in it though they are not listed.
// Rows with ENVIA_TCE 'S' are left out, which is why ReparaPublicacoesContrato has to run before
// this query opens.
QString PublicacaoContrato()
{
    return Q("SELECT ") + marcas()
           + Q("A.DTPUB, CAST('N' AS VARCHAR(1)) AS INDICATIVO, A.DESCR, A.VEICPUB, A.URL, A.ENVIA_TCE, B.ANO, B.CODIGO, "
               "B.CONTRATONUM, B.CONTRATO_XML, A.PK_CONTRATOS_PUBLICACOES, A.DB, B.EMPRESA, "
               "(SELECT COUNT(A3.DTPUB) FROM CONTRATOS_PUBLICACOES A3 WHERE A3.FK_CONTRATOS = A.FK_CONTRATOS "
               "AND A3.DTPUB <= A.DTPUB) AS SEQUENCIAL, X.RETORNO_IDREMESSA, X.RETORNO_REGINF "
               "FROM CONTRATOS_PUBLICACOES A INNER JOIN CONTRATOS B ON B.PK_CONTRATOS = A.FK_CONTRATOS ")
           + protocoloSimples(Q("CONTRATOS_PUBLICACOES"), Q("A.PK_CONTRATOS_PUBLICACOES"), Q("NPUB"))
           + Q("WHERE B.EMPRESA = :EMPRESA AND A.FK_CONTRATOSADITAMENTO IS NULL AND COALESCE(A.ENVIA_TCE, 'N') <> 'S' "
               "AND EXTRACT(YEAR FROM A.DTPUB) >= %1 AND ")
                 .arg(kAnoInicialPublicacaoContrato)
           + existeProtocolo(Q("CONTRATOS"), Q("B.PK_CONTRATOS"), Q("R.ENVIOU = 'S'"))
           + Q(" ORDER BY A.DTPUB, B.CODIGO, A.PK_CONTRATOS_PUBLICACOES");
}

// `aColuna` goes into the SQL as a column name, so it must be a fixed name such as ENVIOU or
// CANCELA and never typed text.
QString ContagemProtocolo(const QString& aColuna)
{
    // These TIPO2 values are counted as empty, so that the variants of one kind fall into one
    // group. With month 3 at 'X' and month 7 at 'S' in the same year, the group has QTD_X 1 and
    // QTD_S 1. Other values, such as 'CRED', keep their own group.
    QStringList vazios{QuotedStr(Q("REENV"))};
    for (int mes = 1; mes <= 12; ++mes)
        vazios << QuotedStr(QString::number(mes));
    return Q("SELECT P.TABELA, COALESCE(P.TIPO1, '') AS TIPO1, "
             "CASE WHEN P.TIPO2 IN (%1) THEN '' ELSE COALESCE(P.TIPO2, '') END AS TIPO2, "
             "SUM(CASE WHEN P.%2 = 'X' THEN 1 ELSE 0 END) AS QTD_X, SUM(CASE WHEN P.%2 = 'S' THEN 1 ELSE 0 END) AS QTD_S "
             "FROM TCE_PROTOCOLO P WHERE P.EMPRESA = :EMPRESA AND P.TABELA IN %3 GROUP BY 1, 2, 3")
        .arg(vazios.join(Q(", ")), aColuna, kTabelasAtos);
}

// Neither TIPO2 nor the supplier is part of the condition, so every row of the bid under that
// TIPO1 is reset; for 'DILIC' this includes the rows of the credentialed suppliers.
QString ReabreProcesso()
{
    return Q("UPDATE TCE_PROTOCOLO SET ENVIOU = 'N', RETORNO_REGINF = NULL "
             "WHERE TABELA = 'CADLIC' AND TIPO1 = :TIPO1 AND CHAVE = :CHAVE");
}

// The earliest date is taken over all publications of the contract, and each one on that date is
// flagged. With two on 5 March and one on 9 March, the first two get 'S'. Contracts whose sent row
// has no DATA are not touched.
QString ReparaPublicacoesContrato()
{
    return Q("UPDATE CONTRATOS_PUBLICACOES A SET A.ENVIA_TCE = 'S' WHERE EXISTS (SELECT 1 FROM TCE_PROTOCOLO P "
             "WHERE P.TABELA = 'CONTRATOS' AND P.CHAVE = CAST(A.FK_CONTRATOS AS VARCHAR(30)) AND P.ENVIOU = 'S' "
             "AND P.DATA <= DATE '2025-02-26') AND A.DTPUB = (SELECT MIN(B.DTPUB) FROM CONTRATOS_PUBLICACOES B "
             "WHERE B.FK_CONTRATOS = A.FK_CONTRATOS)");
}

} // namespace atos::sql
