#pragma once
// A stream of bits, written and read most significant bit first. Typed values travel
// in network byte order (the value's bytes reversed on this little-endian machine);
// WriteBits with right alignment takes a value's bytes in memory order, whole bytes
// first, and of the last byte its low bits. Reads never pass the written end: a read
// that would fails, leaves its output untouched and does not move the read position.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vnet
{
class BitStream
{
public:
    BitStream() = default;
    // A copy of the bytes, to be read.
    BitStream(const uint8_t* data, size_t bytes) { SetData(data, bytes); }

    void Reset()
    {
        m_Data.clear();
        m_BitsUsed = 0;
        m_ReadOffset = 0;
    }
    // Replaces the contents with a copy of the bytes; the read position goes to 0.
    void SetData(const uint8_t* data, size_t bytes);
    // The first `bits` bits of the data, to be read.
    void SetDataBits(const uint8_t* data, size_t bits);
    void ResetReadPointer() { m_ReadOffset = 0; }

    void Write0() { WriteBit(false); }
    void Write1() { WriteBit(true); }
    void WriteBit(bool bit);
    // The low `bits` bits of the input as described above (rightAligned), or the high
    // bits of its last byte when not right aligned.
    void WriteBits(const uint8_t* input, size_t bits, bool rightAligned = true);
    void WriteBytes(const void* input, size_t bytes) { WriteBits(static_cast<const uint8_t*>(input), bytes * 8, true); }
    void WriteU8(uint8_t value) { WriteBits(&value, 8); }
    void WriteU16(uint16_t value) { WriteSwapped(&value, sizeof value); }
    void WriteU32(uint32_t value) { WriteSwapped(&value, sizeof value); }
    void WriteI32(int32_t value) { WriteSwapped(&value, sizeof value); }
    void WriteU64(uint64_t value) { WriteSwapped(&value, sizeof value); }
    void WriteFloat(float value) { WriteSwapped(&value, sizeof value); }
    // Appends the other stream's written bits.
    void WriteStream(const BitStream& other);

    bool ReadBit(bool& bit);
    bool ReadBits(uint8_t* output, size_t bits, bool rightAligned = true);
    bool ReadBytes(void* output, size_t bytes) { return ReadBits(static_cast<uint8_t*>(output), bytes * 8, true); }
    bool ReadU8(uint8_t& value) { return ReadBits(&value, 8); }
    bool ReadU16(uint16_t& value) { return ReadSwapped(&value, sizeof value); }
    bool ReadU32(uint32_t& value) { return ReadSwapped(&value, sizeof value); }
    bool ReadI32(int32_t& value) { return ReadSwapped(&value, sizeof value); }
    bool ReadU64(uint64_t& value) { return ReadSwapped(&value, sizeof value); }
    bool ReadFloat(float& value) { return ReadSwapped(&value, sizeof value); }
    // Moves the read position on; false (position unchanged) past the end.
    bool IgnoreBits(size_t bits);
    bool IgnoreBytes(size_t bytes) { return IgnoreBits(bytes * 8); }

    size_t GetNumberOfBitsUsed() const { return m_BitsUsed; }
    size_t GetNumberOfBytesUsed() const { return (m_BitsUsed + 7) / 8; }
    size_t GetReadOffset() const { return m_ReadOffset; }
    void SetReadOffset(size_t bits) { m_ReadOffset = bits < m_BitsUsed ? bits : m_BitsUsed; }
    size_t GetNumberOfUnreadBits() const { return m_BitsUsed - m_ReadOffset; }
    const uint8_t* GetData() const { return m_Data.data(); }

private:
    void WriteSwapped(const void* value, size_t bytes);
    bool ReadSwapped(void* value, size_t bytes);

    std::vector<uint8_t> m_Data;
    size_t m_BitsUsed = 0;
    size_t m_ReadOffset = 0;
};
} // namespace vnet
