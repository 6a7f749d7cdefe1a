/*
 * Answers each TCP connection on a loopback port with one fixed block of bytes and keeps what the
 * client sent. The constructor binds and listens before it starts the thread, so the port is known
 * and clients can queue as soon as the object exists. The thread in serve() takes one connection
 * at a time: it reads the request, records it under m_mutex, sends the response and closes. The
 * destructor raises m_stop and joins the thread before it closes the listener.
 */
#include "tests/doubles/court/RawHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

// Reads one request: the head up to the blank line and a body of Content-Length bytes.
QByteArray readRequest(int fd)
{
    QByteArray data;
    char buf[4096];
    // Stays -1 until the blank line is seen, then holds the size of the entire request: 60 bytes
    // of head and Content-Length: 5 give 60 + 4 + 5 = 69.
    qsizetype expected = -1;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // Five quiet seconds, an error or a closed peer end the read, and what came so far is
        // returned.
        if (::poll(&p, 1, 5000) <= 0)
            break;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        data.append(buf, n);
        const qsizetype headEnd = data.indexOf("\r\n\r\n");
        if (headEnd >= 0 && expected < 0) {
            qsizetype length = 0;
            for (const QByteArray& line : data.left(headEnd).split('\n')) {
                const QByteArray l = line.trimmed();
                if (l.toLower().startsWith("content-length:"))
                    length = l.mid(15).trimmed().toLongLong();
            }
            expected = headEnd + 4 + length;
        }
        if (expected >= 0 && data.size() >= expected)
            break;
    }
    return data;
}

} // namespace

RawHttpServer::RawHttpServer(const QByteArray& response) : m_response(response)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
        || ::listen(m_listener, 16) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        if (m_listener >= 0)
            ::close(m_listener);
        throw std::runtime_error("raw http server: cannot listen on 127.0.0.1");
    }
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { serve(); });
}

RawHttpServer::~RawHttpServer()
{
    m_stop = true;
    ::shutdown(m_listener, SHUT_RDWR);
    m_thread.join();
    ::close(m_listener);
}

QString RawHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QList<QByteArray> RawHttpServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void RawHttpServer::serve()
{
    while (!m_stop) {
        pollfd p{m_listener, POLLIN, 0};
        // Waking every 100 ms lets the loop see m_stop even when no client comes.
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const int fd = ::accept(m_listener, nullptr, nullptr);
        if (fd < 0)
            continue;
        const QByteArray request = readRequest(fd);
        {
            std::lock_guard lock(m_mutex);
            m_requests.append(request);
        }
        qsizetype sent = 0;
        while (sent < m_response.size()) {
            // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a client
            // that left early into an error instead of a SIGPIPE.
            const ssize_t n = ::send(fd, m_response.constData() + sent, static_cast<size_t>(m_response.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += n;
        }
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
    }
}
