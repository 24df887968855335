/*
 * Answers whether AVX2 or AVX-512 code may run, by combining a cap from the environment with a
 * processor check; function-local statics keep the answers after the first call.
 */
#include "runtime/core/utility/VectorPaths.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Ordered from narrow to wide, because the limits are compared with >=.
enum class Cap
{
    Sse2,
    Avx2,
    Avx512
};

Cap ReadCap()
{
    const char* value = std::getenv("VANTA_VECTOR_PATHS");
    if (value && std::strcmp(value, "sse2") == 0)
        return Cap::Sse2;
    if (value && std::strcmp(value, "avx2") == 0)
        return Cap::Avx2;
    // An unset or unrecognised value sets no cap.
    return Cap::Avx512;
}

Cap Limit()
{
    static const Cap s_Cap = ReadCap();
    return s_Cap;
}
} // namespace

bool VectorPathAvx2()
{
    static const bool s_Avx2 = Limit() >= Cap::Avx2 && __builtin_cpu_supports("avx2");
    return s_Avx2;
}

bool VectorPathAvx512()
{
    static const bool s_Avx512 = Limit() >= Cap::Avx512 && __builtin_cpu_supports("avx512f");
    return s_Avx512;
}
