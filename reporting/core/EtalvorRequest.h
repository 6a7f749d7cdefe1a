#pragma once
// Client of the court's e-reporting service: access token of an entity, post of one JSON
// document, key of an accounting package. One instance per process, reached through New.
// Every failure of an exchange is reported as lines appended to the caller's message list.
#include "platform/http/HttpClient.h"
#include "platform/json/JsonDocument.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// Settings of the court service that the document builders read: the base URLs (installation
// INI file) and the representative login (protected settings). Given by the program's start-up.
struct EtalvorConfiguracao {
    QString WebServiceProducao;
    QString WebServiceHomologacao;
    QString RepresentanteUsuario;
    QString RepresentanteSenha;
};

class IZOMPEtalvorRequest {
public:
    virtual ~IZOMPEtalvorRequest() = default;

    // The access token; empty when none was obtained in five attempts. Success empties the list.
    virtual QString GetToken(const QString& aWebService, const QString& aCodigoEntidade,
                             const QString& aTokenEntidade, const QString& aUsuario, const QString& aSenha,
                             QStringList& aMensagensRetorno) = 0;
    // Posts the document to the full URL aURI. True when the service accepted it (200, 201, 202,
    // 204); aJsonRetorno holds the answer when it is a JSON object, nothing otherwise. When given,
    // aRespostaPerdida tells whether the document went out and its answer was lost (a read time-out,
    // the connection closed after sending): the service may have taken it.
    virtual bool Request(const QString& aAccesToken, const QString& aURI, const QString& aJsonStringEnvio,
                         std::optional<Json::Value>& aJsonRetorno, QStringList& aMensagensRetorno,
                         bool* aRespostaPerdida = nullptr) = 0;
    // The package key for period aPeriodo (YYYYMM); empty when none was obtained. Throws
    // std::invalid_argument when aPeriodo does not start with a number. Calls do not overlap.
    // Calls that carry a secret header (senha, AUTH_TOKEN) follow a redirect with it only to the
    // same origin over https; the post follows none.
    virtual QString GetURLChavePacote(const QString& aAccesToken, const QString& aWebService,
                                      const QString& aPeriodo, QStringList& aMensagensRetorno) = 0;
};

class TZOMPEtalvorRequest : public IZOMPEtalvorRequest {
public:
    // Refuses: throws std::logic_error. The instance comes from New.
    TZOMPEtalvorRequest();
    ~TZOMPEtalvorRequest() override = default;

    // The single instance of the process, made by the first call (from any thread).
    static std::shared_ptr<IZOMPEtalvorRequest> New();

    // Where EtalvorConfiguracao comes from; read again on every call of Configuracao().
    static void SetConfiguracao(std::function<EtalvorConfiguracao()> fonte);
    static EtalvorConfiguracao Configuracao();

    // The pause between token attempts (milliseconds). Empty: the calling thread sleeps.
    static void SetPausa(std::function<void(int)> pausa);
    // Longest wait without a byte moving of the package-key request (milliseconds; 0: the usual
    // 65000). Its connect time-out is 60000 ms, as the token request's.
    static void SetTempoLeituraChavePacote(int ms);
    // The same for the post of a document (0: the usual 300000); its connect time-out stays 300000.
    static void SetTempoLeituraEnvio(int ms);

    QString GetToken(const QString& aWebService, const QString& aCodigoEntidade, const QString& aTokenEntidade,
                     const QString& aUsuario, const QString& aSenha, QStringList& aMensagensRetorno) override;
    bool Request(const QString& aAccesToken, const QString& aURI, const QString& aJsonStringEnvio,
                 std::optional<Json::Value>& aJsonRetorno, QStringList& aMensagensRetorno,
                 bool* aRespostaPerdida = nullptr) override;
    QString GetURLChavePacote(const QString& aAccesToken, const QString& aWebService, const QString& aPeriodo,
                              QStringList& aMensagensRetorno) override;

private:
    struct Privado {};
    explicit TZOMPEtalvorRequest(Privado);

    std::mutex m_chaveMutex;
    HttpRequest m_chaveCliente; // the package-key client; keeps the last AUTH_TOKEN
};

// The text indented by 2 spaces when it is JSON, unchanged otherwise.
QString FormataJson(const QString& aTexto);
// One query value of a court URL: UTF-8 percent encoding of every character but A-Z a-z 0-9 - . _ ~.
QString CodificaParametroURL(const QString& aValor);
