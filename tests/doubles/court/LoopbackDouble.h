#pragma once
// A loopback stand-in of an outside web service: cpp-httplib on 127.0.0.1 (or another loopback
// address), ephemeral port, plain
// HTTP or HTTPS with a self-signed certificate made at start. It records every request and answers
// with the service of the derived class, unless told to answer anything else: a status, a body, a
// delay or a dropped connection, for the next N requests or for every request to one path.
// The reason phrase is always the standard one of the status (RawHttpServer gives any other).
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

namespace httplib {
struct Request;
struct Response;
}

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

class LoopbackDouble {
public:
    enum class Mode { Http, Https };

    LoopbackDouble(Mode mode, const QString& nome);
    virtual ~LoopbackDouble();
    LoopbackDouble(const LoopbackDouble&) = delete;
    LoopbackDouble& operator=(const LoopbackDouble&) = delete;

    // Listens on host, a loopback address (port 0: an ephemeral one). Throws std::runtime_error on
    // failure. The certificate of the Https mode names 127.0.0.1 and localhost only.
    void start(int port = 0, const QString& host = QStringLiteral("127.0.0.1"));
    // Stops listening; a derived double calls it in its own destructor, before its state goes.
    void stop();
    int port() const;
    QString baseUrl() const;                        // "http://<host>:<port>" (https in Https mode)
    QString caFile() const;                         // PEM file of the certificate (Https mode)

    // Scripted answers: the next-N queue first, then the answer of the request's path.
    void answerNext(const CourtAnswer& answer, int times = 1);
    void answerPath(const QString& path, const CourtAnswer& answer);
    // What real services do now and then: the service does its work (a record registered, a
    // cancellation made) and its answer never arrives, for the next `times` requests to path.
    // Stall: the answer waits stallMs (set it past the client's read time-out; stop() cuts it
    // short). Drop: the connection is closed before the answer is complete.
    enum class AnswerLoss { Stall, Drop };
    void loseAnswers(const QString& path, AnswerLoss loss, int times = 1, int stallMs = 5000);
    void clearAnswers();
    // The service's own answers wait this long (a slow service); 0: at once.
    void setServiceDelay(int ms);
    // Holds the nth request to path from now on (1: the next one) until releaseHold() or stop():
    // with afterService the service has taken it (a court registered it) and only its answer waits;
    // otherwise the service never sees it and the connection is dropped when released. A test ends
    // the client meanwhile (a lost answer, a request that never arrived).
    void holdAt(const QString& path, int nth, bool afterService);
    // Waits until a request is held; false after timeoutMs.
    bool waitHeld(int timeoutMs);
    void releaseHold();

    QList<CourtRequest> requests() const;
    QList<CourtRequest> requestsTo(const QString& path) const;
    void clearRequests();

    // Called with one line per request answered (the simulators print them).
    void setLogger(std::function<void(const QString&)> logger);

protected:
    // What the service answers; called with mutex() held.
    virtual CourtAnswer service(const CourtRequest& r) = 0;
    // Guards the recorded requests, the scripted answers and the derived double's state.
    std::mutex& mutex() const;

private:
    void handle(const httplib::Request& req, httplib::Response& res);
    struct Impl;
    std::unique_ptr<Impl> d;
};
