/*
 * Exercises TDmFD against live Firebird databases: its connections, saving of queries, direct
 * execution, parameter lookup, dataset copying, the client record and the action-code table. Each
 * parameterised test builds its own AmbienteFD, so changes to data or schema do not reach the next
 * test. Work goes through the data module's own connection, while written rows are read back
 * through a separate one, which sees only what was committed. Tests that sign a user in empty the
 * global ZOMP_Usuario at the end, because it outlives the environment.
 */
#include "AmbienteFD.h"
#include "data/AppException.h"
#include "data/Caminhos.h"
#include "platform/db/DbError.h"

#include <gtest/gtest.h>

namespace {
#define Q QStringLiteral

// Takes the first column by position, so the COUNT queries need no alias.
qint64 conta(Connection& c, const QString& sql)
{
    return dbvalue::toInt64(c.selectOne(sql).values.at(0));
}

// The number identifies this connection in MON$ATTACHMENTS, which lets another connection end it.
qint64 attachmentId(Connection& c)
{
    return dbvalue::toInt64(c.selectOne(Q("SELECT CURRENT_CONNECTION AS ID FROM RDB$DATABASE")).values.at(0));
}
} // namespace

// A port is recognised only after a slash, and a single letter before the colon is a drive, not a
// server: "D:\DADOS\ZOMP2025.FDB" keeps its whole text as database, while
// "server:D:\DADOS\ZOMP2025.FDB" splits at the first colon only. An empty text, or a slash with no
// port after it, raises DbError.
TEST(SeparaTextoBase, ServerPortAndDatabase)
{
    const struct {
        const char* texto;
        const char* server;
        const char* port;
        const char* database;
    } casos[] = {
        {"server/3050:D:\\DADOS\\ARQ2025\\ZOMP2025.FDB", "server", "3050", "D:\\DADOS\\ARQ2025\\ZOMP2025.FDB"},
        {"server/305:/dados/ZOMP2025.FDB", "server", "305", "/dados/ZOMP2025.FDB"},
        {"10.0.0.7/33050:/dados/ZOMP2025.FDB", "10.0.0.7", "33050", "/dados/ZOMP2025.FDB"},
        {"server:D:\\DADOS\\ZOMP2025.FDB", "server", "", "D:\\DADOS\\ZOMP2025.FDB"},
        {"/dados/ARQ2025/ZOMP2025.FDB", "", "", "/dados/ARQ2025/ZOMP2025.FDB"},
        {"D:\\DADOS\\ZOMP2025.FDB", "", "", "D:\\DADOS\\ZOMP2025.FDB"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        const TextoBaseFB t = SeparaTextoBase(QString::fromUtf8(c.texto));
        EXPECT_EQ(t.Server, QString::fromUtf8(c.server));
        EXPECT_EQ(t.Port, QString::fromUtf8(c.port));
        EXPECT_EQ(t.Database, QString::fromUtf8(c.database));
    }
    EXPECT_THROW(SeparaTextoBase(QString()), DbError);
    EXPECT_THROW(SeparaTextoBase(Q("server/:x.fdb")), DbError);
}

class DmFDTest : public ::testing::TestWithParam<DbMode> {};

TEST_P(DmFDTest, FDCnxOpensTheCentralDatabaseAndSetsTheDatabaseAndAuditContexts)
{
    AmbienteFD a(GetParam());
    // The accent and the apostrophe are deliberate test data: the name must survive the
    // connection's character set and must not end an SQL literal early.
    a.sessao(Q("JOSÉ D'ÁVILA"));
    TFDConnection& cnx = *a.fd->FDCnx;
    cnx.open();
    ASSERT_TRUE(cnx.connected());
    const ConnectionParams& central = a.d->Conexao->params();
    // FDCnx carries the central target in the form that parse and toString produce, so the
    // expected side is put through the same conversion.
    EXPECT_EQ(cnx.params().database, DatabaseText::parse(central.database).toString());
    EXPECT_EQ(cnx.params().user, central.user);
    EXPECT_EQ(cnx.params().password, central.password);
    EXPECT_EQ(cnx.params().charset, Q("WIN1252"));
    EXPECT_TRUE(cnx.params().trimChar);
    EXPECT_TRUE(cnx.params().autoReconnect);

    // No database number was given to sessao, and the context then holds -1 rather than staying
    // unset.
    EXPECT_EQ(AmbienteFD::contexto(cnx, Q("_DB")), Q("-1"));
    EXPECT_EQ(AmbienteFD::contexto(cnx, Q("SESSION_USER")), Q("JOSÉ D'ÁVILA"));
    EXPECT_EQ(AmbienteFD::contexto(cnx, Q("SESSION_TIPOCNX")), Q("TERMINAL"));
    EXPECT_FALSE(AmbienteFD::contexto(cnx, Q("SESSION_PROCESSO_NOME")).isEmpty());

    // A lost connection comes back with both contexts set again.
    a.sessao(Q("MARIA"));
    auto outra = a.db.connect();
    // Deleting the row from MON$ATTACHMENTS makes Firebird end that attachment. USER_SESSION
    // variables belong to the attachment, so the values read next can only have been set by the
    // automatic reconnection, and the user is the one signed in after the first opening.
    outra->execute(Q("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :ID"), {{Q("ID"), attachmentId(cnx)}});
    EXPECT_EQ(AmbienteFD::contexto(cnx, Q("SESSION_USER")), Q("MARIA"));
    EXPECT_EQ(AmbienteFD::contexto(cnx, Q("_DB")), Q("-1"));
    ZOMP_Usuario.clear();
}

TEST_P(DmFDTest, TheSessionsDatabaseNumberIsTheContextOfEveryConnect)
{
    AmbienteFD a(GetParam(), {Q("data/core_multi.sql")});
    a.sessao(Q("MASTER"), Q("2"));
    // The number 2 is given to sessao before the connection opens, since the contexts are set at
    // connect time.
    a.fd->FDCnx->open();
    EXPECT_EQ(AmbienteFD::contexto(*a.fd->FDCnx, Q("_DB")), Q("2"));
    EXPECT_EQ(AmbienteFD::contexto(*a.fd->FDCnx, Q("SESSION_USER")), Q("MASTER"));

    // The client of the session's database number.
    a.fd->AtualizaCliente();
    // The values expected below belong to database 2, so the client row is chosen by the session's
    // number and not just taken as the first one.
    EXPECT_EQ(a.fd->Cliente().CGC, Q("22.222.222/0001-22"));
    EXPECT_EQ(a.fd->Cliente().EMPRESA, 5);
    EXPECT_EQ(a.fd->Cliente().NROSCRIPT, 15344);

    // The entity row with its database number and the client's entity.
    TFDQuery& q = *a.fd->FDQryTabEmpresaCadCli_consulta;
    q.ParamByName(Q("PRM_EMPRESA")).SetAsInteger(5);
    q.ParamByName(Q("PRM_DB")).SetAsInteger(2);
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(Q("NOME")).AsString(), Q("PREFEITURA DOIS"));
    EXPECT_EQ(q.FieldByName(Q("CADCLI_EMPRESA")).AsInteger(), 5);
    ZOMP_Usuario.clear();
}

TEST_P(DmFDTest, AFailingAuditContextNeverPreventsTheConnection)
{
    AmbienteFD a(GetParam());
    a.d->Conexao->close(); // the procedure is dropped while no attachment holds it
    a.db.connect()->execute(Q("DROP PROCEDURE SET_CONTEXTO"));
    EXPECT_NO_THROW(a.fd->FDCnx->open());
    EXPECT_TRUE(a.fd->FDCnx->connected());
    // RDB$GET_CONTEXT gives NULL for a variable that was never set, which reads here as an empty
    // text: the connection stands, but without its audit user.
    EXPECT_EQ(AmbienteFD::contexto(*a.fd->FDCnx, Q("SESSION_USER")), QString());
}

TEST_P(DmFDTest, PreviousExerciseAndChartOfAccountsConnections)
{
    AmbienteFD a(GetParam());
    a.sessao(Q("ANA"));
    // Without a previous-year text of the central module, FDCnxAnt takes the INI file's ARQ2024/ZOMP2024.FDB.
    EXPECT_THROW(a.fd->FDCnxAnt->open(), DbError);
    // The target is filled in before the connection is attempted, so it can be checked even though
    // the opening failed.
    EXPECT_TRUE(a.fd->FDCnxAnt->params().database.endsWith(Q("ZOMP_8/ARQ2024/ZOMP2024.FDB")));
    // Only in server mode does the INI file name a server, and only then does the target carry its
    // prefix.
    if (GetParam() == DbMode::Server) {
        EXPECT_TRUE(a.fd->FDCnxAnt->params().database.startsWith(Q("localhost:")));
    }
    // With the last argument true, a failed opening comes back as False instead of an exception.
    EXPECT_FALSE(a.fd->AbreConexaoAnoAnterior(Q("2024"), QString(), true));
    EXPECT_FALSE(a.fd->FDCnxAnt->connected());

    TestDatabase anterior(GetParam(), {Q("schema/core.sql"), Q("data/core.sql")}, Q("ZOMP2024.FDB"));
    // The link makes the new database appear at the path that failed above, ARQ2024/ZOMP2024.FDB
    // under the installation's base folder.
    QFile::link(anterior.folder(), a.base() + Q("ARQ2024"));
    EXPECT_TRUE(a.fd->AbreConexaoAnoAnterior(Q("2024"), QString(), false));
    EXPECT_TRUE(a.fd->FDCnxAnt->connected());
    EXPECT_EQ(a.fd->FDCnxAnt->Tag, 0);
    EXPECT_EQ(a.fd->FDCnxAnt->params().database, RetornaCaminho(Q("BA")) + Q("ZOMP2024.FDB"));
    EXPECT_EQ(AmbienteFD::contexto(*a.fd->FDCnxAnt, Q("SESSION_USER")), Q("ANA"));
    // Closed by hand because anterior, declared after the environment, is destroyed before it, and
    // the connection should not outlive its database.
    a.fd->FDCnxAnt->close();

    // The chart-of-accounts connection takes the target of the central one, which the session's
    // rules service connected.
    ASSERT_TRUE(a.d->ConexaoPCASP->connected());
    a.fd->FDCnxTcePcasp->open();
    EXPECT_TRUE(a.fd->FDCnxTcePcasp->params().database.endsWith(Q("ZOMP_8/TABDEF/TCE_PCASP.FDB")));
    a.fd->FDCnxTcePcasp->close();
    ZOMP_Usuario.clear();
}

TEST_P(DmFDTest, SalvarQueryOfOneQuery)
{
    AmbienteFD a(GetParam());
    TFDConnection& cnx = *a.fd->FDCnx;
    auto q = a.fd->CriaFDQuery();
    // The name matters: the error messages compared below begin with it.
    q->Name = Q("qryEmpresa");
    q->SetSQL(Q("SELECT PK_TABEMPRESA, DB, EMPRESA, NOME FROM TABEMPRESA ORDER BY EMPRESA"));
    q->Open();
    // Nothing pending: True without touching a transaction.
    EXPECT_TRUE(a.fd->SalvarQuery(*q, 0, false));
    EXPECT_FALSE(cnx.inTransaction());

    q->Append();
    q->FieldByName(Q("EMPRESA")).SetAsInteger(3);
    q->FieldByName(Q("NOME")).SetAsString(Q("FUNDO"));
    q->Post();
    EXPECT_TRUE(a.fd->SalvarQuery(*q, 0, false));
    EXPECT_FALSE(q->UpdatesPending());
    EXPECT_FALSE(cnx.inTransaction());
    // A new connection sees the row only if SalvarQuery committed it.
    EXPECT_EQ(conta(*a.db.connect(), Q("SELECT COUNT(*) FROM TABEMPRESA WHERE EMPRESA = 3")), 1);

    // A refused change: cancelled and rolled back; silent gives False, otherwise the error.
    for (const bool silencioso : {true, false}) {
        // The same refused row is posted in both passes. That works only because the first failure
        // leaves nothing pending; a leftover row would otherwise be saved along with the second
        // one.
        q->Append();
        q->FieldByName(Q("PK_TABEMPRESA")).SetAsInteger(1); // key of an existing row
        q->FieldByName(Q("EMPRESA")).SetAsInteger(4);
        q->Post();
        if (silencioso) {
            EXPECT_FALSE(a.fd->SalvarQuery(*q, 0, true));
        } else {
            try {
                a.fd->SalvarQuery(*q, 0, false);
                ADD_FAILURE() << "no error";
            } catch (const DbError& e) {
                EXPECT_EQ(e.message(), Q("qryEmpresa: qryEmpresa(1) - ApplyUpdates: Erro ao aplicar as mudan?as"));
                EXPECT_EQ(e.kind(), DbError::Kind::KeyViolation);
            }
        }
        EXPECT_FALSE(q->UpdatesPending());
        // The two rows read at first and the one saved above remain; the refused row has left the
        // query as well as the database.
        EXPECT_EQ(q->RecordCount(), 3);
        EXPECT_FALSE(cnx.inTransaction());
    }
    EXPECT_EQ(conta(*a.db.connect(), Q("SELECT COUNT(*) FROM TABEMPRESA WHERE EMPRESA = 4")), 0);

    // A query without a connection fails before there is anything to write, and the silent flag
    // decides between False and an error here too.
    TFDQuery semConexao;
    semConexao.Name = Q("qrySolta");
    try {
        a.fd->SalvarQuery(semConexao, 0, false);
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), Q("qrySolta: Conex?o n?o foi definida"));
    }
    EXPECT_FALSE(a.fd->SalvarQuery(semConexao, 0, true));
}

// Covers two ways of saving a list. Given a connection, SalvarQuery writes all the queries in one
// transaction and answers False when a row is refused. Without one it saves them in turn, and its
// last argument chooses between False and an exception.
TEST_P(DmFDTest, SalvarQueryOfSeveralQueries)
{
    AmbienteFD a(GetParam());
    TFDConnection& cnx = *a.fd->FDCnx;
    auto empresas = a.fd->CriaFDQuery();
    empresas->Name = Q("qryEmpresa");
    empresas->SetSQL(Q("SELECT PK_TABEMPRESA, EMPRESA, NOME FROM TABEMPRESA"));
    auto parametros = a.fd->CriaFDQuery();
    parametros->Name = Q("qryParametro");
    parametros->SetSQL(Q("SELECT PK_CONFIG_ZOMP, MODULO, PARAMETRO, VALOR FROM CONFIG_ZOMP"));
    const auto novaEmpresa = [&](int empresa) {
        empresas->Append();
        empresas->FieldByName(Q("EMPRESA")).SetAsInteger(empresa);
        empresas->Post();
    };
    // The key is passed in so that a caller can pick a free one, such as -1, or provoke a clash
    // with the existing key 1.
    const auto novoParametro = [&](int chave, const QString& nome) {
        parametros->Append();
        parametros->FieldByName(Q("PK_CONFIG_ZOMP")).SetAsInteger(chave);
        parametros->FieldByName(Q("MODULO")).SetAsString(Q("TESTE"));
        parametros->FieldByName(Q("PARAMETRO")).SetAsString(nome);
        parametros->Post();
    };
    empresas->Open();
    parametros->Open();

    // One transaction: both written, or neither.
    novaEmpresa(10);
    novoParametro(-1, Q("A"));
    EXPECT_TRUE(a.fd->SalvarQuery(cnx, {empresas.get(), parametros.get()}, 0));
    EXPECT_FALSE(cnx.inTransaction());
    novaEmpresa(11);
    // An edit of an existing row joins the insert, so that the rollback has to restore an old
    // value as well as remove a new row.
    ASSERT_TRUE(empresas->Locate({Q("EMPRESA")}, {1}));
    const QString nome = empresas->FieldByName(Q("NOME")).AsString();
    empresas->Edit();
    empresas->FieldByName(Q("NOME")).SetAsString(Q("DESFEITO"));
    empresas->Post();
    novoParametro(1, Q("B")); // key of an existing row
    // empresas comes first in the list and its own changes are valid; the clash lies in
    // parametros, so the failure must also take back what was already accepted.
    EXPECT_FALSE(a.fd->SalvarQuery(cnx, {empresas.get(), parametros.get()}, 0));
    EXPECT_FALSE(cnx.inTransaction());
    EXPECT_FALSE(empresas->UpdatesPending());
    EXPECT_FALSE(parametros->UpdatesPending());
    // The changes written and rolled back are undone in the query too: its rows as read.
    EXPECT_EQ(empresas->RecordCount(), 3);
    EXPECT_FALSE(empresas->Locate({Q("EMPRESA")}, {11}));
    ASSERT_TRUE(empresas->Locate({Q("EMPRESA")}, {1}));
    EXPECT_EQ(empresas->FieldByName(Q("NOME")).AsString(), nome);
    auto outra = a.db.connect();
    // Of 10 and 11 only the first was committed, hence 1. In the same way only parameter A remains
    // under module TESTE.
    EXPECT_EQ(conta(*outra, Q("SELECT COUNT(*) FROM TABEMPRESA WHERE EMPRESA IN (10, 11)")), 1);
    EXPECT_EQ(conta(*outra, Q("SELECT COUNT(*) FROM TABEMPRESA WHERE NOME = 'DESFEITO'")), 0);
    EXPECT_EQ(conta(*outra, Q("SELECT COUNT(*) FROM CONFIG_ZOMP WHERE MODULO = 'TESTE'")), 1);

    // One after the other: the first stays saved when the second fails.
    novaEmpresa(12);
    novoParametro(1, Q("C"));
    EXPECT_FALSE(a.fd->SalvarQuery({empresas.get(), parametros.get()}, 0, true));
    EXPECT_EQ(conta(*outra, Q("SELECT COUNT(*) FROM TABEMPRESA WHERE EMPRESA = 12")), 1);
    EXPECT_FALSE(parametros->UpdatesPending());
    novaEmpresa(13);
    novoParametro(1, Q("D"));
    EXPECT_THROW(a.fd->SalvarQuery(std::vector<Query*>{empresas.get(), parametros.get()}, 0, false), DbError);
    EXPECT_EQ(conta(*outra, Q("SELECT COUNT(*) FROM TABEMPRESA WHERE EMPRESA = 13")), 1);
    EXPECT_EQ(conta(*outra, Q("SELECT COUNT(*) FROM CONFIG_ZOMP WHERE PARAMETRO IN ('C', 'D')")), 0);
    // Nothing is pending in either query by now. Had the refused row with key 1 stayed in
    // parametros, this save would meet the same clash again.
    EXPECT_TRUE(a.fd->SalvarQuery({empresas.get(), parametros.get()}, 0, false));

    // Errors outside the writing raise with the heading.
    TFDConnection perdida;
    // The file does not exist, so the failure comes from opening the connection. This form then
    // raises, although it answers False to a refused row.
    perdida.params().database = a.db.folder() + Q("/nao-existe.fdb");
    try {
        a.fd->SalvarQuery(perdida, {empresas.get()}, 0);
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith(Q("<b>Lugar</b>: Classe TDmFD \r<b>M?todo:</b> SalvarQuery\r"
                                             "<b>Descri??o do Erro:</b> \r")));
        EXPECT_EQ(e.kind(), DbError::Kind::ConnectFailed);
    }
}

TEST_P(DmFDTest, ExecDiretoCommitsAndReportsAFailure)
{
    AmbienteFD a(GetParam());
    TFDConnection& cnx = *a.fd->FDCnx;
    a.fd->ExecDireto(Q("UPDATE CADCLI SET CID = 'Nova Cidade'"), true);
    EXPECT_FALSE(cnx.inTransaction());
    EXPECT_EQ(conta(*a.db.connect(), Q("SELECT COUNT(*) FROM CADCLI WHERE CID = 'Nova Cidade'")), 1);

    // A failure rolls back the open transaction and reaches the caller.
    cnx.startTransaction();
    // Left uncommitted on purpose: when ExecDireto fails, its rollback also discards this earlier
    // change of the caller's transaction, and the count below is 0.
    cnx.execute(Q("UPDATE CADCLI SET CID = 'Outra'"));
    EXPECT_THROW(a.fd->ExecDireto(Q("UPDATE TABELA_INEXISTENTE SET X = 1"), false), DbError);
    EXPECT_FALSE(cnx.inTransaction());
    EXPECT_EQ(conta(*a.db.connect(), Q("SELECT COUNT(*) FROM CADCLI WHERE CID = 'Outra'")), 0);
}

TEST_P(DmFDTest, BuscaParametroTakesTheOneRowWhateverTheCase)
{
    AmbienteFD a(GetParam());
    // Module and parameter match in any case, and the value comes back with its blanks, " 1 ", not
    // trimmed.
    EXPECT_EQ(a.fd->BuscaParametro(Q("etalvor"), Q("Ambiente"), Q("x")), Q(" 1 "));
    EXPECT_EQ(a.fd->BuscaParametro(Q("ETALVOR"), Q("NAO_EXISTE"), Q("padrão")), Q("padrão"));
    // Differs from the existing row only in case, so the lookup now matches two rows. With no
    // single answer BuscaParametro returns the default, neither " 1 " nor "2".
    a.fd->ExecDireto(Q("INSERT INTO CONFIG_ZOMP (PK_CONFIG_ZOMP, MODULO, PARAMETRO, VALOR) "
                       "VALUES (-1, 'Etalvor', 'AMBIENTE', '2')"),
                     false);
    EXPECT_EQ(a.fd->BuscaParametro(Q("ETALVOR"), Q("AMBIENTE"), Q("padrão")), Q("padrão"));
}

TEST_P(DmFDTest, CopyDataCopiesStructureCalculatedFieldsAndRows)
{
    AmbienteFD a(GetParam());
    MemDataSet copia;
    ASSERT_TRUE(a.fd->CopyData(*a.fd->cdsCliente, copia));
    EXPECT_TRUE(a.fd->cdsCliente->Active());
    ASSERT_EQ(copia.RecordCount(), 1);
    EXPECT_EQ(copia.FieldByName(Q("ENTIDADENOME")).AsString(), Q("PREFEITURA MUNICIPAL"));
    EXPECT_EQ(copia.FieldByName(Q("Ano")).AsString(), Q("Orçamento Programa     -     Exercício de  2025"));

    // The same target is used again: the second copy replaces the structure too, so the client's
    // ENTIDADENOME is no longer found.
    ASSERT_TRUE(a.fd->CopyData(*a.fd->cdsEmpresa, copia));
    EXPECT_EQ(copia.RecordCount(), 2);
    EXPECT_EQ(copia.FindField(Q("ENTIDADENOME")), nullptr);

    // Only an in-memory dataset takes a copy.
    EXPECT_FALSE(a.fd->CopyData(*a.fd->cdsEmpresa, *a.fd->qryAux));
    // A source that cannot be opened gives False, not an exception.
    TFDQuery invalida(a.fd->FDCnx.get());
    invalida.SetSQL(Q("SELECT * FROM TABELA_INEXISTENTE"));
    EXPECT_FALSE(a.fd->CopyData(invalida, copia));
}

TEST_P(DmFDTest, AtualizaClienteFillsTheFieldsThatExist)
{
    AmbienteFD a(GetParam());
    MensagensCapturadas mensagens;
    a.fd->AtualizaCliente();
    const TCliente& c = a.fd->Cliente();
    EXPECT_EQ(c.CGC, Q("12.345.678/0001-90"));
    EXPECT_EQ(c.CLNT1, Q("MUNICÍPIO DE SÃO JOÃO DA SERRA"));
    EXPECT_EQ(c.CLNT2, QString());
    EXPECT_EQ(c.CID, Q("São João da Serra"));
    EXPECT_EQ(c.ENDERE, Q("Rua das Ações, 100"));
    EXPECT_EQ(c.MEXER, Q("2025"));
    EXPECT_EQ(c.EMPRESA, 1);
    EXPECT_EQ(c.NROSCRIPT, 15343);
    EXPECT_TRUE(mensagens.textos.isEmpty());

    // A value that does not fit its field shows the message and the next field follows.
    a.db.connect()->execute(Q("ALTER TABLE CADCLI ALTER COLUMN EMPRESA TYPE VARCHAR(20)"));
    a.fd->ExecDireto(Q("UPDATE CADCLI SET EMPRESA = 'X1', MEXER = '2026'"), false);
    // Closed so that the next AtualizaCliente reads the client over a new attachment, after the
    // change of column type.
    a.fd->FDCnx->close();
    a.fd->AtualizaCliente();
    EXPECT_EQ(mensagens.textos, QStringList{Q("Erro ao Preencher Cliente (FireDAC)")});
    EXPECT_EQ(a.fd->Cliente().MEXER, Q("2026"));
    EXPECT_EQ(a.fd->Cliente().NROSCRIPT, 15343);
}

TEST_P(DmFDTest, VerificaTipoAcaoCompletesTheActionCodesOnce)
{
    AmbienteFD a(GetParam());
    auto c = a.db.connect();
    // The reference tables come first, then the sources of action codes. Program 0009 is only in
    // PPA_PROGRAMA, and allocation 102 has no codes of its own, so its action can come only from
    // the text in DESPES.
    for (const char* sql : {
             "INSERT INTO TABPROGRAMA VALUES (1, NULL, '0001', 'PROGRAMA UM')",
             "INSERT INTO TABPROGRAMA VALUES (2, NULL, '0002', 'PROGRAMA DOIS')",
             "INSERT INTO TABFUNCAO VALUES (4, NULL, '04', 'ADMINISTRAÇÃO')",
             "INSERT INTO TABFUNCAO VALUES (12, NULL, '12', 'EDUCAÇÃO')",
             "INSERT INTO TABSUBFUNCAO VALUES (122, NULL, '122', 'ADMINISTRAÇÃO GERAL')",
             "INSERT INTO TABSUBFUNCAO VALUES (361, NULL, '361', 'ENSINO FUNDAMENTAL')",
             "INSERT INTO TABPROJATIV VALUES (2001, NULL, '2001', 'MANUTENÇÃO')",
             "INSERT INTO TABPROJATIV VALUES (1001, NULL, '1001', 'CONSTRUÇÃO')",
             "INSERT INTO TABPROJATIV VALUES (2099, NULL, '2099', 'ANTIGA')",
             "INSERT INTO PPA_PROGRAMA VALUES (70, NULL, '0009', 'PROGRAMA ANTIGO')",
             // allocations: a budget one, an extra-budgetary one (ignored), a leftover one
             "INSERT INTO DESDIS VALUES (1, NULL, 1, 100, 'N', '339030', '0001', '04', '122', '2001', 1, 4, 122)",
             "INSERT INTO DESDIS VALUES (2, NULL, 1, 101, 'S', '218810', '0002', '12', '361', '1001', 2, 12, 361)",
             "INSERT INTO DESDIS VALUES (3, NULL, 2, 102, 'S', '321101', NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
             // a budget item repeating the allocation's action
             "INSERT INTO DESORC VALUES (1, NULL, 1, '0001', '04', '122', '2001', 1, 4, 122)",
             "INSERT INTO PLA_PPAPROG VALUES (1, NULL, 2)",
             "INSERT INTO PLA_PPAACOES VALUES (1, NULL, 2, 1, 12, 361, 1001)",
             "INSERT INTO DESPES VALUES (1, NULL, 102, '04.122.0009.2099')",
             "INSERT INTO DESPES VALUES (2, NULL, 102, NULL)",
             "INSERT INTO DESPES VALUES (3, NULL, 101, '12.361.0002.1001')",
         })
        c->execute(QString::fromUtf8(sql));

    a.fd->VerificaTipoAcao();
    // The order by entity and program fixes which row each index below refers to.
    const auto linhas = [&] {
        return c->selectAll(Q("SELECT EMPRESA, PROGRAMA, FUNCAO, SUBFUNCAO, PROJATIV, FK_TABPROGRAMA, FK_TABFUNCAO, "
                              "FK_TABSUBFUNCAO, FK_TABPROJATIV, TIPOACAO FROM TCEKV_TIPOACAO "
                              "ORDER BY EMPRESA, PROGRAMA"));
    };
    const auto texto = [](const Row& r) {
        QStringList partes;
        for (const QVariant& v : r.values)
            partes << dbvalue::toString(v);
        return partes.join(u'|');
    };
    std::vector<Row> r = linhas();
    ASSERT_EQ(r.size(), 3u);
    // The allocation and the budget item describe the same action, yet it appears once. The text
    // ends in a bar because TIPOACAO is still empty.
    EXPECT_EQ(texto(r[0]), Q("1|0001|04|122|2001|1|4|122|2001|"));
    // This comes from the PLA_ tables, whose keys 2, 12, 361 and 1001 are turned into codes. The
    // extra-budgetary allocation 101 has the same codes but belongs to entity 1; were it not
    // ignored, there would be a fourth row.
    EXPECT_EQ(texto(r[1]), Q("2|0002|12|361|1001|2|12|361|1001|"));
    // The text "04.122.0009.2099" splits into function, subfunction, program and project/activity.
    // Entity 2 comes from allocation 102, and key 70 from PPA_PROGRAMA. The row of DESPES with a
    // NULL text adds nothing.
    EXPECT_EQ(texto(r[2]), Q("2|0009|04|122|2099|70|4|122|2099|"));

    // A second run adds nothing and keeps the codes edited since.
    c->execute(Q("UPDATE TCEKV_TIPOACAO SET TIPOACAO = '07' WHERE PROGRAMA = '0001'"));
    a.fd->VerificaTipoAcao();
    r = linhas();
    ASSERT_EQ(r.size(), 3u);
    // The hand-edited 07 is still there, so existing rows are recognised and not written anew.
    EXPECT_EQ(texto(r[0]), Q("1|0001|04|122|2001|1|4|122|2001|07"));

    // A failure reaches neither the caller nor the user, but the log.
    c->execute(Q("DROP TABLE DESORC"));
    QStringList log;
    SetLogSink([&log](const QString& linha) { log << linha; });
    EXPECT_NO_THROW(a.fd->VerificaTipoAcao());
    // The sink refers to the local list, so it is emptied before log goes out of scope.
    SetLogSink({});
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(Q("TCEKV_TIPOACAO: códigos de ação não completados: "))) << log[0].toStdString();
    EXPECT_TRUE(log[0].contains(Q("DESORC"))) << log[0].toStdString();
    // The failed run leaves the rows completed earlier in place.
    EXPECT_EQ(linhas().size(), 3u);
}

TEST_P(DmFDTest, TheCentralConnectionsAreInterposedConnections)
{
    AmbienteFD a(GetParam());
    // These connections belong to the central module, not to TDmFD; they must reconnect by
    // themselves and have no monitor thread.
    for (TFDConnection* c : {a.d->Conexao.get(), a.d->ConexaoAnt.get(), a.d->ConexaoPCASP.get()}) {
        EXPECT_TRUE(c->params().autoReconnect);
        EXPECT_EQ(c->MonitorThread(), nullptr);
    }
    // The same client query as the central module's, calculated fields included.
    a.fd->cdsCliente->Open();
    EXPECT_EQ(a.fd->cdsCliente->FieldByName(Q("End_CGC")).AsString(),
              Q("Rua das Ações, 100     -     CNPJ:12.345.678/0001-90"));
    a.fd->cdsEmpresa->Open();
    EXPECT_EQ(a.fd->cdsEmpresa->RecordCount(), 2);
    a.fd->cdsLogo->Open();
    EXPECT_TRUE(a.fd->cdsLogo->IsEmpty());
    // The global accessor must return the very object that the environment registered, not another
    // instance.
    EXPECT_EQ(&DmFD(), a.fd.get());
}

// Repeats each DmFDTest for every mode that TestDatabase offers, with the mode's name as the
// test's suffix. The SeparaTextoBase test needs no database and runs once.
INSTANTIATE_TEST_SUITE_P(Modes, DmFDTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });
