#pragma once
// Prepared statements of one attachment kept for reuse, keyed by their SQL text, the least
// recently used let go beyond the capacity. A statement is taken out while it runs and put back
// afterwards, so that a failed one is simply dropped and one text never runs twice at once.
// clear() lets every statement go (before a detach, after a lost attachment, around metadata
// changes); a statement taken out before a clear() is not taken back. Belongs to its connection
// and runs under the connection's lock. Not for use outside platform/db.
#include "platform/db/FbStatement.h"

#include <QHash>
#include <algorithm>
#include <QString>
#include <list>
#include <memory>

namespace fbdb {

class StatementCache {
public:
    explicit StatementCache(int capacity) : m_capacity(capacity) {}
    ~StatementCache() { clear(); }
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    void setCapacity(int capacity);
    int capacity() const { return m_capacity; }
    int size() const { return static_cast<int>(m_order.size()); }

    struct Taken {
        std::unique_ptr<Statement> statement;   // null: not cached
        quint64 generation = 0;
    };
    Taken take(const QString& sql);
    // Keeps the statement as the most recently used one.
    void put(const QString& sql, Taken taken);
    void clear();

private:
    void trim();

    using Entry = std::pair<QString, std::unique_ptr<Statement>>;
    std::list<Entry> m_order;                   // most recently used first
    QHash<QString, std::list<Entry>::iterator> m_index;
    int m_capacity;
    quint64 m_generation = 0;
};

} // namespace fbdb
