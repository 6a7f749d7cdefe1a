// The numbering of the parcelas of payment orders, the per-entity log of the automatic sending
// and the data of the monitor report.
#include "data/DmLog.h"
#include "data/FuncoesGerais.h"
#include "data/Tdm.h"
#include "platform/db/MemDataSet.h"
#include "platform/os/Os.h"
#include "reporting/core/ProtocoloTCE.h"
#include "reporting/execucao/DmExecucaoApoio.h"
#include "reporting/execucao/DmExecucaoOrcamentaria.h"
#include "reporting/execucao/DmExecucaoSql.h"
#include "reporting/execucao/RelatoriosExecucao.h"

#include <QDate>
#include <QFile>
#include <QStringConverter>
#include <QStringDecoder>
#include <QTime>

using execucao::DataPreenchida;
using execucao::DataTela;
using execucao::SemRolagem;

namespace {
// The macro ignores the namespace around it and holds to the end of the file. Its argument must be
// a string literal, as QStringLiteral builds the text at compile time.
#define Q QStringLiteral

// The first day from which parcelas of payment orders are numbered.
const QDate kInicioNumeracao(2025, 1, 1);

// "hh:nn:ss am/pm": the 12-hour clock, two digits each.
QString horaLog(const QTime& t)
{
    // Both 0 and 12 leave a remainder of 0 and are shown as 12: 00:05:09 gives "12:05:09 am" and
    // 13:05:09 gives "01:05:09 pm".
    const int h = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return Q("%1:%2:%3 %4")
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'))
        .arg(t.hour() < 12 ? Q("am") : Q("pm"));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Parcelas of payment orders

void TDMExecucaoOrcamentaria::PreencheSequenciaPag()
{
    const int empresa = EmpresaInt();
    // Picks the parcelas that have no protocol row in this entity although their order has one.
    // The probe and the block below share this text, so both work on the same set.
    const QString semLinha = Q("FROM SUBORD S INNER JOIN ORDPAG O ON O.PK_ORDPAG = S.FK_ORDPAG "
                               "WHERE O.EMPRESA = :EMPRESA AND NOT EXISTS (SELECT 1 FROM TCE_PROTOCOLO P "
                               "WHERE P.TABELA = 'SUBORD' AND P.CHAVE = CAST(S.PK_SUBORD AS VARCHAR(30)) "
                               "AND P.EMPRESA = :EMPRESA) AND EXISTS (SELECT 1 FROM TCE_PROTOCOLO P "
                               "WHERE P.TABELA = 'ORDPAG' AND P.CHAVE = CAST(O.PK_ORDPAG AS VARCHAR(30)) "
                               "AND P.EMPRESA = :EMPRESA)");
    // With no such parcela the method ends here, before the numbering too: existing numbers are
    // recomputed only when at least one row was missing.
    if (Conexao().selectOne(Q("SELECT FIRST 1 S.PK_SUBORD ") + semLinha, {{Q("EMPRESA"), empresa}}).isEmpty())
        return;
    // A parcela's row found in another entity comes to this one; a sent parcela stays sent.
    Conexao().execute(Q("EXECUTE BLOCK (EMPRESA INTEGER = :EMPRESA) AS DECLARE VARIABLE PK INTEGER; BEGIN "
                        "FOR SELECT S.PK_SUBORD ")
                          + semLinha
                          + Q(" INTO :PK DO "
                              "IF (EXISTS (SELECT 1 FROM TCE_PROTOCOLO P WHERE P.TABELA = 'SUBORD' "
                              "AND P.CHAVE = CAST(:PK AS VARCHAR(30)))) THEN "
                              "UPDATE TCE_PROTOCOLO SET EMPRESA = :EMPRESA, "
                              "ENVIOU = CASE WHEN ENVIOU = 'S' THEN 'S' ELSE 'N' END "
                              "WHERE TABELA = 'SUBORD' AND CHAVE = CAST(:PK AS VARCHAR(30)); "
                              "ELSE INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, EMPRESA, TABELA, CHAVE, ENVIOU) "
                              "VALUES (-1, :EMPRESA, 'SUBORD', CAST(:PK AS VARCHAR(30)), 'N'); END"),
                      {{Q("EMPRESA"), empresa}});

    // Both payment sets are reopened with this entity and the span from kInicioNumeracao to today,
    // and they stay open that way, unfiltered, when the method ends.
    for (TFDQuery* q : {qryPagamento.get(), qryPagamentoAN.get()}) {
        SemRolagem semRolagem(*q);
        q->Close();
        q->ClearFilter();
        q->ParamByName(Q("EMPRESA")).SetAsInteger(empresa);
        q->ParamByName(Q("DATA")).SetAsDate(kInicioNumeracao);
        q->ParamByName(Q("DATA2")).SetAsDate(QDate::currentDate());
        q->Open();
        for (q->First(); !q->Eof(); q->Next()) {
            // This is the step that AfterScroll runs for these two sets. Calling it here makes
            // sure qryPagDet holds this order's parcelas before the inner loop reads them.
            AbreDetalhePagamento(*q);
            // Numbers restart at 1 for each order and follow the row order of qryPagDet, so
            // another sorting there changes them. A parcela without a protocol row takes no
            // number: if the second of three has none, the first gets 1 and the third gets 2.
            int numero = 1;
            for (qryPagDet->First(); !qryPagDet->Eof(); qryPagDet->Next()) {
                if (qryPagDet->FieldByName(Q("PK_TCE_PROTOCOLO")).IsNull())
                    continue;
                // The row is found by table and key alone, the same pair by which the block above
                // finds a row held by another entity.
                Conexao().execute(Q("UPDATE TCE_PROTOCOLO SET TIPO2 = :TIPO2 WHERE TABELA = 'SUBORD' AND CHAVE = :CHAVE"),
                                  {{Q("TIPO2"), QString::number(numero)},
                                   {Q("CHAVE"), qryPagDet->FieldByName(Q("PK_SUBORD")).AsString()}});
                ++numero;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The entity log of the automatic sending

QString TDMExecucaoOrcamentaria::SafeFile(const QString& S)
{
    // Path separators and the other characters Windows refuses in file names become "_", so the
    // result stays a single name: "3/A:1" gives "3_A_1".
    QString r = S.trimmed();
    for (QChar& c : r)
        if (QStringView(u"\\/:*?\"<>|").contains(c))
            c = u'_';
    return r;
}

QString TDMExecucaoOrcamentaria::ArquivoLog(const QString& aEmpresa)
{
    // Writing, reading and deleting the log all take the path from here, so they meet the same
    // file. No separator is added after the folder.
    return PastaEtalvor() + Q("LOG_EMPRESA_") + SafeFile(aEmpresa) + Q(".txt");
}

void TDMExecucaoOrcamentaria::SalvaLog(const QString& Mensagens, const QString& Empresa)
{
    QFile f(ArquivoLog(Empresa));
    QString erro;
    if (!AbreParaGravarSemLink(f, QIODevice::WriteOnly | QIODevice::Append, &erro))
        throw std::runtime_error((Q("Não foi possível gravar o log ") + f.fileName() + Q(": ") + erro).toStdString());
    // Nothing stands between the time and Mensagens, so a space or line break there has to come
    // with the text. The file is opened without the Text flag, which leaves "\r\n" as written.
    const QByteArray entrada = (horaLog(QTime::currentTime()) + Mensagens + Q("\r\n")).toUtf8();
    // A write cut short counts as a failure, just like the -1 that QFile returns on an error.
    if (f.write(entrada) != entrada.size())
        throw std::runtime_error((Q("Não foi possível gravar o log ") + f.fileName() + Q(": ") + f.errorString())
                                     .toStdString());
}

bool TDMExecucaoOrcamentaria::VerificaRegistros(const QString& aEmpresa, IMemo* aMemo)
{
    // True means that the log was loaded into aMemo. A missing file, no FMensagens or a refusal
    // gives false with the memo already cleared; a file that cannot be opened throws.
    if (!aMemo)
        return false;
    aMemo->Clear();
    QFile f(ArquivoLog(aEmpresa));
    // The order of the tests matters: the user is asked only when the file exists and there is an
    // FMensagens to ask through.
    if (!f.exists() || !FMensagens
        || !FMensagens->Pergunta(Q("Foi identificado um log de envio automático. Deseja visualizar?")))
        return false;
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error((Q("Não foi possível ler o log ") + f.fileName() + Q(": ") + f.errorString()).toStdString());
    const QByteArray dados = f.readAll();
    // The encoding is taken from a byte order mark if the file starts with one. Otherwise it is
    // UTF-8, which is what SalvaLog writes.
    QStringDecoder decodificador(QStringConverter::encodingForData(dados).value_or(QStringConverter::Utf8),
                                 QStringConverter::Flag::ConvertInitialBom);
    aMemo->SetText(decodificador.decode(dados));
    return true;
}

void TDMExecucaoOrcamentaria::LimpaLog(const QString& aEmpresa)
{
    // Without FMensagens the question cannot be put, and then nothing is deleted.
    if (!FMensagens || !FMensagens->Pergunta(Q("Toda movimentação de log será apagada. Deseja continuar?")))
        return;
    QFile f(ArquivoLog(aEmpresa));
    if (!f.exists()) {
        Mensagem(Q("Nenhum log encontrado para a empresa \"") + aEmpresa + Q("\"."), TTipoMensagem::Informacao);
        return;
    }
    if (f.remove())
        Mensagem(Q("Log da empresa \"") + aEmpresa + Q("\" apagado com sucesso."), TTipoMensagem::Informacao);
    else
        Mensagem(Q("Erro ao apagar o log: ") + f.errorString(), TTipoMensagem::Erro);
}

// Adds one row to LOG_DB. aEmpresa is used only in the text of the "EXCLOG" action; other actions
// log just the system version.
void TDMExecucaoOrcamentaria::Log_Manual(const QString& aUsuario, const QString& aAcao, const QString& aEmpresa,
                                         const QString& aTabela)
{
    TdmLog* log = dmLogPtr();
    if (!log)
        return;
    QString texto = Q("Versão do e-Talvor : ") + VersaoSistema(QString()) + Q("\r\n");
    if (aAcao == u"EXCLOG")
        texto += Q("Item Selecionado: \"Limpar Log de envio automatico\" da empresa: ") + aEmpresa + Q(" \r\n");
    // The insert of the audit module's statement, with the program columns left empty.
    log->logEstruturaDB();
    // The insert runs on the connection of the log module's own statement, not on Conexao().
    Connection* c = log->sqlLog->GetConnection();
    if (!c)
        return;
    Param* pk = log->sqlLog->FindParam(Q("PK_LOG_DB"));
    Param* db = log->sqlLog->FindParam(Q("DB"));
    ParamList valores{{Q("USUARIO"), aUsuario.trimmed().left(255)},
                      {Q("ACAO"), aAcao},
                      {Q("TABELA"), aTabela},
                      {Q("LOG"), texto}};
    QString colunas = Q("USUARIO, ACAO, TABELA, LOG");
    QString parametros = Q(":USUARIO, :ACAO, :TABELA, :LOG");
    // The key and DB columns go in only when the module's statement has both parameters. The
    // column list, the parameter list and the values must grow together, or the insert no longer
    // matches.
    if (pk && db) {
        colunas += Q(", PK_LOG_DB, DB");
        parametros += Q(", :PK_LOG_DB, :DB");
        valores.emplace_back(Q("PK_LOG_DB"), pk->Value());
        valores.emplace_back(Q("DB"), db->Value());
    }
    c->execute(Q("INSERT INTO LOG_DB (%1) VALUES (%2)").arg(colunas, parametros), valores);
}

// ---------------------------------------------------------------------------------------------
// Monitor data

void TDMExecucaoOrcamentaria::PreparaImpressao()
{
    Monitor.lbldata1 = FEditDataIni;
    Monitor.lbldata2 = FEditDataFim;
    Monitor.lblSituacao = FrgSituacao == 1 ? Q("Enviados") : FrgSituacao == 2 ? Q("Não Enviados") : Q("Todos");

    // The position is the type number less one: tipos[0] is type 1, FchkEmpenho. The order must
    // agree with the type numbers that the functions of execucao::sql take.
    const bool tipos[] = {FchkEmpenho, FchkEmpenhoAN, FchkLiquidacao, FchkLiquidacaoAN, FchkPagamento, FchkPagamentoAN};
    ParamList parametros;
    const bool inicio = DataPreenchida(FEditDataIni);
    const bool fim = DataPreenchida(FEditDataFim);
    // A parameter is added under the same test that later adds the condition naming it. If the two
    // tests differ, the query and its parameters no longer match.
    if (inicio)
        parametros.emplace_back(Q("DATAINI"), DataTela(FEditDataIni));
    if (fim)
        parametros.emplace_back(Q("DATAFIM"), DataTela(FEditDataFim));
    const QString empresa = FedtEmpresa.trimmed();
    const QString grupo = FedtGrupo.trimmed();
    // The entity wins over the group when both are filled in; with neither, the report covers all
    // entities.
    if (!empresa.isEmpty())
        parametros.emplace_back(Q("EMPRESA"), StrToInt(empresa));
    else if (!grupo.isEmpty())
        parametros.emplace_back(Q("GRUPO"), StrToInt(grupo));
    else
        Monitor.lblPrefeitura = Q("Consolidado");

    QStringList secoes;
    // Each ticked type adds one SELECT with its own date, entity and receipt expressions. The
    // parameter names are shared by the sections, so each value is set once.
    for (int tipo = 1; tipo <= 6; ++tipo) {
        if (!tipos[tipo - 1])
            continue;
        const QString data = execucao::sql::DataMonitor(tipo);
        const QString coluna = execucao::sql::EmpresaMonitor(tipo);
        QString condicoes;
        if (inicio)
            condicoes += Q(" AND ") + data + Q(" >= :DATAINI");
        if (fim)
            condicoes += Q(" AND ") + data + Q(" <= :DATAFIM");
        if (FrgSituacao == 1)
            condicoes += Q(" AND ") + execucao::sql::ReciboMonitor(tipo) + Q(" <> ''");
        else if (FrgSituacao == 2)
            condicoes += Q(" AND ") + execucao::sql::ReciboMonitor(tipo) + Q(" = ''");
        if (!empresa.isEmpty())
            condicoes += Q(" AND ") + coluna + Q(" = :EMPRESA");
        else if (!grupo.isEmpty())
            condicoes += Q(" AND ") + coluna + Q(" IN (SELECT G.EMPRESA FROM TABEMPREL G WHERE G.GRUPO = :GRUPO)");
        secoes.append(execucao::sql::SecaoMonitor(tipo, condicoes));
    }
    // This check comes before the Close, so the monitor query is left as it was when no type is
    // ticked.
    if (secoes.isEmpty()) {
        Mensagem(Q("Selecione algum Tipo!"), TTipoMensagem::Informacao);
        return;
    }
    qryMonitorExecucao->Close();
    // ORDER BY names columns by position, so every section must return the same columns in the
    // same order. The text must be set before the parameters, which come from it.
    qryMonitorExecucao->SetSQL(secoes.join(Q(" UNION ALL ")) + Q(" ORDER BY 3, 7, 9, 8, 10"));
    for (const auto& [nome, valor] : parametros)
        qryMonitorExecucao->ParamByName(nome).SetValue(valor);
    qryMonitorExecucao->Open();
    if (qryMonitorExecucao->IsEmpty()) {
        Mensagem(Q("Nenhum registro encontrado para os filtros informados."), TTipoMensagem::Informacao);
        return;
    }
    // When ImprimeMonitor is set it takes the place of the report and receives the query already
    // open.
    if (ImprimeMonitor)
        ImprimeMonitor(Monitor, *qryMonitorExecucao);
    else
        dm().RBPrint(execucao::ppMonitorExecucao(Monitor), qryMonitorExecucao.get());
}

void TDMExecucaoOrcamentaria::ImprimeLogAut(IMemo* aMemo)
{
    if (!aMemo)
        return;
    // The data set belongs to this method and is freed when it returns, so RBPrint may use the
    // pointer only during the call.
    const std::unique_ptr<MemDataSet> MemoLog = execucao::TextoComoDados(aMemo->Text());
    dm().RBPrint(execucao::LogEnvioAut(LogEnvioAut.lblEmpresa), MemoLog.get());
}
