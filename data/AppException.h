#pragma once
// Application-wide exception handler: turns data-layer errors (DbError kinds and Firebird status
// codes), conversion errors and other exceptions into Portuguese messages, reconnects the central
// connection after a lost connection, and TrataErroBanco for the database error texts of data
// modules. Qt Core only: messages leave through one replaceable sink (the program installs a
// message-box sink at start-up), log lines through another; neither ever carries a password.
#include <QString>
#include <exception>
#include <functional>
#include <memory>

class Connection;
class DbError;
class QObject;

enum class MsgKind { Information, Warning, Error };

using MessageSink = std::function<void(const QString& caption, const QString& text, MsgKind kind)>;
using LogSink = std::function<void(const QString& line)>;

// Replaces the message sink (default: one line on stderr through qWarning). An empty function
// restores the default.
void SetMessageSink(MessageSink sink);
// Replaces the log sink (default: qWarning). An empty function restores the default.
void SetLogSink(LogSink sink);
// Writes one line through the log sink: for failures that the caller goes on from without a message.
void EscreveLog(const QString& linha);

// What the handler reaches outside itself. Start-up fills it; tests install their own.
struct AmbienteTratador {
    // The central data module's main connection (dm.Conexao); nullptr when there is none.
    std::function<Connection*()> ConexaoCentral;
    // A new connection to the exercise year's database (RetornaCaminho("B") + "ZOMP" + year +
    // ".FDB" with the installation's login), opened; throws when it cannot be opened.
    std::function<std::unique_ptr<Connection>()> AbreConexaoAno;
    // The client record's database condition (FiltraDB(alias, joiner)); empty when not set.
    std::function<QString(const QString& alias, const QString& juncao)> FiltraDB;
    // Setting "ModuloContabilidade": module code of the accounting product's parameters in CONFIG_ZOMP.
    QString ModuloContabilidade;
    // Setting "ContatoSuporte": support contact named by the database-corruption message.
    QString ContatoSuporte;
};
void SetAmbienteTratador(AmbienteTratador ambiente);
const AmbienteTratador& Ambiente();

class TfrmAppException {
public:
    TfrmAppException() = default;
    TfrmAppException(const TfrmAppException&) = delete;
    TfrmAppException& operator=(const TfrmAppException&) = delete;

    // The one handler of the process; nullptr until InstalaTratadorExcecao has run.
    static TfrmAppException* Instancia();
    static QString Nome() { return QStringLiteral("frmAppException"); }

    // The application exception event: shows one box for the error (two in the connection-loss
    // reaction with the parameter list) and lets no exception out.
    void AppException(QObject* Sender, const std::exception& E);
    void AppException(const std::exception& E) { AppException(nullptr, E); }
    // For the event loop wrapper's catch blocks: handles any exception, std or not.
    void AppException(QObject* Sender, std::exception_ptr E);

    // Message of the Firebird status-code table for the error's first status code, in a box
    // "Atenção". A code that the table lacks gives the generic message and a log line.
    void TraduzErroInterBase(const DbError& E);

private:
    void Trata(const std::exception& E);
    void TrataDbError(const DbError& E);
    void TrataOutro(const QString& texto);
    bool CadeiaComum(const QString& texto, bool ehFireDAC);
    void ReacaoPerdaConexao(const QString& texto, bool mostraParametros);
    void Generico(const QString& texto, const QString& origem);

    int m_profundidade = 0; // > 0 while the reconnect's own error is being shown
};

// Creates the one handler when it does not exist yet. Called by PastaIni on every call.
void InstalaTratadorExcecao();

// Inside a catch block: hands the current exception to the installed handler (installing it if
// needed). For the event loop wrapper and for start-up steps whose errors go on.
void TrataExcecaoAtual(QObject* Sender = nullptr);

// Runs f; an exception that escapes it goes to the handler. False when one did.
bool ExecutaProtegido(const std::function<void()>& f, QObject* Sender = nullptr);

// Shows the boxes for one database error text (reconcile errors of data modules).
void TrataErroBanco(const QString& texto);

// Message of the status-code table for a code; empty when the table lacks it. The messages marked
// "+ text" end with texto.
QString MensagemCodigoFirebird(long codigo, const QString& texto);
