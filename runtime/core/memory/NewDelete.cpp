// The program's global operator new and delete: every allocation of the engine
// goes through the allocation manager, under label NewDelete.
//
// A throwing operator new that cannot allocate makes the out-of-memory report and
// then throws std::bad_alloc: returning null from it is undefined behaviour in
// C++ (compilers assume a non-null result and construct into it).
#include "runtime/core/memory/MemoryManager.h"

#include <cstddef>
#include <new>

namespace
{
inline void* NewWithLabel(size_t size, size_t alignment, const char* file)
{
    return AllocateWithLabel(size, alignment, kMemNewDelete, 0, file, 0);
}

// A size of zero becomes 4 before the request, so the block is never empty. Only a null result
// throws, after the report has been made.
inline void* ThrowingNew(size_t size, size_t alignment, const char* file)
{
    void* pointer = NewWithLabel(size == 0 ? 4 : size, alignment, file);
    if (!pointer)
        throw std::bad_alloc();
    return pointer;
}

// Raises small values to the 16 that the plain forms use: 8 becomes 16, 64 stays 64.
inline size_t Alignment(std::align_val_t alignment)
{
    return static_cast<size_t>(alignment) < 16 ? 16 : static_cast<size_t>(alignment);
}

// The label need not match the block's real owner: a block handed out before set-up still returns
// to the fallback heap. Null is passed on and ignored there.
inline void Delete(void* pointer) noexcept
{
    FreeWithLabel(pointer, kMemNewDelete);
}
}

void* operator new(size_t size)
{
    return ThrowingNew(size, 16, "Overloaded New");
}

void* operator new[](size_t size)
{
    return ThrowingNew(size, 16, "Overloaded New[]");
}

// Null goes back to the caller on failure, and a size of zero is passed on as it is, unlike in the
// throwing form.
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return NewWithLabel(size, 16, "Overloaded New");
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return NewWithLabel(size, 16, "Overloaded New[]");
}

void* operator new(size_t size, std::align_val_t alignment)
{
    return ThrowingNew(size, Alignment(alignment), "Overloaded New");
}

void* operator new[](size_t size, std::align_val_t alignment)
{
    return ThrowingNew(size, Alignment(alignment), "Overloaded New[]");
}

void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return NewWithLabel(size, Alignment(alignment), "Overloaded New");
}

void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return NewWithLabel(size, Alignment(alignment), "Overloaded New[]");
}

void operator delete(void* pointer) noexcept
{
    Delete(pointer);
}

void operator delete[](void* pointer) noexcept
{
    Delete(pointer);
}

void operator delete(void* pointer, const std::nothrow_t&) noexcept
{
    Delete(pointer);
}

void operator delete[](void* pointer, const std::nothrow_t&) noexcept
{
    Delete(pointer);
}

// The size is ignored because the block is found by its pointer; for a zero-size new it would not
// match the 4 bytes taken anyway.
void operator delete(void* pointer, size_t) noexcept
{
    Delete(pointer);
}

void operator delete[](void* pointer, size_t) noexcept
{
    Delete(pointer);
}

// The alignment is not needed either, so aligned and plain blocks take the same path.
void operator delete(void* pointer, std::align_val_t) noexcept
{
    Delete(pointer);
}

void operator delete[](void* pointer, std::align_val_t) noexcept
{
    Delete(pointer);
}

void operator delete(void* pointer, size_t, std::align_val_t) noexcept
{
    Delete(pointer);
}

void operator delete[](void* pointer, size_t, std::align_val_t) noexcept
{
    Delete(pointer);
}

// The compiler calls the nothrow forms of delete itself when a constructor throws after a nothrow
// new.
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    Delete(pointer);
}

void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    Delete(pointer);
}
