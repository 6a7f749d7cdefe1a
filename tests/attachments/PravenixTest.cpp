#include "AmbienteFluxo.h"
#include "attachments/PravenixErro.h"

#include <QBuffer>

namespace {

class PravenixTest : public AmbienteFluxo {
protected:
    IPravenix servico = TPravenix::New();
};

TEST_F(PravenixTest, TheLoginChainSetsBothTokens)
{
    fluxo.addPessoa(QStringLiteral("12345678909"), 7, QStringLiteral("MARIA"), 70, QStringLiteral("maria"), QStringLiteral("segredo"));
    const std::unique_ptr<TPravenixToken> token =
        servico->Login(QStringLiteral("maria"), QStringLiteral("segredo"), QStringLiteral("ZOMP"));

    const auto chave = fluxo.requests().at(0);
    EXPECT_EQ(chave.method, QStringLiteral("POST"));
    EXPECT_EQ(chave.path, QStringLiteral("/api/auth/login"));
    EXPECT_EQ(chave.body, R"({"username":"maria","password":"segredo"})");
    const auto login = fluxo.requests().at(1);
    EXPECT_EQ(login.method, QStringLiteral("GET"));
    EXPECT_EQ(login.header("x-system"), "ZOMP");
    EXPECT_TRUE(login.header("Authorization").startsWith("key-"));

    ASSERT_EQ(fluxo.accessTokens().size(), 1);
    EXPECT_EQ(TPravenixConfig::GetInstance().AccessToken(), fluxo.accessTokens().at(0));
    EXPECT_EQ(TPravenixConfig::GetInstance().RefreshToken(), fluxo.refreshTokens().at(0));
    EXPECT_EQ(QStringLiteral("Bearer ") + token->Access(), fluxo.accessTokens().at(0));
    EXPECT_EQ(QStringLiteral("Bearer ") + token->Refresh(), fluxo.refreshTokens().at(0));
}

TEST_F(PravenixTest, LoginFailuresRaiseTheServiceTextOrTheirOwn)
{
    fluxo.addPessoa(QStringLiteral("12345678909"), 7, QStringLiteral("MARIA"), 70, QStringLiteral("maria"), QStringLiteral("segredo"));
    const auto falha = [&](const std::function<void()>& f) {
        try {
            f();
        } catch (const EPravenix& e) {
            return e.Mensagem();
        }
        return QStringLiteral("sem erro");
    };
    EXPECT_EQ(falha([&] { servico->GerarChave(QStringLiteral("maria"), QStringLiteral("errada")); }),
              QStringLiteral("Usuário ou senha inválidos (401)"));
    fluxo.answerNext(CourtAnswer::json(500, "falhou"));
    EXPECT_EQ(falha([&] { servico->GerarChave(QStringLiteral("maria"), QStringLiteral("segredo")); }),
              QStringLiteral("Erro ao gerar a chave com usuário e senha."));
    fluxo.answerPath(QStringLiteral("/api/auth/login"), CourtAnswer::json(400, "{}"));
    EXPECT_EQ(falha([&] { servico->GerarChave(QStringLiteral("maria"), QStringLiteral("segredo")); }),
              QStringLiteral("Erro ao gerar a chave com usuário e senha."));
    fluxo.clearAnswers();
    // The key is taken, the token refused.
    fluxo.answerNext(CourtAnswer::json(200, R"({"bearer":"key-x"})"));
    fluxo.answerNext(CourtAnswer::json(401, "{}"));
    EXPECT_EQ(falha([&] { servico->Login(QStringLiteral("maria"), QStringLiteral("segredo"), QStringLiteral("ZOMP")); }),
              QStringLiteral("Não foi possível fazer o login pelo componente do Pravenix!"));
    EXPECT_TRUE(TPravenixConfig::GetInstance().AccessToken().isEmpty());
}

TEST_F(PravenixTest, ConsultarDocumentoTakesTheFirstPersonAndItsInternalUser)
{
    fluxo.addPessoa(QStringLiteral("123.456.789-09"), 7, QStringLiteral("MARIA"), 70, QStringLiteral("maria"), QStringLiteral("s"));
    fluxo.addPessoa(QStringLiteral("12345678909"), 8, QStringLiteral("MARIA 2"), 80, QStringLiteral("maria2"), QStringLiteral("s"));
    const auto pessoa = servico->ConsultarDocumento(QStringLiteral("12345678909"));
    EXPECT_EQ(pessoa->Id(), 7);
    EXPECT_EQ(pessoa->Nome(), QStringLiteral("MARIA"));
    EXPECT_EQ(pessoa->Documento(), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(pessoa->IdUsuario(), 70);
    EXPECT_EQ(pessoa->Login(), QStringLiteral("maria"));

    const auto pedidos = fluxo.requests();
    ASSERT_EQ(pedidos.size(), 3);
    EXPECT_EQ(pedidos[0].path, QStringLiteral("/api/auth/anonymous"));
    EXPECT_EQ(pedidos[0].param(QStringLiteral("unsecure")), QStringLiteral("S")); // plain http
    EXPECT_EQ(pedidos[1].path, QStringLiteral("/api/fluxo/pessoas"));
    EXPECT_EQ(pedidos[1].param(QStringLiteral("fields")), QStringLiteral("documento_pes,eq,12345678909"));
    EXPECT_EQ(pedidos[2].path, QStringLiteral("/api/auth/users"));
    EXPECT_EQ(pedidos[2].query, QStringLiteral("fields=id_pes_usr%2Ceq%2C7%3Btipo_usr%2Ceq%2C0"));
    for (const auto& p : pedidos)
        EXPECT_FALSE(p.hasHeader("Authorization"));
}

TEST_F(PravenixTest, ConsultarDocumentoFailures)
{
    const QString doc = QStringLiteral("99");
    const struct {
        const char* nome;
        QString caminho;
        CourtAnswer resposta;
        QString texto;
    } casos[] = {
        {"anonymous refused", QStringLiteral("/api/auth/anonymous"), CourtAnswer::json(500, "{}"),
         QStringLiteral("Erro ao fazer login anonymous [ConsultarDocumento] 99")},
        {"service error text", QStringLiteral("/api/fluxo/pessoas"), CourtAnswer::json(400, R"({"error":"filtro inválido"})"),
         QStringLiteral("filtro inválido")},
        {"person call refused", QStringLiteral("/api/fluxo/pessoas"), CourtAnswer::json(500, "x"),
         QStringLiteral("Erro ao localizar pessoa pelo documento [ConsultarDocumento] 99")},
        {"no data", QStringLiteral("/api/fluxo/pessoas"), CourtAnswer::json(200, "{}"),
         QStringLiteral("Erro ao extrair pessoas [ConsultarDocumento] 99")},
        {"no person", QStringLiteral("/api/fluxo/pessoas"), CourtAnswer::json(200, R"({"data":[]})"),
         QStringLiteral("Nenhuma pessoa localizada com o documento informado [ConsultarDocumento] 99")},
        {"user call refused", QStringLiteral("/api/auth/users"), CourtAnswer::json(500, "x"),
         QStringLiteral("Erro ao localizar usuário pela pessoa [ConsultarDocumento] 99")},
        {"no user data", QStringLiteral("/api/auth/users"), CourtAnswer::json(200, "[]"),
         QStringLiteral("Erro ao extrair usuários [ConsultarDocumento] 99")},
        {"no internal user", QStringLiteral("/api/auth/users"), CourtAnswer::json(200, R"({"data":[]})"),
         QStringLiteral("Nenhum usuário interno localizado para a pessoa informada [ConsultarDocumento] 99")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        fluxo.clearAnswers();
        fluxo.answerPath(QStringLiteral("/api/fluxo/pessoas"), CourtAnswer::json(200, R"({"data":[{"id_pes":3}]})"));
        fluxo.answerPath(c.caminho, c.resposta);
        try {
            servico->ConsultarDocumento(doc);
            ADD_FAILURE() << "no error";
        } catch (const EPravenix& e) {
            EXPECT_EQ(e.Mensagem(), c.texto);
        }
    }
}

TEST_F(PravenixTest, AuthorisationOfAUserForASystem)
{
    fluxo.addPessoa(QStringLiteral("1"), 7, QStringLiteral("MARIA"), 70, QStringLiteral("maria"), QStringLiteral("s"));
    fluxo.addSistema(QStringLiteral("ZOMP"), 3, 33);
    EXPECT_FALSE(servico->IsUsuarioAutorizado(QStringLiteral("ZOMP"), 70));
    // Removing a group the user does not have sends no PUT.
    Loga();
    EXPECT_FALSE(servico->RemoverAutorizacao(QStringLiteral("ZOMP"), 70));
    for (const auto& r : fluxo.requests())
        EXPECT_NE(r.method, QStringLiteral("PUT"));

    fluxo.clearRequests();
    EXPECT_TRUE(servico->AutorizarUsuario(QStringLiteral("ZOMP"), 70));
    // The parameters are cleared before the groups' lookup only: the systems' lookup still carries
    // those of the anonymous call.
    const QList<CourtRequest> passos = fluxo.requests();
    ASSERT_EQ(passos.size(), 4);
    EXPECT_EQ(passos[0].path, QStringLiteral("/api/auth/anonymous"));
    EXPECT_EQ(passos[1].path, QStringLiteral("/api/auth/systems"));
    EXPECT_EQ(passos[1].params, (QList<QPair<QString, QString>>{{QStringLiteral("unsecure"), QStringLiteral("S")},
                                                                 {QStringLiteral("fields"), QStringLiteral("sigla_sis,eq,ZOMP")}}));
    EXPECT_EQ(passos[2].path, QStringLiteral("/api/auth/groups"));
    EXPECT_EQ(passos[2].params, (QList<QPair<QString, QString>>{{QStringLiteral("fields"), QStringLiteral("id_sis_grp,eq,3")}}));
    EXPECT_TRUE(passos[3].query.isEmpty());
    const CourtRequest put = fluxo.requestsTo(QStringLiteral("/api/auth/users/70")).last();
    EXPECT_EQ(put.method, QStringLiteral("PUT"));
    EXPECT_EQ(put.body, R"({"grupos":[{"id_grp_gru":"33","object_state":"INSERTED"}]})");
    EXPECT_EQ(fluxo.gruposDoUsuario(70), QList<std::int64_t>{33});
    EXPECT_TRUE(servico->IsUsuarioAutorizado(QStringLiteral("ZOMP"), 70));

    EXPECT_TRUE(servico->RemoverAutorizacao(QStringLiteral("ZOMP"), 70));
    EXPECT_EQ(fluxo.requestsTo(QStringLiteral("/api/auth/users/70")).last().body,
              R"({"grupos":[{"id_gru":"330","object_state":"DELETED"}]})");
    EXPECT_TRUE(fluxo.gruposDoUsuario(70).isEmpty());

    try {
        servico->AutorizarUsuario(QStringLiteral("XYZ"), 70);
        ADD_FAILURE() << "no error";
    } catch (const EPravenix& e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("Nenhum sistema cadastrado com a sigla XYZ"));
    }
    fluxo.answerPath(QStringLiteral("/api/auth/systems"), CourtAnswer::json(500, "{}"));
    EXPECT_FALSE(servico->AutorizarUsuario(QStringLiteral("ZOMP"), 70));
}

TEST_F(PravenixTest, PasswordChangeCountsOnly204)
{
    Loga();
    EXPECT_TRUE(servico->AlterarSenha(70, QStringLiteral("nova")));
    EXPECT_EQ(fluxo.senhaDoUsuario(70), QStringLiteral("nova"));
    EXPECT_EQ(fluxo.requestsTo(QStringLiteral("/api/auth/users/70")).last().body, R"({"senha_usr":"nova"})");
    fluxo.answerNext(CourtAnswer::json(200, "{}"));
    EXPECT_FALSE(servico->AlterarSenha(70, QStringLiteral("outra")));
}

TEST_F(PravenixTest, FlowOperations)
{
    fluxo.setCnpjPrefeitura(QStringLiteral("12.345.678/0001-90"));
    EXPECT_EQ(servico->GetCNPJPrefeitura(), QStringLiteral("12.345.678/0001-90"));
    EXPECT_EQ(servico->GetQtdFluxoNaoLido(), 0); // no token: refused
    Loga();
    fluxo.setNaoLidos(4);
    EXPECT_EQ(servico->GetQtdFluxoNaoLido(), 4);
    EXPECT_EQ(servico->CriarFluxo(Json::Value{{"assunto", "Contrato 12/2025"}}), 1);
    EXPECT_EQ(fluxo.fluxos().at(0), R"({"assunto":"Contrato 12/2025"})");
    const auto lido = servico->GetFluxo(1);
    ASSERT_TRUE(lido);
    EXPECT_EQ((*lido)["assunto"], "Contrato 12/2025");
    EXPECT_FALSE(servico->GetFluxo(9));

    TFiltros filtros;
    filtros.push_back(TFilter::New(QStringLiteral("ASSUNTO"), TCondicaoFiltro::CONTENHA, QStringLiteral("Contrato")));
    filtros.push_back(TFilter::New(QStringLiteral("id_fxo"), TCondicaoFiltro::MAIOR, qint64(0)));
    ASSERT_TRUE(servico->GetMeusFluxos(std::move(filtros), 20, 40));
    const CourtRequest meus = fluxo.requestsTo(QStringLiteral("/api/fluxo/me/fluxos")).at(0);
    EXPECT_EQ(meus.param(QStringLiteral("limit")), QStringLiteral("20"));
    EXPECT_EQ(meus.param(QStringLiteral("all-my-folders")), QStringLiteral("S"));
    EXPECT_EQ(meus.param(QStringLiteral("offset")), QStringLiteral("40"));
    EXPECT_EQ(meus.param(QStringLiteral("fields")), QStringLiteral("assunto,c,Contrato;id_fxo,gt,0"));

    EXPECT_TRUE(servico->CriarTramite(Json::Value{{"id_fxo", 1}, {"destino", 5}}));
    EXPECT_EQ(fluxo.requestsTo(QStringLiteral("/api/fluxo/inbox/fluxos/1/tramites")).size(), 1);
    EXPECT_TRUE(servico->PermiteEncaminhar(QStringLiteral("1")));
    EXPECT_TRUE(servico->GerarChaveToken().startsWith(QStringLiteral("key-")));
}

TEST_F(PravenixTest, StepsWithoutAFlowSendNothing)
{
    Loga();
    const struct {
        const char* nome;
        std::optional<Json::Value> tramite;
        QString texto;
    } casos[] = {
        {"missing", std::nullopt, QStringLiteral("Trâmite não instanciado")},
        {"flow id 0", Json::Value{{"id_fxo", 0}, {"destino", 5}}, QStringLiteral("Identificador de processo inválido")},
        {"flow id negative", Json::Value{{"id_fxo", -3}}, QStringLiteral("Identificador de processo inválido")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            servico->CriarTramite(c.tramite);
            ADD_FAILURE() << "no error";
        } catch (const EPravenix& e) {
            EXPECT_EQ(e.Mensagem(), c.texto);
        }
    }
    EXPECT_TRUE(fluxo.requests().isEmpty());
}

TEST_F(PravenixTest, PermiteEncaminharAnswersFalseWhenTheNameDoesNotResolve)
{
    TPravenixConfig::GetInstance().SetPravenixApiUrl(QStringLiteral("https://fluxo.nao-existe.invalid/"));
    EXPECT_FALSE(servico->PermiteEncaminhar(QStringLiteral("1")));
    // Other failures of the exchange are passed on.
    const QString base = fluxo.apiUrl();
    fluxo.stop();
    TPravenixConfig::GetInstance().SetPravenixApiUrl(base);
    EXPECT_THROW(servico->PermiteEncaminhar(QStringLiteral("1")), EPravenixTransporte);
}

TEST_F(PravenixTest, ThePhotoOfTheTokensUser)
{
    // The payload is Base64; "/" and "+" of the standard alphabet and "_" and "-" of the URL-safe one
    // both read.
    const QByteArray json = R"({"sub":"???>>>","id_photo":321})";
    const QByteArray padrao = json.toBase64();
    ASSERT_TRUE(padrao.contains('/') && padrao.contains('+'));
    CourtAnswer foto;
    foto.contentType = "image/png";
    foto.body = QByteArray("\x89PNG foto", 9);
    fluxo.answerPath(QStringLiteral("/api/files/arquivos/321/download"), foto);
    for (const QByteArray& carga : {padrao, json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)}) {
        SCOPED_TRACE(carga.toStdString());
        TPravenixConfig::GetInstance().SetAccessToken(QStringLiteral("Bearer cab.") + QString::fromLatin1(carga) + QStringLiteral(".ass"));
        QBuffer destino;
        destino.open(QIODevice::ReadWrite);
        servico->GetFotoUsuario(destino);
        EXPECT_EQ(destino.pos(), 0);
        EXPECT_EQ(destino.data(), foto.body);
    }
    EXPECT_EQ(fluxo.requestsTo(QStringLiteral("/api/files/arquivos/321/download")).size(), 2);
}

TEST_F(PravenixTest, WebLinks)
{
    const QString w = fluxo.webUrl();
    TPravenixConfig::GetInstance().SetCallbackUrl(QStringLiteral("https://volta.exemplo/cb"));
    const struct {
        const char* nome;
        QString link;
        QString esperado;
    } casos[] = {
        {"inbox without key, embedded", servico->LinkCaixaEntrada(true, QString()), w + QStringLiteral("admin/inbox&embed=true")},
        {"inbox with key", servico->LinkCaixaEntrada(false, QStringLiteral("K1")),
         w + QStringLiteral("credentials/login?key=K1&sys=VUD&continueTo=%2Fadmin%2Finbox")},
        {"new flow with folder and callback", servico->LinkNovoFluxo(true, QString(), QStringLiteral("55"), true),
         w + QStringLiteral("admin/inbox/send?folderId=55&embed=true&callback=https://volta.exemplo/cb")},
        {"new flow with key, no callback", servico->LinkNovoFluxo(false, QStringLiteral("K"), QString(), false),
         w + QStringLiteral("credentials/login?key=K&sys=VUD&continueTo=%2Fadmin%2Finbox%2Fsend%3F")},
        {"open flow", servico->LinkAbrirFluxo(QStringLiteral("9"), false, QString()), w + QStringLiteral("admin/inbox?openFlux=9")},
        {"open flow with key", servico->LinkAbrirFluxo(QStringLiteral("9"), false, QStringLiteral("K")),
         w + QStringLiteral("credentials/login?key=K&sys=VUD&continueTo=%2Fadmin%2Finbox%3FopenFlux%3D9")},
        {"send type 1 with key", servico->LinkEnviarFluxoTipo1(QStringLiteral("9"), QStringLiteral("4"), false, QStringLiteral("K")),
         w + QStringLiteral("credentials/login?key=K&sys=VUD&continueTo=%2Fadmin%2Finbox%2Fsend/%2F9%3Ftype=1%26folderId=4")},
        {"send type 0", servico->LinkEnviarFluxoTipo0(QStringLiteral("9"), QStringLiteral("4"), true, QString()),
         w + QStringLiteral("admin/inbox/send/9?type=0&folderId=4&embed=true")},
        {"dashboard page 0", servico->LinkDashboard(0, QStringLiteral("ZOMP"), QString(), false), w + QStringLiteral("admin/dashboard")},
        {"dashboard page 3 with key", servico->LinkDashboard(3, QStringLiteral("ZOMP"), QStringLiteral("K"), true),
         w + QStringLiteral("credentials/login?key=K&sys=ZOMP&continueTo=%2Fadmin%2Fdashboard%2F3&embed=true")},
        {"manager dashboard without key", servico->LinkDashboardGestor(QStringLiteral("ZOMP"), QString(), false),
         w + QStringLiteral("credentials/login?key=&sys=ZOMP&continueTo=%2Fadmin%2Fdashboard-manager")},
        {"user groups", servico->LinkGruposUsuario(QStringLiteral("ZOMP"), QStringLiteral("K"), false),
         w + QStringLiteral("credentials/login?key=K&sys=ZOMP&continueTo=%2Fadmin%2Fgrupos-usuario")},
        {"users", servico->LinkUsuarios(QStringLiteral("ZOMP"), QStringLiteral("K"), false),
         w + QStringLiteral("credentials/login?key=K&sys=ZOMP&continueTo=%2Fadmin%2Fusuarios")},
        {"charts", servico->LinkGraficos(QStringLiteral("ZOMP"), QStringLiteral("K"), false),
         w + QStringLiteral("credentials/login?key=K&sys=ZOMP&continueTo=%2Fadmin%2Fgraficos")},
        {"e-mail", servico->LinkEmail(QStringLiteral("ZOMP"), QStringLiteral("K"), true),
         w + QStringLiteral("credentials/login?key=K&sys=ZOMP&continueTo=%2Fadmin%2Femail&embed=true")},
        {"access form", servico->LinkSolicitarAcessoForm(QStringLiteral("maria?"), QStringLiteral("segredo"), QStringLiteral("123")),
         w + QStringLiteral("credentials/solicitar-acesso-form?internal=S&user=bWFyaWE%2F&document=123")},
        {"access form without document", servico->LinkSolicitarAcessoForm(QStringLiteral("ana"), QStringLiteral("x"), QString()),
         w + QStringLiteral("credentials/solicitar-acesso-form?internal=S&user=YW5h")},
        {"recover", servico->LinkRecuperarSenha(), w + QStringLiteral("credentials/recover")},
        {"request access", servico->LinkSolicitarAcesso(), w + QStringLiteral("credentials/solicitar-acesso?internal=S")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(c.link, c.esperado);
        EXPECT_FALSE(c.link.contains(QStringLiteral("segredo")));
    }
}

} // namespace
