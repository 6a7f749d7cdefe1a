/*
 * Supplies the accounting screens with their lists and carries the user's ticks into the protocol
 * table. Each list joins its records to their TCE_PROTOCOLO row, so the marks shown come from
 * there, and posting a row of the list runs a handler that writes the tick back to that same
 * protocol row. The renumbering and the diary lock work on the connection of the instance and take
 * the exercise from the client record, which is fetched only when one of them needs it. The
 * monitor report builds its SQL and its parameters side by side from the filter members, so these
 * must be set before it is called.
 */
#include "reporting/contabil/DmRegistrosContabeis.h"

#include "data/CadCli.h"
#include "data/DmFD.h"
#include "data/FuncoesGerais.h"
#include "data/Tdm.h"
#include "platform/rtl/Format.h"
#include "reporting/contabil/AcertaSequencialSagres.h"
#include "reporting/contabil/RelatorioContabil.h"
#include "reporting/contabil/SqlContabil.h"
#include "reporting/core/ProtocoloTCE.h"

namespace {
#define Q QStringLiteral

// The four mark columns of a record joined to its protocol row L.
QString colunasMarca()
{
    return Q("%1 AS ENVIAR, %2 AS ENVIOU_TCE, %3 AS CANCELAR, %4 AS CANCELOU_TCE")
        .arg(SqlEnviar(Q("L.ENVIOU")), SqlEnviouTCE(Q("L.ENVIOU")), SqlEnviar(Q("L.CANCELA")),
             SqlEnviouTCE(Q("L.CANCELA")));
}

// Needs an open %1 for the marks and %2 for the debt's own columns. The protocol join is a left
// join, so a debt that was never marked still appears, with null ENVIOU and CANCELA for the mark
// expressions to translate.
QString sqlDivida()
{
    return Q("SELECT %1, %2, "
             "C.CODIGO, C.ANO, C.CONTRATO_XML, C.CONTRATONUM, C.DTASSI, DIVIDA.SALDO_INICIAL, DIVIDA.OBJETODIVIDA, "
             "DIVIDA.FK_CONTRATOS, DIVIDA.PK_DIVIDA, DIVIDA.NDIV, CAST(DIVIDA.ANODIV AS VARCHAR(4)) AS ANODIV, "
             "DIVIDA.DESCRICAO, DIVIDA.DATA_INSCR, DIVIDA.EMPRESA "
             "FROM DIVIDA INNER JOIN DESFOR ON DESFOR.PK_DESFOR = DIVIDA.FK_DESFOR "
             "LEFT JOIN CONTRATOS C ON C.PK_CONTRATOS = DIVIDA.FK_CONTRATOS "
             "LEFT JOIN TCE_PROTOCOLO L ON L.TABELA = 'DIVIDA' AND L.EMPRESA = DIVIDA.EMPRESA "
             "AND L.CHAVE = CAST(DIVIDA.PK_DIVIDA AS VARCHAR(30)) "
             "WHERE DIVIDA.EMPRESA = :EMPRESA ORDER BY DIVIDA.PK_DIVIDA")
        .arg(colunasMarca(), SqlColunasDivida(Q("DIVIDA"), Q("DESFOR"), Q("C")));
}

// One half of the bank-account union: the open accounts ("ATIV") or the closed ones ("ENCE"), each
// with the marks of its own protocol row (an account sent while open has another row once closed).
QString sqlContas(bool encerradas)
{
    return Q("SELECT %1, '%2' AS TIPO1, D.PK_DESCON, D.BANCO, D.AGENCIA_XML AS AGENCIA, D.DVAGENCIA_XML AS DV_AGENCIA, "
             "D.CONTA_XML AS CONTA, D.DV_CONTA_XML AS CONTA_DV, D.NOME_COMPLETO, D.TIPOCONTABANCARIA_MA, "
             "D.OBS_ENCERRAMENTO, D.EMPRESA, E.CGC, A.CODCIDADE AS IBGE, EXTRACT(YEAR FROM D.DTLAN) AS ANO_CONTA, "
             "EXTRACT(YEAR FROM D.DATA_ENCERRA) AS ANO_ENCERRA "
             "FROM DESCON D INNER JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA "
             "INNER JOIN AGENCIA A ON A.PK_AGENCIA = D.FK_AGENCIA "
             "LEFT JOIN TCE_PROTOCOLO L ON L.TABELA = 'DESCON' AND L.EMPRESA = D.EMPRESA "
             "AND L.CHAVE = CAST(D.PK_DESCON AS VARCHAR(30)) AND L.TIPO1 = '%2' "
             "WHERE D.EMPRESA = :EMPRESA AND D.DATA_ENCERRA IS %3 AND COALESCE(D.BALCO_TCE, '') NOT LIKE '1111101%'")
        .arg(colunasMarca(), encerradas ? kContaEncerrada : kContaAtiva, encerradas ? Q("NOT NULL") : Q("NULL"));
}

// The position is the month number less one; sqlMonitor depends on that order.
const char* const kMeses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                              "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

// The monitor's entities (without an extinction date) crossed with the twelve months and their
// package rows.
QString sqlMonitor()
{
    QStringList meses;
    // RDB$DATABASE holds exactly one row, so each SELECT yields one month, for example 3 with
    // "Março", and the union gives twelve.
    for (int i = 0; i < 12; ++i)
        meses << Q("SELECT %1 AS MES, CAST('%2' AS VARCHAR(20)) AS MES_DET FROM RDB$DATABASE")
                     .arg(i + 1)
                     .arg(QString::fromUtf8(kMeses[i]));
    // TIPO2 keeps the month with two digits, hence the LPAD: month 3 looks for "03". The closing
    // WHERE is true for all twelve months; it is there so that PreparaImpressao can append its
    // filters as plain " AND ..." pieces.
    return Q("WITH EMPRESAS AS (SELECT EMPRESA, NOME, CAST(:ANO AS VARCHAR(4)) AS ANO FROM TABEMPRESA "
             "WHERE DATA_EXT IS NULL), MESES AS (%1) "
             "SELECT M.MES_DET AS PERIODO, P.EMPRESA, M.MES, P.ANO, TP.RETORNO_REGINF AS PROTOCOLO_TCE, "
             "CASE WHEN COALESCE(TP.RETORNO_REGINF, '') = '' THEN 'Não' ELSE 'Sim' END AS ENVIOU, "
             "P.NOME AS EMPRESANOME, TP.DATA "
             "FROM EMPRESAS P CROSS JOIN MESES M "
             "LEFT JOIN TCE_PROTOCOLO TP ON TP.TABELA = 'CONTABIL' AND TP.TIPO1 = P.ANO "
             "AND TP.TIPO2 = LPAD(CAST(M.MES AS VARCHAR(2)), 2, '0') AND TP.CHAVE = CAST(P.EMPRESA AS VARCHAR(30)) "
             "WHERE COALESCE(M.MES_DET, '') <> ''")
        .arg(meses.join(Q(" UNION ALL ")));
}

// The mark columns take the user's ticks; nothing of the lists is required.
void LiberaMarcas(DataSet& d)
{
    // Runs after every open of the two lists. The mark columns are computed by the SELECT, so they
    // have to be opened for editing by hand before a tick can be posted.
    for (Field* f : d.AllFields()) {
        f->Required = false;
        if (f->FieldName() == u"ENVIAR" || f->FieldName() == u"CANCELAR")
            f->ReadOnly = false;
    }
}
} // namespace

// The client record is reached through a function, so dm().CadCli is dereferenced at first use and
// not while this object is being built.
TdmRegistrosContabeis::TdmRegistrosContabeis()
    : FCnx(DmFD().FDCnx.get())
    , FCadCli([]() -> TCadCli& { return *dm().CadCli; })
{
    Inicializa();
}

TdmRegistrosContabeis::TdmRegistrosContabeis(Connection* aCnx, std::function<TCadCli&()> aCadCli)
    : FCnx(aCnx)
    , FCadCli(std::move(aCadCli))
{
    Inicializa();
}

TdmRegistrosContabeis::~TdmRegistrosContabeis() = default;

// Both constructors end here, with FCnx already set, since the data sets and the lock checker take
// it over.
void TdmRegistrosContabeis::Inicializa()
{
    // The two procedures look at FlblProgresso and FProgresso when they are called, so the owner
    // may set or change these after construction.
    DmNumContabil = std::make_unique<TDmNumContabil>(
        [this](const QString& texto) {
            if (FlblProgresso) {
                FlblProgresso->SetCaption(texto);
                FlblProgresso->Repaint();
            }
        },
        [this](int total, int feitos) {
            if (FProgresso) {
                FProgresso->SetTotalParts(total);
                FProgresso->SetPartsComplete(feitos);
            }
        },
        AnoExercicio, FCnx);

    // A posted tick stays in the data set under cached updates; what reaches the database is the
    // protocol row that the AfterPost handlers write.
    auto consulta = [this](const char* nome, const QString& sql) {
        auto q = std::make_unique<TFDQuery>(FCnx);
        q->Name = QLatin1String(nome);
        q->CachedUpdates = true;
        q->SetSQL(sql);
        q->AfterOpen = LiberaMarcas;
        return q;
    };
    qryDivida = consulta("qryDivida", sqlDivida());
    // A union can be sorted by column position only as it stands here: the four marks are columns
    // 1 to 4, TIPO1 is 5 and PK_DESCON is 6. The order is therefore by account and then by state,
    // and a column added in front of these two shifts the numbers.
    qryConta = consulta("qryConta", sqlContas(false) + Q(" UNION ALL ") + sqlContas(true) + Q(" ORDER BY 6, 5"));
    qryMonitorContabil = std::make_unique<TFDQuery>(FCnx);
    qryMonitorContabil->Name = Q("qryMonitorContabil");

    qryDivida->AfterPost = [this](DataSet& d) {
        MarcaProtocolo(Q("DIVIDA"), d.FieldByName(Q("PK_DIVIDA")).AsLargeInt(), d.FieldByName(Q("ENVIAR")).AsString(),
                       d.FieldByName(Q("CANCELAR")).AsString(), QString(), QString(),
                       d.FieldByName(Q("EMPRESA")).AsString());
    };
    // TIPO1 is part of the key here, so a tick on a closed account does not touch the row written
    // while the account was open.
    qryConta->AfterPost = [this](DataSet& d) {
        MarcaProtocolo(Q("DESCON"), d.FieldByName(Q("PK_DESCON")).AsLargeInt(), d.FieldByName(Q("ENVIAR")).AsString(),
                       d.FieldByName(Q("CANCELAR")).AsString(), d.FieldByName(Q("TIPO1")).AsString(), QString(),
                       d.FieldByName(Q("EMPRESA")).AsString());
    };
}

TCadCli& TdmRegistrosContabeis::CadCli()
{
    return FCadCli();
}

void TdmRegistrosContabeis::Mensagem(const QString& texto)
{
    if (FMensagens)
        FMensagens->Mensagem(texto, TTipoMensagem::Informacao);
}

void TdmRegistrosContabeis::MarcaProtocolo(const QString& aTabela, qint64 aPK, const QString& aEnviar,
                                           const QString& aCancelar, const QString& aTipo1, const QString& aTipo2,
                                           const QString& aEmpresa)
{
    TChaveProtocolo k;
    k.Tabela = aTabela;
    k.Chave = QString::number(aPK);
    k.Tipo1 = aTipo1;
    k.Tipo2 = aTipo2;
    TRegistroProtocolo r(*FCnx, k);
    // The key of the look-up has no entity in it, but the lists join on L.EMPRESA as well; a new
    // row without EMPRESA would never show its marks again.
    if (r.Novo()) {
        const auto empresa = TryStrToInt(aEmpresa.trimmed());
        r.Define(Q("EMPRESA"), empresa ? QVariant(*empresa) : QVariant());
    }
    const QString enviou = MarcaAposSelecao(r.Texto(Q("ENVIOU")), aEnviar == kMarcaFeito);
    const QString cancela = MarcaAposSelecao(r.Texto(Q("CANCELA")), aCancelar == kMarcaFeito);
    // Avoids a write when the tick changes neither mark of an existing row. A new row is written
    // in any case, even with no tick.
    if (!r.Novo() && enviou == r.Texto(Q("ENVIOU")) && cancela == r.Texto(Q("CANCELA")))
        return;
    r.Define(Q("ENVIOU"), enviou);
    r.Define(Q("CANCELA"), cancela);
    r.Aplica();
}

// The checks come before any date is worked out, so a refused month leaves the numbers as they
// are. StrToInt raises for an exercise or month that is no number, and that error goes to the
// caller like those of the renumbering.
bool TdmRegistrosContabeis::VerificaSeqContabil()
{
    HoraInicio = QTime::currentTime();
    if (const std::optional<QString> recusa = DmNumContabil->VerificaTravas(FUg, FMes, true)) {
        Mensagem(*recusa);
        return false;
    }
    if (FProgresso)
        FProgresso->SetPartsComplete(0);
    TCadCli& cadcli = CadCli();
    const int exercicio = StrToInt(cadcli.Exercicio().trimmed());
    const int mes = StrToInt(FMes.trimmed());
    const QDate inicio(exercicio, mes, 1);
    // The range covers the whole month, leap years included: exercise 2024 and FMes "02" give
    // 01/02/2024 to 29/02/2024.
    const QDate fim(exercicio, mes, UltimoDiaMes(static_cast<quint16>(mes), static_cast<quint16>(exercicio)));
    // The empty kind selector keeps every entry kind. The renumbering commits transactions of its
    // own, so this method must not be called while the caller has one open on FCnx.
    AcertaSequencialSagres(*FCnx, cadcli, FUg.trimmed(), QString(), FProgresso, inicio, fim, FAguarde);
    return true;
}

// The date written is the last day of the month: "04" in exercise 2025 gives 30/04/2025. Because
// errors end in a message, the caller goes on as if the lock had been set and cannot tell the
// difference.
void TdmRegistrosContabeis::TRAVA_DIARIO(const QString& aEmpresa, const QString& aMes)
{
    if (aEmpresa.trimmed().isEmpty())
        return;
    try {
        int mes = StrToIntDef(aMes.trimmed(), 1);
        // Numbers outside 1 to 12 fall back to January like a text without a number, so QDate
        // never gets an impossible month.
        if (mes < 1 || mes > 12)
            mes = 1;
        int ano = StrToIntDef(CadCli().Exercicio().trimmed(), 0);
        if (ano <= 0)
            ano = QDate::currentDate().year();
        const QDate data(ano, mes, UltimoDiaMes(static_cast<quint16>(mes), static_cast<quint16>(ano)));
        TravaEntidade(*FCnx, Q("TDO"), aEmpresa, data.toString(Q("dd/MM/yyyy")));
    } catch (const std::exception& e) {
        Mensagem(Q("Erro ao travar diário: ") + QString::fromUtf8(e.what()));
    }
}

// Each condition is added together with its parameter, so the list holds just the names that occur
// in the final text. An entity code takes precedence over a group code, and both are read with
// StrToInt, which raises for anything but a number.
void TdmRegistrosContabeis::PreparaImpressao()
{
    Monitor.lblPeriodo = FcbPeriodoTexto;
    Monitor.lblSituacao = FrgSituacao == 1 ? Q("Enviados") : FrgSituacao == 2 ? Q("Não Enviados") : Q("Todos");

    QString filtro;
    ParamList params{{Q("ANO"), CadCli().Exercicio().trimmed()}};
    if (FcbPeriodo >= 1 && FcbPeriodo <= 12) {
        filtro += Q(" AND M.MES = :MES ");
        params.emplace_back(Q("MES"), FcbPeriodo);
    }
    if (FrgSituacao == 1)
        filtro += Q(" AND COALESCE(TP.RETORNO_REGINF,'') <> '' ");
    else if (FrgSituacao == 2)
        filtro += Q(" AND COALESCE(TP.RETORNO_REGINF,'') = '' ");
    if (!FedtEmpresa.trimmed().isEmpty()) {
        filtro += Q(" AND P.EMPRESA = :EMPRESA ");
        params.emplace_back(Q("EMPRESA"), StrToInt(FedtEmpresa.trimmed()));
    } else if (!FedtGrupo.trimmed().isEmpty()) {
        filtro += Q(" AND P.EMPRESA IN (SELECT EMPRESA FROM TABEMPREL WHERE GRUPO = :GRUPO) ");
        params.emplace_back(Q("GRUPO"), StrToInt(FedtGrupo.trimmed()));
    } else {
        // Set only when neither entity nor group narrows the report.
        Monitor.lblPrefeitura = Q("Consolidado");
    }

    qryMonitorContabil->Close();
    // The SQL has to be set before the values, because the parameters belong to the statement.
    // Columns 2 and 3 are the entity and the month number, so months sort 1 to 12 and not by name.
    qryMonitorContabil->SetSQL(sqlMonitor() + filtro + Q(" ORDER BY 2,3"));
    for (const auto& [nome, valor] : params)
        qryMonitorContabil->ParamByName(nome).SetValue(valor);
    qryMonitorContabil->Open();
    if (qryMonitorContabil->IsEmpty()) {
        Mensagem(Q("Nenhum registro encontrado para os filtros informados."));
        return;
    }
    if (ImprimeMonitor)
        ImprimeMonitor(Monitor, *qryMonitorContabil);
    else
        dm().RBPrint(ppMonitorContabil(Monitor), qryMonitorContabil.get());
}
