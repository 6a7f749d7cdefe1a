// The planning send and cancel runs without a screen: the kind lists and their counts, the send
// routines of the goals achieved, the budget changes and the plan changes against the court
// double with their log lines and receipts, cancellation with a reason, only-JSON leaving the
// database as it was, the repairs of older protocol rows, the entity look-up, and a run on a worker
// thread with its own attachment stopped between records.
#include "AmbientePlanejamento.h"

#include "data/Tdm.h"
#include "reporting/planejamento/EnvioPlanejamento.h"
#include "reporting/core/LayoutEtalvor.h"
#include "tests/support/ControlesTeste.h"
#include "tests/support/RespostaPerdidaTeste.h"

#include <thread>

using namespace planejamento_teste;

namespace {

#define Q QStringLiteral

const QString kAltPPA = Q("Alteração do PPA - Plano Plurianual");
const QString kAltOrc = Q("Alterações Orçamentárias (Suplementações)");
const QString kMeta = Q("Meta Física Realizada");
const QString kLOA = Q("LOA - Lei Orçamentária Anual");
const QString kAsteriscos = QString(113, u'*');

class EnvioPlanejamentoTest : public ::testing::TestWithParam<DbMode>, protected ControlesTeste {
protected:
    EnvioPlanejamentoTest()
    {
        ZOMP_Usuario = Q("MARIA");
        envio = Novo();
    }
    ~EnvioPlanejamentoTest() override
    {
        envio.reset();
        ZOMP_Usuario.clear();
    }

    std::unique_ptr<TEnvioPlanejamento> Novo()
    {
        auto e = std::make_unique<TEnvioPlanejamento>(amb.cnx.get(), amb.cadcli.get());
        Liga(*e);
        return e;
    }
    void Liga(TEnvioPlanejamento& e)
    {
        e.FEmpresa = Q("1");
        ControlesTeste::Liga(e);
    }

    // Ticks the rows of the keys (no keys: every row) in a record query as the selection dialog does.
    void Marca(TFDQuery& q, const QString& campoChave, const QStringList& chaves, const QString& coluna = Q("ENVIAR"))
    {
        q.Close();
        q.ClearFilter();
        q.Open();
        const auto marca = [&] {
            q.Edit();
            q.FieldByName(coluna).SetAsString(Q("S"));
            q.Post();
        };
        if (chaves.isEmpty())
            for (q.First(); !q.Eof(); q.Next())
                marca();
        for (const QString& k : chaves) {
            ASSERT_TRUE(q.Locate({campoChave}, {k.toLongLong()})) << k.toStdString();
            marca();
        }
    }
    // Every row of the tables, in key order, as text.
    QStringList Conteudo(const QStringList& tabelas)
    {
        QStringList r;
        for (const QString& t : tabelas)
            for (const Row& l : amb.cnx->selectAll(Q("SELECT * FROM ") + t + Q(" ORDER BY 1"))) {
                QStringList v;
                for (const QVariant& c : l.values)
                    v << (c.isNull() ? Q("<null>") : dbvalue::toString(c));
                r << t + u':' + v.join(u'|');
            }
        return r;
    }
    // The counts of a list row: selected / done.
    QString Contagem(TListaPlanejamento& l, const QString& tipo)
    {
        if (!l.Locate({Q("TIPO")}, {tipo}))
            return Q("-");
        return l.FieldByName(l.CampoSelecionados()).AsString() + u'/' + l.FieldByName(l.CampoFeitos()).AsString();
    }

    Ambiente amb{GetParam(), 2026,
                 QStringList{Q("schema/entidades.sql"), Q("schema/planejamento_envio.sql"), Q("data/planejamento_envio.sql")}};
    std::unique_ptr<TEnvioPlanejamento> envio;
};

TEST_P(EnvioPlanejamentoTest, ListsShowTheSixKindsWithTheirCountsFromTheLedger)
{
    envio->AbreListas(1);
    QStringList tipos;
    for (envio->qryEnvio->First(); !envio->qryEnvio->Eof(); envio->qryEnvio->Next())
        tipos << envio->qryEnvio->FieldByName(Q("TIPO")).AsString() + u' ' + envio->qryEnvio->FieldByName(Q("TABELA")).AsString()
                     + u' ' + envio->qryEnvio->FieldByName(Q("TIPO1")).AsString();
    EXPECT_EQ(tipos, (QStringList{Q("PPA - Plano Plurianual AUTORCAM PPA"), Q("LDO - Lei de Diretrizes Orçamentárias AUTORCAM LDO"),
                                  Q("LOA - Lei Orçamentária Anual AUTORCAM LOA"), Q("Alteração do PPA - Plano Plurianual PPA_CADASTRO ALT"),
                                  Q("Alterações Orçamentárias (Suplementações) CADDECRETO "),
                                  Q("Meta Física Realizada PPA_CADASTRO METAR")}));
    EXPECT_EQ(envio->qryCancela->RecordCount(), 6);

    // Ticks of two laws and a decree; a budget-law row of another exercise's key does not count.
    Marca(*envio->Dados().qryLeiAlt, Q("PK_PPA_CADASTRO"), {Q("2601"), Q("2602")});
    Marca(*envio->Dados().qryAltOrcDecretos, Q("PK_CADDECRETO"), {Q("26001")});
    amb.Executa(Q("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, EMPRESA, ENVIOU, CANCELA)"
                  " VALUES (-1, 'AUTORCAM', '25003', 'LOA', 1, 'X', 'N')"));
    amb.Executa(Q("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, EMPRESA, ENVIOU, CANCELA)"
                  " VALUES (-1, 'AUTORCAM', '26003', 'LOA', 1, 'S', 'X')"));
    envio->QtdMarcado();
    envio->QtdMarcadoCancela();
    EXPECT_EQ(Contagem(*envio->qryEnvio, kAltPPA), Q("2/0"));
    EXPECT_EQ(Contagem(*envio->qryEnvio, kAltOrc), Q("1/0"));
    EXPECT_EQ(Contagem(*envio->qryEnvio, kLOA), Q("0/1"));
    EXPECT_EQ(Contagem(*envio->qryCancela, kLOA), Q("1/0"));

    // Up to 2025 the plan and guidelines rows lie under PPA_CADASTRO; an unknown entity lists nothing.
    amb.Exercicio(2025);
    auto anterior = std::make_unique<TEnvioPlanejamento>(amb.cnx.get(), amb.cadcli.get());
    anterior->AbreListas(1);
    ASSERT_TRUE(anterior->qryCancela->Locate({Q("TIPO")}, {Q("PPA - Plano Plurianual")}));
    EXPECT_EQ(anterior->qryCancela->FieldByName(Q("TABELA")).AsString(), Q("PPA_CADASTRO"));
    anterior->AbreListas(99);
    EXPECT_EQ(anterior->qryEnvio->RecordCount(), 0);
}

TEST_P(EnvioPlanejamentoTest, SendRunLogsEachKindAndEveryRecordGetsItsReceipt)
{
    Marca(*envio->Dados().qryMetaRealizada, Q("PK_PPA_CADASTRO"), {Q("2201")});
    Marca(*envio->Dados().qryAltOrcDecretos, Q("PK_CADDECRETO"), {Q("26001")});
    Marca(*envio->Dados().qryLeiAlt, Q("PK_PPA_CADASTRO"), {Q("2601"), Q("2602")});
    envio->Executa(TEnvioPlanejamento::kAbaEnvio, {kMeta, kAltOrc, kAltPPA, kLOA});

    // Kinds in list order: LOA (nothing ticked), plan changes, budget changes, goals.
    EXPECT_EQ(mensagens.Textos(),
              (QStringList{Q("Registro da LOA Inicial não foi selecionado para envio!\r\rOperação cancelada."),
                           Q("Alteração PPA com sucesso!"), Q("Alterações Orçamentárias enviadas com sucesso!")}));
    EXPECT_EQ(amb.Documentos().size(), 4);
    ConfereRecibo(amb, Q("PPA_CADASTRO"), Q("2201"), Q("METAR"));
    // Each record's block: asterisks, its line (and the court's answers), asterisks; kinds in list order.
    QStringList linhas;
    for (const QString& l : log.linhas)
        if (l == kAsteriscos || l.contains(Q("enviado com sucesso")))
            linhas << l;
    const QStringList esperado{kAsteriscos, Q("\rAlteração PPA Lei: 2610 enviado com sucesso!"), kAsteriscos, kAsteriscos,
                               Q("\rAlteração PPA Lei: 2625 enviado com sucesso!"), kAsteriscos, kAsteriscos,
                               Q("\rAlteração Orçamentária Decreto: 10 enviado com sucesso!"), kAsteriscos,
                               kAsteriscos, Q("\rMeta Fisica Realiza enviado com sucesso: "), kAsteriscos};
    EXPECT_EQ(linhas, esperado);
    // The court's answers follow each success line.
    EXPECT_TRUE(log.Text().contains(amb.court.registros().last().codigoRegistroInformacao)) << log.Text().toStdString();
    for (const char* chave : {"2601", "2602"})
        EXPECT_EQ(Campo(amb.Protocolos(Q("PPA_CADASTRO"), Q("ALT"))[QString::fromLatin1(chave) == u"2601" ? 0 : 1], "ENVIOU"), Q("S"));
    EXPECT_EQ(Campo(amb.Protocolos(Q("CADDECRETO"), QString())[0], "ENVIOU"), Q("S"));
    // From 2026 the plan-change run fills the action codes sent by their code alone.
    EXPECT_EQ(amb.Conta(Q("SELECT COUNT(*) FROM TCEKV_TIPOACAO WHERE COALESCE(APENAS_ACAO, '') = ''")), 0);

    // A second run sends nothing more: the sent records are no longer selected.
    mensagens.mensagens.clear();
    envio->Executa(TEnvioPlanejamento::kAbaEnvio, {kAltPPA});
    EXPECT_EQ(mensagens.Textos(), QStringList{Q("Nenhuma Alteração PPA foi marcado para envio!\r\rOperação cancelada.")});
    EXPECT_EQ(amb.Documentos().size(), 4);
}

TEST_P(EnvioPlanejamentoTest, RefusedRecordKeepsItsMarkAndTheRunSaysSomeWereNotSent)
{
    amb.Executa(Q("DELETE FROM TRANSP_ATOS_PUBLICACOES WHERE ID_ANEXOS = 6"));
    Marca(*envio->Dados().qryLeiAlt, Q("PK_PPA_CADASTRO"), {Q("2601"), Q("2602")});
    envio->Executa(TEnvioPlanejamento::kAbaEnvio, {kAltPPA});
    EXPECT_TRUE(log.Contem(Q("\rNão foi possível enviar a Alteração PPA Lei 2610!")));
    EXPECT_TRUE(log.Contem(Q("\rErro ao enviar Alterações PPA:  É necessário Informar as Publicidades ")));
    EXPECT_TRUE(log.Contem(Q("\rAlteração PPA Lei: 2625 enviado com sucesso!")));
    EXPECT_EQ(mensagens.Textos(),
              QStringList{Q("Alguns Alteração PPA não foram enviados! Verifique a aba \"Retorno e-Talvor\"")});
    const auto protocolos = amb.Protocolos(Q("PPA_CADASTRO"), Q("ALT"));
    ASSERT_EQ(protocolos.size(), 2u);
    EXPECT_EQ(Campo(protocolos[0], "ENVIOU"), Q("X"));
    EXPECT_EQ(Campo(protocolos[1], "ENVIOU"), Q("S"));
}

// Two plan-change laws sent in one run, then both cancelled with one reason.
TEST_P(EnvioPlanejamentoTest, TwoChangeLawsSentInOneRunAreEachCancelledWithTheReason)
{
    Marca(*envio->Dados().qryLeiAlt, Q("PK_PPA_CADASTRO"), {Q("2601"), Q("2602")});
    envio->Executa(TEnvioPlanejamento::kAbaEnvio, {kAltPPA});
    const auto registros = amb.court.registros();
    ASSERT_EQ(registros.size(), 2);

    Marca(*envio->Dados().qryLeiAlt, Q("PK_PPA_CADASTRO"), {Q("2601"), Q("2602")}, Q("CANCELAR"));
    motivo.respostas = {Q("  Lei revogada pela câmara  ")};
    log.linhas.clear();
    envio->Executa(TEnvioPlanejamento::kAbaCancela, {kAltPPA});
    EXPECT_EQ(motivo.titulos, QStringList{Q("Informe a Justificativa(Alteração PPA)")});
    EXPECT_EQ(motivo.tamanhos, QList<int>{1024});
    const auto cancelamentos = amb.court.requestsTo(Q("/servicosGerais/cancelarPorCodigoRegistroInformacao"));
    ASSERT_EQ(cancelamentos.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const Json::Value doc = *Json::Parse(cancelamentos[i].body);
        EXPECT_EQ(Json::ValueText(doc["codigoRegistro"]), registros[i].codigoRegistroInformacao);
        EXPECT_EQ(Json::ValueText(doc["justificativa"]), Q("Lei revogada pela câmara"));
    }
    for (const Row& p : amb.Protocolos(Q("PPA_CADASTRO"), Q("ALT"))) {
        EXPECT_EQ(Campo(p, "CANCELA"), Q("S"));
        EXPECT_EQ(Campo(p, "ENVIOU"), Q("N"));
        EXPECT_EQ(Campo(p, "RETORNO_REGINF"), QString());
    }
    EXPECT_EQ(log.linhas.count(Q("\rAlteração do PPA Cancelado com Sucesso: ")), 2);
}

TEST_P(EnvioPlanejamentoTest, CancellingWithoutAReasonSendsNothingAndALongReasonIsCut)
{
    Marca(*envio->Dados().qryMetaRealizada, Q("PK_PPA_CADASTRO"), {Q("2201")});
    envio->Executa(TEnvioPlanejamento::kAbaEnvio, {kMeta});
    Marca(*envio->Dados().qryMetaRealizada, Q("PK_PPA_CADASTRO"), {Q("2201")}, Q("CANCELAR"));
    const QString cancelar = Q("/servicosGerais/cancelarPorCodigoRegistroInformacao");
    for (const std::optional<QString>& r : {std::optional<QString>(), std::optional<QString>(Q("   "))}) {
        motivo.respostas = {r};
        log.linhas.clear();
        envio->Executa(TEnvioPlanejamento::kAbaCancela, {kMeta});
        EXPECT_TRUE(amb.court.requestsTo(cancelar).isEmpty());
        EXPECT_TRUE(log.linhas.isEmpty());
    }
    motivo.respostas = {Q(" ") + QString(1100, u'a')};
    envio->Executa(TEnvioPlanejamento::kAbaCancela, {kMeta});
    const auto pedidos = amb.court.requestsTo(cancelar);
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(Json::ValueText((*Json::Parse(pedidos[0].body))["justificativa"]), QString(1024, u'a'));
    EXPECT_TRUE(log.Contem(Q("\rMeta Fisica Realizada Cancelado com Sucesso: ")));
}

// The plan's cancellation looks under the TABELA its send wrote in the exercise: the plan register
// up to 2025, the budget-law register from 2026.
TEST_P(EnvioPlanejamentoTest, PlanCancellationLooksUnderTheRegisterItsSendWroteIn)
{
    struct Caso {
        int exercicio;
        const char* tabela;
    };
    for (const Caso& caso : {Caso{2025, "PPA_CADASTRO"}, Caso{2026, "AUTORCAM"}}) {
        SCOPED_TRACE(caso.exercicio);
        const QString tabela = QString::fromLatin1(caso.tabela);
        amb.Exercicio(caso.exercicio);
        auto e = std::make_unique<TEnvioPlanejamento>(amb.cnx.get(), amb.cadcli.get());
        Liga(*e);
        e->Dados().CarregaDadosANO(caso.exercicio);
        const auto registros = amb.court.registros().size();
        const auto cancelados = amb.court.requestsTo(Q("/servicosGerais/cancelarPorCodigoRegistroInformacao")).size();
        Marca(*e->Dados().qryPPAInicial, Q("PK_PPA_CADASTRO"), {});
        e->Executa(TEnvioPlanejamento::kAbaEnvio, {Q("PPA - Plano Plurianual")});
        ASSERT_EQ(amb.court.registros().size(), registros + 1) << log.Text().toStdString();
        ASSERT_EQ(amb.Protocolos(tabela, Q("PPA")).size(), 1u);

        Marca(*e->Dados().qryPPAInicial, Q("PK_PPA_CADASTRO"), {}, Q("CANCELAR"));
        motivo.respostas = {Q("Envio em duplicidade")};
        e->Executa(TEnvioPlanejamento::kAbaCancela, {Q("PPA - Plano Plurianual")});
        const auto pedidos = amb.court.requestsTo(Q("/servicosGerais/cancelarPorCodigoRegistroInformacao"));
        ASSERT_EQ(pedidos.size(), cancelados + 1);
        EXPECT_EQ(Json::ValueText((*Json::Parse(pedidos.last().body))["codigoRegistro"]),
                  amb.court.registros().last().codigoRegistroInformacao);
        EXPECT_EQ(Campo(amb.Protocolos(tabela, Q("PPA"))[0], "CANCELA"), Q("S"));
    }
}

// Only-JSON posts nothing and writes no receipt, but runs what the sends run before building: the
// plan's indicators are numbered again (indicator 2 held the code 1 of indicator 1), the guidelines
// send of 2026 drops the action types keyed '25', the plan-change send sets APENAS_ACAO 'S' where it
// is empty; the plan shown is the one the send would post, one code per indicator.
TEST_P(EnvioPlanejamentoTest, OnlyJsonPostsNothingAndShowsTheDocumentsTheSendWouldPost)
{
    Marca(*envio->Dados().qryMetaRealizada, Q("PK_PPA_CADASTRO"), {Q("2201")});
    Marca(*envio->Dados().qryAltOrcDecretos, Q("PK_CADDECRETO"), {Q("26001")});
    Marca(*envio->Dados().qryLeiAlt, Q("PK_PPA_CADASTRO"), {Q("2601")});
    envio->Dados().CarregaDadosANO(2026);
    Marca(*envio->Dados().qryPPAInicial, Q("PK_PPA_CADASTRO"), {});
    Marca(*envio->Dados().qryLDO, Q("PK_PPA_CADASTRO"), {});
    Marca(*envio->Dados().qryLOA, Q("PK_AUTORCAM"), {Q("26003")});
    amb.Executa(Q("UPDATE PLA_PPAINDICADOR SET CODTCE = '1' WHERE PK_PLA_PPAINDICADOR = 2"));
    amb.Executa(Q("UPDATE TCEKV_TIPOACAO SET APENAS_ACAO = NULL WHERE PK_TCEKV_TIPOACAO = 2602"));
    amb.Executa(Q("INSERT INTO TCEKV_TIPOACAO (PK_TCEKV_TIPOACAO, DB, EMPRESA, PROGRAMA, FUNCAO, SUBFUNCAO, PROJATIV,"
                  " TIPOACAO) VALUES (2501, 1, 1, '0009', '04', '122', '2999', '3')"));
    const QStringList protocolos = Conteudo({Q("TCE_PROTOCOLO")});

    envio->FckApenasJson = true;
    envio->Executa(TEnvioPlanejamento::kAbaEnvio,
                   {Q("PPA - Plano Plurianual"), Q("LDO - Lei de Diretrizes Orçamentárias"), kLOA, kAltPPA, kAltOrc, kMeta});
    EXPECT_EQ(Conteudo({Q("TCE_PROTOCOLO")}), protocolos);
    EXPECT_TRUE(amb.court.requests().isEmpty());
    EXPECT_TRUE(log.linhas.isEmpty()) << log.Text().toStdString();
    EXPECT_EQ(amb.cnx->selectAll(Q("SELECT CODTCE FROM PLA_PPAINDICADOR ORDER BY PK_PLA_PPAINDICADOR")).size(), 2u);
    EXPECT_EQ(amb.Conta(Q("SELECT COUNT(*) FROM PLA_PPAINDICADOR WHERE (PK_PLA_PPAINDICADOR = 1 AND CODTCE = '1')"
                          " OR (PK_PLA_PPAINDICADOR = 2 AND CODTCE = '2')")),
              2);
    EXPECT_EQ(amb.Conta(Q("SELECT COUNT(*) FROM TCEKV_TIPOACAO WHERE PK_TCEKV_TIPOACAO = 2501")), 0);
    EXPECT_EQ(amb.Conta(Q("SELECT COUNT(*) FROM TCEKV_TIPOACAO WHERE PK_TCEKV_TIPOACAO = 2602 AND APENAS_ACAO = 'S'")), 1);

    const QString texto = json.linhas.join(u'\n');
    for (const char* caminho : {"/v2/planejamento/planoplurianual/enviar", "/v2/planejamento/leidiretrizesanual/enviar",
                                "/v2/planejamento/metafisicarealizada/enviar", "/v2/planejamento/alteracaoorcamentaria/enviar",
                                "/v2/planejamento/alteracaoplanoplurianual/enviar", "/v2/planejamento/leiorcamentariaanual/enviar"})
        EXPECT_TRUE(texto.contains(QString::fromLatin1(caminho))) << caminho;
    // The plan: its document follows its path on the first line of its text.
    const QString ppa = json.linhas.value(0);
    const std::optional<Json::Value> doc = Json::Parse(ppa.mid(ppa.indexOf(u'\r') + 1).toUtf8());
    ASSERT_TRUE(doc.has_value()) << ppa.left(200).toStdString();
    QStringList indicadores;
    for (const auto& p : (*doc)["programas"])
        for (const auto& i : p["indicadorProgramas"])
            indicadores << Json::ValueText(i["codigoIndicador"]) + u' '
                               + QString::number(i["indicadorProgramaPeriodo"].size());
    EXPECT_EQ(indicadores, (QStringList{Q("1 4"), Q("2 4")}));
}

TEST_P(EnvioPlanejamentoTest, RepairsOfOlderRowsAndTheirErrorsInTheLog)
{
    amb.Executa(Q("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, ENVIOU, CANCELA, RETORNO_REGINF)"
                  " VALUES (-1, 'PPA', '1', NULL, 'X', NULL, 'REG-ANTIGO')"));
    amb.Executa(Q("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, ENVIOU) VALUES (-1, 'CADDECRETO', '26001', NULL, 'X')"));
    envio->ReparaProtocolos();
    EXPECT_TRUE(log.linhas.isEmpty()) << log.Text().toStdString();
    const auto ppa = amb.Protocolos(Q("PPA_CADASTRO"), Q("PPA"));
    ASSERT_EQ(ppa.size(), 1u);
    EXPECT_EQ(Campo(ppa[0], "CHAVE"), Q("2201"));
    EXPECT_EQ(Campo(ppa[0], "ENVIOU"), Q("S"));
    EXPECT_EQ(Campo(ppa[0], "CANCELA"), Q("N"));
    EXPECT_EQ(Campo(ppa[0], "EMPRESA"), Q("1"));
    EXPECT_EQ(Campo(amb.Protocolos(Q("CADDECRETO"), QString())[0], "EMPRESA"), Q("1"));

    // Two plan registers: the plan's key is not one; the error is written to the log.
    amb.Executa(Q("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE) VALUES (-1, 'PPA', '1')"));
    amb.Executa(Q("UPDATE PPA_CADASTRO SET TIPO_LANC = 'NV' WHERE PK_PPA_CADASTRO = 2601"));
    envio->ReparaProtocolos();
    ASSERT_EQ(log.linhas.size(), 1);
    EXPECT_TRUE(log.linhas[0].startsWith(Q("Erro ao ajustar os protocolos do Planejamento: "))) << log.linhas[0].toStdString();
}

TEST_P(EnvioPlanejamentoTest, EntityLookUpComparesTheExtinctionDateAsADate)
{
    EXPECT_EQ(envio->EntidadePrincipal(), std::optional<int>(1));
    EXPECT_EQ(envio->NomeEntidade(Q("1")), std::optional<QString>(Q("PREFEITURA MUNICIPAL")));
    EXPECT_EQ(envio->NomeEntidade(Q("abc")), std::nullopt);
    EXPECT_EQ(envio->NomeEntidade(Q("99")), std::nullopt);
    amb.Executa(Q("UPDATE TABEMPRESA SET DATA_EXT = CURRENT_DATE WHERE EMPRESA = 2"));
    EXPECT_TRUE(envio->NomeEntidade(Q("2")).has_value());
    // A date of an earlier year but a later day of month ("dd.mm.yyyy" text would compare it later).
    amb.Executa(Q("UPDATE TABEMPRESA SET DATA_EXT = DATEADD(-1 YEAR TO DATEADD(1 DAY TO CURRENT_DATE)) WHERE EMPRESA = 2"));
    EXPECT_EQ(envio->NomeEntidade(Q("2")), std::nullopt);
    EXPECT_TRUE(envio->SqlPesquisaEntidades().contains(Q("DATA_EXT >= CURRENT_DATE")));
}

// On a worker thread with its own attachment: a stop asked after the first law's block ends the
// run there; the second law keeps its mark and the next run sends it.
TEST_P(EnvioPlanejamentoTest, RunOnAWorkerThreadStopsBetweenRecords)
{
    Marca(*envio->Dados().qryLeiAlt, Q("PK_PPA_CADASTRO"), {Q("2601"), Q("2602")});
    {
        TEnvioPlanejamento proprio(amb.db.params());
        Liga(proprio);
        log.aoAdicionar = [&](const QString& l) {
            if (l.contains(Q("enviado com sucesso")))
                proprio.PedeParada();
        };
        std::thread t([&] { proprio.Executa(TEnvioPlanejamento::kAbaEnvio, {kAltPPA}); });
        t.join();
        log.aoAdicionar = nullptr;
    }
    auto protocolos = amb.Protocolos(Q("PPA_CADASTRO"), Q("ALT"));
    ASSERT_EQ(protocolos.size(), 2u);
    EXPECT_EQ(Campo(protocolos[0], "ENVIOU"), Q("S"));
    EXPECT_EQ(Campo(protocolos[1], "ENVIOU"), Q("X"));
    envio->Executa(TEnvioPlanejamento::kAbaEnvio, {kAltPPA});
    protocolos = amb.Protocolos(Q("PPA_CADASTRO"), Q("ALT"));
    EXPECT_EQ(Campo(protocolos[1], "ENVIOU"), Q("S"));
    EXPECT_EQ(amb.court.registros().size(), 2);
}

// The court registers (or cancels) and its answer is lost: the record keeps the marks of a failed
// send; its log lines and the run's closing dialog say that the court may hold it.
TEST_P(EnvioPlanejamentoTest, LostAnswerIsReportedAsMaybeHeldByTheCourt)
{
    const TempoLeituraCurto tempo;
    const QString caminhoMeta = CaminhoEtalvor(2026, Q("/planejamento/metafisicarealizada/enviar"));
    const QString caminhoAlt = CaminhoEtalvor(2026, Q("/planejamento/alteracaoorcamentaria/enviar"));
    Marca(*envio->Dados().qryMetaRealizada, Q("PK_PPA_CADASTRO"), {Q("2201")});
    Marca(*envio->Dados().qryAltOrcDecretos, Q("PK_CADDECRETO"), {Q("26001")});
    amb.court.loseAnswers(caminhoMeta, LoopbackDouble::AnswerLoss::Stall);
    amb.court.loseAnswers(caminhoAlt, LoopbackDouble::AnswerLoss::Drop);
    envio->Executa(TEnvioPlanejamento::kAbaEnvio, {kMeta, kAltOrc});

    EXPECT_EQ(amb.court.registros().size(), 2);
    EXPECT_EQ(Campo(amb.Protocolos(Q("PPA_CADASTRO"), Q("METAR"))[0], "ENVIOU"), Q("X"));
    EXPECT_EQ(Campo(amb.Protocolos(Q("CADDECRETO"), QString())[0], "ENVIOU"), Q("X"));
    EXPECT_TRUE(log.Contem(Q("\rErro ao enviar Meta Fisica: ")));
    EXPECT_TRUE(log.Contem(Q("\rNão foi possível enviar a Alteração Orçamentária 10!")));
    EXPECT_EQ(QuantosDizem(log.linhas), 2) << log.Text().toStdString();
    // Budget changes first (list order), each run with its closing dialog.
    const QStringList textos = mensagens.Textos();
    ASSERT_EQ(textos.size(), 2);
    EXPECT_TRUE(textos[0].startsWith(
        Q("Algumas Alterações Orçamentárias não foram enviadas! Verifique a aba \"Retorno e-Talvor\"\r\r")));
    EXPECT_TRUE(textos[1].startsWith(
        Q("Meta Física Realizada: alguns registros não foram enviados! Verifique a aba \"Log de Envio\"\r\r")));
    EXPECT_EQ(QuantosDizem(textos), 2);

    // The goal sent again, then a cancellation the court makes and whose answer is lost.
    envio->Executa(TEnvioPlanejamento::kAbaEnvio, {kMeta});
    ASSERT_EQ(Campo(amb.Protocolos(Q("PPA_CADASTRO"), Q("METAR"))[0], "ENVIOU"), Q("S"));
    EXPECT_EQ(rotulo.textos.last(), Q("Meta Física Realizada: enviado com sucesso!"));
    Marca(*envio->Dados().qryMetaRealizada, Q("PK_PPA_CADASTRO"), {Q("2201")}, Q("CANCELAR"));
    motivo.respostas = {Q("Meta lançada em duplicidade")};
    mensagens.mensagens.clear();
    log.Clear();
    amb.court.loseAnswers(CourtDouble::kCancelPath, LoopbackDouble::AnswerLoss::Stall);
    envio->Executa(TEnvioPlanejamento::kAbaCancela, {kMeta});
    EXPECT_EQ(amb.court.cancelados().size(), 1);
    EXPECT_EQ(Campo(amb.Protocolos(Q("PPA_CADASTRO"), Q("METAR"))[0], "ENVIOU"), Q("S"));
    EXPECT_EQ(QuantosDizem(log.linhas, true), 1) << log.Text().toStdString();
    ASSERT_EQ(mensagens.Textos().size(), 1);
    EXPECT_TRUE(mensagens.Textos()[0].startsWith(Q("Meta Física Realizada: alguns cancelamentos não foram concluídos!")));
    EXPECT_TRUE(DizQueOTribunalPodeTer(mensagens.Textos()[0], true));
}

// A refused credential check: the log names the kind, and the run ends with a dialog saying that
// nothing was sent.
TEST_P(EnvioPlanejamentoTest, RefusedCredentialsNameTheKindAndTheRunSaysNothingWasSent)
{
    amb.court.answerPath(CourtDouble::kLoginPath, CourtAnswer::json(401, "{\"mensagem\":\"Credenciais inválidas.\"}"));
    Marca(*envio->Dados().qryMetaRealizada, Q("PK_PPA_CADASTRO"), {Q("2201")});
    Marca(*envio->Dados().qryAltOrcDecretos, Q("PK_CADDECRETO"), {Q("26001")});
    envio->Executa(TEnvioPlanejamento::kAbaEnvio, {kMeta, kAltOrc});

    EXPECT_TRUE(amb.Documentos().isEmpty());
    const QString texto = log.Text();
    EXPECT_TRUE(texto.contains(Q("Não foi possível obter o acesso ao e-Talvor para ") + kAltOrc + Q(":\r")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(Q("Não foi possível obter o acesso ao e-Talvor para ") + kMeta + Q(":\r")));
    EXPECT_TRUE(texto.contains(Q("Erro ao solicitar token de acesso: ")));
    EXPECT_EQ(mensagens.Textos(),
              (QStringList{Q("Algumas Alterações Orçamentárias não foram enviadas! Verifique a aba \"Retorno e-Talvor\""),
                           Q("Meta Física Realizada: alguns registros não foram enviados! Verifique a aba \"Log de Envio\"")}));
}

INSTANTIATE_TEST_SUITE_P(Modos, EnvioPlanejamentoTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

} // namespace
