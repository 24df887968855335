#pragma once
#include "runtime/core/memory/MemoryManager.h"

#include <cstddef>
#include <new>
#include <utility>

// A standard allocator that takes its memory under one memory label.
template <class T, MemoryLabel Label>
struct LabelAllocator
{
    using value_type = T;
    using size_type = size_t;
    using difference_type = ptrdiff_t;
    using pointer = T*;
    using const_pointer = const T*;
    using reference = T&;
    using const_reference = const T&;
    template <class U>
    struct rebind
    {
        using other = LabelAllocator<U, Label>;
    };

    LabelAllocator() = default;
    template <class U>
    LabelAllocator(const LabelAllocator<U, Label>&)
    {
    }

    T* allocate(size_t n) { return static_cast<T*>(AllocateWithLabel(n * sizeof(T), alignof(T), Label)); }
    void deallocate(T* p, size_t) { FreeWithLabel(p, Label); }
    size_t max_size() const { return static_cast<size_t>(-1) / sizeof(T); }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    void destroy(U* p)
    {
        p->~U();
    }
    pointer address(reference r) const { return &r; }

    template <class U>
    bool operator==(const LabelAllocator<U, Label>&) const
    {
        return true;
    }
    template <class U>
    bool operator!=(const LabelAllocator<U, Label>&) const
    {
        return false;
    }
};

