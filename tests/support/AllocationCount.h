#pragma once
// Counts the bytes the calling thread asks the C library's allocator for while a scope
// lives: every malloc, calloc, realloc and aligned request, counted whole when it is made
// (a block freed at once counts all the same), whichever library makes it. A test bounds
// what one step may cost with it, by bytes rather than by time.
//
// In the plain builds the program that links support/AllocationCount.cpp takes the C
// library's allocation entry points and counts before it passes each request on; under
// a sanitizer, whose allocator owns those entry points, the sanitizer's allocation hook
// counts the requests it serves.
#include <cstddef>
#include <cstdint>

namespace vanta::test
{
class AllocationCount
{
public:
    AllocationCount();  // starts counting on this thread (one scope at a time per thread)
    ~AllocationCount(); // stops
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    // Bytes requested on this thread since the scope began, and the largest request.
    uint64_t Bytes() const;
    uint64_t Largest() const;
};
} // namespace vanta::test
