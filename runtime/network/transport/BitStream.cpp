/*
 * Packs bits into a byte vector and takes them out again with two cursors: m_BitsUsed marks the
 * written end and m_ReadOffset the next bit to read. Writers append zero bytes and or their bits
 * in from the top of each byte down. Typed values pass through WriteSwapped and ReadSwapped, which
 * reverse the bytes around WriteBits and ReadBits. Reading consumes nothing, so moving the read
 * offset back lets the same bits be read again.
 */
#include "runtime/network/transport/BitStream.h"

#include <algorithm>

namespace vnet
{
void BitStream::SetData(const uint8_t* data, size_t bytes)
{
    m_Data.assign(data, data + bytes);
    m_BitsUsed = bytes * 8;
    m_ReadOffset = 0;
}

void BitStream::SetDataBits(const uint8_t* data, size_t bits)
{
    m_Data.assign(data, data + (bits + 7) / 8);
    m_BitsUsed = bits;
    m_ReadOffset = 0;
}

void BitStream::WriteBit(bool bit)
{
    if (m_BitsUsed % 8 == 0)
        m_Data.push_back(0);
    // With 10 bits used, the next one goes to byte 10 / 8 = 1 under the mask 0x80 >> 2 = 0x20.
    if (bit)
        m_Data[m_BitsUsed / 8] |= static_cast<uint8_t>(0x80u >> (m_BitsUsed % 8));
    ++m_BitsUsed;
}

void BitStream::WriteBits(const uint8_t* input, size_t bits, bool rightAligned)
{
    size_t index = 0;
    // Whole bytes onto a byte boundary go on at once.
    if (m_BitsUsed % 8 == 0 && bits >= 8)
    {
        const size_t whole = bits / 8;
        m_Data.insert(m_Data.end(), input, input + whole);
        m_BitsUsed += whole * 8;
        bits -= whole * 8;
        index = whole;
    }
    if (bits == 0)
        return;
    // The bytes the bits reach, zero-filled; each input byte is or-ed in across at most
    // two of them.
    m_Data.resize((m_BitsUsed + bits + 7) / 8, 0);
    while (bits > 0)
    {
        const size_t take = std::min<size_t>(bits, 8);
        uint8_t byte = input[index++];
        // The bits to write, moved to the top of the byte.
        if (take < 8)
            byte = rightAligned ? static_cast<uint8_t>(byte << (8 - take))
                                : static_cast<uint8_t>(byte & (0xFFu << (8 - take)));
        // With 5 bits used and 8 to write, the shift is 5: the top 3 bits fill the current byte
        // and the other 5 go to the top of the next one.
        const size_t shift = m_BitsUsed % 8;
        m_Data[m_BitsUsed / 8] |= static_cast<uint8_t>(byte >> shift);
        if (shift + take > 8)
            m_Data[m_BitsUsed / 8 + 1] |= static_cast<uint8_t>(byte << (8 - shift));
        m_BitsUsed += take;
        bits -= take;
    }
}

void BitStream::WriteStream(const BitStream& other)
{
    // The other stream's last byte holds its bits at the top.
    WriteBits(other.m_Data.data(), other.m_BitsUsed, false);
}

bool BitStream::ReadBit(bool& bit)
{
    if (m_ReadOffset >= m_BitsUsed)
        return false;
    bit = (m_Data[m_ReadOffset / 8] & (0x80u >> (m_ReadOffset % 8))) != 0;
    ++m_ReadOffset;
    return true;
}

bool BitStream::ReadBits(uint8_t* output, size_t bits, bool rightAligned)
{
    if (bits > GetNumberOfUnreadBits())
        return false;
    size_t index = 0;
    if (m_ReadOffset % 8 == 0 && bits >= 8)
    {
        const size_t whole = bits / 8;
        std::memcpy(output, m_Data.data() + m_ReadOffset / 8, whole);
        m_ReadOffset += whole * 8;
        bits -= whole * 8;
        index = whole;
    }
    while (bits > 0)
    {
        const size_t take = std::min<size_t>(bits, 8);
        uint8_t byte = 0;
        for (size_t b = 0; b < take; ++b)
        {
            bool bit = false;
            // The length was checked on entry, so this read cannot fail.
            ReadBit(bit);
            byte = static_cast<uint8_t>((byte << 1) | (bit ? 1 : 0));
        }
        // The gathered bits lie at the low end; left alignment moves them up, so the bits 101 give
        // 0xA0 instead of 0x05.
        if (take < 8 && !rightAligned)
            byte = static_cast<uint8_t>(byte << (8 - take));
        output[index++] = byte;
        bits -= take;
    }
    return true;
}

bool BitStream::IgnoreBits(size_t bits)
{
    if (bits > GetNumberOfUnreadBits())
        return false;
    m_ReadOffset += bits;
    return true;
}

void BitStream::WriteSwapped(const void* value, size_t bytes)
{
    // Room for the widest typed value, 64 bits; a caller must not pass more than 8 bytes.
    uint8_t reversed[8];
    const auto* in = static_cast<const uint8_t*>(value);
    for (size_t i = 0; i < bytes; ++i)
        reversed[i] = in[bytes - 1 - i];
    WriteBits(reversed, bytes * 8);
}

bool BitStream::ReadSwapped(void* value, size_t bytes)
{
    uint8_t reversed[8];
    if (!ReadBits(reversed, bytes * 8))
        return false;
    auto* out = static_cast<uint8_t*>(value);
    for (size_t i = 0; i < bytes; ++i)
        out[i] = reversed[bytes - 1 - i];
    return true;
}
} // namespace vnet
