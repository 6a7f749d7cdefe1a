// The shared reporting data module against a real database: code lists, the registers' calculated
// fields and publicity numbering, the entity filter, the action-code completion and the marks.
#include "AmbienteExecucao.h"

#include "data/Tdm.h"
#include "reporting/core/DmeTalvor.h"

using namespace execucao_teste;

namespace {

// Exercises the reporting data module on a real database, and its fixed lists and error text
// without one. The fixture builds an installation, puts a TdmeTalvor on its connection and sets
// the permission module to ENT, which the entity filter test relies on. Tests insert rows by SQL,
// call the module or open its data sets, and read the outcome back from fields or through a query.
// The login and user name are globals that the filter reads, so they are saved before each test
// and put back after it. The tests of the lists are plain ones and run once, not per database
// mode.
class DmeTalvorTest : public ::testing::TestWithParam<DbMode> {
protected:
    void SetUp() override
    {
        loginAnterior = ZOMP_Login;
        usuarioAnterior = ZOMP_Usuario;
        dm = std::make_unique<TdmeTalvor>(amb.cnx.get());
        dm->ModuloPermissaoEntidade = QStringLiteral("ENT");
    }
    // The module goes first, since it works on the connection that amb owns.
    void TearDown() override
    {
        dm.reset();
        ZOMP_Login = loginAnterior;
        ZOMP_Usuario = usuarioAnterior;
    }

    // First column of each row as text, in the order the query returns them; callers that compare
    // lists therefore put an ORDER BY in the SQL.
    QStringList Valores(const QString& sql)
    {
        QStringList v;
        for (const Row& r : amb.cnx->selectAll(sql))
            v.append(dbvalue::toString(r.values.at(0)));
        return v;
    }

    // gtest sets the parameter before it constructs the fixture, so GetParam can be used in this
    // initializer. Declared before dm, amb is also destroyed after it.
    Ambiente amb{GetParam(), QStringLiteral("data/execucao_c.sql")};
    std::unique_ptr<TdmeTalvor> dm;
    QString loginAnterior;
    QString usuarioAnterior;
};

TEST_P(DmeTalvorTest, HearingDescriptionsAreCalculatedFromTheCodes)
{
    amb.cnx->execute(QStringLiteral(
        "INSERT INTO ETALVOR_AUDIENCIA (PK_ETALVOR_AUDIENCIA, DT_AUDIENCIA, LOCAL_AUDIENCIA, TIPO_MEIO_COMUNICACAO, "
        "NOME_COMUNICACAO, TIPO_AUDIENCIA) VALUES (1, '2025-04-10', 'Câmara', 11, 'DOM', 2)"));
    // Codes just past the lists: there are 3 hearing types and 14 media, so 4 and 15 have no
    // description and both fields must come out empty.
    amb.cnx->execute(QStringLiteral(
        "INSERT INTO ETALVOR_AUDIENCIA (PK_ETALVOR_AUDIENCIA, DT_AUDIENCIA, LOCAL_AUDIENCIA, TIPO_MEIO_COMUNICACAO, "
        "NOME_COMUNICACAO, TIPO_AUDIENCIA) VALUES (2, '2025-04-11', 'Escola', 15, 'X', 4)"));
    dm->qryAudiencia->Open();
    // Sorting by key makes First the row with known codes and Next the row with unknown ones.
    dm->qryAudiencia->SortBy(QStringLiteral("PK_ETALVOR_AUDIENCIA"));
    dm->qryAudiencia->First();
    // Code 2 is the second entry of PPA, LDO, LOA.
    EXPECT_EQ(dm->qryAudiencia->FieldByName(QStringLiteral("TIPO_AUDIENCIA_DESCRICAO")).AsString(), QStringLiteral("LDO"));
    EXPECT_EQ(dm->qryAudiencia->FieldByName(QStringLiteral("TIPO_MEIO_COMUNICACAO_DESCRICAO")).AsString(),
              QStringLiteral("Diário Oficial do Município"));
    dm->qryAudiencia->Next();
    EXPECT_EQ(dm->qryAudiencia->FieldByName(QStringLiteral("TIPO_AUDIENCIA_DESCRICAO")).AsString(), QString());
    EXPECT_EQ(dm->qryAudiencia->FieldByName(QStringLiteral("TIPO_MEIO_COMUNICACAO_DESCRICAO")).AsString(), QString());
}

TEST_P(DmeTalvorTest, PublicityRowsAreNumberedAfterTheHighest)
{
    // The gap at 2 is deliberate: the next number must be 4, the highest plus one, and not the
    // first free one or the row count plus one, which would be 3.
    for (int seq : {1, 3})
        amb.cnx->execute(QStringLiteral("INSERT INTO ETALVOR_PUBLICIDADE (SEQUENCIAL, TIPO_PUBLICIDADE, "
                                        "TIPO_MEIO_COMUNICACAO, URL) VALUES (:S, 3, 9, 'https://x/a?b=1')"),
                         {{QStringLiteral("S"), seq}});
    auto& q = *dm->qryPublicidade;
    q.Open();
    EXPECT_EQ(dm->UltimoItem, 3);
    EXPECT_EQ(q.FieldByName(QStringLiteral("TIPO_PUBLICIDADE_DESCRICAO")).AsString(), QStringLiteral("LOA"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("TIPO_MEIO_COMUNICACAO_DESCRICAO")).AsString(), QStringLiteral("Internet"));

    q.Append();
    // The number is given on Append, before anything is posted.
    EXPECT_EQ(q.FieldByName(QStringLiteral("SEQUENCIAL")).AsInteger(), 4);
    q.Cancel();
    // Cancelling the new row gives its number back, so the next Append gets 4 again instead of
    // leaving a hole.
    EXPECT_EQ(dm->UltimoItem, 3);

    q.Append();
    q.FieldByName(QStringLiteral("TIPO_PUBLICIDADE")).SetValue(1);
    q.Post(); // no required-field check
    // Post alone keeps the row in the data set; the query below reads the table, so the change has
    // to be applied first.
    q.ApplyUpdates();
    EXPECT_EQ(Valores(QStringLiteral("SELECT SEQUENCIAL FROM ETALVOR_PUBLICIDADE ORDER BY 1")),
              (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")}));

    ASSERT_TRUE(q.Locate({QStringLiteral("SEQUENCIAL")}, {4}));
    q.Delete();
    // Deleting the highest row, 4, takes the last number back to 3.
    EXPECT_EQ(dm->UltimoItem, 3);
    ASSERT_TRUE(q.Locate({QStringLiteral("SEQUENCIAL")}, {1}));
    q.Delete();
    // Deleting a row below the highest leaves the last number alone.
    EXPECT_EQ(dm->UltimoItem, 3);
}

TEST_P(DmeTalvorTest, EntityFilterFollowsThePermissionRowsOfTheModule)
{
    amb.cnx->execute(QStringLiteral("INSERT INTO SENHA (PK_SENHA, LOGIN, NOME) VALUES (1, 'ana', 'ANA')"));
    // The quote is doubled for SQL, so the stored login is d'avila; it tests that the filter
    // escapes the login it puts in its text.
    amb.cnx->execute(QStringLiteral("INSERT INTO SENHA (PK_SENHA, LOGIN, NOME) VALUES (2, 'd''avila', 'DAVILA')"));
    amb.cnx->execute(QStringLiteral("INSERT INTO SENHA (PK_SENHA, LOGIN, NOME) VALUES (3, 'bia', 'BIA')"));
    amb.cnx->execute(QStringLiteral("INSERT INTO PERMISSAO (PK_PERMISSAO, FK_SENHA, MODULO, OPCAO) VALUES (1, 1, 'ENT', '2')"));
    amb.cnx->execute(QStringLiteral("INSERT INTO PERMISSAO (PK_PERMISSAO, FK_SENHA, MODULO, OPCAO) VALUES (2, 2, 'ENT', '1')"));
    amb.cnx->execute(QStringLiteral("INSERT INTO PERMISSAO (PK_PERMISSAO, FK_SENHA, MODULO, OPCAO) VALUES (3, 3, 'OUTRO', '1')"));
    const QString base = QStringLiteral("SELECT A.EMPRESA FROM TABEMPRESA A WHERE 1 = 1 ");
    const QStringList todas = Valores(base + QStringLiteral("ORDER BY 1"));
    // With a single entity, a filtered result could look the same as an unfiltered one.
    ASSERT_GE(todas.size(), 2);

    struct Caso {
        const char* usuario;
        const char* login;
        QStringList visiveis; // empty: no filter
    };
    // MASTER is paired with the login ana, which does have a permission row, so the missing filter
    // can come only from the user name. The other two without a filter have no row for module ENT:
    // bia has one for OUTRO, and ninguem is not in SENHA at all. For the last two, OPCAO holds the
    // entity they may see.
    const std::vector<Caso> casos = {
        {"MASTER", "ana", {}},
        {"BIA", "bia", {}}, // rows of another module only
        {"NINGUEM", "ninguem", {}},
        {"ANA", "ANA", {QStringLiteral("2")}}, // logins compared upper-cased
        {"DAVILA", "d'avila", {QStringLiteral("1")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.login);
        ZOMP_Usuario = QString::fromLatin1(c.usuario);
        ZOMP_Login = QString::fromLatin1(c.login);
        const QString filtro = dm->GET_FILTRO_ENTIDADE(QStringLiteral("A"), QStringLiteral("AND"));
        if (c.visiveis.isEmpty()) {
            EXPECT_EQ(filtro, QString());
            continue;
        }
        // The clause begins with the word passed in, so it can be appended as it is to a query
        // that already ends in a condition.
        EXPECT_TRUE(filtro.startsWith(QStringLiteral("AND EXISTS"))) << filtro.toStdString();
        EXPECT_EQ(Valores(base + filtro + QStringLiteral(" ORDER BY 1")), c.visiveis);
    }
    ZOMP_Usuario = QStringLiteral("DAVILA");
    ZOMP_Login = QStringLiteral("d'avila");
    // The same call with WHERE serves a query without conditions, and the quote in the login must
    // appear doubled inside the literal.
    EXPECT_TRUE(dm->GET_FILTRO_ENTIDADE(QStringLiteral("A"), QStringLiteral("WHERE")).contains(QStringLiteral("'d''avila'")));
}

TEST_P(DmeTalvorTest, ActionCodesAreCleanedAndCompletedOnce)
{
    amb.cnx->execute(QStringLiteral("UPDATE DESDIS SET PROGRAMA = '0001', FUNCAO = '10', SUBFUNCAO = '301', "
                                    "PROJATIV = '2001' WHERE PK_DESDIS = 10"));
    amb.cnx->execute(QStringLiteral("UPDATE DESDIS SET PROGRAMA = '0002', FUNCAO = '15', SUBFUNCAO = '451', "
                                    "PROJATIV = '1001' WHERE PK_DESDIS = 11"));
    // This row matches the codes given to DESDIS 10 and already has type 07, which the completion
    // must not overwrite or duplicate.
    amb.cnx->execute(QStringLiteral("INSERT INTO TCEKV_TIPOACAO (PK_TCEKV_TIPOACAO, EMPRESA, PROGRAMA, FUNCAO, SUBFUNCAO, "
                                    "PROJATIV, TIPOACAO) VALUES (-1, 1, '0001', '10', '301', '2001', '07')"));
    // Two rows to be cleaned away: one with an empty programme, the next with no entity.
    amb.cnx->execute(QStringLiteral("INSERT INTO TCEKV_TIPOACAO (PK_TCEKV_TIPOACAO, EMPRESA, PROGRAMA) VALUES (-1, 1, '')"));
    amb.cnx->execute(QStringLiteral("INSERT INTO TCEKV_TIPOACAO (PK_TCEKV_TIPOACAO, EMPRESA, PROGRAMA) VALUES (-1, NULL, '0009')"));

    dm->VerificaTipoAcao();
    // The second call must change nothing, as the codes added by the first are now present.
    dm->VerificaTipoAcao();
    // In SQL a NULL makes the whole concatenation NULL. Only TIPOACAO is guarded, because a
    // completed row has no type yet; a NULL in another column would spoil the text and fail the
    // test.
    const QString sql = QStringLiteral("SELECT EMPRESA || '/' || PROGRAMA || '/' || FUNCAO || '/' || SUBFUNCAO || '/' || "
                                       "PROJATIV || '/' || COALESCE(TIPOACAO, '') FROM TCEKV_TIPOACAO ORDER BY PROGRAMA");
    // The row for 0001 keeps its 07, and the codes of DESDIS 11 are added once with the type left
    // open.
    EXPECT_EQ(Valores(sql), (QStringList{QStringLiteral("1/0001/10/301/2001/07"), QStringLiteral("1/0002/15/451/1001/")}));
}

TEST_P(DmeTalvorTest, MarksAndRepairGoToTheProtocolLedger)
{
    // The 'S' passed here means ticked and is stored as 'X', waiting to be sent. In the ledger
    // itself 'S' stands for sent, as the last check of this test shows.
    dm->MarcaEnvio(QStringLiteral("CONTABIL"), 1, QStringLiteral("S"), QStringLiteral("2025"), QStringLiteral("03"),
                   QStringLiteral("1"), QStringLiteral("N"));
    auto linhas = amb.Protocolos(QStringLiteral("CONTABIL"), QStringLiteral("1"));
    // Stops the test here if the count is wrong, since linhas[0] is read next.
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(Campo(linhas[0], "ENVIOU"), QStringLiteral("X"));
    EXPECT_EQ(Campo(linhas[0], "CANCELA"), QStringLiteral("N"));
    EXPECT_EQ(Campo(linhas[0], "TIPO1"), QStringLiteral("2025"));
    EXPECT_EQ(Campo(linhas[0], "TIPO2"), QStringLiteral("03"));

    // A duplicate of the sent commitment 100 that was never sent is removed; the sent row stays.
    amb.cnx->execute(QStringLiteral("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, EMPRESA, ENVIOU) "
                                    "VALUES (-1, 'DESPES', '100', 1, 'X')"));
    // The result counts the rows repaired, here the one duplicate.
    EXPECT_EQ(dm->AcertaRegistros(), 1);
    linhas = amb.Protocolos(QStringLiteral("DESPES"), QStringLiteral("100"));
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(Campo(linhas[0], "ENVIOU"), QStringLiteral("S"));
}

INSTANTIATE_TEST_SUITE_P(Bases, DmeTalvorTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });

TEST(DmeTalvorListas, TypeAndMediaListsByKind)
{
    InstalacaoTeste inst;
    // Never opened: the lists are fixed in the module and need no database.
    TFDConnection semBase;
    TdmeTalvor dm(&semBase);
    // Argument 0 asks for the names and 1 for the codes, in the same order, so the name at index i
    // belongs to code i + 1. Another argument gives an empty list.
    EXPECT_EQ(dm.AudienciaTipo(0), (QStringList{QStringLiteral("PPA"), QStringLiteral("LDO"), QStringLiteral("LOA")}));
    EXPECT_EQ(dm.AudienciaTipo(1), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_TRUE(dm.AudienciaTipo(2).isEmpty());
    const QStringList nomes = dm.TipoMeioComunicacao(0);
    ASSERT_EQ(nomes.size(), 14);
    EXPECT_EQ(nomes.first(), QStringLiteral("Jornal de Circulação Nacional"));
    // Index 11 is code 12, checked because a shift in the middle of the list would leave the first
    // and last entries intact.
    EXPECT_EQ(nomes[11], QStringLiteral("Diário Oficial Eletrônico do Tribunal de Contas do Estado"));
    EXPECT_EQ(nomes.last(), QStringLiteral("Portal Siconfi"));
    const QStringList codigos = dm.TipoMeioComunicacao(1);
    ASSERT_EQ(codigos.size(), 14);
    EXPECT_EQ(codigos.first(), QStringLiteral("1"));
    EXPECT_EQ(codigos.last(), QStringLiteral("14"));
    EXPECT_TRUE(dm.TipoMeioComunicacao(2).isEmpty());
    EXPECT_TRUE(dm.TipoMeioComunicacao(-1).isEmpty());
}

TEST(DmeTalvorListas, ErrorTextsAreCollectedOnce)
{
    InstalacaoTeste inst;
    TFDConnection semBase;
    TdmeTalvor dm(&semBase);
    // Blank text is ignored, so it neither sets the message nor adds a separator.
    dm.AcrescentaErro(QStringLiteral("   "));
    EXPECT_EQ(dm.MsgErro, QString());
    dm.AcrescentaErro(QStringLiteral("Operation aborted"));
    // The library's English abort text is replaced by the Portuguese one.
    EXPECT_EQ(dm.MsgErro, QStringLiteral("Operação Cancelada"));
    dm.AcrescentaErro(QStringLiteral("Falha X"));
    dm.AcrescentaErro(QStringLiteral("Falha X"));
    // The repeated text was dropped, and different texts are joined by two carriage returns.
    EXPECT_EQ(dm.MsgErro, QStringLiteral("Operação Cancelada\r\rFalha X"));
}

} // namespace
