/*
 * Runs the start-up of TFluxoZOMPIntegracao, then its file and folder operations, against a
 * service double that records requests and a database holding the INTEGRACAO and SENHA rows. The
 * fixture seeds settings with which a start-up succeeds; a test then changes rows, credentials or
 * the double, constructs the object through Cria, and compares its state with the rows written and
 * the requests recorded. Construction performs the whole start-up, so the arrangements for it have
 * to be in place before Cria is called. Tokens and addresses sit in the TPravenixConfig singleton,
 * which outlives each integration object, so a test that starts up repeatedly must allow for what
 * an earlier round left there.
 */
#include "AmbienteFluxo.h"
#include "BaseFluxo.h"
#include "attachments/FluxoZOMPIntegracao.h"
#include "attachments/PravenixErro.h"
#include "platform/http/HttpClient.h"
#include "platform/os/Os.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

namespace {

// With the system name ZOMP, these two values identify the cancellation bucket. They serve both to
// seed a registration in the double and to check one that the start-up made.
const QString kOrigemLog = QStringLiteral("LOG_CANCEL_ARQ_ASSINADOS");
const QString kTabelaLog = QStringLiteral("DG_DOCASSINADO_CANCEL");

class FluxoZOMPBase : public AmbienteFluxo {
protected:
    // SetUp calls this after the fixture is fully constructed, so an override in a derived fixture
    // takes effect. Calling it from a constructor of this class would give Embedded for every
    // parameter.
    virtual DbMode Modo() const { return DbMode::Embedded; }
    void SetUp() override
    {
        AmbienteFluxo::SetUp();
        base = std::make_unique<BaseFluxo>(Modo());
        // The CPF is stored with punctuation here, while the person in the double below has digits
        // alone. The lookup matches only if the start-up turns 123.456.789-09 into 12345678909.
        base->c->execute(QStringLiteral("INSERT INTO SENHA (PK_SENHA, LOGIN, NOME, CPF, BLOQUEADO) "
                                        "VALUES (1, 'MARIA', 'MARIA SILVA', '123.456.789-09', 'F')"));
        fluxo.addPessoa(QStringLiteral("12345678909"), 7, QStringLiteral("MARIA SILVA"), 70, QStringLiteral("maria.silva"),
                        QStringLiteral("segredo"));
        // INTEGRADO = S selects the flow service. The addresses come from the running double, so
        // they cannot be fixed literals.
        base->Integracao(QStringLiteral("FLUXO"), QStringLiteral("INTEGRADO"), QStringLiteral("S"));
        base->Integracao(QStringLiteral("FLUXO"), QStringLiteral("URLAPI"), fluxo.apiUrl());
        base->Integracao(QStringLiteral("FLUXO"), QStringLiteral("URLBASE"), fluxo.webUrl());
        base->Integracao(QStringLiteral("FLUXO"), QStringLiteral("URLCALLBACK"), QStringLiteral("https://volta.exemplo/"));
    }

    // The defaults match the seeded user and password, and entity -1. The callback captures this
    // fixture and collects the shown messages in avisos, so the returned object must not outlive
    // the test.
    std::unique_ptr<TFluxoZOMPIntegracao> Cria(const QString& login = QStringLiteral("MARIA"),
                                               const QString& senha = QStringLiteral("segredo"),
                                               const QString& empresa = QStringLiteral("-1"))
    {
        return std::make_unique<TFluxoZOMPIntegracao>(base->db.databaseText(), login, senha, empresa,
                                                      [this](const QString& t) { avisos << t; });
    }

    // Looking up a bucket and creating one use the same path, so filtering on POST is what
    // separates a creation from a lookup. The result covers requests since the last clearRequests.
    QList<CourtRequest> Criacoes() const
    {
        QList<CourtRequest> r;
        for (const auto& p : fluxo.requestsTo(QStringLiteral("/api/files/cadastros")))
            if (p.method == u"POST")
                r << p;
        return r;
    }

    std::unique_ptr<BaseFluxo> base;
    // Shared by every object Cria makes in a test; a loop that checks for silence or counts
    // messages per round has to clear it first.
    QStringList avisos;
};

// GetParam can be used from Modo because the parameter is already set when SetUp runs. This
// start-up test therefore repeats for each database mode, while the other tests stay on Embedded.
class FluxoZOMPInicioTest : public FluxoZOMPBase, public ::testing::WithParamInterface<DbMode> {
protected:
    DbMode Modo() const override { return GetParam(); }
};

class FluxoZOMPTest : public FluxoZOMPBase {};

TEST_P(FluxoZOMPInicioTest, StartUpLogsInCreatesTheBucketAndWritesItsIds)
{
    auto f = Cria();
    EXPECT_TRUE(f->MsgErroLogin().isEmpty()) << f->MsgErroLogin().toStdString();
    EXPECT_TRUE(f->Integrado());
    EXPECT_TRUE(f->LoginEfetuado());
    EXPECT_FALSE(f->IntegradoAPIArquivos());
    TPravenixConfig& config = TPravenixConfig::GetInstance();
    // The singleton must hold the first token pair the double issued. value(0) gives an empty
    // string instead of failing on the index if no token was issued.
    EXPECT_EQ(config.AccessToken(), fluxo.accessTokens().value(0));
    EXPECT_EQ(config.RefreshToken(), fluxo.refreshTokens().value(0));
    EXPECT_EQ(f->TokenAcessoUsuario(), config.AccessToken());
    EXPECT_EQ(config.CallbackUrl(), QStringLiteral("https://volta.exemplo/"));
    // The person was found by the CPF of the user's SENHA row.
    EXPECT_EQ(fluxo.requestsTo(QStringLiteral("/api/fluxo/pessoas")).at(0).param(QStringLiteral("fields")),
              QStringLiteral("documento_pes,eq,12345678909"));

    // The bucket did not exist: it was looked up, then made with its folder, and its ids written.
    ASSERT_EQ(fluxo.cadastros().size(), 1);
    // The ASSERT on the size guards this index; an EXPECT would carry on and read past an empty
    // list.
    const FluxoCadastro cad = fluxo.cadastros()[0];
    EXPECT_EQ(cad.origem, kOrigemLog);
    EXPECT_EQ(cad.tabela, kTabelaLog);
    EXPECT_EQ(cad.sistema, QStringLiteral("ZOMP"));
    // Request 0 is the lookup that precedes the creation. Its filter joins origin, table and
    // system with semicolons, so a registration of another system with the same table does not
    // match.
    EXPECT_EQ(fluxo.requestsTo(QStringLiteral("/api/files/cadastros")).at(0).param(QStringLiteral("fields")),
              QStringLiteral("origem_cad,eq,LOG_CANCEL_ARQ_ASSINADOS;tabela_cad,eq,DG_DOCASSINADO_CANCEL;sistema_cad,eq,ZOMP"));
    const std::int64_t pasta = fluxo.pastaRaiz(cad.id);
    EXPECT_EQ(fluxo.pastas()[0].descricao, QStringLiteral("Log cancelamento arquivos assinados"));
    EXPECT_EQ(base->Valor(QStringLiteral("FLUXO"), QStringLiteral("CANCEL_ID_ANEXOS")), QString::number(cad.id));
    EXPECT_EQ(base->Valor(QStringLiteral("FLUXO"), QStringLiteral("CANCEL_ID_FX_PASTA")), QString::number(pasta));
    // Exactly two rows under entity -1, the default of Cria, shows that neither id was written
    // twice or left out.
    const Row empresa = base->c->selectOne(QStringLiteral("SELECT COUNT(*) FROM INTEGRACAO WHERE CAMPO STARTING WITH 'CANCEL_' AND FK_EMPRESA = -1"));
    EXPECT_EQ(empresa.values.front().toInt(), 2);
    // Reads the ids back through the object's own getter, so the rows are checked in the form
    // later operations use.
    const RecordCadPasta lido = f->GetConfBucketCancelamento();
    EXPECT_EQ(lido.IdCad, cad.id);
    EXPECT_EQ(lido.IdPasta, pasta);

    // A second start-up finds the stored ids and makes nothing.
    fluxo.clearRequests();
    // The first object is still alive and its tokens remain in the singleton. The requests were
    // cleared just before, so Criacoes below counts those of this second start-up.
    auto outra = Cria();
    EXPECT_TRUE(outra->MsgErroLogin().isEmpty());
    EXPECT_TRUE(Criacoes().isEmpty());
    EXPECT_EQ(fluxo.cadastros().size(), 1);
    EXPECT_EQ(base->Valor(QStringLiteral("FLUXO"), QStringLiteral("CANCEL_ID_ANEXOS")), QString::number(cad.id));
    // The start-up log names the user but must not contain the password passed to Cria.
    EXPECT_TRUE(outra->LogInicializacao().contains(QStringLiteral("Login=\"MARIA\"")));
    EXPECT_FALSE(outra->LogInicializacao().contains(QStringLiteral("segredo")));
}

// The generator names each instance after its database mode, so a failure shows which mode broke.
// Test names have to be unique, so two modes must not share a name.
INSTANTIATE_TEST_SUITE_P(Modos, FluxoZOMPInicioTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });

// With the service failing every n-th request the start-up either ends with its ids written or
// explains why; a failed lookup is never taken for the id 0 and no path carries an empty id.
TEST_F(FluxoZOMPTest, AFailingServiceEndsTheStartUpWithoutInventedIds)
{
    // With n = 3, for example, requests 3 and 6 of a count fail, so the different values hit
    // different steps of the start-up. Starting at 2 leaves some requests that succeed.
    for (int n = 2; n <= 7; ++n) {
        SCOPED_TRACE(n);
        // Dropping the stored ids makes each round search for the bucket again. Registrations made
        // in an earlier round are not removed from the double, so a later round may find one
        // instead of creating it.
        base->c->execute(QStringLiteral("DELETE FROM INTEGRACAO WHERE CAMPO STARTING WITH 'CANCEL_'"));
        // The singleton keeps its access token between rounds; without this a later start-up could
        // go on with the previous round's token and skip the login under test.
        TPravenixConfig::GetInstance().SetAccessToken(QString());
        fluxo.clearRequests();
        fluxo.falhaCada(n);
        auto f = Cria();
        // Zero switches the failures off, which limits them to the start-up inside Cria.
        fluxo.falhaCada(0);
        // The slash appended to the path lets an id in last position match too: a path ending in
        // /0 becomes /0/ and is caught. A double slash inside a path is the trace of an empty id.
        for (const CourtRequest& r : fluxo.requests()) {
            for (const char* semId : {"/0/", "/-1/"})
                EXPECT_FALSE((r.path + u'/').contains(QLatin1String(semId))) << r.method.toStdString() << ' ' << r.path.toStdString();
            EXPECT_FALSE(r.path.contains(QStringLiteral("//"))) << r.path.toStdString();
        }
        const QString cad = base->Valor(QStringLiteral("FLUXO"), QStringLiteral("CANCEL_ID_ANEXOS"));
        const QString pasta = base->Valor(QStringLiteral("FLUXO"), QStringLiteral("CANCEL_ID_FX_PASTA"));
        // Two outcomes are allowed. Without an error both ids must be real: toLongLong gives 0 for
        // text that is no number, so a missing row also fails the check for more than 0. With an
        // error neither row may exist, which rules out one id being stored without the other.
        if (f->MsgErroLogin().isEmpty()) {
            EXPECT_GT(cad.toLongLong(), 0);
            EXPECT_EQ(pasta.toLongLong(), fluxo.pastaRaiz(cad.toLongLong()));
        } else {
            EXPECT_EQ(cad, QStringLiteral("<sem linha>")) << f->MsgErroLogin().toStdString();
            EXPECT_EQ(pasta, QStringLiteral("<sem linha>"));
        }
    }
}

TEST_F(FluxoZOMPTest, TheBucketIsFoundInTheFileStoreOrMadeAnew)
{
    // Registered in the file store but not in INTEGRACAO: found, not made.
    const std::int64_t existente = fluxo.addCadastro(kOrigemLog, kTabelaLog, QStringLiteral("ZOMP"));
    auto f = Cria();
    EXPECT_TRUE(Criacoes().isEmpty());
    EXPECT_EQ(base->Valor(QStringLiteral("FLUXO"), QStringLiteral("CANCEL_ID_ANEXOS")), QString::number(existente));
    EXPECT_EQ(base->Valor(QStringLiteral("FLUXO"), QStringLiteral("CANCEL_ID_FX_PASTA")), QString::number(fluxo.pastaRaiz(existente)));

    // The ids of an earlier installation count as absent: the bucket is looked up again.
    BaseFluxo& b = *base;
    // The getter treats these two numbers as no id and returns 0. The object was built while valid
    // ids were stored, so the zeros also show that it reads the rows at the call and does not keep
    // the start-up's values.
    b.Integracao(QStringLiteral("FLUXO"), QStringLiteral("CANCEL_ID_ANEXOS"), QStringLiteral("21958"));
    b.Integracao(QStringLiteral("FLUXO"), QStringLiteral("CANCEL_ID_FX_PASTA"), QStringLiteral("48598"));
    EXPECT_EQ(f->GetConfBucketCancelamento().IdCad, 0);
    EXPECT_EQ(f->GetConfBucketCancelamento().IdPasta, 0);
    fluxo.clearRequests();
    // The object is discarded at once; the start-up in its constructor has already rewritten the
    // rows by then.
    Cria();
    EXPECT_EQ(b.Valor(QStringLiteral("FLUXO"), QStringLiteral("CANCEL_ID_ANEXOS")), QString::number(existente));

    // Gone from the file store: made anew.
    EXPECT_TRUE(f->ExcluirPastaVirtualAnexos(existente, QStringLiteral("C")));
    // Only the registration id is set back to an ignored number. One ignored id is enough to start
    // a new search, which now finds nothing because the registration was deleted above.
    b.Integracao(QStringLiteral("FLUXO"), QStringLiteral("CANCEL_ID_ANEXOS"), QStringLiteral("21958"));
    fluxo.clearRequests();
    auto nova = Cria();
    ASSERT_EQ(Criacoes().size(), 1);
    // Made through the file manager: the registration with its main folder.
    const auto corpo = nlohmann::ordered_json::parse(Criacoes()[0].body.toStdString());
    // A new registration goes out with code 0, and its actual id is taken from the double further
    // down. The description is sent twice, for the registration and for its main folder.
    EXPECT_EQ(corpo["cod_cad"], 0);
    EXPECT_EQ(corpo["tabela_cad"], "DG_DOCASSINADO_CANCEL");
    EXPECT_EQ(corpo["sistema_cad"], "ZOMP");
    EXPECT_EQ(corpo["origem_cad"], "LOG_CANCEL_ARQ_ASSINADOS");
    EXPECT_EQ(corpo["descr_pas"], "Log cancelamento arquivos assinados");
    EXPECT_EQ(corpo["mainFolder"]["descr_pas"], "Log cancelamento arquivos assinados");
    const std::int64_t novo = fluxo.cadastros().last().id;
    EXPECT_NE(novo, existente);
    EXPECT_EQ(b.Valor(QStringLiteral("FLUXO"), QStringLiteral("CANCEL_ID_ANEXOS")), QString::number(novo));
    EXPECT_EQ(b.Valor(QStringLiteral("FLUXO"), QStringLiteral("CANCEL_ID_FX_PASTA")), QString::number(fluxo.pastaRaiz(novo)));
}

TEST_F(FluxoZOMPTest, BothIdsAreWrittenInOneTransaction)
{
    // The trigger rejects just the folder id row and lets the registration id row through. It
    // covers insert and update, so it fires whichever way the row is written.
    base->c->execute(QStringLiteral("CREATE EXCEPTION E_GRAVACAO_RECUSADA 'gravação recusada'"));
    base->c->execute(QStringLiteral("CREATE TRIGGER INTEGRACAO_RECUSA FOR INTEGRACAO BEFORE INSERT OR UPDATE AS "
                                    "BEGIN IF (NEW.CAMPO = 'CANCEL_ID_FX_PASTA') THEN EXCEPTION E_GRAVACAO_RECUSADA; END"));
    auto f = Cria();
    EXPECT_TRUE(f->MsgErroLogin().contains(
        QStringLiteral("Falha ao gravar configurações de pasta virtual do log cancelamento Pravenix, com erro: \"")))
        << f->MsgErroLogin().toStdString();
    // The database's own message must reach the user inside the start-up's text, so the cause is
    // not lost.
    EXPECT_TRUE(f->MsgErroLogin().contains(QStringLiteral("gravação recusada")));
    // The first row was rolled back with the second.
    EXPECT_EQ(base->Valor(QStringLiteral("FLUXO"), QStringLiteral("CANCEL_ID_ANEXOS")), QStringLiteral("<sem linha>"));
    EXPECT_EQ(base->Valor(QStringLiteral("FLUXO"), QStringLiteral("CANCEL_ID_FX_PASTA")), QStringLiteral("<sem linha>"));
    // The write failed after the login, and that failure must not undo the login state.
    EXPECT_TRUE(f->LoginEfetuado());
}

TEST_F(FluxoZOMPTest, ASupportOrBlankLoginMakesNoServiceLogin)
{
    // The leading spaces check that the login is trimmed before it is tested for the @ sign. The
    // blank one must end the same way, with the login replaced by -1.
    for (const QString& login : {QStringLiteral("  @suporte"), QStringLiteral("   ")}) {
        SCOPED_TRACE(login.toStdString());
        fluxo.clearRequests();
        avisos.clear();
        auto f = Cria(login, QStringLiteral("segredo"));
        EXPECT_EQ(f->Login(), QStringLiteral("-1"));
        EXPECT_FALSE(f->LoginEfetuado());
        EXPECT_TRUE(f->Integrado());
        EXPECT_TRUE(f->MsgErroLogin().startsWith(QStringLiteral("Login inválido!"))) << f->MsgErroLogin().toStdString();
        // The integration stays on, yet no password is sent for such a login. The callback stays
        // silent as well, unlike after a login the service refuses.
        EXPECT_TRUE(fluxo.requestsTo(QStringLiteral("/api/auth/login")).isEmpty());
        EXPECT_TRUE(avisos.isEmpty());
        EXPECT_TRUE(f->LogInicializacao().contains(QStringLiteral("inválido para obter token")));
    }
}

TEST_F(FluxoZOMPTest, AFailedLoginKeepsTheIntegrationAndShowsTheBox)
{
    auto f = Cria(QStringLiteral("MARIA"), QStringLiteral("errada"));
    EXPECT_TRUE(f->Integrado());
    EXPECT_FALSE(f->LoginEfetuado());
    EXPECT_FALSE(f->PermiteProcesso());
    EXPECT_TRUE(f->MsgErroLogin().startsWith(QStringLiteral("<b>NÂO AUTORIZADO!</b>Usuário ou senha inválidos (401)")))
        << f->MsgErroLogin().toStdString();
    // One message, not several, for one failed login; the ASSERT also guards the indexing below.
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].contains(QStringLiteral("FALHA NO LOGIN!")));
    EXPECT_TRUE(avisos[0].contains(QStringLiteral("rgb(255, 201, 201)")));
    EXPECT_TRUE(avisos[0].contains(QStringLiteral("Token de acesso do usuário")));
    EXPECT_TRUE(avisos[0].contains(QStringLiteral("Usuário ou senha inválidos (401)")));
    // The message box repeats the service's answer but must not show the password that was tried.
    EXPECT_FALSE(avisos[0].contains(QStringLiteral("errada")));

    // Downloads then go with the fallback login.
    Instalacao::Grava(QStringLiteral("AnexosUsuario"), QStringLiteral("integracao"), false);
    // The object already exists when this pair is written, so the download has to pick up the
    // fallback credentials after construction. The double is given the same pair to accept.
    Instalacao::Grava(QStringLiteral("AnexosSenha"), QStringLiteral("s3nh@"), true);
    fluxo.setBasico(QStringLiteral("integracao"), QStringLiteral("s3nh@"));
    const std::int64_t id = fluxo.addArquivo(1, QStringLiteral("a.pdf"), "%PDF");
    QString erro;
    EXPECT_EQ(f->DownloadArquivo(erro, id), QByteArray("%PDF"));
    EXPECT_TRUE(erro.isEmpty());
}

TEST_F(FluxoZOMPTest, AttachmentModeFromTheSettings)
{
    // An empty setting means that no row is written, which differs from a row holding N. The text
    // api stands for the double's address, known only at run time. An empty erro requires an empty
    // MsgErroLogin; otherwise it is the expected beginning.
    const struct {
        const char* nome;
        QString fluxoIntegrado, anexosIntegrado, assinaDigital, urlApi, urlAnexos;
        bool integrado, apiArquivos;
        QString erro; // start of MsgErroLogin
    } casos[] = {
        // Even with a failed login (then the file API is not counted as configured either).
        {"both on: the flow service wins", QStringLiteral("S"), QStringLiteral("S"), QString(), QStringLiteral("api"), QString(),
         true, false, QStringLiteral("<b>NÂO AUTORIZADO!</b>")},
        {"signing with the file API's URL", QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("S"), QString(),
         QStringLiteral("api"), false, true, QString()},
        {"file API on", QString(), QStringLiteral("S"), QString(), QStringLiteral("api"), QString(), false, true, QString()},
        {"file API on without a URL", QString(), QStringLiteral("S"), QString(), QString(), QString(), false, false,
         QStringLiteral("<b>INTEGRAÇÃO COM API DE ARQUIVOS NÃO CONFIGURADA!</b><br><br>Entre em contato")},
        {"nothing", QStringLiteral("N"), QString(), QString(), QStringLiteral("api"), QString(), false, false,
         QStringLiteral("<b>INTEGRAÇÃO COM API DE ARQUIVOS NÃO CONFIGURADA!</b>")},
    };
    // Without a service login the file store is reached with the fallback login.
    Instalacao::Grava(QStringLiteral("AnexosUsuario"), QStringLiteral("integracao"), false);
    Instalacao::Grava(QStringLiteral("AnexosSenha"), QStringLiteral("s3nh@"), true);
    fluxo.setBasico(QStringLiteral("integracao"), QStringLiteral("s3nh@"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Removes the settings from SetUp and any ids stored by the previous case, so a case
        // depends on nothing but its own rows.
        base->c->execute(QStringLiteral("DELETE FROM INTEGRACAO"));
        const QString api = fluxo.apiUrl();
        const auto grava = [&](const QString& sistema, const QString& campo, const QString& v) {
            if (!v.isEmpty())
                base->Integracao(sistema, campo, v == u"api" ? api : v);
        };
        grava(QStringLiteral("FLUXO"), QStringLiteral("INTEGRADO"), c.fluxoIntegrado);
        grava(QStringLiteral("DB_ANEXOS"), QStringLiteral("INTEGRADO"), c.anexosIntegrado);
        grava(QStringLiteral("FLUXO"), QStringLiteral("ASSINADIGITAL"), c.assinaDigital);
        grava(QStringLiteral("FLUXO"), QStringLiteral("URLAPI"), c.urlApi);
        grava(QStringLiteral("DB_ANEXOS"), QStringLiteral("URL_API"), c.urlAnexos);
        grava(QStringLiteral("FLUXO"), QStringLiteral("URLBASE"), fluxo.webUrl());
        // The flow service case gets a wrong password on purpose, to show that the mode follows
        // from the settings and not from a successful login. The other cases pass the right one.
        auto f = Cria(QStringLiteral("MARIA"), c.integrado ? QStringLiteral("errada") : QStringLiteral("segredo"));
        EXPECT_EQ(f->Integrado(), c.integrado);
        EXPECT_EQ(f->IntegradoAPIArquivos(), c.apiArquivos);
        if (c.erro.isEmpty())
            EXPECT_TRUE(f->MsgErroLogin().isEmpty()) << f->MsgErroLogin().toStdString();
        else
            EXPECT_TRUE(f->MsgErroLogin().startsWith(c.erro)) << f->MsgErroLogin().toStdString();
        // The missing file API is reported exactly when it is not active, even behind another
        // error. In the first case the message begins with the refused login and still contains
        // this text further on.
        EXPECT_EQ(f->MsgErroLogin().contains(QStringLiteral("NÃO CONFIGURADA")), !c.apiArquivos) << f->MsgErroLogin().toStdString();
    }
}

TEST_F(FluxoZOMPTest, MissingAddressesEndTheStartUp)
{
    // The API address is left in place, so the login works and the start-up stops afterwards, at
    // the missing base address and before any bucket is created.
    base->c->execute(QStringLiteral("DELETE FROM INTEGRACAO WHERE CAMPO = 'URLBASE'"));
    auto f = Cria();
    EXPECT_TRUE(f->LoginEfetuado());
    EXPECT_EQ(f->MsgErroLogin(), QStringLiteral("<p>Falha ao logar na API, erro: <br/>Falha na integração Pravenix: "
                                                "configuração \"URL BASE\" não encontrada!</p>"));
    EXPECT_TRUE(fluxo.cadastros().isEmpty());
    // The same setting under DB_ANEXOS serves as a second source for the base address when FLUXO
    // has none.
    base->Integracao(QStringLiteral("DB_ANEXOS"), QStringLiteral("URL_BASE"), fluxo.webUrl());
    EXPECT_EQ(Cria()->ConfUrlFluxo(), fluxo.webUrl());
}

// The start-up's login sends the session password, and every later call a token or the fallback
// Basic login: an address in plain http to any computer but this one ends the start-up before it.
TEST_F(FluxoZOMPTest, APlainHttpAddressOfAnotherComputerIsRefusedBeforeAnySecretLeaves)
{
    // "[::ffff:127.0.0.1]" is no address the rule counts as this computer, yet it reaches the
    // double: whatever the double records would have left.
    const QString mapeado = QStringLiteral("http://[::ffff:127.0.0.1]:%1/").arg(fluxo.port());
    // Proves that the mapped address really reaches the double. If it did not, an empty request
    // list below would say nothing about what the start-up had tried to send.
    HttpRequest sonda;
    sonda.url = mapeado + QStringLiteral("api/auth/ping");
    if (HttpClient::send(sonda).failed())
        GTEST_SKIP() << "no IPv6 on this machine: the mapped address does not reach the double";
    // ajuste is the name under which the error message must report the refused setting, so the
    // user can tell which row to correct.
    const struct {
        QString sistema, campo, ajuste;
    } casos[] = {
        {QStringLiteral("FLUXO"), QStringLiteral("URLAPI"), QStringLiteral("INTEGRACAO FLUXO URLAPI")},
        {QStringLiteral("FLUXO"), QStringLiteral("URLBASE"), QStringLiteral("INTEGRACAO FLUXO URLBASE")},
        {QStringLiteral("DB_ANEXOS"), QStringLiteral("URL_API"), QStringLiteral("INTEGRACAO DB_ANEXOS URL_API")},
    };
    for (const auto& c : casos) {
        // The second host lies under the reserved invalid domain, which does not resolve. The same
        // message for both shows that the refusal depends on the address text and not on whether
        // the host answers.
        for (const QString& endereco : {mapeado, QStringLiteral("http://fluxo.exemplo.invalid/")}) {
            SCOPED_TRACE((c.ajuste + u' ' + endereco).toStdString());
            // Valid addresses are put back before one is spoiled, so a refusal can be traced to
            // that single setting.
            base->c->execute(QStringLiteral("DELETE FROM INTEGRACAO WHERE CAMPO IN ('URLAPI', 'URL_API', 'URLBASE')"));
            base->Integracao(QStringLiteral("FLUXO"), QStringLiteral("URLAPI"), fluxo.apiUrl());
            base->Integracao(QStringLiteral("FLUXO"), QStringLiteral("URLBASE"), fluxo.webUrl());
            // The file API address is used only when FLUXO has no URLAPI, so that row has to go
            // for the bad address to be looked at.
            if (c.sistema == u"DB_ANEXOS")
                base->c->execute(QStringLiteral("DELETE FROM INTEGRACAO WHERE CAMPO = 'URLAPI'"));
            base->Integracao(c.sistema, c.campo, endereco);
            // Also drops the probe's own request, which the double recorded and which would
            // otherwise break the check for an empty list.
            fluxo.clearRequests();
            auto f = Cria();
            EXPECT_FALSE(f->LoginEfetuado());
            EXPECT_EQ(f->MsgErroLogin(), QStringLiteral("<p>Falha ao logar na API, erro: <br/>") + MensagemEnderecoSemHttps(c.ajuste)
                                             + QStringLiteral("</p>"));
            // The log shows that the token step was not entered; the empty request list shows that
            // nothing was sent by another route either.
            EXPECT_FALSE(f->LogInicializacao().contains(QStringLiteral("GetToken()")));
            EXPECT_TRUE(fluxo.requests().isEmpty());
            // Nothing is reached afterwards either: the refused base is no address.
            const TPravenixConfig& config = TPravenixConfig::GetInstance();
            // A refused URLBASE blanks the web address and either of the other two settings blanks
            // the API address. What remains is the slash alone.
            EXPECT_EQ(c.campo == u"URLBASE" ? config.PravenixUrl() : config.PravenixApiUrl(), QStringLiteral("/"));
        }
    }
}

// The flow page's link carries a login key: the opener gets a page of the user's own that sends
// the browser on, so the key is never on a command line.
TEST_F(FluxoZOMPTest, TheFlowPageOpensWithoutItsLoginKeyOnACommandLine)
{
    auto f = Cria();
    ASSERT_TRUE(f->LoginEfetuado()) << f->MsgErroLogin().toStdString();
    QTemporaryDir pasta;
    const QString oficio = pasta.filePath(QStringLiteral("oficio.pdf"));
    {
        // The inner scope closes the file, so its content is on disk and no handle is open when
        // Processo takes it over.
        QFile a(oficio);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
        a.write("%PDF-1.4 oficio");
    }
    QStringList abertos;
    // Replaces the system opener so that no browser starts and the target can be inspected. The
    // lambda holds a reference to abertos, so it must be removed before that list goes out of
    // scope.
    SetAbridorShell([&](const QString& alvo) {
        abertos << alvo;
        return true;
    });
    f->Processo(oficio, true, 0, 0);
    // Reset before the next ASSERT, because a failing ASSERT returns at once and would leave the
    // lambda installed with a dangling reference.
    SetAbridorShell({});
    // The document passed in is gone from its place once the call has returned.
    EXPECT_FALSE(QFile::exists(oficio));
    ASSERT_EQ(abertos.size(), 1);
    // The opener was given the path of a local page, so it can be opened as a file and searched
    // for the link.
    QFile pagina(abertos.first());
    ASSERT_TRUE(pagina.open(QIODevice::ReadOnly)) << abertos.first().toStdString();
    const QString html = QString::fromUtf8(pagina.readAll());
    // The link stands inside HTML, so its ampersands appear as &amp;. The target page is
    // percent-encoded: %2Fadmin%2Finbox is /admin/inbox. The base address is escaped because its
    // dots would match any character, and the group captures the login key.
    const QRegularExpressionMatch chave =
        QRegularExpression(QStringLiteral("url=") + QRegularExpression::escape(fluxo.webUrl())
                           + QStringLiteral("credentials/login\\?sys=VUD&amp;key=(key-\\d+)&amp;continueTo=%2Fadmin%2Finbox"))
            .match(html);
    ASSERT_TRUE(chave.hasMatch()) << html.toStdString();
    EXPECT_FALSE(abertos.first().contains(chave.captured(1)));
    EXPECT_FALSE(abertos.first().contains(QStringLiteral("key")));
}

TEST_F(FluxoZOMPTest, FileOperationsAndTheirErrorTexts)
{
    auto f = Cria();
    ASSERT_TRUE(f->LoginEfetuado());
    const std::int64_t id = fluxo.addArquivo(1, QStringLiteral("a.pdf"), "%PDF-1.7");
    // Starts with an old text to prove that a successful download clears erro instead of leaving
    // it untouched.
    QString erro = QStringLiteral("antigo");
    EXPECT_EQ(f->DownloadArquivo(erro, id), QByteArray("%PDF-1.7"));
    EXPECT_TRUE(erro.isEmpty());
    EXPECT_EQ(f->DownloadArquivo(id), QByteArray("%PDF-1.7"));

    const std::int64_t vazio = fluxo.addArquivo(1, QStringLiteral("b.pdf"), QByteArray());
    // An empty file gives a false result just as a failure does; the empty erro is what tells the
    // two apart, so callers have to look at both.
    EXPECT_FALSE(f->DownloadArquivo(erro, vazio));
    EXPECT_TRUE(erro.isEmpty());

    // No file has id 999, so the text must hold the full URL requested and the service's own
    // message. The PAdES variant differs in its path suffix.
    EXPECT_FALSE(f->DownloadArquivo(erro, 999));
    EXPECT_EQ(erro, QStringLiteral("URL: \"%1api/files/arquivos/999/download\", \r\nerro: \"Arquivo não encontrado\"").arg(fluxo.apiUrl()));
    EXPECT_FALSE(f->DownloadArquivoPAdES(erro, 999));
    EXPECT_TRUE(erro.startsWith(QStringLiteral("URL: \"%1api/files/arquivos/999/download/pades\"").arg(fluxo.apiUrl())));
    // The overload without erro reports the same failure as an exception. ADD_FAILURE catches the
    // case where it returns normally.
    try {
        f->DownloadArquivo(999);
        ADD_FAILURE() << "no error";
    } catch (const EPravenix& e) {
        EXPECT_TRUE(e.Mensagem().endsWith(QStringLiteral("erro: \"Arquivo não encontrado\"")));
    }

    // Id 0 is rejected with a text of its own that names the value.
    EXPECT_FALSE(f->RemoverArquivo(erro, 0));
    EXPECT_EQ(erro, QStringLiteral("Id do arquivo inválido (0)!"));
    EXPECT_TRUE(f->RemoverArquivo(erro, vazio));
    EXPECT_TRUE(erro.isEmpty());
    // A null upload yields -1, which cannot be mistaken for a valid file id.
    EXPECT_EQ(f->UploadArquivo(erro, nullptr), -1);

    // The target is the folder whose id the start-up stored. Index 0 is the first file added, as
    // the empty one was added later and then removed.
    EXPECT_TRUE(f->MoverArquivoLogCancelamento(erro, id));
    EXPECT_EQ(fluxo.arquivos()[0].pasta, f->GetConfBucketCancelamento().IdPasta);
    // The certificate path does not exist, yet the call succeeds: the file is marked for signing
    // instead of being signed now. An id of 0 is refused.
    EXPECT_TRUE(f->AssinarArquivoUsuarioLogado(id, QStringLiteral("/nao/existe.pfx"), QStringLiteral("1234"), erro));
    EXPECT_EQ(fluxo.arquivos()[0].assinar, QStringLiteral("S")); // no certificate: marked for signing
    EXPECT_FALSE(f->AssinarArquivoUsuarioLogado(0, QString(), QString(), erro));

    // The mode letter X is refused, whereas C deletes a registration in the bucket test above.
    EXPECT_FALSE(f->ExcluirPastaVirtualAnexos(1, QStringLiteral("X")));
    // Deleting comes first, while no relation exists, to get the error; the same call succeeds
    // once RelacionarPasta has made the relation.
    try {
        f->ExcluirRelacionamentoPasta(QStringLiteral("1"), QStringLiteral("2"));
        ADD_FAILURE() << "no error";
    } catch (const EPravenix& e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("Erro o Excluir o Relacionamento de Pastas: Relacionamento não encontrado"));
    }
    EXPECT_TRUE(f->RelacionarPasta(QStringLiteral("1"), QStringLiteral("2")));
    EXPECT_TRUE(f->ExcluirRelacionamentoPasta(QStringLiteral("1"), QStringLiteral("2")));
}

TEST_F(FluxoZOMPTest, AnotherEntityRunsTheStartUpAgain)
{
    // An entity that is not a number falls back to -1 in the constructor without an error.
    auto f = Cria(QStringLiteral("MARIA"), QStringLiteral("segredo"), QStringLiteral("abc"));
    EXPECT_EQ(f->IdEmpresa(), QStringLiteral("-1"));
    // Taken after the first start-up, so the comparison below counts just the logins caused by
    // changing the entity.
    const int logins = fluxo.requestsTo(QStringLiteral("/api/auth/login")).size();
    f->SetIdEmpresa(QStringLiteral("3"));
    EXPECT_EQ(f->IdEmpresa(), QStringLiteral("3"));
    EXPECT_GT(fluxo.requestsTo(QStringLiteral("/api/auth/login")).size(), logins); // tokens cleared: a new login
    // The id read back belongs to entity 3, although the first start-up ran as -1: the repeated
    // start-up stores its ids under the new entity.
    const Row r = base->c->selectOne(QStringLiteral("SELECT FK_EMPRESA FROM INTEGRACAO WHERE CAMPO = 'CANCEL_ID_ANEXOS'"));
    EXPECT_EQ(r.values.front().toInt(), 3);
    // The value is numeric but exceeds 2147483647, the largest 32-bit integer. The setter throws
    // here instead of falling back to -1.
    EXPECT_THROW(f->SetIdEmpresa(QStringLiteral("99999999999")), EPravenix);
}

} // namespace
