/*
 * Feeds the audit context of one database session: each setter becomes a stored-procedure call on
 * the borrowed connection, and free texts go to the database log. GetInstance wraps the connection
 * and, when it has to open it itself, runs iniciaLog at once; on a connection already open the
 * caller decides when to run it. Context variables and table exclusions are skipped without a
 * connected session, while log texts go straight to the connection. The objects keep no state but
 * the connection pointer, so several on one connection act on the same session. The static
 * Valor... helpers and MarcasSessao compute values without touching the database.
 */
#include "data/LogDB.h"

#include "data/Caminhos.h"
#include "data/FDScripts.h"
#include "data/FuncoesGerais.h"
#include "data/Instalacao.h"
#include "platform/db/Connection.h"
#include "platform/os/Os.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/EvCriptografa.h"

#include <QFileInfo>

namespace {
// Indexed by the numeric value of TAcaoLogDB, so both lists must keep the same order and length:
// MSG is enumerator 8 and must stay at index 8 here. EnumToString does no range check, so add a
// new action in both places.
const char* const kNomesAcao[] = {"INCLUIU", "ALTEROU", "EXCLUIU", "EXECUTOU", "ENTROU", "SAIU", "SQL",
                                   "ERRO", "MSG", "BACKUP", "IMPLANTA", "REIMPL", "ACESSO", "TERMO",
                                   "AUTORIZA", "LAYOUT", "INCORPDE", "DESINCDE", "DESINCLE", "TABDEF"};

// The same default serves a missing key and a failed read, so SESSION_TIPOCNX gets a value either
// way and iniciaLog is not interrupted.
QString tipoConexao()
{
    try {
        return IniFile(ArquivoIniInstalacao()).ReadString(QStringLiteral("ZOMP"), QStringLiteral("Tipo"),
                                                          QStringLiteral("TERMINAL"));
    } catch (const std::exception&) {
        // A missing or unreadable installation file reads as all defaults.
        return QStringLiteral("TERMINAL");
    }
}

// Characters the scrambler's byte form cannot carry become '?'.
QString latin1(QString s)
{
    // Works on UTF-16 units: "ã" (227) stays, "€" (8364) becomes '?', and a character stored as a
    // surrogate pair becomes two '?'.
    for (QChar& c : s)
        if (c.unicode() > 255)
            c = u'?';
    return s;
}
} // namespace

QString TEnumConverter::EnumToString(TAcaoLogDB valor)
{
    return QString::fromLatin1(kNomesAcao[static_cast<int>(valor)]);
}

TLogDB::TLogDB()
{
    throw ELogDB(QStringLiteral("Não use o constructor da classe diretamente, recupere a instância ativa com %1.GetInstance")
                     .arg(ClassName()));
}

// The private Interno tag keeps this constructor apart from the public one that throws, so only
// the class itself can build a usable object.
TLogDB::TLogDB(Interno, Connection* conexao)
    : FConexaoFD(conexao)
{
}

ILogDBPtr TLogDB::GetInstance(Connection* AConexao)
{
    if (!AConexao)
        throw ELogDB(QStringLiteral("Obrigado informar a conexão!!!"));
    // std::make_shared could not reach the private constructor, hence the plain new. The
    // connection is not owned and must outlive the returned object.
    auto obj = std::shared_ptr<TLogDB>(new TLogDB(Interno{}, AConexao));
    // A connection that is already open, or whose database text is blank, comes back without
    // iniciaLog having run.
    if (!AConexao->connected() && !AConexao->params().database.trimmed().isEmpty()) {
        AConexao->open();
        obj->iniciaLog();
    }
    return obj;
}

bool TLogDB::Conectado() const
{
    return FConexaoFD && FConexaoFD->connected();
}

void TLogDB::ExecutaSQL(const QString& sql, const QStringList& nomes, const QVariantList& valores)
{
    // Names and values are paired by position; the check comes before any binding, so a mismatch
    // never reaches the database.
    if (nomes.size() != valores.size())
        throw ELogDB(QStringLiteral("Quantidade de parametros e valores diferente."));
    ParamList params;
    for (qsizetype i = 0; i < nomes.size(); ++i)
        params.emplace_back(nomes.at(i), valores.at(i));
    FConexaoFD->execute(sql, params);
}

void TLogDB::SetContexto(const QString& nome, const QString& valor)
{
    // Being disconnected is silently ignored, but a database error in the procedure goes up to the
    // caller, unlike in ExecutaIgnoraTabela.
    if (!Conectado())
        return;
    ExecutaSQL(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO(:NOME, :VALOR)"), {QStringLiteral("NOME"), QStringLiteral("VALOR")},
               {nome, valor.trimmed()});
}

void TLogDB::ExecutaIgnoraTabela(const QString& tabela)
{
    if (!Conectado())
        return;
    try {
        ExecutaSQL(QStringLiteral("EXECUTE PROCEDURE EXEC_SESSION_EXCEPT_TABLES(:TABELA)"), {QStringLiteral("TABELA")},
                   {tabela.trimmed()});
    } catch (const std::exception&) {
        // Leaving a table out of the log is best effort.
    }
}

QString TLogDB::ValorSessionWeb(const QString& caminhoPrograma)
{
    // Backslashes become slashes so that QFileInfo finds the file name of a Windows path on any
    // platform: "C:\app\mod.dll" gives "mod.dll" and so "S". The test for a double backslash uses
    // the untouched path, where a network path still has it.
    const QString nome = QFileInfo(QString(caminhoPrograma).replace(u'\\', u'/')).fileName();
    return nome.toUpper().contains(QStringLiteral(".DLL")) || caminhoPrograma.contains(QStringLiteral("\\\\"))
               ? QStringLiteral("S")
               : QStringLiteral("N");
}

QString TLogDB::ValorComputador(const QString& nomeComputador, const QString& ip)
{
    // The cut applies to the name before the address is added: "ESTACAO-FINANCEIRO-02" becomes
    // "ESTACAO-FINANCEI". With both values empty the result is empty.
    const QString nome = nomeComputador.left(16);
    if (!nome.isEmpty() && !ip.isEmpty())
        return nome + QStringLiteral(" (") + ip + QLatin1Char(')');
    return nome.isEmpty() ? ip : nome;
}

QString TLogDB::UltimoIPv4(const QStringList& enderecos)
{
    // Three addresses give the third, fifteen give the eleventh. The empty case is tested first
    // because last() needs a non-empty list.
    const QStringList primeiros = enderecos.mid(0, 11);
    return primeiros.isEmpty() ? QString() : primeiros.last();
}

QString TLogDB::ValorUsuarioSO(const QString& usuarioSO)
{
    return usuarioSO.trimmed().isEmpty() ? QStringLiteral("Unknown") : usuarioSO;
}

QString TLogDB::ValorHeaderLog(const QString& descricaoSO)
{
    // The prefix takes 11 characters, leaving 244 for the description.
    return (QStringLiteral("Versão SO: ") + descricaoSO).left(255);
}

std::pair<QString, QString> TLogDB::MarcasSessao(const QString& textoCliente, const QString& idSessao, const QString& chave)
{
    const TEvCriptografa crip(chave);
    QString hex = crip.TextToCriptoHex(latin1(textoCliente));
    // Apostrophes go before the cuts, so the lengths below count only characters that are kept.
    hex.remove(u'\'');
    const QString ch1 = hex.left(200);
    QString ch2;
    // The first mark is the start of the hex text and the second its end; they overlap when the
    // text is short. With id "1234" the second mark is 4 + 1 + 250 = 255 characters. Empty hex
    // leaves both marks empty, even when the id is known.
    if (!hex.isEmpty())
        ch2 = idSessao.isEmpty() ? hex.right(255) : idSessao + QLatin1Char('.') + hex.right(254 - idSessao.size());
    return {ch1, ch2.left(255)};
}

ILogDB& TLogDB::iniciaLog()
{
    // Every value lives in the session: without a connected session there is nothing to set.
    if (!Conectado())
        return *this;
    const QString caminho = ProgramPath();
    SetContexto(QStringLiteral("SESSION_WEB"), ValorSessionWeb(caminho));
    SetContexto(QStringLiteral("SESSION_PROCESSO_CAM"), caminho);
    SetContexto(QStringLiteral("SESSION_PROCESSO_NOME"), QFileInfo(caminho).fileName());
    SetContexto(QStringLiteral("SESSION_PROCESSO_VRS"), VersaoSistema(QString()));
    const QString computador = ComputerName();
    SetContexto(QStringLiteral("SESSION_COMPUTADOR"),
                ValorComputador(computador, UltimoIPv4(ResolveHostIPv4(computador))));
    SetContexto(QStringLiteral("SESSION_TIPOCNX"), tipoConexao());
    SetContexto(QStringLiteral("SESSION_USER_SO"), ValorUsuarioSO(OsUserName()));

    // The server version is read through a separate scripts object given this connection's
    // database and login; setParamsConfig must follow the three assignments and precede getVrsFD.
    TFDScripts scripts;
    scripts.paramsConfig.Server_Port_Database = TFDScripts::TextoBanco(FConexaoFD->params());
    scripts.paramsConfig.User_Name = FConexaoFD->params().user;
    scripts.paramsConfig.Password = FConexaoFD->params().password;
    scripts.setParamsConfig();
    SetContexto(QStringLiteral("SESSION_CONECTADO_FB"), scripts.getVrsFD());

    // logAddHeaderLog writes this same variable, so a caller's own header has to be set after
    // iniciaLog.
    SetContexto(QStringLiteral("SESSION_ADD_HEADER_LOG"), ValorHeaderLog(OsDescription()));

    const Row r = FConexaoFD->selectOne(QStringLiteral(
        "SELECT FIRST 1 X.PK_CADCLI, X.CGC, X.CLNT1, X.CID, X.EST, X.MEXER, CURRENT_CONNECTION AS IDSESSION, "
        "CURRENT_TIMESTAMP AS DTHR FROM CADCLI X"));
    QString texto;
    QString id;
    if (!r.isEmpty()) {
        id = dbvalue::toString(r.value(QStringLiteral("IDSESSION")));
        QStringList partes;
        // The field order is part of the marked text; changing it changes CH1 and CH2 for the same
        // client row.
        for (const char* c : {"PK_CADCLI", "CGC", "CLNT1", "CID", "EST", "MEXER", "DTHR"})
            partes << dbvalue::toString(r.value(QLatin1String(c)));
        // The connection number is the separator: with id 7, values "A" and "B" give "A7B". Spaces
        // inside the values are removed too. Without a client row both text and id stay empty, yet
        // the marks are still set.
        texto = partes.join(id);
        texto.remove(u' ');
    }
    const auto [ch1, ch2] = MarcasSessao(texto, id, Instalacao::Valor(QString::fromLatin1(kChaveMarcasSessao)));
    SetContexto(QStringLiteral("CH1"), ch1);
    SetContexto(QStringLiteral("CH2"), ch2);
    return *this;
}

ILogDB& TLogDB::logLigado()
{
    SetContexto(QStringLiteral("SESSION_LOG"), QStringLiteral("S"));
    return *this;
}

ILogDB& TLogDB::logDesligado()
{
    SetContexto(QStringLiteral("SESSION_LOG"), QStringLiteral("N"));
    return *this;
}

ILogDB& TLogDB::logNomeUsuarioZOMP(const QString& ANomeUsuarioZOMP)
{
    SetContexto(QStringLiteral("SESSION_USER"), ANomeUsuarioZOMP);
    return *this;
}

ILogDB& TLogDB::logCpfUsuarioZOMP(const QString& ACpfUsuarioZOMP)
{
    SetContexto(QStringLiteral("SESSION_CPF"), ACpfUsuarioZOMP);
    return *this;
}

ILogDB& TLogDB::logAddHeaderLog(const QString& ATexto)
{
    SetContexto(QStringLiteral("SESSION_ADD_HEADER_LOG"), ATexto);
    return *this;
}

ILogDB& TLogDB::addTabelaIgnoraLog(const QString& ATabela)
{
    ExecutaIgnoraTabela(ATabela);
    return *this;
}

ILogDB& TLogDB::removeTabelaIgnoraLog(const QString& ATabela)
{
    // A leading '-' turns the exclusion into its removal: "CADCLI" is sent as "-CADCLI". A name
    // already starting with '-' does nothing, and a blank one is sent without the sign.
    const QString nome = ATabela.trimmed();
    if (nome.isEmpty())
        ExecutaIgnoraTabela(nome);
    else if (!nome.startsWith(u'-'))
        ExecutaIgnoraTabela(QLatin1Char('-') + nome);
    return *this;
}

void TLogDB::AdicionaTexto(const QString& texto, const QString& acao, const QString& tabela, int db)
{
    // Blank text adds nothing. The table name is sent trimmed and in upper case, or as NULL when
    // blank; database errors reach the caller.
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return;
    const QString tab = tabela.trimmed().toUpper();
    ExecutaSQL(QStringLiteral("EXECUTE PROCEDURE ADDLOG(:TEXTOLOG, :ACAO, :TABELA, :DB)"),
               {QStringLiteral("TEXTOLOG"), QStringLiteral("ACAO"), QStringLiteral("TABELA"), QStringLiteral("DB")},
               {t, acao, tab.isEmpty() ? QVariant() : QVariant(tab), db});
}

ILogDB& TLogDB::addTextoLog(const QString& ATexto, int ADB)
{
    AdicionaTexto(ATexto, QStringLiteral("MSG"), QString(), ADB);
    return *this;
}

ILogDB& TLogDB::addTextoLog(const QString& ATexto, TAcaoLogDB AAcao, int ADB)
{
    AdicionaTexto(ATexto, TEnumConverter::EnumToString(AAcao), QString(), ADB);
    return *this;
}

ILogDB& TLogDB::addTextoLog(const QString& ATexto, TAcaoLogDB AAcao, const QString& ATabela, int ADB)
{
    AdicionaTexto(ATexto, TEnumConverter::EnumToString(AAcao), ATabela, ADB);
    return *this;
}
