#pragma once
// Local stand-in of the usage-analytics collection endpoint: cpp-httplib on 127.0.0.1, ephemeral
// port, plain HTTP. It records every request as it arrives (before answering), answers 204 with no
// body, and can be told to answer another status, to wait before answering, to drop the
// connection, or to hold every answer until released.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

struct AnalyticsHit {
    QString method;
    QString path;                                   // without the query
    QString query;                                  // raw, without "?"
    QList<QPair<QString, QString>> params;          // decoded query parameters, in order
    QList<QPair<QByteArray, QByteArray>> headers;   // in the order received

    QString param(const QString& name) const;       // empty when absent
    bool hasParam(const QString& name) const;
    QStringList paramNames() const;
    QByteArray header(const QByteArray& name) const; // case-insensitive; empty when absent
};

class AnalyticsDouble {
public:
    AnalyticsDouble();
    ~AnalyticsDouble();
    AnalyticsDouble(const AnalyticsDouble&) = delete;
    AnalyticsDouble& operator=(const AnalyticsDouble&) = delete;

    // Listens on 127.0.0.1 (ephemeral port). Throws std::runtime_error on failure.
    void start();
    // Releases held answers and stops.
    void stop();
    QString baseUrl() const;                        // "http://127.0.0.1:<port>"

    void setStatus(int status);                     // answer of every request (default 204)
    void setDelayMs(int ms);                        // wait before each answer (cut short by stop)
    void setDrop(bool drop);                        // close the connection without an answer
    void hold();                                    // answers wait until release() or stop()
    void release();

    QList<AnalyticsHit> hits() const;
    // Waits until at least n requests have arrived; false when timeoutMs passes first.
    bool waitForHits(int n, int timeoutMs = 10000) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
