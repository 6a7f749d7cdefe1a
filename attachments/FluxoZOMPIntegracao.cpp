/*
 * Connects a session to the document-flow service or the file API and carries out its attachment
 * operations. The constructor opens a database connection of its own and runs GetParametros, which
 * reads the INTEGRACAO settings, hands addresses and tokens to the shared TPravenixConfig, logs in
 * and makes sure the cancellation-log bucket exists. Later file operations go through comArquivos,
 * which takes a new service contract for each call, while Processo uses the contract kept from the
 * login. Start-up errors gather in FMsgErroLogin; the operations either return their error in an
 * output text or raise it. Changing the company clears the cached settings and tokens and runs the
 * start-up again.
 */
#include "attachments/FluxoZOMPIntegracao.h"

#include "attachments/FileManager.h"
#include "attachments/GUIDUtils.h"
#include "attachments/IntegraFluxo.h"
#include "attachments/PravenixConfig.h"
#include "attachments/PravenixErro.h"
#include "platform/os/Os.h"
#include "platform/rtl/Format.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Shared by the start-up and by MoverArquivoLogCancelamento, so a missing bucket reads the same in
// both.
const QString kFalhaCadastroLog = QStringLiteral("Falha na integração com Pravenix: cadastro log de cancelamento não foi criado");
const QString kFalhaPastaLog =
    QStringLiteral("Falha na integração com Pravenix: pasta virtual log de cancelamento não foi criada");
// Ids stored by an earlier installation that name no bucket of this one: the bucket is made anew.
constexpr std::int64_t kCadastroLogDescartado = 21958;
constexpr std::int64_t kPastaLogDescartada = 48598;

QString texto(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

QString aspas(const QString& t)
{
    return u'"' + t + u'"';
}

// Zero stands for "no id" throughout: blank or non-numeric text gives 0, " 42 " gives 42.
std::int64_t int64Ou0(const QString& t)
{
    return StrToInt64Def(t.trimmed(), 0);
}

// The service contract for one file operation.
template <class F>
auto comArquivos(F&& f)
{
    // The contract lives until f has returned, so f may use the reference it receives but must not
    // keep it.
    IPravenix p = TPravenix::New();
    return f(p->Files());
}

// The box shown when the service login fails (HTML markup, shown as text).
QString caixaFalhaLogin(const QString& mensagem)
{
    return QStringLiteral("<h3 style=\"color: black;\"><b>FALHA NO LOGIN!</b></h3>"
                          "<p style=\"border: 1px solid rgb(255, 201, 201); background-color: rgb(255, 201, 201); padding: 10px;\">"
                          "Falha ao fazer login na API do Pravenix! Recursos relacionados à assinatura digital de documentos "
                          "podem não funcionar corretamente.Verifique o login/CPF utilizados no ZOMP e no Pravenix.</p>"
                          "<p><b>Seção</b>: Token de acesso do usuário</p>"
                          "<p><b>Mensagem de erro</b></p>"
                          "<blockquote><em>")
        + mensagem + QStringLiteral("</em></blockquote>");
}

} // namespace

// The order matters: GetParametros needs the connection, the login and the company already in
// place. A start-up that fails is recorded in FMsgErroLogin and not raised, so the object exists
// even when neither service can be used.
TFluxoZOMPIntegracao::TFluxoZOMPIntegracao(const QString& StringConexao, const QString& Login, const QString& Senha,
                                           const QString& AIdEmpresa, std::function<void(const QString&)> aAvisoFalhaLogin)
    : FAvisoFalhaLogin(std::move(aAvisoFalhaLogin))
{
    FLogInicializacao += QStringLiteral("<p>TFluxoZOMP.Create<ul><li>StringConexao=") + aspas(StringConexao)
        + QStringLiteral("</li><li>Login=") + aspas(Login) + QStringLiteral("</li></ul></p>");
    // A blank or non-numeric company becomes -1.
    FIdEmpresa = StrToIntDef(AIdEmpresa.trimmed(), -1);
    SetConexao(StringConexao);
    // A support login ("@...") never logs in to the service.
    if (Login.trimmed().startsWith(u'@')) {
        FLogin.clear();
        FSenha.clear();
    } else {
        FLogin = Login;
        FSenha = Senha;
    }
    // "-1" marks a missing login. GetToken refuses it before making any request, which is how a
    // support login stays away from the service.
    if (FLogin.trimmed().isEmpty())
        FLogin = QStringLiteral("-1");
    if (FSenha.trimmed().isEmpty())
        FSenha = QStringLiteral("-1");
    if (FLogin != Login)
        FLogInicializacao += QStringLiteral("<p>Login ") + aspas(Login) + QStringLiteral(" substituído por ") + aspas(FLogin)
            + QStringLiteral("</p>");
    GetParametros();
}

TFluxoZOMPIntegracao::~TFluxoZOMPIntegracao()
{
    FechaConexao();
}

// The query holds a plain pointer to the connection, so the connection is made first. A refused
// connection is not raised here: FDConnection stays null and GetParametros reports it.
void TFluxoZOMPIntegracao::SetConexao(const QString& StringConexao)
{
    try {
        FDConnection = ConexaoPropria(StringConexao);
        FQuery = std::make_unique<Query>(FDConnection.get());
    } catch (const std::exception&) {
        FIntegrado = false;
        FLoginEfetuado = false;
    }
}

// Closes the query before its connection but keeps both objects, so a later read can use them
// again. Errors are swallowed because this also runs in the destructor and while another exception
// is on its way.
void TFluxoZOMPIntegracao::FechaConexao() const
{
    try {
        if (FQuery)
            FQuery->Close();
        if (FDConnection)
            FDConnection->close();
    } catch (const std::exception&) {
        // nothing left to release
    }
}

void TFluxoZOMPIntegracao::FechaLeitura() const
{
    // The start-up reads many settings in a row: its connection is closed once, at its end.
    if (FEmInicio) {
        // FQuery is not null here: GetConfiguracao, the caller, has already raised if it was.
        FQuery->Close();
        return;
    }
    FechaConexao();
}

// Appends to the earlier errors with a rule between them. GetToken assigns FMsgErroLogin directly
// instead, so its message replaces whatever was there.
void TFluxoZOMPIntegracao::AcrescentaErro(const QString& html)
{
    if (!FMsgErroLogin.isEmpty())
        FMsgErroLogin += QStringLiteral("<hr/>");
    FMsgErroLogin += html;
}

// Reads one setting, trimmed. A missing row and a blank value both give an empty text, so callers
// cannot tell them apart; a missing connection or a failed query raises.
QString TFluxoZOMPIntegracao::GetConfiguracao(const QString& campo, const QString& sistema) const
{
    QString resultado;
    if (!FQuery)
        throw EPravenix(QStringLiteral("Conexão do fluxo de documentos não criada"));
    try {
        FQuery->Close();
        FQuery->SetSQL(QStringLiteral("SELECT Valor FROM INTEGRACAO WHERE Sistema = :SISTEMA AND Campo = :CAMPO"));
        // Anything other than "FLUXO" is read as DB_ANEXOS.
        FQuery->ParamByName(QStringLiteral("SISTEMA")).SetAsString(sistema == u"FLUXO" ? sistema : QStringLiteral("DB_ANEXOS"));
        FQuery->ParamByName(QStringLiteral("CAMPO")).SetAsString(campo);
        FQuery->Open();
        if (!FQuery->IsEmpty())
            resultado = FQuery->Fields(0).AsString().trimmed();
    } catch (...) {
        // The connection is released on the failing path too, before the error goes on to the
        // caller.
        FechaLeitura();
        throw;
    }
    FechaLeitura();
    return resultado;
}

// Cached once it is not empty; an empty setting is read from the database again at each call.
// SetIdEmpresa clears the cache.
QString TFluxoZOMPIntegracao::GetConfIntegrado() const
{
    if (FConfIntegrado.isEmpty())
        FConfIntegrado = GetConfiguracao(QStringLiteral("INTEGRADO"), QStringLiteral("FLUXO"));
    return FConfIntegrado;
}

QString TFluxoZOMPIntegracao::GetConfAssinaDigital() const
{
    if (FAssinaDigital.isEmpty())
        FAssinaDigital = GetConfiguracao(QStringLiteral("ASSINADIGITAL"), QStringLiteral("FLUXO"));
    return FAssinaDigital;
}

// Same field name as in GetConfIntegrado but under DB_ANEXOS, so the two switches are independent.
QString TFluxoZOMPIntegracao::GetConfIntegraAPI() const
{
    if (FConfIntegraAPI.isEmpty())
        FConfIntegraAPI = GetConfiguracao(QStringLiteral("INTEGRADO"), QStringLiteral("DB_ANEXOS"));
    return FConfIntegraAPI;
}

QString TFluxoZOMPIntegracao::GetConfUrlCallback() const
{
    return GetConfiguracao(QStringLiteral("URLCALLBACK"), QStringLiteral("FLUXO"));
}

// Returns the address with the name of the setting it came from. The FLUXO value wins; if URLAPI
// is blank there, the pair holds the DB_ANEXOS value and "INTEGRACAO DB_ANEXOS URL_API". The
// address may still be empty when both are blank.
std::pair<QString, QString> TFluxoZOMPIntegracao::ConfUrl(const QString& campoFluxo, const QString& campoAnexos) const
{
    const QString url = GetConfiguracao(campoFluxo, QStringLiteral("FLUXO"));
    if (!url.isEmpty())
        return {url, QStringLiteral("INTEGRACAO FLUXO ") + campoFluxo};
    return {GetConfiguracao(campoAnexos, QStringLiteral("DB_ANEXOS")), QStringLiteral("INTEGRACAO DB_ANEXOS ") + campoAnexos};
}

QString TFluxoZOMPIntegracao::ConfUrlAPI() const
{
    return ConfUrl(QStringLiteral("URLAPI"), QStringLiteral("URL_API")).first;
}

QString TFluxoZOMPIntegracao::ConfUrlFluxo() const
{
    return ConfUrl(QStringLiteral("URLBASE"), QStringLiteral("URL_BASE")).first;
}

// The document-flow service takes precedence: with its switch at "S" this is false whatever the
// other settings say. Otherwise either the file API switch or digital signing turns it on,
// provided an API address exists. The comparison is exact, so "s" does not count.
bool TFluxoZOMPIntegracao::IntegradoAPIArquivos() const
{
    if (GetConfIntegrado() == u"S")
        return false;
    if (GetConfIntegraAPI() == u"S" || GetConfAssinaDigital() == u"S")
        return !ConfUrlAPI().isEmpty();
    return false;
}

bool TFluxoZOMPIntegracao::AssinarDocumentos() const
{
    return GetConfAssinaDigital() == u"S";
}

// Runs the start-up in a fixed order: addresses, login, tokens, then the bucket, each step relying
// on the one before. It runs again after a change of company, so the flags are reset first.
void TFluxoZOMPIntegracao::GetParametros()
{
    FLogInicializacao += QStringLiteral("<p>GetParametros() login=") + aspas(FLogin) + QStringLiteral("</p>");
    FPermiteProcesso = false;
    FIntegrado = false;
    FLoginEfetuado = false;
    // Keeps FechaLeitura from closing the connection after each setting. Every way out must set it
    // back to false and close the connection, the early return below included.
    FEmInicio = true;
    try {
        if (!FDConnection)
            throw EPravenix(QStringLiteral("Conexão do fluxo de documentos não criada"));
        FQuery->Close();
        FQuery->SetSQL(QStringLiteral("select est, mexer from cadcli "));
        FQuery->Open();

        // An address refused here (plain http to another computer) ends the start-up before the
        // login sends the password.
        TPravenixConfig& config = TPravenixConfig::GetInstance();
        const auto [api, ajusteApi] = ConfUrl(QStringLiteral("URLAPI"), QStringLiteral("URL_API"));
        const auto [web, ajusteWeb] = ConfUrl(QStringLiteral("URLBASE"), QStringLiteral("URL_BASE"));
        config.SetPravenixApiUrl(api, ajusteApi);
        config.SetPravenixUrl(web, ajusteWeb);

        if (GetConfIntegrado() == u"S") {
            // Set before the login and left true if that fails, so FIntegrado tells that the
            // service is switched on and FLoginEfetuado whether it can be used.
            FIntegrado = true;
            try {
                FLoginEfetuado = GetToken();
            } catch (const std::exception&) {
                // GetToken handles its own request errors; this catches what still escapes, such
                // as an exception thrown by the warning callback.
                FLoginEfetuado = false;
            }
        }
        // Goes on only with a successful login or a usable file API. Since IntegradoAPIArquivos is
        // false while the document-flow switch is "S", a failed login there ends the start-up here
        // and does not fall back to the file API.
        if (!(FIntegrado && FLoginEfetuado) && !IntegradoAPIArquivos()) {
            AcrescentaErro(QStringLiteral("<b>INTEGRAÇÃO COM API DE ARQUIVOS NÃO CONFIGURADA!</b>"
                                          "<br><br>Entre em contato com o suporte técnico para verificar a possibilidade de "
                                          "configurar a integração."));
            // The return skips the closing lines at the end of the method, so they are repeated
            // here.
            FEmInicio = false;
            FechaConexao();
            return;
        }
        // In file API mode no login took place and there is no token, so the configuration's
        // tokens are left alone.
        if (!FTokenAccess.isEmpty()) {
            config.SetAccessToken(QStringLiteral("Bearer ") + FTokenAccess);
            config.SetRefreshToken(QStringLiteral("Bearer ") + FTokenRefresh);
        }
        if (ConfUrlAPI().isEmpty())
            throw EPravenix(QStringLiteral("Falha na integração Pravenix: configuração \"URL API\" não encontrada!"));
        if (ConfUrlFluxo().isEmpty())
            throw EPravenix(QStringLiteral("Falha na integração Pravenix: configuração \"URL BASE\" não encontrada!"));
        config.SetCallbackUrl(GetConfUrlCallback());

        RecordCadPasta bucket = GetConfBucketCancelamento();
        // Both ids are needed. If just one is missing the pair is made anew, so the stored folder
        // always comes from the same creation as its registration.
        if (bucket.IdCad <= 0 || bucket.IdPasta <= 0) {
            bucket = CriarBucketLogCancelamento();
            if (bucket.IdCad <= 0)
                throw EPravenix(kFalhaCadastroLog);
            if (bucket.IdPasta <= 0)
                throw EPravenix(kFalhaPastaLog);
        }
        // Written at every start-up that gets this far, even when the ids were read unchanged.
        GravaBucket(bucket);
    } catch (const std::exception& e) {
        // FIntegrado and FLoginEfetuado keep the values reached so far: a failure to make the
        // bucket does not undo a login that succeeded.
        AcrescentaErro(QStringLiteral("<p>Falha ao logar na API, erro: <br/>") + texto(e) + QStringLiteral("</p>"));
    }
    FEmInicio = false;
    FechaConexao();
}

// Stores both ids in one transaction, so a failure never leaves a new registration id beside an
// old folder id.
void TFluxoZOMPIntegracao::GravaBucket(const RecordCadPasta& bucket)
{
    // Rows are matched by system and field alone, so there is one bucket for the database, not one
    // per company; FK_EMPRESA just takes the current company.
    const QString sql = QStringLiteral("UPDATE OR INSERT INTO INTEGRACAO (SISTEMA, CAMPO, VALOR, FK_EMPRESA) "
                                       "VALUES ('FLUXO', :CAMPO, :VALOR, :FK_EMPRESA) MATCHING (SISTEMA, CAMPO)");
    try {
        FDConnection->startTransaction();
        FDConnection->execute(sql, {{QStringLiteral("CAMPO"), QStringLiteral("CANCEL_ID_ANEXOS")},
                                    {QStringLiteral("VALOR"), QString::number(bucket.IdCad)},
                                    {QStringLiteral("FK_EMPRESA"), FIdEmpresa}});
        FDConnection->execute(sql, {{QStringLiteral("CAMPO"), QStringLiteral("CANCEL_ID_FX_PASTA")},
                                    {QStringLiteral("VALOR"), QString::number(bucket.IdPasta)},
                                    {QStringLiteral("FK_EMPRESA"), FIdEmpresa}});
        FDConnection->commit();
    } catch (const std::exception& e) {
        try {
            // The failure may have come from starting the transaction, in which case there is
            // nothing to roll back.
            if (FDConnection->inTransaction())
                FDConnection->rollback();
        } catch (const std::exception&) {
            // the original error is the one to report
        }
        throw EPravenix(QStringLiteral("Falha ao gravar configurações de pasta virtual do log cancelamento Pravenix, com erro: ")
                        + aspas(texto(e)) + u'.');
    }
}

// Gets the tokens in three steps: the login gives a CPF, the CPF gives the service's person, and
// that person's login with the session password gives the tokens. True means FTokenAccess is
// filled; on false FMsgErroLogin says why.
bool TFluxoZOMPIntegracao::GetToken()
{
    FLogInicializacao += QStringLiteral("<p>GetToken()</p>");
    // An existing token is reused without a request, so it must be cleared first to force a new
    // login.
    if (!FTokenAccess.trimmed().isEmpty()) {
        FMsgErroLogin = QStringLiteral("Token de acesso já gerado!");
        return true;
    }
    if (FLogin.isEmpty() || FLogin == u"-1") {
        FLogInicializacao += QStringLiteral("<p>Login ") + aspas(FLogin) + QStringLiteral(" inválido para obter token</p>");
        FMsgErroLogin = QStringLiteral("Login inválido!");
        return false;
    }
    bool resultado = false;
    // Declared outside the try because its contract and token are still needed after it.
    std::unique_ptr<TIntegraFluxo> identidade;
    try {
        identidade = std::make_unique<TIntegraFluxo>(FDConnection->params().database, -1);
        const QString cpf = identidade->identificaCPF(FLogin);
        identidade->LPessoa = identidade->LPravenix->ConsultarDocumento(cpf);
        if (!identidade->LPessoa) {
            FMsgErroLogin = QStringLiteral("Falhou ao recuperar dados do login pelo cpf do usuário!");
        } else {
            // The service's login name can differ from the session's; Processo needs this one to
            // generate its key.
            FLoginFlow = identidade->LPessoa->Login();
            identidade->LToken = identidade->LPravenix->Login(FLoginFlow, FSenha, identidade->vSiglaSistema);
            if (!identidade->LToken)
                FMsgErroLogin = QStringLiteral("Falhou a gerar token para login!");
            else
                resultado = true;
        }
    } catch (const std::exception& e) {
        const QString msg = texto(e);
        // The heading is chosen by searching the error text: any message containing "401" gets it
        // in front.
        FMsgErroLogin = (msg.contains(QStringLiteral("401")) ? QStringLiteral("<b>NÂO AUTORIZADO!</b>") : QString()) + msg;
        // The warning is shown only for raised errors. An unknown person or a missing token leaves
        // just the message.
        if (FAvisoFalhaLogin)
            FAvisoFalhaLogin(caixaFalhaLogin(FMsgErroLogin));
        resultado = false;
    }
    // The members are filled only after complete success, and the contract is kept for Processo
    // beyond the life of identidade.
    if (resultado) {
        FPravenixContract = identidade->LPravenix;
        FTokenAccess = identidade->LToken->Access();
        FTokenRefresh = identidade->LToken->Refresh();
    }
    return resultado;
}

// Each id is 0 when missing, not numeric or one of the discarded ones. A stored registration 21958
// therefore gives 0, and the start-up makes a new pair even if the folder id is still good.
RecordCadPasta TFluxoZOMPIntegracao::GetConfBucketCancelamento() const
{
    RecordCadPasta r;
    r.IdCad = int64Ou0(GetConfiguracao(QStringLiteral("CANCEL_ID_ANEXOS"), QStringLiteral("FLUXO")));
    r.IdPasta = int64Ou0(GetConfiguracao(QStringLiteral("CANCEL_ID_FX_PASTA"), QStringLiteral("FLUXO")));
    if (r.IdCad == kCadastroLogDescartado)
        r.IdCad = 0;
    if (r.IdPasta == kPastaLogDescartada)
        r.IdPasta = 0;
    return r;
}

RecordCadPasta TFluxoZOMPIntegracao::CriarBucketLogCancelamento()
{
    try {
        auto pasta = std::make_unique<TPravenixFilesPasta>();
        pasta->SetDescricao(QStringLiteral("Log cancelamento arquivos assinados"));
        return CriarPastaVirtualAnexos(std::move(pasta), QStringLiteral("LOG_CANCEL_ARQ_ASSINADOS"),
                                       QStringLiteral("DG_DOCASSINADO_CANCEL"), false, QString());
    } catch (const std::exception&) {
        // The error stops here: the caller judges by the ids and raises its own message.
        return {};
    }
}

// Returns the registration and folder to use. Without a registration in the data, a new one is
// made and the subfolder and root arguments are ignored. ADadosPasta must not be null.
RecordCadPasta TFluxoZOMPIntegracao::CriarPastaVirtualAnexos(std::unique_ptr<TPravenixFilesPasta> ADadosPasta,
                                                             const QString& AIdRegistro, const QString& ATabela, bool ASubPasta,
                                                             const QString& AIdPastaRaiz)
{
    if (ADadosPasta->Cadastro() <= 0)
        return CriarCadastroAnexos(AIdRegistro, ATabela, ADadosPasta->Descricao());
    RecordCadPasta r;
    // Read before the data is moved into the subfolder call below, because the result still needs
    // it.
    const std::int64_t cadastro = ADadosPasta->Cadastro();
    const QString pai = !AIdPastaRaiz.trimmed().isEmpty()
        ? AIdPastaRaiz
        : QString::number(comArquivos([&](IPravenixFilesContract& f) { return f.GetIdPastaRaiz(cadastro); }));
    // With registration 10 and a blank root whose main folder is 55, the result is 10 and 55; with
    // ASubPasta it is 10 and the new folder made under 55. A root that is not a number raises.
    r.IdPasta = ASubPasta
        ? comArquivos([&](IPravenixFilesContract& f) { return f.CriarSubPasta(std::move(ADadosPasta), StrToInt64(pai)); })
        : StrToInt64(pai);
    r.IdCad = cadastro;
    return r;
}

// Asks the service for the registration first and turns to the file manager only when the answer
// holds no positive id. A raised error is recorded and passed on, so it does not lead to the
// second way. NomePasta is used only there.
RecordCadPasta TFluxoZOMPIntegracao::CriarCadastroAnexos(const QString& AIdRegistro, const QString& ATabela, const QString& NomePasta)
{
    FLogInicializacao += QStringLiteral("<p>TFluxoZOMP.CriarCadastroAnexos<ul><li>ID=") + AIdRegistro + QStringLiteral("</li><li>Tabela=")
        + ATabela + QStringLiteral("</li><li>NomePasta=") + NomePasta + QStringLiteral("</li></ul></p>");
    std::int64_t id = 0;
    try {
        auto cadastro = std::make_unique<TPravenixFilesCadastro>();
        cadastro->SetOrigem(AIdRegistro);
        cadastro->SetTabela(ATabela);
        cadastro->SetSistema(QStringLiteral("ZOMP"));
        id = comArquivos([&](IPravenixFilesContract& f) { return f.GetIdCadastro(std::move(cadastro)); });
    } catch (const std::exception& e) {
        AcrescentaErro(QStringLiteral("<p>Falha ao criar Cadastro (CriarCadastroAnexos), erro: <br/>") + texto(e)
                       + QStringLiteral("</p>"));
        throw;
    }
    RecordCadPasta r;
    if (id > 0) {
        r.IdPasta = comArquivos([&](IPravenixFilesContract& f) { return f.GetIdPastaRaiz(id); });
        r.IdCad = id;
        return r;
    }
    std::unique_ptr<TGrCadastro> cadastro = TFileManagerUtils::GetNewRegister(AIdRegistro, ATabela, NomePasta);
    const IFileManager manager = TFileManagerUtils::GetNew(5, true);
    manager->CreateRegister(*cadastro);
    // Taken from the model after the call, so callers must still check that both are above zero.
    r.IdPasta = cadastro->MainFolder().Id();
    r.IdCad = cadastro->Id();
    return r;
}

std::optional<QByteArray> TFluxoZOMPIntegracao::DownloadArquivo(QString& AMsgErroOutput, std::int64_t AIdArquivo)
{
    return Baixa(AMsgErroOutput, AIdArquivo, false);
}

// Has three outcomes: the content; nothing with an error text when the request failed; nothing
// with an empty text when the file is empty.
std::optional<QByteArray> TFluxoZOMPIntegracao::Baixa(QString& AMsgErroOutput, std::int64_t AIdArquivo, bool APAdES)
{
    AMsgErroOutput.clear();
    try {
        QByteArray conteudo = comArquivos([&](IPravenixFilesContract& f) {
            return APAdES ? f.DownloadPAdES(AIdArquivo) : f.Download(AIdArquivo);
        });
        if (conteudo.isEmpty())
            return std::nullopt;
        return conteudo;
    } catch (const std::exception& e) {
        // Rebuilt only for the message. File 7 with APAdES ends in
        // "api/files/arquivos/7/download/pades".
        const QString url = QStringLiteral("%1api/files/arquivos/%2/download%3")
                                .arg(TPravenixConfig::GetInstance().PravenixApiUrl())
                                .arg(AIdArquivo)
                                .arg(APAdES ? QStringLiteral("/pades") : QString());
        AMsgErroOutput = QStringLiteral("URL: ") + aspas(url) + QStringLiteral(", \r\nerro: ") + aspas(texto(e));
        return std::nullopt;
    }
}

// Raises where the other overload fills its error text; an empty file still returns nothing
// without raising.
std::optional<QByteArray> TFluxoZOMPIntegracao::DownloadArquivo(std::int64_t AIdArquivo)
{
    QString erro;
    std::optional<QByteArray> conteudo = DownloadArquivo(erro, AIdArquivo);
    if (!erro.trimmed().isEmpty())
        throw EPravenix(erro.trimmed());
    return conteudo;
}

std::optional<QByteArray> TFluxoZOMPIntegracao::DownloadArquivoPAdES(QString& AMsgErroOutput, std::int64_t AIdArquivo)
{
    return Baixa(AMsgErroOutput, AIdArquivo, true);
}

// Takes ownership of the file. Returns the service's result, 0 with a message when the upload
// failed, or -1 without a message when no file was given.
std::int64_t TFluxoZOMPIntegracao::UploadArquivo(QString& AMsgErroOutput, std::unique_ptr<TPravenixFilesArquivo> AArquivo)
{
    AMsgErroOutput.clear();
    if (!AArquivo)
        return -1;
    try {
        return comArquivos([&](IPravenixFilesContract& f) { return f.UploadArquivo(std::move(AArquivo)); });
    } catch (const std::exception& e) {
        AMsgErroOutput = texto(e);
        return 0;
    }
}

bool TFluxoZOMPIntegracao::RemoverArquivo(QString& AMsgErroOutput, std::int64_t AIdArquivo)
{
    AMsgErroOutput.clear();
    try {
        // Checked inside the try so that an invalid id reaches the caller as a message, like any
        // other failure.
        if (AIdArquivo <= 0)
            throw EPravenix(QStringLiteral("Id do arquivo inválido (%1)!").arg(AIdArquivo));
        comArquivos([&](IPravenixFilesContract& f) {
            f.ExcluirArquivo(AIdArquivo);
            return 0;
        });
        return true;
    } catch (const std::exception& e) {
        AMsgErroOutput = texto(e);
        return false;
    }
}

// Signs with the given certificate, or only marks the file for signing when the path is empty, the
// certificate does not exist or the password is blank. Both return true, so the result does not
// tell which was done. An id of zero or less returns false with no message.
bool TFluxoZOMPIntegracao::AssinarArquivoUsuarioLogado(std::int64_t AIdArquivo, const QString& ACaminhoCertificado,
                                                       const QString& ASenha, QString& AMsgErroOutput)
{
    AMsgErroOutput.clear();
    if (AIdArquivo <= 0)
        return false;
    try {
        QFile certificado(ACaminhoCertificado);
        if (!ACaminhoCertificado.isEmpty() && certificado.exists() && !ASenha.isEmpty()) {
            if (!certificado.open(QIODevice::ReadOnly))
                throw EPravenix(QStringLiteral("Não foi possível ler o certificado: ") + certificado.errorString());
            const QByteArray bytes = certificado.readAll();
            comArquivos([&](IPravenixFilesContract& f) {
                f.AssinarArquivo(AIdArquivo, bytes, ASenha);
                return 0;
            });
        } else {
            comArquivos([&](IPravenixFilesContract& f) {
                f.MarcarParaAssinar(AIdArquivo);
                return 0;
            });
        }
        return true;
    } catch (const std::exception& e) {
        AMsgErroOutput = texto(e);
        return false;
    }
}

// Errors are raised to the caller; MoverArquivoLogCancelamento turns them into its message.
void TFluxoZOMPIntegracao::MoverArquivoPasta(std::int64_t AIdArquivo, std::int64_t AIdPasta)
{
    comArquivos([&](IPravenixFilesContract& f) {
        f.MoverArquivo(AIdArquivo, AIdPasta);
        return 0;
    });
}

bool TFluxoZOMPIntegracao::MoverArquivoLogCancelamento(QString& AMsgErroOutput, std::int64_t AIdArquivo)
{
    AMsgErroOutput.clear();
    try {
        // Read from the database at each call. The bucket is not created here, so the start-up
        // must have stored it.
        const RecordCadPasta bucket = GetConfBucketCancelamento();
        if (bucket.IdCad <= 0)
            throw EPravenix(kFalhaCadastroLog);
        if (bucket.IdPasta <= 0)
            throw EPravenix(kFalhaPastaLog);
        MoverArquivoPasta(AIdArquivo, bucket.IdPasta);
        return true;
    } catch (const std::exception& e) {
        AMsgErroOutput = texto(e);
        return false;
    }
}

// "C" deletes a registration and "P" a folder; any other type returns false without a request. A
// refusal by the service raises, so false does not mean a failed deletion.
bool TFluxoZOMPIntegracao::ExcluirPastaVirtualAnexos(std::int64_t AId, const QString& ATpId)
{
    if (ATpId == u"C") {
        comArquivos([&](IPravenixFilesContract& f) {
            f.ExcluirCadastro(AId);
            return 0;
        });
        return true;
    }
    if (ATpId == u"P") {
        comArquivos([&](IPravenixFilesContract& f) {
            f.ExcluirPasta(AId);
            return 0;
        });
        return true;
    }
    return false;
}

bool TFluxoZOMPIntegracao::RelacionarPasta(const QString& APastaPai, const QString& APastaFilha)
{
    try {
        return comArquivos([&](IPravenixFilesContract& f) { return f.RelacionarPastas(APastaPai, APastaFilha); });
    } catch (const std::exception& e) {
        throw EPravenix(QStringLiteral("Erro ao Relacionar as Pastas: ") + texto(e));
    }
}

bool TFluxoZOMPIntegracao::ExcluirRelacionamentoPasta(const QString& APastaPai, const QString& APastaFilha)
{
    try {
        // Converted before any request, so an id that is not a number raises with the same prefix
        // as a service error. RelacionarPasta passes its ids on as text.
        const std::int64_t pai = StrToInt64(APastaPai);
        const std::int64_t filha = StrToInt64(APastaFilha);
        comArquivos([&](IPravenixFilesContract& f) {
            f.ExcluirRelacionamentoPastas(pai, filha);
            return 0;
        });
        return true;
    } catch (const std::exception& e) {
        throw EPravenix(QStringLiteral("Erro o Excluir o Relacionamento de Pastas: ") + texto(e));
    }
}

void TFluxoZOMPIntegracao::CarregarPastaVirtual(const QString& AIDCadastro, const QString& AIDPasta)
{
    const IFileManager manager = TFileManagerUtils::GetNew(5, false);
    manager->Start(AIDCadastro, AIDPasta);
}

// Comes from the shared configuration, where GetParametros stores the token with "Bearer " in
// front, unlike FTokenAccess.
QString TFluxoZOMPIntegracao::TokenAcessoUsuario() const
{
    return TPravenixConfig::GetInstance().AccessToken();
}

void TFluxoZOMPIntegracao::AbreLink(const QString& url) const
{
    const QString u = url.trimmed();
    if (u.isEmpty())
        return;
    // The link carries a login key: never over plain http to another computer, never on a
    // command line.
    if (!EnderecoAceitaSegredo(u))
        throw EPravenix(MensagemEnderecoSemHttps(QStringLiteral("URL BASE")));
    AbreEnderecoComSegredo(u);
}

// Uploads a local file into a new folder and opens the service's page on it. The key and the
// address come last, so a failed upload opens nothing.
void TFluxoZOMPIntegracao::Processo(const QString& aNomeArquivo, bool aNovoProcesso, std::int64_t aIdFluxo,
                                    std::int64_t aIdCadastro)
{
    if (aNomeArquivo.trimmed().isEmpty())
        return;
    // Deletes the local file on every way out from here, by error too, so the caller must pass a
    // copy it can lose. This comes before the login check, so the file goes even when there was no
    // login.
    struct Remove {
        QString arquivo;
        ~Remove() { QFile::remove(arquivo); }
    } remove{aNomeArquivo};

    if (!FPravenixContract)
        throw EPravenix(QStringLiteral("Login no Pravenix não efetuado nesta sessão."));
    IPravenixFilesContract& files = FPravenixContract->Files();
    std::int64_t cadastro = aIdCadastro;
    // A new process gets a registration of its own, with a generated code as its origin;
    // aIdCadastro is then ignored.
    if (aNovoProcesso) {
        auto novo = std::make_unique<TPravenixFilesCadastro>();
        novo->SetOrigem(TGUIDUtils::GetAuthenticityCode());
        novo->SetTabela(QStringLiteral("doc_fluxo"));
        cadastro = files.CriarCadastro(std::move(novo));
    }
    auto pasta = std::make_unique<TPravenixFilesPasta>();
    pasta->SetCadastro(cadastro);
    const std::int64_t idPasta = files.CriarPasta(std::move(pasta));
    auto arquivo = std::make_unique<TPravenixFilesArquivo>();
    arquivo->SetArquivo(aNomeArquivo);
    arquivo->SetPasta(idPasta);
    arquivo->SetDescricao(QFileInfo(aNomeArquivo).fileName());
    files.UploadArquivo(std::move(arquivo));
    const QString chave = FPravenixContract->GerarChave(FLoginFlow, FSenha);
    QString url = TPravenixConfig::GetInstance().PravenixUrl() + QStringLiteral("credentials/login?sys=VUD&key=") + chave;
    // The target page is percent-encoded so that its own "?", "&" and "=" stay inside continueTo.
    // For folder 55 a new process decodes to "/admin/inbox/send?folderId=55".
    if (aNovoProcesso)
        url += QStringLiteral("&continueTo=%2Fadmin%2Finbox%2Fsend%3FfolderId%3D") + QString::number(idPasta);
    else
        url += QStringLiteral("&continueTo=%2Fadmin%2Finbox%2Fsend/%2F") + QString::number(aIdFluxo)
            + QStringLiteral("%3Fsys%3DVUD%26type%3D1%26folderId%3D") + QString::number(idPasta);
    AbreLink(url);
}

// Text that is not a number gives -1, while a number beyond 32 bits, such as "3000000000", raises
// and leaves the current company in place.
void TFluxoZOMPIntegracao::SetIdEmpresa(const QString& valor)
{
    const QString t = valor.trimmed();
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    int novo = -1;
    if (ok) {
        if (n < INT32_MIN || n > INT32_MAX)
            throw EPravenix(QStringLiteral("Entidade fora do intervalo: ") + t);
        novo = static_cast<int>(n);
    }
    // The same company again costs nothing: no new login and no reading of settings.
    if (novo == FIdEmpresa)
        return;
    FIdEmpresa = novo;
    // All of these must be empty before GetParametros runs: the getters would return the previous
    // settings, and GetToken would keep the previous token.
    FConfIntegrado.clear();
    FAssinaDigital.clear();
    FConfIntegraAPI.clear();
    FTokenAccess.clear();
    FTokenRefresh.clear();
    GetParametros();
}
