/*
 * Turns exceptions into Portuguese message boxes and log lines. They enter through
 * ExecutaProtegido, TrataExcecaoAtual or AppException, and Trata routes them by type: data errors
 * are matched mostly by kind and Firebird status code before their text is tried, others mostly by
 * text. TrataErroBanco is a separate path that works on error text alone and can show several
 * boxes. Both report through replaceable sinks and reach the database through the hooks of
 * g_ambiente, which have to be set beforehand; without a sink the output goes to qWarning. For a
 * lost connection the handler also tries once to reopen the central one.
 */
#include "data/AppException.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>
#include <QtGlobal>

#include <algorithm>
#include <stdexcept>

namespace {

// Firebird status codes the handler tells apart (values of the client's error table).
constexpr long kIscDsqlFieldErr = 335544578;     // column unknown
constexpr long kIscDsqlRelationErr = 335544580;  // table unknown
constexpr long kIscRelNotDef = 335544395;        // table not defined
// Handled like the two table codes above; TrataDbError takes the first of the three that the error
// carries.
constexpr long kIscDsqlTableNotFound = 336397206;
// This code and the next two mark a server validation error, whose message quotes table, column
// and value in that order. NomeCampoObrigatorio relies on them to find the column.
constexpr long kIscNotValid = 335544347;         // validation error (NOT NULL)
constexpr long kIscNotValidFor = 335544880;
constexpr long kIscNotValidForVar = 335544879;

const QString kAtencao = QStringLiteral("Atenção");
const QString kErro = QStringLiteral("Erro");
const QString kErroEstrutura = QStringLiteral("ERRO DE ESTRUTURA");
// The mask has a fixed length, so it does not show how long the hidden text was.
const QString kMascara = QStringLiteral("***********");
const QString kDicaAtualizacao =
    QStringLiteral("Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!");
const QString kAtualizeEstrutura = QStringLiteral("Atualize a estrutura dos arquivos!!!");
// Texts shared by the data-error kinds and the text rules.
const QString kMsgViolacaoChave = QStringLiteral("Não foi possível inserir este Registro. Violação de Chave!!");
// Used as a lead-in: the callers append the error text after the final line break.
const QString kMsgChaveComTexto = QStringLiteral("Violação de chave primária! Código já existe! Verifique! \r");
const QString kMsgMestreDetalhe = QStringLiteral(
    "Não é possivel deletar este registro.\rEstá sendo utilizado em outro(s) cadastro(s).\r\rVerifique e tente "
    "novamente...");
const QString kMsgRegistroEmUso = QStringLiteral(
    "Acesso ao registro foi negado.\r\rO mesmo esta em uso por outro usuário.\r\rVerifique, ou tente mais tarde.");
const QString kMsgRegistroExcluido = QStringLiteral("Este registro foi excluído por outro usuário!!");

// Shared state of the whole handler. The sinks and hooks are looked up at each use, so a
// replacement applies from the next message on, and an empty one is a valid setting with its own
// fallback.
MessageSink g_sink;
LogSink g_log;
AmbienteTratador g_ambiente;
std::unique_ptr<TfrmAppException> g_instancia;

// The one way to a message box in these functions. If no sink is set, or the sink throws, the same
// caption and text go to qWarning, so the message is not lost.
void Mostra(const QString& caption, const QString& text, MsgKind kind)
{
    try {
        if (g_sink) {
            g_sink(caption, text, kind);
            return;
        }
    } catch (...) {
        // a failing sink must not let the exception out; fall back to the default line
    }
    qWarning("%s: %s", qUtf8Printable(caption), qUtf8Printable(text));
}

void Registra(const QString& line)
{
    // Same fallback as in Mostra: a throwing log sink is ignored and the line goes to qWarning.
    // Code that logs while handling an error therefore needs no protection of its own.
    try {
        if (g_log) {
            g_log(line);
            return;
        }
    } catch (...) {
    }
    qWarning("%s", qUtf8Printable(line));
}

// Handles the events already queued before TrataErroBanco shows a box. It does nothing without an
// application object or outside the application's thread. Queued slots can run inside this call.
void ProcessaMensagensPendentes()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        QCoreApplication::processEvents();
}

// Copy(s, index, count) of the class library: 1-based, clipped to the text, empty for count <= 0.
QString Copy(const QString& s, qsizetype index, qsizetype count)
{
    // An index below 1 is raised to 1 without shortening the count. Copy("ABCDE", 4, 10) gives
    // "DE", and an index past the end gives an empty text; the callers' position arithmetic relies
    // on this clipping.
    if (index < 1)
        index = 1;
    if (count <= 0 || index > s.size())
        return QString();
    return s.mid(index - 1, count);
}

// The full length is more than enough as a count, because Copy clips it to what is left.
QString CopyAteFim(const QString& s, qsizetype index)
{
    return Copy(s, index, s.size());
}

// 1-based position of sub in s, 0 when absent (case-sensitive).
qsizetype Pos(const QString& sub, const QString& s, qsizetype from1 = 1)
{
    // indexOf returns -1 when nothing is found, and the added 1 turns that into 0. from1 is the
    // 1-based position where the search starts.
    return s.indexOf(sub, from1 - 1) + 1;
}

// From the 1-based index up to (not including) the next occurrence of delim, or to the end.
QString AteDelimitador(const QString& s, qsizetype index, QChar delim)
{
    if (index < 1)
        index = 1;
    const qsizetype fim = s.indexOf(delim, index - 1);
    // fim is 0-based and index 1-based, hence the index - 1. For "AB\nCD" from 1 with a line feed
    // as delimiter, fim is 2 and the count 2, which gives "AB".
    return fim < 0 ? CopyAteFim(s, index) : Copy(s, index, fim - (index - 1));
}

// From the 1-based index up to and including the next occurrence of delim, or to the end.
QString AteDelimitadorIncluso(const QString& s, qsizetype index, QChar delim)
{
    const qsizetype fim = s.indexOf(delim, index - 1);
    // Unlike AteDelimitador it keeps the delimiter, which the extra 1 in the count stands for. The
    // index has to be 1 or more.
    return fim < 0 ? CopyAteFim(s, index) : Copy(s, index, fim - (index - 1) + 1);
}

// Case-sensitive. The text to find is read as Latin-1, so it has to be plain ASCII; callers that
// want to ignore case pass an upper-case text and an upper-case marker.
bool Contem(const QString& s, const char* sub)
{
    return s.contains(QLatin1String(sub));
}

// Replaces every occurrence of each secret (longest first, so that one secret inside another
// is masked whole) by the mask.
QString Mascara(QString texto, QStringList segredos)
{
    // An empty secret would match between all characters and fill the text with masks, so empty
    // ones are dropped first. The order matters too: with "abc" replaced before "abcde", the "de"
    // of the longer secret would remain readable.
    segredos.removeAll(QString());
    std::sort(segredos.begin(), segredos.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& s : segredos)
        texto.replace(s, kMascara);
    return texto;
}

// The parameter list of a connection as the data-access layer's parameter text lists it.
QString TextoParametros(const ConnectionParams& p)
{
    QStringList linhas;
    // The result holds user name and password as they are, so it has to pass through Mascara
    // before it is shown, as ReacaoPerdaConexao does.
    linhas << QStringLiteral("DriverID=FB") << QStringLiteral("Database=") + p.database
           << QStringLiteral("User_Name=") + p.user << QStringLiteral("Password=") + p.password;
    if (!p.role.isEmpty())
        linhas << QStringLiteral("RoleName=") + p.role;
    linhas << QStringLiteral("CharacterSet=") + p.charset << QStringLiteral("SQLDialect=3");
    return linhas.join(QStringLiteral("\r\n"));
}

// Lists the status codes for the log line, as in "335544321,335544324", or "nenhum" for an error
// that did not bring any.
QString CodigosTexto(const DbError& e)
{
    QStringList l;
    for (long c : e.iscCodes())
        l << QString::number(c);
    return l.isEmpty() ? QStringLiteral("nenhum") : l.join(QLatin1Char(','));
}

QString TextoDe(const std::exception& e)
{
    // A DbError already keeps its message as a QString; the text of other exceptions is a byte
    // string and is read as UTF-8.
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        return db->message();
    return QString::fromUtf8(e.what());
}

QString MensagemEstruturaTabela(const QString& nome)
{
    return QStringLiteral("A Tabela \"") + nome + QStringLiteral("\" não foi encontrada no banco de dados !! ") + "\r"
           + kAtualizeEstrutura + "\r" + kDicaAtualizacao + "\r" + "\r"
           + QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-"
                            "\"TABDEF\" pelo atualizador automático ou pela internet no site. ");
}

QString MensagemEstruturaColuna(const QString& nome)
{
    return QStringLiteral("O Campo \"") + nome + QStringLiteral("\" não foi encontrado na tabela !! ") + "\r"
           + kAtualizeEstrutura + "\r" + kDicaAtualizacao + "\r" + "\r"
           + QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-"
                            "\"TABDEF\" através do módulo \"atualizador automático via internet\" ou pelo site.");
}

// Table name of a text that holds "TABLE UNKNOWN": from its 15th character up to the next line feed.
QString NomeTabelaDoTexto(const QString& texto)
{
    // "Table unknown" has 13 characters and the line feed is the 14th, so the name starts at the
    // 15th: "Table unknown\nPESSOAS\n" gives "PESSOAS". The text has to begin with those words.
    return AteDelimitador(texto, 15, QChar(u'\n'));
}

// Column name of a text that holds "COLUMN UNKNOWN": from 8 characters after the first "UNKNOWN"
// up to the next line feed, at most 19999 characters.
QString NomeColunaDoTexto(const QString& texto)
{
    // The 8 covers the 7 letters of "UNKNOWN" and the line feed. In "Column unknown\nNOME\n" p is
    // 8, so the name starts at 16 and "NOME" is returned. The search uses the upper-case text but
    // the name is cut from the original, which keeps its case.
    const qsizetype p = Pos(QStringLiteral("UNKNOWN"), texto.toUpper());
    return AteDelimitador(texto, p + 8, QChar(u'\n')).left(19999);
}

// Text of the status-vector entry that follows `codigo`: the message has one line per status code,
// the later ones led by "-". Empty when the message does not line up with the codes.
QString ArgumentoApos(const DbError& e, long codigo)
{
    const qsizetype i = e.iscCodes().indexOf(codigo);
    if (i < 0)
        return QString();
    const QStringList linhas = e.message().split(QRegularExpression(QStringLiteral("\r?\n")));
    // The pairing by position holds only if there are as many lines as codes; with a different
    // number a wrong line could be taken for the name. The last code has no entry after it. An
    // empty result sends the caller to the search by text.
    if (linhas.size() != e.iscCodes().size() || i + 1 >= linhas.size())
        return QString();
    QString linha = linhas.at(i + 1).trimmed();
    if (linha.startsWith(QLatin1Char('-')))
        linha.remove(0, 1);
    return linha.trimmed();
}

// Name of the required field of a RequiredField error: the column of the server's validation
// error ("T"."C", value "...") or the field the data layer names ('C' or "C").
QString NomeCampoObrigatorio(const DbError& e)
{
    static const QRegularExpression aspasDuplas(QStringLiteral("\"([^\"]*)\""));
    static const QRegularExpression apostrofos(QStringLiteral("'([^']*)'"));
    QStringList duplas;
    for (auto it = aspasDuplas.globalMatch(e.message()); it.hasNext();)
        duplas << it.next().captured(1);
    if (e.hasCode(kIscNotValidFor) || e.hasCode(kIscNotValid) || e.hasCode(kIscNotValidForVar)) {
        if (duplas.size() >= 2)
            return duplas.at(duplas.size() - 2);
    }
    // For the data layer's own messages the name in apostrophes is preferred, then the first in
    // double quotes. An empty result makes TrataDbError go on to the rules by text.
    const auto m = apostrofos.match(e.message());
    if (m.hasMatch())
        return m.captured(1);
    return duplas.isEmpty() ? QString() : duplas.first();
}

QString MensagemFaixa(const QString& texto)
{
    // Takes value, field and limits out of a range message by position. In "150 is not a valid
    // value for field 'PercPerda'. The allowed range is 0 to 100" p is 5, r is 49 and t is 72.
    const qsizetype p = Pos(QStringLiteral("is not a valid value for field"), texto);
    const qsizetype r = Pos(QStringLiteral("The allowed range is"), texto);
    // The search starts at the range phrase, so that a "to" inside the value or the field name is
    // not taken for the separator between the limits.
    const qsizetype t = Pos(QStringLiteral("to"), texto, r > 0 ? r : 1);
    const QString valor = Copy(texto, 1, p - 1).trimmed();
    // 32 skips the 30 letters of the phrase, a space and the opening quote; 35 adds the closing
    // quote, the full stop and the space before the range phrase. With p = 5 and r = 49 that is 9
    // characters from position 37, "PercPerda".
    QString campo = Copy(texto, p + 32, r - p - 35).trimmed();
    const QString minimo = Copy(texto, r + 20, t - (r + 20)).trimmed();
    const QString maximo = CopyAteFim(texto, t + 2).trimmed();
    if (campo == QLatin1String("PercConsumo"))
        campo = QStringLiteral("Percentual de Consumo");
    else if (campo == QLatin1String("PercPerda"))
        campo = QStringLiteral("Percentual da Perda");
    return QStringLiteral("O Valor Informado de: <") + valor + QStringLiteral("%> é Inválido!!  O Valor do Campo  <")
           + campo + QStringLiteral(">  deve estar entre  <") + minimo + QStringLiteral(">  e  <") + maximo
           + QStringLiteral("%>");
}

struct CodigoFirebird {
    // The key of the entry; MensagemCodigoFirebird takes the first entry that has it.
    long codigo;
    const char* mensagem;
    // Whether the text of the error itself is appended to the message.
    bool comTexto;
};

// Has a name because MensagemCodigoFirebird treats this entry specially: its message ends open and
// the support contact is added.
constexpr long kIscCorrupcao = 335544404;

// Messages chosen by status code alone. TrataDbError consults this table before it looks at most
// error kinds, so adding a code here takes that error away from the more specific handling by kind
// further down.
const CodigoFirebird kCodigos[] = {
    {335544321, "Expressão numérica inválida ou string truncada. Contate Suporte", false},
    {335544324, "Endereço inválido para o Banco de dados. Conexão não está Ativa", true},
    {335544346, "Tabelas de Sistema Corrompidas", false},
    {335544363, "Operação inválida. Transação inválida ou Nula. Reinicie o Computador ", false},
    {335544375,
     "O Serviço do Interbase está desligado.\rCausas prováveis:\r(*) O Interbase Server não foi instalado\r"
     "(*) O Interbase Server foi desinstalado do Servidor\r(*) O Serviço do Interbase Server não está sendo "
     "ativado na inicalização do Windows\rdigite CTRL+ALT+DEL Verifique se o serviço INTERBASE SERVER está ativo",
     false},
    {335544402, "Internal ERROR. ", true},
    {335544415, "Internal ERROR. ", true},
    {kIscCorrupcao, "Foi detecado corrupção no Banco de Dados.\r Anote o módulo que está operando e contate ", false},
    {335544451, "A atualização atual conflita com outro processo na rede\rO Registro pode estar sendo atualizado "
                "por outro Usuário",
     false},
    {335544466, "Este registro não pode ser excluído porque\rExistem outros que dependem dele e que não foram "
                "excluídos",
     false},
    {335544472, "Você não tem Acesso ao Banco de Dados. Erro de Acesso, contate o Administrador", true},
    {335544517, "Exceção encontrata no banco de dados. ", true},
    {335544531, "Voce não pode entrar com um Registro NULO.", false},
    {335544665, "Chave Primária já existente. Regitro não pode ser duplicado", false},
    {335544676, "Falta de Memória no Servidor Interbase", false},
    {335544706, "O Nome do Servidor não foi Encontrado ", true},
    {335544721, "O servidor de rede selecionado no SetupServer não foi encontrado ", true},
    {335544722, "Erro na Conexão de Rede Local ", true},
    {335544726, "Erro Lendo dados da Conexão. Contate o Adminstrador da Rede", false},
    {335544741, "Base de Dados está fora do ar. Favor entrar\rem contato com o responsável pela rede na \r"
                "localidade selecionada ou tente mais tarde.",
     false},
    {335544751, "O Protocolo de Rede informado na Conexão com o servidor Interbase é Inválido", false},
    {335544753, "Usuário Já Existente no Interbase", false},
    {335544754, "Erro Adicionando Usuário", false},
    {335544755, "Erro Modificando dados do Usuário", false},
    {335544756, "Erro deletando Usuário do Servidor Interbase", false},
};

// Temporary connection of TrataErroBanco; always closed when it goes out of scope.
struct ConexaoTemporaria {
    std::unique_ptr<Connection> c;
    // Runs also when a box or a query throws in between. An exception leaving a destructor would
    // end the program, so a failing close is swallowed.
    ~ConexaoTemporaria()
    {
        if (!c)
            return;
        try {
            c->close();
        } catch (...) {
        }
    }
};

// Returns an open connection or throws, so callers do not test for null. A missing hook and a hook
// that returns nothing are told apart by the text, which TrataErroBanco writes to the log.
std::unique_ptr<Connection> AbreConexaoAno()
{
    if (!g_ambiente.AbreConexaoAno)
        throw std::runtime_error("conexão temporária com a base do ano não configurada");
    auto c = g_ambiente.AbreConexaoAno();
    if (!c)
        throw std::runtime_error("conexão temporária com a base do ano não disponível");
    return c;
}

// Without the hook the result is empty and the query it is appended to runs without the extra
// condition.
QString FiltraDB(const QString& alias, const QString& juncao)
{
    return g_ambiente.FiltraDB ? g_ambiente.FiltraDB(alias, juncao) : QString();
}

} // namespace

// Passing an empty function removes the sink and returns the output to qWarning; the same goes for
// SetLogSink.
void SetMessageSink(MessageSink sink)
{
    g_sink = std::move(sink);
}

void SetLogSink(LogSink sink)
{
    g_log = std::move(sink);
}

void EscreveLog(const QString& linha)
{
    Registra(linha);
}

// Replaces the whole set of hooks at once; a hook left empty in the new set is switched off, not
// kept from the old one.
void SetAmbienteTratador(AmbienteTratador ambiente)
{
    g_ambiente = std::move(ambiente);
}

const AmbienteTratador& Ambiente()
{
    return g_ambiente;
}

// An empty result means that the code has no message of its own, and TrataDbError uses it as that
// test before choosing this way.
QString MensagemCodigoFirebird(long codigo, const QString& texto)
{
    for (const auto& c : kCodigos) {
        if (c.codigo != codigo)
            continue;
        QString m = QString::fromUtf8(c.mensagem);
        // The contact comes from the environment at the time of the error, so it cannot be part of
        // the constant table.
        if (codigo == kIscCorrupcao)
            m += g_ambiente.ContatoSuporte;
        if (c.comTexto)
            m += texto;
        return m;
    }
    return QString();
}

// Null until InstalaTratadorExcecao, or TrataExcecaoAtual which calls it, has run.
TfrmAppException* TfrmAppException::Instancia()
{
    return g_instancia.get();
}

void InstalaTratadorExcecao()
{
    // A repeated call keeps the existing instance, and with it the reconnect depth it counts.
    if (!g_instancia)
        g_instancia = std::make_unique<TfrmAppException>();
}

// Meant for a catch block, where current_exception holds the exception in flight. Outside of one
// it is null and AppException returns without a message.
void TrataExcecaoAtual(QObject* Sender)
{
    InstalaTratadorExcecao();
    g_instancia->AppException(Sender, std::current_exception());
}

// Runs f and reports whatever it throws through the handler instead of passing it on. The caller
// sees a failure only in the false result and has to test it if later steps depend on f.
bool ExecutaProtegido(const std::function<void()>& f, QObject* Sender)
{
    try {
        f();
        return true;
    } catch (...) {
        TrataExcecaoAtual(Sender);
        return false;
    }
}

void TfrmAppException::AppException(QObject* /*Sender*/, const std::exception& E)
{
    // The handler is the last stop, so an error while handling is only logged; showing it would
    // lead back into the same code.
    try {
        Trata(E);
    } catch (const std::exception& interno) {
        Registra(QStringLiteral("frmAppException: falha ao tratar a exceção: ") + QString::fromUtf8(interno.what()));
    } catch (...) {
        Registra(QStringLiteral("frmAppException: falha ao tratar a exceção"));
    }
}

void TfrmAppException::AppException(QObject* Sender, std::exception_ptr E)
{
    if (!E)
        return;
    try {
        // Rethrowing is the way to get at the object behind an exception_ptr. It is caught by
        // reference, so its real type survives for the dynamic_cast tests in Trata.
        std::rethrow_exception(E);
    } catch (const std::exception& e) {
        AppException(Sender, e);
    } catch (...) {
        // What does not derive from std::exception has no text to read, so a fixed one is shown.
        try {
            Generico(QStringLiteral("Exceção desconhecida"), QStringLiteral("exceção que não deriva de std::exception"));
        } catch (...) {
        }
    }
}

void TfrmAppException::Trata(const std::exception& E)
{
    // Tested first because a DbError carries kind and status codes, which are more reliable than
    // its text; the other exceptions offer just their type and text.
    if (const auto* db = dynamic_cast<const DbError*>(&E)) {
        TrataDbError(*db);
        return;
    }
    const QString texto = TextoDe(E);
    // The standard number conversions such as std::stoi throw this type for text that is not a
    // number, hence the wording about dates and numbers.
    if (dynamic_cast<const std::invalid_argument*>(&E)) {
        Mostra(kAtencao,
               QStringLiteral("Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da faixa "
                              "permitida! O seguinte Erro Ocorreu:")
                   + texto,
               MsgKind::Information);
        return;
    }
    TrataOutro(texto);
}

void TfrmAppException::TraduzErroInterBase(const DbError& E)
{
    const QString m = MensagemCodigoFirebird(E.iscCode(), E.message());
    // TrataDbError calls this only after finding a message for the code; the generic branch covers
    // a call made without that test.
    if (m.isEmpty()) {
        Generico(E.message(), QStringLiteral("código Firebird %1 sem mensagem própria").arg(E.iscCode()));
        return;
    }
    Mostra(kAtencao, m, MsgKind::Information);
}

// Errors of the data layer: the situation comes from the error kind and the Firebird status codes.
void TfrmAppException::TrataDbError(const DbError& E)
{
    const QString texto = E.message();
    const QString minusculo = texto.toLower();
    // Stands before the rules by kind and code, because the words of the message identify this
    // case whatever kind it arrives with. Both parts have to be present, compared in lower case.
    if (minusculo.contains(QLatin1String("cannot load vendor library")) && minusculo.contains(QLatin1String("architecture"))) {
        Mostra(kAtencao,
               QStringLiteral("DLL de conexão “FBCLIENT.DLL” do Firebird instalado no servidor deve ser de mesma "
                              "versão e 32 bits (x86).\r\r")
                   + texto,
               MsgKind::Error);
        return;
    }
    if (E.kind() == DbError::Kind::ConnectionLost) {
        // Tested before the code table, which has entries for network errors too: a message alone
        // would not reopen the connection. No parameter box is asked for here.
        ReacaoPerdaConexao(texto, false);
        return;
    }
    if (E.iscCode() != 0 && !MensagemCodigoFirebird(E.iscCode(), texto).isEmpty()) {
        TraduzErroInterBase(E);
        return;
    }
    switch (E.kind()) {
    case DbError::Kind::KeyViolation:
        // Without status codes the text of the error adds nothing and the short message is enough.
        // With them it is appended. Key errors whose main code is in kCodigos have already been
        // answered above.
        if (E.iscCodes().isEmpty())
            Mostra(kAtencao, kMsgViolacaoChave, MsgKind::Warning);
        else
            Mostra(kAtencao, kMsgChaveComTexto + texto, MsgKind::Information);
        return;
    case DbError::Kind::ForeignKey:
        Mostra(kAtencao, kMsgMestreDetalhe, MsgKind::Information);
        return;
    case DbError::Kind::LockConflict:
        Mostra(kAtencao, kMsgRegistroEmUso, MsgKind::Information);
        return;
    case DbError::Kind::RecordDeleted:
        Mostra(kAtencao, kMsgRegistroExcluido, MsgKind::Information);
        return;
    case DbError::Kind::RequiredField: {
        const QString nome = NomeCampoObrigatorio(E);
        // If no name can be found the case is left by break, so the rules by text and the final
        // fallback still get their turn.
        if (!nome.isEmpty()) {
            Mostra(kAtencao, QStringLiteral("O Campo '") + nome + QStringLiteral("' deve ser preenchido!!"),
                   MsgKind::Information);
            return;
        }
        break;
    }
    case DbError::Kind::UnknownObject:
        if (E.hasCode(kIscDsqlFieldErr)) {
            // The line after the status code is the better source. The search by position in the
            // text is used when lines and codes do not match up.
            QString nome = ArgumentoApos(E, kIscDsqlFieldErr);
            if (nome.isEmpty())
                nome = NomeColunaDoTexto(texto);
            Mostra(kErroEstrutura, MensagemEstruturaColuna(nome), MsgKind::Information);
            return;
        }
        for (long c : {kIscDsqlRelationErr, kIscDsqlTableNotFound, kIscRelNotDef}) {
            if (E.hasCode(c)) {
                QString nome = ArgumentoApos(E, c);
                if (nome.isEmpty())
                    nome = NomeTabelaDoTexto(texto);
                Mostra(kErroEstrutura, MensagemEstruturaTabela(nome), MsgKind::Information);
                return;
            }
        }
        break;
    default:
        break;
    }
    // Reached by kinds without a case of their own and by cases that found no name. From here on
    // the text decides.
    if (CadeiaComum(texto, true))
        return;
    // No rule knows it: its own text, or the generic message when it has none.
    Registra(QStringLiteral("frmAppException: erro de dados sem tratamento próprio (kind %1, códigos Firebird %2): %3")
                 .arg(int(E.kind()))
                 .arg(CodigosTexto(E))
                 .arg(texto));
    // A blank text would give an empty box, so the lead-in is shown instead; otherwise the user
    // sees the text as it came.
    if (texto.trimmed().isEmpty())
        Mostra(kAtencao, QStringLiteral("O seguinte erro ocorreu...\rErro:") + texto, MsgKind::Information);
    else
        Mostra(kAtencao, texto, MsgKind::Information);
}

// Rules of the data-access texts; true when one of them showed a box.
bool TfrmAppException::CadeiaComum(const QString& texto, bool ehFireDAC)
{
    const QString maiusculo = texto.toUpper();
    // Always returns true, so that a rule can show its box and report itself as handled in one
    // return statement.
    const auto caixa = [](const QString& m, MsgKind k = MsgKind::Information) {
        Mostra(kAtencao, m, k);
        return true;
    };
    if (Contem(texto, "Field") && maiusculo.contains(QLatin1String("NOT FOUND"))) {
        // In "qryPessoa: Field 'NOME' not found" p is 12. The name starts 7 further on, after
        // "Field", a space and the quote, and ends at the next quote. The 9 characters before the
        // colon and space, p - 3, give "qryPessoa".
        const qsizetype p = Pos(QStringLiteral("Field"), texto);
        const QString f = AteDelimitador(texto, p + 7, QChar(u'\''));
        const QString d = Copy(texto, 1, p - 1 - 2);
        Mostra(kErroEstrutura,
               QStringLiteral("O Campo \"") + f + QStringLiteral("\" não foi encontrado na tabela ") + d
                   + QStringLiteral("!! ") + "\r" + kAtualizeEstrutura + "\r" + kDicaAtualizacao + "\r" + "\r"
                   + QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das "
                                    "tabelas\"-\"TABDEF\" pelo \"ATUALIZADOR AUTOMÁTICO\" ou pela internet no site."),
               MsgKind::Information);
        return true;
    }
    if (Contem(texto, "Field") && maiusculo.contains(QLatin1String("IS NOT OF THE EXPECTED TYPE"))) {
        const qsizetype p = Pos(QStringLiteral("Field"), texto);
        // Cuts the field name by the same offsets as the rule above.
        const QString f = AteDelimitador(texto, p + 7, QChar(u'\''));
        Mostra(kErroEstrutura,
               QStringLiteral("O Tipo do Campo \"") + f + QStringLiteral("\" foi modificado !!  ") + "\r"
                   + kAtualizeEstrutura + "\r"
                   + QStringLiteral("Entre no \"Módulo Principal\"- Menu \"Utilitarios\"-\"Correção da Base de "
                                    "Dados\" - \"Correção da Estrutura\"!!!")
                   + "\r" + "\r"
                   + QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das "
                                    "tabelas\" pela internet no site."),
               MsgKind::Information);
        return true;
    }
    // The whole text has to match here. A longer text that merely contains these words goes on to
    // the later rule, which shows it along with the message, so this one has to stay first.
    if (texto == QLatin1String("Key violation"))
        return caixa(kMsgViolacaoChave, MsgKind::Warning);
    if (texto == QLatin1String("Master has detail records. Cannot delete or modify."))
        return caixa(kMsgMestreDetalhe);
    if (Contem(texto, "a valid date"))
        return caixa(QStringLiteral("Data inválida, favor redigitá-la."));
    if (const qsizetype p = Pos(QStringLiteral("must have a value"), texto); p > 0)
        return caixa(QStringLiteral("O Campo ") + Copy(texto, 7, p - 8) + QStringLiteral(" deve ser preenchido!!"));
    if (Contem(texto, "Record locked by another user"))
        return caixa(kMsgRegistroEmUso);
    if (texto == QLatin1String("Record/Key deleted"))
        return caixa(kMsgRegistroExcluido);
    if (Contem(texto, "Field value required")) {
        const qsizetype p = Pos(QStringLiteral("Field:"), texto);
        return caixa(QStringLiteral("O Campo ") + Copy(texto, p + 7, p + 27) + QStringLiteral(" deve ser preenchido!!"));
    }
    if (texto == QLatin1String("Cannot perform this operation on a closed dataset"))
        return caixa(QStringLiteral("Um Arquivo utilizado por esta janela não está Aberto!!"));
    if (Contem(texto, "There is no default printer currently selected"))
        return caixa(QStringLiteral("ATENÇÃO! Não existe impressora instala ou definida como padrão."));
    if (Contem(texto, "Table does not exist"))
        return caixa(QStringLiteral("O Arquivo não existe. -> ") + CopyAteFim(texto, Pos(QStringLiteral("File:"), texto) + 6));
    if (Contem(texto, "Dataset not in edit or insert mode"))
        return caixa(QStringLiteral("O Arquivo não está em modo edição ou inserção!!"));
    if (Contem(texto, "Cannot focus a disable"))
        return caixa(QStringLiteral("Não é possível focar uma janela invisível ou inexistente!!"));
    if (Contem(texto, "empty dataset"))
        return caixa(QStringLiteral("Operação inválida em uma tabela vazia!!"));
    if (Contem(texto, "Circular datalinks are not"))
        return caixa(QStringLiteral("Ocorreu um Circular Datalink!!"));
    if (Contem(texto, "is not a valid floating point"))
        return caixa(QStringLiteral("Número inválido favor redigitá-lo!"));
    if (Contem(texto, "Key violation"))
        return caixa(kMsgChaveComTexto + texto);
    if (Contem(texto, "Invalid input value."))
        return caixa(QStringLiteral("Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] para retornar "
                                    "o conteúdo anterior"));
    if (Contem(texto, "is not a valid value for field"))
        return caixa(MensagemFaixa(texto));
    if (maiusculo.contains(QLatin1String("UNABLE TO COMPLETE"))) {
        // The parameter box appears only for callers that pass false. TrataDbError passes true, so
        // there the failure message is shown without it.
        ReacaoPerdaConexao(texto, !ehFireDAC);
        return true;
    }
    return false;
}

// Exceptions of no data-access kind, told apart by their upper-case text.
void TfrmAppException::TrataOutro(const QString& texto)
{
    // Compared in upper case because the server writes "Table unknown" in mixed case, while the
    // name is still cut from the original text. Non-database exceptions end here, so a text
    // without a match gets the generic box.
    const QString maiusculo = texto.toUpper();
    if (maiusculo.contains(QLatin1String("TABLE UNKNOWN"))) {
        Mostra(kErroEstrutura, MensagemEstruturaTabela(NomeTabelaDoTexto(texto)), MsgKind::Information);
        return;
    }
    if (maiusculo.contains(QLatin1String("COLUMN UNKNOWN"))) {
        Mostra(kErroEstrutura, MensagemEstruturaColuna(NomeColunaDoTexto(texto)), MsgKind::Information);
        return;
    }
    if (maiusculo.contains(QLatin1String("UNABLE TO COMPLETE"))) {
        ReacaoPerdaConexao(texto, true);
        return;
    }
    Generico(texto, QStringLiteral("exceção inesperada"));
}

void TfrmAppException::ReacaoPerdaConexao(const QString& texto, bool mostraParametros)
{
    // The connection is fetched only at depth 0. A failure of the reopen comes back here at depth
    // 1, finds no connection, shows its message and returns, which ends the recursion.
    Connection* c = nullptr;
    if (m_profundidade == 0 && g_ambiente.ConexaoCentral)
        c = g_ambiente.ConexaoCentral();
    QStringList segredos;
    if (c)
        segredos << c->params().password;
    Mostra(kAtencao, QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!") + Mascara(texto, segredos),
           MsgKind::Information);
    Registra(QStringLiteral("frmAppException: conexão perdida: ") + Mascara(texto, segredos));
    if (!c)
        return;
    // The parameter text names the user as well as the password, so both are masked here, while
    // the error text above is masked for the password.
    if (mostraParametros)
        Mostra(kAtencao, Mascara(TextoParametros(c->params()), {c->params().user, c->params().password}),
               MsgKind::Information);
    try {
        c->reconnect();
        Registra(QStringLiteral("frmAppException: conexão reaberta"));
    } catch (const std::exception& e) {
        // The reopen is tried once; its error is shown like any other, without another reconnect.
        ++m_profundidade;
        Registra(QStringLiteral("frmAppException: falha ao reabrir a conexão: ") + Mascara(TextoDe(e), segredos));
        // Nothing may leave this block: if the decrement were skipped, the depth would stay above
        // 0 and later connection losses would no longer be reopened.
        try {
            Trata(e);
        } catch (...) {
        }
        --m_profundidade;
    }
}

// An error no rule recognises: its text (or the generic message when it has none) and a log line.
void TfrmAppException::Generico(const QString& texto, const QString& origem)
{
    // Logged before the box, so the line with its origin is written even while the box still waits
    // for an answer.
    Registra(QStringLiteral("frmAppException: ") + origem + QStringLiteral(": ") + texto);
    Mostra(kAtencao, QStringLiteral("O seguinte erro ocorreu...\rErro:") + texto, MsgKind::Information);
}

// Checks a database error text against a list of markers. The tests are independent, not
// alternatives: a text with both "DEADLOCK" and "FK_" gives two boxes, in the order of the code.
// Matching uses the upper-case text, and most boxes show the original.
void TrataErroBanco(const QString& texto)
{
    const QString maiusculo = texto.toUpper();
    bool mostrou = false;
    // All boxes of this function go through here, since mostrou decides at the end whether the
    // general message is still needed.
    const auto caixa = [&](const QString& caption, const QString& m, MsgKind k) {
        ProcessaMensagensPendentes();
        Mostra(caption, m, k);
        mostrou = true;
    };
    // Piece of the text from `marca` (found without regard to case) up to and including the next
    // double quote, or to the end.
    const auto trecho = [&](const char* marca) {
        // Gives the constraint name for the box: from a text with "FK_PESSOA" in double quotes it
        // takes FK_PESSOA and the closing quote. The callers have already found the marker, so p
        // is at least 1.
        const qsizetype p = texto.indexOf(QLatin1String(marca), 0, Qt::CaseInsensitive) + 1;
        return AteDelimitadorIncluso(texto, p, QChar(u'"'));
    };

    // All four parts have to occur in the text. The markers alone are not enough for the box; the
    // settings read below must also show that the balance is controlled by detail.
    if (Contem(maiusculo, "UNQ1_DESCON_DETALHE") && Contem(maiusculo, "_RECEIT_DESCON_DETALHE")
        && Contem(maiusculo, "_DESCSUB") && Contem(maiusculo, "_SUBORD")) {
        try {
            // A separate connection, so the settings can be read without using the one on which
            // the error arose. It is closed at the end of the try block.
            ConexaoTemporaria tmp{AbreConexaoAno()};
            const QString sql = QStringLiteral("SELECT A.VALOR FROM CONFIG_ZOMP A WHERE A.MODULO = :MODULO AND "
                                               "A.PARAMETRO = :PARAMETRO")
                                + FiltraDB(QStringLiteral("A"), QStringLiteral("AND"));
            const auto valor = [&](const char* parametro) {
                const Row r = tmp.c->selectOne(sql, {{QStringLiteral("MODULO"), g_ambiente.ModuloContabilidade},
                                                     {QStringLiteral("PARAMETRO"), QString::fromLatin1(parametro)}});
                // A setting without a row counts as empty, which matches none of the values
                // compared below, so no box is shown for it.
                return r.isEmpty() ? QString() : r.values.front().toString().trimmed();
            };
            const QString receitaDetalhe = valor("RECEITA_DETALHE");
            const QString ctaPagDesco = valor("CTA_PAG_DESCO");
            // One of these settings is enough. If none applies nothing is shown here, and the
            // tests that follow may still recognise the text.
            if (receitaDetalhe == QLatin1String("N") || receitaDetalhe == QLatin1String("ME")
                || ctaPagDesco == QLatin1String("N")) {
                caixa(kAtencao,
                      QStringLiteral("Violação de Chave Única de Detalhamento ao inserir descontos de pagamento!\r\r"
                                     "Conforme parametrizado, o sistema está controlando o saldo financeiro do "
                                     "desconto pelo Detalhamento da Ficha de Receita. \r\rVerifique se existe "
                                     "Detalhamento da Conta Corrente igual o Detalhamento da Ficha de Receita. \r\r"
                                     "OBS: Esta verificação ocorre independente do Detalhamento da Conta Corrente "
                                     "possuir data de encerramento. \r\rDescrição do problema: \r")
                          + texto,
                      MsgKind::Warning);
            }
        } catch (const std::exception& e) {
            // A failed read is only logged and leaves mostrou as it was, so the user still gets
            // the original error from a later test or from the general box.
            Registra(QStringLiteral("TrataErroBanco: parâmetros de detalhamento não lidos: ") + TextoDe(e));
        } catch (...) {
        }
    }
    if (Contem(maiusculo, "DEADLOCK"))
        caixa(kAtencao,
              QStringLiteral("Ocorreram Problemas com conflito de transação! \r\rTente novamente! Se persistir o "
                             "problema entre em contato com seu representante ou suporte técnico, informando o "
                             "problema abaixo.\r\rDescrição do problema: \r")
                  + texto,
              MsgKind::Warning);
    if (Contem(maiusculo, "VALOR_MENOR_ANULADO"))
        caixa(kErro,
              QStringLiteral("Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá ficar negativo "
                             "devido já existir uma anulação! \rA Operação será cancelada.\r\r Checagem:")
                  + "\n" + trecho("VALOR_MENOR_ANULADO"),
              MsgKind::Error);
    if (Contem(maiusculo, "FK_"))
        caixa(kErro,
              QStringLiteral("Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando "
                             "alterar ou excluir...\rA Operação será cancelada.\r\r Erro de chave estrangeira:")
                  + "\n" + trecho("FK_"),
              MsgKind::Error);
    if (Contem(maiusculo, "UNIQUE INDEX") || Contem(maiusculo, "PK_"))
        caixa(kErro,
              QStringLiteral("Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação será "
                             "cancelada.\r")
                  + maiusculo,
              MsgKind::Error);
    if (Contem(maiusculo, "MUST HAVE A VALUE"))
        caixa(kErro, QStringLiteral("Atenção!!! \r\rCampo de Preenchimento Obrigatório!!!\r\rFavor Informar um Valor"),
              MsgKind::Error);
    if (Contem(maiusculo, "COLUMN UNKNOWN"))
        caixa(kErro,
              QStringLiteral("Atenção!!! \r\rCampo não encontrado na Tabela do Banco de Dados...\rEfetuar "
                             "Atualização do TABDEF...\r\rPode ser Necessário Atualizar o Banco do Exercicio "
                             "Anterior\r\rErro Campo Não Encontrado:")
                  + maiusculo,
              MsgKind::Error);
    // These markers have accents, so they are compared as QStringLiteral; Contem would read their
    // bytes as Latin-1 and not find them.
    if (maiusculo.contains(QStringLiteral("OPERAÇÃO NÃO PERMITIDA, BANCO DE DADOS BLOQUEADO!"))
        || maiusculo.contains(QStringLiteral("FALHA CATASTRÓFICA"))) {
        try {
            ConexaoTemporaria tmp{AbreConexaoAno()};
            const Row r = tmp.c->selectOne(QStringLiteral("SELECT BLOQBANCO, BLOQNOME, BLOQMSG FROM CADCLI"));
            const auto campo = [&](const char* nome) {
                return r.isEmpty() ? QString() : r.value(QString::fromLatin1(nome)).toString();
            };
            // The block record is read to name who blocked the database and why. If it does not
            // say "S", or there is no row, the box shows just the error text.
            if (campo("BLOQBANCO") == QLatin1String("S"))
                caixa(kErro,
                      QStringLiteral("Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para "
                                     "manutenção!\r\rA Operação será cancelada.\r\rUsuário responsável pelo "
                                     "bloqueio: ")
                          + campo("BLOQNOME") + "\r" + QStringLiteral("Mensagem do usuário: ") + campo("BLOQMSG")
                          + "\r" + "\r" + QStringLiteral("Erro:") + texto,
                      MsgKind::Error);
            else
                caixa(kErro, texto, MsgKind::Error);
        } catch (const std::exception& e) {
            Registra(QStringLiteral("TrataErroBanco: bloqueio da base não lido: ") + TextoDe(e));
        } catch (...) {
        }
    }
    // Last resort, so the function does not end in silence: it covers an unknown text as well as a
    // known one whose lookup in the year's database failed.
    if (!mostrou)
        caixa(kErro, QStringLiteral("Ocorreram Problemas...\r") + texto, MsgKind::Error);
}
