#pragma once
// Ties a user of the accounting database to a person and a user of the document-flow service:
// reads whether the installation uses the service and where it lives (INTEGRACAO, system FLUXO),
// finds the user's CPF from the login, an e-mail or the CPF itself (SENHA, DESFOR), keeps the
// service object, and builds the service's web links for the user. Opens a connection of its own
// (the installation's database login); used by one thread at a time.
#include "attachments/Pravenix.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QString>
#include <memory>

// A connection of the attachment code's own to the database named by StringConexao, with the
// installation's database login and the WIN1252 character set; it connects on first use.
std::unique_ptr<Connection> ConexaoPropria(const QString& StringConexao);

class TIntegraFluxo {
public:
    // Connects to StringCon, sets the multi-entity context to _DB and loads the configuration.
    // With a negative _DB a database of more than one client record raises
    // "Necessário informar o DB no construtor da classe “TIntegraFluxo” do Projeto!". Database
    // errors are passed on.
    TIntegraFluxo(const QString& StringCon, int _DB);
    ~TIntegraFluxo();
    TIntegraFluxo(const TIntegraFluxo&) = delete;
    TIntegraFluxo& operator=(const TIntegraFluxo&) = delete;

    // The user's CPF (digits) found by login, e-mail, personal e-mail or CPF; empty when none.
    // Also sets the status ("ATIVO", or "BLOQUEADO" for a blocked user or none found).
    QString identificaCPF(const QString& pLogin);
    QString getCPF() const { return vCpfUsuario; }
    // The CPF given (trimmed, without "." and "-") becomes the user's, with status "ATIVO".
    void AtivarUsuarioIdentificadoAPI(const QString& ACpf);
    // True when the login and password match a SENHA row (password in its scrambled form).
    bool ValidaUsuarioZOMP(const QString& pLogin, const QString& PSenha);
    // True when a user has that CPF (pMsg names the user), and on an error (pMsg holds it).
    bool CPFExiste(const QString& PCpf, QString& pMsg);
    void salvaCPF(const QString& pLogin, const QString& pCpf);
    // Stores the new password in the scrambled form that ValidaUsuarioZOMP compares.
    void atualizaSenha(const QString& plogin, const QString& pNovaSenha);
    bool integraFluxo() const { return VIntegraFluxo; }
    // True when GET "api/auth/ping" answers 200.
    bool conexaoServidor();
    QString montaLinkCadastro(const QString& pLogin, const QString& pSenha, bool envCPF);
    QString montaLinkCadastro(const QString& pLogin, const QString& pSenha, const QString& pCpf);
    QString montaLinkLoginFluxo(const QString& aLoginFlow, const QString& aSenhaFlow);

    QString vSiglaSistema;            // "ZOMP"
    QString vStatusUsuario;           // "ATIVO" or "BLOQUEADO"
    int QtdFluxoNaoLido = 0;
    std::unique_ptr<TPravenixToken> LToken;
    IPravenix LPravenix;
    std::unique_ptr<TPravenixPessoa> LPessoa;

    // The condition on the DB column: empty without a database number, otherwise a blank, the
    // connector between blanks, the alias and "." when given, "DB = ", the number and a blank.
    QString FiltroDB(const QString& alias, const QString& conector) const;

private:
    void CarregaConfiguracao();

    std::unique_ptr<Connection> FDConnection;
    std::unique_ptr<Query> FQuery;
    QString vCpfUsuario;
    int FDB;
    bool VIntegraFluxo = false;
};
