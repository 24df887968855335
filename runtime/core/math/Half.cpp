/*
 * Fills, for each of the 256 float exponents, the base bits and mantissa shift that FloatToHalf
 * combines, and shares one set of tables built during the thread-safe initialisation of a local
 * static.
 */
#include "runtime/core/math/Half.h"

const HalfConversionTables& GetHalfConversionTables()
{
    static HalfConversionTables* s_Tables = [] {
        static HalfConversionTables tables;
        BuildHalfConversionTables(tables);
        return &tables;
    }();
    return *s_Tables;
}

void BuildHalfConversionTables(HalfConversionTables& tables)
{
    for (int i = 0; i < 256; ++i)
    {
        int e = i - 127;
        uint16_t base;
        uint8_t shift;
        // Too small for a half: shifting the 23-bit mantissa by 24 leaves a signed zero.
        if (e < -24)
        {
            base = 0;
            shift = 24;
        }
        else if (e < -14)
        {
            // Subnormal halves: the base carries the float's implicit leading 1. For e = -15 it is
            // 0x0200 with shift 14.
            base = static_cast<uint16_t>(0x0400 >> (-e - 14));
            shift = static_cast<uint8_t>(-e - 1);
        }
        else if (e <= 15)
        {
            // Normal range, rebiased from 127 to 15: 1.0 has e = 0 and gives 0x3C00.
            base = static_cast<uint16_t>((e + 15) << 10);
            shift = 13;
        }
        else if (e < 128)
        {
            // Too large for a half: becomes infinity, with the mantissa shifted out.
            base = 0x7C00;
            shift = 24;
        }
        else
        {
            // Infinity and NaN: shift 13 keeps the top ten mantissa bits.
            base = 0x7C00;
            shift = 13;
        }
        tables.base[i] = base;
        tables.shift[i] = shift;
    }
    tables.built.store(true, std::memory_order_release);
}
