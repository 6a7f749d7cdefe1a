#pragma once
// Local stand-in of the document-flow service and of its file store (a LoopbackDouble, plain
// HTTP): it answers as the service does under "api/auth/", "api/fluxo/" and "api/files/" (login
// key, token and renewal, persons, users, systems and groups, flows, and the registrations,
// folders, sub-folders, relations and files of the file store with their permission flags, the
// file API's listings, batch registration, PDF compression, ping and connection settings).
//
// Tokens: a login issues an access and a refresh token; expiraTokens() makes the access tokens
// issued so far answer 403 (the client then renews with the refresh token). The authorization
// scheme is read without regard to case ("Bearer" or "bearer"). The file store also takes the HTTP
// Basic login set with setBasico. Dates come as a real service writes them, with fractions of a
// second and a zone: folders and files carry setDataInclusao ("2024-05-10T09:30:00.896-03:00"
// unless set), registrations "2024-05-10T12:30:00.896123Z". falhaCada makes every n-th request
// that reaches the service fail.
#include "tests/doubles/court/LoopbackDouble.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

struct FluxoCadastro {
    std::int64_t id = 0;
    QString origem;
    QString tabela;
    QString sistema;
};

struct FluxoPasta {
    std::int64_t id = 0;
    std::int64_t cadastro = 0;
    QString descricao;
    bool raiz = false;
    QByteArray json;          // body that created it (empty for a root folder)
    std::int64_t pai = 0;     // parent folder of a sub-folder
    QString alterar = QStringLiteral("S");
    QString excluir = QStringLiteral("S");
    QString abrir = QStringLiteral("S");
    QString criar = QStringLiteral("S");
    QString upload = QStringLiteral("S");
    int tamanhoMaximo = 0;    // "file_size_pas"
};

struct FluxoArquivo {
    std::int64_t id = 0;
    std::int64_t pasta = 0;
    QString nome;
    QString contentType;
    QByteArray conteudo;
    QByteArray json;          // the "json" part of the upload
    QString assinar = QStringLiteral("N");
    QString oculto = QStringLiteral("N");
    bool assinado = false;
    QString descricao;
    QString nomeArmazenado;   // "nome_arq" of the json part (the file name when absent)
    QString download = QStringLiteral("S");
    QString alterar = QStringLiteral("S");
    QString excluir = QStringLiteral("S");
};

class FluxoDouble : public LoopbackDouble {
public:
    FluxoDouble();
    ~FluxoDouble() override;

    QString apiUrl() const;                         // "http://127.0.0.1:<port>/"
    QString webUrl() const;                         // "http://127.0.0.1:<port>/web/"

    // A person with its internal user (tipo 0) and the user's password.
    void addPessoa(const QString& documento, std::int64_t idPessoa, const QString& nome, std::int64_t idUsuario,
                   const QString& login, const QString& senha);
    void setCnpjPrefeitura(const QString& cnpj);
    // A system with one user group.
    void addSistema(const QString& sigla, std::int64_t idSistema, std::int64_t idGrupo);
    void setBasico(const QString& usuario, const QString& senha);
    void setNaoLidos(int quantidade);
    void expiraTokens();

    std::int64_t addCadastro(const QString& origem, const QString& tabela, const QString& sistema);
    std::int64_t addArquivo(std::int64_t pasta, const QString& nome, const QByteArray& conteudo,
                            const QString& contentType = QStringLiteral("application/pdf"));
    // A sub-folder of `pai` (in its registration) with its flags as given.
    std::int64_t addPasta(std::int64_t pai, const QString& descricao, const QString& abrir = QStringLiteral("S"),
                          const QString& upload = QStringLiteral("S"), const QString& criar = QStringLiteral("S"));
    // Changes the flags of a file as the store keeps them.
    void setPermissoesArquivo(std::int64_t arquivo, const QString& download, const QString& alterar, const QString& excluir);
    std::int64_t pastaRaiz(std::int64_t cadastro) const;
    void setConexao(const QString& servidor, const QString& porta, const QString& banco);
    void setDataInclusao(const QString& data);
    // Every n-th request from now on is answered `status` with an "error" (0: none fails).
    void falhaCada(int n, int status = 500);
    // Registrations related to a child by "cadastros/<child>/relacionar": child, parent origin.
    QList<QPair<std::int64_t, QString>> relacoesCadastros() const;

    QList<FluxoCadastro> cadastros() const;
    QList<FluxoPasta> pastas() const;
    QList<FluxoArquivo> arquivos() const;
    QList<QPair<QString, QString>> relacoes() const;  // parent, child
    QStringList accessTokens() const;                 // "Bearer ..." texts issued, in order
    QStringList refreshTokens() const;
    QList<std::int64_t> gruposDoUsuario(std::int64_t idUsuario) const;
    QString senhaDoUsuario(std::int64_t idUsuario) const;
    QList<QByteArray> fluxos() const;                 // bodies of the flows created
    QList<QByteArray> tramites() const;

protected:
    CourtAnswer service(const CourtRequest& r) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
