/*
 * Builds the JSON of one commitment for e-Talvor, checks its record beforehand and writes its
 * receipt afterwards. FOrigemEx and FRESTO choose the query (extra origin, remaining balance or,
 * with neither set, the current commitment), and ValidaDados and MontaJson both read the record
 * through LeRegistro. The record's RESTO column then picks MontaAtual or MontaResto, and both
 * finish in MontaFinal. MontaJson leaves the exercise, the entity, the key and the three S/N
 * letters on the object; GravaProtocolo stores the letters, so it has to follow the MontaJson call
 * of the same record.
 */
#include "reporting/execucao/EtalvorJsonEmpenho.h"
#include "reporting/execucao/EtalvorExecucaoComum.h"

#include "data/CadCli.h"
#include "data/FuncoesGerais.h"
#include "data/Interposers.h"
#include "platform/rtl/Format.h"
#include "reporting/core/LayoutEtalvor.h"

#include <QDate>

#include <stdexcept>

namespace {

const QString kCR = QStringLiteral("\r");
// These three texts are both values sent and markers tested in the code, and the queries repeat
// them as literals. A change of wording must be made in both places, or a record without a bid,
// contract or agreement would be taken as having one.
const QString kSemLicitacao = QStringLiteral("Sem Licitação");
const QString kSemContrato = QStringLiteral("Sem Contrato");
const QString kSemConvenio = QStringLiteral("Sem Convênio");

// Columns of the record queries shared by the current and the remaining-balance modes.
const QString kJoinsDespes = QStringLiteral(
    "FROM DESPES A "
    "JOIN DESDIS B ON B.PK_DESDIS = A.FK_DESDIS "
    "JOIN DESFOR C ON C.PK_DESFOR = A.FK_DESFOR "
    "JOIN TABUNIDADE H ON H.PK_TABUNIDADE = B.FK_TABUNIDADE "
    "LEFT JOIN CADLICITACAO D ON D.PK_CADLICITACAO = A.FK_CADLICITACAO "
    "LEFT JOIN CADLIC E ON E.PK_CADLIC = D.FK_CADLIC "
    "LEFT JOIN CONTRATOS F ON F.PK_CONTRATOS = A.FK_CONTRATOS "
    "LEFT JOIN CONTRATOSADITAMENTO CA ON CA.PK_CONTRATOSADITAMENTO = A.FK_CONTRATOSADITAMENTO "
    "LEFT JOIN CADCONV N ON N.PK_CADCONV = A.FK_CADCONV "
    "LEFT JOIN TCE_PROTOCOLO J ON J.TABELA = 'CADLIC' AND J.CHAVE = CAST(E.PK_CADLIC AS VARCHAR(30)) "
    "  AND J.TIPO1 IN ('DILIC', 'PPUB') "
    "LEFT JOIN TCE_PROTOCOLO K ON K.TABELA = 'CONTRATOS' AND K.CHAVE = CAST(F.PK_CONTRATOS AS VARCHAR(30)) "
    "LEFT JOIN TCE_PROTOCOLO O ON O.TABELA = 'CADCONV' AND O.CHAVE = CAST(N.PK_CADCONV AS VARCHAR(30)) "
    "LEFT JOIN TABUNIDADE Q ON Q.CODLO = A.CODLO_ANT ");

// Aliases L (protocol) and P (action type) are not joined in kJoinsDespes: each query adds its
// own, because the match differs by mode. The list ends with a comma, so more columns must follow
// it. RESTO depends on the account prefix 3211 and not on the mode, and ANO falls back to the year
// of DATAE when ANO_RESTO is null.
const QString kColunasComuns = QStringLiteral(
    "L.ENVIOU, "
    "CASE WHEN SUBSTRING(B.BALCO FROM 1 FOR 4) = '3211' THEN 'S' ELSE 'N' END AS RESTO, "
    "B.EMPRESA, A.NEMPG, A.DATAE, A.PRODU AS HISTO, A.DESDOBRO, A.CATEC_ANT2, A.CATEC_ANT, A.CFPRO_ANT, "
    "B.FONINDUSO, B.FONGRUPO, B.FONCODIGO, A.FRI, A.FRG, A.FRC, C.AUDESP_NUMERO AS CIC, C.NOME, "
    "C.CODTIP, A.TPEM, A.TPEM_RESTO, 'N' AS PRESTCONT, H.CODETALVOR, Q.CODETALVOR AS CODETALVOR_ANT, "
    "COALESCE(A.ANO_RESTO, EXTRACT(YEAR FROM A.DATAE)) AS ANO, "
    "SUBSTRING(A.CFPRO_ANT FROM 14 FOR 3) AS PROJATIV_ANT, "
    "P.TIPOACAO AS TIPO_ACAO_RESTO, "
    "COALESCE(J.RETORNO_REGINF, '') AS TCE_LICIT_ID, COALESCE(E.ANO, 0) AS ANO_LICIT, "
    "COALESCE(K.RETORNO_REGINF, '') AS TCE_CONTRATO_ID, COALESCE(O.RETORNO_REGINF, '') AS TCE_CONVENIO_ID, "
    "F.CONTRATO_XML, F.CONTRATONUM, F.ANO AS ANO_CONTRATO, F.CODIGO AS CODIGO_CONTRATO, "
    "CA.CODTCE AS CODTCE_ADITAMENTO, CA.TERMO AS TERMO_ADITAMENTO, CA.CONTRATO AS CONTRATO_ADITAMENTO, ");

// Counts from 1, like SUBSTRING in the queries, so positions can be compared directly. A text that
// is too short gives a shorter or empty part instead of an error: mid("2023", 3, 2) is "23", and
// mid("2", 3, 2) is empty.
QString mid(const QString& s, int inicio1, int n)
{
    return s.mid(inicio1 - 1, n);
}

// Works like the SQL || operator: one null part makes the whole result null, which lets primeiro
// move on to its next option. A part that is present but empty does not have this effect.
std::optional<QString> concat(std::initializer_list<std::optional<QString>> partes)
{
    QString r;
    for (const auto& p : partes) {
        if (!p)
            return std::nullopt;
        r += *p;
    }
    return r;
}

// Works like COALESCE: the first option that is not null wins, even when it is an empty text.
QString primeiro(std::initializer_list<std::optional<QString>> opcoes, const QString& padrao)
{
    for (const auto& o : opcoes)
        if (o)
            return *o;
    return padrao;
}

// Treats null and blank alike, unlike concat and primeiro, which look at null alone.
bool vazio(const std::optional<QString>& s)
{
    return !s || s->trimmed().isEmpty();
}

// "OR" -> "01", "ES" -> "02", "GL" -> "03", anything else -> aOutro.
QString tipoEmpenho(const QString& aTpem, const QString& aOutro)
{
    const QString t = aTpem.trimmed();
    if (t == u"OR")
        return QStringLiteral("01");
    if (t == u"ES")
        return QStringLiteral("02");
    if (t == u"GL")
        return QStringLiteral("03");
    return aOutro;
}

// Person type with "01" and "02" swapped (also when stored without the leading zero).
QString tipoPessoa(const QString& aCodtip)
{
    const QString t = aCodtip.trimmed();
    if (t == u"01" || t == u"1")
        return QStringLiteral("02");
    if (t == u"02" || t == u"2")
        return QStringLiteral("01");
    return t;
}

// The five parts of the classification and the columns they came from (named in messages).
struct Classificacao {
    QString categoria, grupo, modalidade, elemento, detalhe;
    QString origem;
};

// Cuts by fixed positions and skips the separators at 2, 4, 7 and 10 without checking them:
// "3.3.90.30.01" gives 3, 3, 90, 30 and 01. The text must therefore be stored with its separators.
// A short one leaves the last parts empty, and the builders report those as missing.
Classificacao partesCatec(const QString& c, const QString& aColuna)
{
    return {mid(c, 1, 1), mid(c, 3, 1), mid(c, 5, 2), mid(c, 8, 2), mid(c, 11, 2), aColuna};
}

} // namespace

// ---------------------------------------------------------------------------------------------

QString NumeroContratoEtalvor(const QString& aContratoXml, const QString& aCodigo, qint64 aAnoContrato,
                              const QString& aContratoNum)
{
    // A number in CONTRATO_XML wins whenever it is not blank. Otherwise the contract's year
    // decides: if NumeracaoEtalvor refuses it, the code goes out unchanged; if it accepts it, the
    // result is the number plus the two-digit year, so number 15 of 2023 gives "15/23".
    if (!aContratoXml.trimmed().isEmpty())
        return aContratoXml;
    if (!NumeracaoEtalvor(aAnoContrato))
        return aCodigo;
    return aContratoNum + u'/' + mid(QString::number(aAnoContrato), 3, 2);
}

// ---------------------------------------------------------------------------------------------

QString TEtalvorJsonEmpenho::TabelaProtocolo() const
{
    // Current and remaining-balance commitments share the name DESPES; the queries tell their
    // protocol rows apart by TIPO1, which is blank or 'RESTO'.
    return FOrigemEx ? QStringLiteral("DESPES_RETENCAO_SALDO") : QStringLiteral("DESPES");
}

QString TEtalvorJsonEmpenho::GetURI()
{
    // The path depends on LExercicio, which MontaJson sets before it builds the record.
    return CaminhoEtalvor(LExercicio, QStringLiteral("/execucaoorcamentaria/empenho/enviar"));
}

ParamList TEtalvorJsonEmpenho::ParametrosSQL(const QString& aFiltro) const
{
    ParamList p{{QStringLiteral("FILTRO"), aFiltro.trimmed()}};
    // These are the two queries that name :ENTIDADE. In both modes FEntidade must be filled before
    // the read, because MontaJson takes it from the record only afterwards. A text that is not a
    // number is bound as null: the remaining-balance query then finds no row, while the
    // extra-origin query still finds the record but not its protocol row, so it does not show as
    // sent.
    if (FOrigemEx || FRESTO) {
        const auto entidade = TryStrToInt(FEntidade.trimmed());
        p.push_back({QStringLiteral("ENTIDADE"), entidade ? QVariant(*entidade) : QVariant()});
    }
    return p;
}

QString TEtalvorJsonEmpenho::MontaSQL(const QString&)
{
    // The aliases repeat the column names of the other two queries, so the same builder can read
    // this record. RESTO is the constant 'S', which sends it to MontaResto, and fixed texts stand
    // for the bid, contract and agreement. The creditor's name comes from a FIRST 1 subquery
    // because a join on the identifier would repeat the record if several DESFOR rows shared it.
    if (FOrigemEx) {
        return QStringLiteral(
            "SELECT L.ENVIOU, 'S' AS RESTO, B.EMPRESA, A.PK_DESPES_RETENCAO_SALDO, A.NEMPG, "
            "A.DATAEMP AS DATAE, 'Origem Extra' AS HISTO, A.VALORRETIDO AS VADEM, A.CATEC AS CATEC_ANT2, "
            "A.CFPRO AS CFPRO_ANT, A.FRI, A.FRG, A.FRC, A.FORN_IDENT AS CIC, "
            "(SELECT FIRST 1 DF.NOME FROM DESFOR DF WHERE DF.AUDESP_NUMERO = A.FORN_IDENT) AS NOME, "
            "A.FORN_TIPO AS CODTIP, A.TPEM AS TPEM_RESTO, 'N' AS PRESTCONT, D.CODETALVOR, "
            "D.CODETALVOR AS CODETALVOR_ANT, A.ANO_EMPENHO AS ANO, "
            "SUBSTRING(A.CFPRO FROM 13 FOR 4) AS PROJATIV, SUBSTRING(A.CFPRO FROM 13 FOR 4) AS PROJATIV_ANT, "
            "P.APENAS_ACAO, P.TIPOACAO, P.TIPOACAO AS TIPO_ACAO_RESTO, "
            "'Sem Licitação' AS PROCLIC, '' AS TCE_LICIT_ID, 'N' AS CARONA, 'Sem Contrato' AS CONTRATOOUTERMO, "
            "'Sem Convênio' AS CONVENIO "
            "FROM DESPES_RETENCAO_SALDO A "
            "JOIN EXTRA B ON B.PK_EXTRA = A.FK_EXTRA "
            "JOIN CONPLA_TCE C ON B.BALCO_TCE = C.BALCO "
            "LEFT JOIN TABUNIDADE D ON A.CODLO = D.CODLO "
            "LEFT JOIN TCE_PROTOCOLO L ON L.TABELA = 'DESPES_RETENCAO_SALDO' AND L.EMPRESA = :ENTIDADE "
            "  AND L.CHAVE = CAST(A.PK_DESPES_RETENCAO_SALDO AS VARCHAR(30)) "
            "LEFT JOIN TCEKV_TIPOACAO P ON P.FUNCAO = SUBSTRING(A.CFPRO FROM 1 FOR 2) "
            "  AND P.SUBFUNCAO = SUBSTRING(A.CFPRO FROM 4 FOR 3) AND P.PROJATIV = SUBSTRING(A.CFPRO FROM 13 FOR 4) "
            "  AND P.DB = A.DB AND P.EMPRESA = B.EMPRESA "
            "WHERE A.PK_DESPES_RETENCAO_SALDO = :FILTRO");
    }
    // VADEM is the sum over the rows with the same PKEMPR, and DISTINCT then folds the rows that
    // are equal: amounts of 100.00 and 50.00 become one row of 150.00. Rows that differ in another
    // selected column stay separate. The sum runs after the joins, so a new join that repeats a
    // row would count its amount twice.
    if (FRESTO) {
        return QStringLiteral("SELECT DISTINCT ") + kColunasComuns
               + QStringLiteral(
                   "A.PKEMPR, SUM(A.VADEM) OVER (PARTITION BY A.PKEMPR) AS VADEM, "
                   "B.CATEGORIA, B.GRUPO, B.MODALIDADE, B.ELEMENTO, P.APENAS_ACAO, "
                   "COALESCE(E.PROCLIC, 'Sem Licitação') AS PROCLIC, N.CONVENIO AS CONVENIO_CADCONV ")
               + kJoinsDespes
               + QStringLiteral(
                   "LEFT JOIN TCE_PROTOCOLO L ON L.TABELA = 'DESPES' AND L.CHAVE = CAST(A.PKEMPR AS VARCHAR(30)) "
                   "  AND L.TIPO1 = 'RESTO' AND L.EMPRESA = B.EMPRESA "
                   "LEFT JOIN TCEKV_TIPOACAO P ON P.FUNCAO = SUBSTRING(A.CFPRO_ANT FROM 1 FOR 2) "
                   "  AND P.SUBFUNCAO = SUBSTRING(A.CFPRO_ANT FROM 4 FOR 3) "
                   "  AND P.PROJATIV = SUBSTRING(A.CFPRO_ANT FROM 13 FOR 4) "
                   "  AND P.PROGRAMA = SUBSTRING(A.CFPRO_ANT FROM 8 FOR 4) "
                   "  AND P.DB = A.DB AND P.EMPRESA = B.EMPRESA "
                   "WHERE NOT EXISTS (SELECT 1 FROM EXTRA X WHERE X.PK_EXTRA = B.FK_EXTRA AND X.BALCO <> '321101') "
                   "  AND B.EMPRESA = :ENTIDADE AND A.PKEMPR = :FILTRO");
    }
    return QStringLiteral("SELECT ") + kColunasComuns
           + QStringLiteral(
               "A.PK_DESPES, A.PKEMP, A.VADEM, A.CATEGORIA, A.GRUPO, A.MODALIDADE, A.ELEMENTO, "
               "SUBSTRING(B.PROJATIV FROM 2 FOR 3) AS PROJATIV, SUBSTRING(B.PROJATIV FROM 1 FOR 1) AS CODACAO, "
               "R.TIPO AS TIPO_PROJATIV, I.APENAS_ACAO, I.TIPOACAO, "
               "COALESCE(D.CODTCE, E.PROCLIC, 'Sem Licitação') AS PROCLIC, "
               "COALESCE(E.EMPRESA, D.EMPRESA) AS EMPRESA_LIC, "
               "COALESCE((SELECT FIRST 1 T.CGC FROM TABEMPRESA T WHERE T.EMPRESA = COALESCE(E.EMPRESA, B.EMPRESA)), '') "
               "  AS CNPJ_LIC, "
               "E.CARONA, E.PROCLIC_ORGAO_CARONA, F2.INSMF AS DOCUMENTO_CARONA, "
               "A.TERMO AS TERMO_EMPENHO, A.TCEMT_DIVIDA, N.NUMCONV AS CONVENIO_CADCONV ")
           + kJoinsDespes
           + QStringLiteral(
               "LEFT JOIN TCE_PROTOCOLO L ON L.TABELA = 'DESPES' AND L.CHAVE = CAST(A.PK_DESPES AS VARCHAR(30)) "
               "  AND COALESCE(L.TIPO1, '') = '' "
               "LEFT JOIN TCEKV_TIPOACAO P ON P.FUNCAO = SUBSTRING(A.CFPRO_ANT FROM 1 FOR 2) "
               "  AND P.SUBFUNCAO = SUBSTRING(A.CFPRO_ANT FROM 4 FOR 3) "
               "  AND P.PROJATIV = SUBSTRING(A.CFPRO_ANT FROM 13 FOR 4) "
               "  AND P.DB = A.DB AND P.EMPRESA = B.EMPRESA "
               "LEFT JOIN DESFOR F2 ON F2.CODIF = E.CODIF_ORGAO_CARONA "
               "LEFT JOIN TCEKV_TIPOACAO I ON I.FK_TABPROGRAMA = B.FK_TABPROGRAMA AND I.FK_TABFUNCAO = B.FK_TABFUNCAO "
               "  AND I.FK_TABSUBFUNCAO = B.FK_TABSUBFUNCAO AND I.PROJATIV = B.PROJATIV AND I.EMPRESA = B.EMPRESA "
               "LEFT JOIN TABPROJATIV R ON R.PROJATIV = B.PROJATIV "
               "LEFT JOIN TABEMPRESA S ON B.EMPRESA = S.EMPRESA ")
           + (FPKEMP ? QStringLiteral("WHERE A.PKEMP = :FILTRO") : QStringLiteral("WHERE A.PK_DESPES = :FILTRO"));
}

TEtalvorJsonPadrao::TChaveRegistro TEtalvorJsonEmpenho::Chave(const QString& aFiltro) const
{
    // The tests follow the same order as MontaSQL, so the column named here is the one its WHERE
    // compares with :FILTRO. Both must change together.
    const QString coluna = FOrigemEx ? QStringLiteral("PK_DESPES_RETENCAO_SALDO")
                           : FRESTO  ? QStringLiteral("PKEMPR")
                           : FPKEMP  ? QStringLiteral("PKEMP")
                                     : QStringLiteral("PK_DESPES");
    return {{coluna}, {aFiltro}};
}

TRegistroEtalvor TEtalvorJsonEmpenho::LeRegistro(const QString& aFiltro)
{
    return RegistroDoDocumento(Chave(aFiltro), MontaSQL(aFiltro), ParametrosSQL(aFiltro));
}

bool TEtalvorJsonEmpenho::ValidaDados(int, const QString& aFiltroRegistro, QStringList& aMensagensRetorno)
{
    // Cleared here, whereas MontaJson only appends to the list it receives.
    aMensagensRetorno.clear();
    const TRegistroEtalvor r = LeRegistro(aFiltroRegistro);
    // ENVIOU comes from the protocol row joined for the mode in use, so "already sent" refers to
    // that mode alone. The other lines name the columns the send cannot do without.
    Verifica(r,
             {{TVerificacao::Igual, "ENVIOU", kCR + QStringLiteral("Este empenho já foi enviado!"), "S"},
              {TVerificacao::Vazio, "CIC", kCR + QStringLiteral("O CPF/CNPJ do Fornecedor do empenho deve ser preenchido!")},
              {TVerificacao::Vazio, "NOME", kCR + QStringLiteral("O Nome do Fornecedor do empenho deve ser preenchido!")},
              {TVerificacao::Vazio, "HISTO", kCR + QStringLiteral("O Histórico do empenho deve ser preenchido!")},
              {TVerificacao::Vazio, "DATAE", kCR + QStringLiteral("A Data do empenho deve ser preenchida!")},
              {TVerificacao::Vazio, "VADEM", kCR + QStringLiteral("O Valor do empenho deve ser preenchido!")}},
             aMensagensRetorno);
    // The extra-origin query has no CONVENIO_CADCONV column, so the marker text is used directly
    // in that mode.
    const QString convenio = FOrigemEx ? kSemConvenio
                                       : primeiro({r.Opcional(QStringLiteral("CONVENIO_CADCONV"))}, kSemConvenio);
    // An agreement must have been sent before the commitment that cites it, and its returned id is
    // the proof. Remaining balances are exempt because MontaResto sends the "no agreement" text
    // for them.
    if (convenio.trimmed() != kSemConvenio && r.Aparado(QStringLiteral("RESTO")) != u"S"
        && r.Aparado(QStringLiteral("TCE_CONVENIO_ID")).isEmpty())
        aMensagensRetorno.append(kCR + QStringLiteral("O Convênio: ") + convenio.trimmed()
                                 + QStringLiteral(", que esta vinculada ao empenho não foi enviada ao e-Talvor!") + kCR
                                 + QStringLiteral("    -- Faça o Envio do registro do Convênio para o e-Talvor"));
    return aMensagensRetorno.isEmpty();
}

namespace {

// "A" + the number of characters 1-5 of the amendment's TERMO + "/" + characters 7-8; null
// without an amendment.
std::optional<QString> parteAditamento(const TRegistroEtalvor& r)
{
    const auto termo = r.Opcional(QStringLiteral("TERMO_ADITAMENTO"));
    if (!termo)
        return std::nullopt;
    // The number conversion drops leading zeros: a TERMO of "00003/21" gives "A3/21".
    return QStringLiteral("A") + QString::number(r.InteiroDe(mid(*termo, 1, 5), QStringLiteral("TERMO_ADITAMENTO")))
           + u'/' + mid(*termo, 7, 2);
}

// Contract or amendment reported with the commitment (current and remaining-balance rules).
QString contratoOuTermo(const TRegistroEtalvor& r, bool aResto)
{
    const auto xml = r.Opcional(QStringLiteral("CONTRATO_XML"));
    const auto codigo = r.Opcional(QStringLiteral("CODIGO_CONTRATO"));
    const auto numero = r.Opcional(QStringLiteral("CONTRATONUM"));
    const auto anoTexto = r.Opcional(QStringLiteral("ANO_CONTRATO"));
    const qint64 ano = r.InteiroOpcional(QStringLiteral("ANO_CONTRATO")).value_or(0);
    const auto aditamento = parteAditamento(r);
    // True when the number has to be composed from CONTRATONUM and a year, because the contract's
    // year is accepted and there is no XML number. Without a contract the year counts as 0.
    const bool numeradoSemXml = NumeracaoEtalvor(ano) && vazio(xml);
    if (aResto) {
        // Here the year comes from characters 6 and 7 of the contract's code and not from its year
        // column: code "0012/21" gives "21", and with number 12 the result is "12/21".
        const auto codigoAno = codigo ? std::optional<QString>(mid(*codigo, 6, 2)) : std::nullopt;
        // The amendment goes ahead of the contract. If its contract text or its TERMO is null, the
        // whole value is null and the contract itself is used.
        const auto adit = concat({r.Opcional(QStringLiteral("CONTRATO_ADITAMENTO")), aditamento});
        if (numeradoSemXml)
            return primeiro({adit, concat({numero, QStringLiteral("/"), codigoAno})}, kSemContrato);
        return primeiro({adit, xml, codigo}, kSemContrato);
    }
    const auto yy = anoTexto ? std::optional<QString>(mid(anoTexto->trimmed(), 3, 2)) : std::nullopt;
    const auto codtce = r.Opcional(QStringLiteral("CODTCE_ADITAMENTO"));
    const bool termoVazio = vazio(r.Opcional(QStringLiteral("TERMO_EMPENHO")));
    // With no TERMO on the commitment the amendment columns are ignored, and the plain number goes
    // out: number 15 of 2023 gives "15/23".
    if (numeradoSemXml && termoVazio)
        return primeiro({concat({numero, QStringLiteral("/"), yy})}, kSemContrato);
    // With a TERMO, the amendment's own CODTCE wins. Without it the parts are joined, so number 15
    // of 2023 with TERMO "00003/21" gives "15/23A3/21". A null amendment makes that option null,
    // and the search goes on to the XML number and the code.
    if (numeradoSemXml)
        return primeiro({codtce, concat({numero, QStringLiteral("/"), yy, aditamento}), xml, codigo}, kSemContrato);
    // Reached when an XML number exists or the year is not accepted. The base is then a ready
    // number, so only the amendment part is added to it.
    const std::optional<QString> base = xml ? xml : codigo;
    return primeiro({codtce, concat({base, aditamento}), xml, codigo}, kSemContrato);
}

} // namespace

// Picks the bid reference in order of precedence: a bid joined from another body, a bid of another
// entity, the returned id, and last the plain process number. The first two put the owner's
// document and "#" before the number, to tell apart equal numbers of different owners.
QString TEtalvorJsonEmpenho::NumeroEdital(const TRegistroEtalvor& r)
{
    const QString proclic = r.Texto(QStringLiteral("PROCLIC"));
    if (r.Aparado(QStringLiteral("CARONA")) == u"S") {
        // Set here as well as in MontaJson, because CARONA can be 'S' while PROCLIC holds the "no
        // bid" text. GravaProtocolo stores the letter, so this must run before it.
        LLicitacao = QStringLiteral("S");
        return PegaNumero(r.Texto(QStringLiteral("DOCUMENTO_CARONA"))) + u'#'
               + r.Texto(QStringLiteral("PROCLIC_ORGAO_CARONA"));
    }
    // The test on PROCLIC is needed because EMPRESA_LIC has no value when there is no bid and
    // would then differ from EMPRESA.
    if (r.Aparado(QStringLiteral("EMPRESA_LIC")) != r.Aparado(QStringLiteral("EMPRESA")) && proclic != kSemLicitacao)
        return PegaNumero(r.Texto(QStringLiteral("CNPJ_LIC"))) + u'#' + proclic;
    const QString idLicitacao = r.Aparado(QStringLiteral("TCE_LICIT_ID"));
    if (!idLicitacao.isEmpty())
        return idLicitacao;
    // ANO_LICIT is 0 when no CADLIC row is linked; PROCLIC then goes out as it is, which may be
    // the marker text itself. A bid with no returned id whose year is not accepted is reported as
    // "Sem Licitação".
    const qint64 anoLicit = r.InteiroOpcional(QStringLiteral("ANO_LICIT")).value_or(0);
    if (NumeracaoEtalvor(anoLicit) || anoLicit == 0)
        return proclic;
    return kSemLicitacao;
}

QString TEtalvorJsonEmpenho::ReferenciaDivida(const QString& aPKDIV)
{
    const TRegistroEtalvor d = AbreRegistro(
        QStringLiteral("SELECT A.LEI, EXTRACT(YEAR FROM A.LEI_DATA) AS ANO_LEI, B.ANO, B.CODIGO, B.CONTRATONUM, "
                       "B.CONTRATO_XML, A.TIPO_TCE FROM DIVIDA A JOIN CONTRATOS B ON B.CODIGO = A.CONTRATO "
                       "WHERE A.PKDIV = :PKDIV"),
        {{QStringLiteral("PKDIV"), aPKDIV.trimmed()}}, QStringLiteral("DIVIDA PKDIV ") + aPKDIV.trimmed());
    // With no matching debt the reference is an empty text, and no message is added.
    if (!d.Encontrado())
        return QString();
    const QString contrato = NumeroContratoEtalvor(d.Texto(QStringLiteral("CONTRATO_XML")), d.Texto(QStringLiteral("CODIGO")),
                                                   d.InteiroOpcional(QStringLiteral("ANO")).value_or(0),
                                                   d.Texto(QStringLiteral("CONTRATONUM")));
    // The parts are joined by width, without separators: the law's year, the law in 16 characters,
    // the contract's year, the contract in 16 and the type. A law "123" is preceded by 13 spaces.
    // rightJustified pads but does not cut, so a text longer than 16 would move the parts after
    // it.
    return d.Texto(QStringLiteral("ANO_LEI")) + d.Texto(QStringLiteral("LEI")).rightJustified(16, u' ')
           + d.Texto(QStringLiteral("ANO")) + contrato.rightJustified(16, u' ') + d.Texto(QStringLiteral("TIPO_TCE"));
}

bool TEtalvorJsonEmpenho::MontaJson(int, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                                    Json::Value& aJson)
{
    // An error in the read or in a builder becomes one message and a false result, so the caller
    // does not have to catch std::exception.
    try {
        // Reset for each record: an 'S' left by the previous one would otherwise go into the next
        // receipt.
        LLicitacao = QStringLiteral("N");
        LContrato = QStringLiteral("N");
        LConvenio = QStringLiteral("N");
        // Set before the builders run, since MontaAtual chooses its layout keys by it.
        LExercicio = GetExercicio();
        const TRegistroEtalvor r = LeRegistro(aFiltroRegistro);
        // Filled only when it is empty, so it keeps the first record's entity if the object is
        // used for more records.
        if (FEntidade.isEmpty())
            FEntidade = r.Aparado(QStringLiteral("EMPRESA"));

        const bool resto = r.Aparado(QStringLiteral("RESTO")) == u"S";
        // The extra-origin query brings ready texts and none of the contract columns that
        // contratoOuTermo reads.
        const QString contrato = FOrigemEx ? r.Texto(QStringLiteral("CONTRATOOUTERMO")) : contratoOuTermo(r, FRESTO);
        const QString convenio = FOrigemEx
                                     ? r.Texto(QStringLiteral("CONVENIO"))
                                     : primeiro({r.Opcional(QStringLiteral("CONVENIO_CADCONV"))}, kSemConvenio);
        // The letters come from exact comparisons with the marker texts, whichever builder runs
        // next.
        if (r.Texto(QStringLiteral("PROCLIC")) != kSemLicitacao)
            LLicitacao = QStringLiteral("S");
        if (contrato != kSemContrato)
            LContrato = QStringLiteral("S");
        if (convenio != kSemConvenio)
            LConvenio = QStringLiteral("S");

        // The column decides here, not FRESTO, because extra-origin records also carry 'S'.
        if (resto)
            MontaResto(r, aMensagensRetorno, aJson);
        else
            MontaAtual(r, aMensagensRetorno, aJson, contrato, convenio);
    } catch (const std::exception& e) {
        aMensagensRetorno.append(QStringLiteral("Erro ao enviar empenho: ") + QString::fromUtf8(e.what()));
        return false;
    }
    // The builders go on after a missing value and collect the messages, so aJson may be partly
    // filled when the result is false. Messages already in the list on entry also make it false.
    return aMensagensRetorno.isEmpty();
}

void TEtalvorJsonEmpenho::MontaAtual(const TRegistroEtalvor& r, QStringList& aMensagens, Json::Value& aJson,
                                     const QString& aContrato, const QString& aConvenio)
{
    const QString catec2 = r.Aparado(QStringLiteral("CATEC_ANT2"));
    Classificacao c = partesCatec(catec2, QStringLiteral("CATEC_ANT2"));
    // The sources are not mixed: either all five parts come from CATEC_ANT2 or, when it is blank,
    // all come from the separate columns. origem keeps track of which, for the error texts.
    if (catec2.isEmpty())
        c = {r.Texto(QStringLiteral("CATEGORIA")), r.Texto(QStringLiteral("GRUPO")), r.Texto(QStringLiteral("MODALIDADE")),
             r.Texto(QStringLiteral("ELEMENTO")), r.Texto(QStringLiteral("DESDOBRO")),
             QStringLiteral("CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO")};
    // A blank part adds its message and leaves the key out, so one pass reports all the missing
    // parts. The value goes out as an integer, which turns "01" into 1; MontaResto sends the same
    // keys as text and keeps the zero.
    const auto parteInteira = [&](const char* chave, const QString& texto, const QString& mensagem) {
        if (texto.trimmed().isEmpty())
            aMensagens.append(kCR + mensagem);
        else
            aJson[chave] = Json::Int(r.InteiroDe(texto, QString::fromLatin1(chave) + QStringLiteral(" (") + c.origem + u')'));
    };

    parteInteira("categoriaEconomica", c.categoria,
                 QStringLiteral("O Código da Categoria Econômica da ficha do empenho deve ser preenchido!"));

    const QString tipoAcao = r.Aparado(QStringLiteral("TIPOACAO"));
    const QString projativ = r.Texto(QStringLiteral("PROJATIV"));
    // The action code is the type alone when APENAS_ACAO is 'S'. Otherwise it is two digits of
    // type and four of PROJATIV: type 1 with "045" gives "010045". Without a type no code can be
    // formed, so a message says where to register it.
    if (!tipoAcao.isEmpty()) {
        aJson["codigoAcao"] = Json::Text(r.Aparado(QStringLiteral("APENAS_ACAO")) == u"S"
                                             ? tipoAcao
                                             : ZerosEsquerda(2, tipoAcao) + ZerosEsquerda(4, projativ));
    } else {
        aMensagens.append(kCR + QStringLiteral("Tipo Ação Vazio!!") + kCR + QStringLiteral("    --Verifique a Projativ ")
                          + projativ
                          + QStringLiteral(" No seguinte caminho -> Modulo e-Talvor -> Configurações Iniciais -> Tipo Ações"));
    }

    const QString fonte = r.Texto(QStringLiteral("FONCODIGO"));
    aJson["codigoAcompanhamentoExecucaoOrcamentaria"] = Json::Text(fonte == u"0000" ? QStringLiteral("7000") : fonte);
    aJson["codigoCicCredor"] = Json::Text(r.Texto(QStringLiteral("CIC")));
    if (LayoutV2(LExercicio)) {
        aJson["codigoDesdobramentoAcao"] = Json::Text(r.Texto(QStringLiteral("CODACAO")));
        // Sent only when the commitment has a TERMO. It carries the contract's own number without
        // the amendment, while numeroContratoOuAditivo below may carry the amendment.
        if (!r.Vazio(QStringLiteral("TERMO_EMPENHO")))
            aJson["numeroContratoSuperior"] = Json::Text(NumeroContratoEtalvor(
                r.Texto(QStringLiteral("CONTRATO_XML")), r.Texto(QStringLiteral("CODIGO_CONTRATO")),
                r.InteiroOpcional(QStringLiteral("ANO_CONTRATO")).value_or(0), r.Texto(QStringLiteral("CONTRATONUM"))));
    }
    aJson["dataEmpenho"] = Json::Text(r.Data(QStringLiteral("DATAE")));
    // A longer history is cut at 254 characters, and no message tells the user.
    aJson["descricaoHistorico"] = Json::Text(r.Texto(QStringLiteral("HISTO")).left(254));
    parteInteira("detalhamentoElemento", c.detalhe,
                 QStringLiteral("O Código do Detalhamento do Elemento do empenho deve ser preenchido!"));
    parteInteira("elemento", c.elemento, QStringLiteral("O Código do Elemento da ficha do empenho deve ser preenchido!"));
    aJson["especificacaoDestinacaoRecurso"] = Json::Text(r.Texto(QStringLiteral("FONGRUPO")));
    aJson["grupoDestinacaoRecurso"] = Json::Text(r.Texto(QStringLiteral("FONINDUSO")));
    // Kept apart from parteInteira because this key is written through NumeroDe and not as
    // Json::Int; a blank part is handled in the same way.
    if (c.grupo.trimmed().isEmpty())
        aMensagens.append(kCR + QStringLiteral("O Código do Grupo Natureza da ficha do empenho deve ser preenchido!"));
    else
        aJson["grupoNatureza"] = r.NumeroDe(c.grupo, QStringLiteral("grupoNatureza (") + c.origem + u')');
    aJson["indicativoPrestacaoContas"] = Json::Text(r.Texto(QStringLiteral("PRESTCONT")));
    parteInteira("modalidadeAplicacao", c.modalidade,
                 QStringLiteral("O Código da Modalidade de Aplicação da ficha do empenho deve ser preenchido!"));
    aJson["nomeCredor"] = Json::Text(r.Texto(QStringLiteral("NOME")));
    // The key is left out when the commitment has no debt linked to it.
    if (!r.Vazio(QStringLiteral("TCEMT_DIVIDA")))
        aJson["numeroContratoDivida"] = Json::Text(ReferenciaDivida(r.Texto(QStringLiteral("TCEMT_DIVIDA"))));
    aJson["numeroContratoOuAditivo"] = Json::Text(aContrato);
    aJson["numeroConvenioOuAditivo"] = Json::Text(aConvenio);
    aJson["numeroEdital"] = Json::Text(NumeroEdital(r));

    const QString ano = r.Aparado(QStringLiteral("ANO"));
    const QString nempg = r.Aparado(QStringLiteral("NEMPG"));
    // When the commitment's year is accepted, NEMPG is sent as it is. Otherwise the year goes
    // before it, padded to twelve digits: ANO 2019 with NEMPG 345 gives 2019000000000345. That is
    // too long for a 32-bit integer, so it does not go through Json::Int.
    const bool numeroProprio = NumeracaoEtalvor(r.InteiroOpcional(QStringLiteral("ANO")).value_or(0));
    aJson["numeroEmpenho"] = r.NumeroDe(numeroProprio ? nempg : ano + ZerosEsquerda(12, nempg),
                                        QStringLiteral("numeroEmpenho (ANO, NEMPG)"));
    if (LayoutV2(LExercicio)) {
        const QString tipo = r.Aparado(QStringLiteral("TIPO_PROJATIV"));
        // A blank or any other type goes out as "9".
        aJson["tipoDesdobramentoAcao"] = Json::Text(tipo == u"1" || tipo == u"2" ? tipo : QStringLiteral("9"));
    }
    // For current commitments a TPEM that is not recognized counts as "01".
    MontaFinal(r, QStringLiteral("TPEM"), QStringLiteral("01"), QStringLiteral("CODETALVOR"), aMensagens, aJson);
    // The key is PK_DESPES even when the record was found by PKEMP, since the current query
    // matches its protocol row by PK_DESPES.
    FChave = r.Texto(QStringLiteral("PK_DESPES"));
}

void TEtalvorJsonEmpenho::MontaResto(const TRegistroEtalvor& r, QStringList& aMensagens, Json::Value& aJson)
{
    QString catec = r.Aparado(QStringLiteral("CATEC_ANT2"));
    QString origem = QStringLiteral("CATEC_ANT2");
    // The older CATEC_ANT is the only fallback here; the separate classification columns that
    // MontaAtual can use are not read.
    if (catec.isEmpty()) {
        catec = r.Aparado(QStringLiteral("CATEC_ANT"));
        origem = QStringLiteral("CATEC_ANT");
    }
    const Classificacao c = partesCatec(catec, origem);
    // Same handling of blanks as in MontaAtual, but the part stays text, so "01" goes out with its
    // zero.
    const auto parteTexto = [&](const char* chave, const QString& texto, const QString& mensagem) {
        if (texto.trimmed().isEmpty())
            aMensagens.append(kCR + mensagem);
        else
            aJson[chave] = Json::Text(texto);
    };

    parteTexto("categoriaEconomica", c.categoria,
               QStringLiteral("O Código da Categoria Econômica da ficha do empenho deve ser preenchido!"));
    const QString tipoAcao = r.Aparado(QStringLiteral("TIPO_ACAO_RESTO"));
    const QString projativAnt = r.Texto(QStringLiteral("PROJATIV_ANT"));
    // PROJATIV_ANT has three digits in the DESPES queries and four in the extra-origin one, so
    // type 1 gives "010045" or "012045". Without a type there is no message as in MontaAtual:
    // characters 13 to 16 of CFPRO_ANT are sent, so "04.122.0002.2045" gives "2045".
    if (!tipoAcao.isEmpty())
        aJson["codigoAcao"] = Json::Text(r.Aparado(QStringLiteral("APENAS_ACAO")) == u"S"
                                             ? tipoAcao
                                             : ZerosEsquerda(2, tipoAcao) + ZerosEsquerda(4, projativAnt));
    else
        aJson["codigoAcao"] = Json::Text(mid(r.Texto(QStringLiteral("CFPRO_ANT")), 13, 4));
    // The funding codes come from the FRI, FRG and FRC columns of the record itself, where
    // MontaAtual reads FONINDUSO, FONGRUPO and FONCODIGO from the budget line.
    const QString fonte = r.Texto(QStringLiteral("FRC"));
    aJson["codigoAcompanhamentoExecucaoOrcamentaria"] = Json::Text(fonte == u"0000" ? QStringLiteral("7000") : fonte);
    aJson["codigoCicCredor"] = Json::Text(r.Texto(QStringLiteral("CIC")));
    aJson["dataEmpenho"] = Json::Text(r.Data(QStringLiteral("DATAE")));
    aJson["descricaoHistorico"] = Json::Text(r.Texto(QStringLiteral("HISTO")).left(254));
    parteTexto("detalhamentoElemento", c.detalhe,
               QStringLiteral("O Código do Detalhamento do Elemento do empenho deve ser preenchido!"));
    parteTexto("elemento", c.elemento, QStringLiteral("O Código do Elemento da ficha do empenho deve ser preenchido!"));
    aJson["idUso"] = Json::Text(r.Texto(QStringLiteral("FRI")));
    aJson["especificacaoDestinacaoRecurso"] = Json::Text(r.Texto(QStringLiteral("FRG")));
    aJson["grupoDestinacaoRecurso"] = Json::Text(r.Texto(QStringLiteral("FRI")));
    parteTexto("grupoNatureza", c.grupo, QStringLiteral("O Código do Grupo Natureza da ficha do empenho deve ser preenchido!"));
    aJson["indicativoPrestacaoContas"] = Json::Text(r.Texto(QStringLiteral("PRESTCONT")));
    parteTexto("modalidadeAplicacao", c.modalidade,
               QStringLiteral("O Código da Modalidade de Aplicação da ficha do empenho deve ser preenchido!"));
    aJson["nomeCredor"] = Json::Text(r.Texto(QStringLiteral("NOME")));
    // Fixed texts, whatever the record holds. The letters MontaJson has set still tell whether a
    // contract, bid or agreement is linked, and they go into the receipt.
    aJson["numeroContratoOuAditivo"] = Json::Text(kSemContrato);
    aJson["numeroConvenioOuAditivo"] = Json::Text(kSemConvenio);
    aJson["numeroEdital"] = Json::Text(kSemLicitacao);
    // The year is put in front here without asking NumeracaoEtalvor: ANO 2018 with NEMPG 77 gives
    // 2018000000000077.
    aJson["numeroEmpenho"] = r.NumeroDe(r.Aparado(QStringLiteral("ANO")) + ZerosEsquerda(12, r.Aparado(QStringLiteral("NEMPG"))),
                                        QStringLiteral("numeroEmpenho (ANO, NEMPG)"));
    aJson["numeroProjetoAtividade"] = Json::Int(r.Inteiro(QStringLiteral("PROJATIV_ANT")));
    // The empty default means that an unrecognized TPEM_RESTO is not replaced by "01", as it would
    // be for a current commitment. The unit is the one linked to the commitment's earlier code.
    MontaFinal(r, QStringLiteral("TPEM_RESTO"), QString(), QStringLiteral("CODETALVOR_ANT"), aMensagens, aJson);
    // Each mode keeps the key that its own query compares with the protocol row's CHAVE.
    FChave = FOrigemEx ? r.Texto(QStringLiteral("PK_DESPES_RETENCAO_SALDO")) : r.Texto(QStringLiteral("PKEMPR"));
}

// Writes the closing keys that both builders share; the type and unit columns are parameters
// because they differ between the two. aTipoOutro is the type used when the column holds none of
// the three known codes.
void TEtalvorJsonEmpenho::MontaFinal(const TRegistroEtalvor& r, const QString& aColunaTipo, const QString& aTipoOutro,
                                     const QString& aColunaUnidade, QStringList& aMensagens, Json::Value& aJson)
{
    // The two-digit code becomes a number on the way out, so "ES" gives "02" and then 2. The
    // column name goes along for the error text.
    aJson["tipoEmpenho"] = Json::Int(r.InteiroDe(tipoEmpenho(r.Texto(aColunaTipo), aTipoOutro),
                                                 QStringLiteral("tipoEmpenho (") + aColunaTipo + u')'));
    aJson["tipoPessoaCredor"] = Json::Int(r.InteiroDe(tipoPessoa(r.Texto(QStringLiteral("CODTIP"))),
                                                      QStringLiteral("tipoPessoaCredor (CODTIP)")));
    // A missing unit is reported and the key left out, so MontaJson returns false for the record.
    if (r.Vazio(aColunaUnidade))
        aMensagens.append(kCR + execucao::MensagemSemUnidade());
    else
        aJson["unidadeOrcamentaria"] = Json::Text(r.UnidadeOrcamentaria(aColunaUnidade));
    aJson["valorEmpenho"] = Json::Amount(r.Valor(QStringLiteral("VADEM")));
}

void TEtalvorJsonEmpenho::GravaProtocolo()
{
    // Current: "Empenhos"; remaining balance: "Empenhos Restos"; extra origin: its own kind. Each
    // looks its row up among the rows marked and not yet sent.
    const QString tipo = FOrigemEx ? QStringLiteral("Saldo de Origem Extra(Empenho)")
                         : FRESTO  ? QStringLiteral("Empenhos Restos")
                                   : QStringLiteral("Empenhos");
    // Depends on the state left by the last MontaJson call. Building another record before this
    // one's receipt is written would store the wrong letters.
    TReciboProtocolo recibo = ReciboDoEnvio();
    recibo.Empresa = TryStrToInt(FEntidade.trimmed());
    recibo.SomentePendentes = true;
    recibo.Colunas = {{QStringLiteral("CONTRATO"), LContrato},
                      {QStringLiteral("LICITACAO"), LLicitacao},
                      {QStringLiteral("CONVENIO"), LConvenio}};
    execucao::GravaReciboProtocolo(*Conexao(), tipo, recibo);
}

QString TEtalvorJsonEmpenho::PegaDados(const QString& aTipo, const QString& aChave)
{
    // Any other name gives an empty text without a query. The caller must pass the second name
    // exactly as it is spelled here.
    if (aTipo != u"PK_DESPES" && aTipo != u"PK_DESPES_PROTOCLO")
        return QString();
    // One PKEMP can cover several DESPES rows; the order with FIRST 1 picks the lowest PK_DESPES.
    // The protocol value is a subquery, so a commitment without a protocol row still returns its
    // key.
    const TRegistroEtalvor r = AbreRegistro(
        QStringLiteral("SELECT FIRST 1 A.PK_DESPES, "
                       "(SELECT FIRST 1 L.RETORNO_REGINF FROM TCE_PROTOCOLO L WHERE L.TABELA = 'DESPES' "
                       "  AND L.CHAVE = CAST(A.PK_DESPES AS VARCHAR(30))) AS RETORNO_REGINF "
                       "FROM DESPES A JOIN DESDIS B ON B.PK_DESDIS = A.FK_DESDIS "
                       "WHERE A.PKEMP = :PKEMP ORDER BY A.PK_DESPES"),
        {{QStringLiteral("PKEMP"), aChave.trimmed()}}, QStringLiteral("PKEMP ") + aChave.trimmed());
    return r.Texto(aTipo == u"PK_DESPES" ? QStringLiteral("PK_DESPES") : QStringLiteral("RETORNO_REGINF"));
}
