#pragma once
// Local stand-in of the court's e-reporting service: cpp-httplib on 127.0.0.1 (or another loopback
// address), ephemeral port, plain HTTP or HTTPS with a self-signed certificate made at start.
// It answers as the service does (token, document posts on any path, cancellation, package key,
// partial sends, closing call), records every request, and can be told to answer anything else:
// a status, a body, a delay or a dropped connection, for the next N requests or for every
// request to one path.
// The reason phrase is always the standard one of the status (RawHttpServer gives any other).
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

struct CourtAnswer {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0;                                // wait before answering (cut short by stop())
    bool drop = false;                              // send the headers, then close before the body

    static CourtAnswer json(int status, const QByteArray& body)
    {
        CourtAnswer a;
        a.status = status;
        a.body = body;
        return a;
    }
};

struct CourtFilePart {
    QString name;
    QString fileName;
    QString contentType;
    QByteArray content;
};

struct CourtRequest {
    QString method;
    QString path;                                   // without the query
    QString query;                                  // raw, without "?"
    QList<QPair<QString, QString>> params;          // decoded query parameters, in order
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QList<CourtFilePart> files;                     // parts of a multipart/form-data body
    QString tlsVersion;                             // "TLSv1.2", "TLSv1.3"; empty over plain HTTP

    QByteArray header(const QByteArray& name) const; // case-insensitive; empty when absent
    bool hasHeader(const QByteArray& name) const;
    QString param(const QString& name) const;
};

// A document the service accepted.
struct CourtRegistro {
    QString path;
    QString codigoUg;
    QString idRemessaOnline;
    QString codigoRegistroInformacao;
    QByteArray body;
};

struct CourtPacote {
    QString chave;
    QString codigoUg;
    QString anoMes;
    bool aberto = true;
    int partes = 0;
    QByteArray finalizacao;                         // body of the closing call
};

class CourtDouble {
public:
    enum class Mode { Http, Https };

    static const QString kLoginPath;                // "/autenticacao/login"
    static const QString kCancelPath;               // "/servicosGerais/cancelarPorCodigoRegistroInformacao"
    static const QByteArray kPacoteAbertoMensagem;  // "Existe outra remessa em aberto, ..."

    explicit CourtDouble(Mode mode = Mode::Http);
    ~CourtDouble();
    CourtDouble(const CourtDouble&) = delete;
    CourtDouble& operator=(const CourtDouble&) = delete;

    // Listens on host, a loopback address (port 0: an ephemeral one). Throws std::runtime_error on
    // failure. The certificate of the Https mode names 127.0.0.1 and localhost only.
    void start(int port = 0, const QString& host = QStringLiteral("127.0.0.1"));
    void stop();
    int port() const;
    QString baseUrl() const;                        // "http://<host>:<port>" (https in Https mode)
    QString caFile() const;                         // PEM file of the certificate (Https mode)

    // The service's data. Without any entity registered, every non-blank code and environment
    // token is accepted; without a representative, every non-blank login is.
    void setRepresentante(const QString& usuario, const QString& senha);
    void addEntidade(const QString& codigoUg, const QString& tokenAmbiente);
    void abrirPacote(const QString& codigoUg, const QString& anoMes, const QString& chave);

    QStringList tokens() const;                     // access tokens issued, in order
    QList<CourtRegistro> registros() const;
    QStringList cancelados() const;                 // registration codes cancelled
    QList<CourtPacote> pacotes() const;

    // Scripted answers: the next-N queue first, then the answer of the request's path.
    void answerNext(const CourtAnswer& answer, int times = 1);
    void answerPath(const QString& path, const CourtAnswer& answer);
    void clearAnswers();

    QList<CourtRequest> requests() const;
    QList<CourtRequest> requestsTo(const QString& path) const;
    void clearRequests();

    // Called with one line per request answered (the simulator prints them).
    void setLogger(std::function<void(const QString&)> logger);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
