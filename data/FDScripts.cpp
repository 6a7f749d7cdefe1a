/*
 * Runs maintenance jobs on one Firebird database from settings the caller fills in paramsConfig.
 * setParamsConfig splits the database text into server, port and path and configures the single
 * connection held by the object, so it has to be called again after that text changes. The
 * database version, the process list and the scripts use that connection; backup, restore, sweep,
 * validation and the server queries build a Services object per call from the same parsed parts.
 * Version results stay in getParams, script and service failures in separate error texts.
 */
#include "data/FDScripts.h"

#include "data/Instalacao.h"
#include "data/LogDB.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Script.h"
#include "platform/db/Services.h"
#include "platform/os/Os.h"
#include "platform/rtl/Strings.h"

#include <QFileInfo>
#include <QSet>

namespace {

// Columns: text looked for in the server's version string, description, short code and required
// client version. The first matching row wins, so a search text that also occurs in another
// release's string would hide the rows after it.
const QString kSiglasFD[][4] = {
    {QStringLiteral("FireBird 1.0"), QStringLiteral("FireBird 1.0"), QStringLiteral("FB10"), QString()},
    {QStringLiteral("FireBird 1.5"), QStringLiteral("FireBird 1.5"), QStringLiteral("FB15"), QString()},
    {QStringLiteral("FireBird 2.0"), QStringLiteral("FireBird 2.0"), QStringLiteral("FB20"), QString()},
    {QStringLiteral("FireBird 2.1"), QStringLiteral("FireBird 2.1"), QStringLiteral("FB21"), QString()},
    {QStringLiteral("FireBird 2.5"), QStringLiteral("FireBird 2.5"), QStringLiteral("FB25"), QStringLiteral("2.5.9.27139")},
    {QStringLiteral("FireBird 3.0"), QStringLiteral("FireBird 3.0"), QStringLiteral("FB30"), QString()},
    {QStringLiteral("FireBird 4.0"), QStringLiteral("FireBird 4.0"), QStringLiteral("FB40"), QString()},
    {QStringLiteral("FireBird 5.0"), QStringLiteral("FireBird 5.0"), QStringLiteral("FB50"), QStringLiteral("5.0.0.0")},
};

// One on-disk structure number with the description and short code getVrsDB reports for it; the
// number is compared as whole text.
struct OdsFD {
    const char* ods;
    const char* descricao;
    const char* sigla;
};
// Two structure numbers may share a release: 12.0 and 12.2 both give FB30. A number absent here,
// such as 12.1, keeps the generic texts getVrsDB prepares before the search.
constexpr OdsFD kOds[] = {
    {"10.0", "FireBird 1.0", "FB10"}, {"10.1", "FireBird 1.5", "FB15"}, {"11.0", "FireBird 2.0", "FB20"},
    {"11.1", "FireBird 2.1", "FB21"}, {"11.2", "FireBird 2.5", "FB25"}, {"12.0", "FireBird 3.0", "FB30"},
    {"12.2", "FireBird 3.0", "FB30"},
    {"13.0", "FireBird 4.0", "FB40"}, {"13.1", "FireBird 5.0", "FB50"},
};

// Messages pile up in one text with a carriage return between them; the empty test keeps the first
// from starting with a separator.
void acrescentaErro(QString& erro, const QString& texto)
{
    if (!erro.isEmpty())
        erro += QLatin1Char('\r');
    erro += texto;
}

// DbError and ELogDB carry their own message, so they are tried before the general what(), which
// is read as UTF-8. That matches the toStdString used when execScripts raises its own error.
QString mensagemDe(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        return db->message();
    if (const auto* l = dynamic_cast<const ELogDB*>(&e))
        return l->Mensagem();
    return QString::fromUtf8(e.what());
}

// Both separators count because a process path can come from a Windows or a Unix client:
// "C:\app\x.exe" gives "x.exe". With no separator both searches give -1, and mid(0) returns the
// whole text.
QString nomeArquivo(const QString& caminho)
{
    const qsizetype i = std::max(caminho.lastIndexOf(u'/'), caminho.lastIndexOf(u'\\'));
    return caminho.mid(i + 1);
}

} // namespace

TFDScripts::TFDScripts()
    : m_conexao(std::make_unique<Connection>())
{
    paramsConfig.ClientLib = ProgramFolder() + QStringLiteral("/libfbclient.so");
    paramsConfig.Default_Password = Instalacao::Valor(QString::fromLatin1(kSenhaAdministrador));
    // With no database text yet, this leaves server and path empty and the port at 3050, so the
    // connection has defined parameters before the caller sets its own.
    setParamsConfig();
}

TFDScripts::~TFDScripts() = default;

QString TFDScripts::TextoBanco(const ConnectionParams& params)
{
    const DatabaseText t = DatabaseText::parse(params.database);
    if (t.isEmbedded())
        return t.path;
    // A missing port is written out as the default: host srv with path /db/a.fdb gives
    // "srv/3050:/db/a.fdb".
    return t.host + QLatin1Char('/') + (t.port.isEmpty() ? QStringLiteral("3050") : t.port) + QLatin1Char(':') + t.path;
}

// Starts from a local database on port 3050 and changes that only when a server is recognised, so
// nothing survives from an earlier text.
void TFDScripts::setParamsConfig()
{
    const QString texto = paramsConfig.Server_Port_Database.trimmed();
    m_server.clear();
    m_port = QStringLiteral("3050");
    m_database = texto;
    const qsizetype doisPontos = texto.count(u':');
    // A backslash marks a Windows path, whose drive has a colon of its own, so a server needs a
    // second one: "C:\db\a.fdb" stays whole while "srv:C:\db\a.fdb" splits at the first colon.
    // Other texts split when they hold exactly one.
    const bool divide = texto.contains(u'\\') ? doisPontos >= 2 : doisPontos == 1;
    if (divide) {
        const qsizetype p = texto.indexOf(u':');
        const QString cabeca = texto.left(p);
        const qsizetype barra = cabeca.indexOf(u'/');
        // A single letter before the colon is a drive, not a server.
        const bool unidade = barra < 0 && cabeca.size() == 1 && cabeca.at(0).isLetter();
        if (!unidade) {
            // "srv/3051:/db/a.fdb" gives server srv, port 3051 and path /db/a.fdb;
            // "srv/:/db/a.fdb" has an empty port and keeps 3050.
            if (barra >= 0) {
                m_server = cabeca.left(barra).trimmed();
                const QString porta = cabeca.mid(barra + 1).trimmed();
                if (!porta.isEmpty())
                    m_port = porta;
            } else {
                m_server = cabeca.trimmed();
            }
            m_database = texto.mid(p + 1);
        }
    }
    configuraConexao();
}

void TFDScripts::configuraConexao()
{
    // Starting from the present parameters keeps the settings that paramsConfig does not hold.
    ConnectionParams p = m_conexao->params();
    p.database = m_server.isEmpty() ? m_database : m_server + QLatin1Char('/') + m_port + QLatin1Char(':') + m_database;
    p.user = paramsConfig.User_Name;
    p.password = paramsConfig.Password;
    p.charset = paramsConfig.DefaultCharacter;
    // An open attachment to another database or user is dropped before the new parameters go in; a
    // change of password or character set alone leaves it open.
    if (m_conexao->connected() && (p.database != m_conexao->params().database || p.user != m_conexao->params().user))
        m_conexao->close();
    m_conexao->setParams(p);
}

bool TFDScripts::testCnx(bool levantaErro)
{
    try {
        // A new attachment is forced even when one is open, so the answer reflects the present
        // parameters and server, not an old link.
        if (m_conexao->connected())
            m_conexao->close();
        m_conexao->open();
        return true;
    } catch (...) {
        // Closing has its own handler so that an error there can't replace the one from open(),
        // which the bare throw below passes on.
        try {
            m_conexao->close();
        } catch (...) {
        }
        if (levantaErro)
            throw;
        return false;
    }
}

void TFDScripts::closeCnx()
{
    m_conexao->close();
}

QString TFDScripts::getVrsFD()
{
    // Cleared before the server is asked, so a failed call leaves blanks and not the results of an
    // earlier server.
    getParams.GetFD.clear();
    getParams.GetDescFD.clear();
    getParams.GetSiglaFD.clear();
    getParams.GetVrsFBClientRequired.clear();
    if (paramsConfig.User_Name.trimmed().isEmpty())
        return QString();
    getParams.GetFD = servicos(paramsConfig.User_Name, paramsConfig.Password)->ServerVersion();
    const QString versao = getParams.GetFD.toUpper();
    bool achou = false;
    for (const auto& linha : kSiglasFD) {
        if (!versao.contains(linha[0].toUpper()))
            continue;
        getParams.GetDescFD = linha[1];
        getParams.GetSiglaFD = linha[2];
        getParams.GetVrsFBClientRequired = linha[3];
        if (linha[2] == u"FB50") {
            const qsizetype i = getParams.GetFD.indexOf(QStringLiteral("5."));
            if (i >= 0) {
                const qsizetype fim = getParams.GetFD.indexOf(u' ', i);
                getParams.GetVrsFBClientRequired = getParams.GetFD.mid(i, fim < 0 ? -1 : fim - i);
            }
        }
        achou = true;
        break;
    }
    if (!achou) {
        // An unknown server takes the structure number left by the last getVrsDB, so this fallback
        // says something only if that ran before.
        getParams.GetDescFD = getParams.GetODS;
        getParams.GetSiglaFD = getParams.GetODS;
    }
    return getParams.GetFD;
}

QString TFDScripts::getCaminhoFD()
{
    return servicos(paramsConfig.Default_User_Name, paramsConfig.Default_Password)->ServerRootPath();
}

QString TFDScripts::getVrsDB()
{
    // Raises when the database can't be reached, so the fallbacks below cover only a failed query.
    testCnx(true);
    QString major, minor, pagina;
    try {
        const Row r = m_conexao->selectOne(QStringLiteral(
            "SELECT I.MON$ODS_MAJOR AS ODS_MAJOR, I.MON$ODS_MINOR AS ODS_MINOR, I.MON$PAGE_SIZE AS PAGE_SIZE "
            "FROM MON$DATABASE I"));
        major = dbvalue::toString(r.value(QStringLiteral("ODS_MAJOR")));
        minor = dbvalue::toString(r.value(QStringLiteral("ODS_MINOR")));
        pagina = dbvalue::toString(r.value(QStringLiteral("PAGE_SIZE")));
    } catch (const DbError&) {
        // The second try names no columns in the statement. If it fails too, the fixed 10.1 and
        // 4096 stand in, and kOds turns 10.1 into FireBird 1.5.
        try {
            const Row r = m_conexao->selectOne(QStringLiteral("SELECT * FROM MON$DATABASE"));
            major = dbvalue::toString(r.value(QStringLiteral("MON$ODS_MAJOR")));
            minor = dbvalue::toString(r.value(QStringLiteral("MON$ODS_MINOR")));
            pagina = dbvalue::toString(r.value(QStringLiteral("MON$PAGE_SIZE")));
        } catch (const DbError&) {
            major = QStringLiteral("10");
            minor = QStringLiteral("1");
            pagina = QStringLiteral("4096");
        }
    }
    getParams.GetODS = major + QLatin1Char('.') + minor;
    getParams.GetPageSize = pagina;
    getParams.GetDescPageSize = QStringLiteral("Pag. ") + pagina;
    getParams.GetDescODS = QStringLiteral("FireBird OSD ") + getParams.GetODS;
    getParams.GetSiglaODS = getParams.GetODS;
    for (const OdsFD& o : kOds) {
        if (getParams.GetODS == QLatin1String(o.ods)) {
            getParams.GetDescODS = QLatin1String(o.descricao);
            getParams.GetSiglaODS = QLatin1String(o.sigla);
            break;
        }
    }
    return getParams.GetDescODS;
}

QString TFDScripts::getListaProcessosConectados()
{
    testCnx(true);
    const std::vector<Row> linhas = m_conexao->selectAll(QStringLiteral(
        "SELECT DISTINCT A.MON$REMOTE_ADDRESS AS ENDERECO, A.MON$REMOTE_PROCESS AS PROCESSO "
        "FROM MON$ATTACHMENTS A WHERE A.MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND A.MON$SYSTEM_FLAG = 0"));

    // Attachments of this computer made by this program or by the maker's own executables are left out.
    QSet<QString> ipsLocais{QString()};
    for (const QString& ip : ResolveHostIPv4(ComputerName()))
        ipsLocais.insert(ip);
    QSet<QString> proprios{nomeArquivo(ProgramPath()).toUpper()};
    for (const QString& exe : SplitString(Instalacao::Valor(QString::fromLatin1(kExecutaveisFabricante)), QStringLiteral(";")))
        if (!exe.trimmed().isEmpty())
            proprios.insert(exe.trimmed().toUpper());

    std::vector<std::pair<QString, QString>> processos; // (process, ip)
    for (const Row& r : linhas) {
        const QString endereco = dbvalue::toString(r.value(QStringLiteral("ENDERECO"))).trimmed();
        // The address may carry a port after a slash; the part before it identifies the computer.
        const QString ip = endereco.section(u'/', 0, 0);
        const QString processo = nomeArquivo(dbvalue::toString(r.value(QStringLiteral("PROCESSO"))).trimmed());
        // An attachment without a network address is one of the embedded engine in this process.
        if (endereco.isEmpty() && processo.isEmpty())
            continue;
        // Both conditions must hold: the same executable running on another computer is still
        // listed.
        if ((ipsLocais.contains(ip) || HostDestaMaquina(ip)) && proprios.contains(processo.toUpper()))
            continue;
        const std::pair<QString, QString> p{processo, ip};
        // DISTINCT in the query saw whole addresses and paths. With port and folder cut off, rows
        // can coincide, so duplicates are dropped again.
        if (std::find(processos.begin(), processos.end(), p) == processos.end())
            processos.push_back(p);
    }
    // Sorted by process and then address, so the cut at 20 keeps the first ones in that order.
    std::sort(processos.begin(), processos.end());
    QStringList saida;
    for (const auto& [processo, ip] : processos) {
        if (saida.size() == 20)
            break;
        saida << ip + QLatin1Char(' ') + processo;
    }
    QString resultado = saida.join(QLatin1Char('\r'));
    if (saida.size() == 20)
        resultado += QStringLiteral("...");
    return resultado;
}

// Runs the statements in order and goes on after a failed one, collecting the messages. A
// transaction still open at the end is committed when nothing failed and rolled back otherwise. A
// blank script succeeds and leaves number, text and errors of the previous run in place.
bool TFDScripts::execScripts(const QString& script, int nroScript, bool usaTransacao, bool logLigado,
                             const QString& usuarioLog)
{
    if (script.trimmed().isEmpty())
        return true;
    m_nroScript = nroScript;
    m_script = script;
    m_erroScript.clear();
    bool ok = true;
    try {
        // Takes in a user, password or character set changed since the last call; server and path
        // are still those of the last setParamsConfig.
        configuraConexao();
        m_conexao->open();
        // A script with its own COMMIT statements runs in a transaction that those statements end.
        const QString maiusculo = script.toUpper();
        const bool emTransacao =
            usaTransacao || maiusculo.contains(QStringLiteral("COMMIT WORK;")) || maiusculo.contains(QStringLiteral("COMMIT;"));

        // The audit context is optional: a failure here, or in the log switch below, is swallowed
        // and the script still runs.
        if (!usuarioLog.trimmed().isEmpty()) {
            try {
                TLogDB::GetInstance(m_conexao.get())->iniciaLog().logNomeUsuarioZOMP(usuarioLog);
            } catch (...) {
            }
        }
        if (!logLigado) {
            try {
                TLogDB::GetInstance(m_conexao.get())->logDesligado();
            } catch (...) {
            }
        }

        if (emTransacao && !m_conexao->inTransaction())
            m_conexao->startTransaction();
        int erros = 0;
        for (const QString& stmt : SplitScript(script)) {
            // Commands of the isql tool mean nothing to the server, so they are passed over
            // without counting as errors.
            if (IsIsqlCommand(stmt))
                continue;
            try {
                // Commits and rollbacks go through the connection instead of execute(), so its
                // transaction state stays right; one that finds no open transaction is skipped.
                if (IsCommitOrRollback(stmt)) {
                    if (m_conexao->inTransaction()) {
                        if (stmt.startsWith(QLatin1String("COMMIT"), Qt::CaseInsensitive))
                            m_conexao->commit();
                        else
                            m_conexao->rollback();
                    }
                } else {
                    // A COMMIT or ROLLBACK in the script leaves no transaction open, so the next
                    // statement starts another: "INSERT A; COMMIT; INSERT B;" uses two.
                    if (emTransacao && !m_conexao->inTransaction())
                        m_conexao->startTransaction();
                    m_conexao->execute(stmt);
                }
            } catch (const DbError& e) {
                ++erros;
                acrescentaErro(m_erroScript, e.message());
            }
        }
        if (m_conexao->inTransaction()) {
            // Raised to reach the handler below, which adds this text after the statement errors,
            // rolls back and disconnects. Work the script itself committed earlier stays.
            if (erros > 0)
                throw std::runtime_error((QStringLiteral("Erro script ") + QString::number(nroScript)).toStdString());
            m_conexao->commit();
        }
        // Statements committed one by one: a failed one still makes the run fail.
        ok = erros == 0;
        m_conexao->close();
    } catch (const std::exception& e) {
        acrescentaErro(m_erroScript, mensagemDe(e));
        try {
            if (m_conexao->inTransaction())
                m_conexao->rollback();
            m_conexao->close();
        } catch (...) {
        }
        return false;
    }
    return ok;
}

// Built anew per call, so it carries the server and login of the moment. Callers use the result
// within one expression, which keeps the temporary alive until the service call returns. A local
// database gets no port.
std::unique_ptr<Services> TFDScripts::servicos(const QString& usuario, const QString& senha) const
{
    return std::make_unique<Services>(m_server, usuario, senha, m_server.isEmpty() ? QString() : m_port);
}

QString TFDScripts::mascara(const QString& linha, bool mostraUsuarios) const
{
    if (mostraUsuarios)
        return linha;
    QString r = linha;
    // Blank names are skipped because replacing an empty text would put the mask between the
    // characters. Matching ignores case and also hits inside longer words: "by sysdba" becomes "by
    // *****".
    for (const QString& nome : {paramsConfig.User_Name.trimmed(), paramsConfig.Default_User_Name.trimmed()})
        if (!nome.isEmpty())
            r.replace(nome, QStringLiteral("*****"), Qt::CaseInsensitive);
    return r;
}

// Progress lines are masked and appended while the service runs, so `linhas` keeps what came
// before a failure. The error text is cleared first and filled on DbError, and the exception goes
// on to the caller.
QStringList TFDScripts::executaServico(const QByteArray& pedido, bool mostraUsuarios, QStringList& linhas, QString& erro)
{
    erro.clear();
    try {
        return servicos(paramsConfig.User_Name, paramsConfig.Password)->Run(pedido, [&](const QString& l) {
            linhas << mascara(l, mostraUsuarios);
        });
    } catch (const DbError& e) {
        acrescentaErro(erro, mascara(e.message(), mostraUsuarios));
        throw;
    }
}

bool TFDScripts::execBackup(const QString& arquivo, bool mostraUsuarios, QStringList& linhas)
{
    if (arquivo.trimmed().isEmpty())
        return false;
    BackupRequest pedido;
    pedido.database = m_database;
    pedido.backupFile = arquivo.trimmed();
    executaServico(pedido.Spb(), mostraUsuarios, linhas, m_erroBackup);
    return true;
}

bool TFDScripts::execRestore(const QString& arquivo, bool mostraUsuarios, QStringList& linhas)
{
    if (arquivo.trimmed().isEmpty())
        return false;
    RestoreRequest pedido;
    pedido.backupFile = arquivo.trimmed();
    pedido.database = m_database;
    // Replace lets the restore overwrite an existing database; UseAllSpace fills the pages without
    // reserving room for record versions.
    pedido.options = RestoreRequest::Replace | RestoreRequest::UseAllSpace;
    // A text that is not a number becomes 0 here.
    pedido.pageSize = paramsConfig.PageSize.trimmed().toInt();
    executaServico(pedido.Spb(), mostraUsuarios, linhas, m_erroRestore);
    return true;
}

// Shares its error text with execAnalyze, so a run of either clears what the other left.
bool TFDScripts::execSweep(bool mostraUsuarios, QStringList& linhas)
{
    executaServico(RepairRequest::Sweep(m_database).Spb(), mostraUsuarios, linhas, m_erroValidacao);
    return true;
}

bool TFDScripts::execAnalyze(bool mostraUsuarios, QStringList& linhas)
{
    executaServico(RepairRequest::Validate(m_database, true).Spb(), mostraUsuarios, linhas, m_erroValidacao);
    return true;
}

// Works on a second connection with the administrator login, so m_conexao keeps its own user and
// state.
bool TFDScripts::verifFD_addUsrDB()
{
    const QString usuario = paramsConfig.User_Name.trimmed();
    ConnectionParams p = m_conexao->params();
    p.user = paramsConfig.Default_User_Name;
    p.password = paramsConfig.Default_Password;
    Connection admin(p);
    std::vector<Row> usuarios;
    try {
        usuarios = admin.selectAll(QStringLiteral("SELECT TRIM(SEC$USER_NAME) AS NOME FROM SEC$USERS"));
    } catch (const DbError&) {
        return false;
    }
    // Names are compared without case: "app" counts as present when the server lists "APP".
    for (const Row& r : usuarios)
        if (dbvalue::toString(r.value(QStringLiteral("NOME"))).compare(usuario, Qt::CaseInsensitive) == 0)
            return true;
    // DDL takes no parameters, so name and password are written into the statement through
    // SqlIdentifier and QuotedStr. This runs outside the handler above: a failed creation is
    // raised, not returned as false.
    admin.execute(QStringLiteral("CREATE USER ") + SqlIdentifier(usuario, true) + QStringLiteral(" PASSWORD ")
                  + QuotedStr(paramsConfig.Password)
                  + QStringLiteral(" FIRSTNAME '' MIDDLENAME '' LASTNAME ''"));
    return true;
}
