/*
 * Decides for each audit entry whether it goes into LOG_DB by an insert over BDLog or through the
 * audit context of the central connection. RegistraLog is the entry point: it asks logPorTriggers
 * first, and in the insert case rebuilds sqlLog, connects, resolves the user's CPF and executes.
 * The user cache (vUsuarioAtivo, vUsuarioCPF) is shared by getUsuarioCPF and setUsuarioCPF and
 * spares repeated reads of SENHA. Entity filtering and the database context come from the client
 * record CadCli of the central module, and each use allows for its absence.
 */
#include "data/DmLog.h"

#include "data/Caminhos.h"
#include "data/FuncoesGerais.h"
#include "data/Instalacao.h"
#include "data/Tdm.h"
#include "platform/os/Os.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/Strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace {
TdmLog* g_dmLog = nullptr;

struct DadosAcao {
    const char* texto;
    TAcaoLogDB codigo;
};
// In the order of TAcao; the two enumerations are mapped by name, not by position.
constexpr DadosAcao kAcoes[] = {
    {"INCLUIU", TAcaoLogDB::INCLUIU},   {"ALTEROU", TAcaoLogDB::ALTEROU}, {"EXCLUIU", TAcaoLogDB::EXCLUIU},
    {"EXECUTOU", TAcaoLogDB::EXECUTOU}, {"ENTROU", TAcaoLogDB::ENTROU},   {"SAIU", TAcaoLogDB::SAIU},
    {"SQL", TAcaoLogDB::SQL},           {"ERRO", TAcaoLogDB::ERRO},       {"MSG", TAcaoLogDB::MSG},
    {"LAYOUT", TAcaoLogDB::LAYOUT},     {"IMPLANTA", TAcaoLogDB::IMPLANTA}, {"TERMO", TAcaoLogDB::TERMO},
    {"AUTORIZA", TAcaoLogDB::AUTORIZA}, {"BACKUP", TAcaoLogDB::BACKUP},
};

// A CPF counts when something is left once its dots and dashes are removed.
bool cpfValido(const QString& cpf)
{
    // This is not a check of digits: an empty mask such as "   .   .   -  " fails because only
    // blanks remain, while "000.000.000-00" passes.
    QString s = cpf;
    s.remove(u'.');
    s.remove(u'-');
    return !s.trimmed().isEmpty();
}

// Columns of the key (constraint type PRIMARY KEY) or of the IXU_% unique constraints of :TABELA.
QString sqlColunasChave(const QString& condicao)
{
    // The condition is appended straight after the final AND, so it must be a complete predicate.
    // Sorting by index and then position lists the columns of a composite key in key order.
    // TAMANHO is the length in characters where the field has one, otherwise its length in bytes.
    // The left join keeps a column whose type has no name in RDB$TYPES.
    return QStringLiteral(
               "SELECT TRIM(RC.RDB$RELATION_NAME) AS TABELA, TRIM(S.RDB$FIELD_NAME) AS CAMPO, "
               "S.RDB$FIELD_POSITION AS POSICAO, F.RDB$FIELD_TYPE AS TIPO, TRIM(T.RDB$TYPE_NAME) AS TIPO_NOME, "
               "COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH) AS TAMANHO "
               "FROM RDB$RELATION_CONSTRAINTS RC "
               "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME "
               "JOIN RDB$RELATION_FIELDS RF ON RF.RDB$RELATION_NAME = RC.RDB$RELATION_NAME "
               "AND RF.RDB$FIELD_NAME = S.RDB$FIELD_NAME "
               "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
               "LEFT JOIN RDB$TYPES T ON T.RDB$FIELD_NAME = 'RDB$FIELD_TYPE' AND T.RDB$TYPE = F.RDB$FIELD_TYPE "
               "WHERE RC.RDB$RELATION_NAME = :TABELA AND ")
           + condicao + QStringLiteral(" ORDER BY RC.RDB$INDEX_NAME, S.RDB$FIELD_POSITION");
}
} // namespace

QString TextoAcao(TAcao acao)
{
    // The enumeration value is the array index, without a range check, so a new TAcao needs its
    // row at the same position in kAcoes. For example acErro has the value 7 and picks the eighth
    // row, "ERRO".
    return QString::fromLatin1(kAcoes[static_cast<int>(acao)].texto);
}

TAcaoLogDB CodigoTrigger(TAcao acao)
{
    return kAcoes[static_cast<int>(acao)].codigo;
}

TdmLog* dmLogPtr()
{
    return g_dmLog;
}

TdmLog& dmLog()
{
    if (!g_dmLog)
        throw std::logic_error("Módulo de dados do log de auditoria (TdmLog) não criado.");
    return *g_dmLog;
}

void SetDmLog(TdmLog* instancia)
{
    g_dmLog = instancia;
}

TdmLog::TdmLog()
    : BDLog(std::make_unique<Connection>())
    , sqlLog(std::make_unique<Query>())
    , sqlAux(std::make_unique<Query>())
    , cdsPesq(std::make_unique<Query>())
    , qrPK(std::make_unique<Query>())
    , qrUnqIXU(std::make_unique<Query>())
{
    sqlLog->Name = QStringLiteral("sqlLog");
    sqlAux->Name = QStringLiteral("sqlAux");
    cdsPesq->Name = QStringLiteral("cdsPesq");
    qrPK->Name = QStringLiteral("qrPK");
    qrUnqIXU->Name = QStringLiteral("qrUnqIXU");
    BDLog->beforeConnect = [this](Connection& c) { BDLogBeforeConnect(c); };
    BDLog->afterConnect = [this](Connection& c) { BDLogAfterConnect(c); };

    // This points all five queries at BDLog, so it must come before the two key queries are moved
    // to the central connection. A later call of setConexaoProjeto moves those two again.
    setConexaoProjeto(BDLog.get());
    // The key queries read the central connection's catalogue.
    if (Tdm* d = dmPtr()) {
        qrPK->SetConnection(d->Conexao.get());
        qrUnqIXU->SetConnection(d->Conexao.get());
    }
    qrPK->SetSQL(sqlColunasChave(QStringLiteral("RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'")));
    // In LIKE a bare underscore matches any character; the escape makes it literal, so IXU_A is
    // found and IXUXA is not.
    qrUnqIXU->SetSQL(sqlColunasChave(
        QStringLiteral("RC.RDB$CONSTRAINT_TYPE = 'UNIQUE' AND RC.RDB$CONSTRAINT_NAME LIKE 'IXU\\_%' ESCAPE '\\'")));

    // SQL set beforehand is kept; the default is filled in only when the text is blank. Building
    // it at opening time rather than in the constructor lets the filter follow the client record
    // present at that moment.
    cdsPesq->BeforeOpen = [this](DataSet&) {
        if (cdsPesq->SQL().trimmed().isEmpty())
            cdsPesq->SetSQL(QStringLiteral("SELECT ID, DATA, HORA, USUARIO, ACAO, TABELA, CAMINHOARQ, NOMEARQ, VERSAOARQ, "
                                           "WEB, PK_LOG_DB, DB, CPF, LOG FROM LOG_DB WHERE ID = 0 ")
                            + FiltraDB(QString(), QStringLiteral("AND")));
    };
    logEstruturaDB();
}

TdmLog::~TdmLog()
{
    if (g_dmLog == this)
        g_dmLog = nullptr;
    // An exception leaving a destructor would end the program, so a failed disconnect is dropped.
    // The queries are declared after BDLog and are therefore destroyed before the connection they
    // may point to.
    try {
        BDLog->close();
    } catch (...) {
    }
}

void TdmLog::setConexaoProjeto(Connection* conexao)
{
    FConexaoProjeto = conexao;
    for (Query* q : {qrPK.get(), qrUnqIXU.get(), sqlAux.get(), sqlLog.get(), cdsPesq.get()})
        q->SetConnection(conexao);
}

void TdmLog::BDLogBeforeConnect(Connection& c)
{
    // The year comes from the installation file; a blank or invalid year is an error, not 2015.
    const QString arquivo = QStringLiteral("ZOMP") + QString::number(AnoInstalacao()) + QStringLiteral(".FDB");
    // The trial opening uses path code "D", while the database text set below uses "B". With the
    // year 2024 the file is ZOMP2024.FDB. Throwing here stops the connect before the parameters
    // are touched; they are filled in again at each connect, so a changed year or login takes
    // effect at the next one.
    if (!AbreConexaoFB(arquivo, QStringLiteral("D")))
        throw DbError(DbError::Kind::ConnectFailed,
                      QStringLiteral("Base de Dados do sistema não encontrada ") + arquivo + QStringLiteral("!!! Verifique..."));
    const LoginBanco login = Instalacao::Login();
    ConnectionParams& p = c.params();
    p.database = RetornaCaminho(QStringLiteral("B")) + arquivo;
    p.user = login.usuario;
    p.password = login.senha;
    p.charset = QStringLiteral("WIN1252");
}

void TdmLog::BDLogAfterConnect(Connection& c)
{
    // Without a client record the session simply starts without a database context.
    if (Tdm* d = dmPtr(); d && d->CadCli)
        d->CadCli->setContextoDB(&c);
}

bool TdmLog::estruturaDB()
{
    Tdm* d = dmPtr();
    return d && d->CadCli && d->CadCli->EstruturaDB();
}

int TdmLog::dbSessao()
{
    Tdm* d = dmPtr();
    // The && binds tighter than the conditional, so -1 is the answer when either the central
    // module or the client record is absent.
    return d && d->CadCli ? d->CadCli->GetDB() : -1;
}

QString TdmLog::FiltraDB(const QString& alias, const QString& conector)
{
    Tdm* d = dmPtr();
    return d && d->CadCli ? d->CadCli->FiltraDB(alias, conector) : QString();
}

QString TdmLog::GetEnvVarValue(const QString& nome)
{
    return LeVariavelAmbiente(nome);
}

QString TdmLog::camIniUsr()
{
    const QString programa = PastaPrograma();
    try {
        // Only the program folder's installation file answers for terminal services.
        const QStringList ini = QDir(programa).entryList({QStringLiteral("ZOMP.INI")}, QDir::Files);
        const bool terminal = !ini.isEmpty()
                              && IniFile(programa + ini.first())
                                         .ReadString(QStringLiteral("ZOMP"), QStringLiteral("TERMINAL_SERVICES"),
                                                     QStringLiteral("N"))
                                         .trimmed()
                                     == u"S";
        if (!terminal || !programa.toUpper().contains(QStringLiteral("ZOMP")))
            return programa;
        // The installation level only for the maker's own network domain.
        const QString pasta = PastaUsuarioTerminal(QStringLiteral("system.ini"), false);
        // An empty answer falls back to the program folder, as do exceptions derived from
        // std::exception, so the caller gets a folder in these cases too.
        return pasta.isEmpty() ? programa : pasta;
    } catch (const std::exception&) {
        return programa;
    }
}

void TdmLog::logEstruturaDB()
{
    sqlLog->Close();
    const QString caminho = ProgramPath();
    // Path, file name and version go in as literals in the order of the last three columns,
    // CAMINHOARQ, NOMEARQ and VERSAOARQ. The closing parenthesis ends the VALUES list that both
    // statements below leave open.
    const QString programa = QuotedStr(caminho.trimmed()) + QStringLiteral(", ")
                             + QuotedStr(QFileInfo(caminho).fileName().trimmed()) + QStringLiteral(", ")
                             + QuotedStr(VersaoSistema(QString()).trimmed()) + QLatin1Char(')');
    // These are the six values from USUARIO to SQL, in column order; the trailing comma joins them
    // to the program literals. Changing the order here means changing both column lists.
    const QString valores = QStringLiteral("TRIM(SUBSTRING(TRIM(:USUARIO) FROM 1 FOR 255)), "
                                           "TRIM(SUBSTRING(TRIM(:CPF) FROM 1 FOR 18)), :ACAO, :TABELA, :LOG, :SQL,");
    const bool multi = estruturaDB();
    if (multi)
        sqlLog->SetSQL(QStringLiteral("INSERT INTO LOG_DB (PK_LOG_DB, DB, USUARIO, CPF, ACAO, TABELA, LOG, SQL, CAMINHOARQ, "
                                      "NOMEARQ, VERSAOARQ) VALUES (:PK_LOG_DB, :DB, ")
                       + valores + programa);
    else
        sqlLog->SetSQL(QStringLiteral("INSERT INTO LOG_DB (USUARIO, CPF, ACAO, TABELA, LOG, SQL, CAMINHOARQ, NOMEARQ, "
                                      "VERSAOARQ) VALUES (")
                       + valores + programa);
    // Parameters a caller does not fill stay null. RegistraLog relies on this for :SQL, which it
    // never sets.
    for (int i = 0; i < sqlLog->ParamCount(); ++i)
        sqlLog->Params(i).Clear();
    if (multi) {
        sqlLog->ParamByName(QStringLiteral("PK_LOG_DB")).SetAsInteger(-1);
        // The value cannot be the -1 of a missing client record here, because estruturaDB() has
        // already required that record.
        sqlLog->ParamByName(QStringLiteral("DB")).SetAsInteger(dbSessao());
    }
}

bool TdmLog::logPorTriggers()
{
    Tdm* d = dmPtr();
    Connection* central = d ? d->Conexao.get() : nullptr;
    // While the central connection is closed nothing can be examined, so the last answer stands;
    // before any examination that is false.
    if (!central || !central->connected())
        return vLogPorTriggers;
    dmConexaoLogPorTriggers = central;
    const QString caminho = central->params().database.trimmed();
    // The catalogue is read only when the database path differs from the one last examined, so a
    // run of entries on one database costs a single query. The answer is then kept until the path
    // changes.
    if (caminho != vCamCnxDataBase) {
        vCamCnxDataBase = caminho;
        vLogPorTriggers = !central->selectOne(QStringLiteral("SELECT FIRST 1 RDB$TRIGGER_NAME AS TRIGGER_NAME FROM RDB$TRIGGERS "
                                                             "WHERE RDB$TRIGGER_NAME = 'TLOG_CADCLI'"))
                               .isEmpty();
    }
    // The context is set again on each call, not just on detection, so it carries the current
    // ZOMP_Usuario. BDLog is closed because entries no longer pass through it.
    if (vLogPorTriggers) {
        TLogDB::GetInstance(central)->iniciaLog().logNomeUsuarioZOMP(ZOMP_Usuario);
        BDLog->close();
    }
    return vLogPorTriggers;
}

// Parameters are cast to a wide text so that a name longer than the column finds nobody instead of failing.
Row TdmLog::buscaSenha(const QString& colunas, const QString& condicao, const ParamList& params)
{
    // A closed connection gives an empty row, which callers treat as "not found"; the look-up does
    // not connect by itself.
    Connection* c = sqlAux->GetConnection();
    if (!c || !c->connected())
        return Row();
    // The condition is put in parentheses so that the entity filter applies to the whole of it.
    // With several matching users, the descending order puts a filled CPF ahead of a null one, and
    // FIRST 1 takes it.
    return c->selectOne(QStringLiteral("SELECT FIRST 1 ") + colunas + QStringLiteral(" FROM SENHA WHERE (") + condicao
                            + QStringLiteral(") ") + FiltraDB(QString(), QStringLiteral("AND"))
                            + QStringLiteral("ORDER BY CPF DESC"),
                        params);
}

QVariant TdmLog::getUsuarioCPF(const QString& usuario, const QString& cpf)
{
    // A usable CPF from the caller wins without a query and replaces the cached user.
    if (cpfValido(cpf)) {
        vUsuarioAtivo = usuario.trimmed();
        vUsuarioCPF = cpf.trimmed();
        return vUsuarioCPF;
    }
    const QString nome = usuario.trimmed().toUpper();
    const Connection* c = sqlAux->GetConnection();
    // The cache is also kept for a failed search: the name is stored with a blank CPF, so the same
    // user is not looked up again at each entry. After "Ana ", a call with "ANA" compares equal
    // and skips the query. With the connection closed the cache stays untouched, and a later call
    // can still search.
    if (vUsuarioAtivo.toUpper() != nome && c && c->connected()) {
        vUsuarioAtivo = usuario.trimmed();
        vUsuarioCPF.clear();
        // Exact match: a name with LIKE wildcards must not find another user.
        const Row r = buscaSenha(QStringLiteral("CPF"), QStringLiteral("TRIM(UPPER(NOME)) = CAST(:NOME AS VARCHAR(1000))"),
                                 {{QStringLiteral("NOME"), nome}});
        if (!r.isEmpty()) {
            const QString achado = dbvalue::toString(r.value(QStringLiteral("CPF")));
            if (cpfValido(achado)) {
                vUsuarioCPF = achado.trimmed();
                return vUsuarioCPF;
            }
        }
    }
    // The name is compared again because a closed connection leaves the previous user in the
    // cache, whose CPF must not be given to someone else.
    if (vUsuarioAtivo.toUpper() == nome && cpfValido(vUsuarioCPF))
        return vUsuarioCPF;
    // The invalid QVariant stands for "no CPF" and is passed on as the value of the :CPF
    // parameter.
    return QVariant();
}

// Works from the most complete information to the least: name with CPF needs no query, then login
// with CPF, login with name, login alone and name alone. A look-up without a row falls through to
// the next, and the first success ends the search. If none succeeds, the cached user stays as it
// was.
void TdmLog::setUsuarioCPF(const QString& login, const QString& nome, const QString& cpf)
{
    const QString l = login.trimmed();
    const QString n = nome.trimmed();
    const bool temCpf = cpfValido(cpf);
    // A CPF that does not count is stored as blank, so the CPF of the previous user cannot remain
    // beside the new name.
    const auto guarda = [this](const QString& usuario, const QString& c) {
        vUsuarioAtivo = usuario.trimmed();
        vUsuarioCPF = cpfValido(c) ? c.trimmed() : QString();
    };
    if (!n.isEmpty() && temCpf) {
        guarda(n, cpf);
        return;
    }
    // The login is matched with its letter case, while the name is compared in upper case on both
    // sides, which is why n.toUpper() is passed with porNome.
    const QString porLogin = QStringLiteral("TRIM(LOGIN) = CAST(:LOGIN AS VARCHAR(1000))");
    const QString porNome = QStringLiteral("UPPER(TRIM(NOME)) = CAST(:NOME AS VARCHAR(1000))");
    if (!l.isEmpty() && temCpf) {
        const Row r = buscaSenha(QStringLiteral("NOME"), porLogin, {{QStringLiteral("LOGIN"), l}});
        if (!r.isEmpty()) {
            guarda(dbvalue::toString(r.value(QStringLiteral("NOME"))), cpf);
            return;
        }
    }
    if (!l.isEmpty() && !n.isEmpty()) {
        const Row r = buscaSenha(QStringLiteral("CPF"), porLogin + QStringLiteral(" AND ") + porNome,
                                 {{QStringLiteral("LOGIN"), l}, {QStringLiteral("NOME"), n.toUpper()}});
        if (!r.isEmpty()) {
            guarda(n, dbvalue::toString(r.value(QStringLiteral("CPF"))));
            return;
        }
    }
    // Reached also when login and name did not match together; the login then decides, and the
    // name cached is the one in SENHA, not the one given.
    if (!l.isEmpty()) {
        const Row r = buscaSenha(QStringLiteral("NOME, CPF"), porLogin, {{QStringLiteral("LOGIN"), l}});
        if (!r.isEmpty()) {
            guarda(dbvalue::toString(r.value(QStringLiteral("NOME"))), dbvalue::toString(r.value(QStringLiteral("CPF"))));
            return;
        }
    }
    if (!n.isEmpty()) {
        const Row r = buscaSenha(QStringLiteral("CPF"), porNome, {{QStringLiteral("NOME"), n.toUpper()}});
        if (!r.isEmpty())
            guarda(n, dbvalue::toString(r.value(QStringLiteral("CPF"))));
    }
}

void RegistraLog(const QString& usuario, const QString& cpf, const QString& texto, TAcao acao)
{
    TdmLog* m = dmLogPtr();
    if (!m)
        return;
    // In trigger mode usuario and cpf are not used: the user was set in the audit context by
    // logPorTriggers, which also set the connection used here.
    if (m->logPorTriggers()) {
        TLogDB::GetInstance(m->dmConexaoLogPorTriggers)->addTextoLog(texto, CodigoTrigger(acao), -1);
        return;
    }
    // Rebuilding per entry clears the values of the previous one and picks up a change of
    // structure or entity since then.
    m->logEstruturaDB();
    // Connected before the CPF look-up, so that the first entry of a user gets its CPF too.
    if (Connection* c = m->sqlLog->GetConnection(); c && !c->connected())
        c->open();
    m->sqlLog->ParamByName(QStringLiteral("USUARIO")).SetAsString(usuario.trimmed().left(255));
    m->sqlLog->ParamByName(QStringLiteral("CPF")).SetValue(m->getUsuarioCPF(usuario, cpf));
    m->sqlLog->ParamByName(QStringLiteral("ACAO")).SetAsString(TextoAcao(acao));
    m->sqlLog->ParamByName(QStringLiteral("TABELA")).Clear();
    m->sqlLog->ParamByName(QStringLiteral("LOG")).SetAsString(texto);
    m->sqlLog->ExecSQL();
}

void RegistraLog(const QString& usuario, const QString& texto, TAcao acao)
{
    // The empty CPF does not count as given, so it is resolved from the cache or from SENHA.
    RegistraLog(usuario, QString(), texto, acao);
}
