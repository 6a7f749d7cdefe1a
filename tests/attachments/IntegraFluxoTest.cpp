/*
 * Exercises TIntegraFluxo against a small seeded database: finding a user's CPF from a login, an
 * e-mail or a CPF, loading the service URLs from integration rows, filtering by database number,
 * keeping passwords and CPFs, and building web links. The fixture opens the database after the
 * base setup and inserts two creditors and three users, whose gaps (no CPF, blocked, blank login)
 * drive the expected results. Tests build their TIntegraFluxo over that database's connection
 * text. URLs live in the TPravenixConfig singleton, so what one object loads is read back through
 * the shared instance.
 */
#include "AmbienteFluxo.h"
#include "BaseFluxo.h"
#include "attachments/IntegraFluxo.h"
#include "platform/rtl/EvCriptografa.h"

namespace {

class IdentidadeBase : public AmbienteFluxo {
protected:
    // SetUp calls this after construction has finished, so the override of the parameterized
    // fixture is reached; a call from this class's constructor would give Embedded for both
    // fixtures.
    virtual DbMode Modo() const { return DbMode::Embedded; }
    void SetUp() override
    {
        AmbienteFluxo::SetUp();
        base = std::make_unique<BaseFluxo>(Modo());
        TEvCriptografa::SetDefaultKey(QStringLiteral("chave-de-teste"));
        // CPF with punctuation and e-mail in mixed case: the lookups by "98765432100" and by a
        // differently cased address match only if both sides are normalized.
        Executa(QStringLiteral("INSERT INTO DESFOR (CODIF, PK_DESFOR, INSMF, EMAIL, EMAIL_PESSOAL) VALUES "
                               "(1, 11, '987.654.321-00', 'Ana.Souza@Prefeitura.gov.br', NULL)"));
        Executa(QStringLiteral("INSERT INTO DESFOR (CODIF, PK_DESFOR, INSMF, EMAIL, EMAIL_PESSOAL) VALUES "
                               "(2, 12, NULL, NULL, 'joao@pessoal.com')"));
        // No CPF of her own: reaching her through creditor 11 gives ATIVO with an empty CPF,
        // because the creditor's CPF is not handed out as the user's.
        Executa(QStringLiteral("INSERT INTO SENHA (PK_SENHA, LOGIN, NOME, CPF, BLOQUEADO, CODIF, FK_DESFOR) VALUES "
                               "(1, 'ANA', 'ANA SOUZA', NULL, 'F', 1, 11)"));
        // A blocked user is still identified: the CPF comes back, and only the status says
        // BLOQUEADO.
        Executa(QStringLiteral("INSERT INTO SENHA (PK_SENHA, LOGIN, NOME, CPF, BLOQUEADO, CODIF, FK_DESFOR) VALUES "
                               "(2, 'JOAO', 'JOAO LIMA', '111.222.333-44', 'T', 2, 12)"));
        // Not blocked and with a full CPF, so the blank login is what keeps this user out of the
        // lookup.
        Executa(QStringLiteral("INSERT INTO SENHA (PK_SENHA, LOGIN, NOME, CPF, BLOQUEADO) VALUES (3, '  ', 'SEM LOGIN', '55566677788', 'F')"));
    }

    void Executa(const QString& sql) { base->c->execute(sql); }
    // The default -1 means that no database number was given; the constructor refuses it when more
    // than one client is registered.
    std::unique_ptr<TIntegraFluxo> Identidade(int db = -1)
    {
        return std::make_unique<TIntegraFluxo>(base->db.databaseText(), db);
    }

    // Empty until SetUp fills it, so Executa and Identidade cannot be used before then.
    std::unique_ptr<BaseFluxo> base;
};

// The lookup's SQL runs on both engines; the other steps on the embedded one.
class IntegraFluxoTest : public IdentidadeBase, public ::testing::WithParamInterface<DbMode> {
protected:
    DbMode Modo() const override { return GetParam(); }
};

// googletest does not let TEST_F use a value-parameterized fixture, so the embedded-only tests
// need this class, which keeps the default Modo.
class IntegraFluxoEmbutidoTest : public IdentidadeBase {};

TEST_P(IntegraFluxoTest, TheUsersCpfFromLoginEmailOrCpf)
{
    auto id = Identidade();
    EXPECT_TRUE(id->FiltroDB(QStringLiteral("S"), QStringLiteral("AND")).isEmpty()); // no database number
    // Worked example: "0111_222_333_44" without "_" is 011122233344, and without the leading zero
    // 11122233344, JOAO's CPF. Somebody not found and somebody blocked share the status BLOQUEADO.
    const struct {
        QString login;
        QString cpf;
        QString status;
    } casos[] = {
        {QStringLiteral("111.222.333-44"), QStringLiteral("11122233344"), QStringLiteral("BLOQUEADO")}, // CPF with dots and hyphen
        {QStringLiteral("0111_222_333_44"), QStringLiteral("11122233344"), QStringLiteral("BLOQUEADO")}, // leading zero, "_" dropped
        {QStringLiteral("98765432100"), QString(), QStringLiteral("ATIVO")},        // by the creditor's CPF: the user has none
        {QStringLiteral("  ana.souza@prefeitura.GOV.br "), QString(), QStringLiteral("ATIVO")}, // e-mail, case and blanks
        {QStringLiteral("joao@pessoal.com"), QStringLiteral("11122233344"), QStringLiteral("BLOQUEADO")},
        {QStringLiteral("joao"), QStringLiteral("11122233344"), QStringLiteral("BLOQUEADO")},         // login, any case
        {QStringLiteral("000"), QString(), QStringLiteral("BLOQUEADO")},           // only zeros: nobody
        {QStringLiteral("55566677788"), QString(), QStringLiteral("BLOQUEADO")},   // a user without login never qualifies
        {QStringLiteral("ninguem"), QString(), QStringLiteral("BLOQUEADO")},
    };
    // One object serves all cases, so each lookup must replace what the previous one left: "000"
    // has to clear the CPF that "joao" set.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.login.toStdString());
        EXPECT_EQ(id->identificaCPF(c.login), c.cpf);
        EXPECT_EQ(id->getCPF(), c.cpf);
        EXPECT_EQ(id->vStatusUsuario, c.status);
    }
    // No seeded row has this CPF: the call activates the user without a lookup and must overwrite
    // the BLOQUEADO left by "ninguem".
    id->AtivarUsuarioIdentificadoAPI(QStringLiteral("  123.456.789-09 "));
    EXPECT_EQ(id->getCPF(), QStringLiteral("12345678909"));
    EXPECT_EQ(id->vStatusUsuario, QStringLiteral("ATIVO"));
    EXPECT_EQ(id->vSiglaSistema, QStringLiteral("ZOMP"));
}

TEST_F(IntegraFluxoEmbutidoTest, ConfigurationFromIntegracao)
{
    TPravenixConfig& config = TPravenixConfig::GetInstance();
    // A known value in the singleton, so that the comparison after the false return shows nothing
    // was written.
    config.SetPravenixApiUrl(QStringLiteral("https://antes/"));
    EXPECT_FALSE(Identidade()->integraFluxo()); // no FLUXO INTEGRADO row: URLs untouched
    EXPECT_EQ(config.PravenixApiUrl(), QStringLiteral("https://antes/"));

    base->Integracao(QStringLiteral("FLUXO"), QStringLiteral("INTEGRADO"), QStringLiteral("S"));
    base->Integracao(QStringLiteral("FLUXO"), QStringLiteral("URLAPI"), QStringLiteral("https://api.fluxo.exemplo"));
    base->Integracao(QStringLiteral("FLUXO"), QStringLiteral("URLBASE"), QStringLiteral("https://fluxo.exemplo/"));
    // A URL under another group; it must not replace the one from FLUXO, which is also stored
    // without its final slash and gains it on loading.
    base->Integracao(QStringLiteral("DB_ANEXOS"), QStringLiteral("URL_API"), QStringLiteral("https://outra/"));
    EXPECT_TRUE(Identidade()->integraFluxo());
    EXPECT_EQ(config.PravenixApiUrl(), QStringLiteral("https://api.fluxo.exemplo/"));
    EXPECT_EQ(config.PravenixUrl(), QStringLiteral("https://fluxo.exemplo/"));
}

TEST_F(IntegraFluxoEmbutidoTest, MoreThanOneClientNeedsTheDatabaseNumber)
{
    Executa(QStringLiteral("INSERT INTO CADCLI (PK_CADCLI, DB, NOME, CGC) VALUES (-1, 2, 'CÂMARA', '98.765.432/0001-10')"));
    // EXPECT_THROW would not check the text. FAIL leaves the test by returning, so the catch below
    // does not intercept it.
    try {
        Identidade(-1);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Necessário informar o DB no construtor da classe “TIntegraFluxo” do Projeto!"));
    }
    // With a number given, the filter is no longer empty. The alias "S" becomes the prefix "S.",
    // and the outer blanks let the text be appended to a larger statement.
    auto id = Identidade(1);
    EXPECT_EQ(id->FiltroDB(QString(), QStringLiteral("AND")), QStringLiteral("  AND DB = 1 "));
    EXPECT_EQ(id->FiltroDB(QStringLiteral("S"), QStringLiteral("AND")), QStringLiteral("  AND S.DB = 1 "));
}

TEST_F(IntegraFluxoEmbutidoTest, PasswordAndCpfMaintenance)
{
    auto id = Identidade();
    // The login is stored as 'ANA', so the update has to match it in any case; row 1 is then read
    // by key to check the stored value.
    id->atualizaSenha(QStringLiteral("ana"), QStringLiteral("Nova@2025"));
    const Row r = base->c->selectOne(QStringLiteral("SELECT SENHA FROM SENHA WHERE PK_SENHA = 1"));
    EXPECT_NE(r.values.front().toString(), QStringLiteral("Nova@2025")); // stored scrambled
    // The login is compared without regard to case, the password with it.
    EXPECT_TRUE(id->ValidaUsuarioZOMP(QStringLiteral("Ana"), QStringLiteral("Nova@2025")));
    EXPECT_FALSE(id->ValidaUsuarioZOMP(QStringLiteral("ana"), QStringLiteral("nova@2025")));

    QString msg;
    EXPECT_FALSE(id->CPFExiste(QStringLiteral("12345678909"), msg));
    EXPECT_TRUE(msg.isEmpty());
    // Saved with punctuation, yet found below by digits alone, and identificaCPF returns it as
    // digits.
    id->salvaCPF(QStringLiteral("ana"), QStringLiteral("123.456.789-09"));
    EXPECT_TRUE(id->CPFExiste(QStringLiteral("12345678909"), msg));
    EXPECT_EQ(msg, QStringLiteral("CPF 12345678909 já existe para o usuário ANA SOUZA"));
    EXPECT_EQ(id->identificaCPF(QStringLiteral("ana")), QStringLiteral("12345678909"));
}

TEST_F(IntegraFluxoEmbutidoTest, PingAndLinks)
{
    auto id = Identidade();
    TPravenixConfig::GetInstance().SetPravenixApiUrl(fluxo.apiUrl());
    EXPECT_TRUE(id->conexaoServidor());
    // Replaces a single answer: any status that is not a success counts as no connection here,
    // without an exception.
    fluxo.answerNext(CourtAnswer::json(503, "{}"));
    EXPECT_FALSE(id->conexaoServidor());

    // Must come before the links: with true, the document is the CPF last identified; with false
    // it is left out; with a text, that text is used. The user travels as Base64, "joao" giving
    // am9hbw==, with "=" escaped as %3D.
    id->identificaCPF(QStringLiteral("joao"));
    const QString w = fluxo.webUrl();
    EXPECT_EQ(id->montaLinkCadastro(QStringLiteral("joao"), QStringLiteral("x"), true),
              w + QStringLiteral("credentials/solicitar-acesso-form?internal=S&user=am9hbw%3D%3D&document=11122233344"));
    EXPECT_EQ(id->montaLinkCadastro(QStringLiteral("joao"), QStringLiteral("x"), false),
              w + QStringLiteral("credentials/solicitar-acesso-form?internal=S&user=am9hbw%3D%3D"));
    EXPECT_EQ(id->montaLinkCadastro(QStringLiteral("joao"), QStringLiteral("x"), QStringLiteral("999")),
              w + QStringLiteral("credentials/solicitar-acesso-form?internal=S&user=am9hbw%3D%3D&document=999"));

    Loga();
    const QString link = id->montaLinkLoginFluxo(QStringLiteral("maria"), QStringLiteral("segredo"));
    EXPECT_TRUE(link.startsWith(w + QStringLiteral("credentials/login?key=key-"))) << link.toStdString();
    EXPECT_EQ(fluxo.requestsTo(QStringLiteral("/api/auth/login")).at(0).method, QStringLiteral("POST"));
    // Empties the record so that the count below concerns only the second link.
    fluxo.clearRequests();
    EXPECT_TRUE(id->montaLinkLoginFluxo(QString(), QStringLiteral("x")).contains(QStringLiteral("key=key-")));
    EXPECT_EQ(fluxo.requestsTo(QStringLiteral("/api/auth/login/keys/new")).size(), 1); // a key for the token's user
}

// The generator must give each mode a distinct name of letters, digits or underscores, since it
// becomes part of the test's name.
INSTANTIATE_TEST_SUITE_P(Modos, IntegraFluxoTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });

} // namespace
