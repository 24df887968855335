#pragma once
// Small signed values read front to back from a fuzz input (zero past its end),
// and a call whose managed errors are answers rather than faults.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "objrt/exceptions.h"

namespace vanta::fuzz
{
// F() is a signed byte divided by Divisor.
template <int Divisor> struct SmallValues
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t U8() { return at < size ? data[at++] : 0; }
    int8_t S8() { return static_cast<int8_t>(U8()); }
    float F() { return S8() / static_cast<float>(Divisor); }
    bool Done() const { return at >= size; }
};

inline void Try(const std::function<void()>& operation)
{
    try
    {
        operation();
    }
    catch (const objrt::ManagedException&)
    {
    }
}
} // namespace vanta::fuzz
