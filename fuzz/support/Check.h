#pragma once
// Stops the fuzzer on a broken property of the code under test.

namespace vanta::fuzz
{
inline void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}
} // namespace vanta::fuzz
