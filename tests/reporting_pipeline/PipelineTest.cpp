// The send pipeline of the builder base against the court double and a fixture database.
#include "Ambiente.h"
#include "platform/http/HttpClient.h"
#include "platform/os/Os.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace pipeline;

namespace {

// Each test gets its own database, installation folder and court double through amb, so receipts,
// tokens and packages do not carry over between tests.
class PipelineTest : public ::testing::TestWithParam<DbMode> {
protected:
    Ambiente amb{GetParam()};
    QStringList mensagens;

    // The answer folder of the commitment kind, the same kind under which TBuilderTeste files its
    // receipts. File names are joined to it directly, without adding a separator.
    QString PastaDespes() { return PastaRespostaTipo(*TipoProtocolo(QStringLiteral("Empenhos"))); }
};

// Follows one record through the whole send: token, post, answer file, receipt. The same builder
// then sends the same key again to show what is renewed and what is replaced.
TEST_P(PipelineTest, AcceptedRecordWritesTheAnswerFileAndTheReceipt)
{
    auto b = amb.Builder();
    b->FPathJson = PastaDespes();
    b->FNomeJson = QStringLiteral("501.txt");
    // Placed here to show that the token request, when it succeeds, empties the list; only the
    // court's answer may remain at the end.
    mensagens << QStringLiteral("linha anterior");

    ASSERT_TRUE(b->EnviarDadosETALVOR(1, QStringLiteral("501"), mensagens)) << mensagens.join(u'\n').toStdString();
    EXPECT_EQ(b->gravacoes, 1);

    // The token request: the entity's court code and production token, the representative of the
    // protected settings; the token of the answer goes with the document.
    const auto logins = amb.court.requestsTo(CourtDouble::kLoginPath);
    ASSERT_EQ(logins.size(), 1);
    EXPECT_EQ(logins[0].param(QStringLiteral("codigoUg")), kCodigoUg);
    EXPECT_EQ(logins[0].param(QStringLiteral("tokenAmbiente")), kTokenProducao);
    EXPECT_EQ(logins[0].header("codigoAcesso"), kRepresentante.toUtf8());
    EXPECT_EQ(logins[0].header("senha"), kSenhaRepresentante.toUtf8());

    const auto docs = amb.Documentos();
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0].path, kCaminhoEmpenho);
    // The header must carry the token the double issued for this login, not the entity's
    // environment token used to ask for it.
    EXPECT_EQ(docs[0].header("AUTH_TOKEN"), amb.court.tokens().at(0).toUtf8());
    // "null" texts are sent as null, "/" unescaped, the amount with its two decimals.
    EXPECT_EQ(docs[0].body, QByteArray(R"({"numeroLei":"2.001/2025","tipoLei":"LOA/2026","observacao":null,)"
                                       R"("valor":1234.50,"itens":[null,2]})"));

    ASSERT_EQ(amb.court.registros().size(), 1);
    // What the double stored when it accepted the document; the builder's fields, the message, the
    // file and the ledger row are all compared with it.
    const CourtRegistro reg = amb.court.registros().at(0);
    EXPECT_EQ(b->CodigoRegistro(), reg.codigoRegistroInformacao);
    EXPECT_EQ(b->IdRemessa(), reg.idRemessaOnline);
    // The earlier line went with the successful token request; the answer stays for the log.
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens[0].contains(reg.codigoRegistroInformacao));

    // One line of the answer, CR LF, UTF-8 with a byte-order mark, under the folder of code "TD".
    EXPECT_TRUE(b->FPathJson.startsWith(amb.inst.pasta() + QStringLiteral("ZOMP_8/TABDEF/ETALVOR/DESPES/")));
    const QByteArray arquivo = LeArquivo(b->FPathJson + QStringLiteral("501.txt"));
    // The remittance id stands without quotes and the registration code with them, as in the
    // answer: the file holds the court's text and not a rebuilt document.
    const QByteArray esperado = QByteArray("\xEF\xBB\xBF") + R"({"idRemessaOnline":)" + reg.idRemessaOnline.toUtf8()
        + R"(,"codigoRegistroInformacao":")" + reg.codigoRegistroInformacao.toUtf8()
        + R"(","mensagem":"Informação recebida com sucesso."})" + "\r\n";
    EXPECT_EQ(arquivo, esperado);

    const Row p = amb.Protocolo(QStringLiteral("DESPES"), QStringLiteral("501"));
    ASSERT_FALSE(p.isEmpty());
    EXPECT_EQ(dbvalue::toString(p.value(QStringLiteral("ENVIOU"))), QStringLiteral("S"));
    EXPECT_EQ(dbvalue::toString(p.value(QStringLiteral("RETORNO_REGINF"))), reg.codigoRegistroInformacao);
    EXPECT_EQ(dbvalue::toString(p.value(QStringLiteral("RETORNO_IDREMESSA"))), reg.idRemessaOnline);
    EXPECT_EQ(dbvalue::toString(p.value(QStringLiteral("USUARIO"))), QStringLiteral("MARIA"));
    EXPECT_EQ(dbvalue::toInt64(p.value(QStringLiteral("TIPO_ENVIO"))), 0);
    // The entity passed to EnviarDadosETALVOR, carried to the receipt by MontaJson of the test
    // builder.
    EXPECT_EQ(dbvalue::toInt64(p.value(QStringLiteral("EMPRESA"))), 1);

    // The next record gets a token of its own, and an existing answer file is replaced.
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, QStringLiteral("501"), mensagens));
    EXPECT_EQ(amb.court.tokens().size(), 2);
    EXPECT_EQ(amb.Documentos().at(1).header("AUTH_TOKEN"), amb.court.tokens().at(1).toUtf8());
    EXPECT_TRUE(LeArquivo(b->FPathJson + QStringLiteral("501.txt"))
                    .contains(amb.court.registros().at(1).codigoRegistroInformacao.toUtf8()));
    // Two sends of key 501 leave one row: the second receipt takes the place of the first.
    EXPECT_EQ(amb.ContaProtocolos(), 1);
}

// A 200 is not enough. Without codigoRegistroInformacao the send returns false and no receipt is
// written, but the answer file still is, so the court's text is not lost.
TEST_P(PipelineTest, AcceptedWithoutRegistrationCodeIsNotARegistration)
{
    amb.court.answerPath(kCaminhoEmpenho, CourtAnswer::json(200, R"({"idRemessaOnline":77,"mensagem":"Em análise"})"));
    auto b = amb.Builder();
    b->FPathJson = PastaDespes();
    b->FNomeJson = QStringLiteral("501.txt");

    EXPECT_FALSE(b->EnviarDadosETALVOR(1, QStringLiteral("501"), mensagens));
    EXPECT_EQ(b->gravacoes, 0);
    // The number 77 of the answer is kept as text; it is read even though the registration code is
    // absent.
    EXPECT_EQ(b->IdRemessa(), QStringLiteral("77"));
    EXPECT_TRUE(b->CodigoRegistro().isEmpty());
    EXPECT_EQ(LeArquivo(b->FPathJson + QStringLiteral("501.txt")),
              QByteArray("\xEF\xBB\xBF{\"idRemessaOnline\":77,\"mensagem\":\"Em análise\"}\r\n"));
    EXPECT_EQ(amb.ContaProtocolos(), 0);
}

// Each case stops the pipeline at a different stage: validation, token, building, post. In all of
// them the send returns false and there is no receipt and no answer file, even for the post, which
// the court did answer.
TEST_P(PipelineTest, FailuresBeforeAndAtThePostSendNothingAndWriteNothing)
{
    struct Caso {
        const char* nome;
        QString registro;
        // Runs after the builder is created and before the send; it can change the builder, the
        // court double, or neither.
        std::function<void(Ambiente&, TBuilderTeste&)> prepara;
        int documentos;       // documents that reached the double
        QString linha;        // a line the list must hold
    };
    const std::vector<Caso> casos = {
        {"validation", QStringLiteral("501"), [](Ambiente&, TBuilderTeste& b) { b.valido = false; }, 0,
         QStringLiteral("Registro inválido: 501")},
        {"token refused", QStringLiteral("501"),
         [](Ambiente& a, TBuilderTeste&) { a.court.setRepresentante(kRepresentante, QStringLiteral("outra")); }, 0,
         QStringLiteral("(tentativa 5/5): HTTP/1.1 401 Unauthorized")},
        {"record missing", QStringLiteral("999"), [](Ambiente&, TBuilderTeste&) {}, 0,
         QStringLiteral("Lei não encontrada: 999")},
        {"post refused", QStringLiteral("501"),
         [](Ambiente& a, TBuilderTeste&) {
             // The body is plain text and not JSON; the error line with the status must appear all
             // the same.
             a.court.answerPath(kCaminhoEmpenho, CourtAnswer::json(422, "campo valor inválido"));
         },
         1, QStringLiteral("Erro HTTP 422: Unprocessable Entity")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The cases share one court double, and two of them alter it: one changes the
        // representative's password, another prepares an answer. Everything is put back here so
        // that each case fails for its own reason.
        amb.court.clearRequests();
        amb.court.clearAnswers();
        amb.court.setRepresentante(kRepresentante, kSenhaRepresentante);
        auto b = amb.Builder();
        c.prepara(amb, *b);
        b->FPathJson = PastaDespes();
        b->FNomeJson = QStringLiteral("x.txt");
        QStringList linhas;
        EXPECT_FALSE(b->EnviarDadosETALVOR(1, c.registro, linhas));
        // Looks for one line and not for the whole list, since a stage may add others, such as
        // those of the earlier token attempts.
        EXPECT_TRUE(linhas.contains(c.linha)) << linhas.join(u'\n').toStdString();
        EXPECT_EQ(amb.Documentos().size(), c.documentos);
        EXPECT_EQ(b->gravacoes, 0);
        EXPECT_FALSE(QFile::exists(b->FPathJson + QStringLiteral("x.txt")));
        EXPECT_EQ(amb.ContaProtocolos(), 0);
    }
}

// The entity's settings are checked before the login. Both missing values are reported in one go,
// token first and code second, so the user does not meet them one at a time.
TEST_P(PipelineTest, EntityWithoutTokenOrCodeGetsItsMessagesAndNothingIsPosted)
{
    struct Caso {
        int entidade;
        bool homologa;
        QStringList linhas;
    };
    // Entity 2 has neither; entity 1 has no homologation token.
    const std::vector<Caso> casos = {
        {2, false,
         {QStringLiteral("Erro: Token da Entidade CÂMARA MUNICIPAL não foi definido!!!"),
          QStringLiteral("Erro: Código da Entidade CÂMARA MUNICIPAL não foi definido!!!")}},
        {1, true, {QStringLiteral("Erro: Token da Entidade PREFEITURA MUNICIPAL não foi definido!!!")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entidade);
        auto b = amb.Builder();
        b->FHomologa = c.homologa;
        QStringList linhas;
        EXPECT_FALSE(b->EnviarDadosETALVOR(c.entidade, QStringLiteral("501"), linhas));
        EXPECT_EQ(linhas, c.linhas);
        // A value the call must not touch: on failure BuscaToken returns false and leaves the
        // caller's token as it was.
        QString token = QStringLiteral("antes");
        linhas.clear();
        EXPECT_FALSE(b->BuscaToken(c.entidade, linhas, token));
        EXPECT_EQ(token, QStringLiteral("antes"));
    }
    // Covers all the calls of both cases: not even a token request may leave when the token or
    // code is undefined.
    EXPECT_TRUE(amb.court.requests().isEmpty());
}

// A builder that reads its record through the base in both validation and building, counting
// the reads of the database.
class TBuilderLeitura : public TEtalvorJsonPadrao {
public:
    using TEtalvorJsonPadrao::TEtalvorJsonPadrao;
    int leituras = 0;

    QString GetURI() override { return kCaminhoEmpenho; }
    bool ValidaDados(int, const QString& aFiltroRegistro, QStringList& aMensagensRetorno) override
    {
        // The result is taken from the list being empty, so lines left by an earlier call must go
        // first or a valid record would be refused.
        aMensagensRetorno.clear();
        Verifica(Registro(aFiltroRegistro), {{TVerificacao::Vazio, "LEI", QStringLiteral("Sem lei")}}, aMensagensRetorno);
        return aMensagensRetorno.isEmpty();
    }
    bool MontaJson(int, const QString& aFiltroRegistro, QStringList&, Json::Value& aJson) override
    {
        // Asks for the same record as ValidaDados, with the same key, so within one send it gets
        // the row already read.
        const TRegistroEtalvor r = Registro(aFiltroRegistro);
        FChave = r.Texto(QStringLiteral("PK_AUTORCAM"));
        aJson["numeroLei"] = Json::Text(r.Texto(QStringLiteral("LEI")));
        return true;
    }
    // Writes no receipt: the tests of this builder look only at the number of reads.
    void GravaProtocolo() override {}

private:
    TRegistroEtalvor Registro(const QString& aFiltro)
    {
        // The key is the pair of column names and values. RegistroDoDocumento runs the function
        // only when it holds no record for that key in the current document; otherwise it gives
        // back the one it has.
        return RegistroDoDocumento({{QStringLiteral("PK_AUTORCAM")}, {aFiltro}}, [&] {
            // Inside the function on purpose, so that it counts real reads of the database and not
            // requests for the record.
            ++leituras;
            return AbreRegistro(QStringLiteral("SELECT PK_AUTORCAM, LEI FROM AUTORCAM WHERE PK_AUTORCAM = :PK"),
                                {{QStringLiteral("PK"), aFiltro}}, QStringLiteral("PK_AUTORCAM ") + aFiltro);
        });
    }
};

// The count tells the story: the send adds one, each of the two previews adds one, and the two
// direct calls at the end add one each, 5 in total.
TEST_P(PipelineTest, ValidationAndBuildingOfOneDocumentShareOneRead)
{
    TBuilderLeitura b(amb.cnx.get(), amb.cadcli.get(), nullptr);
    ASSERT_TRUE(b.EnviarDadosETALVOR(1, QStringLiteral("501"), mensagens)) << mensagens.join(u'\n').toStdString();
    EXPECT_EQ(b.leituras, 1);
    EXPECT_FALSE(b.VisualizarJson(1, mensagens, QStringLiteral("501")).isEmpty());
    // The preview is a new document, so the record kept by the send is not used again.
    EXPECT_EQ(b.leituras, 2);
    // A change between two documents is seen by the next one.
    amb.cnx->execute(QStringLiteral("UPDATE AUTORCAM SET LEI = '3.003/2025' WHERE PK_AUTORCAM = 501"));
    EXPECT_TRUE(b.VisualizarJson(1, mensagens, QStringLiteral("501")).contains(QStringLiteral("3.003/2025")));
    // The kept record must not survive its document, or this preview would still show the law
    // number from before the update.
    EXPECT_EQ(b.leituras, 3);
    // Outside a send or a preview every call reads.
    Json::Value doc = Json::Value::object();
    EXPECT_TRUE(b.ValidaDados(1, QStringLiteral("501"), mensagens));
    EXPECT_TRUE(b.MontaJson(1, QStringLiteral("501"), mensagens, doc));
    // From 3 to 5: with no document in progress, ValidaDados and MontaJson cannot share a record.
    EXPECT_EQ(b.leituras, 5);
}

// A run lasts as long as one builder. The settings are read at its first need and kept, so a
// change of the INI takes effect with the next builder and not halfway through a series of sends.
TEST_P(PipelineTest, SettingsAreReadOncePerRunAndAgainByTheNextRun)
{
    int leituras = 0;
    // Replaces the reader that Ambiente installed with one that counts and then reads the same
    // settings. It refers to the local counter, so it may only be called while this test runs; the
    // destructor of Ambiente clears it.
    TZOMPEtalvorRequest::SetConfiguracao([&leituras] {
        ++leituras;
        return ConfiguracaoEtalvorInstalacao();
    });
    auto b = amb.Builder();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(b->EnviarDadosETALVOR(1, QStringLiteral("501"), mensagens)) << mensagens.join(u'\n').toStdString();
    EXPECT_TRUE(b->VisualizarJson(1, mensagens, QStringLiteral("501")).startsWith(amb.court.baseUrl() + kCaminhoEmpenho));
    // Three sends and a preview, one read.
    EXPECT_EQ(leituras, 1);

    // Changed between runs: this run keeps what it read, the next run reads the new base URL.
    const QString outra = QStringLiteral("http://localhost:%1").arg(amb.court.port());
    amb.EscreveIni(outra, outra);
    EXPECT_TRUE(b->VisualizarJson(1, mensagens, QStringLiteral("501")).startsWith(amb.court.baseUrl() + kCaminhoEmpenho));
    auto proxima = amb.Builder();
    EXPECT_TRUE(proxima->VisualizarJson(1, mensagens, QStringLiteral("501")).startsWith(outra + kCaminhoEmpenho));
    ASSERT_TRUE(proxima->EnviarDadosETALVOR(1, QStringLiteral("501"), mensagens)) << mensagens.join(u'\n').toStdString();
    // The preview only shows the address; the Host header proves that the post itself went to the
    // new one.
    EXPECT_EQ(amb.Documentos().last().header("Host"), QStringLiteral("localhost:%1").arg(amb.court.port()).toUtf8());
    // One read for each of the two builders, although the first was used again after the INI had
    // changed.
    EXPECT_EQ(leituras, 2);
}

TEST_P(PipelineTest, HomologationUsesItsTokenAndBaseUrl)
{
    // The same double under another host name stands for the homologation service.
    const QString homologacao = QStringLiteral("http://localhost:%1").arg(amb.court.port());
    amb.EscreveIni(amb.court.baseUrl(), homologacao);
    // The code and token must match the second entity that Ambiente registers in the double,
    // otherwise the login would be refused.
    amb.cnx->execute(QStringLiteral("UPDATE TABEMPRESA SET CODLO_TCE = '0909', TOKEN_TCE_HOMOLOGACAO = :T "
                                    "WHERE EMPRESA = 2"),
                     {{QStringLiteral("T"), kTokenHomologacao}});
    auto b = amb.Builder();
    b->FHomologa = true;
    QString token;
    // Called directly, so the login alone is tested, without a record or a post.
    ASSERT_TRUE(b->BuscaToken(2, mensagens, token)) << mensagens.join(u'\n').toStdString();
    EXPECT_EQ(token, amb.court.tokens().at(0));
    // BuscaToken also sets the base address that the later requests of the builder use; it must be
    // the homologation one.
    EXPECT_EQ(b->FWebService, homologacao);
    const auto logins = amb.court.requestsTo(CourtDouble::kLoginPath);
    ASSERT_EQ(logins.size(), 1);
    EXPECT_EQ(logins[0].header("Host"), QStringLiteral("localhost:%1").arg(amb.court.port()).toUtf8());
    EXPECT_EQ(logins[0].param(QStringLiteral("tokenAmbiente")), kTokenHomologacao);
}

// The representative's password, the entity's token and the access tokens go to the court's
// addresses: plain http only to this computer; any other http address is refused before the token
// request, naming its setting.
TEST_P(PipelineTest, APlainHttpCourtAddressOfAnotherComputerIsRefusedBeforeAnySecretLeaves)
{
    // "[::ffff:127.0.0.1]" is no address the rule counts as this computer, yet it reaches the
    // double: whatever the double records would have left.
    const QString mapeado = QStringLiteral("http://[::ffff:127.0.0.1]:%1").arg(amb.court.port());
    // The probe shows that the mapped address really reaches the double. Without it, an empty
    // request list below would also pass on a machine where nothing could arrive.
    HttpRequest sonda;
    sonda.url = mapeado + QStringLiteral("/sonda");
    if (HttpClient::send(sonda).failed())
        GTEST_SKIP() << "no IPv6 on this machine: the mapped address does not reach the double";
    amb.cnx->execute(QStringLiteral("UPDATE TABEMPRESA SET CODLO_TCE = '0909', TOKEN_TCE_HOMOLOGACAO = :T "
                                    "WHERE EMPRESA = 2"),
                     {{QStringLiteral("T"), kTokenHomologacao}});
    // The mapped address would be delivered, the second is a plain host name, and the third is a
    // host name that merely begins with "127.", so a comparison of the first characters would
    // wrongly take it for this computer.
    for (const QString& endereco : {mapeado, QStringLiteral("http://etalvor.exemplo.invalid"),
                                    QStringLiteral("http://127.attacker.example")}) {
        SCOPED_TRACE(endereco.toStdString());
        // Also removes the probe from the record in the first round, so that the list can be
        // expected to be empty.
        amb.court.clearRequests();
        // Only one of the two settings holds the refused address at a time, so the message must
        // name the one in use: production first, homologation after it.
        amb.EscreveIni(endereco, amb.court.baseUrl());
        mensagens.clear();
        // A new builder for each attempt, because a builder keeps the settings of its first read
        // and would not see the rewritten INI.
        EXPECT_FALSE(amb.Builder()->EnviarDadosETALVOR(1, QStringLiteral("501"), mensagens));
        EXPECT_EQ(mensagens, QStringList{MensagemEnderecoSemHttps(QStringLiteral("WebServiceProducao"))});

        amb.EscreveIni(amb.court.baseUrl(), endereco);
        auto b = amb.Builder();
        b->FHomologa = true;
        mensagens.clear();
        QString token;
        EXPECT_FALSE(b->BuscaToken(2, mensagens, token));
        EXPECT_EQ(mensagens, QStringList{MensagemEnderecoSemHttps(QStringLiteral("WebServiceHomologacao"))});
        // Checked after both attempts: neither the production nor the homologation login may have
        // reached the double.
        EXPECT_TRUE(amb.court.requests().isEmpty());
    }
    // Over http to 127.0.0.1 the same double takes the login and the document.
    amb.EscreveIni(amb.court.baseUrl(), amb.court.baseUrl());
    EXPECT_TRUE(amb.Builder()->EnviarDadosETALVOR(1, QStringLiteral("501"), mensagens)) << mensagens.join(u'\n').toStdString();
    // Exactly one login: the record was cleared in the last round of the loop, and the refused
    // attempts added nothing to it.
    EXPECT_EQ(amb.court.requestsTo(CourtDouble::kLoginPath).size(), 1);
}

// The answer folder may be shared: a link planted under the answer file's name is not written
// through (the answer file is left out, as any answer file that cannot be written).
TEST_P(PipelineTest, TheAnswerFileDoesNotFollowALink)
{
    auto b = amb.Builder();
    b->FPathJson = PastaDespes();
    b->FNomeJson = QStringLiteral("501.txt");
    // The send has not run yet, so the folder is created here to hold the link.
    ASSERT_TRUE(QDir().mkpath(b->FPathJson));
    QTemporaryDir fora;
    const QString vitima = fora.filePath(QStringLiteral("vitima.txt"));
    {
        QFile v(vitima);
        ASSERT_TRUE(v.open(QIODevice::WriteOnly));
        v.write("original");
    }
    // The first argument is the target and the second the name of the link, which is the name the
    // answer file would have.
    ASSERT_TRUE(QFile::link(vitima, b->FPathJson + b->FNomeJson));
    // The record was accepted by the court, so the send counts as done even though its answer file
    // could not be written.
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, QStringLiteral("501"), mensagens)) << mensagens.join(u'\n').toStdString();
    EXPECT_EQ(LeArquivo(vitima), QByteArray("original"));
    // The link itself must remain too: it is neither written through nor replaced by a regular
    // file.
    EXPECT_TRUE(QFileInfo(b->FPathJson + b->FNomeJson).isSymLink());
}

// In the package route each send first asks the court for the key of the entity and period, then
// posts the record as an array of one element to the path with that key at its end.
TEST_P(PipelineTest, PartialSendPostsAOneElementArrayToPathAndKey)
{
    auto b = amb.Builder();
    // Ends at the "=", because the base appends the key obtained from the court.
    b->caminho = QStringLiteral("/v2/registroscontabeis/municipais/enviarParcial?chavePacote=");
    b->FPathJson = PastaDespes();
    b->FNomeJson = QStringLiteral("parte.txt");

    ASSERT_TRUE(b->EnviarDadosETALVOR(1, QStringLiteral("501"), mensagens)) << mensagens.join(u'\n').toStdString();
    ASSERT_EQ(amb.court.pacotes().size(), 1);
    const QString chave = amb.court.pacotes().at(0).chave;
    // The key stays in the builder after the send; the closing call of the package is later made
    // with it.
    EXPECT_EQ(b->FChaveContabil, chave);

    const auto partes = amb.court.requestsTo(QStringLiteral("/v2/registroscontabeis/municipais/enviarParcial"));
    ASSERT_EQ(partes.size(), 1);
    EXPECT_EQ(partes[0].param(QStringLiteral("chavePacote")), chave);
    EXPECT_EQ(partes[0].body, QByteArray(R"([{"numeroLei":"2.001/2025","tipoLei":"LOA/2026","observacao":null,)"
                                         R"("valor":1234.50,"itens":[null,2]}])"));
    const auto inicio = amb.court.requestsTo(QStringLiteral("/v2/registroscontabeis/municipais/iniciarEnvio"));
    ASSERT_EQ(inicio.size(), 1);
    // The period comes from GetPeriodo of the builder; the ledger row below keeps the same 202603
    // split into year 2026 and month 03.
    EXPECT_EQ(inicio[0].param(QStringLiteral("anoMes")), QStringLiteral("202603"));

    // The key of the entity and period is kept in the ledger.
    const Row k = amb.cnx->selectOne(QStringLiteral("SELECT * FROM TCE_PROTOCOLO WHERE TABELA = 'CHAVE_CONTABIL'"));
    ASSERT_FALSE(k.isEmpty());
    EXPECT_EQ(dbvalue::toString(k.value(QStringLiteral("TIPO1"))), QStringLiteral("2026"));
    EXPECT_EQ(dbvalue::toString(k.value(QStringLiteral("TIPO2"))), QStringLiteral("03"));
    EXPECT_EQ(dbvalue::toString(k.value(QStringLiteral("RETORNO_CHAVEPACOTE"))), chave);

    // The next part asks again and gets the open package's key.
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, QStringLiteral("501"), mensagens));
    EXPECT_EQ(amb.court.requestsTo(QStringLiteral("/v2/registroscontabeis/municipais/enviarParcial")).at(1)
                  .param(QStringLiteral("chavePacote")),
              chave);
    // Both sends went into the same package: the double counts two parts under the first key.
    EXPECT_EQ(amb.court.pacotes().at(0).partes, 2);
}

TEST_P(PipelineTest, PackageKeyOfTheCourtIsEncodedInThePartsUrl)
{
    // Each character would break a raw URL in its own way: "&" would start another parameter, "#"
    // would cut off the rest, and the blank, the "/" and the "ç" have to come back unchanged after
    // decoding.
    const QString chave = QStringLiteral("p&q=1 2/ç#x");
    // Opened beforehand with this key, so that the key request of the send is answered with it.
    amb.court.abrirPacote(kCodigoUg, QStringLiteral("202603"), chave);
    auto b = amb.Builder();
    b->caminho = QStringLiteral("/v2/registroscontabeis/municipais/enviarParcial?chavePacote=");

    ASSERT_TRUE(b->EnviarDadosETALVOR(1, QStringLiteral("501"), mensagens)) << mensagens.join(u'\n').toStdString();
    const auto partes = amb.court.requestsTo(QStringLiteral("/v2/registroscontabeis/municipais/enviarParcial"));
    ASSERT_EQ(partes.size(), 1);
    // One parameter only: a second one would mean that the "&" of the key had split it.
    EXPECT_EQ(partes[0].params.size(), 1);
    EXPECT_EQ(partes[0].param(QStringLiteral("chavePacote")), chave);
}

// A document downloaded for the record does not outlive its send, whatever the outcome.
TEST_P(PipelineTest, DownloadedDocumentIsRemovedWhenTheSendEnds)
{
    // Document integration is off while the file API is on, which is the combination that still
    // lets a builder download. The same content comes back for whatever id is asked.
    class Fluxo : public TFluxoZOMP {
    public:
        bool Integrado() const override { return false; }
        bool IntegradoAPIArquivos() const override { return true; }
        std::optional<QByteArray> DownloadArquivo(QString&, std::int64_t) override { return QByteArray("%PDF anexo"); }
    } fluxo;
    TBuilderTeste b(amb.cnx.get(), amb.cadcli.get(), &fluxo);
    b.anexo = QStringLiteral("33");

    ASSERT_TRUE(b.EnviarDadosETALVOR(1, QStringLiteral("501"), mensagens)) << mensagens.join(u'\n').toStdString();
    // Makes the next check meaningful: a path that was never set would also not exist.
    ASSERT_FALSE(b.caminhoAnexo.isEmpty());
    EXPECT_FALSE(QFile::exists(b.caminhoAnexo));
    const auto posts = amb.court.requestsTo(kCaminhoEmpenho);
    ASSERT_EQ(posts.size(), 1);
    EXPECT_TRUE(posts[0].body.contains(QByteArray("%PDF anexo").toBase64()));

    // The same builder now fails at the post, after the document was downloaded again; the copy
    // must go in this case too, and likewise after the preview that follows.
    amb.court.answerPath(kCaminhoEmpenho, CourtAnswer::json(422, "recusado"));
    EXPECT_FALSE(b.EnviarDadosETALVOR(1, QStringLiteral("501"), mensagens));
    EXPECT_FALSE(QFile::exists(b.caminhoAnexo));
    EXPECT_FALSE(b.VisualizarJson(1, mensagens, QStringLiteral("501")).isEmpty());
    EXPECT_FALSE(QFile::exists(b.caminhoAnexo));
}

// The court refuses to open the package, so there is no key to post under. The send stops there,
// with the court's answer and a closing line in the list.
TEST_P(PipelineTest, PartialSendWithoutAKeyIsNotPosted)
{
    amb.court.answerPath(QStringLiteral("/v2/registroscontabeis/municipais/iniciarEnvio"),
                         CourtAnswer::json(400, R"({"mensagem":"Fora do prazo."})"));
    auto b = amb.Builder();
    b->caminho = QStringLiteral("/v2/registroscontabeis/municipais/enviarParcial?chavePacote=");
    // A key left by an earlier package must not stand in for the one that was refused, and it must
    // still be there afterwards.
    b->FChaveContabil = QStringLiteral("anterior");

    EXPECT_FALSE(b->EnviarDadosETALVOR(1, QStringLiteral("501"), mensagens));
    EXPECT_EQ(mensagens, (QStringList{QStringLiteral(R"(Erro HTTP na requisição da chave de pacote 400: {"mensagem":"Fora do prazo."})"),
                                      QStringLiteral("Erro: chave do pacote não obtida, nada foi enviado.")}));
    EXPECT_TRUE(amb.court.requestsTo(QStringLiteral("/v2/registroscontabeis/municipais/enviarParcial")).isEmpty());
    EXPECT_EQ(b->FChaveContabil, QStringLiteral("anterior"));
    EXPECT_EQ(amb.ContaProtocolos(), 0);
    EXPECT_EQ(b->gravacoes, 0);
}

// The path alone decides the form of the preview: address and indented document, address and
// compact document, or, for a package, the part as a list followed by the closing path and the
// closing document.
TEST_P(PipelineTest, PreviewOfTheThreeKindsOfPath)
{
    const QString base = amb.court.baseUrl();
    const QString indentado = QStringLiteral("{\n"
                                             "  \"numeroLei\": \"2.001/2025\",\n"
                                             "  \"tipoLei\": \"LOA/2026\",\n"
                                             "  \"observacao\": null,\n"
                                             "  \"valor\": 1234.50,\n"
                                             "  \"itens\": [\n"
                                             "    null,\n"
                                             "    2\n"
                                             "  ]\n"
                                             "}");
    // Puts the document inside a list: each line moves two blanks to the right, the first through
    // the opening text and the others through the replacement. The replacement changes the text in
    // place, hence the copy.
    const QString emLista = QStringLiteral("[\n  ") + QString(indentado).replace(u'\n', QStringLiteral("\n  "))
                            + QStringLiteral("\n]");
    // The document that MontaJsonFinalizacao of the test builder gives; its key text "null" must
    // be shown as a JSON null.
    const QString fechamento = QStringLiteral("{\n  \"chavePacote\": null,\n  \"quantidadeLancamentoContabilPU\": 1\n}");
    struct Caso {
        QString caminho;
        bool homologa;
        QString esperado;
    };
    const std::vector<Caso> casos = {
        {kCaminhoEmpenho, false, base + kCaminhoEmpenho + kCR + indentado},
        {kCaminhoEmpenho, true, base + QStringLiteral("/homolog") + kCaminhoEmpenho + kCR + indentado},
        {QStringLiteral("/v2/atosjuridicos/prepublicacao/enviar"), false,
         base + QStringLiteral("/v2/atosjuridicos/prepublicacao/enviar") + kCR
             + QStringLiteral(R"({"numeroLei":"2.001/2025","tipoLei":"LOA/2026","observacao":null,)"
                              R"("valor":1234.50,"itens":[null,2]})")},
        {QStringLiteral("/registroscontabeis/enviarParcial?chavePacote="), false,
         emLista + kCR + QStringLiteral("/registroscontabeis/finalizarEnvio") + kCR + fechamento},
        // From 2026 the part's path lacks "/registroscontabeis/enviarParcial": a plain document.
        {QStringLiteral("/v2/registroscontabeis/municipais/enviarParcial?chavePacote="), false,
         base + QStringLiteral("/v2/registroscontabeis/municipais/enviarParcial?chavePacote=") + kCR + indentado},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caminho.toStdString());
        // A new builder for each case, since the path and the homologation switch are set on the
        // builder.
        auto b = amb.Builder();
        b->caminho = c.caminho;
        b->FHomologa = c.homologa;
        EXPECT_EQ(b->VisualizarJson(1, mensagens, QStringLiteral("501")), c.esperado);
    }
    // A package without a closing document shows the part alone.
    auto b = amb.Builder();
    b->caminho = QStringLiteral("/registroscontabeis/enviarParcial?chavePacote=");
    // MontaJsonFinalizacao now returns false, so neither the closing path nor the closing document
    // may be shown.
    b->comFinalizacao = false;
    EXPECT_EQ(b->VisualizarJson(1, mensagens, QStringLiteral("501")), emLista);
    // Validation or building failures give nothing.
    b->valido = false;
    EXPECT_EQ(b->VisualizarJson(1, mensagens, QStringLiteral("501")), QString());
    // Valid again, with a record that does not exist, so that the failure now comes from
    // MontaJson.
    b->valido = true;
    EXPECT_EQ(b->VisualizarJson(1, mensagens, QStringLiteral("999")), QString());

    // Nothing was sent, asked or written.
    EXPECT_TRUE(amb.court.requests().isEmpty());
    EXPECT_EQ(amb.ContaProtocolos(), 0);
}

// The year decides both the path and the fields. For 2025 all seven counts are sent to the old
// path; for 2026 and 2027 the "/v2" path is used and the counts of bank accounts, debts and debt
// documents are left out.
TEST_P(PipelineTest, ClosingCallOfAnAccountingPackage)
{
    struct Caso {
        int exercicio;
        QString caminho;
        QString corpo;
    };
    const std::vector<Caso> casos = {
        {2027, QStringLiteral("/v2/registroscontabeis/municipais/finalizarEnvio"),
         QStringLiteral(R"({"chavePacote":"pac-1","quantidadeAplicacaoFinanceiraPU":5,)"
                        R"("quantidadeConciliacaoBancaria":7,"quantidadeLancamentoContabilPU":4,)"
                        R"("quantidadeSaldosBancarios":6})")},
        {2026, QStringLiteral("/v2/registroscontabeis/municipais/finalizarEnvio"),
         QStringLiteral(R"({"chavePacote":"pac-1","quantidadeAplicacaoFinanceiraPU":5,)"
                        R"("quantidadeConciliacaoBancaria":7,"quantidadeLancamentoContabilPU":4,)"
                        R"("quantidadeSaldosBancarios":6})")},
        {2025, QStringLiteral("/registroscontabeis/finalizarEnvio"),
         QStringLiteral(R"({"chavePacote":"pac-1","quantidadeAplicacaoFinanceiraPU":5,)"
                        R"("quantidadeConciliacaoBancaria":7,"quantidadeContaBancaria":1,"quantidadeDivida":2,)"
                        R"("quantidadeDocumentoDivida":3,"quantidadeLancamentoContabilPU":4,)"
                        R"("quantidadeSaldosBancarios":6})")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.exercicio);
        amb.court.clearRequests();
        // The double must know the package as open in the year being closed, for example period
        // 202703 in the first case.
        amb.court.abrirPacote(kCodigoUg, QString::number(c.exercicio) + QStringLiteral("03"), QStringLiteral("pac-1"));
        auto b = amb.Builder();
        QStringList linhas;
        // The seven counts are all different, so a swapped pair shows in the body: 4 must appear
        // as the accounting entries, 5 as the investments, 6 as the bank balances and 7 as the
        // reconciliations.
        ASSERT_TRUE(b->FinalizaEnvioContabil(1, 2, 3, 4, 5, 6, 7, QStringLiteral("pac-1"), linhas, QStringLiteral("1"),
                                             c.exercicio))
            << linhas.join(u'\n').toStdString();
        const auto docs = amb.Documentos();
        ASSERT_EQ(docs.size(), 1);
        EXPECT_EQ(docs[0].path, c.caminho);
        EXPECT_EQ(QString::fromUtf8(docs[0].body), c.corpo);
        // The closing is registered like a document, and the builder keeps the code that the court
        // gave to it.
        EXPECT_EQ(b->CodigoRegistro(), amb.court.registros().last().codigoRegistroInformacao);
    }
}

// The closing follows the last part on the same builder, so it needs no login of its own. The
// first test of closing calls starts with a new builder instead.
TEST_P(PipelineTest, ClosingCallReusesTheTokenOfTheLastPart)
{
    auto b = amb.Builder();
    b->caminho = QStringLiteral("/v2/registroscontabeis/municipais/enviarParcial?chavePacote=");
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, QStringLiteral("501"), mensagens));
    ASSERT_TRUE(b->FinalizaEnvioContabil(0, 0, 0, 1, 0, 0, 0, b->FChaveContabil, mensagens, QStringLiteral("1"), 2026));
    // One token for the part and the closing together; two ordinary sends, in contrast, take two.
    EXPECT_EQ(amb.court.tokens().size(), 1);
    EXPECT_FALSE(amb.court.pacotes().at(0).aberto);

    // Without a key nothing is posted.
    QStringList linhas;
    EXPECT_FALSE(b->FinalizaEnvioContabil(0, 0, 0, 1, 0, 0, 0, QString(), linhas, QStringLiteral("1"), 2026));
    EXPECT_EQ(linhas, QStringList{QStringLiteral("Erro: chave do pacote não obtida, nada foi enviado.")});
    // Still the single closing call made above, so the one without a key was stopped before the
    // post.
    EXPECT_EQ(amb.court.requestsTo(QStringLiteral("/v2/registroscontabeis/municipais/finalizarEnvio")).size(), 1);
}

TEST_P(PipelineTest, DatabaseErrorOfABuilderQueryReachesTheCaller)
{
    auto b = amb.Builder();
    TFDQuery q;
    try {
        // Must throw. If the query opened, the next line would end the test as a failure.
        b->AbreQuery(q, QStringLiteral("SELECT NAO_EXISTE FROM AUTORCAM"));
        FAIL() << "opened";
    } catch (const std::runtime_error& e) {
        // The exception carries the "Erro: " prefix and the name of the unknown column, enough for
        // a caller to show the text as it is.
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Erro: "))) << e.what();
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("NAO_EXISTE"))) << e.what();
    }
    // A read is committed at once: no transaction stays open on the builder's connection.
    b->AbreQuery(q, QStringLiteral("SELECT LEI FROM AUTORCAM WHERE PK_AUTORCAM = :PK"), {{QStringLiteral("PK"), 501}});
    EXPECT_EQ(q.FieldByName(QStringLiteral("LEI")).AsString(), QStringLiteral("2.001/2025"));
    EXPECT_TRUE(q.CachedUpdates);
    EXPECT_FALSE(amb.cnx->inTransaction());

    // Removes a column that the entity's settings need, so the error arises while they are read,
    // before the login.
    amb.cnx->execute(QStringLiteral("ALTER TABLE TABEMPRESA DROP TOKEN_TCE"));
    // A database error leaves the send as an exception and not as false with a message, so callers
    // of EnviarDadosETALVOR have to expect both.
    EXPECT_THROW(b->EnviarDadosETALVOR(1, QStringLiteral("501"), mensagens), std::runtime_error);
    EXPECT_TRUE(amb.court.requests().isEmpty());
}

TEST_P(PipelineTest, ExerciseYearOfTheClientRecord)
{
    auto b = amb.Builder();
    // Nothing in this test sets a year, so the value comes from what Ambiente prepared.
    EXPECT_EQ(b->GetExercicio(), 2025);
}

// Runs the whole suite once for each mode the test database offers, with the mode's name in the
// test name.
INSTANTIATE_TEST_SUITE_P(Bases, PipelineTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });

} // namespace
