#pragma once
// Reads a fuzz input front to back; past the end every value reads as zero, so a
// target can take what it needs without counting bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace vanta::fuzz
{
class ByteInput
{
public:
    ByteInput(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool AtEnd() const { return m_At >= m_Size; }
    template <class T>
    T Get()
    {
        T value{};
        const size_t n = std::min(sizeof(T), m_Size - m_At);
        std::memcpy(&value, m_Data + m_At, n);
        m_At += n;
        return value;
    }
    std::string Bytes(size_t count)
    {
        count = std::min(count, m_Size - m_At);
        std::string out(reinterpret_cast<const char*>(m_Data + m_At), count);
        m_At += count;
        return out;
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};
} // namespace vanta::fuzz
