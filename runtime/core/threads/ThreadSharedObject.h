#pragma once
// A reference-counted object shared between the main thread and the render path: the
// count starts at 1, references are added and released atomically, and the last
// release deletes the object through its virtual destructor.
#include <atomic>
#include <cstdint>

class ThreadSharedObject
{
public:
    ThreadSharedObject() = default;
    ThreadSharedObject(const ThreadSharedObject&) : m_RefCount(1) {}
    ThreadSharedObject& operator=(const ThreadSharedObject&) = delete;

    void AddRef() const { m_RefCount.fetch_add(1, std::memory_order_acq_rel); }
    // Deletes the object when this was the last reference.
    void Release() const
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    int GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }

protected:
    virtual ~ThreadSharedObject() = default;

private:
    mutable std::atomic<int32_t> m_RefCount{1};
};
