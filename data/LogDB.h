#pragma once
// Audit context of one database connection: the session variables that the database's log
// triggers read (who, which program and computer, logging on or off, tables left out), set through
// the stored procedures SET_CONTEXTO and EXEC_SESSION_EXCEPT_TABLES, and free texts added to the
// database's log through ADDLOG. Reached only through TLogDB::GetInstance; every method returns
// the interface so calls chain:
//     TLogDB::GetInstance(conexao)->iniciaLog().logNomeUsuarioZOMP(ZOMP_Usuario);
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <stdexcept>
#include <utility>

class Connection;

// Action codes of the database log, in the database's order.
enum class TAcaoLogDB {
    INCLUIU, ALTEROU, EXCLUIU, EXECUTOU, ENTROU, SAIU, SQL, ERRO, MSG, BACKUP,
    IMPLANTA, REIMPL, ACESSO, TERMO, AUTORIZA, LAYOUT, INCORPDE, DESINCDE, DESINCLE, TABDEF
};

class TEnumConverter {
public:
    // The value's name ("ALTEROU").
    static QString EnumToString(TAcaoLogDB valor);
};

// Errors raised by the audit context itself (its own Portuguese messages). Database errors of the
// statements are DbError.
class ELogDB : public std::runtime_error {
public:
    explicit ELogDB(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString& Mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

class ILogDB {
public:
    virtual ~ILogDB() = default;
    // Sets the session's program, computer, OS user, server version, header and session marks.
    virtual ILogDB& iniciaLog() = 0;
    virtual ILogDB& logLigado() = 0;    // SESSION_LOG 'S'
    virtual ILogDB& logDesligado() = 0; // SESSION_LOG 'N'
    virtual ILogDB& logNomeUsuarioZOMP(const QString& ANomeUsuarioZOMP) = 0;
    virtual ILogDB& logCpfUsuarioZOMP(const QString& ACpfUsuarioZOMP) = 0;
    virtual ILogDB& logAddHeaderLog(const QString& ATexto) = 0;
    // Leaves a table out of the database log for this session (errors are swallowed).
    virtual ILogDB& addTabelaIgnoraLog(const QString& ATabela) = 0;
    virtual ILogDB& removeTabelaIgnoraLog(const QString& ATabela) = 0;
    // Adds a text to the database log: action MSG, no table.
    virtual ILogDB& addTextoLog(const QString& ATexto, int ADB) = 0;
    virtual ILogDB& addTextoLog(const QString& ATexto, TAcaoLogDB AAcao, int ADB) = 0;
    virtual ILogDB& addTextoLog(const QString& ATexto, TAcaoLogDB AAcao, const QString& ATabela, int ADB) = 0;
};

using ILogDBPtr = std::shared_ptr<ILogDB>;

class TLogDB : public ILogDB {
public:
    // Not to be used: raises ELogDB "Não use o constructor da classe diretamente, recupere a
    // instância ativa com TLogDB.GetInstance".
    TLogDB();

    // A new object bound to the connection on every call. No connection: ELogDB "Obrigado informar
    // a conexão!!!". A connection not connected whose database text is not blank is connected and
    // iniciaLog runs once.
    static ILogDBPtr GetInstance(Connection* AConexao);

    static QString ClassName() { return QStringLiteral("TLogDB"); }

    ILogDB& iniciaLog() override;
    ILogDB& logLigado() override;
    ILogDB& logDesligado() override;
    ILogDB& logNomeUsuarioZOMP(const QString& ANomeUsuarioZOMP) override;
    ILogDB& logCpfUsuarioZOMP(const QString& ACpfUsuarioZOMP) override;
    ILogDB& logAddHeaderLog(const QString& ATexto) override;
    ILogDB& addTabelaIgnoraLog(const QString& ATabela) override;
    ILogDB& removeTabelaIgnoraLog(const QString& ATabela) override;
    ILogDB& addTextoLog(const QString& ATexto, int ADB) override;
    ILogDB& addTextoLog(const QString& ATexto, TAcaoLogDB AAcao, int ADB) override;
    ILogDB& addTextoLog(const QString& ATexto, TAcaoLogDB AAcao, const QString& ATabela, int ADB) override;

    Connection* Conexao() const { return FConexaoFD; }

    // Values of the session variables, from what the system reports.
    // "S" when the program's file name (upper case) contains ".DLL" or its path contains "\\".
    static QString ValorSessionWeb(const QString& caminhoPrograma);
    // Computer name (first 16 characters) + " (" + IP + ")" when both are known, else the one known.
    static QString ValorComputador(const QString& nomeComputador, const QString& ip);
    // The last IPv4 address among the first 11 the host name resolves to; "" when none.
    static QString UltimoIPv4(const QStringList& enderecos);
    // The operating-system user name, whole; "Unknown" when it cannot be read.
    static QString ValorUsuarioSO(const QString& usuarioSO);
    // "Versão SO: " + description, at most 255 characters.
    static QString ValorHeaderLog(const QString& descricaoSO);
    // The two session marks from the text made of the client row, and the connection number.
    static std::pair<QString, QString> MarcasSessao(const QString& textoCliente, const QString& idSessao,
                                                const QString& chave);

    // Name of the protected setting holding the 32-character key of the session marks.
    static constexpr const char* kChaveMarcasSessao = "ChaveMarcasSessaoLog";

private:
    struct Interno {};
    TLogDB(Interno, Connection* conexao);

    bool Conectado() const;
    void SetContexto(const QString& nome, const QString& valor);
    void ExecutaIgnoraTabela(const QString& tabela);
    void ExecutaSQL(const QString& sql, const QStringList& nomes, const QVariantList& valores);
    void AdicionaTexto(const QString& texto, const QString& acao, const QString& tabela, int db);

    Connection* FConexaoFD = nullptr;
};
