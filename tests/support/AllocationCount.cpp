/*
 * Counts the bytes that the current thread requests while an AllocationCount object lives. Each
 * request passes through Count, which adds to a counter kept per thread. Under a sanitizer the
 * requests arrive through its hooks; otherwise this file replaces the C library's allocation
 * functions and forwards to their internal names.
 */
#include "tests/support/AllocationCount.h"

#include <cerrno>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VANTA_COUNT_WITH_SANITIZER_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VANTA_COUNT_WITH_SANITIZER_HOOKS 1
#endif
#endif

#ifdef VANTA_COUNT_WITH_SANITIZER_HOOKS
// The sanitizers' allocation hooks (GCC's runtimes have them without shipping the header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                          void (*free_hook)(const volatile void*));
#endif

namespace
{
// Plain values of this thread only: the allocator entry points read them before the
// thread's first allocation, so they need no constructor.
struct Counter
{
    bool active;
    uint64_t bytes;
    uint64_t largest;
};
// Constant initialisation matters here: a constructor run on first use could itself allocate and
// come back into Count.
constinit thread_local Counter t_Counter{false, 0, 0};

inline void Count(size_t bytes)
{
    Counter& c = t_Counter;
    if (!c.active)
        return;
    c.bytes += bytes;
    if (bytes > c.largest)
        c.largest = bytes;
}

#ifdef VANTA_COUNT_WITH_SANITIZER_HOOKS
void OnMalloc(const volatile void*, size_t bytes)
{
    Count(bytes);
}
// Frees are not subtracted, so the total is what was requested, not what is still held.
void OnFree(const volatile void*)
{
}
// Installed during static initialisation, so allocations made before that are not seen.
const bool s_HooksInstalled = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
#endif
} // namespace

#ifndef VANTA_COUNT_WITH_SANITIZER_HOOKS
// The C library's own allocator under its internal names; requests reach it after they
// are counted.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t bytes) noexcept
{
    Count(bytes);
    return __libc_malloc(bytes);
}

void* calloc(size_t count, size_t size) noexcept
{
    size_t bytes = 0;
    // A product that overflows counts as the largest possible request, and the C library still
    // gets the original factors to judge.
    Count(__builtin_mul_overflow(count, size, &bytes) ? SIZE_MAX : bytes);
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, size_t bytes) noexcept
{
    // The whole new size is counted, not the growth: going from 100 to 150 bytes adds 150.
    Count(bytes);
    return __libc_realloc(pointer, bytes);
}

void free(void* pointer) noexcept
{
    __libc_free(pointer);
}

void* memalign(size_t alignment, size_t bytes) noexcept
{
    Count(bytes);
    return __libc_memalign(alignment, bytes);
}

void* aligned_alloc(size_t alignment, size_t bytes) noexcept
{
    Count(bytes);
    return __libc_memalign(alignment, bytes);
}

int posix_memalign(void** out, size_t alignment, size_t bytes) noexcept
{
    // The alignment must be a power of two and at least a pointer's size. A refused call is not
    // counted and leaves the caller's pointer alone.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    Count(bytes);
    void* block = __libc_memalign(alignment, bytes);
    if (!block && bytes != 0)
        return ENOMEM;
    *out = block;
    return 0;
}
}
#endif

namespace vanta::test
{
AllocationCount::AllocationCount()
{
#ifdef VANTA_COUNT_WITH_SANITIZER_HOOKS
    (void)s_HooksInstalled;
#endif
    // Starting clears the thread's only counter, so two objects must not overlap on one thread.
    t_Counter = {true, 0, 0};
}

AllocationCount::~AllocationCount()
{
    // Only the counting stops; the totals stay until the next object starts.
    t_Counter.active = false;
}

uint64_t AllocationCount::Bytes() const
{
    return t_Counter.bytes;
}

uint64_t AllocationCount::Largest() const
{
    return t_Counter.largest;
}
} // namespace vanta::test
