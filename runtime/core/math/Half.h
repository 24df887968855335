#pragma once
// Float to half conversion by two table look-ups (mantissa bits below the half's
// precision are dropped).
#include <atomic>
#include <cstdint>
#include <cstring>

struct HalfConversionTables
{
    uint16_t base[256];
    uint8_t shift[256];
    std::atomic<bool> built{false};
};

// The shared tables, filled on first use (thread-safe).
const HalfConversionTables& GetHalfConversionTables();
// Fills the tables; sets the built flag only after both tables are complete.
void BuildHalfConversionTables(HalfConversionTables& tables);

inline uint16_t FloatToHalf(const HalfConversionTables& tables, float value)
{
    uint32_t f;
    std::memcpy(&f, &value, sizeof(f));
    uint32_t exponent = (f >> 23) & 0xFF;
    return static_cast<uint16_t>(((f >> 16) & 0x8000) | tables.base[exponent] | ((f & 0x7FFFFF) >> tables.shift[exponent]));
}

inline uint16_t FloatToHalf(float value)
{
    return FloatToHalf(GetHalfConversionTables(), value);
}
