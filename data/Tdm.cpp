/*
 * Central data module: owns the connections to the current-year, previous-year and
 * chart-of-accounts databases, the client queries and the client record, and holds the session's
 * login values. Each connection gets its login at construction but its database path only in its
 * before-connect handler, which first checks that the database can be found. Start-up order
 * matters: the constructor wires everything, DataModuleCreate installs the error-handler
 * environment and loads the client, and AssumeValoresInicio then applies the login and database
 * number and creates the rules service. The session globals and the module pointer are shared by
 * the whole program, without locking here.
 */
#include "data/Tdm.h"

#include "data/AppException.h"
#include "data/Caminhos.h"
#include "data/Instalacao.h"
#include "pcasp/DmPCASP.h"
#include "platform/os/Os.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/EvCriptografa.h"

#include <QDebug>
#include <QFileInfo>

QString ZOMP_Login;
QString ZOMP_Senha;
QString ZOMP_Usuario;
QString ZOMP_Empresa;
int AnoExercicio = 0;
bool AgendamentoNestaMaquina = false;
bool InstalacaoServidor = false;

namespace {
// Not owned: SetDm stores the address and whoever created the module destroys it. dm() throws
// while it is null, so code that can run without the module should use dmPtr().
Tdm* g_dm = nullptr;

const QString kTituloErroBase = QStringLiteral("Erro na Base de Dados");

IniFile iniInstalacao()
{
    return IniFile(ArquivoIniInstalacao());
}

QString anoIni()
{
    return QString::number(AnoInstalacao());
}
} // namespace

Tdm& dm()
{
    if (!g_dm)
        throw std::logic_error("Módulo de dados central (Tdm) não criado.");
    return *g_dm;
}

Tdm* dmPtr()
{
    return g_dm;
}

void SetDm(Tdm* instancia)
{
    g_dm = instancia;
}

ValoresInicio LeValoresInicio()
{
    ValoresInicio v;
    v.Login = LeVariavelAmbiente(QStringLiteral("VELMORASK_LOGIN"));
    v.Senha = RetiraVariavelAmbiente(QStringLiteral("VELMORASK_SENHA"));
    v.Usuario = LeVariavelAmbiente(QStringLiteral("VELMORASK_USUARIO"));
    v.Codigo = LeVariavelAmbiente(QStringLiteral("VELMORASK_CODIGO"));
    // Trimmed so that a value of spaces counts as no number, which AssumeValoresInicio skips.
    v.DB = LeVariavelAmbiente(QStringLiteral("VELMORASK_DB")).trimmed();
    return v;
}

Tdm::Tdm()
    : Conexao(std::make_unique<TFDConnection>())
    , ConexaoAnt(std::make_unique<TFDConnection>())
    , ConexaoPCASP(std::make_unique<TFDConnection>())
{
    ConfiguraConexao(*Conexao);
    ConfiguraConexao(*ConexaoAnt);
    ConfiguraConexao(*ConexaoPCASP);
    // These handlers capture this, so the module must stay at the same address while its
    // connections live.
    Conexao->beforeConnect = [this](Connection& c) { ConexaoBeforeConnect(c); };
    ConexaoAnt->beforeConnect = [this](Connection& c) { ConexaoAntBeforeConnect(c); };
    ConexaoPCASP->beforeConnect = [this](Connection& c) { ConexaoPCASPBeforeConnect(c); };

    // The provider is a function that captures nothing of the module, so it stays valid after the
    // module is destroyed.
    TEvCriptografa::SetDefaultKeyProvider(
        [] { return Instalacao::Valor(QStringLiteral("ChaveCriptografiaPadrao")); });
    // The scrambler's key is the installation setting shared with the product that writes PERMISSAO.
    Crip = std::make_unique<TEvCriptografa>(Instalacao::Valor(QString::fromLatin1(Instalacao::kChaveCrip)));

    qrCliente = std::make_unique<Query>(Conexao.get());
    qrCliente->SetSQL(QStringLiteral("select * from cadcli"));
    QryAux = std::make_unique<Query>(Conexao.get());
    QryAux2 = std::make_unique<Query>(Conexao.get());
    cdscliente = std::make_unique<Query>(Conexao.get());
    // The left join keeps the client row even when no TABEMPRESA row matches; the entity columns
    // are then null.
    cdscliente->SetSQL(QStringLiteral("SELECT C.*, E.NOME AS ENTIDADENOME, E.ENDERECO, E.BAIRRO, E.TIPO "
                                      "FROM CADCLI C LEFT JOIN TABEMPRESA E ON E.EMPRESA = C.EMPRESA"));
    cdscliente->AddCalcField(QStringLiteral("End_CGC"), FieldType::VarChar, 200);
    cdscliente->AddCalcField(QStringLiteral("Ano"), FieldType::VarChar, 80);
    cdscliente->OnCalcFields = [](DataSet& ds) {
        ds.FieldByName(QStringLiteral("End_CGC"))
            .SetAsString(ds.FieldByName(QStringLiteral("ENDERE")).AsString() + QStringLiteral("     -     CNPJ:")
                         + ds.FieldByName(QStringLiteral("CGC")).AsString());
        ds.FieldByName(QStringLiteral("Ano"))
            .SetAsString(QStringLiteral("Orçamento Programa     -     Exercício de  ")
                         + ds.FieldByName(QStringLiteral("MEXER")).AsString());
    };
}

Tdm::~Tdm()
{
    // Cleared only when it still points here, so destroying a second instance does not unregister
    // the current one. Done first, so dmPtr() already gives null during the teardown below.
    if (g_dm == this)
        g_dm = nullptr;
    // The service was given Conexao and ConexaoPCASP, so it is released while both still exist.
    // The client record and the queries follow, since they too work on Conexao, which is destroyed
    // with the other members after this body.
    LiberaServicoPCASP();
    CadCli.reset();
    cdscliente.reset();
    QryAux2.reset();
    QryAux.reset();
    qrCliente.reset();
}

void Tdm::ConfiguraConexao(Connection& c)
{
    const LoginBanco login = Instalacao::Login();
    // Starts from the current parameters so that only login and charset change.
    ConnectionParams p = c.params();
    p.user = login.usuario;
    p.password = login.senha;
    p.charset = QStringLiteral("WIN1252");
    c.setParams(p);
}

void Tdm::DataModuleCreate()
{
    // The callbacks below capture the module and are run later by the error handler, so they look
    // up Conexao and CadCli at the time of the call; FiltraDB gives an empty filter while there is
    // no client record.
    AmbienteTratador ambiente;
    ambiente.ConexaoCentral = [this] { return Conexao.get(); };
    // Opens a new connection of its own, handed over to the caller, apart from the module's shared
    // Conexao. For installation year 2024 the file is ZOMP2024.FDB.
    ambiente.AbreConexaoAno = [] {
        const LoginBanco login = Instalacao::Login();
        ConnectionParams p;
        p.database = RetornaCaminho(QStringLiteral("B")) + QStringLiteral("ZOMP") + anoIni() + QStringLiteral(".FDB");
        p.user = login.usuario;
        p.password = login.senha;
        auto c = std::make_unique<Connection>(p);
        c->open();
        return c;
    };
    ambiente.FiltraDB = [this](const QString& alias, const QString& juncao) {
        return CadCli ? CadCli->FiltraDB(alias, juncao) : QString();
    };
    ambiente.ModuloContabilidade = Instalacao::Valor(QStringLiteral("ModuloContabilidade"));
    ambiente.ContatoSuporte = Instalacao::Valor(QStringLiteral("ContatoSuporte"));
    // Installed before qrCliente opens below, so an error in that first query already finds the
    // environment in place.
    SetAmbienteTratador(std::move(ambiente));

    // A second call keeps the existing record object, so pointers to it stay valid.
    if (!CadCli)
        CadCli = std::make_unique<TCadCli>(Conexao.get(), -1);
    // Reads the global at each call, so a company set after this point is still seen.
    CadCli->EmpresaSessao = [] { return ZOMP_Empresa; };
    // Opening the query also connects Conexao when needed; EFimPrograma from its before-connect
    // handler then leaves through here.
    qrCliente->Close();
    qrCliente->Open();
    // Load the record now that Conexao is connected, so a session without a database number
    // still knows its client; a number given later reloads it.
    CadCli->refreshConnection(-1);
}

void Tdm::CriaServicoRegras()
{
    // Without a client record there is no state, year or database number to give the service, so
    // nothing is created and no error is raised. DataModuleCreate must therefore have run.
    if (!CadCli)
        return;
    // Set before the service is created, so errors during its creation can already use it.
    dmPCASP().TrataErroBanco = [](const QString& texto) { TrataErroBanco(texto); };
    try {
        CriaServicoPCASP(Conexao.get(), ConexaoPCASP.get(), CadCli->Estado(), CadCli->Exercicio(), CadCli->GetDB(),
                         Instalacao::Valor(QStringLiteral("CNPJFonteMG")),
                         [this](const QString& m, const QString& p) { return RETORNA_PARAMETRO(m, p); });
    } catch (const EFimPrograma&) {
        throw; // the chart-of-accounts database is missing: the program ends
    } catch (...) {
        // The handler shows why; start-up goes on without the service.
        TrataExcecaoAtual();
    }
}

void Tdm::ConexaoBeforeConnect(Connection& c)
{
    const QString ano = anoIni();
    // Throwing here stops the connect before any path is set. The main database is mandatory, so
    // the exception type ends the program.
    if (!AbreConexaoFB(QStringLiteral("ZOMP") + ano + QStringLiteral(".FDB"), QStringLiteral("D")))
        throw EFimPrograma(kTituloErroBase,
                           QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado."));
    ConnectionParams p = c.params();
    p.database = RetornaCaminho(QStringLiteral("B")) + QStringLiteral("ZOMP") + ano + QStringLiteral(".FDB");
    c.params() = p;
}

void Tdm::ConexaoAntBeforeConnect(Connection& c)
{
    // A path set explicitly wins and skips both the year calculation and the existence check.
    if (!FBaseAnoAnterior.isEmpty()) {
        c.params().database = FBaseAnoAnterior;
        return;
    }
    // Installation year 2024 gives ZOMP2023.FDB. A missing file raises DbError instead of
    // EFimPrograma, because the program can run without the previous year.
    const QString anterior = QString::number(AnoInstalacao() - 1);
    if (!AbreConexaoFB(QStringLiteral("ZOMP") + anterior + QStringLiteral(".FDB"), QStringLiteral("DA")))
        throw DbError(DbError::Kind::ConnectFailed,
                      QStringLiteral("Não foi encontrada a Base de Dados do ano Anterior ! Alguns relatórios ficarão "
                                     "incompletos sem essas informações!"));
    c.params().database = RetornaCaminho(QStringLiteral("BA")) + QStringLiteral("ZOMP") + anterior + QStringLiteral(".FDB");
}

void Tdm::ConexaoPCASPBeforeConnect(Connection& c)
{
    // The name carries no year: one chart-of-accounts file serves every exercise. When it is
    // missing, CriaServicoRegras lets this EFimPrograma through instead of just showing it.
    const QString arquivo = QStringLiteral("TCE_PCASP.FDB");
    if (!AbreConexaoFB(arquivo, QStringLiteral("TD")))
        throw EFimPrograma(kTituloErroBase, QStringLiteral("Base de Dados do sistema não encontrada ") + arquivo
                                                + QStringLiteral("!!! O Sistema será finalizado."));
    c.params().database = RetornaCaminho(QStringLiteral("TB")) + arquivo;
    c.params().charset = QStringLiteral("WIN1252");
}

// Makes sure the document type kTipoDocRendimentoRPPS exists, looking it up by description and
// inserting it when absent. True means that this call inserted the row; false that it added
// nothing.
bool Tdm::GaranteTipoDocFinanceiro()
{
    Connection& conexao = *Conexao;
    const ParamList descr{{QStringLiteral("DESCR"), kTipoDocRendimentoRPPS}};
    // A transaction already open belongs to the caller: the insert joins it and is neither
    // committed nor rolled back here.
    const bool propria = !conexao.inTransaction();
    if (propria)
        conexao.startTransaction();
    try {
        const Row existente =
            conexao.selectOne(QStringLiteral("SELECT CODIGO FROM TIPO_DOC_FINANCEIRO WHERE DESCR = :DESCR"), descr);
        bool criou = false;
        if (existente.isEmpty()) {
            // The next code is the highest plus one: 8 after 7, and 1 in an empty table thanks to
            // COALESCE. Two sessions can compute the same code at once; the one refused with a key
            // violation ends in the handler below.
            conexao.execute(QStringLiteral("INSERT INTO TIPO_DOC_FINANCEIRO (CODIGO, DESCR, REGPADRAO) VALUES "
                                           "((SELECT COALESCE(MAX(CODIGO), 0) + 1 FROM TIPO_DOC_FINANCEIRO), :DESCR, 'N')"),
                            descr);
            criou = true;
        }
        if (propria)
            conexao.commit();
        return criou;
    } catch (const DbError& e) {
        // Rolls back before deciding on the result, so neither the false return nor the rethrow
        // leaves this method's own transaction open.
        if (propria && conexao.inTransaction())
            conexao.rollback();
        if (e.kind() == DbError::Kind::KeyViolation)
            return false;
        throw;
    }
}

QString Tdm::GetMachineGuid()
{
    return MachineId();
}

void Tdm::GetAgendamento()
{
    // Reset first, so a failure while reading the file leaves both flags off and not at their
    // earlier values.
    AgendamentoNestaMaquina = false;
    InstalacaoServidor = false;
    const IniFile ini = iniInstalacao();
    const QString maquina = GetMachineGuid();
    const QString configurada = ini.ReadString(QStringLiteral("ETALVOR_CONFIG"), QStringLiteral("ID_Computador"), QString());
    // An unreadable machine identifier never counts as this computer.
    AgendamentoNestaMaquina = !maquina.isEmpty() && maquina == configurada;
    Intervalo = ini.ReadString(QStringLiteral("ETALVOR_CONFIG"), QStringLiteral("Intervalo"), QString());
    // The match is exact, including case; a missing key reads as empty and so does not count as a
    // server.
    InstalacaoServidor = ini.ReadString(QStringLiteral("ZOMP"), QStringLiteral("Tipo"), QString()) == u"SERVIDOR";
}

QString Tdm::RETORNA_PARAMETRO(const QString& MODULO, const QString& PARAMETRO)
{
    // An empty result can simply mean that the client record does not exist yet.
    return CadCli ? CadCli->RETORNA_PARAMETRO(MODULO, PARAMETRO) : QString();
}

QString Tdm::getZOMP_Login() const
{
    return ZOMP_Login;
}

QString Tdm::getZOMP_Usuario() const
{
    return ZOMP_Usuario;
}

QString Tdm::getZOMP_Empresa() const
{
    return ZOMP_Empresa;
}

void Tdm::AssumeValoresInicio(const ValoresInicio& v)
{
    // The globals are assigned before the number is checked, so they keep the new values even when
    // the number is refused below.
    ZOMP_Login = v.Login;
    ZOMP_Senha = v.Senha;
    ZOMP_Usuario = v.Usuario;
    ZOMP_Codigo = v.Codigo;
    // "12" reloads the client record for database 12; "abc" or a number too large for int raises
    // EInstalacao before the rules service is created. With no number the record loaded by
    // DataModuleCreate stays in use.
    if (!v.DB.isEmpty()) {
        bool ok = false;
        const int db = v.DB.toInt(&ok);
        if (!ok)
            throw EInstalacao(QStringLiteral("Número da base de dados inválido: ") + v.DB);
        if (CadCli)
            CadCli->refreshConnection(db);
    }
    // The rules service needs the session's database number, known only now.
    CriaServicoRegras();
}
