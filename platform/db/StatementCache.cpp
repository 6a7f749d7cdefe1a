/*
 * The list holds the order of use and the hash finds a list node by SQL text; both change
 * together, so that no iterator in the hash outlives its node.
 */
#include "platform/db/StatementCache.h"

namespace fbdb {

void StatementCache::setCapacity(int capacity)
{
    m_capacity = std::max(0, capacity);
    trim();
}

StatementCache::Taken StatementCache::take(const QString& sql)
{
    Taken t;
    t.generation = m_generation;
    const auto it = m_index.find(sql);
    if (it == m_index.end())
        return t;
    t.statement = std::move(it.value()->second);
    m_order.erase(it.value());
    m_index.erase(it);
    return t;
}

void StatementCache::put(const QString& sql, Taken taken)
{
    // A statement taken before a clear(), or whose text is cached already, is destroyed with
    // `taken` on return.
    if (!taken.statement || taken.generation != m_generation || m_capacity <= 0 || m_index.contains(sql))
        return;
    m_order.emplace_front(sql, std::move(taken.statement));
    m_index.insert(sql, m_order.begin());
    trim();
}

void StatementCache::clear()
{
    // Makes put() refuse the statements that are out now.
    ++m_generation;
    m_index.clear();
    while (!m_order.empty())
        m_order.pop_back();
}

void StatementCache::trim()
{
    while (static_cast<int>(m_order.size()) > m_capacity) {
        m_index.remove(m_order.back().first);
        m_order.pop_back();
    }
}

} // namespace fbdb
