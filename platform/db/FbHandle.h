#pragma once
// Sole owner of one object of the client library (attachment, transaction, statement, cursor,
// metadata, blob, parameter-block builder). The owner lets the object go when it goes: release()
// for reference-counted objects, dispose() for builders. A call that ends the object and releases
// it on success (free, close, commit, rollback, detach, dropDatabase) goes through finish(), so that
// the object is released exactly once whether the call succeeds or throws. Not for use outside
// platform/db.
#include <firebird/Interface.h>

#include <type_traits>
#include <utility>

namespace fbdb {

template <class T>
class Handle {
public:
    Handle() = default;
    explicit Handle(T* object) noexcept : m_object(object) {}
    ~Handle() { reset(); }
    Handle(Handle&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    Handle& operator=(Handle&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_object = std::exchange(other.m_object, nullptr);
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    T* get() const noexcept { return m_object; }
    T* operator->() const noexcept { return m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }

    // Lets go of the object now.
    void reset(T* object = nullptr) noexcept
    {
        if (m_object) {
            if constexpr (std::is_base_of_v<Firebird::IDisposable, T>)
                m_object->dispose();
            else
                m_object->release();
        }
        m_object = object;
    }

    // Runs a call that ends the object (end(object)); once it returns the object is gone. When it
    // throws, the handle still owns the object and releases it later.
    template <class F>
    void finish(F&& end)
    {
        if (!m_object)
            return;
        end(m_object);
        m_object = nullptr;
    }

private:
    T* m_object = nullptr;
};

} // namespace fbdb
