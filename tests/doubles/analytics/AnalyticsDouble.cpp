/*
 * Counts and exposes the hits an HTTP client sends, and gives each one an answer the test can
 * change while the server runs. The base class records a request and then calls service(), which
 * builds the answer from the settings here. Setters, service() and the base share one mutex.
 * hits() and waitForHits() work on copies taken through requests().
 */
#include "tests/doubles/analytics/AnalyticsDouble.h"

#include <QStringList>

#include <chrono>
#include <mutex>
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

AnalyticsDouble::AnalyticsDouble() : LoopbackDouble(Mode::Http, QStringLiteral("analytics double")) {}

AnalyticsDouble::~AnalyticsDouble()
{
    // Must run here, while the members service() uses still exist; the base destructor would come
    // too late.
    stop();
}

void AnalyticsDouble::start()
{
    {
        std::lock_guard lock(mutex());
        m_parando = false;
    }
    LoopbackDouble::start();
}

void AnalyticsDouble::stop()
{
    {
        std::lock_guard lock(mutex());
        // Set before the base stop, which joins the server thread: a held service() would
        // otherwise keep that join waiting.
        m_parando = true;
    }
    m_mudou.notify_all();
    LoopbackDouble::stop();
}

CourtAnswer AnalyticsDouble::service(const CourtRequest&)
{
    // Called with mutex() held: a held answer waits on it, releasing it meanwhile.
    m_mudou.wait(mutex(), [this] { return !m_retido || m_parando; });
    // Settings are read after the wait, so hold(), setStatus(500), release() answers 500 to the
    // held request.
    CourtAnswer a;
    a.status = m_status;
    a.contentType = "text/plain";
    a.delayMs = m_atrasoMs;
    a.drop = m_derruba;
    return a;
}

void AnalyticsDouble::setStatus(int status)
{
    std::lock_guard lock(mutex());
    m_status = status;
}

void AnalyticsDouble::setDelayMs(int ms)
{
    std::lock_guard lock(mutex());
    m_atrasoMs = ms;
}

void AnalyticsDouble::setDrop(bool drop)
{
    std::lock_guard lock(mutex());
    m_derruba = drop;
}

void AnalyticsDouble::hold()
{
    std::lock_guard lock(mutex());
    m_retido = true;
}

void AnalyticsDouble::release()
{
    {
        std::lock_guard lock(mutex());
        m_retido = false;
    }
    m_mudou.notify_all();
}

QList<AnalyticsHit> AnalyticsDouble::hits() const
{
    QList<AnalyticsHit> lista;
    for (const CourtRequest& r : requests())
        lista.append(AnalyticsHit{r.method, r.path, r.query, r.params, r.headers});
    return lista;
}

bool AnalyticsDouble::waitForHits(int n, int timeoutMs) const
{
    const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Polls a fresh copy each round. Requests are recorded before their answer, so held ones count
    // too.
    while (requests().size() < n) {
        if (std::chrono::steady_clock::now() >= fim)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
