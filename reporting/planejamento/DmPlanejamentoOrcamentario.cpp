/*
 * Builds the SQL of the planning record lists and carries the ticks made on their rows back to
 * TCE_PROTOCOLO. The texts share two builders, one for the mark columns and one for the join, and
 * the marking handlers must name the same table and kind as the join of their query, or a tick
 * lands on a row the list does not show. Plan and guidelines queries get their text from
 * CarregaDadosANO, which has to run before the plan query is opened. Posting a row runs its
 * handler, then MarcaLinha and MarcaProtocolo, which write through TProtocoloTCE. The options and
 * the indicator numbering use the same connection but none of the queries.
 */
#include "reporting/planejamento/DmPlanejamentoOrcamentario.h"

#include "data/CadCli.h"
#include "data/DmFD.h"
#include "data/Tdm.h"
#include "platform/rtl/Format.h"
#include "reporting/core/EtalvorJsonPadrao.h"
#include "reporting/core/LayoutEtalvor.h"
#include "reporting/core/ProtocoloTCE.h"

#include <QMap>

#include <stdexcept>

namespace {
#define Q QStringLiteral

// These two names must stay above the query constants: namespace-level constants of one source
// file are initialized in order of definition, and kLOA, kMetaRealizada and kLeiAlt pass them to
// protocolo() while being built.
const QString kTabelaPlano = Q("PPA_CADASTRO");
const QString kTabelaLei = Q("AUTORCAM");

// The columns every record query takes from its protocol row (alias p).
QString colunasProtocolo(const QString& p)
{
    // EMPRESA does not come from the record or its protocol row: it is the lowest TABEMPRESA code
    // with TIPO 1, the same on every row, and MarcaLinha hands it on with the marks.
    return SqlEnviar(p + Q(".ENVIOU")) + Q(" AS ENVIAR, ") + SqlEnviouTCE(p + Q(".ENVIOU")) + Q(" AS ENVIOU_TCE, ")
           + SqlEnviar(p + Q(".CANCELA")) + Q(" AS CANCELAR, ") + SqlEnviouTCE(p + Q(".CANCELA"))
           + Q(" AS CANCELOU_TCE, (SELECT MIN(EMPRESA) FROM TABEMPRESA WHERE TIPO = 1) AS EMPRESA, ") + p
           + Q(".RETORNO_REGINF, ") + p + Q(".PK_TCE_PROTOCOLO");
}

// The protocol row (alias B) of a record of aTabela / aTipo1 whose key is aChave.
QString protocolo(const QString& aTabela, const QString& aTipo1, const QString& aChave)
{
    // A left join keeps records that have no protocol row yet. CHAVE is text, so the numeric key
    // is cast before comparing. aChave goes in as an SQL expression, while the table and kind
    // become quoted literals: for kLOA the condition ends in B.TIPO1 = 'LOA' AND B.CHAVE =
    // CAST(A.PK_AUTORCAM AS VARCHAR(30)).
    return Q(" LEFT JOIN TCE_PROTOCOLO B ON B.TABELA = '%1' AND B.TIPO1 = '%2' AND B.CHAVE = CAST(%3 AS VARCHAR(30))")
        .arg(aTabela, aTipo1, aChave);
}

// Both variants expose the key as PK_PPA_CADASTRO and the law type as MODULO, whichever table they
// read, so qryPPAInicialAfterPost can use one key field name for both. ANOINI and ANOFIM exist
// only in the PPA_CADASTRO variant.
QString sqlPPA(bool aNovo)
{
    if (aNovo)
        return Q("SELECT ") + colunasProtocolo(Q("B"))
               + Q(", A.DTAPROV, A.DTENVIO, A.TIPOLEI AS MODULO, A.LEI, COALESCE(A.PROTOCOLO, '') AS PROTOCOLO,"
                   " A.PK_AUTORCAM AS PK_PPA_CADASTRO FROM AUTORCAM A")
               + protocolo(kTabelaLei, Q("PPA"), Q("A.PK_AUTORCAM")) + Q(" WHERE A.TIPOLEI = 'PPA'");
    return Q("SELECT ") + colunasProtocolo(Q("B"))
           + Q(", A.DTAPROV, A.DTENVIO, A.MODULO, A.LEI, COALESCE(A.PROTOCOLO, '') AS PROTOCOLO, A.PK_PPA_CADASTRO,"
               " A.ANOINI, A.ANOFIM FROM PPA_CADASTRO A")
           + protocolo(kTabelaPlano, Q("PPA"), Q("A.PK_PPA_CADASTRO"))
           + Q(" WHERE A.MODULO = 'PPA' AND A.TIPO_LANC = 'NV'");
}

// The AUTORCAM variant takes ANOINI from the year of DTVIG and lists the LDO laws of all years;
// the PPA_CADASTRO variant keeps only the laws whose ANOINI equals the exercise in CADCLI.MEXER.
QString sqlLDO(bool aNovo)
{
    if (aNovo)
        return Q("SELECT ") + colunasProtocolo(Q("B"))
               + Q(", CAST(EXTRACT(YEAR FROM A.DTVIG) AS VARCHAR(5)) AS ANOINI, A.DTAPROV, A.PK_AUTORCAM AS PK_PPA_CADASTRO,"
                   " A.DTENVIO, A.TIPOLEI AS MODULO, A.LEI, COALESCE(A.PROTOCOLO, '') AS PROTOCOLO FROM AUTORCAM A")
               + protocolo(kTabelaLei, Q("LDO"), Q("A.PK_AUTORCAM")) + Q(" WHERE A.TIPOLEI = 'LDO' ");
    return Q("SELECT ") + colunasProtocolo(Q("B"))
           + Q(", A.ANOINI, A.DTAPROV, A.PK_PPA_CADASTRO, A.DTENVIO, A.MODULO, A.LEI, COALESCE(A.PROTOCOLO, '') AS PROTOCOLO"
               " FROM PPA_CADASTRO A")
           + protocolo(kTabelaPlano, Q("LDO"), Q("A.PK_PPA_CADASTRO"))
           + Q(" WHERE A.MODULO =  'LDO'  AND A.ANOINI = (SELECT MEXER FROM CADCLI)");
}

// Rows are chosen by the LEI_ORCAMENTO flag, not by TIPOLEI, yet their marks are kept under kind
// 'LOA' whatever TIPOLEI holds.
const QString kLOA = Q("SELECT ") + colunasProtocolo(Q("B"))
                     + Q(", (SELECT MEXER FROM CADCLI) AS ANO_ORCAMENTO, A.DTLEI, A.DTPUB, A.DTVIG, A.TIPOLEI, A.LEI,"
                         " A.ARTIGO, A.PK_AUTORCAM FROM AUTORCAM A")
                     + protocolo(kTabelaLei, Q("LOA"), Q("A.PK_AUTORCAM")) + Q(" WHERE A.LEI_ORCAMENTO = 'S'");

// Reads the same plan records as the PPA_CADASTRO variant of sqlPPA, but joins on kind 'METAR', so
// a plan's goals are ticked and sent independently of the plan itself.
const QString kMetaRealizada = Q("SELECT ") + colunasProtocolo(Q("B"))
                               + Q(", A.ANOINI, (SELECT MEXER FROM CADCLI) AS ANOATUAL, A.ANOFIM, A.DTAPROV, A.DTENVIO,"
                                   " A.MODULO, A.LEI, COALESCE(A.PROTOCOLO, '') AS PROTOCOLO, A.PK_PPA_CADASTRO"
                                   " FROM PPA_CADASTRO A")
                               + protocolo(kTabelaPlano, Q("METAR"), Q("A.PK_PPA_CADASTRO"))
                               + Q(" WHERE A.MODULO = 'PPA' AND A.TIPO_LANC = 'NV'");

// The protocol alias is X because the inner SELECT already uses B for AUTORCAM. The join does not
// test TIPO1, so a decree with two protocol rows appears twice: PK_TCE_PROTOCOLO differs and
// DISTINCT keeps both. Decrees with a null or empty LEI are left out.
const QString kAltOrcDecretos =
    Q("SELECT DISTINCT ") + colunasProtocolo(Q("X"))
    + Q(", CADDECRETO.DECRETONUM, CAST(CADDECRETO.HISTORICO AS VARCHAR(250)) AS HISTORICO, CADDECRETO.DECRETO,"
        " CADDECRETO.LEI, CADDECRETO.DTLEI, CADDECRETO.DTLAN, 1 AS TEXTOJURIDICO,"
        " EXTRACT(YEAR FROM CADDECRETO.DTLAN) AS ANO, CADDECRETO.PK_CADDECRETO,"
        " COALESCE(CADDECRETO.TIPO_DECRETO,'''') AS TIPO_DECRETO,"
        " (SELECT FIRST 1 COALESCE(B.TIPOCREDITO, 0) FROM AUTORCAM B"
        " WHERE B.LEI = CAST(CADDECRETO.LEI AS VARCHAR(25)) AND B.TIPOLEI = 'LOA') AS TIPOLEI"
        " FROM CADDECRETO LEFT JOIN TCE_PROTOCOLO X ON X.TABELA = 'CADDECRETO'"
        " AND X.CHAVE = CAST(CADDECRETO.PK_CADDECRETO AS VARCHAR(30))"
        " WHERE COALESCE(CADDECRETO.LEI, '') <> '' ORDER BY CADDECRETO.DTLAN");

// Null values drop out of both conditions: a record without TIPO_LANC or without DTENVIO is not
// listed. With MEXER at 2025, changes sent in 2025 and 2026 appear and those of 2024 do not.
const QString kLeiAlt = Q("SELECT ") + colunasProtocolo(Q("B"))
                        + Q(", A.DECRETO, A.ANOINI, (SELECT MEXER FROM CADCLI) AS ANOATUAL, A.ANOFIM, A.DTAPROV, A.DTENVIO,"
                            " A.MODULO, A.LEI, COALESCE(A.PROTOCOLO, '') AS PROTOCOLO, A.PK_PPA_CADASTRO FROM PPA_CADASTRO A")
                        + protocolo(kTabelaPlano, Q("ALT"), Q("A.PK_PPA_CADASTRO"))
                        + Q(" WHERE A.TIPO_LANC <> 'NV'"
                            " AND EXTRACT(YEAR FROM A.DTENVIO) >= (SELECT CAST(MEXER AS INTEGER) FROM CADCLI)"
                            " ORDER BY A.DTENVIO, A.PK_PPA_CADASTRO");

// The check columns are edited by the grids; the queries are never applied.
void MarcasEditaveis(DataSet& d)
{
    // Runs from AfterOpen, so the flags are cleared again at each opening. A field absent from the
    // result is skipped.
    for (const QString& campo : {Q("ENVIAR"), Q("CANCELAR")})
        if (Field* f = d.FindField(campo))
            f->ReadOnly = false;
}

} // namespace

// A null aCadCli is stored as it is and resolved on each call of Exercicio, so the central client
// record need not exist yet when the module is built.
TdmPlanejamentoOrcamentario::TdmPlanejamentoOrcamentario(Connection* aCnx, TCadCli* aCadCli)
    : FCnx(aCnx ? aCnx : DmFD().FDCnx.get())
    , FCadCli(aCadCli)
{
    // Common setup of the six queries. CachedUpdates holds a posted row in memory, and the
    // AfterPost handler is what writes its marks to the database. The handler captures this, which
    // is sound because the class cannot be copied and owns the queries.
    const auto cria = [this](std::unique_ptr<TFDQuery>& q, const QString& nome, const QString& sql,
                             void (TdmPlanejamentoOrcamentario::*aposPost)(DataSet&)) {
        q = std::make_unique<TFDQuery>(FCnx);
        q->Name = nome;
        q->CachedUpdates = true;
        q->SetSQL(sql);
        q->AfterOpen = MarcasEditaveis;
        q->AfterPost = [this, aposPost](DataSet& d) { (this->*aposPost)(d); };
    };
    // Created without text: opening it before CarregaDadosANO has nothing to run.
    cria(qryPPAInicial, Q("qryPPAInicial"), QString(), &TdmPlanejamentoOrcamentario::qryPPAInicialAfterPost);
    cria(qryLDO, Q("qryLDO"), sqlLDO(false), &TdmPlanejamentoOrcamentario::qryLDOAfterPost);
    cria(qryLOA, Q("qryLOA"), kLOA, &TdmPlanejamentoOrcamentario::qryLOAAfterPost);
    cria(qryMetaRealizada, Q("qryMetaRealizada"), kMetaRealizada, &TdmPlanejamentoOrcamentario::qryMetaRealizadaAfterPost);
    cria(qryAltOrcDecretos, Q("qryAltOrcDecretos"), kAltOrcDecretos,
         &TdmPlanejamentoOrcamentario::qryAltOrcDecretosAfterPost);
    cria(qryLeiAlt, Q("qryLeiAlt"), kLeiAlt, &TdmPlanejamentoOrcamentario::qryLeiAltAfterPost);
}

TdmPlanejamentoOrcamentario::~TdmPlanejamentoOrcamentario() = default;

int TdmPlanejamentoOrcamentario::Exercicio() const
{
    // The record given to the constructor wins over the central one. dmPtr is tested first so that
    // a program without the central data module gets the logic_error below instead of a null
    // access.
    const TCadCli* cadcli = FCadCli ? FCadCli : (dmPtr() ? dm().CadCli.get() : nullptr);
    if (!cadcli)
        throw std::logic_error("TdmPlanejamentoOrcamentario sem registro do cliente");
    return StrToInt(cadcli->Exercicio().trimmed());
}

QString TdmPlanejamentoOrcamentario::TabelaPlanoLei() const
{
    // Decides by the session's exercise, not by the year last given to CarregaDadosANO. Both must
    // fall on the same side of the layout change, or the marks go to a different TABELA from the
    // one the open query joins.
    return LayoutV2(Exercicio()) ? kTabelaLei : kTabelaPlano;
}

void TdmPlanejamentoOrcamentario::CarregaDadosANO(int aExercicio)
{
    qryPPAInicial->SetSQL(QString());
    const bool novo = LayoutV2(aExercicio);
    qryPPAInicial->SetSQL(sqlPPA(novo));
    qryLDO->SetSQL(sqlLDO(novo));
}

void TdmPlanejamentoOrcamentario::MarcaProtocolo(const QString& aTabela, const QString& aEnviar, qint64 aChave,
                                                 const QString& aCancelar, const QString& aTipo1,
                                                 const QString& aEmpresa)
{
    // Table, key and kind together are what protocolo() joins on. The key is written as plain
    // decimal text, 42 as "42", to equal the CAST in the join.
    TProtocoloTCE(*FCnx).MarcaSelecao(aTabela, QString::number(aChave), aTipo1, aEnviar, aCancelar, aEmpresa);
}

void TdmPlanejamentoOrcamentario::MarcaLinha(DataSet& d, const QString& aCampoChave, const QString& aTabela,
                                             const QString& aTipo1)
{
    // The query behind the row must supply ENVIAR, CANCELAR and EMPRESA under these names;
    // colunasProtocolo provides them.
    MarcaProtocolo(aTabela, d.FieldByName(Q("ENVIAR")).AsString(), d.FieldByName(aCampoChave).AsLargeInt(),
                   d.FieldByName(Q("CANCELAR")).AsString(), aTipo1, d.FieldByName(Q("EMPRESA")).AsString());
}

void TdmPlanejamentoOrcamentario::qryPPAInicialAfterPost(DataSet& d)
{
    MarcaLinha(d, Q("PK_PPA_CADASTRO"), TabelaPlanoLei(), Q("PPA"));
}

void TdmPlanejamentoOrcamentario::qryLDOAfterPost(DataSet& d)
{
    MarcaLinha(d, Q("PK_PPA_CADASTRO"), TabelaPlanoLei(), Q("LDO"));
}

void TdmPlanejamentoOrcamentario::qryLOAAfterPost(DataSet& d)
{
    // The table is fixed here, since kLOA reads AUTORCAM in every exercise.
    MarcaLinha(d, Q("PK_AUTORCAM"), kTabelaLei, Q("LOA"));
}

void TdmPlanejamentoOrcamentario::qryMetaRealizadaAfterPost(DataSet& d)
{
    // Stays on PPA_CADASTRO even in exercises where the plan law itself is read from AUTORCAM, as
    // kMetaRealizada does.
    MarcaLinha(d, Q("PK_PPA_CADASTRO"), kTabelaPlano, Q("METAR"));
}

void TdmPlanejamentoOrcamentario::qryAltOrcDecretosAfterPost(DataSet& d)
{
    // No kind is given, as the join of kAltOrcDecretos does not test TIPO1 either.
    MarcaLinha(d, Q("PK_CADDECRETO"), Q("CADDECRETO"), QString());
}

void TdmPlanejamentoOrcamentario::qryLeiAltAfterPost(DataSet& d)
{
    MarcaLinha(d, Q("PK_PPA_CADASTRO"), kTabelaPlano, Q("ALT"));
}

void TdmPlanejamentoOrcamentario::SalvaEnvioModalidade(bool aValida)
{
    // Only the stored option changes; FAteModalidade keeps its value until ValidaEnvioModalidade
    // reads it back. The breakdown option works the same way with FDesdobro.
    TProtocoloTCE(*FCnx).GravaOpcaoOrcamento(Q("MOD"), aValida);
}

void TdmPlanejamentoOrcamentario::SalvaEnvioDesdobramento(bool aValida)
{
    TProtocoloTCE(*FCnx).GravaOpcaoOrcamento(Q("DESD"), aValida);
}

TdmPlanejamentoOrcamentario::TEstadoOpcao TdmPlanejamentoOrcamentario::CarregaOpcao(const QString& aTipo1, bool& aFlag,
                                                                                    bool aBloqueiaAposLOA)
{
    // Cleared before the database is read, so a failing read leaves the option off rather than at
    // its earlier value.
    aFlag = false;
    TEstadoOpcao estado;
    if (TProtocoloTCE(*FCnx).OpcaoOrcamento(aTipo1) == kMarcaFeito) {
        estado.Marcada = true;
        aFlag = true;
    }
    if (aBloqueiaAposLOA) {
        // One sent LOA row whose key starts with the exercise's prefix is enough to disable the
        // box. Without aBloqueiaAposLOA the query is skipped and the box stays enabled.
        const Row enviada = FCnx->selectOne(
            Q("SELECT FIRST 1 1 FROM TCE_PROTOCOLO WHERE TABELA = 'AUTORCAM' AND TIPO1 = 'LOA' AND CHAVE LIKE :PREFIXO"
              " AND ENVIOU = 'S'"),
            {{Q("PREFIXO"), PrefixoChaveExercicio(Exercicio()) + u'%'}});
        estado.Habilitada = enviada.isEmpty();
    }
    return estado;
}

TdmPlanejamentoOrcamentario::TEstadoOpcao TdmPlanejamentoOrcamentario::ValidaEnvioModalidade()
{
    return CarregaOpcao(Q("MOD"), FAteModalidade, true);
}

TdmPlanejamentoOrcamentario::TEstadoOpcao TdmPlanejamentoOrcamentario::ValidaEnvioDesdobramento()
{
    return CarregaOpcao(Q("DESD"), FDesdobro, false);
}

bool TdmPlanejamentoOrcamentario::PreencheCodIndicador()
{
    // Inside a caller's transaction nothing is committed or rolled back here: after a False the
    // caller must roll back to discard updates already made.
    const bool propria = !FCnx->inTransaction();
    try {
        if (propria)
            FCnx->startTransaction();
        // A code held by more than one indicator (empty ones group together): every code is cleared.
        if (!FCnx->selectOne(Q("SELECT CODTCE FROM PLA_PPAINDICADOR GROUP BY CODTCE HAVING COUNT(*) > 1")).isEmpty())
            FCnx->execute(Q("UPDATE PLA_PPAINDICADOR SET CODTCE = NULL"));
        // Read after the possible clearing, so the list holds the emptied codes. Two indicators
        // without a code already count as a repeated one: codes 1, 7, null, null are all cleared
        // and become 1, 2, 3, 4, whereas 1, 7, null keeps its codes and the last gets 8.
        const std::vector<Row> indicadores =
            FCnx->selectAll(Q("SELECT PK_PLA_PPAINDICADOR, CODTCE FROM PLA_PPAINDICADOR ORDER BY PK_PLA_PPAINDICADOR"));
        // Empty codes continue after the highest numeric code held, so no code is given twice.
        qint64 maior = 0;
        // Codes that are not whole numbers do not count towards the highest, and they are kept as
        // they are.
        for (const Row& r : indicadores) {
            bool numero = false;
            const qint64 valor = dbvalue::toString(r.value(Q("CODTCE"))).trimmed().toLongLong(&numero);
            if (numero && valor > maior)
                maior = valor;
        }
        // Blank codes count as empty. The increment comes before the value is bound, so the first
        // code given is one above the highest held.
        for (const Row& r : indicadores)
            if (dbvalue::toString(r.value(Q("CODTCE"))).trimmed().isEmpty())
                FCnx->execute(Q("UPDATE PLA_PPAINDICADOR SET CODTCE = :CODTCE WHERE PK_PLA_PPAINDICADOR = :PK"),
                              {{Q("CODTCE"), QString::number(++maior)}, {Q("PK"), r.value(Q("PK_PLA_PPAINDICADOR"))}});
        if (propria)
            FCnx->commit();
        return true;
    } catch (const std::exception& e) {
        // The transaction may not be open at this point, for example when startTransaction itself
        // failed, so it is tested before rolling back.
        if (propria && FCnx->inTransaction())
            FCnx->rollback();
        MsgErro = QString::fromUtf8(e.what());
        return false;
    }
}

void TdmPlanejamentoOrcamentario::FechaQry()
{
    // Marks of posted rows survive the closing, because their handlers have already sent them to
    // the protocol table.
    for (TFDQuery* q : {qryPPAInicial.get(), qryLDO.get(), qryLOA.get(), qryMetaRealizada.get(), qryAltOrcDecretos.get(),
                        qryLeiAlt.get()})
        q->Close();
}

void TdmPlanejamentoOrcamentario::InformaProgresso(int vTotal, int vAtual, const QString& vStatus)
{
    TEtalvorJsonPadrao::AtualizaPB(FProgresso, vTotal, vAtual, FLabel, vStatus);
}
