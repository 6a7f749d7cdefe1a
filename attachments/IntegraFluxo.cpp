/*
 * Checks and updates user rows of table SENHA and builds links to the document-flow service. The
 * constructor opens a connection of its own and fixes the DB number that FiltroDB adds to the user
 * queries. CarregaConfiguracao then creates the link builder and, with integration on, puts the
 * service addresses in the shared configuration that conexaoServidor reads. identificaCPF and
 * AtivarUsuarioIdentificadoAPI overwrite the same remembered CPF and status, so the last call
 * wins.
 */
#include "attachments/IntegraFluxo.h"

#include "attachments/PravenixConfig.h"
#include "data/Instalacao.h"
#include "platform/http/HttpClient.h"
#include "platform/rtl/EvCriptografa.h"

#include <exception>

namespace {
// Digits of a text as the number they form, written without leading zeros ("" for none or only
// zeros): comparing these texts compares the numbers, whatever their length.
QString numero(const QString& expressao)
{
    // The added '0' is trimmed away again: digits 00123 become 000123 and then 123, while 0
    // becomes 00 and then the empty text.
    return QStringLiteral("TRIM(LEADING '0' FROM '0' || (SELECT PN.NUMERO FROM PEGA_NUMERO(%1) PN))").arg(expressao);
}

// Storing and checking a password both go through here, because ValidaUsuarioZOMP compares
// enciphered texts.
QString senhaCifrada(const QString& senha)
{
    TEvCriptografa c;
    c.SetText(senha);
    return c.CriptoBin();
}
} // namespace

std::unique_ptr<Connection> ConexaoPropria(const QString& StringConexao)
{
    const LoginBanco login = Instalacao::Login();
    ConnectionParams p;
    p.database = StringConexao;
    p.user = login.usuario;
    p.password = login.senha;
    p.charset = QStringLiteral("WIN1252");
    return std::make_unique<Connection>(p);
}

TIntegraFluxo::TIntegraFluxo(const QString& StringCon, int _DB)
    : FDB(_DB)
{
    FDConnection = ConexaoPropria(StringCon);
    FQuery = std::make_unique<Query>(FDConnection.get());
    FDConnection->open();
    FDConnection->execute(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('_DB', :DB)"), {{QStringLiteral("DB"), QString::number(FDB)}});
    // A negative FDB switches the DB filter off, which is accepted only while cadcli has at most
    // one row with a CGC; with two, the queries would span both.
    if (FDB < 0) {
        const Row r = FDConnection->selectOne(QStringLiteral("select count(CGC) from cadcli "));
        if (!r.isEmpty() && dbvalue::toInt64(r.values.front()) > 1)
            throw std::runtime_error(
                QStringLiteral("Necessário informar o DB no construtor da classe “TIntegraFluxo” do Projeto!").toStdString());
    }
    CarregaConfiguracao();
}

TIntegraFluxo::~TIntegraFluxo()
{
    try {
        // The query closes before the connection it runs on; an exception leaving a destructor
        // would end the program.
        FQuery->Close();
        FDConnection->close();
    } catch (const std::exception&) {
        // the attachment goes with the object
    }
}

// With FDB 3, alias S and connector AND the result is "AND S.DB = 3" with spaces around it, ready
// to append to a WHERE clause. Zero still filters; a negative FDB gives an empty text.
QString TIntegraFluxo::FiltroDB(const QString& alias, const QString& conector) const
{
    if (FDB < 0)
        return {};
    QString f = QStringLiteral(" ");
    if (!conector.trimmed().isEmpty())
        f += QStringLiteral(" ") + conector.trimmed() + QStringLiteral(" ");
    if (!alias.trimmed().isEmpty())
        f += alias.trimmed() + u'.';
    return f + QStringLiteral("DB = ") + QString::number(FDB) + u' ';
}

// LPravenix is created outside the try block, so links can be built even when reading the settings
// fails and integration stays off.
void TIntegraFluxo::CarregaConfiguracao()
{
    LPravenix = TPravenix::New();
    QtdFluxoNaoLido = 0;
    vSiglaSistema = QStringLiteral("ZOMP");
    try {
        FQuery->SetSQL(QStringLiteral("select * from integracao where sistema = 'FLUXO' ") + FiltroDB(QString(), QStringLiteral("AND")));
        FQuery->Open();
        // Looks up one setting by filtering the open query, which must stay open until the last
        // lookup; a missing CAMPO gives an empty text.
        const auto valor = [this](const QString& campo) {
            FQuery->SetFilter([campo](DataSet& ds) { return ds.FieldByName(QStringLiteral("CAMPO")).AsString() == campo; });
            FQuery->First();
            const QString v = FQuery->Eof() ? QString() : FQuery->FieldByName(QStringLiteral("VALOR")).AsString();
            FQuery->ClearFilter();
            return v;
        };
        VIntegraFluxo = valor(QStringLiteral("INTEGRADO")) == u"S";
        if (VIntegraFluxo) {
            TPravenixConfig& config = TPravenixConfig::GetInstance();
            config.SetPravenixUrl(valor(QStringLiteral("URLBASE")), QStringLiteral("INTEGRACAO FLUXO URLBASE"));
            config.SetPravenixApiUrl(valor(QStringLiteral("URLAPI")), QStringLiteral("INTEGRACAO FLUXO URLAPI"));
        }
    } catch (const std::exception&) {
        VIntegraFluxo = false;
    }
    // Repeated here because an exception inside valor can skip its own ClearFilter, and
    // identificaCPF reuses this query object.
    FQuery->ClearFilter();
    FQuery->Close();
}

// Matches the login text against the number, either e-mail of DESFOR, or LOGIN. Blank columns are
// excluded, so an empty pLogin finds nobody. One outer bracket holds the alternatives, which keeps
// the non-blank LOGIN test and the DB filter applying to all of them.
QString TIntegraFluxo::identificaCPF(const QString& pLogin)
{
    // An empty FiltroDB means FDB is negative: the tables then join on CODIF, otherwise on the
    // DESFOR key.
    const QString juncao = FiltroDB(QString(), QString()).isEmpty() ? QStringLiteral("F.CODIF = S.CODIF")
                                                                     : QStringLiteral("F.PK_DESFOR = S.FK_DESFOR");
    FQuery->Close();
    FQuery->SetSQL(
        QStringLiteral("SELECT DISTINCT (SELECT PN.NUMERO FROM PEGA_NUMERO(S.CPF) PN) AS CPF, "
                       "CASE WHEN S.BLOQUEADO = 'F' THEN 'ATIVO' ELSE 'BLOQUEADO' END AS STATUS "
                       "FROM SENHA S LEFT JOIN DESFOR F ON ")
        + juncao
        + QStringLiteral(" WHERE ((") + numero(QStringLiteral("COALESCE(S.CPF, F.INSMF, '0')")) + QStringLiteral(" = ")
        + numero(QStringLiteral("CAST(:CPF AS VARCHAR(100))")) + QStringLiteral(" AND ")
        + numero(QStringLiteral("COALESCE(S.CPF, F.INSMF, '0')"))
        + QStringLiteral(" <> '') "
                         "OR (TRIM(LOWER(F.EMAIL)) <> '' AND TRIM(LOWER(F.EMAIL)) = TRIM(LOWER(CAST(:EMAIL AS VARCHAR(100))))) "
                         "OR (TRIM(LOWER(F.EMAIL_PESSOAL)) <> '' "
                         "AND TRIM(LOWER(F.EMAIL_PESSOAL)) = TRIM(LOWER(CAST(:EMAIL_PESSOAL AS VARCHAR(100))))) "
                         "OR (TRIM(UPPER(S.LOGIN)) <> '' AND TRIM(UPPER(S.LOGIN)) = TRIM(UPPER(CAST(:LOGIN AS VARCHAR(100)))))) "
                         "AND TRIM(S.LOGIN) <> '' ")
        + FiltroDB(QStringLiteral("S"), QStringLiteral("AND")));
    FQuery->ParamByName(QStringLiteral("CPF")).SetAsString(QString(pLogin).remove(u'_'));
    FQuery->ParamByName(QStringLiteral("EMAIL")).SetAsString(pLogin);
    FQuery->ParamByName(QStringLiteral("EMAIL_PESSOAL")).SetAsString(pLogin);
    FQuery->ParamByName(QStringLiteral("LOGIN")).SetAsString(pLogin);
    FQuery->Open();
    // Only the first row is used; when there is none, the previous user's values are replaced by
    // an empty CPF and BLOQUEADO.
    if (!FQuery->IsEmpty()) {
        vCpfUsuario = FQuery->FieldByName(QStringLiteral("CPF")).AsString();
        vStatusUsuario = FQuery->FieldByName(QStringLiteral("STATUS")).AsString();
    } else {
        vCpfUsuario.clear();
        vStatusUsuario = QStringLiteral("BLOQUEADO");
    }
    FQuery->Close();
    return vCpfUsuario;
}

// Sets the remembered user without a query: 111.222.333-44 becomes 11122233344, and characters
// other than dots, hyphens and outer spaces stay.
void TIntegraFluxo::AtivarUsuarioIdentificadoAPI(const QString& ACpf)
{
    vCpfUsuario = ACpf.trimmed().remove(u'.').remove(u'-');
    vStatusUsuario = QStringLiteral("ATIVO");
}

// False means a wrong login or password, or a database error; the caller cannot tell them apart.
bool TIntegraFluxo::ValidaUsuarioZOMP(const QString& pLogin, const QString& PSenha)
{
    try {
        const Row r = FDConnection->selectOne(
            QStringLiteral("SELECT LOGIN FROM SENHA WHERE UPPER(LOGIN) = :login and SENHA = :SENHA ")
                + FiltroDB(QString(), QStringLiteral("AND")),
            {{QStringLiteral("login"), pLogin.toUpper()}, {QStringLiteral("SENHA"), senhaCifrada(PSenha)}});
        return !r.isEmpty();
    } catch (const std::exception&) {
        return false;
    }
}

// PCpf must be bare digits, since it is compared as given with the column's digits.
bool TIntegraFluxo::CPFExiste(const QString& PCpf, QString& pMsg)
{
    try {
        const Row r = FDConnection->selectOne(
            QStringLiteral("SELECT FIRST 1 CPF, NOME FROM SENHA where (select pega_numero.numero from pega_numero(senha.cpf)) = :cpf ")
                + FiltroDB(QString(), QStringLiteral("AND")),
            {{QStringLiteral("cpf"), PCpf}});
        if (r.isEmpty()) {
            pMsg.clear();
            return false;
        }
        pMsg = QStringLiteral("CPF ") + PCpf + QStringLiteral(" já existe para o usuário ") + dbvalue::toString(r.value(QStringLiteral("NOME")));
        return true;
    } catch (const DbError& e) {
        // A failed check answers true, so a caller testing only the result takes the CPF as
        // already used.
        pMsg = QStringLiteral("Erro: ") + e.message();
        return true;
    } catch (const std::exception& e) {
        pMsg = QStringLiteral("Erro: ") + QString::fromUtf8(e.what());
        return true;
    }
}

// Stores pCpf as given and leaves vCpfUsuario unchanged; a login without a row raises nothing.
void TIntegraFluxo::salvaCPF(const QString& pLogin, const QString& pCpf)
{
    FDConnection->execute(QStringLiteral("UPDATE SENHA SET CPF = :cpf WHERE UPPER(LOGIN) = :login ")
                              + FiltroDB(QString(), QStringLiteral("AND")),
                          {{QStringLiteral("cpf"), pCpf}, {QStringLiteral("login"), pLogin.toUpper()}});
}

void TIntegraFluxo::atualizaSenha(const QString& plogin, const QString& pNovaSenha)
{
    FDConnection->execute(QStringLiteral("UPDATE SENHA SET SENHA = :senha WHERE UPPER(LOGIN) = :login ")
                              + FiltroDB(QString(), QStringLiteral("AND")),
                          {{QStringLiteral("senha"), senhaCifrada(pNovaSenha)}, {QStringLiteral("login"), plogin.toUpper()}});
}

bool TIntegraFluxo::conexaoServidor()
{
    HttpRequest r;
    // The path is joined without a separator, so the configured address has to end in a slash.
    r.url = TPravenixConfig::GetInstance().PravenixApiUrl() + QStringLiteral("api/auth/ping"); // default time-outs
    const HttpResponse resposta = HttpClient::send(r);
    return !resposta.failed() && resposta.status == 200;
}

// A plain character literal as third argument converts to bool and selects this overload, so a CPF
// has to be passed as a QString.
QString TIntegraFluxo::montaLinkCadastro(const QString& pLogin, const QString& pSenha, bool envCPF)
{
    return LPravenix->LinkSolicitarAcessoForm(pLogin, pSenha, envCPF ? getCPF() : QString());
}

QString TIntegraFluxo::montaLinkCadastro(const QString& pLogin, const QString& pSenha, const QString& pCpf)
{
    return LPravenix->LinkSolicitarAcessoForm(pLogin, pSenha, pCpf);
}

// If either value is blank, the token key is used instead; trimming serves only this test, and the
// values are passed on untrimmed.
QString TIntegraFluxo::montaLinkLoginFluxo(const QString& aLoginFlow, const QString& aSenhaFlow)
{
    const QString chave = aLoginFlow.trimmed().isEmpty() || aSenhaFlow.trimmed().isEmpty()
        ? LPravenix->GerarChaveToken()
        : LPravenix->GerarChave(aLoginFlow, aSenhaFlow);
    return LPravenix->LinkCaixaEntrada(false, chave);
}
