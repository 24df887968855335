#pragma once
// Self-relative links inside animation constants and evaluation data: the distance from
// the link's own address to its target, the constant blob writer's in-memory form
// (wide enough for any two addresses), so that a tree copied as raw bytes resolves to the copy's own
// elements. Following a link always computes own address + offset; nothing is cached.
#include "runtime/serialize/ConstantBlobWriter.h"

#include <cstdint>

template <class T>
class OffsetPtr
{
public:
    OffsetPtr() = default;

    bool IsNull() const { return m_Field.IsNull(); }
    explicit operator bool() const { return !IsNull(); }
    T* Get() const { return static_cast<T*>(m_Field.Target()); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    T& operator[](uint32_t index) const { return Get()[index]; }
    // Points at the target (null clears). A link to itself cannot be expressed (it would
    // read as null); no record points at its own link.
    bool Set(T* target)
    {
        m_Field.SetTarget(target);
        return target == nullptr || !m_Field.IsNull();
    }
    OffsetPtr& operator=(T* target)
    {
        Set(target);
        return *this;
    }
    int64_t GetOffset() const { return m_Field.Offset(); }

private:
    OffsetField m_Field;
};
static_assert(sizeof(OffsetPtr<int>) == sizeof(OffsetField));

// An array inside a constant: a count followed by a link to the first element (null
// for a count of 0).
template <class T>
struct BlobArray
{
    uint32_t count = 0;
    OffsetPtr<T> data;

    T* begin() const { return data.Get(); }
    T* end() const { return data.Get() + count; }
    T& operator[](uint32_t index) const { return data[index]; }
};

// A fixed block inside a record, with no count of its own ("staticvector").
template <class T, uint32_t N>
struct StaticArray
{
    static constexpr uint32_t kCapacity = N;
    T elements[N];

    T& operator[](uint32_t index) { return elements[index]; }
    const T& operator[](uint32_t index) const { return elements[index]; }
    T* begin() { return elements; }
    T* end() { return elements + N; }
    const T* begin() const { return elements; }
    const T* end() const { return elements + N; }
};
