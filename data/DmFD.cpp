/*
 * Holds the FireDAC-side data module: its connections, the queries bound to the main one, and the
 * routines that save cached changes. A connection gets its database, user and password only when
 * it opens, from handlers that read the central module Tdm, so Tdm must exist by then. Saving
 * applies a query's pending changes inside a transaction, keeps them in the query's log until the
 * commit, and drops them after a rollback. The module is reached through a global pointer
 * registered with SetDmFD. The free functions at the end prepare connections that do not depend on
 * this module.
 */
#include "data/DmFD.h"

#include "data/AppException.h"
#include "data/Caminhos.h"
#include "data/LogDB.h"
#include "data/Tdm.h"
#include "platform/db/DbError.h"
#include "platform/rtl/IniFile.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace {
// Not an owner: SetDmFD stores the address, and the destructor clears it if it still points to the
// instance being destroyed.
TDmFD* g_dmfd = nullptr;

// For the connection handlers, which cannot work without the central credentials and so fail here
// with a DbError. Code that can go on without the central module asks dmPtr() and tests for null.
Tdm& central()
{
    Tdm* d = dmPtr();
    if (!d)
        throw DbError(DbError::Kind::ConnectFailed, QStringLiteral("Módulo de dados central não criado."));
    return *d;
}

// Database text of the exercise ANO + delta from section ZOMP of the installation INI file:
// Servidor + ":" + Caminho_Base_Dados + "ARQ" + ano + separator + "ZOMP" + ano + ".FDB" (no server
// part when Servidor is blank: a local database).
QString textoBaseIni(int delta)
{
    // With year 2024, delta -1, Servidor "srv" and Caminho_Base_Dados "C:\DADOS\", the result is
    // "srv:C:\DADOS\ARQ2023\ZOMP2023.FDB". Nothing is put between the base folder and "ARQ", so
    // the setting must end with its own separator. Only the exact text "LINUX" selects "/".
    const QString ano = QString::number(AnoInstalacao() + delta);
    const IniFile ini(ArquivoIniInstalacao());
    const QString sec = QStringLiteral("ZOMP");
    const QString servidor = ini.ReadString(sec, QStringLiteral("Servidor"), QString());
    const QString so = ini.ReadString(sec, QStringLiteral("SO_Servidor"), QStringLiteral("WINDOWS"));
    const QString sep = so == QLatin1String("LINUX") ? QStringLiteral("/") : QStringLiteral("\\");
    const QString caminho = ini.ReadString(sec, QStringLiteral("Caminho_Base_Dados"), QString()) + QStringLiteral("ARQ")
                            + ano + sep + QStringLiteral("ZOMP") + ano + QStringLiteral(".FDB");
    return servidor.trimmed().isEmpty() ? caminho : servidor + QLatin1Char(':') + caminho;
}

// The connection's database text made from the server, port and database of a database text.
QString textoDaConexao(const QString& textoBase)
{
    const TextoBaseFB t = SeparaTextoBase(textoBase);
    DatabaseText d;
    d.host = t.Server;
    d.port = t.Port;
    d.path = t.Database;
    return d.toString();
}

// A DbError gives its own message; the text of other exceptions is read as UTF-8, which is how
// EInstalacao stores it.
QString textoDe(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        return db->message();
    return QString::fromUtf8(e.what());
}

// A DbError with the text given, keeping the kind and status codes of the error it replaces.
DbError erroCom(const std::exception& e, const QString& texto)
{
    // Callers can still tell errors apart by kind and codes after the text is replaced; an
    // exception that is not a DbError becomes Generic, without codes.
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        return DbError(db->kind(), texto, db->iscCodes(), db->sqlCode());
    return DbError(DbError::Kind::Generic, texto);
}

// Applies a query's pending changes, keeping them in its log until the transaction ends; the
// number of errors reported (0 or 1: a query's changes are written all or none). The first error is
// kept in `primeiro`.
int aplica(Query& q, std::unique_ptr<DbError>& primeiro)
{
    // Only DbError is counted. Another exception leaves this function and is handled by the catch
    // of the SalvarQuery that called it.
    try {
        q.ApplyUpdates(ChangeLog::KeepUntilCommit);
        return 0;
    } catch (const DbError& e) {
        if (!primeiro)
            primeiro = std::make_unique<DbError>(e);
        return 1;
    }
}

// After a rollback every query drops its pending changes (those written in the transaction too)
// and shows its rows as they were read.
void desfaz(const std::vector<Query*>& querys)
{
    // Each query has its own try, so one that fails to cancel does not stop the others from being
    // restored. Null entries are skipped.
    for (Query* q : querys) {
        try {
            if (q && q->UpdatesPending())
                q->CancelUpdates();
        } catch (...) {
        }
    }
}

// Undoes the open transaction after a failure that the caller reports; a rollback that fails too
// is only logged, the first failure being the one to report.
void rollbackSilencioso(Connection& c)
{
    try {
        if (c.inTransaction())
            c.rollback();
    } catch (const std::exception& e) {
        EscreveLog(QStringLiteral("TDmFD: rollback falhou: ") + textoDe(e));
    }
}

// Gives the target the central client query's SQL, calculated fields and calculation handler. It
// runs once, during construction, so the central module must already exist by then; otherwise the
// target is left without SQL.
void copiaClienteCentral(TFDQuery& alvo)
{
    Tdm* d = dmPtr();
    if (!d || !d->cdscliente)
        return;
    const Query& origem = *d->cdscliente;
    alvo.SetSQL(origem.SQL());
    for (const FieldDef& def : origem.FieldDefs())
        if (def.calculated)
            alvo.AddCalcField(def.name, def.type, def.size, def.scale);
    alvo.OnCalcFields = origem.OnCalcFields;
}
} // namespace

TextoBaseFB SeparaTextoBase(const QString& texto)
{
    const DatabaseText d = DatabaseText::parse(texto);
    return {d.host, d.port, d.path};
}

// For callers that need the module: throws when none is registered, where DmFDPtr returns null
// instead.
TDmFD& DmFD()
{
    if (!g_dmfd)
        throw std::logic_error("Módulo de dados FireDAC (TDmFD) não criado.");
    return *g_dmfd;
}

TDmFD* DmFDPtr()
{
    return g_dmfd;
}

// Takes no ownership and frees nothing; a previously registered instance is simply replaced.
void SetDmFD(TDmFD* instancia)
{
    g_dmfd = instancia;
}

// The connections come first because the queries below keep a pointer to FDCnx. The handlers
// capture `this`, so the module must stay at one address and outlive its connections.
TDmFD::TDmFD()
    : FDCnx(std::make_unique<TFDConnection>())
    , FDCnxAnt(std::make_unique<TFDConnection>())
    , FDCnxTcePcasp(std::make_unique<TFDConnection>())
{
    FDCnx->beforeConnect = [this](Connection& c) { FDCnxBeforeConnect(c); };
    FDCnx->afterConnect = [this](Connection& c) { FDCnxAfterConnect(c); };
    FDCnxAnt->beforeConnect = [this](Connection& c) { FDCnxAntBeforeConnect(c); };
    FDCnxAnt->afterConnect = [this](Connection& c) { FDCnxAntAfterConnect(c); };
    FDCnxTcePcasp->beforeConnect = [this](Connection& c) { FDCnxTcePcaspBeforeConnect(c); };

    // An empty SQL text leaves the query without a statement, to be given one before it is opened.
    auto consulta = [this](const QString& nome, const QString& sql) {
        auto q = std::make_unique<TFDQuery>(FDCnx.get());
        q->Name = nome;
        if (!sql.isEmpty())
            q->SetSQL(sql);
        return q;
    };
    qryAux = consulta(QStringLiteral("qryAux"), QString());
    qryAux2 = consulta(QStringLiteral("qryAux2"), QString());
    QRATUALIZA = consulta(QStringLiteral("QRATUALIZA"), QString());
    cdsCliente = consulta(QStringLiteral("cdsCliente"), QString());
    copiaClienteCentral(*cdsCliente);
    cdsEmpresa = consulta(QStringLiteral("cdsEmpresa"), QStringLiteral("select * from TABEMPRESA"));
    cdsLogo = consulta(QStringLiteral("cdsLogo"), QStringLiteral("select * from LOGO"));
    // COALESCE lets a null DB be compared: PRM_DB = -1 finds the company rows whose DB is null.
    // FIRST 1 holds the subquery to the single row Firebird accepts there, and CADCLI_EMPRESA is
    // null when no client row has the same DB.
    FDQryTabEmpresaCadCli_consulta = consulta(
        QStringLiteral("FDQryTabEmpresaCadCli_consulta"),
        QStringLiteral("SELECT E.DB, E.EMPRESA, E.NOME, E.TIPO, "
                       "(SELECT FIRST 1 C.EMPRESA FROM CADCLI C WHERE COALESCE(C.DB, -1) = COALESCE(E.DB, -1)) "
                       "AS CADCLI_EMPRESA "
                       "FROM TABEMPRESA E WHERE E.EMPRESA = :PRM_EMPRESA AND COALESCE(E.DB, -1) = :PRM_DB"));
    DataModuleCreate();
}

TDmFD::~TDmFD()
{
    // Cleared before the components go, so DmFDPtr answers null during the teardown. If another
    // instance has been registered meanwhile, its pointer stays.
    if (g_dmfd == this)
        g_dmfd = nullptr;
    DataModuleDestroy();
}

void TDmFD::DataModuleDestroy()
{
    FreeAndNilAllComponents();
}

// Queries are released before the connections because they point to FDCnx. Resetting an empty
// pointer does nothing, so a second call is harmless, but afterwards the methods that use the
// connections can no longer be called.
void TDmFD::FreeAndNilAllComponents()
{
    FDQryTabEmpresaCadCli_consulta.reset();
    cdsLogo.reset();
    cdsEmpresa.reset();
    cdsCliente.reset();
    QRATUALIZA.reset();
    qryAux2.reset();
    qryAux.reset();
    FDCnxTcePcasp.reset();
    FDCnxAnt.reset();
    FDCnx.reset();
}

// ---------------------------------------------------------------------------------------------
// Connection events

void TDmFD::ConfiguraConexao(Connection& alvo, const QString& textoBase, bool trimChar)
{
    // Starts from the target's own parameters, so the ones not set here keep their values. Server,
    // port and path come from the text given, user and password from the central connection; the
    // character set is fixed and not taken from the central one.
    const ConnectionParams& origem = central().Conexao->params();
    ConnectionParams p = alvo.params();
    p.database = textoDaConexao(textoBase);
    p.user = origem.user;
    p.password = origem.password;
    p.charset = QStringLiteral("WIN1252");
    p.trimChar = trimChar;
    alvo.params() = p;
}

void TDmFD::FDCnxBeforeConnect(Connection& Sender)
{
    // The central connection is opened before its database text is read, so this connection
    // follows the database the central one is really using. Only when that text is blank is the
    // path built from the INI file for the current exercise.
    Tdm& d = central();
    if (!d.Conexao->connected())
        d.Conexao->open();
    QString texto = d.Conexao->params().database;
    if (texto.trimmed().isEmpty())
        texto = textoBaseIni(0);
    ConfiguraConexao(Sender, texto, true);
}

void TDmFD::FDCnxAntBeforeConnect(Connection& Sender)
{
    Tdm& d = central();
    // Tag 1 means AbreConexaoAnoAnterior has just put a path into the parameters, which must be
    // kept; otherwise the central previous-year connection gives it. A blank text falls back to
    // the INI path of the exercise before the installation's.
    QString texto = FDCnxAnt->Tag == 1 ? Sender.params().database : d.ConexaoAnt->params().database;
    if (texto.trimmed().isEmpty())
        texto = textoBaseIni(-1);
    ConfiguraConexao(Sender, texto, Sender.params().trimChar);
}

// Mixes two sources: the database of ConexaoPCASP with the user, password and character set of the
// main central connection. Unlike the other two handlers it has no INI fallback and leaves
// trimChar as it was.
void TDmFD::FDCnxTcePcaspBeforeConnect(Connection& Sender)
{
    Tdm& d = central();
    const ConnectionParams& origem = d.Conexao->params();
    ConnectionParams& p = Sender.params();
    p.database = textoDaConexao(d.ConexaoPCASP->params().database);
    p.user = origem.user;
    p.password = origem.password;
    p.charset = origem.charset;
}

// Shared by the current and previous-year connections. It does without the central module when
// there is none. setContextoDB stands outside the try, so an exception from it leaves this method,
// while a failure of the log context is only written to the log.
void TDmFD::PosConexao(Connection& Sender)
{
    Tdm* d = dmPtr();
    if (d && d->CadCli)
        d->CadCli->setContextoDB(&Sender);
    try {
        TLogDB::GetInstance(&Sender)->iniciaLog().logNomeUsuarioZOMP(ZOMP_Usuario);
    } catch (const std::exception& e) {
        // the audit context never prevents the connection
        EscreveLog(QStringLiteral("TDmFD: contexto de auditoria não definido: ") + textoDe(e));
    }
}

void TDmFD::FDCnxAfterConnect(Connection& Sender)
{
    PosConexao(Sender);
}

void TDmFD::FDCnxAntAfterConnect(Connection& Sender)
{
    PosConexao(Sender);
}

// Probes before touching FDCnxAnt: false means the probe failed and the connection is as it was,
// while a failure of the real opening is thrown. With AnoANT "2023" and PathAnoANT "2" the probe
// gets code "DA2", which it turns into "BA2", the same code used below to build the path of
// ZOMP2023.FDB.
bool TDmFD::AbreConexaoAnoAnterior(const QString& AnoANT, const QString& PathAnoANT, bool /*MostraMSG*/)
{
    const QString arquivo = QStringLiteral("ZOMP") + AnoANT + QStringLiteral(".FDB");
    if (!AbreConexaoFB(arquivo, QStringLiteral("DA") + PathAnoANT))
        return false;
    // Closed first because the parameters are used at the next opening, and the handler that
    // completes them must run again for the new path.
    FDCnxAnt->close();
    FDCnxAnt->params().database = RetornaCaminho(QStringLiteral("BA") + PathAnoANT) + arquivo;
    // Set only around this opening and put back to 0 on both ways out. Left at 1, later openings
    // would keep this path instead of following the central previous-year connection.
    FDCnxAnt->Tag = 1;
    try {
        FDCnxAnt->open();
    } catch (...) {
        FDCnxAnt->Tag = 0;
        throw;
    }
    FDCnxAnt->Tag = 0;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Saving cached updates

bool TDmFD::SalvarQuery(Connection& Conexao, const std::vector<Query*>& Querys, int /*ApplyUpdates*/)
{
    try {
        if (!Conexao.inTransaction())
            Conexao.startTransaction();
        int erros = 0;
        std::unique_ptr<DbError> primeiro;
        // The loop goes on after an error, so the remaining queries are tried as well; a single
        // error is enough to undo them all.
        for (Query* q : Querys)
            if (q && q->UpdatesPending())
                erros += aplica(*q, primeiro);
        if (erros != 0) {
            rollbackSilencioso(Conexao);
            desfaz(Querys);
            return false;
        }
        // The logs are cleared only after the commit succeeds. In the opposite order a failed
        // commit would leave the queries with no pending changes to cancel.
        Conexao.commit();
        for (Query* q : Querys)
            if (q)
                q->CommitUpdates();
        return true;
    } catch (const std::exception& e) {
        // If the transaction could not even start, nothing was written and the queries keep their
        // pending changes for another attempt.
        if (Conexao.inTransaction()) {
            rollbackSilencioso(Conexao);
            desfaz(Querys);
        }
        throw erroCom(e, QStringLiteral("<b>Lugar</b>: Classe %1 \r<b>M?todo:</b> %2\r<b>Descri??o do Erro:</b> \r")
                                 .arg(QStringLiteral("TDmFD"), QStringLiteral("SalvarQuery"))
                             + textoDe(e));
    }
}

// Saves one query in a transaction that it commits itself. With nothing pending it returns true at
// once and leaves the connection alone, so a transaction the caller had open stays open. `pSilent`
// turns each failure, a missing connection included, into false without giving the reason.
bool TDmFD::SalvarQuery(Query& pQuery, int /*pApplyUpdates*/, bool pSilent)
{
    try {
        Connection* c = pQuery.GetConnection();
        if (!c)
            throw DbError(DbError::Kind::Usage, QStringLiteral("%1: Conex?o n?o foi definida").arg(pQuery.Name));
        if (!pQuery.UpdatesPending())
            return true;
        try {
            if (!c->inTransaction())
                c->startTransaction();
        } catch (const std::exception& e) {
            throw erroCom(e, QStringLiteral("%1 - Connection: %2").arg(pQuery.Name, textoDe(e)));
        }
        try {
            std::unique_ptr<DbError> primeiro;
            const int erros = aplica(pQuery, primeiro);
            // This is caught just below and gets the query's name once more: for qryAux the text
            // begins "qryAux: qryAux(1) - ApplyUpdates". The kind and codes of the first database
            // error are carried through both steps.
            if (erros != 0)
                throw erroCom(*primeiro, QStringLiteral("%1(%2) - ApplyUpdates: Erro ao aplicar as mudan?as")
                                             .arg(pQuery.Name)
                                             .arg(erros));
            c->commit();
            pQuery.CommitUpdates();
            return true;
        } catch (const std::exception& e) {
            // Guarded on its own so that a failing cancel neither prevents the rollback nor hides
            // the error being reported.
            try {
                pQuery.CancelUpdates();
            } catch (...) {
            }
            rollbackSilencioso(*c);
            throw erroCom(e, QStringLiteral("%1: %2").arg(pQuery.Name, textoDe(e)));
        }
    } catch (...) {
        if (pSilent)
            return false;
        throw;
    }
}

// Each query is committed separately, and the first failure ends the loop by false or by
// exception. Those saved before it stay saved; use the overload that takes a connection when they
// must succeed or fail together.
bool TDmFD::SalvarQuery(const std::vector<Query*>& pQuerys, int pApplyUpdates, bool pSilent)
{
    for (Query* q : pQuerys)
        if (q && !SalvarQuery(*q, pApplyUpdates, pSilent))
            return false;
    return true;
}

// Commits or rolls back the whole transaction of FDCnx, including work done earlier in one the
// caller had left open. The error of the command is rethrown as it came.
void TDmFD::ExecDireto(const QString& Comando, bool /*gLog*/)
{
    try {
        if (!FDCnx->inTransaction())
            FDCnx->startTransaction();
        FDCnx->execute(Comando);
        FDCnx->commit();
    } catch (...) {
        rollbackSilencioso(*FDCnx);
        throw;
    }
}

// ---------------------------------------------------------------------------------------------
// Helpers

std::unique_ptr<TFDQuery> TDmFD::CriaFDQuery()
{
    // The caller owns the query but must release it before the module, whose connection it uses.
    // With cached updates, edits wait in the query until a SalvarQuery writes them.
    auto q = std::make_unique<TFDQuery>(FDCnx.get());
    q->CachedUpdates = true;
    return q;
}

// Refreshes FCliente from the first client row the central filter lets through, with the script
// number read from VERSAO in the same statement. When no row comes back, the former values stay.
void TDmFD::AtualizaCliente()
{
    auto q = CriaFDQuery();
    QString sql = QStringLiteral("SELECT C.*, (SELECT FIRST 1 V.NROSCRIPT FROM VERSAO V) AS NROSCRIPT FROM CADCLI C");
    if (Tdm* d = dmPtr(); d && d->CadCli)
        sql += d->CadCli->FiltraDB(QStringLiteral("C"), QStringLiteral("WHERE"));
    q->SetSQL(sql);
    q->Open();
    const std::vector<std::pair<const char*, std::function<void(const Field&)>>> campos = {
        {"CGC", [this](const Field& f) { FCliente.CGC = f.AsString(); }},
        {"CLNT1", [this](const Field& f) { FCliente.CLNT1 = f.AsString(); }},
        {"CLNT2", [this](const Field& f) { FCliente.CLNT2 = f.AsString(); }},
        {"CLNT3", [this](const Field& f) { FCliente.CLNT3 = f.AsString(); }},
        {"CID", [this](const Field& f) { FCliente.CID = f.AsString(); }},
        {"ENDERE", [this](const Field& f) { FCliente.ENDERE = f.AsString(); }},
        {"MEXER", [this](const Field& f) { FCliente.MEXER = f.AsString(); }},
        {"EMPRESA", [this](const Field& f) { FCliente.EMPRESA = f.AsInteger(); }},
        {"NROSCRIPT", [this](const Field& f) { FCliente.NROSCRIPT = f.AsInteger(); }},
    };
    if (q->IsEmpty())
        return;
    // Fields are copied one by one, so a column the database lacks is skipped and one that fails
    // to convert shows a message; in both cases the others are still filled.
    for (const auto& [nome, guarda] : campos) {
        const Field* f = q->FindField(QLatin1String(nome));
        if (!f)
            continue;
        try {
            guarda(*f);
        } catch (const std::exception&) {
            ShowMessage(QStringLiteral("Erro ao Preencher Cliente (FireDAC)"));
        }
    }
}

// Both sides are compared in upper case, so the case of module and parameter does not matter. The
// default is returned unless exactly one row matches: a duplicated parameter gives the default, as
// a missing one does. Database errors reach the caller.
QString TDmFD::BuscaParametro(const QString& pModulo, const QString& pParametro, const QString& pPadrao)
{
    QString resultado = pPadrao;
    auto q = CriaFDQuery();
    q->SetSQL(QStringLiteral("SELECT VALOR FROM CONFIG_ZOMP WHERE UPPER(MODULO) = :MODULO AND UPPER(PARAMETRO) = :PARAMETRO"));
    q->ParamByName(QStringLiteral("MODULO")).SetAsString(pModulo.toUpper());
    q->ParamByName(QStringLiteral("PARAMETRO")).SetAsString(pParametro.toUpper());
    q->Open();
    if (q->RecordCount() == 1)
        resultado = q->FieldByName(QStringLiteral("VALOR")).AsString();
    return resultado;
}

// Works only with a MemDataSet as target. The source is opened if needed and stays open; the
// target is closed for the copy and open again on success. Every failure, an exception included,
// gives a plain false.
bool TDmFD::CopyData(DataSet& pFrom, DataSet& pTo)
{
    try {
        auto* destino = dynamic_cast<MemDataSet*>(&pTo);
        if (!destino)
            return false;
        if (!pFrom.Active())
            pFrom.Open();
        if (pTo.Active())
            pTo.Close();
        destino->CopyFrom(pFrom);
        if (!pTo.Active())
            pTo.Open();
        return true;
    } catch (...) {
        return false;
    }
}

// Statement that gathers action codes from four sources and writes them to TCEKV_TIPOACAO.
// MATCHING on the company and the four codes makes it repeatable: a known combination has its keys
// updated instead of being inserted again. The left joins keep codes that have no row in the
// lookup table, with a null key.
QString SqlCompletaTipoAcao()
{
    // The last source cuts the codes out of CFPRO_ANT by position: "12.361.0005.2010" gives
    // function "12", subfunction "361", program "0005" and project "2010", so the column must keep
    // that fixed layout. IS NOT DISTINCT FROM also joins rows whose DB is null on both sides.
    return QStringLiteral(
        "EXECUTE BLOCK AS\n"
        "DECLARE VARIABLE EMPRESA INTEGER;\n"
        "DECLARE VARIABLE PROGRAMA VARCHAR(20);\n"
        "DECLARE VARIABLE FUNCAO VARCHAR(20);\n"
        "DECLARE VARIABLE SUBFUNCAO VARCHAR(20);\n"
        "DECLARE VARIABLE PROJATIV VARCHAR(20);\n"
        "DECLARE VARIABLE FK_TABPROGRAMA INTEGER;\n"
        "DECLARE VARIABLE FK_TABFUNCAO INTEGER;\n"
        "DECLARE VARIABLE FK_TABSUBFUNCAO INTEGER;\n"
        "DECLARE VARIABLE FK_TABPROJATIV INTEGER;\n"
        "BEGIN\n"
        "  FOR SELECT EMPRESA, PROGRAMA, FUNCAO, SUBFUNCAO, PROJATIV,\n"
        "             FK_TABPROGRAMA, FK_TABFUNCAO, FK_TABSUBFUNCAO, FK_TABPROJATIV\n"
        "      FROM (\n"
        "        SELECT D.EMPRESA, D.PROGRAMA, D.FUNCAO, D.SUBFUNCAO, D.PROJATIV,\n"
        "               D.FK_TABPROGRAMA, D.FK_TABFUNCAO, D.FK_TABSUBFUNCAO, P.PK_TABPROJATIV AS FK_TABPROJATIV\n"
        "          FROM DESDIS D LEFT JOIN TABPROJATIV P ON P.PROJATIV = D.PROJATIV\n"
        "         WHERE D.EXTRA = 'N'\n"
        "        UNION\n"
        "        SELECT O.EMPRESA, O.PROGRAMA, O.FUNCAO, O.SUBFUNCAO, O.PROJATIV,\n"
        "               O.FK_TABPROGRAMA, O.FK_TABFUNCAO, O.FK_TABSUBFUNCAO, P.PK_TABPROJATIV\n"
        "          FROM DESORC O LEFT JOIN TABPROJATIV P ON P.PROJATIV = O.PROJATIV\n"
        "        UNION\n"
        "        SELECT A.EMPRESA, C.PROGRAMA, G.FUNCAO, H.SUBFUNCAO, D.PROJATIV,\n"
        "               C.PK_TABPROGRAMA, G.PK_TABFUNCAO, H.PK_TABSUBFUNCAO, D.PK_TABPROJATIV\n"
        "          FROM PLA_PPAACOES A\n"
        "          JOIN PLA_PPAPROG B ON B.PK_PLA_PPAPROG = A.FK_PLA_PPAPROG\n"
        "          JOIN TABPROGRAMA C ON C.PK_TABPROGRAMA = B.FK_TABPROGRAMA\n"
        "          JOIN TABFUNCAO G ON G.PK_TABFUNCAO = A.FK_TABFUNCAO\n"
        "          JOIN TABSUBFUNCAO H ON H.PK_TABSUBFUNCAO = A.FK_TABSUBFUNCAO\n"
        "          JOIN TABPROJATIV D ON D.PK_TABPROJATIV = A.FK_TABPROJATIV\n"
        "        UNION\n"
        "        SELECT F.EMPRESA, SUBSTRING(E.CFPRO_ANT FROM 8 FOR 4), SUBSTRING(E.CFPRO_ANT FROM 1 FOR 2),\n"
        "               SUBSTRING(E.CFPRO_ANT FROM 4 FOR 3), SUBSTRING(E.CFPRO_ANT FROM 13 FOR 4),\n"
        "               PP.PK_PPA_PROGRAMA, TF.PK_TABFUNCAO, TS.PK_TABSUBFUNCAO, PA.PK_TABPROJATIV\n"
        "          FROM DESPES E\n"
        "          JOIN DESDIS F ON F.FICHA = E.FICHA AND F.DB IS NOT DISTINCT FROM E.DB\n"
        "          LEFT JOIN TABPROJATIV PA ON PA.PROJATIV = SUBSTRING(E.CFPRO_ANT FROM 13 FOR 4)\n"
        "          LEFT JOIN PPA_PROGRAMA PP ON PP.PROGRAMA = SUBSTRING(E.CFPRO_ANT FROM 8 FOR 4)\n"
        "          LEFT JOIN TABFUNCAO TF ON TF.FUNCAO = SUBSTRING(E.CFPRO_ANT FROM 1 FOR 2)\n"
        "          LEFT JOIN TABSUBFUNCAO TS ON TS.SUBFUNCAO = SUBSTRING(E.CFPRO_ANT FROM 4 FOR 3)\n"
        "         WHERE E.CFPRO_ANT IS NOT NULL AND F.BALCO STARTING WITH '3211' AND F.EXTRA = 'S'\n"
        "      )\n"
        "      INTO :EMPRESA, :PROGRAMA, :FUNCAO, :SUBFUNCAO, :PROJATIV,\n"
        "           :FK_TABPROGRAMA, :FK_TABFUNCAO, :FK_TABSUBFUNCAO, :FK_TABPROJATIV\n"
        "  DO\n"
        "    UPDATE OR INSERT INTO TCEKV_TIPOACAO (EMPRESA, PROGRAMA, FUNCAO, SUBFUNCAO, PROJATIV,\n"
        "                                        FK_TABPROGRAMA, FK_TABFUNCAO, FK_TABSUBFUNCAO, FK_TABPROJATIV)\n"
        "    VALUES (:EMPRESA, :PROGRAMA, :FUNCAO, :SUBFUNCAO, :PROJATIV,\n"
        "            :FK_TABPROGRAMA, :FK_TABFUNCAO, :FK_TABSUBFUNCAO, :FK_TABPROJATIV)\n"
        "    MATCHING (EMPRESA, PROGRAMA, FUNCAO, SUBFUNCAO, PROJATIV);\n"
        "END");
}

// The deletions run before the filling, so they cannot remove rows written by this run. A
// statement that fails skips those after it, and the caller is not told.
void CompletaTipoAcao(Connection* c, bool removeIncompletas)
{
    try {
        TFDQuery q(c);
        if (removeIncompletas) {
            q.ExecSQL(QStringLiteral("DELETE FROM TCEKV_TIPOACAO WHERE PROGRAMA IS NULL OR TRIM(PROGRAMA) = ''"));
            q.ExecSQL(QStringLiteral("DELETE FROM TCEKV_TIPOACAO WHERE EMPRESA IS NULL"));
        }
        q.ExecSQL(SqlCompletaTipoAcao());
    } catch (const std::exception& e) {
        // No message for the user and whatever was done stays; the log says what failed.
        EscreveLog(QStringLiteral("TCEKV_TIPOACAO: códigos de ação não completados: ") + textoDe(e));
    }
}

void TDmFD::VerificaTipoAcao()
{
    // Passing false keeps the incomplete rows already in the table.
    CompletaTipoAcao(FDCnx.get(), false);
}

void TDmFD::ShowCarregando(bool Visible, const QString& Titulo, int Parte, int Total, int SizeLabel1)
{
    if (Tdm* d = dmPtr())
        d->ShowCarregando(Visible, Titulo, Parte, Total, SizeLabel1);
}

// Returns a copy, so the changes here do not reach the central connection, and later changes there
// do not reach the copy. Character set and trimming are those FDCnx gets.
ConnectionParams ConexaoDaSessao()
{
    ConnectionParams p = dm().Conexao->params();
    p.charset = QStringLiteral("WIN1252");
    p.trimChar = true;
    return p;
}

// Returns a connection still closed, owned by the caller and independent of TDmFD. The user's name
// is asked for when the connection opens, not when it is created, so whatever `aUsuario` refers to
// must live as long as the connection; an empty function gives an empty name.
std::unique_ptr<TFDConnection> ConexaoPropria(const ConnectionParams& aBase, int aNumeroDB,
                                              std::function<QString()> aUsuario)
{
    auto c = std::make_unique<TFDConnection>();
    c->setParams(aBase);
    c->afterConnect = [aNumeroDB, usuario = std::move(aUsuario)](Connection& cnx) {
        try {
            // The context belongs to the database session, so it is set again at each connection.
            cnx.execute(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('_DB', :VALOR)"),
                        {{QStringLiteral("VALOR"), QString::number(aNumeroDB)}});
        } catch (const DbError&) {
            // databases without the context procedure work without a context
        }
        try {
            TLogDB::GetInstance(&cnx)->iniciaLog().logNomeUsuarioZOMP(usuario ? usuario() : QString());
        } catch (...) {
            // the audit context never prevents the connection
        }
    };
    return c;
}
