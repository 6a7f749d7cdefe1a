#include "tests/doubles/analytics/AnalyticsDouble.h"

#include <QStringList>
#include <QUrlQuery>

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

QString AnalyticsHit::param(const QString& name) const
{
    for (const auto& [n, v] : params) {
        if (n == name)
            return v;
    }
    return {};
}

bool AnalyticsHit::hasParam(const QString& name) const
{
    return paramNames().contains(name);
}

QStringList AnalyticsHit::paramNames() const
{
    QStringList names;
    for (const auto& p : params)
        names << p.first;
    return names;
}

QByteArray AnalyticsHit::header(const QByteArray& name) const
{
    for (const auto& [n, v] : headers) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return {};
}

struct AnalyticsDouble::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    bool stopping = false;
    bool held = false;
    int status = 204;
    int delayMs = 0;
    bool drop = false;
    QList<AnalyticsHit> hits;

    void handle(const httplib::Request& req, httplib::Response& res);
};

void AnalyticsDouble::Impl::handle(const httplib::Request& req, httplib::Response& res)
{
    AnalyticsHit hit;
    hit.method = QString::fromStdString(req.method);
    hit.path = QString::fromStdString(req.path);
    const auto q = req.target.find('?');
    if (q != std::string::npos)
        hit.query = QString::fromStdString(req.target.substr(q + 1));
    for (const auto& item : QUrlQuery(hit.query).queryItems(QUrl::FullyDecoded))
        hit.params.append(item);
    for (const auto& [name, value] : req.headers)
        hit.headers.append({QByteArray::fromStdString(name), QByteArray::fromStdString(value)});

    std::unique_lock<std::mutex> lock(mutex);
    hits.append(hit);
    changed.notify_all();
    changed.wait(lock, [this] { return !held || stopping; });
    if (delayMs > 0)
        changed.wait_for(lock, std::chrono::milliseconds(delayMs), [this] { return stopping; });
    res.status = status;
    if (drop) // headers promise a body that never comes: the connection ends early
        res.set_content_provider(64, "text/plain", [](size_t, size_t, httplib::DataSink&) { return false; });
}

AnalyticsDouble::AnalyticsDouble()
    : d(std::make_unique<Impl>())
{
    const auto handler = [this](const httplib::Request& req, httplib::Response& res) { d->handle(req, res); };
    d->server.Get(".*", handler);
    d->server.Post(".*", handler);
}

AnalyticsDouble::~AnalyticsDouble()
{
    stop();
}

void AnalyticsDouble::start()
{
    d->port = d->server.bind_to_any_port("127.0.0.1");
    if (d->port <= 0)
        throw std::runtime_error("analytics double: cannot listen on 127.0.0.1");
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    while (!d->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void AnalyticsDouble::stop()
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->stopping = true;
    }
    d->changed.notify_all();
    d->server.stop();
    if (d->thread.joinable())
        d->thread.join();
}

QString AnalyticsDouble::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(d->port);
}

void AnalyticsDouble::setStatus(int status)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->status = status;
}

void AnalyticsDouble::setDelayMs(int ms)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->delayMs = ms;
}

void AnalyticsDouble::setDrop(bool drop)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->drop = drop;
}

void AnalyticsDouble::hold()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->held = true;
}

void AnalyticsDouble::release()
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->held = false;
    }
    d->changed.notify_all();
}

QList<AnalyticsHit> AnalyticsDouble::hits() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->hits;
}

bool AnalyticsDouble::waitForHits(int n, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(d->mutex);
    return d->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return d->hits.size() >= n; });
}
