#pragma once
// A loopback server that answers every connection with the same raw bytes, status line included:
// for answers cpp-httplib cannot give (a reason phrase of our choosing, malformed replies).
#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

class RawHttpServer {
public:
    // Listens on 127.0.0.1, ephemeral port; throws std::runtime_error on failure.
    explicit RawHttpServer(const QByteArray& response);
    ~RawHttpServer();
    RawHttpServer(const RawHttpServer&) = delete;
    RawHttpServer& operator=(const RawHttpServer&) = delete;

    int port() const { return m_port; }
    QString baseUrl() const;
    // Each request as read: head and body.
    QList<QByteArray> requests() const;

private:
    void serve();

    QByteArray m_response;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    QList<QByteArray> m_requests;
};
