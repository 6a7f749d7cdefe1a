// The public-debt and bank-account documents: each case against its golden document (with the
// messages that stop it), the zero filling of the account codes, keys that match nothing, and the
// sends of the aux tab end to end against the court double with their receipts.
#include "tests/reporting_contabil/ControleContabil.h"

#include "data/FuncoesGerais.h"
#include "data/Tdm.h"

#include <QScopeGuard>
#include "reporting/contabil/DmRegistrosContabeis.h"
#include "reporting/contabil/EtalvorJsonRegistrosContas.h"
#include "reporting/contabil/EtalvorJsonRegistrosDivida.h"

using namespace contabil_teste;

namespace {
#define Q QStringLiteral

class DividaContasTest : public ::testing::TestWithParam<DbMode> {};

QString T(const char* texto)
{
    return QString::fromUtf8(texto);
}

// The document of one record and the messages its building left, as the golden files keep them.
QByteArray Caso(TEtalvorJsonPadrao& b, const QString& chave)
{
    QStringList m;
    Json::Value doc = Json::Value::object();
    const bool ok = b.MontaJson(1, chave, m, doc);
    Json::Value caso = Json::Value::object();
    caso["documento"] = std::move(doc);
    Json::Value mensagens = Json::Value::array();
    for (const QString& l : m)
        mensagens.push_back(Json::Text(l));
    caso["mensagens"] = std::move(mensagens);
    caso["enviado"] = Json::Value(ok);
    return Json::DumpUtf8(caso, Json::Style::Indented);
}

// Ticks an aux row ("Cadastros de Dívidas" / "Cadastros de Contas") of the screen.
void MarcaAux(TEnviaRegistrosContabeis& c, const QString& tipo)
{
    ASSERT_TRUE(c.QryEnvioAux->Locate({Q("TIPO")}, {tipo})) << tipo.toStdString();
    c.QryEnvioAux->Edit();
    c.QryEnvioAux->FieldByName(Q("ENVIAR")).SetAsString(Q("S"));
    c.QryEnvioAux->Post();
}

} // namespace

TEST_P(DividaContasTest, DebtDocumentsMatchTheirGoldenFiles)
{
    Ambiente amb(GetParam());
    amb.Exercicio(2026);
    // A contract with no document row at all stops its debt.
    amb.cnx->execute(Q("INSERT INTO CONTRATOS (PK_CONTRATOS, EMPRESA, CODIGO, CONTRATONUM, CONTRATO_XML, ANO, DTASSI) "
                       "VALUES (12, 1, 'CT-90', '90', NULL, 2026, '2026-02-02')"));
    amb.cnx->execute(Q("UPDATE DIVIDA SET FK_CONTRATOS = 12 WHERE PK_DIVIDA = 3"));
    TEtalvorJsonRegistrosDivida b(amb.cnx.get(), amb.cadcli.get(), nullptr);
    b.FPeriodo = Q("202603");
    EXPECT_EQ(b.GetURI(), Q("/v2/registroscontabeis/contratodividapublica/enviar"));
    const struct {
        const char* chave;
        const char* golden;
        int documentos;
    } casos[] = {
        {"1", "divida_com_contrato", 2},    // one stored file, one row without a file
        {"2", "divida_sem_contrato", 0},    // no "documentos", no contract date
        {"3", "divida_sem_documentos", 0},  // the missing-documents message
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.golden);
        EXPECT_EQ(Caso(b, T(c.chave)), Golden(QString::fromLatin1(c.golden)));
        EXPECT_EQ(b.LQtdDividas, 1);
        EXPECT_EQ(b.LQtdDocumentos, c.documentos);
    }
}

TEST_P(DividaContasTest, AccountDocumentsMatchTheirGoldenFiles)
{
    Ambiente amb(GetParam());
    amb.Exercicio(2026);
    amb.cnx->execute(Q("UPDATE DESCON SET OBS_ENCERRAMENTO = NULL, DATA_ENCERRA = '2026-02-27' WHERE PK_DESCON = 5"));
    TEtalvorJsonRegistrosContas b(amb.cnx.get(), amb.cadcli.get(), nullptr);
    b.FPeriodo = Q("202603");
    EXPECT_EQ(b.GetURI(), Q("/v2/registroscontabeis/contasbancarias/enviar"));
    const struct {
        const char* chave;
        const char* golden;
        const char* tipo;
    } casos[] = {
        {"1", "conta_aberta", "ATIV"},
        {"6", "conta_encerrada", "ENCE"},
        {"2", "conta_sem_ibge", "ATIV"},             // agency not in the register
        {"4", "conta_sem_nome", "ATIV"},             // built, but not sent
        {"5", "conta_encerrada_sem_motivo", "ENCE"}, // no closing reason
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.golden);
        EXPECT_EQ(Caso(b, T(c.chave)), Golden(QString::fromLatin1(c.golden)));
        EXPECT_EQ(b.FTipo, T(c.tipo));
    }
    // The account type missing: its error block replaces "tipoConta".
    amb.cnx->execute(Q("UPDATE DESCON SET TIPOCONTABANCARIA_MA = NULL WHERE PK_DESCON = 1"));
    QStringList m;
    Json::Value doc = Json::Value::object();
    EXPECT_FALSE(b.MontaJson(1, Q("1"), m, doc));
    EXPECT_EQ(m, (QStringList{QuebraLinha() + Q("---------------------------------- ERRO ----------------------------------"),
                              Q("Conta: 6789 com o Tipo Vazio"),
                              Q("Faça os ajustes necessarios no cadastro da conta bancaria"), QString(76, u'-')}));
    EXPECT_FALSE(doc["contasBancarias"][0].contains("tipoConta"));
}

TEST_P(DividaContasTest, AccountCodesAreZeroFilledButNeverCut)
{
    Ambiente amb(GetParam());
    TEtalvorJsonRegistrosContas b(amb.cnx.get(), amb.cadcli.get(), nullptr);
    const struct {
        const char* banco;
        const char* agencia;
        const char* conta;
        const char* codigoBanco;
        const char* codigoAgencia;
        const char* codigoConta;
    } casos[] = {
        {"1", "1234-5", "6789", "0001", "12345", "00000000006789"},
        {"104", "12", "12345678901234567", "0104", "00012", "12345678901234567"},
        {"1", "123456", "1", "0001", "123456", "00000000000001"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.agencia);
        amb.cnx->execute(Q("UPDATE DESCON SET BANCO = :B, AGENCIA_XML = :A, CONTA_XML = :C WHERE PK_DESCON = 1"),
                         {{Q("B"), T(c.banco)}, {Q("A"), T(c.agencia)}, {Q("C"), T(c.conta)}});
        QStringList m;
        Json::Value doc = Json::Value::object();
        ASSERT_TRUE(b.MontaJson(1, Q("1"), m, doc)) << m.join(u'|').toStdString();
        const Json::Value& conta = doc["contasBancarias"][0];
        EXPECT_EQ(Json::DumpText(conta["codigoBanco"]), Q("\"%1\"").arg(T(c.codigoBanco)));
        EXPECT_EQ(Json::DumpText(conta["codigoAgencia"]), Q("\"%1\"").arg(T(c.codigoAgencia)));
        EXPECT_EQ(Json::DumpText(conta["codigoConta"]), Q("\"%1\"").arg(T(c.codigoConta)));
    }
}

// A key that matches no record (or the cash account, which is never sent) is refused before the
// token: nothing reaches the court and no protocol row is written.
TEST_P(DividaContasTest, AKeyThatMatchesNoRecordIsRefusedAndNothingIsPosted)
{
    Ambiente amb(GetParam());
    amb.Exercicio(2026);
    TEtalvorJsonRegistrosDivida divida(amb.cnx.get(), amb.cadcli.get(), nullptr);
    TEtalvorJsonRegistrosContas contas(amb.cnx.get(), amb.cadcli.get(), nullptr);
    divida.FPeriodo = contas.FPeriodo = Q("202603");
    const struct {
        TEtalvorJsonPadrao* b;
        const char* chave;
        const char* mensagem;
    } casos[] = {
        {&divida, "99", "Dívida não encontrada (PK_DIVIDA 99): nada foi enviado."},
        {&divida, "x'1", "Dívida não encontrada (PK_DIVIDA x'1): nada foi enviado."},
        {&contas, "99", "Conta bancária não encontrada (PK_DESCON 99): nada foi enviado."},
        {&contas, "3", "Conta bancária não encontrada (PK_DESCON 3): nada foi enviado."},
    };
    for (const auto& c : casos) {
        QStringList m;
        EXPECT_FALSE(c.b->EnviarDadosETALVOR(1, T(c.chave), m));
        EXPECT_EQ(m, QStringList{T(c.mensagem)});
        m.clear();
        EXPECT_TRUE(c.b->VisualizarJson(1, m, T(c.chave)).isEmpty());
        EXPECT_EQ(m, QStringList{T(c.mensagem)});
    }
    EXPECT_TRUE(amb.court.requests().isEmpty());
    EXPECT_EQ(amb.Conta(Q("SELECT COUNT(*) FROM TCE_PROTOCOLO")), 0);
}

// The aux tab: debts and accounts marked in the selection, sent one document each; the court's
// receipts mark their rows sent, a record with missing data is logged and the run goes on, and the
// next run offers only what was not sent.
TEST_P(DividaContasTest, TheAuxTabSendsTheMarkedDebtsAndAccountsAndRecordsTheirReceipts)
{
    AmbienteControle a(GetParam());
    a.amb.Exercicio(2026);
    a.c = a.NovoControle();
    TEnviaRegistrosContabeis& c = *a.c;
    ZOMP_Usuario = Q("MARIA");
    const auto semUsuario = qScopeGuard([] { ZOMP_Usuario.clear(); });
    // Account 6 was sent while it was open: its closing is a record of its own.
    a.amb.cnx->execute(Q("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, EMPRESA, TIPO1, ENVIOU, CANCELA, "
                         "RETORNO_REGINF) VALUES (-1, 'DESCON', '6', 1, 'ATIV', 'S', 'N', 'R-ANTIGO')"));
    TdmRegistrosContabeis& dm = *c.dmRegistrosContabeis;
    Marca(*dm.qryDivida, Q("PK_DIVIDA"), 1, Q("ENVIAR"), Q("S"));
    Marca(*dm.qryDivida, Q("PK_DIVIDA"), 2, Q("ENVIAR"), Q("S"));
    Marca(*dm.qryConta, Q("PK_DESCON"), 1, Q("ENVIAR"), Q("S"), Q("ATIV"));
    Marca(*dm.qryConta, Q("PK_DESCON"), 2, Q("ENVIAR"), Q("S"), Q("ATIV"));
    Marca(*dm.qryConta, Q("PK_DESCON"), 6, Q("ENVIAR"), Q("S"), Q("ENCE"));
    EXPECT_EQ(Marcas(a.amb, Q("DESCON"), Q("6")), Q("ATIV:SN|ENCE:XN"));

    a.Escolhe(c, 3);
    ASSERT_EQ(c.QryEnvioAux->RecordCount(), 2);
    c.QryEnvioAux->First();
    EXPECT_EQ(c.QryEnvioAux->FieldByName(Q("TIPO")).AsString(), Q("Cadastros de Dívidas"));
    EXPECT_EQ(c.QryEnvioAux->FieldByName(Q("TABELA")).AsString(), Q("DIVIDA"));
    EXPECT_EQ(c.QryEnvioAux->FieldByName(Q("ENVIAR")).AsString(), Q("N"));
    MarcaAux(c, Q("Cadastros de Dívidas"));
    MarcaAux(c, Q("Cadastros de Contas"));
    EXPECT_FALSE(c.EnviaRegistros(TEnviaRegistrosContabeis::tsAuxEnvio));

    // Debts first, then accounts; account 2 (agency without its city) is not posted.
    const QList<CourtRequest> docs = a.amb.Documentos();
    ASSERT_EQ(docs.size(), 4);
    EXPECT_EQ(docs[0].path, Q("/v2/registroscontabeis/contratodividapublica/enviar"));
    EXPECT_EQ(docs[1].path, Q("/v2/registroscontabeis/contratodividapublica/enviar"));
    EXPECT_EQ(docs[2].path, Q("/v2/registroscontabeis/contasbancarias/enviar"));
    EXPECT_EQ(docs[3].path, Q("/v2/registroscontabeis/contasbancarias/enviar"));
    EXPECT_TRUE(docs[0].body.contains("\"anoMes\":\"202603\"")) << docs[0].body.toStdString();
    EXPECT_TRUE(docs[3].body.contains("\"encerramentoContasBancarias\":[{")) << docs[3].body.toStdString();

    const QList<CourtRegistro> recibos = a.amb.court.registros();
    ASSERT_EQ(recibos.size(), 4);
    const auto recibo = [&](const QString& tabela, const QString& chave, const QString& tipo1) {
        return a.amb.Valor(Q("SELECT ENVIOU || CANCELA || '|' || RETORNO_REGINF || '|' || COALESCE(USUARIO, '') || '|' "
                             "|| TIPO_ENVIO || '|' || TRIM(IIF(DATA IS NULL OR HORA IS NULL, 'sem data', 'data')) "
                             "FROM TCE_PROTOCOLO WHERE TABELA = :T AND CHAVE = :C AND COALESCE(TIPO1, '') = :T1"),
                           {{Q("T"), tabela}, {Q("C"), chave}, {Q("T1"), tipo1}});
    };
    EXPECT_EQ(recibo(Q("DIVIDA"), Q("1"), QString()), Q("SN|%1|MARIA|0|data").arg(recibos[0].codigoRegistroInformacao));
    EXPECT_EQ(recibo(Q("DIVIDA"), Q("2"), QString()), Q("SN|%1|MARIA|0|data").arg(recibos[1].codigoRegistroInformacao));
    EXPECT_EQ(recibo(Q("DESCON"), Q("1"), Q("ATIV")), Q("SN|%1|MARIA|0|data").arg(recibos[2].codigoRegistroInformacao));
    EXPECT_EQ(recibo(Q("DESCON"), Q("6"), Q("ENCE")), Q("SN|%1|MARIA|0|data").arg(recibos[3].codigoRegistroInformacao));
    // One row per record: the receipt lands on the row the selection marked.
    EXPECT_EQ(Marcas(a.amb, Q("DIVIDA"), Q("1")), Q(":SN"));
    EXPECT_EQ(Marcas(a.amb, Q("DESCON"), Q("6")), Q("ATIV:SN|ENCE:SN"));
    EXPECT_EQ(Marcas(a.amb, Q("DESCON"), Q("2")), Q("ATIV:XN"));

    EXPECT_TRUE(a.log.Contem(Q("Divida 1 enviado com sucesso!"))) << a.log.Text().toStdString();
    EXPECT_TRUE(a.log.Contem(Q("Divida 2 enviado com sucesso!")));
    EXPECT_TRUE(a.log.Contem(Q("Conta 6789 enviado com sucesso!")));
    EXPECT_TRUE(a.log.Contem(Q("Conta 4321 enviado com sucesso!")));
    EXPECT_TRUE(a.log.Contem(Q("Retorno do e-Talvor:")));
    EXPECT_TRUE(a.log.Contem(Q("Erro ao enviar Conta 1234567 :  ")));
    EXPECT_TRUE(a.log.Contem(Q("Conta: 1234567 com o codigo ibge da agencia Vazio")));
    EXPECT_EQ(a.mensagens.textos, QStringList{Q("Os Registros não foram enviados corretamente!")});

    // The next run: no debt is marked any more, only account 2 is.
    a.mensagens.textos.clear();
    a.amb.cnx->execute(Q("UPDATE DESCON SET AGENCIA = '1234' WHERE PK_DESCON = 2"));
    a.Escolhe(c, 3);
    MarcaAux(c, Q("Cadastros de Dívidas"));
    MarcaAux(c, Q("Cadastros de Contas"));
    EXPECT_TRUE(c.EnviaRegistros(TEnviaRegistrosContabeis::tsAuxEnvio));
    EXPECT_EQ(a.mensagens.textos,
              QStringList{Q("Nenhuma Divida selecionada para ser enviada no pacote de janeiro !") + QuebraLinha()
                          + QuebraLinha() + Q("Operação cancelada.")});
    EXPECT_EQ(a.amb.court.registros().size(), 5);
    EXPECT_EQ(Marcas(a.amb, Q("DESCON"), Q("2")), Q("ATIV:SN"));
}

// Only-JSON: nothing is posted or recorded; the accounts' documents follow one another, each debt's
// replaces the one before.
TEST_P(DividaContasTest, OnlyJsonShowsTheDocumentsAndSendsNothing)
{
    AmbienteControle a(GetParam());
    a.amb.Exercicio(2026);
    a.c = a.NovoControle();
    TEnviaRegistrosContabeis& c = *a.c;
    TdmRegistrosContabeis& dm = *c.dmRegistrosContabeis;
    Marca(*dm.qryDivida, Q("PK_DIVIDA"), 1, Q("ENVIAR"), Q("S"));
    Marca(*dm.qryDivida, Q("PK_DIVIDA"), 2, Q("ENVIAR"), Q("S"));
    Marca(*dm.qryConta, Q("PK_DESCON"), 1, Q("ENVIAR"), Q("S"), Q("ATIV"));
    Marca(*dm.qryConta, Q("PK_DESCON"), 6, Q("ENVIAR"), Q("S"), Q("ENCE"));
    a.Escolhe(c, 3);
    c.FckApenasJson = true;

    EXPECT_TRUE(c.EnviaDividas());
    const QString dividas = a.json.Text();
    EXPECT_FALSE(dividas.contains(Q("Financiamento para pavimentação"))) << dividas.toStdString();
    EXPECT_TRUE(dividas.contains(Q("Parcelamento de contribuições")));

    EXPECT_TRUE(c.EnviaContas());
    const QString contas = a.json.Text();
    EXPECT_EQ(contas.count(Q("/v2/registroscontabeis/contasbancarias/enviar")), 2) << contas.toStdString();
    EXPECT_LT(contas.indexOf(Q("CONTA MOVIMENTO LIVRE")), contas.indexOf(Q("Encerrada a pedido")));

    EXPECT_TRUE(a.amb.Documentos().isEmpty());
    EXPECT_EQ(Marcas(a.amb, Q("DIVIDA"), Q("1")), Q(":XN"));
    EXPECT_TRUE(a.log.linhas.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Modos, DividaContasTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });
