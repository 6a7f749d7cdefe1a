// Fiscal-management data module: the registers' check, the kind list and its marks, the send and
// the cancellation of one bimester against the court double (also from an attachment of its own on
// a worker thread), and the registers' operations on a database of several clients.
#include "AmbientePlanejamento.h"

#include "data/Tdm.h"
#include "reporting/planejamento/DmGestaoFiscal.h"
#include "tests/support/ControlesTeste.h"
#include "tests/support/RespostaPerdidaTeste.h"

#include <thread>

using namespace planejamento_teste;

namespace {

#define Q QStringLiteral

const QString kSemRemuneracoes = Q("Dados da LRF (Remunerações) não foram encontrados. Acesse: Menu Lateral Auxiliares - "
                                   "LRF - Digite as informações");
const QString kSemValores = Q("Dados da LRF (Informações Adicionais) não foram encontrados. Acesse: Menu Lateral "
                              "Auxiliares - LRF - Digite as informações");

class DmGestaoFiscalTest : public ::testing::TestWithParam<DbMode>, protected ControlesTeste {
protected:
    DmGestaoFiscalTest()
    {
        ZOMP_Usuario = Q("MARIA");
        NovoModulo();
    }
    ~DmGestaoFiscalTest() override { ZOMP_Usuario.clear(); }

    void NovoModulo()
    {
        dm.reset();
        dm = std::make_unique<TdmGestaoFiscal>(amb.cnx.get(), amb.cadcli.get());
        Liga(*dm);
    }
    // The screen's steps for an entity and bimester: the list, then the parameters.
    void Escolhe(int empresa, int bimestre)
    {
        dm->AbreEnvio(empresa, bimestre);
        dm->FEmpresa = QString::number(empresa);
        dm->FMes = bimestre;
    }
    void Marca(const char* campo, const char* valor)
    {
        dm->qryEnvio->Edit();
        dm->qryEnvio->FieldByName(QString::fromLatin1(campo)).SetAsString(QString::fromLatin1(valor));
        dm->qryEnvio->Post();
    }
    std::vector<Row> Linhas(const QString& bimestre) { return amb.Protocolos(Q("LRF"), bimestre); }

    Ambiente amb{GetParam(), 2025, {Q("schema/gestao_fiscal.sql"), Q("data/gestao_fiscal.sql")}};
    std::unique_ptr<TdmGestaoFiscal> dm;
};

TEST_P(DmGestaoFiscalTest, RegisterCheckSaysWhichRegisterIsMissing)
{
    struct Caso {
        const char* nome;
        QString sql;
        QString poder;
        bool resultado;
        QStringList mensagens;
    };
    const Caso casos[] = {
        {"executive with both registers", QString(), Q("1"), true, {}},
        {"legislative with both registers", QString(), Q("2"), true, {}},
        {"executive without remunerations", Q("DELETE FROM ETALVOR_REMUNERACAO WHERE CARGO IN (1, 2)"), Q("1"), false,
         {kSemRemuneracoes}},
        {"legislative with only the sessions", Q("DELETE FROM ETALVOR_REMUNERACAO WHERE CARGO IN (3, 4)"), Q("2"), true, {}},
        {"legislative without remunerations", Q("DELETE FROM ETALVOR_REMUNERACAO WHERE CARGO IN (3, 4, 5)"), Q("2"), false,
         {kSemRemuneracoes}},
        {"executive without its values", Q("DELETE FROM ETALVOR_LRF WHERE ENTIDADE = 1"), Q("1"), false, {kSemValores}},
        {"legislative values kept, executive ones gone", Q("DELETE FROM ETALVOR_LRF WHERE ENTIDADE = 1"), Q("2"), true, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.mensagens.clear();
        amb.cnx->startTransaction();
        if (!c.sql.isEmpty())
            amb.cnx->execute(c.sql);
        EXPECT_EQ(dm->VerificaLRF(c.poder, Q("1"), Q("3")), c.resultado);
        amb.cnx->rollback();
        EXPECT_EQ(mensagens.Textos(), c.mensagens);
        for (const auto& m : mensagens.mensagens)
            EXPECT_EQ(m.tipo, TTipoMensagem::Informacao);
    }
}

// The entities a report is sent for: executive or legislative, not extinct before today (compared
// as dates); the code is bound, so a text that is no number finds nothing.
TEST_P(DmGestaoFiscalTest, EntityLookUpAndSearch)
{
    amb.Executa(Q("INSERT INTO TABEMPRESA (PK_TABEMPRESA, DB, EMPRESA, NOME, TIPO) VALUES (-1, 1, 3, 'AUTARQUIA', 3)"));
    amb.Executa(Q("INSERT INTO TABEMPRESA (PK_TABEMPRESA, DB, EMPRESA, NOME, TIPO, DATA_EXT) "
                  "VALUES (-1, 1, 4, 'EXTINTA', 1, CURRENT_DATE - 1)"));
    amb.Executa(Q("INSERT INTO TABEMPRESA (PK_TABEMPRESA, DB, EMPRESA, NOME, TIPO, DATA_EXT) "
                  "VALUES (-1, 1, 6, 'EXTINTA HOJE', 2, CURRENT_DATE)"));
    const auto camara = dm->LocalizaEntidade(Q("2"));
    ASSERT_TRUE(camara.has_value());
    EXPECT_EQ(camara->Empresa, 2);
    EXPECT_EQ(camara->Tipo, Q("2"));
    EXPECT_EQ(camara->Nome, Q("CÂMARA MUNICIPAL"));
    EXPECT_TRUE(dm->LocalizaEntidade(Q("6")).has_value());
    for (const QString& codigo : {Q("3"), Q("4"), Q("99"), Q("1 OR 1=1")})
        EXPECT_FALSE(dm->LocalizaEntidade(codigo).has_value()) << codigo.toStdString();
    QStringList listadas;
    for (const Row& r : amb.cnx->selectAll(dm->SqlPesquisaEntidades()))
        listadas << Campo(r, "EMPRESA");
    EXPECT_EQ(listadas, (QStringList{Q("1"), Q("2"), Q("6")}));
}

// The kind list of an entity and bimester and the marks its send tick leaves on the report's row;
// the cancel tick changes nothing in the ledger.
TEST_P(DmGestaoFiscalTest, KindListAndMarks)
{
    Escolhe(1, 3);
    ASSERT_EQ(dm->qryEnvio->RecordCount(), 1);
    EXPECT_EQ(dm->qryEnvio->FieldByName(Q("TIPO")).AsString(), Q("LRF - Lei de Responsabilidade Fiscal"));
    EXPECT_EQ(dm->qryEnvio->FieldByName(Q("ENVIAR")).AsString(), Q("N"));
    EXPECT_EQ(dm->qryEnvio->FieldByName(Q("ENVIOU")).AsString(), Q("Não"));
    EXPECT_TRUE(Linhas(Q("3")).empty());

    Marca("ENVIAR", "S");
    ASSERT_EQ(Linhas(Q("3")).size(), 1u);
    EXPECT_EQ(Campo(Linhas(Q("3"))[0], "CHAVE"), Q("1"));
    EXPECT_EQ(Campo(Linhas(Q("3"))[0], "EMPRESA"), Q("1"));
    EXPECT_EQ(Campo(Linhas(Q("3"))[0], "ENVIOU"), Q("X"));
    Marca("ENVIAR", "N");
    EXPECT_EQ(Campo(Linhas(Q("3"))[0], "ENVIOU"), Q("N"));
    Marca("CANCELAR", "S");
    EXPECT_EQ(Campo(Linhas(Q("3"))[0], "CANCELA"), QString());

    // A sent report stays sent whatever the tick; the list shows it.
    amb.Executa(Q("UPDATE TCE_PROTOCOLO SET ENVIOU = 'S' WHERE TABELA = 'LRF'"));
    Escolhe(1, 3);
    EXPECT_EQ(dm->qryEnvio->FieldByName(Q("ENVIOU")).AsString(), Q("Sim"));
    Marca("ENVIAR", "N");
    EXPECT_EQ(Campo(Linhas(Q("3"))[0], "ENVIOU"), Q("S"));
    Escolhe(1, 4);
    EXPECT_EQ(dm->qryEnvio->FieldByName(Q("ENVIOU")).AsString(), Q("Não"));
    Escolhe(99, 4);
    EXPECT_EQ(dm->qryEnvio->RecordCount(), 0);
}

// Send and cancellation of the third bimester of entity 1 against the court double.
TEST_P(DmGestaoFiscalTest, SendAndCancelOneBimester)
{
    // Unticked: nothing is sent, the empty list is logged.
    Escolhe(1, 3);
    EXPECT_FALSE(dm->EnviaJson());
    EXPECT_TRUE(amb.Documentos().isEmpty());
    EXPECT_EQ(log.linhas, QStringList{QString()});

    // Only-JSON: the document is shown, nothing is sent or written.
    Marca("ENVIAR", "S");
    dm->FckApenasJson = true;
    EXPECT_FALSE(dm->EnviaJson());
    EXPECT_TRUE(json.Text().contains(Q("/gestaofiscal/enviar"))) << json.Text().toStdString();
    EXPECT_TRUE(json.Text().contains(Q("\"codigoComponente\": 6103")));
    EXPECT_TRUE(amb.Documentos().isEmpty());
    EXPECT_EQ(Campo(Linhas(Q("3"))[0], "ENVIOU"), Q("X"));

    log.linhas.clear();
    dm->FckApenasJson = false;
    ASSERT_TRUE(dm->EnviaJson()) << log.Text().toStdString() << json.Text().toStdString();
    ASSERT_EQ(amb.Documentos().size(), 1);
    const QString codigo = amb.court.registros().last().codigoRegistroInformacao;
    ASSERT_EQ(log.linhas.size(), 2);
    EXPECT_TRUE(log.linhas[0].startsWith(Q("LRF enviado com sucesso: \r")));
    EXPECT_TRUE(log.linhas[0].endsWith(QString(113, u'*')));
    EXPECT_EQ(barra.total, 1);
    EXPECT_EQ(barra.completas, 1);
    ASSERT_EQ(Linhas(Q("3")).size(), 1u);
    EXPECT_EQ(Campo(Linhas(Q("3"))[0], "ENVIOU"), Q("S"));
    EXPECT_EQ(Campo(Linhas(Q("3"))[0], "RETORNO_REGINF"), codigo);

    // Sent: the list says so and the send refuses.
    Escolhe(1, 3);
    Marca("ENVIAR", "S");
    EXPECT_FALSE(dm->EnviaJson());
    EXPECT_EQ(mensagens.Textos(), QStringList{Q("O Registro já foi enviado!!!!")});
    EXPECT_EQ(amb.Documentos().size(), 1);

    // Cancel tab, the report not ticked there: the reason is asked all the same; closed without OK,
    // nothing is sent.
    abas.aba = 1;
    EXPECT_EQ(dm->qryEnvio->FieldByName(Q("CANCELAR")).AsString(), Q("N"));
    EXPECT_FALSE(dm->EnviaJson());
    EXPECT_EQ(motivo.titulos, QStringList{Q("Informe a Justificativa(LRF)")});
    EXPECT_EQ(motivo.tamanhos, QList<int>{1024});
    EXPECT_TRUE(amb.court.cancelados().isEmpty());

    // Still not ticked, with a reason: the court cancels the registration and the row turns to
    // cancelled.
    log.linhas.clear();
    motivo.respostas.push_back(Q("  Valores do bimestre corrigidos  "));
    EXPECT_FALSE(dm->EnviaJson());
    EXPECT_EQ(amb.court.cancelados(), QStringList{codigo});
    const auto cancelamento = amb.Documentos().last();
    EXPECT_TRUE(cancelamento.body.contains("\"justificativa\":\"Valores do bimestre corrigidos\"")) << cancelamento.body.toStdString();
    ASSERT_EQ(Linhas(Q("3")).size(), 1u);
    EXPECT_EQ(Campo(Linhas(Q("3"))[0], "ENVIOU"), Q("N"));
    EXPECT_EQ(Campo(Linhas(Q("3"))[0], "CANCELA"), Q("S"));
    EXPECT_EQ(Campo(Linhas(Q("3"))[0], "RETORNO_REGINF"), QString());
    ASSERT_FALSE(log.linhas.isEmpty());
    EXPECT_TRUE(log.linhas[0].startsWith(QString(113, u'*') + Q("\rGestão Fiscal Cancelada com Sucesso: \r")));

    // Nothing registered is left to cancel.
    mensagens.mensagens.clear();
    motivo.respostas.push_back(Q("outra"));
    EXPECT_FALSE(dm->EnviaJson());
    EXPECT_EQ(mensagens.Textos(), QStringList{Q("Não existe nenhum registro para ser cancelado!\r\rOperação cancelada.")});
}

// Every send and cancel that went to the court ends with a message: refused credentials (in the
// log, the page shown after a send), a refused post, and answers lost after the court did the work.
TEST_P(DmGestaoFiscalTest, EveryFailureEndsWithAMessageAndALostAnswerSaysTheCourtMayHoldIt)
{
    const TempoLeituraCurto tempo;
    const QString naoEnviado = Q("O LRF não foi enviado! Verifique a aba \"Log de Envio\"");
    Escolhe(1, 3);
    Marca("ENVIAR", "S");

    amb.court.answerPath(CourtDouble::kLoginPath, CourtAnswer::json(401, "{\"mensagem\":\"Credenciais inválidas.\"}"));
    EXPECT_FALSE(dm->EnviaJson());
    EXPECT_TRUE(amb.Documentos().isEmpty());
    EXPECT_TRUE(json.linhas.isEmpty());
    ASSERT_FALSE(log.linhas.isEmpty());
    EXPECT_TRUE(log.linhas[0].startsWith(Q("Não foi possível obter o acesso ao e-Talvor para enviar o LRF: \r")));
    EXPECT_TRUE(log.linhas[0].contains(Q("Erro ao solicitar token de acesso: "))) << log.Text().toStdString();
    EXPECT_EQ(mensagens.Textos(), QStringList{naoEnviado});
    EXPECT_EQ(rotulo.textos.last(), naoEnviado);

    amb.court.clearAnswers();
    mensagens.mensagens.clear();
    amb.court.answerPath(Q("/gestaofiscal/enviar"), CourtAnswer::json(422, "{\"mensagem\":\"Bimestre inválido.\"}"));
    EXPECT_FALSE(dm->EnviaJson());
    EXPECT_EQ(mensagens.Textos(), QStringList{naoEnviado});

    amb.court.clearAnswers();
    mensagens.mensagens.clear();
    log.Clear();
    amb.court.loseAnswers(Q("/gestaofiscal/enviar"), LoopbackDouble::AnswerLoss::Stall);
    EXPECT_FALSE(dm->EnviaJson());
    EXPECT_EQ(amb.court.registros().size(), 1);
    EXPECT_EQ(Campo(Linhas(Q("3"))[0], "ENVIOU"), Q("X"));
    // The record's lines (the run's message list follows them again).
    ASSERT_FALSE(log.linhas.isEmpty());
    EXPECT_TRUE(log.linhas[0].startsWith(Q("Erro ao enviar LRF: \r")));
    EXPECT_TRUE(DizQueOTribunalPodeTer(log.linhas[0])) << log.Text().toStdString();
    ASSERT_EQ(mensagens.Textos().size(), 1);
    EXPECT_TRUE(mensagens.Textos()[0].startsWith(naoEnviado + Q("\r\r")));
    EXPECT_TRUE(DizQueOTribunalPodeTer(mensagens.Textos()[0]));

    // Sent at last; then a cancellation the court makes and whose answer is lost.
    ASSERT_TRUE(dm->EnviaJson());
    EXPECT_EQ(rotulo.textos.last(), Q("LRF enviado com sucesso!"));
    abas.aba = 1;
    Escolhe(1, 3);
    Marca("CANCELAR", "S");
    motivo.respostas.push_back(Q("Valores corrigidos"));
    mensagens.mensagens.clear();
    log.Clear();
    amb.court.loseAnswers(CourtDouble::kCancelPath, LoopbackDouble::AnswerLoss::Drop);
    EXPECT_FALSE(dm->EnviaJson());
    EXPECT_EQ(amb.court.cancelados().size(), 1);
    EXPECT_EQ(Campo(Linhas(Q("3"))[0], "ENVIOU"), Q("S"));
    ASSERT_FALSE(log.linhas.isEmpty());
    EXPECT_TRUE(log.linhas[0].startsWith(QString(113, u'*') + Q("\rErro ao Cancelar Gestão Fiscal: \r")));
    EXPECT_TRUE(DizQueOTribunalPodeTer(log.linhas[0], true)) << log.Text().toStdString();
    ASSERT_EQ(mensagens.Textos().size(), 1);
    EXPECT_TRUE(mensagens.Textos()[0].startsWith(
        Q("O cancelamento da Gestão Fiscal não foi concluído! Verifique a aba \"Log de Envio\"\r\r")));
    EXPECT_TRUE(DizQueOTribunalPodeTer(mensagens.Textos()[0], true));
}

// Rows of older versions (the bimester in CHAVE, no TIPO1) are repaired before a cancellation and
// the registered one is cancelled; other entities' rows stay as they are.
TEST_P(DmGestaoFiscalTest, OlderRowsAreRepairedBeforeACancellation)
{
    Escolhe(1, 2);
    Marca("ENVIAR", "S");
    ASSERT_TRUE(dm->EnviaJson()) << log.Text().toStdString();
    const QString codigo = amb.court.registros().last().codigoRegistroInformacao;
    Marca("CANCELAR", "S");
    // The row as older versions kept it, and a row of entity 2 whose key already is its entity.
    amb.Executa(Q("UPDATE TCE_PROTOCOLO SET CHAVE = '2', TIPO1 = NULL WHERE TABELA = 'LRF'"));
    amb.Executa(Q("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, EMPRESA, ENVIOU, RETORNO_REGINF) "
                  "VALUES (-1, 'LRF', '2', '5', 2, 'S', 'REG-CAMARA')"));
    abas.aba = 1;
    motivo.respostas.push_back(Q("Envio em duplicidade"));
    EXPECT_FALSE(dm->EnviaJson());
    EXPECT_EQ(amb.court.cancelados(), QStringList{codigo});
    const auto linhas = Linhas(Q("2"));
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(Campo(linhas[0], "CHAVE"), Q("1"));
    EXPECT_EQ(Campo(linhas[0], "CANCELA"), Q("S"));
    ASSERT_EQ(Linhas(Q("5")).size(), 1u);
    EXPECT_EQ(Campo(Linhas(Q("5"))[0], "CHAVE"), Q("2"));
    EXPECT_EQ(Campo(Linhas(Q("5"))[0], "RETORNO_REGINF"), Q("REG-CAMARA"));
}

// A send on a worker thread through an attachment of its own, with the ticks of the screen's list.
TEST_P(DmGestaoFiscalTest, SendFromAnAttachmentOfItsOwnOnAWorkerThread)
{
    Escolhe(2, 4);
    amb.cnx->execute(Q("UPDATE TABEMPRESA SET CODLO_TCE = :C, TOKEN_TCE = :T WHERE EMPRESA = 2"),
                     {{Q("C"), kCodigoUg}, {Q("T"), kToken}});
    Marca("ENVIAR", "S");
    const TdmGestaoFiscal::TSelecao selecao = dm->Selecao();
    EXPECT_EQ(selecao.Empresa, 2);
    EXPECT_EQ(selecao.Bimestre, 4);
    bool enviado = false;
    std::thread t([&] {
        TdmGestaoFiscal propria(amb.db.params());
        Liga(propria);
        propria.UsaSelecao(selecao);
        propria.FEmpresa = Q("2");
        propria.FMes = 4;
        enviado = propria.EnviaJson();
    });
    t.join();
    EXPECT_TRUE(enviado) << log.Text().toStdString();
    ASSERT_EQ(amb.Documentos().size(), 1);
    EXPECT_TRUE(amb.Documentos()[0].body.contains("\"codigoComponente\":6053"));
    ASSERT_EQ(Linhas(Q("4")).size(), 1u);
    EXPECT_EQ(Campo(Linhas(Q("4"))[0], "CHAVE"), Q("2"));
    EXPECT_EQ(Campo(Linhas(Q("4"))[0], "ENVIOU"), Q("S"));
}

INSTANTIATE_TEST_SUITE_P(Modos, DmGestaoFiscalTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

// ---------------------------------------------------------------------------------------------
// The registers on a database of two clients (database numbers 1 and 2): the session is client 1.

class RegistrosLRFTest : public ::testing::TestWithParam<DbMode> {
protected:
    RegistrosLRFTest()
        : db(GetParam(), {Q("schema/core.sql"), Q("schema/tabelas_comuns.sql"), Q("schema/gestao_fiscal.sql"),
                          Q("data/core_multi.sql")})
        , cnx(db.connect())
        , cadcli(std::make_unique<TCadCli>(cnx.get(), 1))
    {
        // Client 2's registers, which client 1's operations never touch.
        for (int cargo = 1; cargo <= 5; ++cargo)
            cnx->execute(Q("INSERT INTO ETALVOR_REMUNERACAO (PK_ETALVOR_REMUNERACAO, DB, CARGO, MES, VALOR) "
                           "VALUES (-1, 2, :C, 1, 777)"),
                         {{Q("C"), cargo}});
        cnx->execute(Q("INSERT INTO ETALVOR_LRF (PK_ETALVOR_LRF, DB, ENTIDADE, VALOR1) VALUES (-1, 2, 1, 777)"));
        cnx->execute(Q("INSERT INTO ETALVOR_LRF (PK_ETALVOR_LRF, DB, ENTIDADE, VALOR1) VALUES (-1, 2, 2, 777)"));
        reg = std::make_unique<TdmGestaoFiscal>(cnx.get(), cadcli.get());
        reg->Trava = true;
    }
    long long Conta(const QString& sql) { return dbvalue::toInt64(cnx->selectOne(sql).values.at(0)); }
    // Client 2's rows, as they were made.
    void OutroClienteIntacto()
    {
        EXPECT_EQ(Conta(Q("SELECT COUNT(*) FROM ETALVOR_REMUNERACAO WHERE DB = 2 AND MES = 1 AND VALOR = 777")), 5);
        EXPECT_EQ(Conta(Q("SELECT COUNT(*) FROM ETALVOR_REMUNERACAO WHERE DB = 2")), 5);
        EXPECT_EQ(Conta(Q("SELECT COUNT(*) FROM ETALVOR_LRF WHERE DB = 2 AND VALOR1 = 777")), 2);
    }

    TestDatabase db;
    std::unique_ptr<Connection> cnx;
    std::unique_ptr<TCadCli> cadcli;
    std::unique_ptr<TdmGestaoFiscal> reg;
};

TEST_P(RegistrosLRFTest, SeedEditAndDeleteOnlyTheSessionsRows)
{
    // Opening shows only client 1's rows: none yet.
    reg->AbreQry(Q("1"));
    EXPECT_TRUE(reg->qryPrefeito->IsEmpty());
    EXPECT_FALSE(reg->VerificaLRF(Q("1"), Q("1"), Q("1")));

    // The grids cannot add rows while the register is locked.
    EXPECT_THROW(reg->qryPrefeito->Append(), EInclusaoTravada);
    EXPECT_EQ(reg->qryPrefeito->State(), DataSetState::Browse);

    // Seeding: 13 mayor and 13 vice-mayor months, one value row, all zero, database number 1.
    reg->Incluir(Q("1"));
    EXPECT_TRUE(reg->Trava);
    EXPECT_EQ(Conta(Q("SELECT COUNT(*) FROM ETALVOR_REMUNERACAO WHERE DB = 1 AND CARGO = 1 AND VALOR = 0")), 13);
    EXPECT_EQ(Conta(Q("SELECT COUNT(*) FROM ETALVOR_REMUNERACAO WHERE DB = 1 AND CARGO = 2 AND VALOR = 0")), 13);
    EXPECT_EQ(Conta(Q("SELECT COUNT(*) FROM ETALVOR_LRF WHERE DB = 1 AND ENTIDADE = 1 AND VALOR6 = 0")), 1);
    EXPECT_EQ(Conta(Q("SELECT COUNT(*) FROM ETALVOR_REMUNERACAO WHERE DB = 1 AND CARGO > 2")), 0);
    reg->AbreQry(Q("1"));
    ASSERT_EQ(reg->qryPrefeito->RecordCount(), 13);
    reg->qryPrefeito->Last();
    EXPECT_EQ(reg->qryPrefeito->FieldByName(Q("REFERENCIA")).AsString(), Q("13º Salário"));
    reg->qryPrefeito->First();
    EXPECT_EQ(reg->qryPrefeito->FieldByName(Q("REFERENCIA")).AsString(), Q("Janeiro"));
    EXPECT_TRUE(reg->VerificaLRF(Q("1"), Q("1"), Q("1")));

    // Seeding again adds nothing.
    reg->Incluir(Q("1"));
    EXPECT_EQ(Conta(Q("SELECT COUNT(*) FROM ETALVOR_REMUNERACAO WHERE DB = 1")), 26);

    // Edit and confirm.
    reg->AbreQry(Q("1"));
    reg->Alterar(Q("1"));
    EXPECT_EQ(reg->qryPrefeito->State(), DataSetState::Edit);
    EXPECT_EQ(reg->qryLRFExecutivo->State(), DataSetState::Edit);
    reg->qryPrefeito->FieldByName(Q("VALOR")).SetAsString(Q("21500.75"));
    reg->qryLRFExecutivo->FieldByName(Q("VALOR3")).SetAsString(Q("300.30"));
    reg->Gravar(Q("1"));
    EXPECT_EQ(Conta(Q("SELECT COUNT(*) FROM ETALVOR_REMUNERACAO WHERE DB = 1 AND CARGO = 1 AND MES = 1 AND VALOR = 21500.75")), 1);
    EXPECT_EQ(Conta(Q("SELECT COUNT(*) FROM ETALVOR_LRF WHERE DB = 1 AND VALOR3 = 300.30")), 1);
    OutroClienteIntacto();

    // Cancel leaves the rows as confirmed.
    reg->Alterar(Q("1"));
    reg->qryVice->FieldByName(Q("VALOR")).SetAsString(Q("1"));
    reg->FechaQry();
    EXPECT_FALSE(reg->qryVice->Active());
    EXPECT_EQ(Conta(Q("SELECT COUNT(*) FROM ETALVOR_REMUNERACAO WHERE DB = 1 AND CARGO = 2 AND VALOR = 0")), 13);

    // Delete, then seed again: fresh zero rows.
    reg->AbreQry(Q("1"));
    reg->Excluir(Q("1"));
    EXPECT_EQ(Conta(Q("SELECT COUNT(*) FROM ETALVOR_REMUNERACAO WHERE DB = 1")), 0);
    EXPECT_EQ(Conta(Q("SELECT COUNT(*) FROM ETALVOR_LRF WHERE DB = 1")), 0);
    OutroClienteIntacto();
    reg->Incluir(Q("1"));
    EXPECT_EQ(Conta(Q("SELECT COUNT(*) FROM ETALVOR_REMUNERACAO WHERE DB = 1 AND VALOR = 0")), 26);

    // The legislative branch: 12 president, 13 councillor and 12 session months, its value row.
    reg->Incluir(Q("2"));
    EXPECT_EQ(Conta(Q("SELECT COUNT(*) FROM ETALVOR_REMUNERACAO WHERE DB = 1 AND CARGO = 3")), 12);
    EXPECT_EQ(Conta(Q("SELECT COUNT(*) FROM ETALVOR_REMUNERACAO WHERE DB = 1 AND CARGO = 4")), 13);
    EXPECT_EQ(Conta(Q("SELECT COUNT(*) FROM ETALVOR_REMUNERACAO WHERE DB = 1 AND CARGO = 5")), 12);
    EXPECT_EQ(Conta(Q("SELECT COUNT(*) FROM ETALVOR_LRF WHERE DB = 1 AND ENTIDADE = 2")), 1);
    reg->AbreQry(Q("2"));
    reg->Excluir(Q("2"));
    EXPECT_EQ(Conta(Q("SELECT COUNT(*) FROM ETALVOR_REMUNERACAO WHERE DB = 1 AND CARGO > 2")), 0);
    EXPECT_EQ(Conta(Q("SELECT COUNT(*) FROM ETALVOR_REMUNERACAO WHERE DB = 1 AND CARGO <= 2")), 26);
    OutroClienteIntacto();
}

INSTANTIATE_TEST_SUITE_P(Modos, RegistrosLRFTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

} // namespace
