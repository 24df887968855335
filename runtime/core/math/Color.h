#pragma once
// Colours: four floats (script Color) and four bytes (script Color32). Layouts
// match the script-side value types.
#include <cstdint>
#include <cstring>

struct ColorRGBAf
{
    float r, g, b, a;

    ColorRGBAf() = default;
    constexpr ColorRGBAf(float ar, float ag, float ab, float aa) : r(ar), g(ag), b(ab), a(aa) {}

    friend bool operator==(const ColorRGBAf& x, const ColorRGBAf& y)
    {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }

    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }
};

struct ColorRGBA32
{
    uint8_t r, g, b, a;

    ColorRGBA32() = default;
    constexpr ColorRGBA32(uint8_t ar, uint8_t ag, uint8_t ab, uint8_t aa) : r(ar), g(ag), b(ab), a(aa) {}

    // The four bytes as one word: r in bits 0-7, g 8-15, b 16-23, a 24-31.
    uint32_t GetUInt32() const
    {
        return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 |
               static_cast<uint32_t>(a) << 24;
    }
    static ColorRGBA32 FromUInt32(uint32_t rgba)
    {
        return ColorRGBA32(static_cast<uint8_t>(rgba), static_cast<uint8_t>(rgba >> 8),
                           static_cast<uint8_t>(rgba >> 16), static_cast<uint8_t>(rgba >> 24));
    }

    friend bool operator==(const ColorRGBA32& x, const ColorRGBA32& y)
    {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }

    // Serialized as one "unsigned int" named "rgba" (type version 2, meta flag 1).
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        uint32_t rgba = GetUInt32();
        transfer.Transfer(rgba, "rgba", 1);
        *this = FromUInt32(rgba);
    }
};

static_assert(sizeof(ColorRGBAf) == 16 && sizeof(ColorRGBA32) == 4);
