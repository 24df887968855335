#pragma once
#include "runtime/core/memory/MemoryManager.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// The engine's growable array: a data pointer, the memory label its storage is
// taken under, a size and a capacity. Bit 31 of the capacity word marks storage
// the array does not own (set by AssignExternal): it is never freed nor grown in
// place; the first growth copies it into new owned storage. Growth doubles the
// capacity (at least 1, or the new size when that is larger).
//
// Elements are constructed, copied and destroyed as C++ objects; storage of
// trivially copyable types grows with ReallocateWithLabel. When an allocation
// fails (the allocation manager has reported it), the array keeps its old
// storage and the growing call does nothing (AppendSlot returns null). Storage
// not owned is never written: an Erase that moves elements copies first.
template <class T>
class DynamicArray
{
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    static constexpr uint32_t kNotOwnedBit = 0x80000000u;
    static constexpr uint32_t kMaxCapacity = 0x7fffffffu;

    explicit DynamicArray(MemoryLabel label = kMemDynamicArray) : m_Label(label) {}
    DynamicArray(const DynamicArray& other) : m_Label(other.m_Label) { CopyFrom(other.begin(), other.m_Size); }
    DynamicArray(DynamicArray&& other) noexcept
        : m_Data(other.m_Data), m_Label(other.m_Label), m_Size(other.m_Size), m_Capacity(other.m_Capacity)
    {
        other.m_Data = nullptr;
        other.m_Size = 0;
        other.m_Capacity = 0;
    }
    ~DynamicArray() { ClearAndFree(); }

    // Copies the elements; the label of this array stays.
    DynamicArray& operator=(const DynamicArray& other)
    {
        if (this != &other)
            Assign(other.begin(), other.end());
        return *this;
    }
    DynamicArray& operator=(DynamicArray&& other) noexcept
    {
        if (this != &other)
        {
            ClearAndFree();
            m_Data = other.m_Data;
            m_Label = other.m_Label;
            m_Size = other.m_Size;
            m_Capacity = other.m_Capacity;
            other.m_Data = nullptr;
            other.m_Size = 0;
            other.m_Capacity = 0;
        }
        return *this;
    }

    T* Data() { return m_Data; }
    const T* Data() const { return m_Data; }
    uint32_t Size() const { return m_Size; }
    bool Empty() const { return m_Size == 0; }
    uint32_t Capacity() const { return m_Capacity & ~kNotOwnedBit; }
    bool OwnsData() const { return (m_Capacity & kNotOwnedBit) == 0; }
    MemoryLabel GetLabel() const { return m_Label; }
    // Only meaningful while the array holds no owned storage.
    void SetLabel(MemoryLabel label) { m_Label = label; }

    T& operator[](uint32_t i) { return m_Data[i]; }
    const T& operator[](uint32_t i) const { return m_Data[i]; }
    T& Front() { return m_Data[0]; }
    T& Back() { return m_Data[m_Size - 1]; }
    const T& Back() const { return m_Data[m_Size - 1]; }

    T* begin() { return m_Data; }
    T* end() { return m_Data + m_Size; }
    const T* begin() const { return m_Data; }
    const T* end() const { return m_Data + m_Size; }

    // Makes room for at least `capacity` elements (exactly that many when it grows).
    bool Reserve(uint32_t capacity)
    {
        if (capacity <= Capacity())
            return true;
        return Reallocate(capacity);
    }

    // The address of a new, uninitialised last element, or null when the array could not grow.
    // For types with a non-trivial constructor the caller constructs the element in place.
    T* AppendSlot()
    {
        if (!GrowFor(m_Size + 1))
            return nullptr;
        return m_Data + m_Size++;
    }

    void PushBack(const T& value) { EmplaceBack(value); }
    void PushBack(T&& value) { EmplaceBack(std::move(value)); }
    // Aggregates are brace-initialised from the arguments, other types constructed with them,
    // so an aggregate element builds the same way whatever the compiler's C++20 support for
    // parenthesised aggregate initialisation.
    template <class... Args>
    T* EmplaceBack(Args&&... args)
    {
        if (!HasRoomFor(m_Size + 1))
        {
            // The argument may live in this array: build the new element before the storage moves.
            if constexpr (std::is_aggregate_v<T>)
            {
                T value{std::forward<Args>(args)...};
                return EmplaceGrown(std::move(value));
            }
            else
            {
                T value(std::forward<Args>(args)...);
                return EmplaceGrown(std::move(value));
            }
        }
        void* slot = m_Data + m_Size++;
        if constexpr (std::is_aggregate_v<T>)
            return ::new (slot) T{std::forward<Args>(args)...};
        else
            return ::new (slot) T(std::forward<Args>(args)...);
    }

    void PopBack()
    {
        --m_Size;
        m_Data[m_Size].~T();
    }

    // New elements are copies of `value`.
    void Resize(uint32_t size, const T& value = T())
    {
        if (size > m_Size)
        {
            if (m_Data <= &value && &value < m_Data + m_Size)
            {
                T copy(value);
                Resize(size, copy);
                return;
            }
            if (!GrowFor(size))
                return;
            for (uint32_t i = m_Size; i < size; ++i)
                ::new (static_cast<void*>(m_Data + i)) T(value);
        }
        else
            DestroyRange(size, m_Size);
        m_Size = size;
    }

    // New elements are left uninitialised (trivial types only).
    void ResizeUninitialized(uint32_t size)
    {
        static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
        if (size > m_Size && !GrowFor(size))
            return;
        m_Size = size;
    }

    // Copies [first, last) in before `position`; returns the address of the first inserted
    // element (null when the array could not grow). The range must not lie inside this array.
    T* InsertRange(T* position, const T* first, const T* last)
    {
        uint32_t index = static_cast<uint32_t>(position - m_Data);
        uint32_t count = static_cast<uint32_t>(last - first);
        if (count == 0)
            return m_Data + index;
        if (!GrowFor(m_Size + count))
            return nullptr;
        T* at = m_Data + index;
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            std::memmove(static_cast<void*>(at + count), at, sizeof(T) * (m_Size - index));
            std::memcpy(static_cast<void*>(at), first, sizeof(T) * count);
        }
        else
        {
            // Move the tail up from the back, then copy the range into the gap.
            for (uint32_t i = m_Size; i > index; --i)
            {
                ::new (static_cast<void*>(m_Data + i - 1 + count)) T(std::move(m_Data[i - 1]));
                m_Data[i - 1].~T();
            }
            for (uint32_t i = 0; i < count; ++i)
                ::new (static_cast<void*>(at + i)) T(first[i]);
        }
        m_Size += count;
        return at;
    }

    // Removes [first, last); later elements move down. Returns the position after the removed ones.
    // Storage the array does not own is never written: the kept elements are copied into owned
    // storage first (unless only a tail goes). When that allocation fails nothing is removed and
    // the result is null.
    T* Erase(T* first, T* last)
    {
        uint32_t index = static_cast<uint32_t>(first - m_Data);
        uint32_t count = static_cast<uint32_t>(last - first);
        if (count == 0)
            return first;
        if (!OwnsData())
            return EraseFromStorageNotOwned(index, count);
        for (uint32_t i = index; i + count < m_Size; ++i)
            m_Data[i] = std::move(m_Data[i + count]);
        DestroyRange(m_Size - count, m_Size);
        m_Size -= count;
        return m_Data + index;
    }
    T* Erase(T* position) { return Erase(position, position + 1); }

    // Replaces the contents with copies of [first, last), which must not lie inside this array.
    void Assign(const T* first, const T* last)
    {
        Clear();
        uint32_t count = static_cast<uint32_t>(last - first);
        if (!GrowFor(count))
            return;
        CopyConstruct(m_Data, first, count);
        m_Size = count;
    }

    // Refers to caller-owned elements without copying them; the array never frees them,
    // and its first growth copies them into owned storage.
    void AssignExternal(T* first, T* last)
    {
        static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                      "storage that is not owned holds only trivial elements");
        ClearAndFree();
        m_Data = first;
        m_Size = static_cast<uint32_t>(last - first);
        m_Capacity = m_Size | kNotOwnedBit;
    }

    // Destroys the elements and keeps the storage.
    void Clear()
    {
        DestroyRange(0, m_Size);
        m_Size = 0;
    }

    // Destroys the elements and frees owned storage; size and capacity become 0.
    void ClearAndFree()
    {
        Clear();
        if (OwnsData() && m_Data)
            FreeWithLabel(m_Data, m_Label);
        m_Data = nullptr;
        m_Capacity = 0;
    }

    void Swap(DynamicArray& other) noexcept
    {
        std::swap(m_Data, other.m_Data);
        std::swap(m_Label, other.m_Label);
        std::swap(m_Size, other.m_Size);
        std::swap(m_Capacity, other.m_Capacity);
    }

private:
    static constexpr size_t kAlignment = alignof(T) > 16 ? alignof(T) : 16;

    T* EmplaceGrown(T&& value)
    {
        if (!GrowFor(m_Size + 1))
            return nullptr;
        return ::new (static_cast<void*>(m_Data + m_Size++)) T(std::move(value));
    }

    // Erase over caller-owned (trivial) elements.
    T* EraseFromStorageNotOwned(uint32_t index, uint32_t count)
    {
        uint32_t kept = m_Size - count;
        if (index == kept)
        {
            // Only a tail goes: nothing moves.
            m_Size = kept;
            return m_Data + index;
        }
        T* data = static_cast<T*>(AllocateWithLabel(sizeof(T) * static_cast<size_t>(kept), kAlignment, m_Label, 0,
                                                    __FILE__, __LINE__));
        if (!data)
            return nullptr;
        CopyConstruct(data, m_Data, index);
        CopyConstruct(data + index, m_Data + index + count, kept - index);
        m_Data = data;
        m_Size = kept;
        m_Capacity = kept;
        return m_Data + index;
    }

    // Elements past the size are never written into storage the array does not own.
    bool HasRoomFor(uint32_t needed) const { return needed <= Capacity() && (OwnsData() || needed <= m_Size); }

    // Ensures room for `needed` elements, doubling the capacity (minimum 1) when it grows.
    bool GrowFor(uint32_t needed)
    {
        if (HasRoomFor(needed))
            return true;
        uint32_t capacity = Capacity();
        if (needed > kMaxCapacity)
            return false;
        uint32_t doubled = capacity > kMaxCapacity / 2 ? kMaxCapacity : capacity * 2;
        if (doubled < 1)
            doubled = 1;
        return Reallocate(needed > doubled ? needed : doubled);
    }

    bool Reallocate(uint32_t capacity)
    {
        if (capacity > kMaxCapacity)
            return false;
        size_t bytes = sizeof(T) * static_cast<size_t>(capacity);
        T* data;
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            if (OwnsData() && m_Data)
            {
                data = static_cast<T*>(ReallocateWithLabel(m_Data, bytes, kAlignment, m_Label, 0, __FILE__, __LINE__));
                if (!data)
                    return false;
                m_Data = data;
                m_Capacity = capacity;
                return true;
            }
        }
        data = static_cast<T*>(AllocateWithLabel(bytes, kAlignment, m_Label, 0, __FILE__, __LINE__));
        if (!data)
            return false;
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            if (m_Size)
                std::memcpy(static_cast<void*>(data), m_Data, sizeof(T) * m_Size);
        }
        else
        {
            for (uint32_t i = 0; i < m_Size; ++i)
            {
                ::new (static_cast<void*>(data + i)) T(std::move(m_Data[i]));
                m_Data[i].~T();
            }
        }
        if (OwnsData() && m_Data)
            FreeWithLabel(m_Data, m_Label);
        m_Data = data;
        m_Capacity = capacity;
        return true;
    }

    void CopyFrom(const T* source, uint32_t count)
    {
        if (count == 0 || !Reallocate(count))
            return;
        CopyConstruct(m_Data, source, count);
        m_Size = count;
    }

    static void CopyConstruct(T* destination, const T* source, uint32_t count)
    {
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            if (count)
                std::memcpy(static_cast<void*>(destination), source, sizeof(T) * count);
        }
        else
        {
            for (uint32_t i = 0; i < count; ++i)
                ::new (static_cast<void*>(destination + i)) T(source[i]);
        }
    }

    void DestroyRange(uint32_t from, uint32_t to)
    {
        if constexpr (!std::is_trivially_destructible_v<T>)
            for (uint32_t i = from; i < to; ++i)
                m_Data[i].~T();
    }

    T* m_Data = nullptr;
    MemoryLabel m_Label;
    uint32_t m_Size = 0;
    uint32_t m_Capacity = 0; // bit 31: storage not owned
};
