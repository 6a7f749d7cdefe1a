#pragma once
// Local stand-in of the usage-analytics collection endpoint: a LoopbackDouble on 127.0.0.1, ephemeral
// port, plain HTTP. It records every request as it arrives (before answering), answers 204 with no
// body, and can be told to answer another status, to wait before answering, to drop the
// connection, or to hold every answer until released.
#include "tests/doubles/court/LoopbackDouble.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <condition_variable>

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

class AnalyticsDouble : public LoopbackDouble {
public:
    AnalyticsDouble();
    ~AnalyticsDouble() override;

    // Listens on 127.0.0.1 (ephemeral port). Throws std::runtime_error on failure.
    void start();
    // Releases held answers and stops.
    void stop();

    void setStatus(int status);                     // answer of every request (default 204)
    void setDelayMs(int ms);                        // wait before each answer (cut short by stop)
    void setDrop(bool drop);                        // close the connection without an answer
    void hold();                                    // answers wait until release() or stop()
    void release();

    QList<AnalyticsHit> hits() const;
    // Waits until at least n requests have arrived; false when timeoutMs passes first.
    bool waitForHits(int n, int timeoutMs = 10000) const;

protected:
    CourtAnswer service(const CourtRequest& r) override;

private:
    std::condition_variable_any m_mudou;
    bool m_parando = false;
    bool m_retido = false;
    int m_status = 204;
    int m_atrasoMs = 0;
    bool m_derruba = false;
};
