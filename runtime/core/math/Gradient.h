#pragma once
// Colour gradients of up to 8 colour keys and 8 alpha keys at 16-bit times
// (0..65535 standing for 0..1), and the packed table the particle system blends
// with integer arithmetic.
#include "runtime/core/math/Color.h"

#include <cstdint>

// Built from one gradient: the colour at each distinct key time, and per segment
// the reciprocal that turns a time offset into an 8-bit blend weight
// ((t − times[k−1]) × reciprocals[k] >> 16).
struct PackedGradientTable
{
    uint32_t colors[16];      // r in bits 0-7, g 8-15, b 16-23, a 24-31
    uint32_t times[16];       // ascending, distinct
    uint32_t reciprocals[16]; // from index 1
    int32_t count;
};

class GradientNEW
{
public:
    static constexpr int kMaxKeys = 8;

    // Two white keys (alpha 255) at times 0 and 65535, for colour and for alpha.
    GradientNEW();

    // Colour and alpha at a time in 0..1.
    ColorRGBA32 Evaluate(float time) const;
    PackedGradientTable BuildPackedTable() const;

    // Key i: its r, g, b belong to colour key i, its a to alpha key i.
    ColorRGBA32& GetKey(int index) { return m_Keys[index]; }
    const ColorRGBA32& GetKey(int index) const { return m_Keys[index]; }
    uint16_t& GetColorTime(int index) { return m_ColorTimes[index]; }
    uint16_t& GetAlphaTime(int index) { return m_AlphaTimes[index]; }
    uint16_t GetColorTime(int index) const { return m_ColorTimes[index]; }
    uint16_t GetAlphaTime(int index) const { return m_AlphaTimes[index]; }
    int GetNumColorKeys() const { return m_NumColorKeys; }
    int GetNumAlphaKeys() const { return m_NumAlphaKeys; }
    void SetNumColorKeys(int count) { m_NumColorKeys = static_cast<uint8_t>(count); }
    void SetNumAlphaKeys(int count) { m_NumAlphaKeys = static_cast<uint8_t>(count); }

    // After reading: a list with fewer than two keys becomes two keys spanning 0..65535
    // with the first key's colour (or alpha).
    void RepairKeyCounts();

    static const char* GetTypeString() { return "GradientNEW"; }
    // "key0".."key7" ("ColorRGBA"), "ctime0".."ctime7", "atime0".."atime7" ("UInt16"),
    // "m_NumColorKeys", "m_NumAlphaKeys" ("UInt8"), each with meta flag 1, then 4-byte
    // alignment: 68 bytes in a stream.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        constexpr uint32_t kMetaFlags = 1;
        static const char* const kKeyNames[kMaxKeys] = {"key0", "key1", "key2", "key3",
                                                        "key4", "key5", "key6", "key7"};
        static const char* const kColorTimeNames[kMaxKeys] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                              "ctime4", "ctime5", "ctime6", "ctime7"};
        static const char* const kAlphaTimeNames[kMaxKeys] = {"atime0", "atime1", "atime2", "atime3",
                                                              "atime4", "atime5", "atime6", "atime7"};
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_Keys[i], kKeyNames[i], kMetaFlags);
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_ColorTimes[i], kColorTimeNames[i], kMetaFlags);
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_AlphaTimes[i], kAlphaTimeNames[i], kMetaFlags);
        transfer.Transfer(m_NumColorKeys, "m_NumColorKeys", kMetaFlags);
        transfer.Transfer(m_NumAlphaKeys, "m_NumAlphaKeys", kMetaFlags);
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
            RepairKeyCounts();
    }

private:
    ColorRGBA32 m_Keys[kMaxKeys];
    uint16_t m_ColorTimes[kMaxKeys];
    uint16_t m_AlphaTimes[kMaxKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;
};
